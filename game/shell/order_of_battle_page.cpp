/** @file order_of_battle_page.cpp The order-of-battle page of a side: its units in lines, paged by keys and buttons, a click jumping to a unit. */
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/shell/after_action.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/page_contrast.h"
#include "game/shell/page_draw.h"
#include "plat/input.h"
#include "vorlak/core/labels.h"

namespace {

// Draws one side's units as a scrolling list and turns clicks and keys into paging, closing or a
// jump of the battle view. A single shared page state holds the side, the first visible line and
// the unit slots; drawing, hit testing and keys all read it, so a click is measured against the
// lines last drawn. Opening a page resets and refills that state first, then either waits for
// input here or, in a network battle, leaves the drawn page up and returns.
constexpr int32_t LINE_HEIGHT = 40;
constexpr int32_t FIRST_LINE_Y = 44;
constexpr int32_t LINES_SHOWN = 12;
constexpr int32_t PAGE_STEP = 6;

struct oob_page {
    int32_t side = 0;
    int32_t top = 0;
    // Only slot numbers are kept, so each redraw shows the units' current men and flags.
    std::vector<int32_t> slots;  ///< the side's units in slot order
};
oob_page g_page;

void collect(int32_t side) {
    g_page.side = side;
    g_page.slots.clear();
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s)
        if (unit_table[side][s].is_used()) g_page.slots.push_back(s);
}

// Shared by drawing and hit testing, so the indent of a line and its click target stay together.
int32_t line_x(const unit_record& u) { return u.kind == UNIT_COMMANDER ? 40 : 80; }

std::string describe(int32_t side, const unit_record& u) {
    static const int32_t kind_label[4] = {0, 38, 40, 39};
    std::string text;
    if (u.kind != UNIT_COMMANDER) {
        const char* k = vorlak::label_text(kind_label[u.kind <= 3 ? u.kind : 1]);
        text = k ? k : "";
        // Without a valid, positive initial strength the current men stand on both sides: 350 men
        // read "350 / 350".
        int32_t start = u.men;
        if (u.strength_index >= 0 && u.strength_index < OOB_LINE_COUNT && initial_strength[side][u.strength_index] > 0)
            start = initial_strength[side][u.strength_index];
        text += "  " + std::to_string(u.men) + " / " + std::to_string(start);
        if (u.formation == 3) {
            const char* routed = vorlak::label_text(123);
            text += std::string("  (") + (routed ? routed : "") + ")";
        }
    }
    if (u.flags & 0x40000000) text += std::string("  (") + menu_text("OOBRESERVE") + ")";
    return text;
}

// The lower bound comes second so that an empty list, whose last index is -1, still ends at 0.
// With 20 units, paging down from 18 gives 24, cut to 19: one line remains visible.
void clamp_top() {
    const int32_t last = static_cast<int32_t>(g_page.slots.size()) - 1;
    if (g_page.top > last) g_page.top = last;
    if (g_page.top < 0) g_page.top = 0;
}

}  // namespace

// A negative side redraws the current one. The slots are gathered again only when the side changes
// or the list is empty.
void draw_order_of_battle(int32_t side) {
    if (side < 0) side = g_page.side;
    if (side != g_page.side || g_page.slots.empty()) collect(side);
    page_background(side == 1 ? "ORDERCSA.PCX" : "ORDERUSA.PCX", 248);
    const char* title = vorlak::label_text(side == 1 ? 221 : 220);
    if (!title) title = "";
    // The title stands on the side's band of the art: its ink is whichever reads there.
    const int32_t half = page_text_width(12, title) / 2;
    // Must run after the background and before the title, since it samples the window's pixels.
    // The ink is 0 or 255, so 255 - ink gives the opposite shade for the shadow.
    const int32_t ink = page_ink_for(400 - half, 4, 400 + half, 44);
    page_text_centred(12, title, 401, 5, 255 - ink);
    page_text_centred(12, title, 400, 4, ink);
    for (int32_t i = 0; i < LINES_SHOWN; ++i) {
        const size_t at = static_cast<size_t>(g_page.top + i);
        if (at >= g_page.slots.size()) break;
        const unit_record& u = unit_table[side][g_page.slots[at]];
        const int32_t y = FIRST_LINE_Y + LINE_HEIGHT * i;
        const int32_t colour = u.kind == UNIT_COMMANDER ? (side == 1 ? 1 : 4) : 0;
        page_text(u.kind == UNIT_COMMANDER ? 13 : 8, u.name, line_x(u), y + 8, colour);
        page_text(9, describe(side, u).c_str(), 400, y + 10, 0);
        main_window.draw_dotted_hline(line_x(u), 760, y + LINE_HEIGHT - 4, 0);
    }
    page_button(225 + 16, 545, "PREVIOUSPAGE", 178);
    page_button(370 + 16, 545, "CLOSEPAGE", 178);
    page_button(515 + 16, 545, "NEXTPAGE", 178);
    page_present();
}

// Returns 1 when the page should close, 0 when it stays up.
int32_t order_of_battle_click(int32_t x, int32_t y) {
    if (y >= 539) {
        const int32_t k = (x - 225) / 145;
        // Each button owns a 145-pixel column starting at 225, so x 400 gives 1, close. The test
        // for x below 225 is needed because division truncates towards zero: x 200 would also give
        // 0.
        if (x < 225 || k > 2) return 0;
        if (k == 1) return 1;
        g_page.top += k == 0 ? -PAGE_STEP : PAGE_STEP;
        clamp_top();
        draw_order_of_battle(-1);
        return 0;
    }
    // The nearest line, its height weighing a hundredfold.
    int32_t best = -1, best_distance = 0x7fffffff;
    for (int32_t i = 0; i < LINES_SHOWN; ++i) {
        const size_t at = static_cast<size_t>(g_page.top + i);
        if (at >= g_page.slots.size()) break;
        const unit_record& u = unit_table[g_page.side][g_page.slots[at]];
        // At y 90 the first line's centre (64) is 26 away and the second's (104) 14, weighted to
        // 2600 and 1400, so the second wins. On a tie the upper line stays.
        const int32_t d = approx_distance(x - line_x(u), (y - (FIRST_LINE_Y + LINE_HEIGHT * i + LINE_HEIGHT / 2)) * 100);
        if (d < best_distance) {
            best_distance = d;
            best = g_page.slots[at];
        }
    }
    // Happens only when no line is shown; the click then closes the page.
    if (best < 0) return 1;
    const unit_record& u = unit_table[g_page.side][best];
    if (u.flags & 0x40000000) return 0;  // held back: not on the field to jump to
    // An enemy unit moves the view but leaves the player's selection alone.
    if (g_page.side == player_side) selected_unit = best;
    view_request = {u.x, u.y};
    if (zoom_level > 4) zoom_level = 4;
    return 1;
}

namespace {

/// Keys of the page; true when the key closes it.
bool page_key(int32_t key) {
    const int32_t k = key & 0xFFFF;
    const int32_t last = static_cast<int32_t>(g_page.slots.size()) - 1;
    if (k == static_cast<int32_t>(plat::VK_PRIOR) || k == 0x69) g_page.top -= PAGE_STEP;
    else if (k == static_cast<int32_t>(plat::VK_NEXT) || k == 0x63) g_page.top += PAGE_STEP;
    else if (k == static_cast<int32_t>(plat::VK_END) || k == 0x61) g_page.top = last;
    else if (k == static_cast<int32_t>(plat::VK_HOME) || k == 0x67) g_page.top = 0;
    else if (k == static_cast<int32_t>(plat::VK_UP) || k == 0x68) g_page.top -= 1;
    else if (k == static_cast<int32_t>(plat::VK_DOWN) || k == 0x62) g_page.top += 1;
    else return true;
    clamp_top();
    return false;
}

void run_page(int32_t side, bool from_report) {
    g_page.top = 0;
    // Gathers unconditionally, because drawing the same side again would keep the old list.
    collect(side);
    draw_order_of_battle(side);
    checkpoint("order_of_battle");
    if (network_mode != 0 && !from_report) {
        overlay_screen = 1;
        return;
    }
    for (;;) {
        int32_t key = 0, c = 0;
        const int32_t got = page_wait(&key, &c);
        // Tested before the key, since page_wait also reports PAGE_KEY when the game is quitting.
        if (quit_flag) return;
        if (got == PAGE_KEY) {
            if (page_key(key != 0 ? key : c)) return;
            draw_order_of_battle(side);
            continue;
        }
        if (from_report) return;  // from the report a click closes the page
        // Paging clicks redraw the page themselves, so the loop does not.
        if (order_of_battle_click(input_record.pixel_x, input_record.pixel_y)) return;
    }
}

}  // namespace

void run_order_of_battle(int32_t side) { run_page(side == 1 ? 1 : 0, false); }
void run_order_of_battle_from_report(int32_t side) { run_page(side == 1 ? 1 : 0, true); }
