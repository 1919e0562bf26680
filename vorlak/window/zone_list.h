/** @file zone_list.h The hit rectangles of a window: zones tested from the last added to the first. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"

namespace vorlak {

/// One hit rectangle; right and bottom lie just outside it.
struct zone {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t data = 0;
    int32_t id = 0;
};

/**
 * A fixed-capacity array of zones in the order they were added. A point is looked up from the
 * last zone to the first, so that a zone added later lies on top of the earlier ones. The array
 * never grows: a list made for n zones takes n adds and refuses the rest.
 */
class zone_list {
public:
    zone_list() = default;
    ~zone_list() { release(); }
    zone_list(const zone_list&) = delete;
    zone_list& operator=(const zone_list&) = delete;

    /// Discards any zones and makes room for n (none when n is not positive or memory is short:
    /// every add then fails).
    void init(int32_t n);
    /// Appends (x, y, x + width, y + height); the new zone's index, or -1 when the list is full.
    int32_t add(int32_t id, int32_t data, int32_t x, int32_t y, int32_t width, int32_t height);
    /// add() of the rectangle's position and size; -1 for a null rectangle.
    int32_t add_rect_with_data(int32_t id, int32_t data, const rect* area);
    int32_t add_rect(int32_t id, const rect* area) { return add_rect_with_data(id, 0, area); }
    int32_t set_from_rect(int32_t id, const rect* area) { return add_rect(id, area); }
    /// Removes the zone at the index, keeping the order of the rest; other indices do nothing.
    void remove_at(int32_t index);
    /// Removes every zone whose id and data both match.
    void remove(int32_t id, int32_t data);
    /// Removes every zone whose data matches.
    void remove_data(int32_t data);
    /// The index of the topmost zone holding (x, y), its id and data through the non-null
    /// out-parameters; -1 (out-parameters untouched) when no zone holds the point.
    int32_t hit_test(int32_t x, int32_t y, int32_t* id_out, int32_t* data_out) const;
    int32_t hit(int32_t x, int32_t y, int32_t* id_out) const { return hit_test(x, y, id_out, nullptr); }
    /// Frees the array; the list is empty and takes no adds until init().
    void release();

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    /// The zone at an index, null out of range.
    const zone* at(int32_t index) const;

private:
    zone* zones_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};

/// left <= x < right and top <= y < bottom; false for a null rectangle.
bool point_in_rect(int32_t x, int32_t y, const rect* area);
/// x <= px < x + width and y <= py < y + height.
bool point_in_xywh(int32_t px, int32_t py, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace vorlak
