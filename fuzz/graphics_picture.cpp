/** @file graphics_picture.cpp Fuzz target: the PCX reader, and our writer's output read back. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlak;
    static bool started = [] {
        create_gdi_palette(false);
        return true;
    }();
    (void)started;

    // Into a palette, the way the library loads its art.
    palette p;
    surface with_palette;
    with_palette.decode_pcx(data, size, &p, 10, 236);

    // Without one; whatever decodes must survive our own writer unchanged.
    surface s;
    if (s.decode_pcx(data, size, nullptr, 0, 256) != OK) return 0;
    std::vector<uint8_t> bytes = encode_pcx(s);
    surface back;
    if (back.decode_pcx(bytes.data(), bytes.size(), nullptr, 0, 256) != OK) __builtin_trap();
    if (back.height() != s.height() || back.width() != s.pitch()) __builtin_trap();
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            if (back.get_pixel(x, y) != s.get_pixel(x, y)) __builtin_trap();
    return 0;
}
