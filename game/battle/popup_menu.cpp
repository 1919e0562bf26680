/** @file popup_menu.cpp The popup text menu: layout from its text, the modal loop as a state machine fed by the real input, and its two looks. */
#include "game/battle/popup_menu.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "game/battle/battle_services.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/raster_texture.h"
#include "game/battle/screen_layout.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "plat/input.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

// Shows a text menu over the screen and returns the item chosen, or -1 for none. The text is first
// laid out into lines, items and a box; then popup_menu_run draws it and feeds one event at a time
// to popup_menu_step, which alone decides highlight and result. Positions are in 320-wide units,
// while text widths are measured in units 5/2 as fine and converted by 2/5. An odd y picks the
// framed, darkened look and an even y the parchment.
int32_t popup_initial_item = -1;
// Nonzero selects the second parchment board, and another fill colour when the sheet could not be
// loaded.
int32_t popup_front_end_style = 0;
uint8_t popup_shade_table[256];

int32_t build_popup_shade_table(const vorlak::palette& colours) {
    // Built in a local table first, so a failure leaves the shade table in use as it was.
    uint8_t table[256];
    const int32_t result = colours.build_brightness_table(table, 0, 256, -28);
    if (result == vorlak::OK) std::memcpy(popup_shade_table, table, sizeof table);
    return result;
}

namespace {
constexpr int32_t LINE_HEIGHT = 7;

int32_t plain_width(const char*, int32_t length) { return 8 * length; }
}  // namespace

// Lines starting with a space or an underscore are items; lines before the first item are titles.
// Null text gives an empty menu, and lines that would pass row 232 are dropped.
popup_layout popup_menu_layout(const char* text, int32_t x, int32_t y,
                               int32_t (*width_of)(const char*, int32_t)) {
    if (!width_of) width_of = plain_width;
    popup_layout p;
    p.text = text ? text : "";
    p.x = x;
    p.y = y;
    // The lowest bit of y carries the look, so moving a menu by one row switches between frame and
    // parchment.
    p.framed = (y & 1) != 0;
    if (p.framed) {
        p.item_colour = 7;
        p.highlight_colour = 255;
        p.title_colour = 254;
    }
    std::memset(p.hot_keys, 255, sizeof p.hot_keys);
    const int32_t x_width = width_of("X", 1);
    int32_t max_lines = (232 - y) / LINE_HEIGHT;
    if (max_lines < 0) max_lines = 0;
    const int32_t n = static_cast<int32_t>(p.text.size());
    int32_t start = 0;
    int32_t item = -1;
    // A last line without its line break still counts: menu texts lose their final break
    // when they are loaded.
    while (start < n && static_cast<int32_t>(p.line_start.size()) < max_lines) {
        int32_t end = start;
        while (end < n && p.text[end] != '\n') ++end;
        const char mark = p.text[start];
        const bool is_item = mark == ' ' || mark == '_';
        if (is_item) {
            ++item;
            // The hot key is the character right after the mark. Only the first 32 items can have
            // one; 255 means none.
            if (item < 32 && start + 1 < end) p.hot_keys[item] = static_cast<uint8_t>(p.text[start + 1]);
            if (p.first_item_line < 0) p.first_item_line = static_cast<int32_t>(p.line_start.size());
        }
        int32_t w = width_of(p.text.data() + start, end - start);
        // The bar separates a right-hand column, and the width of one extra X keeps the two
        // columns apart.
        for (int32_t i = start; i < end; ++i)
            if (p.text[i] == '|') w += x_width;
        if (w > p.widest) p.widest = w;
        p.line_start.push_back(start);
        p.line_end.push_back(end);
        // An unmarked line after an item carries that item's number, so it lights up and can be
        // picked together with it.
        p.line_item.push_back(item);
        start = end + 1;
    }
    p.item_count = item + 1;
    const int32_t lines = static_cast<int32_t>(p.line_start.size());
    // A widest line of 100 gives 40 units of text plus 8 of margin.
    p.right = x + p.widest * 2 / 5 + 8;
    p.bottom = y + LINE_HEIGHT * lines + 6;
    // A menu opened near the screen's right edge (the bar's last titles) would run off it with
    // its longer words: it moves left until the box, and the parchment that reaches a tenth
    // of its width past it, stay on the screen.
    const int32_t w = p.right - x;
    const int32_t reach = p.framed ? p.right + 1 : x - w / 10 + w + w / 5;
    // The second value limits the shift so that the left edge is not pushed off the screen
    // instead. For parchment with x 280 and w 50 the sheet reaches 335, and the shift can be at
    // most 275.
    const int32_t over = std::min(reach - POPUP_SCREEN_WIDTH, x - (p.framed ? 0 : w / 10));
    if (over > 0) {
        p.x -= over;
        p.right -= over;
    }
    return p;
}

int32_t popup_item_at(const popup_layout& p, int32_t px, int32_t py) {
    if (px < p.x || px > p.right || py < p.y || py > p.bottom) return -1;
    if (p.first_item_line < 0) return -1;
    const int32_t line = (py - p.y - 4) / LINE_HEIGHT;
    if (py - p.y - 4 < 0 || line >= static_cast<int32_t>(p.line_item.size())) return -1;
    if (line < p.first_item_line) return -1;
    return p.line_item[line];
}

// Takes one event and changes only the loop state, with no drawing or input of its own. The
// pointer is applied before the release, so a click and release in one event still pick the item
// under the pointer. A release with the pointer on no item closes the menu with -1.
void popup_menu_step(const popup_layout& p, popup_loop& s, const popup_event& e) {
    if (s.done) return;
    if (e.click) {
        s.clicked = 1;
        if (e.click == 2) s.right_clicked = 1;
        s.follow_pointer = 1;
    }
    if (e.has_pointer && (e.click || s.follow_pointer)) s.current = popup_item_at(p, e.px, e.py);
    if (s.clicked && e.released) {
        s.done = 1;
        s.result = s.current;
    } else if (e.key) {
        // A key takes the highlight away from the pointer until the next click; otherwise a
        // resting mouse would undo each arrow key.
        s.follow_pointer = 0;
        const int32_t k = e.key & 0xFFFF;
        if (k == plat::VK_RETURN || k == plat::VK_SPACE) {
            s.done = 1;
            s.result = s.current;
        } else if (k == plat::VK_ESCAPE) {
            s.done = 1;
            s.current = -1;
            s.result = -1;
        } else if (k == plat::VK_UP) {
            // Up and Down stop at the ends rather than wrap; with nothing highlighted (-1) both go
            // to item 0.
            if (s.current > 0) --s.current;
            else s.current = 0;
        } else if (k == plat::VK_DOWN) {
            if (s.current < p.item_count - 1) ++s.current;
        } else {
            // A hot key only moves the highlight; Return or Space then chooses. The search starts
            // after the current item and does not wrap, so pressing the key again steps to the
            // next item with the same letter.
            for (int32_t i = s.current + 1; i < p.item_count && i < 32; ++i)
                if (p.hot_keys[i] != 255 && ((p.hot_keys[i] ^ k) & 31) == 0) {
                    s.current = i;
                    break;
                }
        }
    }
    if (s.current < 0 || s.current >= p.item_count) s.current = -1;
    // The result was copied before the highlight was checked, so it needs its own range test.
    if (s.done && (s.result < 0 || s.result >= p.item_count)) s.result = -1;
}

void draw_frame_320(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    vorlak::surface* s = screen_surface();
    if (!s) return;
    draw_line_320(s, x, y, x + width, y, colour);
    draw_line_320(s, x, y + height, x + width, y + height, colour);
    draw_line_320(s, x + width, y, x + width, y + height, colour);
    draw_line_320(s, x, y, x, y + height, colour);
}

namespace {
/// The two parchment boards of "difbox.pcx": [0] the battle's, [1] the front end's. Cut on
/// first use; a missing sheet leaves them empty and the box plain.
struct parchment_boards {
    texture board[2];
    bool tried = false;
};
parchment_boards& parchment() {
    static parchment_boards p;
    if (!p.tried) {
        // Marked before loading, so a missing sheet is tried once and not at every draw.
        p.tried = true;
        vorlak::surface sheet;
        if (sheet.load_picture("difbox.pcx", nullptr, 10, 246) == vorlak::OK) {
            p.board[0].from_bitmap(&sheet, 331, 125, 225, 132, nullptr);
            p.board[1].from_bitmap(&sheet, 331, 261, 225, 132, nullptr);
        }
    }
    return p;
}
}  // namespace

void draw_parchment(int32_t x, int32_t y, int32_t width, int32_t height, int32_t) {
    vorlak::surface* s = screen_surface();
    if (!s) return;
    // The board reaches past the text on every side, like a sheet laid under it.
    const int32_t left = x - width / 10, top = y - height / 6;
    const int32_t right = left + width + width / 5, bottom = top + height + height / 3;
    const texture& board = parchment().board[popup_front_end_style ? 1 : 0];
    if (!board.pixels) {
        fill_rect_320(s, left, top, right - left, bottom - top, popup_front_end_style ? 44 : 42);
        return;
    }
    const vorlak::corner points[4] = {{scale_from_320(left), scale_from_320(top)},
                                      {scale_from_320(right), scale_from_320(top)},
                                      {scale_from_320(right), scale_from_320(bottom)},
                                      {scale_from_320(left), scale_from_320(bottom)}};
    // Keyed: the sheet's torn edges let the battlefield show through.
    draw_textured_polygon(&board, s, points, 0);
}

void popup_menu_draw(const popup_layout& p, int32_t highlighted, bool first) {
    vorlak::surface* s = screen_surface();
    if (!s) return;
    // The ground is drawn only once: remapping works on the pixels already there, so a second pass
    // would darken the box further. Later calls just rewrite every line, which also returns the
    // previously highlighted one to its plain colour.
    if (first) {
        if (!p.framed) {
            draw_parchment(p.x, p.y, p.right - p.x, p.bottom - p.y, 248);
        } else {
            s->remap_ltrb(scale_from_320(p.x), scale_from_320(p.y), scale_from_320(p.right),
                          scale_from_320(p.bottom + 4), popup_shade_table);
            draw_frame_320(p.x, p.y, p.right - p.x, p.bottom + 4 - p.y, 255);
        }
    }
    for (size_t i = 0; i < p.line_start.size(); ++i) {
        std::string line = p.text.substr(p.line_start[i], p.line_end[i] - p.line_start[i]);
        std::string right;
        if (const size_t bar = line.find('|'); bar != std::string::npos) {
            right = line.substr(bar + 1);
            line.resize(bar);
        }
        const bool title = p.line_item[i] < 0;
        const int32_t ly = p.y + 5 + LINE_HEIGHT * static_cast<int32_t>(i);
        const int32_t rx = p.right - vorlak::text_width(*s, right.c_str()) * 2 / 5 - 5;
        const int32_t colour = title ? p.title_colour : p.item_colour;
        draw_text_shadowed_320(line.c_str(), p.x + 5, ly, colour);
        if (!right.empty()) draw_text_shadowed_320(right.c_str(), rx, ly, colour);
        if (!title && p.line_item[i] == highlighted) {
            draw_text_320(line.c_str(), p.x + 5, ly, p.highlight_colour);
            if (!right.empty()) draw_text_320(right.c_str(), rx, ly, p.highlight_colour);
        }
    }
}

namespace {
int32_t surface_width(const char* text, int32_t length) {
    vorlak::surface* s = screen_surface();
    return s ? vorlak::text_width_n(*s, text, length) : 8 * length;
}

/// Pixels of the screen the box covers: the darkened frame, or the parchment's whole sheet.
vorlak::rect box_pixels(const popup_layout& p) {
    // The extra pixel takes in the frame's right and bottom lines, since the width copied is right
    // minus left.
    if (p.framed) return {scale_from_320(p.x), scale_from_320(p.y), scale_from_320(p.right) + 1, scale_from_320(p.bottom + 4) + 1};
    const int32_t w = p.right - p.x, h = p.bottom - p.y;
    const int32_t left = p.x - w / 10, top = p.y - h / 6;
    return {scale_from_320(left), scale_from_320(top), scale_from_320(left + w + w / 5) + 1, scale_from_320(top + h + h / 3) + 1};
}

}  // namespace

int32_t popup_menu_run(popup_layout& p) {
    popup_loop s;
    // The preset highlight serves a single menu: it is set back to -1 at the end of the run.
    s.current = popup_initial_item;
    int32_t shown = s.current;
    popup_menu_draw(p, shown, true);
    main_window.flush();
    checkpoint("popup_menu");
    while (!s.done && !quit_flag) {
        // Cleared before each pump so that one click is not handled twice.
        input_record.button = 0;
        pump_mouse_input();
        popup_event e;
        e.has_pointer = 1;
        if (input_record.button) {
            e.click = input_record.button;
            e.px = input_record.design_x;
            e.py = input_record.design_y;
        } else {
            // Without a click the highlight follows where the pointer is now.
            const plat::point at = plat::cursor_pos();
            // Dividing by the scaled size of four units keeps fractional scales exact: where 4
            // units are 10 pixels, pixel 400 becomes 160.
            e.px = at.x * 4 / scale_from_320(4);
            e.py = at.y * 4 / scale_from_320(4);
            e.has_pointer = s.follow_pointer;
        }
        e.released = (key_state.mouse_held & 3) == 0;
        if (poll_key()) {
            const int32_t c = take_char();
            int32_t k = take_key();
            // A character without a key code stands in for it, with small letters raised to
            // capitals: 'e' (101) becomes 69.
            if (!k && c) k = c >= 'a' && c <= 'z' ? c - 32 : c;
            e.key = k;
        }
        popup_menu_step(p, s, e);
        if (!s.done && s.current != shown) {
            shown = s.current;
            popup_menu_draw(p, shown, false);
            main_window.flush();
        }
        // Sleeps a hundredth only when nothing happened, so that waiting input is handled at once.
        if (!s.done && !e.click && !e.key) wait_hundredths(1, 0);
    }
    play_sound(SOUND_MENU, 50, 0, 0, 0);
    if (s.result >= 0) {
        // The chosen line is recoloured and held for a fifth of a second so the choice can be
        // seen; a right click skips the recolouring but not the pause.
        if (!s.right_clicked && screen_surface())
            recolor_rect_320(screen_surface(), p.x + 3, p.y + 4 + LINE_HEIGHT * (p.first_item_line + s.result),
                             p.widest * 2 / 5 + 5, LINE_HEIGHT, 254, p.title_colour);
        main_window.flush();
        wait_hundredths(20, 0);
    }
    popup_initial_item = -1;
    return s.result;
}

namespace {
int32_t show_popup(const char* text, int32_t x, int32_t y, const vorlak::surface* ground) {
    // The popup is laid out and drawn in the screen's own font, whatever a screen before it
    // left in the surface's style; the style is given back when it closes.
    std::optional<borrowed_font> font;
    vorlak::surface* s = screen_surface();
    if (s) font.emplace(*s, 3);
    // Must follow the font change, because surface_width measures with whatever font the screen
    // has at that moment.
    popup_layout p = popup_menu_layout(text, x, y, surface_width);
    if (s && ground) {
        // What stood on that ground stays outside the box: inside it the menu is all there is.
        const vorlak::rect r = box_pixels(p);
        ground->copy_to(s, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return popup_menu_run(p);
}
}  // namespace

int32_t popup_menu_choose(const char* text, int32_t x, int32_t y) { return popup_menu_choose_over(text, x, y, nullptr); }

int32_t popup_menu_choose_over(const char* text, int32_t x, int32_t y, const vorlak::surface* ground) {
    return show_popup(text, x, y, ground);
}

// Uses the same font and measure as show_popup, so the edge matches the box that would be drawn,
// including any shift to the left.
int32_t popup_box_right(const char* text, int32_t x, int32_t y) {
    std::optional<borrowed_font> font;
    if (vorlak::surface* s = screen_surface()) font.emplace(*s, 3);
    return popup_menu_layout(text, x, y, surface_width).right;
}
