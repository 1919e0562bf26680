/** @file sound_test_window.h The debugging panel over every listed sound: a strip per sound, paging, a menu to open one more. */
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "vorlak/dialog/menu_bar.h"
#include "vorlak/graphics/font.h"
#include "vorlak/sound/sound_channel_panel.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class effect_sound;

constexpr const char* SOUND_TEST_TITLE = "Kestrix Sound";
constexpr uint32_t SOUND_TEST_STYLE = 288;
constexpr int32_t SOUND_TEST_LEFT = 10, SOUND_TEST_TOP = 10, SOUND_TEST_RIGHT = 626, SOUND_TEST_BOTTOM = 400;
constexpr int32_t SOUND_TEST_BACKGROUND = 5;
/// Strips shown at once.
constexpr int32_t SOUND_TEST_STRIPS = 6;

// Ids: the menu, its item, the paging buttons.
constexpr int32_t SOUND_TEST_MENU_FILE = 1, SOUND_TEST_ITEM_OPEN = 101;
constexpr int32_t SOUND_TEST_BACK = 200, SOUND_TEST_FORWARD = 201;
/// The key that switches the progress monitor on and off.
constexpr int32_t SOUND_TEST_MONITOR_KEY = 'N';

/**
 * "Kestrix Sound": one strip per sound of `sound_list` from the first shown one, "<<<" and
 * ">>>" that page one sound back or forward, and a "file" menu whose "open" asks for a file
 * name ("SOUNDTEST_OPEN" of the "vorlak" texts) and loads it as an effect the window owns
 * until it is destroyed. Nothing in the game opens it; a second open while it is open does
 * nothing. A window that cannot be made is reported in a "LIBERR" box.
 */
class sound_test_window : public drawn_window {
public:
    sound_test_window() = default;
    ~sound_test_window() override;

    /// Makes and shows the window under `parent` (null: on the screen); 0 when it was open.
    result open(window* parent);
    void destroy() override;

    /// Index in `sound_list` of the first shown sound, and how many strips are shown.
    int32_t first_shown() const { return first_; }
    int32_t shown() const { return static_cast<int32_t>(panels_.size()); }
    sound_channel_panel& strip(int32_t i) { return *panels_[static_cast<size_t>(i)]; }
    control& back_button() { return back_; }
    control& forward_button() { return forward_; }
    menu_bar& menu_row() { return bar_; }
    bool monitoring() const { return monitoring_; }
    /// Sounds loaded through "open".
    size_t opened_sounds() const { return opened_.size(); }

    /// Loads `path` as an effect kept by the window and shows the strips again; the load's code.
    int32_t open_sound(const char* path);
    /// The "open" item: asks for the name, then open_sound.
    void ask_and_open();
    /// Rebuilds the strips from the first shown sound.
    void show_strips();

    void on_command(int32_t id) override;
    int32_t on_char(int32_t character, int32_t key) override;
    void on_close() override;
    void draw() override;

private:
    void run_monitor();

    int32_t first_ = 0;
    bool monitoring_ = false;
    bool opening_ = false;
    font small_;
    menu_bar bar_;
    button back_, forward_;
    std::vector<std::unique_ptr<sound_channel_panel>> panels_;
    std::vector<std::unique_ptr<effect_sound>> opened_;
};

/// The library's one test window (constructed with the library, never opened by the game).
extern sound_test_window sound_test;

}  // namespace vorlak
