/** @file label_spread.h Spreads text labels that would overlap, so that names of units standing close together stay readable. */
#pragma once
#include <cstdint>
#include <vector>

/// One label: centred on x, its top at y, width and height in pixels.
struct label_box {
    int32_t x, y, width, height;
};

/// Moves labels up or down, each by whole steps of its own height from where it was asked
/// for, until it overlaps none placed before it (earlier labels keep their places). A label
/// with no free place within `max_steps` each way stays where it was asked for.
void spread_labels(std::vector<label_box>& labels, int32_t max_steps = 4);
