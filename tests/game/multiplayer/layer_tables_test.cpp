/** @file layer_tables_test.cpp The program's pieces fill every slot of every table through which a lower layer calls a higher one. */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_runner.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_message_log.h"
#include "game/battle/view_state.h"
#include "game/model/model_hooks.h"
#include "game/multiplayer/mp_install.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/startup.h"

namespace {

using slot = void (*)();

/// The slots of a table of calls that are null, as " name[index]", leaving out `allowed`
/// (indexes of slots the program fills only on request).
template <class table, size_t n = 0>
std::string empty_slots(const char* name, const table& t, std::array<size_t, n> allowed = {}) {
    // Every member of a table is a pointer to a function.
    static_assert(sizeof(table) % sizeof(slot) == 0);
    std::array<slot, sizeof(table) / sizeof(slot)> slots;
    std::memcpy(slots.data(), &t, sizeof t);
    std::string out;
    for (size_t i = 0; i < slots.size(); ++i) {
        bool skip = false;
        for (size_t a : allowed) skip = skip || a == i;
        if (slots[i] == nullptr && !skip) out += " " + std::string(name) + "[" + std::to_string(i) + "]";
    }
    return out;
}

/// The index of the slot at a member's offset.
constexpr size_t slot_index(size_t offset) { return offset / sizeof(slot); }

/// Installs as the program does (its entry, then the start once the window is up) and
/// prints every slot still empty; exits 0 when there is none.
[[noreturn]] void install_and_report() {
    install_game_layers();
    install_program_pieces();
    std::string empty;
    empty += empty_slots("model_hook_table", model_hook_table);
    empty += empty_slots("battle_shell_calls", battle_shell_calls);
    empty += empty_slots("runner_file_calls", runner_file_calls);
    // The pass hook is the harness's and the tests' watch on the battle, set only when the
    // harness runs.
    empty += empty_slots("battle_loop_calls", battle_loop_calls,
                         std::array<size_t, 1>{slot_index(offsetof(battle_screen_hooks, after_pass))});
    empty += empty_slots("battle_hooks", battle_hooks);
    empty += empty_slots("battle_menu_calls", battle_menu_calls);
    empty += empty_slots("view_overview", view_overview);
    empty += empty_slots("shell_hook_table", shell_hook_table);
    // The view's own fonts are set by the start too: without them the labels, the message
    // log and the cell grid of show-all draw nothing.
    if (view_grid_font == nullptr) empty += " view_grid_font";
    if (label_fonts.small == nullptr) empty += " label_fonts";
    if (message_log_fonts.several == nullptr) empty += " message_log_fonts";
    std::fprintf(stderr, "empty slots:%s\n", empty.empty() ? " none" : empty.c_str());
    std::fflush(stderr);
    std::_Exit(empty.empty() ? 0 : 1);
}

// In a process of its own: the start's pieces stay installed until it ends.
TEST(LayerTables, TheProgramsPiecesFillEverySlot) {
    EXPECT_EXIT(install_and_report(), ::testing::ExitedWithCode(0), "empty slots: none");
}

// The check itself sees an empty slot, so a slot nobody fills cannot pass unnoticed.
TEST(LayerTables, AnEmptySlotIsNamed) {
    battle_shell_hooks table = {};
    table.save_interface_prefs = [] {};
    table.reset_history = [] {};
    table.send_game_speed = [] {};
    table.hall_of_fame = [](int32_t) {};
    EXPECT_EQ(empty_slots("t", table), " t[3]");
    table.show_battle_summary = [] {};
    EXPECT_EQ(empty_slots("t", table), "");
    table.send_game_speed = nullptr;
    EXPECT_EQ(empty_slots("t", table, std::array<size_t, 1>{2}), "");
}

}  // namespace
