/** @file picker_fixture.h The scenario picker on a test screen: a temp folder with the game's files, a scripted modal loop, recorded screen answers. */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/shell/picker_screen.h"
#include "game/shell/scenario_picker.h"
#include "game/model/scenario.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/labels.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/dialog/text_dialog_fixture.h"

namespace picker_test {

/// A row of the list as "value:text".
inline std::vector<std::string> list_rows() {
    std::vector<std::string> out;
    picker_screen* p = picker_screen::active();
    if (p == nullptr) return out;
    for (int32_t i = 0; i < p->list().item_count(); ++i)
        out.push_back(std::to_string(p->list().value_at(i)) + ":" + p->list().text_at(i));
    return out;
}

/// Selects the row with that key as a click would, then ends the list with a key.
inline void choose_row(int32_t key, int32_t end_key = PICKER_KEY_ENTER) {
    picker_screen* p = picker_screen::active();
    ASSERT_NE(p, nullptr);
    picker_list& l = p->list();
    const int32_t i = l.index_of_value(key);
    ASSERT_LT(i, l.item_count()) << "no row " << key;
    l.select_index(i);
    if (l.on_change) l.on_change(l.selected_value());
    p->end_with(end_key);
}

/// The title of the popup that runs now, "" when none.
inline std::string popup_title() {
    vorlak::text_dialog* d = vorlak::current_dialog();
    return d != nullptr ? std::string(d->title()) : std::string();
}

class picker_test_base : public dlg::text_dialog_test {
protected:
    void SetUp() override {
        dlg::text_dialog_test::SetUp();
        const std::filesystem::path game(MARRO_GAME_DIR);
        for (const char* f : {"menu.TXT", "labels.TXT", "names.txt", "newelevs.txt", "gmapc.pcx", "listmap.pcx",
                              "listicon.pcx", "obu.txt", "obc.txt", "tutor00.scn", "marro00.scn", "marro01.scn",
                              "marro02.scn"})
            std::filesystem::copy_file(game / f, dir_ / f);
        vorlak::clear_labels();
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
        ASSERT_EQ(screen.create(0, 0, 800, 600, nullptr, 0, nullptr), vorlak::OK);
        screen.show();
        // The game draws the map's names in this font (its font 10).
        ASSERT_EQ(small_font.create("Times New Roman Bold", 12, 0), vorlak::OK);
        set_picker_setup({&screen, nullptr, &font, dlg::play_script, &small_font});
        scenario_flags = 0;
        scenario_number = -1;
        network_mode = 0;
        battle_mode_flags = 0;
        player_side = 0;
        difficulty = 1;
        zoom_level = 3;
        recorder.log.side_choice = 1;
        interface_prefs = 0;
        opponent_style = 0;
        // Every case starts from a plain scenario loaded in full, whatever the case before left:
        // no objective of another battle stays valued or held.
        for (place_record& p : place_table) {
            p.value = 0;
            p.owner = p.initial_owner = NO_OWNER;
        }
        ASSERT_NE(read_scenario("marro00.scn", 0), 0);
        variant_option = 0;
        for (int32_t& place : used_objectives) place = -1;
        for (auto& side : used_forces)
            for (int32_t& id : side) id = -1;
    }
    void TearDown() override {
        vorlak::popup_close();
        set_picker_setup({});
        screen.destroy();
        vorlak::clear_labels();
        vorlak::global_label_table().release();
        scenario_flags = 0;
        scenario_number = -1;
        battle_mode_flags = 0;
        dlg::text_dialog_test::TearDown();
    }

    vorlak::font small_font;
    vorlak::drawn_window screen;
    scoped_service_recorder recorder;
};

}  // namespace picker_test
