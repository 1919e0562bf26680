/** @file command_bar_test.cpp The command bar's buttons per unit and state, its centring and its clicks; the unit panel's choices. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/battle/battle_verdict.h"
#include "game/battle/command_bar.h"
#include "game/model/sound_names.h"
#include "game/battle/command_bar_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_panel.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/graphics/surface.h"
#include "view_fixture.h"

namespace {

constexpr int L = BUTTON_LIT, G = BUTTON_GREY, N = BUTTON_NORMAL;

class command_bar : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        clear_unit_tables();
        player_side = 0;
        difficulty = 2;
        network_mode = 0;
        local_player_index = 0;
        paused = 0;
        game_clock = 2;
        overlay_input = overlay_input_state{};
    }
    void TearDown() override {
        clear_unit_tables();
        network_mode = 0;
        player_side = -1;
        view_fixture::TearDown();
    }
    static std::vector<int> symbols() {
        std::vector<int> v;
        for (int i = 0; command_bar_symbols[i] != -1; ++i) v.push_back(command_bar_symbols[i]);
        return v;
    }
    static std::vector<int> states() {
        std::vector<int> v;
        for (int i = 0; command_bar_symbols[i] != -1; ++i) v.push_back(command_bar_states[i]);
        return v;
    }
    scoped_service_recorder rec;
};

TEST_F(command_bar, ButtonsPerUnitKindAndState) {
    const int brigade = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x111, 0, 1);
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    const int cav = create_unit(0, UNIT_CAVALRY, 17000, 25800, 400, 0x111, 0, 0);
    const int gun = create_unit(0, UNIT_ARTILLERY, 17000, 26200, 100, 0x100, 0, 1);
    const int corps = create_unit(0, UNIT_COMMANDER, 16000, 25000, 40, 0x100, 0, 1);
    struct row {
        const char* what;
        int slot;
        uint32_t flags;
        int formation, pending, dest, target, clock, pause, diff, net;
        std::vector<int> symbols, states;
    };
    const row cases[] = {
        {"regiment in line", inf, 0x4000, 1, 255, 0, -1, 2, 0, 2, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 0, 33}, {L, N, N, N, N, G, N, N, N, N, N}},
        {"column pending, even clock", inf, 0x4000, 1, 0, 0, -1, 2, 0, 2, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 0, 33}, {L, N, N, N, N, G, N, N, N, N, N}},
        {"column pending, odd clock", inf, 0x4000, 1, 0, 0, -1, 3, 0, 2, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 0, 33}, {L, L, N, N, N, G, N, N, N, N, N}},
        {"column pending, paused", inf, 0x4000, 1, 0, 0, -1, 2, 1, 2, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 0, 33}, {L, L, N, N, N, G, N, N, N, N, N}},
        {"moving, engaged, wheel and fall back", inf, 0x4000 | 0x800001, 1, 255, 1, 3, 3, 0, 0, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 17, 33}, {L, N, N, L, N, N, N, L, N, N, N}},
        {"moving without wheel, no free hand", inf, 0x4, 0, 255, 1, -1, 3, 0, 2, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 17, 33}, {N, L, N, N, G, G, G, N, N, N, N}},
        {"attached regiment", inf, 0x4010, 2, 255, 0, -1, 2, 0, 2, 0,
         {9, 10, 1, 4, 5, 6, 29, 7, 8, 0, 33}, {N, N, L, N, N, G, N, N, N, N, N}},
        {"cavalry mounted without free hand", cav, 0, 0, 255, 0, -1, 2, 0, 2, 0,
         {9, 10, 1, 4, 5, 6, 3, 7, 8, 0, 33}, {N, L, N, N, N, G, G, N, N, N, N}},
        {"battery held", gun, 0x40000 | 0x8000, 0, 255, 0, -1, 3, 0, 2, 0,
         {11, 12, 16, 13, 14, 15, 18, 7, 8, 17, 33}, {N, G, N, N, N, L, N, G, G, N, N}},
        {"battery on infantry", gun, 0x8000000, 1, 255, 0, -1, 2, 0, 2, 0,
         {11, 12, 16, 13, 14, 15, 18, 7, 8, 17, 33}, {L, N, N, L, N, N, N, N, N, N, N}},
        {"brigade commander", brigade, 0, 1, 255, 0, -1, 2, 0, 2, 0,
         {22, 23, 26, 25, 24, 4, 5, 18, 28, 33}, {N, L, N, N, N, N, N, N, N, N}},
        {"brigade commander of another player", brigade, 0, 1, 255, 1, -1, 2, 0, 2, 1,
         {22, 23, 26, 25, 24, 4, 5, 27, 18, 17, 33}, {G, L, G, G, G, G, G, N, G, G, G}},
        {"corps commander", corps, 0, 3, 255, 0, -1, 2, 0, 2, 0, {18, 30, 33}, {N, L, N}},
        {"corps commander of another player", corps, 0, 0, 255, 0, -1, 2, 0, 2, 1, {18, 27, 30, 33}, {N, N, N, N}},
    };
    for (const row& c : cases) {
        for (int slot : {brigade, inf, cav, gun, corps}) unit_table[0][slot].flags = 0;
        unit_record& u = unit_table[0][c.slot];
        u.flags = c.flags;
        u.formation = static_cast<uint8_t>(c.formation);
        u.pending_formation = static_cast<uint8_t>(c.pending);
        u.dest_x = c.dest ? u.x + 500 : -1;
        u.dest_y = c.dest ? u.y : -1;
        if (u.kind != UNIT_COMMANDER) u.target = static_cast<int16_t>(c.target);
        u.owner_player = c.net ? 3 : 0;
        game_clock = c.clock;
        paused = c.pause;
        difficulty = c.diff;
        network_mode = c.net;
        build_command_bar(0, c.slot);
        EXPECT_EQ(symbols(), c.symbols) << c.what;
        EXPECT_EQ(states(), c.states) << c.what;
    }
    // The brigade with a regiment in line and a broken one adds attach and rally.
    network_mode = 0;
    unit_table[0][brigade].owner_player = 0;
    unit_table[0][brigade].formation = 3;
    unit_table[0][brigade].dest_x = -1;
    unit_table[0][inf].flags = 0x10;
    unit_table[0][cav].formation = 3;
    build_command_bar(0, brigade);
    EXPECT_EQ(symbols(), (std::vector<int>{22, 23, 26, 25, 24, 4, 5, 29, 18, 30, 28, 33}));
    EXPECT_EQ(command_bar_states[9], L);
    // No unit: the eye alone.
    build_command_bar(0, -1);
    EXPECT_EQ(symbols(), std::vector<int>{33});
}

class command_bar_clicks : public command_bar {
protected:
    void SetUp() override {
        command_bar::SetUp();
        slot_ = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
        unit_table[0][slot_].flags = 0;  // hold and charge grey
        selected_unit = slot_;
        update_command_bar();
        // Every button's rectangle opaque on the hit surface, as art without holes would be.
        int x = command_bar_left;
        for (int i = 0; command_bar_symbols[i] != -1; ++i) {
            const int w = unit_symbol_width(command_bar_symbols[i]);
            command_bar_surface.fill_rect_xywh(x, 80 - unit_symbol_height(command_bar_symbols[i]), w, 80, 5);
            left_.push_back(x);
            x += w;
        }
        right_ = x;
    }
    /// Layout x of pixel offset `offset` into button i.
    int at(int i, int offset) const { return (left_[i] + offset) * 2 / 5 + 1; }
    int offset_of(int i, int layout_x) const { return layout_x * 5 / 2 - left_[i]; }
    int slot_ = -1;
    std::vector<int> left_;
    int right_ = 0;
};

TEST_F(command_bar_clicks, TheBarIsCentred) {
    // Infantry at difficulty 2: 9 10 1 4 5 6 3 7 8 0 and the eye.
    const int widths = 66 + 77 + 77 + 47 + 57 + 57 + 61 + 57 + 57 + 58 + 81;
    EXPECT_EQ(command_bar_left, (800 - widths) / 2);
    EXPECT_EQ(right_ - command_bar_left, widths);
}

TEST_F(command_bar_clicks, Clicks) {
    const int eye = static_cast<int>(left_.size()) - 1;
    struct row { const char* what; int x, y, button; int ch, key; };
    std::vector<row> cases = {
        {"line button", at(0, 20), 210, 1, 'l', -1},
        {"column button at layout y 224, no pixel test", at(1, 20), 224, 1, 'c', -1},
        {"wheel, low part: about face", at(3, 30), 213, 1, '^', -1},
        {"wheel, upper left", at(3, 5), 205, 1, 255, KEY_HOME},
        {"wheel, upper right", at(3, 30), 205, 1, 255, KEY_PGUP},
        {"eye top", at(eye, 40), 206, 1, 'Z', -1},
        {"eye bottom", at(eye, 40), 221, 1, 'x', -1},
        {"eye left", at(eye, 5), 210, 1, 255, KEY_LEFT},
        {"eye middle", at(eye, 40), 210, 1, 255, KEY_UP},
        {"eye right", at(eye, 70), 210, 1, 255, KEY_RIGHT},
        {"left of the bar", command_bar_left * 2 / 5 - 2, 224, 1, 255, -1},
        {"strip right", 310, 230, 1, 255, KEY_F5},
        {"strip middle", 100, 230, 1, 255, KEY_F6},
    };
    for (const row& c : cases) {
        EXPECT_EQ(command_bar_hit(c.x, c.y, c.button), c.ch) << c.what;
        EXPECT_EQ(command_bar_key_code, c.key) << c.what;
    }
    // The eye's middle: Up within 12 pixels of 43, Left below, Right above.
    for (int lx = at(eye, 0); lx < at(eye, 80); ++lx) {
        const int off = offset_of(eye, lx);
        command_bar_hit(lx, 210, 1);
        const int want = (off >= 31 && off <= 55) ? KEY_UP : off > 43 ? KEY_RIGHT : KEY_LEFT;
        EXPECT_EQ(command_bar_key_code, want) << off;
    }
    // A transparent pixel inside a button gives nothing.
    command_bar_surface.set_pixel((at(0, 20) * 5) / 2, 210 * 5 / 2 - 478, 0);
    EXPECT_EQ(command_bar_hit(at(0, 20), 210, 1), 255);
    // Grey: nothing, and the refusal.
    ASSERT_EQ(command_bar_states[5], BUTTON_GREY);
    rec.log.sounds.clear();
    EXPECT_EQ(command_bar_hit(at(5, 20), 210, 1), 255);
    ASSERT_EQ(rec.log.sounds.size(), 1u);
    EXPECT_EQ(rec.log.sounds[0].id, SOUND_NOSIR);
    // The strip's left end centres the view on the unit.
    view_request = {-1, -1};
    EXPECT_EQ(command_bar_hit(10, 230, 1), 255);
    EXPECT_EQ(view_request.x, unit_table[0][slot_].x);
}

TEST_F(command_bar_clicks, RightButtonHelp) {
    static std::vector<int> tips;
    tips.clear();
    command_bar_help_tip = [](int32_t tip, int32_t, int32_t) { tips.push_back(tip); };
    for (int x : {10, 50, 200, 270, 300}) EXPECT_EQ(command_bar_hit(x, 226, 2), 255);
    EXPECT_EQ(command_bar_hit(at(3, 20), 210, 2), 255);
    command_bar_help_tip = nullptr;
    EXPECT_EQ(tips, (std::vector<int>{34, 36, 37, 38, 35, 4}));
}

/// The text of a help tip's dialog in the game folder's "rclick" file: the first line of its
/// section that is not a description line.
std::string help_tip_text(const char* extension, int tip) {
    std::ifstream in(std::string(MARRO_GAME_DIR) + "/rclick" + extension, std::ios::binary);
    const std::string head = "@TIP" + std::to_string(tip);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind('@', 0) == 0) {
            if (inside && line.find('=') == std::string::npos && line != "@checkbox") return "";
            inside = inside || line == head;
            continue;
        }
        if (inside) return line;
    }
    return "";
}

TEST_F(command_bar_clicks, RightClickHelpNamesWhatStandsThere) {
    // The panel draws the compass at the left end, the quality and condition icons from layout
    // x 24, the title line over the ground, the right-hand signs from x 286 leftwards and the
    // clock at the right end; the help of a right click there names that very thing.
    static int tip;
    command_bar_help_tip = [](int32_t n, int32_t, int32_t) { tip = n; };
    struct area_case {
        int x;
        const char* words[3];
    } areas[] = {
        {10, {"Compass", "Boussole", "Kompass"}},
        {40, {"Quality", "Qualit\xe9", "Qualit\xe4t"}},
        {180, {"Title", "Titre", "Titel"}},
        {280, {"Signs", "Signes", "Zeichen"}},
        {310, {"Clock", "Horloge", "Uhr"}},
    };
    const char* const extensions[3] = {".TXT", ".FRE", ".GER"};
    for (const area_case& a : areas) {
        tip = -1;
        EXPECT_EQ(command_bar_hit(a.x, 230, 2), 255);
        ASSERT_GE(tip, 34) << a.x;
        for (int language = 0; language < 3; ++language) {
            const std::string text = help_tip_text(extensions[language], tip);
            EXPECT_EQ(text.rfind(a.words[language], 0), 0u) << "x " << a.x << ", tip " << tip << ": " << text;
        }
    }
    command_bar_help_tip = nullptr;
}

TEST_F(command_bar_clicks, RightClickHelpOfEveryButtonSpeaksOfWhatIsChosen) {
    // A button that several kinds of unit show (halt, line of sight) has one help text: it
    // speaks of the unit chosen, never of another kind ("what the battery can see" while a
    // general is chosen).
    static int tip;
    command_bar_help_tip = [](int32_t n, int32_t, int32_t) { tip = n; };
    const int gun = create_unit(0, UNIT_ARTILLERY, 17000, 26200, 100, 0x11A, 0, 1);
    const int brigade = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x112, 0, 1);
    create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x112, 0, 1);
    const int corps = create_unit(0, UNIT_COMMANDER, 16000, 25000, 40, 0x100, 0, 1);
    // The words that name a kind of unit, as the help texts of the three languages write them.
    const std::vector<std::string> battery = {"batter", "guns", "canons", "gesch\xfctz"};
    const std::vector<std::string> regiment = {"regiment", "r\xe9giment", "brigade"};
    const struct {
        const char* what;
        int slot;
        std::vector<std::string> foreign;
    } chosen[] = {
        {"a marching regiment", slot_, battery},
        {"a battery", gun, regiment},  // and no brigade
        {"a brigade's general on the march", brigade, battery},
        {"a corps general", corps, battery},
    };
    const char* const extensions[3] = {".TXT", ".FRE", ".GER"};
    for (const auto& c : chosen) {
        unit_table[0][c.slot].dest_x = unit_table[0][c.slot].x + 500;  // a halt button to show
        unit_table[0][c.slot].dest_y = unit_table[0][c.slot].y;
        selected_unit = c.slot;
        update_command_bar();
        int x = command_bar_left;
        std::vector<int> shown;
        for (int i = 0; command_bar_symbols[i] != -1; ++i) {
            const int w = unit_symbol_width(command_bar_symbols[i]);
            command_bar_surface.fill_rect_xywh(x, 80 - unit_symbol_height(command_bar_symbols[i]), w, 80, 5);
            tip = -1;
            EXPECT_EQ(command_bar_hit((x + w / 2) * 2 / 5, 210, 2), 255);
            EXPECT_EQ(tip, command_bar_symbols[i]) << c.what << ", button " << i;
            shown.push_back(tip);
            x += w;
        }
        if (c.slot != slot_) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), 18), shown.end()) << c.what << ": no line of sight";
        }
        for (int n : shown)
            for (int language = 0; language < 3; ++language) {
                std::string text = help_tip_text(extensions[language], n);
                EXPECT_FALSE(text.empty()) << c.what << ", tip " << n;
                for (char& ch : text)
                    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
                for (const std::string& word : c.foreign)
                    EXPECT_EQ(text.find(word), std::string::npos) << c.what << ", tip " << n << ": " << text;
            }
    }
    command_bar_help_tip = nullptr;
}

TEST_F(command_bar, PanelRules) {
    const struct { int t, g, k; } strips[] = {{0, 0, 0}, {4, 0, 3}, {4, 4, 6}, {1, 0, 7}, {0x10, 0, 4}, {8, 0, 1},
                                              {0x20, 0, 9}, {0x20, 8, 8}, {0x20, 0x18, 5}, {2, 1, 2}, {2, 0, 0}};
    for (const auto& s : strips) EXPECT_EQ(terrain_strip_for(s.t, s.g), s.k) << s.t << "/" << s.g;
    // The hourglass: 40 minutes left shows 20 rows above and 20 below; at the deadline 41
    // above, none below; before it the guarded range never shifts by a negative amount.
    const struct { int r, top, bottom; } glass[] = {{40, 20, 20}, {-2, 41, 0}, {-30, 41, 0}, {0, 40, 0}, {44, 18, 22}};
    for (const auto& g : glass) {
        int top, bottom;
        hourglass_rows(g.r, top, bottom);
        EXPECT_EQ(top, g.top) << g.r;
        EXPECT_EQ(bottom, g.bottom) << g.r;
    }
    battle_deadline = 100 * 32;
    game_clock = battle_deadline - 40 * 32;
    EXPECT_EQ(hourglass_minutes(), 40);
    game_clock = battle_deadline - 1;
    EXPECT_EQ(hourglass_minutes(), -2);
    // 10:00: the minute hand north, the hour hand at 75 steps.
    EXPECT_EQ(minute_hand_bearing(19200), 0u);
    EXPECT_EQ(hour_hand_bearing(19200), 75u * 0x2D82D82u);
    EXPECT_EQ(minute_hand_bearing(19200 + 15 * 32), 15u * 0x4444444u);
    EXPECT_STREQ(corps_name(12), "Cav.");
    EXPECT_STREQ(corps_name(15), "");
}

TEST_F(command_bar, PanelCompassAndOffScreenMarker) {
    const int near = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y, 400, 0x111, 0, 1);
    const int far = create_unit(0, UNIT_INFANTRY, 2000, 48000, 400, 0x112, 0, 1);
    int32_t sx, sy;
    ASSERT_EQ(map_to_screen(unit_table[0][near].x, unit_table[0][near].y, sx, sy), 1);
    ASSERT_EQ(map_to_screen(unit_table[0][far].x, unit_table[0][far].y, sx, sy), 0);
    struct row { const char* what; int slot, diff, direction, clock, picture; };
    const row cases[] = {
        {"facing north", near, 2, 0, 0, 0},
        {"facing east: the needle turns back", near, 2, 2, 0, 6},
        {"facing south-west", near, 2, 5, 0, 3},
        {"out of sight above the easiest level: still the compass", far, 1, 2, 0, 6},
        {"in sight at the easiest level", near, 0, 6, 0, 2},
        {"out of sight at the easiest level, clock bit 2 clear", far, 0, 6, 3, 9},
        {"out of sight at the easiest level, clock bit 2 set", far, 0, 6, 4, 8},
        {"the marker blinks with the clock", far, 0, 0, 8, 9},
        {"and again", far, 0, 0, 13, 8},
    };
    for (const row& c : cases) {
        difficulty = c.diff;
        view_direction = c.direction;
        game_clock = c.clock;
        EXPECT_EQ(panel_compass_picture(unit_table[0][c.slot]), c.picture) << c.what;
    }
    // Drawn: the picture of that number from the player's side's row, at the panel's left end.
    vorlak::surface colours;
    ASSERT_EQ(colours.create(40, 4), 0);
    vorlak::sprite blots[2][10];
    const battle_unit_art saved = unit_art;
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 10; ++k) {
            colours.clear(static_cast<uint8_t>(100 + 10 * s + k));
            ASSERT_EQ(blots[s][k].cut(&colours, 0, 0, 0, 4, 4, nullptr), 0);
            unit_art.compass[s][k] = &blots[s][k];
        }
    const struct { int player, slot, diff, clock, colour; } drawn[] = {
        {0, near, 2, 0, 100 + 2}, {1, near, 2, 0, 110 + 2}, {1, far, 0, 4, 110 + 8}, {0, far, 0, 0, 100 + 9}};
    view_direction = 6;
    for (const auto& d : drawn) {
        player_side = d.player;
        difficulty = d.diff;
        game_clock = d.clock;
        screen.clear(0);
        draw_unit_panel(0, d.slot, 56, 228);
        EXPECT_EQ(screen.get_pixel(1, scale_from_320(221) + 1), d.colour) << d.player << "/" << d.slot;
    }
    unit_art = saved;
}

TEST_F(command_bar, PanelOfAnEmptySlotFallsBackToSlotZero) {
    const int first = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    ASSERT_EQ(first, 0);
    selected_unit = 57;
    draw_unit_panel(0, 57, 56, 228);
    EXPECT_EQ(selected_unit, 0);
    // Both empty: nothing drawn, nothing chosen.
    clear_unit_tables();
    selected_unit = 57;
    screen.clear(0);
    draw_unit_panel(0, 57, 56, 228);
    EXPECT_EQ(selected_unit, 57);
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) ASSERT_EQ(screen.get_pixel(x, y), 0);
}

TEST_F(command_bar, TitleLines) {
    const int cmd = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x110, 0, 1);
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    const int gun = create_unit(0, UNIT_ARTILLERY, 17000, 26200, 100, 0x120, 0, 1);
    std::snprintf(unit_table[0][cmd].name, 17, "%s", "Harlow");
    std::snprintf(unit_table[0][inf].name, 17, "%s", "3rd Vale");
    std::snprintf(unit_table[0][gun].name, 17, "%s", "Osk");
    unit_table[0][inf].quality = 4;
    unit_table[0][inf].formation = 3;
    unit_table[0][inf].recovery = 300;  // past the rout table: the last line
    unit_table[0][inf].dest_x = -1;
    unit_table[0][cmd].quality = 9;     // outside 2..5: no quality word
    unit_table[0][cmd].id = 0xF10;      // corps digit 15: no corps name
    for (int language : {0, 1}) {
        build_unit_title(0, inf, language);
        const std::string regiment = text_buffer;
        EXPECT_EQ(regiment.rfind("3rd Vale, ", 0), 0u) << regiment;
        EXPECT_NE(regiment.find(" 400"), std::string::npos) << regiment;
        build_unit_title(0, gun, language);
        const std::string battery = text_buffer;
        EXPECT_NE(battery.find(" I/2"), std::string::npos) << battery;
        EXPECT_NE(battery.find(", 5 "), std::string::npos) << battery << ": (100 + 10) / 20 guns";
        build_unit_title(0, cmd, language);
        const std::string general = text_buffer;
        EXPECT_NE(general.find("Harlow"), std::string::npos) << general;
        EXPECT_EQ(general.find("Cmdt. de ") != std::string::npos, language == 1) << general;
    }
    build_unit_title(0, -1, 0);
    EXPECT_STREQ(text_buffer, "");
}

/// The game's own labels of the language, from the game folder (the current one).
void speak(int language) {
    vorlak::clear_labels();
    vorlak::set_language(language);
    ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
    ASSERT_EQ(vorlak::load_labels(), 0);
}

TEST_F(command_bar, ARegimentsLineNamesItsBrigadeOnce) {
    // The lesson's scenario names its brigade's head "Your Brigade": the line read
    // "13th Gallmere, Your Brigade's Brigade". A commander's own name still gets the label.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    struct brigade_case {
        int language;
        bool commander_above;
        const char* head;
        const char* starts;  ///< what the regiment's line begins with
        const char* lacks;
    } cases[] = {
        {0, true, "Your Brigade", "13th Gallmere, Your Brigade ", "Brigade's"},
        {0, true, "Col. Harlow", "13th Gallmere, Col. Harlow's Brigade ", "Harlow Col"},
        {0, true, "Brigadeer Tamm", "13th Gallmere, Brigadeer Tamm's Brigade ", "Tamm Brigadeer"},
        {1, true, "Your Brigade", "13th Gallmere, Your Brigade ", "brigade Your"},
        {1, true, "Col. Harlow", "13th Gallmere, brigade Col. Harlow ", "Harlow's"},
        {2, true, "Your Brigade", "13th Gallmere, Your Brigade ", "Brigade Your"},
        {2, true, "Col. Harlow", "13th Gallmere, Brigade Col. Harlow ", "Harlow's"},
        {0, false, "4th Osk", "13th Gallmere, ", "4th Osk"},  // no commander above: no brigade
    };
    for (const brigade_case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(speak(c.language));
        clear_unit_tables();
        const int head = create_unit(0, c.commander_above ? UNIT_COMMANDER : UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
        const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
        std::snprintf(unit_table[0][head].name, 17, "%s", c.head);
        std::snprintf(unit_table[0][inf].name, 17, "%s", "13th Gallmere");
        build_unit_title(0, inf, c.language);
        const std::string line = text_buffer;
        EXPECT_EQ(line.rfind(c.starts, 0), 0u) << c.language << ": " << line;
        EXPECT_EQ(line.find(c.lacks), std::string::npos) << c.language << ": " << line;
    }
    vorlak::clear_labels();
    vorlak::global_label_table().release();
    vorlak::set_language(0);
    std::filesystem::current_path(old);
}

TEST_F(command_bar, BrigadeCommandersTitleReadsInEveryLanguage) {
    // With the game's own label tables: the name carries its rank once, the level and the
    // command wording stay apart, and the German line reads as German (the general commands
    // the brigade, not the brigade the command).
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    const int cmd = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x111, 0, 1);
    std::snprintf(unit_table[0][cmd].name, 17, "%s", "Col. Harlow");
    unit_table[0][cmd].quality = 4;
    struct title_case {
        int language;
        const char* has;
    } cases[] = {{0, "Brigade in command"}, {1, "Cmdt. de Brigade "}, {2, "f\xe4hig, Brigade unter seinem Kommando"}};
    for (const title_case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(speak(c.language));
        build_unit_title(0, cmd, c.language);
        const std::string title = text_buffer;
        EXPECT_EQ(title.rfind("Col. Harlow ", 0), 0u) << title;
        EXPECT_NE(title.find(c.has), std::string::npos) << title;
        EXPECT_EQ(title.find("  "), std::string::npos) << title;
    }
    vorlak::clear_labels();
    vorlak::global_label_table().release();
    vorlak::set_language(0);
    std::filesystem::current_path(old);
}

TEST_F(command_bar, TitlesJoinTheirPartsWithSingleBlanksInEveryLanguage) {
    // With the game's own label tables. A part a unit or a language leaves empty (the army
    // commander's corps, French's missing level word) leaves no blank behind: nothing stands
    // before a comma or a full stop, and no two blanks meet.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    struct title_case {
        int language;
        uint8_t kind;
        int id;
        int quality;
        const char* name;
        const char* title;
    } cases[] = {
        {0, UNIT_COMMANDER, 0x000, 4, "Gen. Whitlow", "Gen. Whitlow, able in command"},
        {0, UNIT_COMMANDER, 0x000, 9, "Gen. Whitlow", "Gen. Whitlow in command"},
        {0, UNIT_COMMANDER, 0x100, 2, "Gen. Draper", "Gen. Draper I, untried Corps in command"},
        {0, UNIT_COMMANDER, 0x110, 9, "Gen. Upton", "Gen. Upton I/1 Division in command"},
        {0, UNIT_COMMANDER, 0x111, 5, "Gen. Bickford", "Gen. Bickford I/1/1, brilliant Brigade in command"},
        {1, UNIT_COMMANDER, 0x000, 4, "Gen. Whitlow", "Gen. Whitlow, Commandant capable."},
        {1, UNIT_COMMANDER, 0x000, 9, "Gen. Whitlow", "Gen. Whitlow, Commandant"},
        {1, UNIT_COMMANDER, 0x110, 3, "Gen. Upton", "Gen. Upton I/1, Cmdt. de Division solide."},
        {1, UNIT_COMMANDER, 0x111, 4, "Gen. Bickford", "Gen. Bickford I/1/1, Cmdt. de Brigade capable."},
        {2, UNIT_COMMANDER, 0x000, 4, "Gen. Whitlow", "Gen. Whitlow, f\xe4hig, unter seinem Kommando"},
        {2, UNIT_COMMANDER, 0x100, 9, "Gen. Draper", "Gen. Draper I Korps unter seinem Kommando"},
        {0, UNIT_ARTILLERY, 0x11B, 5, "Battery Haskell", "Battery Haskell I/1 Division 137 men, 7 rifled guns."},
        {1, UNIT_ARTILLERY, 0x11B, 5, "Batterie Haskell", "Batterie Haskell I/1 Division 137 hommes, 7 canons ray\xe9s."},
        {2, UNIT_ARTILLERY, 0xE00, 5, "Batterie Haskell", "Batterie Haskell Atty Korps 137 Mann, 7 gezogene Gesch\xfctze."},
        {0, UNIT_INFANTRY, 0x111, 4, "13th Gallmere", "13th Gallmere, Gen. Bickford's Brigade 137 veterans."},
        {1, UNIT_INFANTRY, 0x111, 3, "13th Gallmere", "13th Gallmere, brigade Gen. Bickford 137 hommes r\xe9guliers."},
        {2, UNIT_INFANTRY, 0x111, 2, "13th Gallmere", "13th Gallmere, Brigade Gen. Bickford 137 Rekruten."},
    };
    for (const title_case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(speak(c.language));
        clear_unit_tables();
        // The brigade's commander stands in the slot above the unit, as in an order of battle.
        const int head = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x111, 0, 1);
        std::snprintf(unit_table[0][head].name, 17, "%s", "Gen. Bickford");
        const int slot = c.kind == UNIT_COMMANDER && c.id == 0x111 ? head : create_unit(0, c.kind, 17000, 25400, 137, c.id, 0, 1);
        unit_record& u = unit_table[0][slot];
        std::snprintf(u.name, 17, "%s", c.name);
        u.id = c.id;
        u.quality = static_cast<uint8_t>(c.quality);
        u.flags &= ~0x20000000u;
        build_unit_title(0, slot, c.language);
        EXPECT_STREQ(text_buffer, c.title) << c.language << " " << std::hex << c.id;
    }
    vorlak::clear_labels();
    vorlak::global_label_table().release();
    vorlak::set_language(0);
    std::filesystem::current_path(old);
}

TEST_F(command_bar, StateWordsStandApartAndNameTheObliqueMove) {
    // The 'o' key's oblique move and a unit followed: the state words follow the line's last
    // word after a blank, in every language, and the oblique move reads as one.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    const int cmd = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x111, 0, 1);
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    std::snprintf(unit_table[0][cmd].name, 17, "%s", "Col. Harlow");
    std::snprintf(unit_table[0][inf].name, 17, "%s", "3rd Vale");
    unit_table[0][cmd].quality = 4;
    unit_table[0][inf].quality = 4;
    struct state_case {
        int language;
        const char* oblique;
    } cases[] = {{0, "Moving obliquely"}, {1, "En marche oblique"}, {2, "Schr\xe4gmarsch"}};
    for (const state_case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(speak(c.language));
        const std::string word = vorlak::label_text(143);
        EXPECT_EQ(word, c.oblique) << c.language;
        for (const int slot : {cmd, inf}) {
            unit_record& u = unit_table[0][slot];
            u.flags |= 2;
            build_unit_title(0, slot, c.language);
            const std::string title = text_buffer;
            const size_t at = title.find(word);
            ASSERT_NE(at, std::string::npos) << title;
            EXPECT_EQ(title[at - 1], ' ') << title;
            u.flags &= ~2u;
        }
        // Following a unit: "Following" and the unit's name, each after a blank.
        unit_table[0][inf].flags |= 8;
        unit_table[0][inf].order_x = cmd;
        build_unit_title(0, inf, c.language);
        const std::string follows = std::string(" ") + vorlak::label_text(144) + " Col. Harlow";
        EXPECT_NE(std::string(text_buffer).find(follows), std::string::npos) << text_buffer;
        unit_table[0][inf].flags &= ~8u;
    }
    vorlak::clear_labels();
    vorlak::global_label_table().release();
    vorlak::set_language(0);
    std::filesystem::current_path(old);
}

}  // namespace

namespace {

/// The panel's title line reads on the ground strip: it is written in 148 for the Union player
/// and 7 (the system's light grey) for the Confederate player, and in the game's own colours 148
/// stands well lighter than every strip it is written on (over its dark shadow): it does not
/// sink into the ground as a dark coat shade would.
TEST_F(command_bar, TitleLineInkReadsOnTheGroundStrip) {
    const int cmd = create_unit(0, UNIT_COMMANDER, 17000, 25000, 40, 0x110, 0, 1);
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    std::snprintf(unit_table[0][cmd].name, 17, "%s", "Harlow");
    std::snprintf(unit_table[0][inf].name, 17, "%s", "3rd Vale");
    vorlak::font f;
    ASSERT_EQ(f.create("Times New Roman", 18, vorlak::FONT_FLAG_BOLD), vorlak::OK);
    vorlak::set_fonts(screen, &f, nullptr, nullptr);
    struct row {
        int player, slot, ink;
    };
    const row cases[] = {{0, cmd, 148}, {0, inf, 148}, {1, cmd, 7}, {1, inf, 7}};
    for (const row& c : cases) {
        player_side = c.player;
        screen.clear(0);
        draw_unit_panel(0, c.slot, 56, 228);
        int ink = 0;
        for (int y = scale_from_320(216); y < 600; ++y)
            for (int x = 0; x < 800; ++x) ink += screen.get_pixel(x, y) == c.ink ? 1 : 0;
        EXPECT_GT(ink, 40) << "player " << c.player << ", slot " << c.slot;
    }
    // The battle's colours and its ten ground strips, as the battle loads them.
    const std::string game = MARRO_GAME_DIR;
    vorlak::surface colours, strips;
    ASSERT_EQ(colours.load_picture((game + "/stuff.pcx").c_str(), nullptr, 10, 246), 0);
    ASSERT_EQ(strips.load_picture((game + "/terrbig.pcx").c_str(), nullptr, 10, 236), 0);
    const auto luma = [&](int c) {
        const vorlak::rgb_quad& q = colours.colour_table()[c];
        return (299 * q.red + 587 * q.green + 114 * q.blue) / 1000;
    };
    for (int k = 0; k < 10; ++k) {
        long sum = 0, n = 0;
        for (int y = 97 + 26 * k; y < 97 + 26 * k + 25; ++y)
            for (int x = 0; x < 696; x += 2, ++n) sum += luma(strips.get_pixel(x, y));
        const long strip = sum / n;
        EXPECT_GE(luma(148), strip + 60) << "strip " << k;
    }
}

}  // namespace

namespace {

/// Widths of a made-up font set: the panel's own font 8 pixels a character, the smaller ones
/// 7, 6 and 5.
int32_t made_up_width(int32_t font, const char* text) {
    const int32_t per = font == 3 ? 8 : font == 8 ? 7 : font == 9 ? 6 : 5;
    return per * static_cast<int32_t>(std::strlen(text));
}

TEST(PanelTitleFit, TheLineStepsDownInSizeAndIsCutOnlyPastTheSmallest) {
    struct fit_case {
        const char* text;
        int32_t room;
        int32_t font;
        const char* shown;
    } cases[] = {
        {"3rd Vale, Harlow's Brigade", 208, 3, "3rd Vale, Harlow's Brigade"},        // 26 x 8 = 208
        {"3rd Vale, Harlow's Brigade", 207, 8, "3rd Vale, Harlow's Brigade"},        // 182
        {"3rd Vale, Harlow's Brigade", 160, 9, "3rd Vale, Harlow's Brigade"},        // 156
        {"3rd Vale, Harlow's Brigade", 130, 10, "3rd Vale, Harlow's Brigade"},       // 130
        // Past the smallest: cut after a whole word, the comma dropped, "..." added.
        {"3rd Vale, Harlow's Brigade", 129, 10, "3rd Vale, Harlow's..."},
        {"3rd Vale, Harlow's Brigade", 55, 10, "3rd Vale..."},
        {"3rd Vale, Harlow's Brigade", 54, 10, "3rd..."},
        {"Brevany", 20, 10, "..."},
        {"", 0, 3, ""},
    };
    for (const fit_case& c : cases) {
        const panel_title_fit fit = fit_panel_title(c.text, c.room, made_up_width);
        EXPECT_EQ(fit.font, c.font) << c.text << " in " << c.room;
        EXPECT_EQ(fit.text, c.shown) << c.text << " in " << c.room;
    }
}

/// The title line keeps to its room on the screen: it starts after the left-hand icons and
/// ends two layout units short of the right-hand group, whatever the length of the names, in
/// every language's words.
TEST_F(command_bar, TitleLineKeepsBetweenTheIconsForTheLongestNames) {
    const int cmd = create_unit(1, UNIT_COMMANDER, 17000, 25000, 40, 0x110, 0, 1);
    const int inf = create_unit(1, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    const int enemy = create_unit(0, UNIT_INFANTRY, 17000, 26400, 400, 0x111, 0, 1);
    std::snprintf(unit_table[1][cmd].name, 17, "%s", "Col. Wetherspoon");
    std::snprintf(unit_table[1][inf].name, 17, "%s", "22nd Brevany Vol");
    std::snprintf(unit_table[0][enemy].name, 17, "%s", "17th Rivaux Rifl");
    unit_record& u = unit_table[1][inf];
    u.quality = 5;
    u.tip_events = 0x7F0;   // all seven situation icons
    u.target = static_cast<int16_t>(enemy);
    u.flags &= ~0x80u;      // the right-hand group's first icon
    u.flags |= 0x100000u;   // and its second
    vorlak::font f;
    ASSERT_EQ(f.create("Times New Roman", 18, vorlak::FONT_FLAG_BOLD), vorlak::OK);
    vorlak::set_fonts(screen, &f, nullptr, nullptr);
    player_side = 1;
    for (int language = 0; language < 3; ++language) {
        vorlak::set_language(language);
        screen.clear(0);
        draw_unit_panel(1, inf, 56, 228);
        build_unit_title(1, inf, language);
        ASSERT_GT(vorlak::text_width(screen, text_buffer), panel_title_room(146, 276)) << "the line must be too long";
        // Five quality and seven situation icons from x 24 (the line from 24 + 120 + 2), the
        // group of two on the right from x 276.
        const int left = scale_from_320(146), right = scale_from_320(276 - 2);
        int inside = 0, outside = 0;
        for (int y = scale_from_320(224); y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                if (screen.get_pixel(x, y) != 7) continue;
                (x >= left && x < right ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 40) << "language " << language;
        EXPECT_EQ(outside, 0) << "language " << language;
    }
    vorlak::set_language(0);
}

}  // namespace
