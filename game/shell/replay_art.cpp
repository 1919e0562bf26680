/** @file replay_art.cpp The replay's bar drawn from the cells of "replay.pcx": plain and pressed buttons, toggles on and off. */
#include "game/shell/replay_art.h"

#include <vector>

#include "game/battle/art_layout_cuts.h"
#include "vorlak/graphics/surface.h"

namespace {

constexpr int32_t BUTTONS = 6;
// Cells in cutting order: six plain buttons, six pressed, then the toggles (artillery,
// objectives) set, then the toggles clear.
constexpr int32_t PRESSED_FIRST = 6, TOGGLES_SET = 12, TOGGLES_CLEAR = 14;

struct replay_art_store {
    vorlak::surface sheet;
    std::vector<art::cut> cuts;
    bool loaded = false;
};

replay_art_store& store() {
    static replay_art_store s;
    return s;
}

void cell(vorlak::surface& target, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t plain) {
    replay_art_store& s = store();
    if (s.loaded && index < static_cast<int32_t>(s.cuts.size())) {
        const art::cut& c = s.cuts[static_cast<size_t>(index)];
        s.sheet.copy_to(&target, c.x, c.y, x, y, c.w, c.h);
        return;
    }
    target.fill_rect_xywh(x, y, w, h, plain);
    target.draw_bevel_ltrb(x, y, x + w - 1, y + h - 1, 255, 0);
}

}  // namespace

void load_replay_art() {
    replay_art_store& s = store();
    if (s.loaded) return;
    s.loaded = s.sheet.load_picture(art::SHEETS[art::REPLAY].name, nullptr, 10, art::SHEETS[art::REPLAY].colours) == 0;
    s.cuts = art::sheet_cuts(art::REPLAY);
}

void draw_replay_bar(vorlak::surface& target, const replay_bar_state& bar, int32_t margin) {
    load_replay_art();
    for (int32_t i = 0; i < BUTTONS; ++i) {
        bool pressed = i == bar.mode;
        if (i == 2) pressed = bar.paused != 0;
        if (i == 3) pressed = bar.stop_lit != 0;
        cell(target, pressed ? PRESSED_FIRST + i : i, 193 + 69 * i, 564 - margin, 67, 34, pressed ? 240 : 236);
    }
    cell(target, (bar.artillery ? TOGGLES_SET : TOGGLES_CLEAR) + 0, 3, 542 - margin, 67, 58, bar.artillery ? 240 : 236);
    cell(target, (bar.objectives ? TOGGLES_SET : TOGGLES_CLEAR) + 1, 70, 542 - margin, 67, 58, bar.objectives ? 240 : 236);
}
