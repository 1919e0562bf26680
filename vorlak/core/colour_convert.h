/** @file colour_convert.h Conversions between byte RGB colours and HSV colours. */
#pragma once
#include <cstdint>

namespace vorlak {

struct rgb_colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

/// Hue in degrees [0, 360), -1 for a grey; saturation and value in [0, 1).
struct hsv_colour {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

/// Each byte counts as byte / 256. Nothing when either pointer is none.
void rgb_to_hsv(const rgb_colour* rgb, hsv_colour* hsv);
/// The inverse: each component x 256, truncated, and a component of 1.0 or more gives 255.
/// A hue of 360 counts as 0; the record is left as it was, so one colour converts the same way
/// every time. Nothing when either pointer is none.
void hsv_to_rgb(const hsv_colour* hsv, rgb_colour* rgb);

}  // namespace vorlak
