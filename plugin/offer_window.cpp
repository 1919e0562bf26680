/** @file offer_window.cpp The offer panel: placement in the host's window and its two lines. */
#include "plugin/offer_window.h"

#include <string>

#include "plat/window.h"
#include "plugin/plugin_state.h"
#include "vorlak/graphics/text_draw.h"

// Places a child panel in the host's window and draws the offer's scenario and difficulty in it.
// open creates the window and keeps a pointer to the caller's offer; draw reads through it each
// time, so a changed offer appears at the next redraw and must stay alive until close.
offer_window offer_panel;

offer_window::~offer_window() { close(); }

vorlak::result offer_window::open(plat::hwnd host, const offer_record* offer) {
    const plat::rect r = plat::get_window_rect(host);
    const int32_t host_width = r.right - r.left;
    const int32_t host_height = r.bottom - r.top;
    const int32_t w = host_width / 2;
    int32_t h = host_height / 3;
    // A host less than 3 pixels high would give a panel of no height. A host of 800 by 600 gives
    // 400 by 200 at (200, 200).
    if (h == 0) h = 100;
    const vorlak::result code = create_in_host((host_width - w) / 2, (host_height - h) / 2, w, h, nullptr,
                                               vorlak::WINDOW_CHILD, host);
    if (code != vorlak::OK) return code;
    // Set before show, so that drawing finds the offer, and only after the creation succeeded.
    offer_ = offer;
    show();
    return code;
}

void offer_window::close() {
    destroy();
    offer_ = nullptr;
}

void offer_window::draw() {
    if (!has_pixels()) return;
    const int32_t sw = surface::width();
    const int32_t sh = surface::height();
    clear(255);
    draw_bevel_ltrb(0, 0, sw - 1, sh - 1, 9, 4);
    draw_bevel_ltrb(1, 1, sw - 2, sh - 2, 9, 4);
    if (!offer_) return;
    vorlak::set_markup(*this, true);
    vorlak::set_plain_style(*this, 1, -1, 1, 1);
    vorlak::set_brace_style(*this, 249, -1, 1, 1);
    // The remainder keeps the index inside the five difficulty names.
    const std::string lines[2] = {
        std::string(display_prompts[0]) + "  {" + offer_->scenario_name + "}",
        std::string(display_prompts[1]) + "  {" + difficulty_levels[offer_->difficulty % 5] + "}"};
    // With sh at 200 each line is 90 high: 10 to 100, then 100 to 190.
    vorlak::rect line{10, 10, sw - 10, 10 + (sh - 20) / 2};
    for (const std::string& text : lines) {
        vorlak::surface::set_clip(&line);
        vorlak::draw_text_vcentered(*this, text.c_str(), &line, static_cast<int32_t>(text.size()));
        line.top = line.bottom;
        line.bottom += (sh - 20) / 2;
    }
    vorlak::surface::reset_clip();
}
