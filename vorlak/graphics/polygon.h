/** @file polygon.h Scan-line fills of convex polygons and shaded quads into a surface. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

class surface;

/// A polygon corner in surface pixels, y growing downwards.
struct corner {
    int32_t x;
    int32_t y;
};

/// Fills a convex polygon: on each row from its top y up to but not including its bottom y,
/// the pixels from the left edge up to but not including the right edge, clipped to the
/// surface's clip rectangle. The corner order (either way round) does not change the pixels.
/// 16 for a null surface or corners; 0 otherwise, also when nothing is drawn.
result fill_polygon(surface* target, const corner* corners, int32_t count, int32_t colour);

/// Fills a four-cornered polygon whose colour index runs linearly between the shades given
/// at its corners; corners in the order in which the lower-index walker runs down the left
/// side. 16 for a null surface, corners or shades; 0 otherwise.
result fill_shaded_quad(surface* target, const corner* corners, const int32_t* shades);

}  // namespace vorlak
