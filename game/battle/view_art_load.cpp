/** @file view_art_load.cpp Loading the sheets the battlefield view draws with, cut as the art layout says. */
#include <vector>
#include "game/battle/cut_sprite.h"

#include "game/battle/art_layout_cuts.h"
#include "game/battle/raster_texture.h"
#include "game/battle/view_art.h"
#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

/// Texture tiles keep their rows in the arena so that the fillers take their fast path.
struct view_art_store {
    vorlak::segment_arena arena;
    texture ground[15], roads[12], details[12];
    vorlak::sprite trees[8], houses[16], houses2[16], houses3[16], landmarks[32], stuff2[8], bursts[16];
};

view_art_store& store() {
    static view_art_store s;
    return s;
}

bool load_sheet(art::sheet_id id, vorlak::surface& sheet) {
    return sheet.load_picture(art::SHEETS[id].name, nullptr, 10, art::SHEETS[id].colours) == 0;
}

/// Cuts `count` textures of a sheet; false (and the tiles released) when any fails.
bool cut_textures(art::sheet_id id, texture* out, int count, vorlak::segment_arena* arena) {
    vorlak::surface sheet;
    if (!load_sheet(id, sheet)) return false;
    const std::vector<art::cut> cuts = art::sheet_cuts(id);
    if (static_cast<int>(cuts.size()) < count) return false;
    for (int i = 0; i < count; ++i)
        if (out[i].from_bitmap(&sheet, cuts[i].x, cuts[i].y, cuts[i].w, cuts[i].h, arena) != 0) {
            for (int k = 0; k < count; ++k) out[k].reset();
            return false;
        }
    return true;
}

/// Cuts `count` sprites of a sheet from cut `first` on; false when the sheet is missing.
bool cut_sprites(art::sheet_id id, vorlak::sprite* out, int first, int count) {
    vorlak::surface sheet;
    if (!load_sheet(id, sheet)) return false;
    const std::vector<art::cut> cuts = art::sheet_cuts(id);
    if (static_cast<int>(cuts.size()) < first + count) return false;
    for (int i = 0; i < count; ++i) {
        const art::cut& c = cuts[first + i];
        // An empty cell stays a placeholder: a frame never drawn wrong, only not drawn.
        cut_sprite(&out[i], &sheet, c.x, c.y, c.w, c.h);
    }
    return true;
}

}  // namespace

int32_t load_view_art() {
    view_art_store& s = store();
    view_art = battle_view_art{};
    // A second load starts from a fresh arena: the tiles of the first are let go first, so
    // every load cuts its tiles the same way.
    for (texture& t : s.ground) t.reset();
    for (texture& t : s.roads) t.reset();
    for (texture& t : s.details) t.reset();
    s.arena.create(48);
    vorlak::segment_arena* arena = s.arena.block() != nullptr ? &s.arena : nullptr;
    int32_t missing = 0;
    auto note = [&missing](bool ok, auto*& slot, auto* pieces) {
        if (ok)
            slot = pieces;
        else
            ++missing;
    };
    note(cut_textures(art::GTEX3, s.ground, 15, arena), view_art.ground_tiles, s.ground);
    note(cut_textures(art::TEXTURE, s.roads, 12, arena), view_art.road_tiles, s.roads);
    note(cut_textures(art::RTEX3, s.details, 12, arena), view_art.detail_tiles, s.details);
    note(cut_sprites(art::TREES, s.trees, 0, 8), view_art.trees, s.trees);
    note(cut_sprites(art::HOUSES, s.houses, 0, 16), view_art.houses, s.houses);
    note(cut_sprites(art::HOUSES2, s.houses2, 0, 16), view_art.houses2, s.houses2);
    note(cut_sprites(art::HOUSES3, s.houses3, 0, 16), view_art.houses3, s.houses3);
    const bool first_half = cut_sprites(art::BLDG, s.landmarks, 0, 16);
    const bool second_half = cut_sprites(art::BLDG2, s.landmarks + 16, 0, 16);
    note(first_half && second_half, view_art.landmarks, s.landmarks);
    note(cut_sprites(art::STUFF2, s.stuff2, 0, 8), view_art.stuff2, s.stuff2);
    note(cut_sprites(art::EXPLODE, s.bursts, 0, 16), view_art.bursts, s.bursts);
    return missing;
}
