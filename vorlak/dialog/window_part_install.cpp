/** @file window_part_install.cpp Makes the window core's title buttons and own scroll bars from the image button and the scroll bar, and cuts their glyphs. */
#include "vorlak/dialog/window_part_install.h"

#include <initializer_list>
#include <new>

#include "vorlak/dialog/image_button.h"
#include "vorlak/dialog/menu_bar.h"
#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"

namespace vorlak {

namespace {

// Ids other than close and maximise fall through to the minimise glyph, so a new button id needs
// its own case here.
sprite* title_glyph(int32_t id) {
    control_glyphs& g = library_glyphs();
    switch (id) {
    case TITLE_BUTTON_CLOSE: return &g.close;
    case TITLE_BUTTON_MAXIMIZE: return &g.maximise;
    default: return &g.minimise;
    }
}

// Returns null both when memory runs out and when create fails, and the caller cannot tell which.
// A button whose create failed is deleted here, so the caller has nothing to clean up.
window* create_title_button(window* owner, int32_t id, const rect& area) {
    auto* b = new (std::nothrow) image_button;
    if (b == nullptr) return nullptr;
    if (b->create(title_glyph(id), nullptr, id, area.left, area.top, rect_width(area), rect_height(area), owner, 1) !=
        OK) {
        delete b;
        return nullptr;
    }
    // The buttons act through the click callback only: their ids (0-2) would otherwise reach
    // the window's on_command, where a dialog reads them as its own buttons.
    b->set_notify_parent(0);
    b->set_outline_color(-1);
    b->set_click_callback(title_button_clicked);
    b->redraw();
    b->flush();
    return b;
}

// Does nothing for null or for a window that is not an image_button, since the cast then gives
// null.
void show_restore_image(window* button, bool restore) {
    auto* b = dynamic_cast<image_button*>(button);
    if (b == nullptr) return;
    control_glyphs& g = library_glyphs();
    b->set_image(restore ? &g.restore : &g.maximise);
}

// Writes *code only on failure, so on success the caller's variable keeps whatever it held. The
// returned pointer is what tells success from failure.
window* create_scroll_bar(window* owner, bool vertical, int32_t x, int32_t y, int32_t length, int32_t id,
                          result* code) {
    auto* bar = new (std::nothrow) scroll_bar;
    if (bar == nullptr) {
        if (code) *code = OUT_OF_MEMORY;
        return nullptr;
    }
    const result made = vertical ? bar->create_vertical_attached(x, y, length, owner, id)
                                 : bar->create_horizontal_attached(x, y, length, owner, id);
    if (made != OK) {
        delete bar;
        if (code) *code = made;
        return nullptr;
    }
    return bar;
}

// Gives null for null and for other kinds of window, which turns the hooks below into no-ops on
// them.
scroll_bar* as_bar(window* w) { return dynamic_cast<scroll_bar*>(w); }
const scroll_bar* as_bar(const window* w) { return dynamic_cast<const scroll_bar*>(w); }

}  // namespace

// The one glyph set, built on the first call, so its use does not depend on the order in which
// globals are initialised.
control_glyphs& library_glyphs() {
    static control_glyphs g;
    return g;
}

result load_control_glyphs() {
    free_control_glyphs();
    surface work;
    // The cuts below reach down to pixel row 122, so they count on load_picture leaving the
    // surface larger than these 32 x 32 pixels.
    result code = work.create(32, 32);
    if (code == OK)
        code = work.load_picture(LIBRARY_PICTURE, nullptr, LIBRARY_PICTURE_FIRST_COLOUR, LIBRARY_PICTURE_COLOURS);
    if (code != OK) return code;
    control_glyphs& g = library_glyphs();
    // The order must match the picture from left to right, or a control would show another's
    // glyph.
    sprite* const row[2][4] = {{&g.left, &g.up, &g.right, &g.down}, {&g.close, &g.maximise, &g.restore, &g.minimise}};
    // Glyphs lie 11 pixels apart, starting at 1, so the restore glyph (r = 1, i = 2) is cut at x =
    // 23, y = 113. Both conditions test the code, so the first failed cut ends both loops.
    for (int32_t r = 0; r < 2 && code == OK; ++r)
        for (int32_t i = 0; i < 4 && code == OK; ++i)
            code = row[r][i]->cut(&work, LIBRARY_IMAGE_KEY, 1 + 11 * i, r == 0 ? ARROW_GLYPH_ROW : TITLE_GLYPH_ROW,
                                  GLYPH_SIZE, GLYPH_SIZE, nullptr);
    // Glyphs cut before the failure are dropped too, so the set is either complete or empty.
    if (code != OK) free_control_glyphs();
    return code;
}

// Only the sprites' contents go. The sprite objects stay, so pointers handed to buttons and scroll
// bars still point at them.
void free_control_glyphs() {
    control_glyphs& g = library_glyphs();
    for (sprite* s : {&g.left, &g.up, &g.right, &g.down, &g.close, &g.maximise, &g.restore, &g.minimise}) s->release();
}

// Starts from a copy of the current hooks, so that those not set here keep their values.
result install_window_parts() {
    window_part_hooks hooks = window_parts();
    hooks.scroll_bar_size = scroll_bar_size();
    hooks.create_title_button = create_title_button;
    hooks.show_restore_image = show_restore_image;
    hooks.create_scroll_bar = create_scroll_bar;
    // The hooks are given a plain window, so each of these wrappers finds the scroll bar through
    // as_bar first.
    hooks.scroll_set_position = [](window* bar, int32_t position) {
        if (scroll_bar* b = as_bar(bar)) b->set_position(position);
    };
    hooks.scroll_position = [](const window* bar) { return as_bar(bar) ? as_bar(bar)->position() : 0; };
    hooks.scroll_set_range = [](window* bar, int32_t first, int32_t last) {
        if (scroll_bar* b = as_bar(bar)) b->set_range(first, last);
    };
    hooks.scroll_set_step = [](window* bar, int32_t step) {
        if (scroll_bar* b = as_bar(bar)) b->set_page_step(step);
    };
    hooks.scroll_set_end_callback = [](window* bar, scroll_callback fn) {
        if (scroll_bar* b = as_bar(bar)) b->set_end_callback(fn);
    };
    hooks.scroll_set_change_callback = [](window* bar, scroll_callback fn) {
        if (scroll_bar* b = as_bar(bar)) b->set_change_callback(fn);
    };
    // Until this call the changes exist only in the local copy. The menu bar hooks follow it, so
    // this earlier copy cannot overwrite them.
    set_window_part_hooks(&hooks);
    install_menu_bar_hooks();
    control_glyphs& g = library_glyphs();
    set_default_scroll_images(&g.left, &g.up, &g.right, &g.down);
    return OK;
}

void uninstall_window_parts() {
    window_part_hooks hooks = window_parts();
    // A freshly made set supplies the default scroll bar size, which has no null to go back to.
    const window_part_hooks none;
    hooks.scroll_bar_size = none.scroll_bar_size;
    hooks.create_title_button = nullptr;
    hooks.show_restore_image = nullptr;
    hooks.create_scroll_bar = nullptr;
    hooks.scroll_set_position = nullptr;
    hooks.scroll_position = nullptr;
    hooks.scroll_set_range = nullptr;
    hooks.scroll_set_step = nullptr;
    hooks.scroll_set_end_callback = nullptr;
    hooks.scroll_set_change_callback = nullptr;
    set_window_part_hooks(&hooks);
    uninstall_menu_bar_hooks();
    set_default_scroll_images(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vorlak
