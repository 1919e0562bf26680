/** @file palette_tint.cpp Morning, evening and night tints of the battle palette. */
#include "game/battle/palette_tint.h"

#include <algorithm>

#include "vorlak/graphics/palette.h"

namespace {

int clamp_byte(int v) { return std::clamp(v, 0, 255); }

}  // namespace

void tint_palette(vorlak::palette& target, int red, int green, int blue, int brightness, int saturation, int contrast) {
    vorlak::rgb_quad colours[236];
    // Reads entries 10-245. When that fails the palette is left untouched and not applied.
    if (target.get_rgbquads(colours, 10, 236) != 0) return;
    for (int i = 0; i < 226; ++i) {  // entries 10-235
        vorlak::rgb_quad& q = colours[i];
        int c[3] = {q.red, q.green, q.blue};
        // Taken before the loop below overwrites c, so all three channels are measured against the
        // same grey.
        const int avg = (c[0] + c[1] + c[2]) / 3;
        const int gain[3] = {red, green, blue};
        for (int k = 0; k < 3; ++k) {
            // Saturation scales the distance from the grey: with colours 200, 100, 0 and
            // saturation 50 the results are 150, 100, 50.
            int v = clamp_byte(c[k] + (c[k] - avg) * (saturation - 100) / 100);
            v = clamp_byte((v - 128) * contrast / 100 + 128);
            // Two percents multiply, hence 10000: 200 at gain 80 and brightness 90 gives 144.
            c[k] = clamp_byte(v * gain[k] * brightness / 10000);
        }
        q.red = static_cast<uint8_t>(c[0]);
        q.green = static_cast<uint8_t>(c[1]);
        q.blue = static_cast<uint8_t>(c[2]);
    }
    target.set_rgbquads(colours, 10, 236);
    target.apply();
}
