/** @file offer_choices.cpp The choice dialogs of the modify-offer window: scenario, random battle, battle code, difficulty, password. */
#include <memory>

#include "game/model/lobby_code.h"
#include "plugin/modify_offer_dialog.h"
#include "plugin/plugin_state.h"
#include "vorlak/core/strings.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/text_dialog.h"

vorlak::idle_function modify_idle();

namespace {

constexpr uint32_t LIST_WITH_CANCEL = 0x42;
constexpr uint32_t EDIT_WITH_CANCEL = 0x44;

/// A fresh dialog read from the plug-in's texts; none when the description cannot be read.
std::unique_ptr<vorlak::text_dialog> read_choice(const char* section, uint32_t flags, int32_t field_length = -1) {
    auto d = std::make_unique<vorlak::text_dialog>();
    if (d->parse("nxdll", section, field_length, nullptr, flags) != vorlak::OK) return nullptr;
    return d;
}

int32_t run_choice(vorlak::text_dialog& d) { return d.run_with(modify_idle()); }

/// The typed text of text slot 0, cut to a field of `size` bytes.
void take_typed(char* field, size_t size) { copy_offer_text(field, size, vorlak::global_text_params().text_params[0]); }

/// Asks for a battle code until one the game can read is typed: true with it in `code`,
/// false when the player cancelled (or the description cannot be read). A code the game
/// would not read as a lobby's code is refused here, with its text shown, before the offer
/// takes it.
bool ask_code(char* code, size_t size) {
    for (;;) {
        // Every ask starts from an empty field: neither the password nor a refused code stands in it.
        vorlak::set_text_param(0, "");
        auto d = read_choice("ENTERCODE", EDIT_WITH_CANCEL, 6);
        if (!d || run_choice(*d) == -1) return false;
        take_typed(code, size);
        // A blank typed before or after the code is no part of it: the offer shows, and
        // hands on, the code alone.
        vorlak::trim_spaces(code);
        int32_t type = 0, seed = 0;
        if (parse_lobby_code(code, type, seed) == vorlak::OK) return true;
        vorlak::set_text_param(0, code);
        if (auto refused = read_choice("INVALIDCODE", 0)) run_choice(*refused);
    }
}

}  // namespace

void change_scenario(offer_record& offer) {
    for (;;) {
        auto d = read_choice("CHANGESCENARIO", LIST_WITH_CANCEL);
        if (!d) return;
        for (int32_t i = 0; i < scenario_list.count(); ++i) {
            scenario_list.go_to(i);
            d->add_item(scenario_list.current()->text, static_cast<int32_t>(scenario_list.current_key()) + 1);
        }
        const int32_t chosen = run_choice(*d);
        if (chosen == -1) return;
        if (chosen > 0) {
            // Only a listed scenario can be offered: its title names it.
            const char* title = scenario_title(chosen - 1);
            if (title == nullptr || chosen > OFFER_SCENARIO_MAX) return;
            offer.scenario = static_cast<uint8_t>(chosen);
            copy_offer_text(offer.scenario_name, sizeof offer.scenario_name, title);
            return;
        }
        const int32_t type = choose_random_battle(offer);
        if (type == -1) continue;  // back to the scenarios
        offer.scenario = 0;
        offer.random_type = static_cast<uint8_t>(type);
        return;
    }
}

int32_t choose_random_battle(offer_record& offer) {
    for (;;) {
        auto d = read_choice("RANDOMCHOICES", LIST_WITH_CANCEL);
        if (!d) return -1;
        const int32_t type = run_choice(*d);
        // Only the five kinds exist; anything else counts as a cancel.
        if (type < 0 || type > OFFER_RANDOM_TYPE_MAX) return -1;
        if (type != 4) return type;
        char typed[sizeof offer.random_code];
        if (!ask_code(typed, sizeof typed)) continue;
        copy_offer_text(offer.random_code, sizeof offer.random_code, typed);
        return 4;
    }
}

void change_difficulty(offer_record& offer) {
    auto d = read_choice("CHANGEDIFFICULTY", LIST_WITH_CANCEL);
    if (!d) return;
    const int32_t chosen = run_choice(*d);
    if (chosen < 0 || chosen > OFFER_DIFFICULTY_MAX) return;
    offer.difficulty = static_cast<uint8_t>(chosen);
}

void change_password(offer_record& offer) {
    vorlak::set_text_param(0, offer.password);
    auto d = read_choice("CHANGEPASSWORD", EDIT_WITH_CANCEL, 8);
    if (!d || run_choice(*d) == -1) return;
    take_typed(offer.password, sizeof offer.password);
}
