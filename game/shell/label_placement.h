/** @file label_placement.h Names on a map set apart: each label takes the first free spot around its place. */
#pragma once
#include <cstdint>
#include <vector>

/// A label's box in pixels, right and bottom exclusive.
struct label_box {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool placed = false;  ///< false: no free spot, the label is left out
};

/// A label to place: the point it names and its text's size.
struct label_request {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};

/// Places the labels in the given order (the first ones win the best spots): each takes the
/// first of its candidate spots (centred on its point, then above, below, right, left and
/// farther out) that lies inside `area` and overlaps neither a box of `taken` nor a label
/// placed before it. The result holds one box per request, in the same order.
std::vector<label_box> place_labels(const std::vector<label_request>& wanted, const label_box& area,
                                    const std::vector<label_box>& taken);
