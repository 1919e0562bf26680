/** @file rect.cpp Rectangle edges moved, measured and set, without leaving the 32-bit range. */
#include "vorlak/core/rect.h"

namespace vorlak {

namespace {

// Works out rectangle edges in 64 bits and narrows them through clamp32, so an edge that would
// overflow stops at the nearest 32-bit limit instead of wrapping.
int32_t clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

// Negative amounts shrink, and edges may cross: 0 to 10 with dx -6 becomes 6 to 4.
void inflate_rect(rect& r, int32_t dx, int32_t dy) {
    r.left = clamp32(int64_t{r.left} - dx);
    r.top = clamp32(int64_t{r.top} - dy);
    r.right = clamp32(int64_t{r.right} + dx);
    r.bottom = clamp32(int64_t{r.bottom} + dy);
}

// Edges clamp separately, so a move into the limit can lose width.
void offset_rect(rect& r, int32_t dx, int32_t dy) {
    r.left = clamp32(int64_t{r.left} + dx);
    r.top = clamp32(int64_t{r.top} + dy);
    r.right = clamp32(int64_t{r.right} + dx);
    r.bottom = clamp32(int64_t{r.bottom} + dy);
}

int32_t rect_width(const rect& r) {
    return clamp32(int64_t{r.right} - r.left);
}

int32_t rect_height(const rect& r) {
    return clamp32(int64_t{r.bottom} - r.top);
}

void set_rect_xywh(rect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
    r.left = x;
    r.top = y;
    r.right = clamp32(int64_t{x} + w);
    r.bottom = clamp32(int64_t{y} + h);
}

}  // namespace vorlak
