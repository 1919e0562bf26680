/** @file command_bar_art.cpp Cutting the command bar's and the panel's sheets. */
#include "game/battle/command_bar_art.h"
#include "game/battle/cut_sprite.h"
#include "game/battle/banner.h"
#include "vorlak/core/labels.h"

#include <vector>

#include "game/battle/art_layout_cuts.h"
#include "game/battle/command_bar.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/surface.h"

command_bar_art_set command_bar_art;
int32_t unit_symbol_left[35] = {0,   109, 186, 245, 306, 353, 410, 467, 524, 581, 647, 724,
                                69,  138, 198, 258, 318, 365, 422, 482, 539, 596, 599, 70,
                                130, 187, 256, 325, 382, 439, 496, 553, 610, 699, 81};

int32_t unit_symbol_width(int f) {
    if (f < 0 || f >= UNIT_SYMBOLS) return 0;
    if (f == EYE_SYMBOL) return unit_symbol_left[34];
    const int left = f == 0 ? 51 : (f % 11 == 0 ? 0 : unit_symbol_left[f]);
    return unit_symbol_left[f + 1] - left;
}

int32_t unit_symbol_height(int f) {
    if (f == EYE_SYMBOL) return art::UNIT_SYMBOL_HEIGHT[3];
    if (f < 0 || f > EYE_SYMBOL) return 0;
    return art::UNIT_SYMBOL_HEIGHT[f / 11];
}

namespace {

/// The label of the loading text.
constexpr int32_t LOADING_LABEL = 301;

/// A sheet and its cut list; `ok` false when the picture cannot be read.
struct open_sheet {
    vorlak::surface picture;
    std::vector<art::cut> cuts;
    bool ok = false;
    explicit open_sheet(art::sheet_id id) {
        ok = picture.load_picture(art::SHEETS[id].name, nullptr, 10, art::SHEETS[id].colours) == 0;
        cuts = art::sheet_cuts(id, vorlak::language());
    }
    /// Cuts cut `index` into `out`; an empty cell leaves a placeholder (drawn as nothing).
    void take(int index, vorlak::sprite& out) {
        if (!ok || index < 0 || index >= static_cast<int>(cuts.size())) return;
        const art::cut& c = cuts[index];
        cut_sprite(&out, &picture, c.x, c.y, c.w, c.h);
    }
    void take_run(int first, vorlak::sprite* out, int count) {
        for (int i = 0; i < count; ++i) take(first + i, out[i]);
    }
};

}  // namespace

int32_t load_unit_sprites() {
    // The cutting takes a moment: the player reads that the game is loading meanwhile.
    show_banner_text(vorlak::label_text(LOADING_LABEL));
    command_bar_art_set& a = command_bar_art;
    int32_t missing = 0;
    for (int sheet = 0; sheet < 3; ++sheet) {
        open_sheet s(static_cast<art::sheet_id>(art::REGIMENT + sheet));
        open_sheet grey(static_cast<art::sheet_id>(art::GREYREGT + sheet));
        for (int k = 0; k < 11; ++k) {
            const int f = 11 * sheet + k;
            if (f > 32) break;
            // Row j of a symbol's column is 2 x side + lit.
            for (int side = 0; side < 2; ++side)
                for (int lit = 0; lit < 2; ++lit) s.take(4 * k + 2 * side + lit, a.symbols[side][f][lit]);
            grey.take(k, a.symbols[0][f][2]);
        }
        missing += (s.ok ? 0 : 1) + (grey.ok ? 0 : 1);
    }
    {
        open_sheet s(art::EYEBALL);
        s.take(0, a.symbols[0][EYE_SYMBOL][0]);
        s.take(0, a.symbols[1][EYE_SYMBOL][0]);
        missing += s.ok ? 0 : 1;
        unit_symbol_left[34] = 81;
    }
    {
        open_sheet s(art::TERRBIG);
        s.take(0, a.bar_background[0]);
        s.take(1, a.bar_background[1]);
        s.take_run(2, a.strips, 10);
        missing += s.ok ? 0 : 1;
    }
    create_command_bar_surface();
    return missing;
}
