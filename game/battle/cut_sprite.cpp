/** @file cut_sprite.cpp One sprite cut from a battle sheet into the sprite arena. */
#include "game/battle/cut_sprite.h"

#include "game/battle/art_layout.h"
#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/sprite.h"

namespace {

/// Segments of the battle's sprite arena: room for the figures, guns and flags of one load;
/// what does not fit comes from the heap.
constexpr int32_t SPRITE_ARENA_SEGMENTS = 96;

vorlak::segment_arena* sprite_arena() {
    // Lives as long as the process: the sprites cut into it are static and outlive any order
    // of destruction at exit.
    static vorlak::segment_arena* arena = new vorlak::segment_arena(SPRITE_ARENA_SEGMENTS);
    return arena;
}

}  // namespace

int32_t cut_sprite(vorlak::sprite* sprite, vorlak::surface* sheet, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (sprite == nullptr) return 3;
    const int32_t r = sprite->cut(sheet, art::KEY_COLOUR, x, y, width, height, sprite_arena());
    if (r != 0) sprite->make_placeholder(width, height, art::KEY_COLOUR);
    return r;
}
