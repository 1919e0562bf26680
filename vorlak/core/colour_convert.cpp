/** @file colour_convert.cpp RGB to HSV and back, with bytes counted as byte / 256. */
#include "vorlak/core/colour_convert.h"

#include <cmath>

namespace vorlak {

void rgb_to_hsv(const rgb_colour* rgb, hsv_colour* hsv) {
    if (rgb == nullptr || hsv == nullptr) return;
    const double r = rgb->red / 256.0;
    const double g = rgb->green / 256.0;
    const double b = rgb->blue / 256.0;
    double max = r;
    if (g > max) max = g;
    if (b > max) max = b;
    double min = r;
    if (g < min) min = g;
    if (b < min) min = b;
    hsv->value = max;
    hsv->saturation = max == 0 ? 0 : (max - min) / max;
    if (hsv->saturation == 0) {
        hsv->hue = -1;
        return;
    }
    const double d = max - min;
    double h;
    if (max == r) {
        h = (g - b) / d;
    } else if (max == g) {
        h = 2 + (b - r) / d;
    } else {
        h = 4 + (r - g) / d;
    }
    h *= 60;
    if (h < 0) h += 360;
    hsv->hue = h;
}

namespace {

uint8_t to_byte(double component) {
    // A component of exactly 1.0 (or a little over from rounding) is full strength, not 0.
    // Bytes came in as exact multiples of 1/256; the tiny allowance stops rounding errors of
    // the sector arithmetic from truncating one of them to the byte below.
    if (!(component > 0)) return 0;
    const double scaled = component * 256 + 1e-7;
    return scaled >= 255 ? 255 : static_cast<uint8_t>(scaled);
}

}  // namespace

void hsv_to_rgb(const hsv_colour* hsv, rgb_colour* rgb) {
    if (hsv == nullptr || rgb == nullptr) return;
    const double v = hsv->value;
    const double s = hsv->saturation;
    double red, green, blue;
    if (s == 0) {
        red = green = blue = v;
    } else {
        // Hues outside [0, 360) are brought back into it; a hue that is no number counts as 0.
        double hue = std::isfinite(hsv->hue) ? std::fmod(hsv->hue, 360.0) : 0.0;
        if (hue < 0) hue += 360;
        if (hue >= 360) hue = 0;
        const double h = hue / 60;
        int i = static_cast<int>(std::floor(h));
        if (i > 5) i = 5;
        const double f = h - i;
        const double p = v * (1 - s);
        const double q = v * (1 - s * f);
        const double t = v * (1 - s * (1 - f));
        switch (i) {
            case 0:
                red = v, green = t, blue = p;
                break;
            case 1:
                red = q, green = v, blue = p;
                break;
            case 2:
                red = p, green = v, blue = t;
                break;
            case 3:
                red = p, green = q, blue = v;
                break;
            case 4:
                red = t, green = p, blue = v;
                break;
            default:
                red = v, green = p, blue = q;
                break;
        }
    }
    rgb->red = to_byte(red);
    rgb->green = to_byte(green);
    rgb->blue = to_byte(blue);
}

}  // namespace vorlak
