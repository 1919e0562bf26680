/** @file page_contrast.h Ink and veils for text over pictures: the pages pick what reads on the art under their words. */
#pragma once
#include <cstdint>

/// Relative brightness 0..1000 of a main-palette colour (the eye's weights).
int32_t page_colour_brightness(int32_t colour);

/// The ink that reads on the main window's pixels in the rectangle: black (0) on a light
/// ground, white (255) on a dark one.
int32_t page_ink_for(int32_t left, int32_t top, int32_t right, int32_t bottom);

/// Darkens the rectangle of the main window to a third of its brightness (matched among the
/// main palette's colours), so that white ink reads over any picture.
void page_veil(int32_t left, int32_t top, int32_t right, int32_t bottom);

/// The main palette's colour nearest to (red, green, blue).
int32_t page_nearest_colour(int32_t red, int32_t green, int32_t blue);

/// A veiled panel with a thin gold rule around it, for lines of white ink over art.
void page_panel(int32_t left, int32_t top, int32_t right, int32_t bottom);
