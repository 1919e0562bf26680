/** @file authored_texts_fit_test.cpp Every text we write or generate stands where the game shows it: each line of the text files within the dialog reader's line buffer, and the lesson popups, the report, the awards, the order of battle, the courier log, the summary and the unit panel's titles laid out with the game's fonts in English, French and German inside their boxes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/game_fonts.h"
#include "game/battle/main_window.h"
#include "game/battle/unit_panel.h"
#include "game/model/battle_tables.h"
#include "game/model/order_of_battle.h"
#include "game/model/units.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_steps.h"
#include "game/shell/program_fixture.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "texts/file_lines.h"

namespace {

namespace fs = std::filesystem;

/// The dialog reader expands each description line into a buffer of this many characters.
constexpr size_t LINE_BUFFER_CHARACTERS = 259;
/// The longest text a placeholder is given: the longest name field of the game's tables.
constexpr size_t LONGEST_SLOT_TEXT = 31;

const char* const LANGUAGE_NAMES[3] = {"English", "French", "German"};
const char* const LANGUAGE_EXTENSIONS[3] = {".TXT", ".FRE", ".GER"};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

using texts_check::file_lines;

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

/// The text files the game reads: ours in data/ and what the build's game folder holds,
/// the generator's files among them.
std::vector<fs::path> text_files() {
    std::vector<fs::path> files;
    for (const fs::path& folder : {fs::path(MARRO_SOURCE_DIR) / "data", fs::path(MARRO_GAME_DIR)})
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string ext = lower(e.path().extension().string());
            if (e.is_regular_file() && (ext == ".txt" || ext == ".fre" || ext == ".ger" || ext == ".dlg" || ext == ".scn"))
                files.push_back(e.path());
        }
    return files;
}

/// The names a battle can show: the order-of-battle names and the scenarios' own names of
/// their units, each cut to what a unit record keeps.
struct name_lists {
    std::vector<std::string> commanders, units;
};

name_lists battle_names() {
    name_lists names;
    const size_t kept = sizeof(unit_record{}.name) - 1;
    for (const char* file : {"obu.txt", "obc.txt"}) {
        std::vector<oob_record> records;
        EXPECT_EQ(load_oob((fs::path(MARRO_GAME_DIR) / file).string().c_str(), records), vorlak::OK) << file;
        for (const oob_record& r : records)
            (r.kind == 0 ? names.commanders : names.units).push_back(std::string(r.name).substr(0, kept));
    }
    for (const auto& e : fs::directory_iterator(MARRO_GAME_DIR)) {
        if (lower(e.path().extension().string()) != ".scn") continue;
        for (const std::string& raw : file_lines(e.path())) {
            const std::string line = trimmed(raw);
            if (line.empty() || !std::strchr("uUcC", line[0])) continue;
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string f; std::getline(split, f, ',');) fields.push_back(trimmed(f));
            if (fields.size() < 14 || fields[13].empty()) continue;
            // A custom name heads its line: a commander's, or a single unit's.
            names.commanders.push_back(fields[13].substr(0, kept));
            names.units.push_back(fields[13].substr(0, kept));
        }
    }
    return names;
}

class authored_texts_fit : public main_window_test {
protected:
    void use_language(int32_t language) {
        vorlak::clear_labels();
        vorlak::set_language(language);
        language_id = language;
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
    void TearDown() override {
        use_language(0);
        main_window_test::TearDown();
    }
    static std::string label(int32_t n) { return vorlak::label_text(n) ? vorlak::label_text(n) : ""; }
    static std::string expanded(int32_t label_number, const std::string& name) {
        vorlak::set_text_param(0, name.c_str());
        char out[512];
        vorlak::expand_text_params(label(label_number).c_str(), out);
        return out;
    }
    /// The widest of the texts in a font, and which it is.
    static std::string widest(int32_t font, const std::vector<std::string>& texts) {
        std::string best;
        for (const std::string& t : texts)
            if (page_text_width(font, t.c_str()) > page_text_width(font, best.c_str())) best = t;
        return best;
    }
    /// A labelled button of the pages: its text on one line, or in at most two lines of its
    /// 96-pixel box.
    static void expect_button_fits(const char* key, const char* language) {
        const std::string text = menu_text(key);
        if (page_text_width(3, text.c_str()) < 95) return;
        const std::vector<std::string> lines = page_wrap_lines(3, text.c_str(), 96);
        EXPECT_LE(lines.size(), 2u) << language << " " << key << ": " << text;
        for (const std::string& l : lines) EXPECT_LE(page_text_width(3, l.c_str()), 96) << language << " " << key << ": " << l;
    }
};

TEST_F(authored_texts_fit, every_line_within_the_line_buffer) {
    // Placeholders take the most they can be given: the longest name, the longest number.
    const std::string name(LONGEST_SLOT_TEXT, 'W');
    for (int32_t n = 0; n < vorlak::TEXT_PARAM_SLOTS; ++n) {
        vorlak::set_text_param(n, name.c_str());
        vorlak::set_number_param(n, INT32_MIN);
    }
    const std::vector<fs::path> files = text_files();
    ASSERT_GT(files.size(), 40u);
    for (const fs::path& file : files) {
        const std::vector<std::string> lines = file_lines(file);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<char> out(4096);
            vorlak::expand_text_params(trimmed(lines[i]).c_str(), out.data(), out.size());
            const size_t length = std::strlen(out.data());
            EXPECT_LE(length, LINE_BUFFER_CHARACTERS) << file.string() << ":" << i + 1 << " expands to " << length
                                                      << " characters";
        }
    }
}

TEST_F(authored_texts_fit, lesson_popups_stand_inside_the_screen) {
    // The largest picture a popup shows beside its text: the eye of the command bar.
    vorlak::surface art;
    ASSERT_EQ(art.create(81, 88), vorlak::OK);
    art.clear(20);
    vorlak::sprite symbol;
    ASSERT_EQ(symbol.cut(&art, 0, 0, 0, 81, 88, nullptr), vorlak::OK);
    int32_t popups = 0;
    for (int32_t language = 0; language < 3; ++language) {
        use_language(language);
        for (int32_t lesson = 0; lesson < 4; ++lesson) {
            const std::string base = "tutor0" + std::to_string(lesson);
            const fs::path path = fs::path(MARRO_GAME_DIR) / (base + LANGUAGE_EXTENSIONS[language]);
            ASSERT_TRUE(fs::exists(path)) << path;
            std::vector<std::string> sections;
            for (const std::string& raw : file_lines(path)) {
                const std::string line = trimmed(raw);
                if (line.rfind("POPUP", 0) == 0) sections.push_back(trimmed(line.substr(5)));
            }
            ASSERT_FALSE(sections.empty()) << path;
            for (const std::string& section : sections) {
                for (const bool with_picture : {false, true}) {
                    vorlak::text_dialog popup;
                    // As the lesson shows it: no OK button, not modal, in the game's second font.
                    ASSERT_EQ(popup.parse(base.c_str(), section.c_str(), -1, nullptr, 0x14000), 0)
                        << LANGUAGE_NAMES[language] << " " << base << " " << section;
                    popup.set_fonts(game_font(2), nullptr, nullptr);
                    popup.set_button_fonts(game_font(2), nullptr, nullptr);
                    if (with_picture) popup.set_picture(&symbol);
                    EXPECT_EQ(popup.execute(0, nullptr), 0);
                    const vorlak::rect* r = popup.rect();
                    EXPECT_TRUE(r->left >= 0 && r->top >= 0 && r->right <= 800 && r->bottom <= 600)
                        << LANGUAGE_NAMES[language] << " " << base << " " << section << ": (" << r->left << ", "
                        << r->top << ")-(" << r->right << ", " << r->bottom << ")";
                    popup.reset();
                    ++popups;
                }
            }
        }
    }
    EXPECT_GT(popups, 3 * 2 * 20);
}

TEST_F(authored_texts_fit, report_texts_stand_in_their_columns) {
    const name_lists names = battle_names();
    const int64_t largest = REPORT_LARGEST_MEN;
    for (int32_t language = 0; language < 3; ++language) {
        use_language(language);
        const char* lang = LANGUAGE_NAMES[language];
        for (const int32_t x0 : {report_column_x(0), report_column_x(1)}) {
            const int32_t right = x0 + REPORT_COLUMN_WIDTH;
            const std::vector<std::string> counts = {report_count_text(largest, largest),
                                                     report_count_text(999, largest)};
            const std::vector<std::string> weighted = {std::to_string(largest * 3)};
            const report_row_layout row = report_row_layout_of(x0, counts, weighted);
            // An arm's row with the largest numbers a battle can produce: the name, the bar,
            // the count, the weighted losses and the weight, each clear of the next.
            int32_t label_end = 0;
            for (const int32_t arm : {38, 39, 40})
                label_end = std::max(label_end, row.label_x + page_text_width(row.label_font, label(arm).c_str()));
            EXPECT_GE(label_end, x0) << lang;
            EXPECT_LT(label_end, row.bar_x) << lang;
            int32_t count_left = INT32_MAX;
            for (const std::string& count : counts)
                count_left = std::min(count_left, row.count_right - page_text_width(row.number_font, count.c_str()));
            EXPECT_GE(row.bar_width, 24) << lang;
            EXPECT_LT(row.bar_x + row.bar_width, count_left) << lang;
            EXPECT_LT(row.count_right, row.weighted_right - page_text_width(row.number_font, weighted[0].c_str())) << lang;
            EXPECT_LT(row.weighted_right, row.factor_x) << lang;
            for (const char* factor : {"x 1", "x 2", "x 3"})
                EXPECT_LE(row.factor_x + page_text_width(row.number_font, factor), right) << lang;
            // A battle of the usual size keeps the page's fonts (in English its own) and the
            // whole bar.
            const report_row_layout usual = report_row_layout_of(x0, {report_count_text(4120, 38146)}, {"12360"});
            if (language == 0) {
                EXPECT_EQ(usual.number_font, 9);
            }
            EXPECT_NE(usual.number_font, 1) << lang;
            EXPECT_EQ(usual.bar_width, REPORT_BAR_WIDTH) << lang;
            // The column's other lines: its heading, the loss points, the lost units, the
            // committed reserves and held places, the total.
            for (const int32_t heading : {206, 207})
                EXPECT_LE(page_text_width(13, label(heading).c_str()), REPORT_COLUMN_WIDTH) << lang << " " << heading;
            // Loss points: every arm's largest losses by their weights; the score adds a
            // hundred points for each objective value held.
            const std::string most_points = std::to_string(largest * 6);
            const std::string most_score = std::to_string(largest * 6 + 100 * 999);
            for (const int32_t line : {208, 209})
                EXPECT_LT(page_text_width(8, label(line).c_str()) + 8 + page_text_width(8, most_points.c_str()),
                          REPORT_COLUMN_WIDTH)
                    << lang << " " << line;
            for (const int32_t line : {211, 212})
                EXPECT_LT(page_text_width(13, label(line).c_str()) + 8 + page_text_width(13, most_score.c_str()),
                          REPORT_COLUMN_WIDTH)
                    << lang << " " << line;
            // Room for the lost units' icons after the count.
            EXPECT_LT(page_text_width(8, (label(210) + " 200").c_str()) + 8 + 16 * 4, REPORT_COLUMN_WIDTH) << lang;
            const std::string commander = widest(9, names.commanders), unit = widest(9, names.units);
            for (const std::string& reserve : {expanded(156, commander), expanded(155, unit)})
                EXPECT_LT(8 + page_text_width(9, reserve.c_str()) + 8 + page_text_width(9, "-9999"), REPORT_COLUMN_WIDTH)
                    << lang << ": " << reserve;
        }
        for (int32_t verdict = 213; verdict <= 218; ++verdict)
            EXPECT_LE(page_text_width(5, label(verdict).c_str()), 780) << lang << " " << verdict;
        for (const char* key : {"RETURNTOSCENARIO", "CLICKTOCONTINUE", "WATCHREPLAY", "CONTINUEBATTLE", "SAVEGAME",
                                "TRYATUTORIAL", "REPLAYSCENARIO", "SAVECAMPAIGN", "RETURNTOMAINMENU"})
            expect_button_fits(key, lang);
    }
}

TEST_F(authored_texts_fit, award_boxes_hold_the_widest_names) {
    const name_lists names = battle_names();
    // At the port: the box drawn on a screen of one colour leaves every pixel outside its
    // frame alone, and each of its lines stands inside the frame.
    for (int32_t language = 0; language < 3; ++language) {
        use_language(language);
        for (const int32_t font : {10, 1}) {
            clear_unit_tables();
            const int32_t head = create_unit(0, UNIT_COMMANDER, 17000, 25000, 30, 0x111, 0, 1);
            const int32_t regiment = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
            ASSERT_GE(head, 0);
            ASSERT_GE(regiment, 0);
            std::snprintf(unit_table[0][head].name, sizeof unit_table[0][head].name, "%s",
                          widest(font, names.commanders).c_str());
            std::snprintf(unit_table[0][regiment].name, sizeof unit_table[0][regiment].name, "%s",
                          widest(font, names.units).c_str());
            for (int32_t which = 0; which < 3; ++which) {
                const battle_award award{0, which == 1 ? head : regiment, 1};
                main_window.clear(30);
                const int32_t x = 318, y = 469;
                draw_award_box(which, award, x, y);
                int64_t outside = 0;
                for (int32_t py = 0; py < 600; ++py)
                    for (int32_t px = 0; px < 800; ++px)
                        if ((px < x || px >= x + 163 || py < y || py >= y + 46) && main_window.get_pixel(px, py) != 30)
                            ++outside;
                const award_box_lines lines = award_box_text(which, award);
                EXPECT_EQ(outside, 0) << LANGUAGE_NAMES[language] << ": " << lines.title << " / " << lines.unit << " / "
                                      << lines.commander;
                // The frame's inner pixels stay clear of ink: nothing touches the frame.
                int64_t on_frame_edge = 0;
                for (int32_t px = x + 1; px < x + 162; ++px)
                    for (const int32_t py : {y + 1, y + 44}) on_frame_edge += main_window.get_pixel(px, py) != 248;
                for (int32_t py = y + 1; py < y + 45; ++py)
                    for (const int32_t px : {x + 1, x + 161}) on_frame_edge += main_window.get_pixel(px, py) != 248;
                EXPECT_EQ(on_frame_edge, 0) << LANGUAGE_NAMES[language] << ": " << lines.title << " / " << lines.unit
                                            << " / " << lines.commander;
            }
        }
    }
    clear_unit_tables();
}

TEST_F(authored_texts_fit, order_of_battle_and_courier_lines_fit_their_pages) {
    const name_lists names = battle_names();
    for (int32_t language = 0; language < 3; ++language) {
        use_language(language);
        const char* lang = LANGUAGE_NAMES[language];
        for (const int32_t title : {220, 221, 61}) EXPECT_LE(page_text_width(12, label(title).c_str()), 790) << lang;
        // Commanders from x 40 in the 20-pixel font, the others from x 80 in the 15-pixel
        // font: both end before the description column at x 400.
        EXPECT_LT(40 + page_text_width(13, widest(13, names.commanders).c_str()), 392) << lang;
        EXPECT_LT(80 + page_text_width(8, widest(8, names.units).c_str()), 392) << lang;
        for (const char* key : {"PREVIOUSPAGE", "CLOSEPAGE", "NEXTPAGE"}) expect_button_fits(key, lang);
        // A courier's message, as the battle words it with the widest names, is kept to 99
        // characters and stands from x 100 to the page's right edge.
        const std::string unit = widest(9, names.units), commander = widest(9, names.commanders);
        const std::string head = unit + " (" + expanded(156, commander) + ")";
        std::vector<std::string> messages;
        for (const int32_t verb : {107, 108, 109, 110, 111, 112, 166, 167})
            messages.push_back(head + " " + label(verb) + "!");
        messages.push_back(label(103) + " " + commander + " " + label(109) + "!");
        messages.push_back(expanded(62, expanded(155, unit)) + " " + label(102) + "!");
        for (std::string m : messages) {
            m = m.substr(0, 99);
            EXPECT_LE(100 + page_text_width(9, m.c_str()), 795) << lang << ": " << m;
        }
    }
}

TEST_F(authored_texts_fit, summary_lines_stand_on_their_panels) {
    static const char* const titles[3] = {"Battle Summary", "R\xE9sum\xE9 de la bataille", "Status der Schlacht"};
    for (int32_t language = 0; language < 3; ++language) {
        use_language(language);
        const char* lang = LANGUAGE_NAMES[language];
        EXPECT_LE(page_text_width(12, titles[language]) + 32, 800) << lang;
        // A battle's line: its ribbon, its verdict from x 146, its score right-aligned at 700.
        for (int32_t verdict = 213; verdict <= 218; ++verdict)
            EXPECT_LT(146 + page_text_width(9, label(verdict).c_str()) + 8, 700 - page_text_width(9, "2147483647"))
                << lang << " " << verdict;
        // The campaign's end: its three verdict labels from x 100, its points at x 660.
        for (const int32_t first : {160, 165})
            for (const int32_t middle : {161, 163, 164}) {
                const std::string words = label(first) + " " + label(middle) + " " + label(162);
                EXPECT_LT(100 + page_text_width(8, words.c_str()), 652) << lang << ": " << words;
            }
        const std::string rating = std::string(menu_text("YOURRATING")) + ": 2147483647";
        EXPECT_LE(page_text_width(13, rating.c_str()), 800 - 2 * 150) << lang << ": " << rating;
    }
}

TEST_F(authored_texts_fit, usual_unit_titles_stay_clear_of_the_panel_icons) {
    // A regiment of our orders of battle under its brigade's general, with its quality's
    // icons and one more for its situation: the title starts after them and must end before
    // the icons at the right (layout x 296), or it would be pushed over the icons.
    std::vector<oob_record> records;
    ASSERT_EQ(load_oob((fs::path(MARRO_GAME_DIR) / "obu.txt").string().c_str(), records), vorlak::OK);
    std::vector<oob_record> more;
    ASSERT_EQ(load_oob((fs::path(MARRO_GAME_DIR) / "obc.txt").string().c_str(), more), vorlak::OK);
    records.insert(records.end(), more.begin(), more.end());
    for (int32_t language = 0; language < 3; ++language) {
        use_language(language);
        std::string commander;
        int32_t too_long = 0, titles = 0;
        std::string example;
        for (const oob_record& r : records) {
            if (r.kind == 0) {
                commander = r.name;
                continue;
            }
            clear_unit_tables();
            const int32_t head = create_unit(0, UNIT_COMMANDER, 17000, 25000, 30, r.id, 0, 1);
            const int32_t slot = create_unit(0, r.kind, 17000, 25400, r.men, r.id, 0, 1);
            ASSERT_GE(slot, 0);
            std::snprintf(unit_table[0][head].name, sizeof unit_table[0][head].name, "%s", commander.c_str());
            std::snprintf(unit_table[0][slot].name, sizeof unit_table[0][slot].name, "%s", std::string(r.name).c_str());
            const int32_t quality = r.quality & 7;
            unit_table[0][slot].quality = static_cast<uint8_t>(quality);
            build_unit_title(0, slot, language);
            const int32_t text_x = 24 + 10 * (quality + 1) + 2;
            const int32_t width = page_text_width(3, text_buffer) * 2 / 5;
            ++titles;
            if (text_x + width >= 296) {
                ++too_long;
                example = text_buffer;
            }
        }
        EXPECT_EQ(too_long, 0) << LANGUAGE_NAMES[language] << ": " << too_long << " of " << titles
                               << " titles run over the icons, as \"" << example << "\"";
    }
    clear_unit_tables();
}

}  // namespace
