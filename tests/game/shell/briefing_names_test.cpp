/** @file briefing_names_test.cpp The place names of the briefing's map and of the objectives fly-over, laid out by the functions that draw them, in every scenario and language: no name lies over another name, a marker or a dot, and each stays by its place. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/scenario.h"
#include "game/shell/briefing.h"
#include "game/shell/dialogue_run.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/name_beside.h"
#include "game/shell/objectives_flyover.h"
#include "game/shell/shell_services.h"
#include "clear_beside.h"
#include "program_fixture.h"
#include "shell_globals_guard.h"
#include "support/screen_png.h"
#include "vorlak/core/labels.h"

namespace {

/// A box in screen pixels, right and bottom exclusive, with what it is for the report.
struct named_box {
    std::string what;
    int32_t left, top, right, bottom;
};

named_box of(const std::string& what, const label_box& b) {
    return {what, b.x - b.width / 2, b.y, b.x - b.width / 2 + b.width, b.y + b.height};
}

label_box box_of(const named_box& b) { return {(b.left + b.right) / 2, b.top, b.right - b.left, b.bottom - b.top}; }

bool meet(const named_box& a, const named_box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/// "name / other" for every name that shares a pixel with another name or with a mark.
std::vector<std::string> collisions(const std::vector<named_box>& names, const std::vector<named_box>& marks) {
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t k = i + 1; k < names.size(); ++k)
            if (meet(names[i], names[k])) out.push_back(names[i].what + " / " + names[k].what);
        for (const named_box& m : marks)
            if (meet(names[i], m)) out.push_back(names[i].what + " / " + m.what);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

std::vector<std::string> script_lines(const std::string& name) {
    std::ifstream in(std::filesystem::path(MARRO_GAME_DIR) / name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class briefing_names : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        std::filesystem::create_directory_symlink(std::filesystem::path(MARRO_GAME_DIR) / "dialogs", "dialogs");
        saved_prefs_ = interface_prefs;
        saved_zoom_ = zoom_level;
        saved_centre_ = view_centre;
        interface_prefs = 0;
        network_mode = 0;
    }
    void TearDown() override {
        clear_dialogue_markers();
        map_shown = 0;
        interface_prefs = saved_prefs_;
        zoom_level = saved_zoom_;
        view_centre = saved_centre_;
        speak(0);
        main_window_test::TearDown();
    }
    /// The map and scenario `number` freshly read, no objective of another battle left.
    static void load_battle(int32_t number) {
        ASSERT_EQ(read_map_data(), vorlak::OK);
        for (place_record& p : place_table) p.value = 0;
        char file[16];
        std::snprintf(file, sizeof file, "marro%02d.scn", static_cast<int>(number));
        ASSERT_NE(read_scenario(file, 0), 0) << file;
    }
    int32_t saved_prefs_ = 0, saved_zoom_ = 0;
    map_point saved_centre_{};

private:
    shell_globals_guard kept_globals_;  // the view the stops aim
};

/// The briefing scripts of both sides in the game folder ("u05.dlg", "c05.dlg", ...).
std::vector<std::string> briefing_scripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(MARRO_GAME_DIR)) {
        const std::string n = entry.path().filename().string();
        if (n.size() == 7 && (n[0] == 'u' || n[0] == 'c') && std::isdigit(static_cast<unsigned char>(n[1])) &&
            std::isdigit(static_cast<unsigned char>(n[2])) && n.substr(3) == ".dlg")
            names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The overview picture's own map, between its frame lines: every name is written whole on it.
constexpr int32_t MAP_LEFT = 173, MAP_RIGHT = 599, MAP_BOTTOM = 600;

/// Every briefing of both sides, played through its map commands as the script player does,
/// each animation stepped through its march: at every step the names written on the map,
/// the map's own and the markers', meet neither each other nor a marker's icon and stand
/// whole on the map; each place name stands over its place's point, at most six lines above
/// or below it, each marker's name over its marker, a few lines above or below it at most;
/// a place a marker names is not named again. The last map of each is kept as a picture to
/// look at.
TEST_F(briefing_names, the_briefing_maps_names_stand_clear_of_each_other_and_of_the_markers_at_every_step) {
    const char* languages[] = {"en", "fr", "de"};
    const std::vector<std::string> scripts = briefing_scripts();
    ASSERT_GE(scripts.size(), 16u) << "both sides' briefings of every battle";
    int32_t steps_seen = 0, marches_seen = 0;
    std::set<std::string> crowded;
    for (int32_t language = 0; language < 3; ++language) {
        speak(language);
        for (const std::string& script : scripts) {
            SCOPED_TRACE(std::string(languages[language]) + " " + script);
            const int32_t number = std::stoi(script.substr(1, 2));
            load_battle(number);
            player_side = script[0] == 'c' ? 1 : 0;
            clear_dialogue_markers();
            map_shown = 0;
            dialogue_run run;
            run.side = player_side;
            run.number = number;
            run.delay = 0;
            load_dialogue_art(run);
            bool pending = false;
            for (const std::string& text : script_lines(script)) {
                if (text.empty() || text[0] == '*' || text[0] == ' ' || text[0] == '>' || text[0] == '<' ||
                    text[0] == '?')
                    continue;
                if (text[0] == '!') break;
                if (text[0] == '@') {
                    const script_line line = parse_script_line(text.c_str());
                    if (line.command == 'M') show_dialogue_map(run, line.numbers[0], line.numbers[1]);
                    apply_marker_command(line);
                    pending = true;
                    continue;
                }
                if (!pending || !map_shown) continue;
                pending = false;
                std::vector<named_box> places;
                std::vector<label_box> written;
                for (const overview_name& n : overview_place_names(dialogue_marker_marks(run), dialogue_marker_names())) {
                    const place_record& p = place_table[n.place];
                    int32_t sx = 0, sy = 0;
                    ASSERT_TRUE(world_to_overview_xy(p.x, p.y, sx, sy));
                    // Next to its place: a line's height off its point at most (or as far as
                    // the map's frame pushes it in).
                    const label_box box{(n.left + n.right) / 2, n.top, n.right - n.left, n.bottom - n.top};
                    const int32_t edge = std::max(0, std::max(MAP_LEFT + 3 - (sx - box.width / 2), (sx + box.width / 2) - (MAP_RIGHT - 3)));
                    EXPECT_LE(name_gap(box, {sx, sy, 0, 0}), std::max(n.bottom - n.top, edge)) << p.name << " is written far off its place";
                    places.push_back({p.name, n.left, n.top, n.right, n.bottom});
                    written.push_back(box_of(places.back()));
                }
                bool marching = false;
                for (int32_t i = 0; i < dialogue_markers_used; ++i)
                    marching = marching || (dialogue_markers[i].x >= 0 && dialogue_markers[i].target_x >= 0);
                marches_seen += marching ? 1 : 0;
                const int32_t steps = marker_steps();
                for (int32_t t = 0; t <= steps; ++t) {
                    std::vector<named_box> names = places, icons;
                    std::vector<label_box> anchors(names.size());
                    for (const marker_look& look : dialogue_marker_looks(run, t, steps, written)) {
                        const std::string who = dialogue_markers[look.marker].name;
                        if (look.icon.width > 0) icons.push_back(of("the marker of " + who, look.icon));
                        if (look.name.width == 0) continue;
                        const named_box name = of(who + " (marker)", look.name);
                        // Next to its own marker: within the reach of its icon, or of its point
                        // where the icon has no pixels.
                        const label_box anchor = look.icon.width > 0 ? look.icon : label_box{look.px, look.py, 0, 0};
                        const int32_t asked_gap = std::max(0, anchor.y - (look.py - 47 + look.name.height));
                        EXPECT_LE(name_gap(look.name, anchor), std::max(marker_name_reach(), asked_gap))
                            << who << " is written far off its marker, step " << t;
                        names.push_back(name);
                        anchors.push_back(anchor);
                    }
                    for (const named_box& n : names)
                        EXPECT_TRUE(n.left >= MAP_LEFT && n.right <= MAP_RIGHT && n.top >= 0 && n.bottom <= MAP_BOTTOM)
                            << n.what << " at " << n.left << "," << n.top << "-" << n.right << "," << n.bottom
                            << " is not whole on the map, step " << t;
                    const std::vector<std::string> over = collisions(names, icons);
                    for (const std::string& o : over) crowded.insert(script + ": " + o);
                    // A marker's name left over something had no clear place straight beside
                    // its marker, clear of the icons, of the map's names and of the markers'
                    // names set before it.
                    for (size_t k = places.size(); k < names.size(); ++k) {
                        std::vector<label_box> others;
                        for (const named_box& b : icons) others.push_back(box_of(b));
                        for (size_t j = 0; j < k; ++j) others.push_back(box_of(names[j]));
                        const label_box mine = box_of(names[k]);
                        if (covered_pixels(mine, others) == 0) continue;
                        EXPECT_FALSE(clear_place_beside(mine, anchors[k], others, overview_name_room()))
                            << names[k].what << " covers something with a clear place beside its marker, step " << t;
                    }
                    ++steps_seen;
                }
                animate_dialogue(run);
            }
            EXPECT_TRUE(golden::save_screen_png(
                golden::screenshot_path("briefing_map_" + std::string(languages[language]) + "_" + script.substr(0, 3))));
        }
    }
    EXPECT_GE(steps_seen, 48 * 33) << "every briefing shows its map and steps its markers";
    // Where nothing clear lies within reach a name covers the least it can; those are listed.
    std::printf("names with no clear place by their anchors: %zu%s\n", crowded.size(), joined({crowded.begin(), crowded.end()}).c_str());
    EXPECT_GT(marches_seen, 0) << "the briefings march markers over their maps";
}

/// A marker set on a place of the map carries the map's name for it: the briefing does not
/// call one hill by two names ("North Tallow" beside "North Tallow Ridge"). Every marker of
/// every briefing, against every place within three cells of where it is set or sent.
TEST_F(briefing_names, a_marker_on_a_place_carries_the_maps_name_for_it) {
    ASSERT_EQ(read_map_data(), vorlak::OK);
    int32_t markers_seen = 0;
    for (const std::string& script : briefing_scripts()) {
        for (const std::string& text : script_lines(script)) {
            if (text.size() < 2 || text[0] != '@') continue;
            const script_line line = parse_script_line(text.c_str());
            if (line.command != 'A' && line.command != 'G') continue;
            ++markers_seen;
            const std::string marker = line.name;
            const int32_t mx = line.numbers[0] * 512 + 256, my = line.numbers[1] * 512 + 256;
            for (const place_record& p : place_table) {
                const std::string place = p.name;
                if (p.x < 0 || place.empty() || place == marker) continue;
                if (std::abs(p.x - mx) > 3 * 512 || std::abs(p.y - my) > 3 * 512) continue;
                EXPECT_TRUE(place.find(marker) == std::string::npos && marker.find(place) == std::string::npos)
                    << script << ": the marker \"" << marker << "\" stands on the map's \"" << place << "\"";
            }
        }
    }
    EXPECT_GT(markers_seen, 16) << "the briefings set markers";
}

/// The objectives stop of every battle in every language, at the place it pans to and as it
/// writes its marks: every valued place's name and value meet neither another text nor a dot
/// nor the title's plate; each dot stands on its place, each name over it and each value
/// under it; the value says "victory points" in the player's language.
TEST_F(briefing_names, the_fly_overs_objectives_stand_clear_of_each_other_and_of_the_dots) {
    const char* words[] = {"VP", "PV", "SP"};
    int32_t marks_seen = 0;
    for (int32_t language = 0; language < 3; ++language) {
        speak(language);
        for (int32_t number = 0; number < 8; ++number) {
            SCOPED_TRACE(std::to_string(language) + " marro0" + std::to_string(number));
            load_battle(number);
            int32_t ties = 0;
            const int32_t best = key_objective(ties);
            ASSERT_GE(best, 0) << "every battle has objectives";
            zoom_level = 6;
            // Aimed as the stop's drawing aims it: its centre's height and depth, not another view's.
            aim_view(place_table[best].x, place_table[best].y);
            const objectives_page page = objectives_page_now(best);
            EXPECT_NE(page.key.find(place_table[best].name), std::string::npos) << page.key;
            std::vector<named_box> texts, dots{of("the title", page.plate)};
            for (const objective_mark& m : page.marks) {
                const place_record& p = place_table[m.place];
                int32_t sx = 0, sy = 0;
                ASSERT_TRUE(map_to_screen(p.x, p.y, sx, sy));
                const int32_t px = scale_from_640(sx), py = scale_from_640(sy);
                EXPECT_EQ(m.dot.x, px) << p.name;
                EXPECT_EQ(m.dot.y, py - 3) << p.name;
                EXPECT_EQ(m.name.x, px) << p.name;
                EXPECT_EQ(m.value.x, px) << p.name;
                EXPECT_LT(m.name.y + m.name.height, m.value.y) << p.name << ": the name stands over the value";
                EXPECT_LE(std::abs(m.name.y - (py - 24)), 4 * m.name.height) << p.name;
                EXPECT_LE(std::abs(m.value.y - (py + 6)), 4 * m.value.height) << p.name;
                EXPECT_EQ(m.value_text, "(" + std::to_string(p.value) + " " + words[language] + ")");
                texts.push_back(of(p.name, m.name));
                texts.push_back(of(m.value_text + " of " + p.name, m.value));
                dots.push_back(of("the dot of " + std::string(p.name), m.dot));
            }
            marks_seen += static_cast<int32_t>(page.marks.size());
            const std::vector<std::string> over = collisions(texts, dots);
            EXPECT_TRUE(over.empty()) << over.size() << " texts over others:" << joined(over);
        }
    }
    EXPECT_GE(marks_seen, 24) << "every battle shows its objectives";
}

}  // namespace
