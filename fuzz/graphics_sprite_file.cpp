/** @file graphics_sprite_file.cpp Fuzz target: sprite files read from bytes, then drawn and copied. */
#include <cstddef>
#include <cstdint>

#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlak;
    sprite sp;
    if (sp.load_from_memory(data, size) != OK) {
        if (sp.has_pixels()) __builtin_trap();  // a refused file leaves nothing behind
        return 0;
    }
    // What was accepted fits in the bytes given.
    const uint64_t pixels = uint64_t(sp.width()) * uint64_t(sp.height());
    if (sp.width() < 1 || sp.height() < 1 || pixels > size - SPRITE_FILE_HEADER_SIZE) __builtin_trap();

    // Draw it at positions and ratios taken from the bytes; every read must stay in the sprite
    // and every write in the surface (the sanitizers watch).
    surface s;
    if (s.create(48, 40) != OK) return 0;
    s.set_clip_xywh(3, 2, 40, 33);
    const uint8_t a = size > 25 ? data[size - 1] : 0;
    const uint8_t b = size > 26 ? data[size - 2] : 0;
    const int32_t x = static_cast<int8_t>(a) - 20;
    const int32_t y = static_cast<int8_t>(b) - 20;
    static const int32_t ratios[][2] = {{1, 1}, {1, 2}, {2, 3}, {7, 10}, {3, 2}, {4, 1}, {1, 300}};
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
    for (const auto& r : ratios) {
        sp.blit_scaled(&s, sp.colour_key(), x - sp.left_trim(), y - sp.top_trim(), r[0], r[1]);
        sp.blit_with_shadow_scaled(&s, sp.colour_key(), x, y, r[0], r[1], table);
        sp.blit_shadow_only_scaled(&s, -x, y, r[0], r[1], table);
    }
    sprite copy;
    if (sp.copy_to(&copy) != OK) return 0;
    if (copy.width() != sp.width() || copy.height() != sp.height()) __builtin_trap();
    sp.copy_to(&sp);
    return 0;
}
