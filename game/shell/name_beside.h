/** @file name_beside.h Sets each name next to what it names: beside it within a short reach, clear of the marks and names around it where such a place is, else where it covers least. */
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/label_spread.h"

/// One name to set: what it names (a mark's box, or a point: width and height 0) and where
/// it stands when nothing is in the way (its width and height are the name's).
struct name_wish {
    label_box anchor;
    label_box asked;
};

/// The gap in pixels between a name's box and what it names (0 when they touch or meet),
/// the larger of the gaps across and down.
int32_t name_gap(const label_box& name, const label_box& anchor);

/// Pixels of `b` that the boxes of `marks` cover, counted once per mark.
int32_t covered_pixels(const label_box& b, const std::vector<label_box>& marks);

/// The names in their order, each at its asked place or, where that is covered, the nearest
/// place beside what it names (right, left, above, below, then the corners) at most `reach`
/// pixels off it (or as far as its asked place, when that is further) and whole within
/// `room`, clear of `marks` and of the names set before it. Where no such place is clear, the
/// one covering the least, a pixel of another name counting sixteen of a mark: a name never goes
/// further to find room, since a name far from its place reads as the name of another.
std::vector<label_box> place_names_beside(const std::vector<name_wish>& wishes, const std::vector<label_box>& marks,
                                          const label_room& room, int32_t reach);
