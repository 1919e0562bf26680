/** @file flag_stars.h The Union's canton as it flew in the 1860s: 35 stars in five rows of seven. */
#pragma once

namespace datagen {

constexpr int UNION_STAR_ROWS = 5;
constexpr int UNION_STAR_COLUMNS = 7;

/// True when the point (u, v) of a canton `width` x `height` lies on one of its 35
/// five-pointed stars, each centred in its own cell of the 7 x 5 grid.
bool on_union_star(double u, double v, double width, double height);

/// The same stars on a small cloth, one pixel each: (u, v) is a star when both are odd and
/// within the 13 x 9 pixels that hold the grid (a canton of at least 15 x 11).
bool on_union_star_dot(int u, int v);

}  // namespace datagen
