/** @file rank_named_once_test.cpp Every commander and battery of both armies, as the message line and the reserve prompt name him in English, French and German: his name once, and no rank or arm beside the one his name carries ("General Gen. Tillman"). */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "game/battle/arrivals.h"
#include "game/battle/battle_input.h"
#include "game/model/command_chain.h"
#include "game/model/message_log.h"
#include "game/model/order_of_battle.h"
#include "game/model/survey.h"
#include "game/model/text_lookup.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"

namespace {

constexpr int32_t X = 20000, Y = 20000;
constexpr uint32_t HIT = 0x40000;

/// Words of a rank or an arm, lower case as the three languages write them ("batter" covers
/// "battery", "batterie" and "Batterie"; "g\xe9n\xe9ral" is French, in the files' code page).
const char* const RANK_WORDS[] = {"gen.", "general", "g\xe9n\xe9ral", "col.", "colonel", "batter", "brigade", "commander",
                                  "commandant", "kommandeur"};

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\xc9') c = '\xe9';
    return s;
}

int count_of(const std::string& text, const std::string& word) {
    const std::string t = lower(text), w = lower(word);
    int n = 0;
    for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) ++n;
    return n;
}

/// What the player reads of one unit: its name once, each rank or arm word as often as the
/// name itself has it, and no placeholder left.
void expect_named_once(const std::string& text, const std::string& name, const char* what) {
    SCOPED_TRACE(std::string(what) + ": \"" + text + "\"");
    EXPECT_EQ(count_of(text, name), 1);
    for (const char* word : RANK_WORDS) EXPECT_EQ(count_of(text, word), count_of(name, word)) << word;
    EXPECT_EQ(text.find('%'), std::string::npos);
}

/// The reserve prompt's first line less the army commander who keeps the unit back: he is
/// named by his rank and name, "General Aldous Reyne", as the text file gives him.
std::string prompt_about_unit(int side) {
    const std::string prompt = text_buffer;
    std::string line = prompt.substr(0, prompt.find('\n'));
    text_buffer[0] = '\0';
    EXPECT_EQ(load_text("menu", "ARMYCOMMANDERS", 0), 0);
    std::string commanders = text_buffer;
    if (side == 1) commanders.erase(0, commanders.find('\n') + 1);
    const std::string commander = commanders.substr(0, commanders.find('\n'));
    const size_t at = line.find(commander);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) line.erase(at, commander.size());
    return line;
}

/// The newest line of the message line, as the battle screen draws it.
std::string newest_message() { return message_lines[MESSAGE_LINES - 1]; }

class rank_named_once : public battle_fixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        battle_fixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
        vorlak::set_language(GetParam());
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
    void TearDown() override {
        vorlak::clear_labels();
        vorlak::global_label_table().release();
        vorlak::set_language(0);
        post_message_line("");
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        battle_fixture::TearDown();
    }

    /// The army's commanders (each the first line of his number) and batteries.
    static std::vector<oob_record> commanders_and_batteries(int side) {
        std::vector<oob_record> army, out;
        EXPECT_EQ(load_oob(side == 0 ? "obu.txt" : "obc.txt", army), vorlak::OK);
        for (size_t i = 0; i < army.size(); ++i) {
            const oob_record& r = army[i];
            if (r.id < 0 || (r.kind != UNIT_COMMANDER && r.kind != UNIT_ARTILLERY)) continue;
            if (i > 0 && army[i - 1].id == r.id) continue;  // a regiment of the brigade above
            out.push_back(r);
        }
        return out;
    }

    /// A field with one place, the player on `side`, and the line of `r` arriving (or, held in
    /// reserve, coming available) at 10:15. The slot of the unit it brought; -1 when none.
    static int arrive(int side, const oob_record& r, bool reserve) {
        reset_battle_tables();
        post_message_line("");
        for (auto& e : scenario_unit_list) {
            e = {};
            e.side = e.initial_side = 255;
            e.id = -1;
            e.slot = -1;
        }
        add_place(0, X + 400, Y, 1, "Farrant Farm");
        player_side = side;
        human_side_mask = 1 << side;
        scenario_unit_entry& e = scenario_unit_list[0];
        e.side = e.initial_side = static_cast<uint8_t>(side);
        e.id = r.id;
        e.x = X;
        e.y = Y;
        e.arrival_minute = 615;
        e.variant_mask = -1;
        e.order = reserve ? 6 : 1;
        e.formation = 1;
        e.strength = 100;
        e.slot = -1;
        if (reserve) {
            e.flags = 0x40000000;
            e.reserve = 250;
            elapsed_minutes = 0;
            game_clock = 600 * TICKS_PER_MINUTE;
            run_arrivals(600);
        }
        elapsed_minutes = 15;
        game_clock = 615 * TICKS_PER_MINUTE;
        run_arrivals(615);
        return e.slot;
    }

    std::string old_cwd_;
};

TEST_P(rank_named_once, EveryCommanderAndBatteryOfBothArmiesIsNamedWithOneRank) {
    int commanders = 0, batteries = 0, hits = 0;
    for (int side = 0; side < 2; ++side) {
        for (const oob_record& r : commanders_and_batteries(side)) {
            SCOPED_TRACE(r.name);
            const std::string name = r.name;
            r.kind == UNIT_COMMANDER ? ++commanders : ++batteries;

            int slot = arrive(side, r, false);
            ASSERT_GE(slot, 0);
            ASSERT_STREQ(unit_table[side][slot].name, r.name);
            expect_named_once(newest_message(), name, "arrives");

            slot = arrive(side, r, true);
            ASSERT_GE(slot, 0);
            expect_named_once(newest_message(), name, "comes available");
            ASSERT_EQ(build_reserve_prompt(side, slot), 1);
            expect_named_once(prompt_about_unit(side), name, "reserve prompt");
            if (r.kind != UNIT_COMMANDER) continue;

            // Hit by an enemy regiment at a hundred paces, in a hard game.
            unit_table[side][slot].flags &= ~0x40020000u;
            const int enemy = add_unit(1 - side, UNIT_INFANTRY, X, Y - 100, 400, side == 0 ? 0x211 : 0x111, 1);
            unit_table[1 - side][enemy].flags |= 0x80 | 0x200;
            unit_table[1 - side][enemy].target = -1;
            difficulty = 3;
            post_message_line("");
            for (int i = 0; i < 200 && !(unit_table[side][slot].flags & HIT); ++i) {
                unit_table[side][slot].dest_x = -1;
                unit_decide(side, slot);
            }
            difficulty = 2;
            if (unit_table[side][slot].flags & HIT) {
                ++hits;
                expect_named_once(newest_message(), name, "is hit");
            }

            report_unit_captured(side, slot);
            expect_named_once(newest_message(), name, "is captured");
        }
    }
    // Both armies' generals and colonels of every level, and their batteries.
    EXPECT_GT(commanders, 100);
    EXPECT_GT(batteries, 40);
    EXPECT_GT(hits, commanders / 2) << "too few commanders were hit to judge the report";
}

std::string language_name(const ::testing::TestParamInfo<int>& i) {
    return i.param == 0 ? "English" : i.param == 1 ? "French" : "German";
}

INSTANTIATE_TEST_SUITE_P(Languages, rank_named_once, ::testing::Values(0, 1, 2), language_name);

}  // namespace
