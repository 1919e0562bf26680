/** @file file_window_test.cpp The file chooser in a temporary folder: listing, typed and picked names, prompts, the folder walk, Cancel. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png_shot.h"
#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/file_window.h"
#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/window/startup_dialogs.h"

using namespace vorlak;
using namespace dlg;
namespace fs = std::filesystem;

namespace {

class file_windows : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        // The prompts come from the library's text file beside the program.
        fs::copy_file(fs::path(MARRO_GAME_DIR) / "vorlak.TXT", dir_ / "vorlak.TXT");
        fs::copy_file(fs::path(MARRO_GAME_DIR) / "vorlak.pcx", dir_ / "vorlak.pcx");
        ASSERT_EQ(load_file_window_texts(), OK);
        for (const char* f : {"saves/Alpha.sav", "saves/beta.SAV", "saves/game.txt", "saves/Old/first.sav"})
            touch(f);
        fs::create_directories(dir_ / "saves" / "archive");
        ASSERT_EQ(fw.create("Saved games", &font, 600, 440, 20, 20, 560, 300), OK);
        ASSERT_EQ(fw.set_pattern("saves"), OK);
    }
    void TearDown() override {
        fw.destroy();
        popup_close();
        free_file_window_texts();
        text_dialog_test::TearDown();
    }
    static void touch(const std::string& rel) {
        const fs::path p(rel);
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    /// The rows of the list as "label:kind".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < fw.file_list().item_count(); ++i)
            out.push_back(std::string(fw.file_list().text_at(i)) + ":" + std::to_string(fw.file_list().value_at(i)));
        return out;
    }
    /// A script step: the player types into the name field and presses Enter.
    std::function<void()> typed(const std::string& text) {
        return [this, text] {
            fw.set_focus_child(&fw.name_field());
            fw.name_field().set_text(text.c_str());
            fw.on_command(COMMAND_OK);
        };
    }
    /// A script step: the player picks the row with that label in the list and presses OK.
    std::function<void()> picked(const std::string& label) {
        return [this, label] {
            fw.set_focus_child(&fw.file_list());
            const int32_t i = fw.file_list().find_text(label.c_str());
            ASSERT_GE(i, 0) << label;
            fw.file_list().select_index(i);
            fw.on_command(COMMAND_OK);
        };
    }
    /// A script step run inside a prompt: notes its title and the name shown, then answers.
    std::function<void()> answer(int32_t command) {
        return [this, command] {
            text_dialog* d = current_dialog();
            if (d == nullptr || d == static_cast<void*>(&fw)) {
                prompts.push_back("<none>");
                return;
            }
            prompts.push_back(std::string(d->title()) + ":" + global_text_params().text_params[0]);
            d->on_command(command);
        };
    }
    std::function<void()> cancel() {
        return [this] { fw.on_command(COMMAND_CANCEL); };
    }
    std::string in_saves(const std::string& name) const { return (fs::canonical(dir_) / "saves" / name).string(); }

    file_window fw;
    std::vector<std::string> prompts;
};

TEST_F(file_windows, folders_then_files_of_the_extension_are_listed_after_a_parent_row) {
    set_script({cancel()});
    EXPECT_EQ(fw.run_load(play_script), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"..:2", "archive:0", "Old:0", "Alpha.sav:1", "beta.SAV:1"}));
    EXPECT_EQ(fw.folder(), fs::canonical(dir_ / "saves").string());
    EXPECT_EQ(fw.mode(), FILE_WINDOW_CANCELLED);
}

TEST_F(file_windows, typed_names_in_a_save_window) {
    struct row {
        const char* typed;
        const char* path;  // null: the window stays open
        const char* prompt;
    };
    const row rows_[] = {
        {"game", "game.sav", nullptr},
        {"  game  ", "game.sav", nullptr},
        {"v1.2.sav", "v1.2.sav", nullptr},
        {"NEW.SAV", "NEW.SAV", nullptr},
        {"game.txt", nullptr, nullptr},
        {"v1.2", nullptr, nullptr},
        {".sav", nullptr, nullptr},
        {"a/b", nullptr, "Open:a/b"},
        {"..\\up", nullptr, "Open:..\\up"},
        {"c:game", nullptr, "Open:c:game"},
        {"*.sav", nullptr, "Open:*.sav"},
        {"gam?", nullptr, "Open:gam?"},
    };
    for (const row& r : rows_) {
        prompts.clear();
        if (r.prompt != nullptr)
            set_script({typed(r.typed), answer(COMMAND_OK), cancel()});
        else
            set_script({typed(r.typed), cancel()});
        const char* got = fw.run_save(play_script);
        if (r.path == nullptr) {
            EXPECT_EQ(got, nullptr) << r.typed;
        } else {
            ASSERT_NE(got, nullptr) << r.typed;
            EXPECT_EQ(std::string(got), in_saves(r.path)) << r.typed;
            EXPECT_EQ(fw.file_name(), r.path);
        }
        EXPECT_EQ(prompts, r.prompt ? std::vector<std::string>{r.prompt} : std::vector<std::string>{}) << r.typed;
        EXPECT_FALSE(script_forced()) << r.typed;
    }
}

TEST_F(file_windows, loading_a_missing_name_prompts_and_keeps_the_window_open) {
    set_script({typed("ghost"), answer(COMMAND_OK), picked("Alpha.sav")});
    const char* got = fw.run_load(play_script);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), in_saves("Alpha.sav"));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Open:ghost.sav"}));
    // A typed name in another case loads the file as it is spelled on disk.
    set_script({typed("ALPHA")});
    got = fw.run_load(play_script);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), in_saves("Alpha.sav"));
}

TEST_F(file_windows, saving_over_a_file_asks_first) {
    set_script({typed("alpha"), answer(COMMAND_CANCEL), cancel()});
    EXPECT_EQ(fw.run_save(play_script), nullptr);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Save:Alpha.sav"}));
    prompts.clear();
    set_script({picked("beta.SAV"), answer(COMMAND_OK)});
    const char* got = fw.run_save(play_script);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), in_saves("beta.SAV"));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Save:beta.SAV"}));
}

TEST_F(file_windows, the_folder_walk_never_moves_the_current_directory_and_cancel_returns_none) {
    const fs::path before = fs::current_path();
    std::vector<std::string> seen;
    auto note = [&] { return [&] { seen.push_back(fw.folder()); }; };
    set_script({typed("old"), note(), typed(".."), note(), picked(".."), note(), picked("saves"), note(), cancel()});
    EXPECT_EQ(fw.run_load(play_script), nullptr);
    const std::string saves = fs::canonical(dir_ / "saves").string();
    EXPECT_EQ(seen, (std::vector<std::string>{saves + "/Old", saves, fs::canonical(dir_).string(), saves}));
    EXPECT_EQ(fs::current_path(), before);
    // The list's parent row reached by a double click works as OK does.
    set_script({[this] {
                    fw.file_list().select_index(0);
                    fw.on_child_activated(FILE_ROW_PARENT);
                },
                cancel()});
    EXPECT_EQ(fw.run_load(play_script), nullptr);
    EXPECT_EQ(fw.folder(), fs::canonical(dir_).string());
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(file_windows, the_proposed_name_starts_in_the_name_field_with_the_focus) {
    ASSERT_EQ(fw.set_file_name("Campaign 3"), OK);
    std::string shown;
    set_script({[&] { shown = fw.name_field().text(); }, [this] { fw.on_command(COMMAND_OK); }});
    const char* got = fw.run_save(play_script);
    EXPECT_EQ(shown, "Campaign 3");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), in_saves("Campaign 3.sav"));
}

TEST_F(file_windows, paths_longer_than_255_bytes_are_kept_whole) {
    fs::path deep = dir_ / "saves";
    for (int k = 0; k < 5; ++k) deep /= std::string(60, char('a' + k));
    fs::create_directories(deep);
    ASSERT_EQ(fw.set_pattern(deep.string().c_str()), OK);
    set_script({typed("game")});
    const char* got = fw.run_save(play_script);
    ASSERT_NE(got, nullptr);
    EXPECT_GT(std::string(got).size(), 300u);
    EXPECT_EQ(std::string(got), (fs::canonical(deep) / "game.sav").string());
}

TEST_F(file_windows, setters_refuse_long_texts_and_a_missing_folder_falls_back_to_the_current_one) {
    EXPECT_EQ(fw.set_extension(".save"), INVALID_PARAM);
    EXPECT_EQ(fw.set_extension("txt"), OK);
    EXPECT_EQ(fw.extension(), ".txt");
    EXPECT_EQ(fw.set_file_name(std::string(65, 'n').c_str()), INVALID_PARAM);
    EXPECT_EQ(fw.set_pattern(nullptr), INVALID_PARAM);
    ASSERT_EQ(fw.set_pattern("nowhere"), OK);
    set_script({cancel()});
    EXPECT_EQ(fw.run_load(play_script), nullptr);
    EXPECT_EQ(fw.folder(), fs::canonical(dir_).string());
    file_window no_font;
    EXPECT_EQ(no_font.create("x", nullptr, 600, 440, 0, 0, 0, 0), NULL_ARGUMENT);
}

TEST_F(file_windows, a_picked_sub_folder_is_the_one_in_the_listed_folder_not_a_namesake_here) {
    // A folder spelt like the sub-folder in another case sits in the current folder: picking
    // the sub-folder must still open the one inside the listed folder.
    fs::create_directories(dir_ / "OLD");
    for (auto step : {picked("Old"), typed("old")}) {
        std::string seen;
        set_script({step, [&] { seen = fw.folder(); }, cancel()});
        EXPECT_EQ(fw.run_load(play_script), nullptr);
        EXPECT_EQ(seen, in_saves("Old"));
    }
}

/// Whether the top row of the file list shows an entry: its icon leaves more than one colour
/// in the icon's square (an empty row is all one colour).
bool top_row_drawn(file_window& fw) {
    listbox_item& list = fw.file_list();
    const int32_t row = list.cell_height;
    const int32_t first = list.get_pixel(row / 4 + 1, row / 2);
    for (int32_t y = row / 4; y < row * 3 / 4; ++y)
        for (int32_t x = list.margin + 1; x < list.margin + row; ++x)
            if (list.get_pixel(x, y) != first) return true;
    return false;
}

TEST_F(file_windows, the_folder_walk_between_two_long_folders_keeps_the_bar_true_to_the_list) {
    // Both folders of each walk need the bar: a narrow list of one column scrolls with a
    // vertical bar (50 saved games and 15 in a sub-folder), the fixture's wide list of several
    // columns with a horizontal one (more files for the same reason).
    struct geometry {
        const char* name;
        int32_t list_width;
        int32_t big, small;
        bool vertical;
    };
    const geometry geometries[] = {{"one column", 150, 50, 15, true}, {"columns", 560, 120, 90, false}};
    for (const geometry& g : geometries) {
        SCOPED_TRACE(g.name);
        const std::string big = std::string("big") + (g.vertical ? "v" : "h");
        for (int k = 0; k < g.big; ++k) touch(big + "/g" + std::to_string(100 + k) + ".sav");
        for (int k = 0; k < g.small; ++k) touch(big + "/small/s" + std::to_string(100 + k) + ".sav");
        fw.destroy();
        ASSERT_EQ(fw.create("Saved games", &font, 600, 440, 20, 20, g.list_width, 300), OK);
        ASSERT_EQ(fw.set_pattern(big.c_str()), OK);
        struct seen_t {
            int32_t entries = 0, rows = 0, maximum = -1, position = -1, first_visible = -1;
            bool vertical = false, last_shown = false, top_drawn = false;
        };
        std::vector<seen_t> seen;
        // The player takes the bar to its far end: Page Down as often as it moves a
        // vertical bar, End on a horizontal one.
        auto to_the_end = [&] {
            listbox_item& list = fw.file_list();
            auto* bar = dynamic_cast<vorlak::scroll_bar*>(g.vertical ? list.vscroll_bar() : list.hscroll_bar());
            ASSERT_NE(bar, nullptr) << list.item_count() << " entries, " << list.visible_count << " visible";
            if (g.vertical)
                for (int k = 0; k < 8; ++k) bar->on_char(0, int32_t(plat::VK_NEXT));
            else
                bar->on_char(0, int32_t(plat::VK_END));
            pump();
            // The window as the player sees it at the far end, for a person to look at.
            const plat::point o = plat::client_to_screen(fw.hwnd(), {0, 0});
            write_screen_png(std::string(MARRO_BINARY_DIR) + "/file_window_walk_" + (g.vertical ? "v" : "h") +
                                 std::to_string(seen.size()) + ".png",
                             o.x, o.y, 600, 440);
            const int32_t n = list.item_count();
            seen.push_back({n, list.rows, bar->maximum(), bar->position(), list.first_visible, !bar->is_horizontal(),
                            list.first_visible <= n - 1 && n - 1 < list.first_visible + list.visible_count,
                            top_row_drawn(fw)});
        };
        set_script({to_the_end, typed("small"), to_the_end, typed(".."), to_the_end, cancel()});
        EXPECT_EQ(fw.run_load(play_script), nullptr);
        ASSERT_EQ(seen.size(), 3u);
        const int32_t sizes[] = {1 + 1 + g.big, 1 + g.small, 1 + 1 + g.big};  // parent row, folder, files
        for (size_t k = 0; k < seen.size(); ++k) {
            SCOPED_TRACE("listing " + std::to_string(k));
            const seen_t& v = seen[k];
            EXPECT_EQ(v.entries, sizes[k]);
            EXPECT_EQ(v.vertical, g.vertical);
            // The bar's range follows the entries: one step per row, or per column.
            const int32_t last = g.vertical ? v.entries - 1 : v.entries / v.rows - 1;
            EXPECT_EQ(v.maximum, last);
            EXPECT_EQ(v.position, last);
            EXPECT_EQ(v.first_visible, g.vertical ? last : last * v.rows);
            EXPECT_TRUE(v.last_shown) << "the far end of the bar shows the last entry";
            EXPECT_TRUE(v.top_drawn) << "and the top row is not empty";
        }
    }
}

}  // namespace
