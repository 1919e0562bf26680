/** @file zone_list.cpp The hit rectangles of a window. */
#include "vorlak/window/zone_list.h"

#include <cstring>

#include "vorlak/core/memory.h"

namespace vorlak {

namespace {

// Because right and bottom are excluded, zones sharing an edge never both hold a point on it. With
// left 10 and right 10 or less, no x passes.
bool zone_holds(const zone& z, int32_t x, int32_t y) {
    return z.left <= x && x < z.right && z.top <= y && y < z.bottom;
}

/// x + width without leaving the 32-bit range.
int32_t far_edge(int32_t origin, int32_t size) {
    // The sum is taken in 64 bits: 2147483640 + 100 gives 2147483740, which is then held at
    // 2147483647.
    const int64_t edge = int64_t{origin} + size;
    if (edge > INT32_MAX) return INT32_MAX;
    if (edge < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(edge);
}

}  // namespace

void zone_list::init(int32_t n) {
    // Releasing first means both early returns leave capacity_ at 0, so add refuses.
    release();
    if (n <= 0) return;
    // No zone constructor runs on this block, so the add methods fill all six fields before count_
    // takes the slot in.
    auto* block = static_cast<zone*>(global_alloc(sizeof(zone) * static_cast<size_t>(n)));
    if (!block) return;
    zones_ = block;
    capacity_ = n;
    count_ = 0;
}

int32_t zone_list::add(int32_t id, int32_t data, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (count_ >= capacity_) return -1;
    zone& z = zones_[count_];
    z.left = x;
    z.top = y;
    z.right = far_edge(x, width);
    z.bottom = far_edge(y, height);
    z.data = data;
    z.id = id;
    return count_++;
}

int32_t zone_list::add_rect_with_data(int32_t id, int32_t data, const rect* area) {
    if (!area || count_ >= capacity_) return -1;
    // The edges go in as they are: left + (right - left) is right, without the detour
    // through a width that might not fit.
    zone& z = zones_[count_];
    z.left = area->left;
    z.top = area->top;
    z.right = area->right;
    z.bottom = area->bottom;
    z.data = data;
    z.id = id;
    return count_++;
}

void zone_list::remove_at(int32_t index) {
    if (index < 0 || index >= count_) return;
    // The ranges overlap, hence memmove. With count_ 5 and index 1, three zones move down; for the
    // last index, zero bytes move.
    std::memmove(zones_ + index, zones_ + index + 1, sizeof(zone) * static_cast<size_t>(count_ - index - 1));
    --count_;
    zones_[count_] = zone{};
}

void zone_list::remove(int32_t id, int32_t data) {
    // Going backwards, remove_at shifts only zones already checked, so none is skipped.
    for (int32_t i = count_ - 1; i >= 0; --i)
        if (zones_[i].id == id && zones_[i].data == data) remove_at(i);
}

void zone_list::remove_data(int32_t data) {
    for (int32_t i = count_ - 1; i >= 0; --i)
        if (zones_[i].data == data) remove_at(i);
}

int32_t zone_list::hit_test(int32_t x, int32_t y, int32_t* id_out, int32_t* data_out) const {
    for (int32_t i = count_ - 1; i >= 0; --i) {
        if (!zone_holds(zones_[i], x, y)) continue;
        if (id_out) *id_out = zones_[i].id;
        if (data_out) *data_out = zones_[i].data;
        return i;
    }
    return -1;
}

void zone_list::release() {
    global_free(zones_);
    // Clearing the pointer keeps the destructor from freeing the same block after an explicit
    // release.
    zones_ = nullptr;
    capacity_ = 0;
    count_ = 0;
}

const zone* zone_list::at(int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    // The pointer aims into the array: a removal can change the zone behind it, and init or
    // release ends its life.
    return &zones_[index];
}

bool point_in_rect(int32_t x, int32_t y, const rect* area) {
    return area && area->left <= x && x < area->right && area->top <= y && y < area->bottom;
}

bool point_in_xywh(int32_t px, int32_t py, int32_t x, int32_t y, int32_t width, int32_t height) {
    // In 64 bits, 2000000000 - (-2000000000) stays 4000000000 instead of overflowing.
    const int64_t dx = int64_t{px} - x;
    const int64_t dy = int64_t{py} - y;
    return dx >= 0 && dx < width && dy >= 0 && dy < height;
}

}  // namespace vorlak
