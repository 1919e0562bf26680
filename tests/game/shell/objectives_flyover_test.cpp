/** @file objectives_flyover_test.cpp The fly-over's words as they reach the sound engine at every level, the size and quality line, the reinforcements still to come and the colours of its unit labels. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/briefing.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/objectives_flyover.h"
#include "plat/library.h"
#include "program_fixture.h"
#include "vorlak/core/language.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/fake_engine/fake_engine.h"

namespace objectives_flyover_test {

// Two separate bits of a unit's flags. The rifled battery is told from the smoothbores only by the
// first being absent, and brigade C is kept out of the contest for strongest only by the second.
constexpr uint32_t SMOOTHBORE = 0x20000000, RESERVE = 0x40000000;

// Empties the global tables that the tests here share, so that no unit, late arrival, place or
// pending reinforcement of one case reaches the next. Tests call it before filling the tables and
// again when they finish.
void clear_units() {
    for (auto& side : unit_table)
        for (unit_record& u : side) {
            u = unit_record{};
            // A zeroed record would carry id 0, so an empty slot is marked with -1 and UNIT_NONE
            // explicitly.
            u.id = -1;
            u.kind = UNIT_NONE;
        }
    for (scenario_unit_entry& e : scenario_unit_list) {
        e = scenario_unit_entry{};
        // No entry may point at a real unit: zeros here would name side 0, slot 0.
        e.side = 255;
        e.slot = -1;
    }
    for (place_record& p : place_table) p = place_record{-1, -1, {}, 0, 255, 255, 0};
    std::memset(pending_arrivals, 0, sizeof pending_arrivals);
}

// Writes just the fields given, so the slot should have been emptied by clear_units() first. A
// commander and the regiments under him are given the same id, which is what makes them one
// brigade. Slots stand 300 apart in x, so slot 8 lies at 6400.
void put_unit(int side, int slot, int32_t id, uint8_t kind, int16_t men, uint8_t quality, uint32_t flags = 0) {
    unit_record& u = unit_table[side][slot];
    u.id = id;
    u.kind = kind;
    u.men = men;
    u.quality = quality;
    u.flags = flags;
    u.x = 4000 + 300 * slot;
    u.y = 6000;
    std::snprintf(u.name, sizeof u.name, "Unit %d", slot);
}

/// Side 0: brigade A (trained), brigade B (veterans, the strongest that may compete), a
/// battery of smoothbores, one of rifles, and brigade C, the heaviest, held in reserve.
void lay_out_army() {
    // Strength is men times quality, without the commander's 30 men: A has (500 + 500) * 3 = 3000,
    // B has 800 * 4 = 3200. B wins with fewer men, so a ranking by men alone would fail the tests.
    clear_units();
    put_unit(0, 0, 0x111, UNIT_COMMANDER, 30, 3);
    put_unit(0, 1, 0x111, UNIT_INFANTRY, 500, 3);
    put_unit(0, 2, 0x111, UNIT_INFANTRY, 500, 3);  // A: 3000
    put_unit(0, 3, 0x112, UNIT_COMMANDER, 30, 4);
    put_unit(0, 4, 0x112, UNIT_INFANTRY, 800, 4);  // B: 3200
    put_unit(0, 5, 0x11A, UNIT_ARTILLERY, 120, 3, SMOOTHBORE);
    put_unit(0, 6, 0x11B, UNIT_ARTILLERY, 120, 5);
    put_unit(0, 7, 0x113, UNIT_COMMANDER, 30, 5, RESERVE);
    put_unit(0, 8, 0x113, UNIT_INFANTRY, 2000, 5, RESERVE);  // C: 10000, but in reserve
}

class flyover : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        // The link is relative, so it lands in the current directory, and the base SetUp() has to
        // run before it.
        std::filesystem::create_directory_symlink(std::filesystem::path(MARRO_GAME_DIR) / "sounds", "sounds");
        // Has to be set before the library is first loaded, since it names the file that is to
        // stand in for the sound library.
        setenv("PLAT_LIBRARY_SOUND", (std::string(MARRO_TEST_LIBS) + "/fake_sound_engine.so").c_str(), 1);
        // A second reference keeps the fake's log readable after the service lets it go.
        keep_ = plat::load_library("sound.dll");
        ASSERT_NE(keep_, nullptr);
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        // The cast must match the real signature of fake_engine_state; the compiler can't check it
        // across a library symbol.
        auto* state = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(keep_, "fake_engine_state"));
        ASSERT_NE(state, nullptr);
        fake_ = state();
        // These globals outlive the test, so TearDown() puts them back.
        saved_prefs_ = interface_prefs;
        saved_difficulty_ = difficulty;
        saved_zoom_ = zoom_level;
        saved_centre_ = view_centre;
        interface_prefs = 0;
        scenario_flags = 0;
        map_shown = 0;
        view_centre = {8000, 8000};
        view_request = {-1, -1};
    }
    void TearDown() override {
        clear_units();
        interface_prefs = saved_prefs_;
        difficulty = saved_difficulty_;
        zoom_level = saved_zoom_;
        view_centre = saved_centre_;
        view_request = {-1, -1};
        // The service shuts down and drops its library before the fixture gives up its own
        // reference. After free_library() fake_ must not be read, as the log lives in that
        // library.
        vorlak::sound_shutdown();
        vorlak::unload_sound_dll();
        plat::free_library(keep_);
        unsetenv("PLAT_LIBRARY_SOUND");
        main_window_test::TearDown();
    }
    /// The word files played, in order, as the engine got them: the file of each played object.
    std::vector<std::string> played_words() const {
        // Rebuilt from the log on each call: a call of slot 3 ties an object to its file, a call
        // of slot 6 plays the object. If an object is given a new file, later plays count as the
        // new one.
        std::map<int32_t, std::string> files;
        std::vector<std::string> words;
        for (int i = 0; i < fake_->count; ++i) {
            const fake_engine::call& c = fake_->calls[i];
            if (c.slot == 3) files[c.object] = c.text;
            // A play of an object that got no file within the log is skipped rather than reported
            // as an empty word.
            if (c.slot != 6 || !files.count(c.object)) continue;
            std::string f = files[c.object];
            // Either kind of slash may end the folder part; a name without one is kept whole.
            const size_t cut = f.find_last_of("\\/");
            words.push_back(cut == std::string::npos ? f : f.substr(cut + 1));
        }
        return words;
    }
    plat::library keep_ = nullptr;
    fake_engine::state* fake_ = nullptr;
    int32_t saved_prefs_ = 0, saved_difficulty_ = 0, saved_zoom_ = 0;
    map_point saved_centre_{};
};

// Words come in slot order of the stops, and fewer are said as the level rises: level 1 drops the
// batteries, levels 2 and 3 keep just brigade B. The closing word depends on what is due: brigades
// alone give uenroute, batteries alone uenroute2, both uenroute3.
TEST_F(flyover, every_stop_says_its_words_at_each_level) {
    struct words_case {
        int32_t difficulty;
        int32_t brigades_due, batteries_due;
        std::vector<std::string> words;
    };
    const words_case cases[] = {
        // A beginner hears of every battery by its guns, not as "trained" troops.
        {0, 0, 0, {"utrained.WAV", "ubest.WAV", "uveteran.WAV", "unapoleon.WAV", "urifles.WAV", "ureserve.WAV", "uelite.WAV"}},
        // The strongest brigade is "best" at every level; a reserve brigade never is.
        {1, 0, 0, {"utrained.WAV", "ubest.WAV", "uveteran.WAV", "ureserve.WAV", "uelite.WAV"}},
        {2, 2, 0, {"ubest.WAV", "uveteran.WAV", "uenroute.WAV"}},
        {3, 0, 1, {"ubest.WAV", "uveteran.WAV", "uenroute2.WAV"}},
        {3, 1, 1, {"ubest.WAV", "uveteran.WAV", "uenroute3.WAV"}},
    };
    for (const words_case& c : cases) {
        // Must come before the arrivals are set, because it clears pending_arrivals too.
        lay_out_army();
        pending_arrivals[0][0] = c.brigades_due;
        pending_arrivals[0][1] = c.batteries_due;
        difficulty = c.difficulty;
        // Starts the log afresh, so that played_words() sees this case alone.
        fake_->count = 0;
        play_objectives_briefing(0);
        // A full log can't be told from one that lost calls, so the count has to stay below the
        // limit.
        ASSERT_LT(fake_->count, fake_engine::MAX_CALLS) << "the log overflowed";
        EXPECT_EQ(played_words(), c.words) << "difficulty " << c.difficulty;
    }
}

using flyover_texts = main_window_test;

TEST_F(flyover_texts, the_size_and_quality_line_and_the_reinforcements_due) {
    struct text_case {
        formation_brief brief;
        const char* want;
    };
    formation_brief brigade;
    brigade.men = 2140;
    brigade.quality = 4;
    formation_brief battery;
    battery.battery = true;
    battery.smoothbore = true;
    battery.guns = 6;
    battery.quality = 2;
    // Copies the battery with its 6 guns; quality 0 then expects a line that ends without a
    // quality word.
    formation_brief rifles = battery;
    rifles.smoothbore = false;
    rifles.quality = 0;
    const text_case cases[] = {
        {brigade, "2140 men, veterans"},
        {battery, "6 smoothbore guns, green"},
        {rifles, "6 rifled guns"},
    };
    for (const text_case& c : cases) {
        char line[160];
        formation_text(c.brief, line, sizeof line);
        EXPECT_STREQ(line, c.want);
    }
    clear_units();
    char due[160];
    reinforcements_text(0, due, sizeof due);
    EXPECT_STREQ(due, "") << "nothing due, nothing said";
    // Each noun agrees with its number, in each language (French: none takes the singular).
    const struct due_case {
        int32_t language, brigades, batteries;
        const char* said;
    } dues[] = {
        {0, 2, 1, "Still to come: 2 brigades and 1 battery"},
        {0, 1, 0, "Still to come: 1 brigade and 0 batteries"},
        {0, 1, 3, "Still to come: 1 brigade and 3 batteries"},
        {1, 1, 2, "Renforts attendus : 1 brigade et 2 batteries"},
        {1, 3, 0, "Renforts attendus : 3 brigades et 0 batterie"},
        {2, 1, 1, "Noch erwartet: 1 Brigade und 1 Batterie"},
        {2, 0, 4, "Noch erwartet: 0 Brigaden und 4 Batterien"},
    };
    for (const due_case& d : dues) {
        // The language is held in two places, and both are set together here and put back to 0
        // after the loop.
        vorlak::set_language(d.language);
        language_id = d.language;
        pending_arrivals[0][0] = d.brigades;
        pending_arrivals[0][1] = d.batteries;
        reinforcements_text(0, due, sizeof due);
        EXPECT_STREQ(due, d.said);
    }
    vorlak::set_language(0);
    language_id = 0;
    clear_units();
}

TEST(flyover_text, a_brigade_is_described_by_its_regiments_and_a_battery_by_its_guns) {
    lay_out_army();
    // The result is the slot of the brigade's commander, here B's slot 3, and describe_formation()
    // takes it to decide whether a formation is the best.
    const int32_t strongest = strongest_brigade(0);
    EXPECT_EQ(strongest, 3) << "the reserve brigade does not compete";
    const formation_brief a = describe_formation(0, 0, strongest);
    // The two regiments of 500; the commander's 30 men are left out.
    EXPECT_EQ(a.men, 1000);
    EXPECT_EQ(a.quality, 3);
    EXPECT_FALSE(a.best);
    const formation_brief c = describe_formation(0, 7, strongest);
    EXPECT_TRUE(c.reserve);
    EXPECT_EQ(c.quality, 5);
    const formation_brief guns = describe_formation(0, 5, strongest);
    EXPECT_TRUE(guns.battery);
    EXPECT_TRUE(guns.smoothbore);
    // The battery's 120 men are expected to come out as 6 guns, 20 men to a gun.
    EXPECT_EQ(guns.guns, 6);
    EXPECT_EQ(strongest_brigade(1), -1) << "a side without brigades";
    clear_units();
}

TEST(flyover_text, label_colours_tell_the_stop_the_late_comers_and_the_reserves) {
    lay_out_army();
    // Brigade C's line stands on the field from the opening but arrives at 11:00.
    scenario_unit_entry& late = scenario_unit_list[4];
    late.side = 0;
    late.slot = 7;
    late.arrival_minute = 660;
    // Ties the commander alone to the late entry. The cases still expect his regiment in slot 8 to
    // be coloured as late.
    unit_table[0][7].scenario_index() = 4;
    // A second reserve brigade without a late entry, to tell the reserve colour from the late one.
    put_unit(0, 9, 0x114, UNIT_COMMANDER, 30, 3, RESERVE);
    put_unit(0, 10, 0x114, UNIT_INFANTRY, 300, 3, RESERVE);
    put_unit(1, 0, 0x211, UNIT_COMMANDER, 30, 3);
    const int32_t saved_clock = game_clock;
    // 10:00, an hour before brigade C is due at minute 660.
    game_clock = 600 * TICKS_PER_MINUTE;
    struct colour_case {
        int side, slot, stop, colour;
    };
    const colour_case cases[] = {
        {0, 3, 3, 255}, {0, 4, 3, 255},   // the stop's own brigade
        {0, 7, 3, 7},   {0, 8, 3, 7},     // not yet arrived
        {0, 8, 7, 255},                   // own beats late
        {0, 9, 3, 255}, {0, 10, 3, 255},  // reserves
        {0, 1, 3, 254}, {1, 0, 3, 251},   // the rest in the side's colour
        {0, 1, 200, 254},                 // the summary has no own units
    };
    for (const colour_case& c : cases)
        EXPECT_EQ(flyover_label_colour(c.side, c.slot, c.stop), c.colour) << c.side << "/" << c.slot << " at " << c.stop;
    // One minute past the arrival: slot 8 turns from 7 to 255 at the same stop, now for being in
    // reserve.
    game_clock = 661 * TICKS_PER_MINUTE;
    EXPECT_EQ(flyover_label_colour(0, 8, 3), 255) << "arrived, still in reserve";
    game_clock = saved_clock;
    clear_units();
}

}  // namespace objectives_flyover_test
