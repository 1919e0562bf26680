/** @file save_file_window.cpp The file window of the save and load dialogs: placed and framed on the screen, ".SAV" files of the current folder. */
#include <string>

#include "game/battle/screen_layout.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/page_draw.h"
#include "game/shell/save_dialogs.h"
#include "vorlak/dialog/file_window.h"
#include "plat/window.h"
#include "vorlak/graphics/surface.h"

namespace {

// The window's place and the size of its inside in the 640 x 480 layout, and the width of
// the frame around it.
constexpr int32_t WINDOW_X = 68, WINDOW_Y = 52, WINDOW_W = 499, WINDOW_H = 304, FRAME = 13;

/// The frames the window stands in, on the main window behind it: a white field with three
/// rings at its edge, the frame's width around the window on every side, and two rings right
/// around the window. The field is sized from the window as it stands, its title and borders
/// included: one of fixed size showed a white band below the box, or let the box hang over it.
void draw_backdrop(vorlak::surface& s, const vorlak::window& window) {
    // The library's frame (title and border) is a window of its own around the window's inside.
    const plat::rect on_screen = plat::get_window_rect(window.frame_hwnd() ? window.frame_hwnd() : window.hwnd());
    const plat::point origin = plat::screen_to_client(main_window.hwnd(), {on_screen.left, on_screen.top});
    const int32_t wl = origin.x, wt = origin.y, wr = wl + on_screen.width(), wb = wt + on_screen.height();
    const int32_t l = wl - scale_from_640(FRAME), t = wt - scale_from_640(FRAME);
    const int32_t r = wr + scale_from_640(FRAME), b = wb + scale_from_640(FRAME);
    s.fill_rect_xywh(l, t, r - l, b - t, 255);
    for (int32_t i = 0; i < 3; ++i) s.draw_bevel_ltrb(l + i, t + i, r - 1 - i, b - 1 - i, i % 2 ? 0 : 249, i % 2 ? 0 : 249);
    for (int32_t i = 1; i <= 2; ++i) s.draw_bevel_ltrb(wl - i, wt - i, wr - 1 + i, wb - 1 + i, 249, 249);
}

/// The modal loop's idle step: the program's scripted input goes on while the window runs.
int32_t keep_serving() {
    harness_service();
    return quit_flag ? 0 : 1;
}

bool run_window(bool saving, const char* folder, const char* proposed, std::string& chosen) {
    // What the window stands over comes back when it closes.
    vorlak::surface behind;
    const bool kept = behind.create(800, 600) == vorlak::OK && main_window.copy_to(&behind, 0, 0, 0, 0, 800, 600) == vorlak::OK;
    // The window's title in the player's language, as every other word of the screen.
    const std::string title = menu_text(saving ? "SAVEWINDOW" : "LOADWINDOW");
    vorlak::file_window w;
    const int32_t width = scale_from_640(WINDOW_W), height = scale_from_640(WINDOW_H);
    if (w.create(title.c_str(), game_font(2), width, height, 0, 0, 0, 0) != vorlak::OK) {
        w.destroy();
        return false;
    }
    w.move(scale_from_640(WINDOW_X), scale_from_640(WINDOW_Y));
    draw_backdrop(main_window, w);
    main_window.flush();
    w.set_extension(".SAV");
    w.set_pattern(folder != nullptr ? folder : ".");
    // The window holds names of up to 64 characters: a longer proposal keeps its start.
    std::string name = proposed != nullptr ? proposed : "";
    if (name.size() > FILE_WINDOW_NAME_MAX) name = name.substr(0, FILE_WINDOW_NAME_MAX - 4) + ".sav";
    w.set_file_name(name.c_str());
    const char* path = saving ? w.run_save(keep_serving) : w.run_load(keep_serving);
    if (path != nullptr) chosen = path;
    w.destroy();
    if (kept) behind.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
    main_window.flush();
    return path != nullptr;
}

}  // namespace

void install_saved_game_file_window() {
    if (saved_game_file_window == nullptr) saved_game_file_window = run_window;
}
