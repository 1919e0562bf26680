/** @file front_people.h Painted people of the briefings and screens: generals' portraits and the pointing hands. */
#pragma once
#include <cstdint>

#include "front_kit.h"

namespace datagen {

/// A general's bust in an oval frame filling the square (x0, y0, size); `seed` varies the face.
void paint_portrait(paint_canvas& c, int x0, int y0, int size, int side, uint64_t seed);
/// An arm in the side's sleeve reaching in from the left (`left`) or right edge, its finger
/// tip at (tip_x, tip_y); everything else transparent. `moving` lifts the arm a little.
void paint_hand(paint_canvas& c, int side, bool left, bool moving, int tip_x, int tip_y);

}  // namespace datagen
