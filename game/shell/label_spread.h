/** @file label_spread.h Spreads text labels that would overlap, so that names of units standing close together stay readable. */
#pragma once
#include <cstdint>
#include <vector>

namespace vorlak {
class sprite;
}

/// One label: centred on x, its top at y, width and height in pixels.
struct label_box {
    int32_t x, y, width, height;
};

/// Moves labels up or down, each by whole steps of its own height from where it was asked
/// for, until it overlaps none placed before it (earlier labels keep their places). A label
/// with no free place within `max_steps` each way stays where it was asked for.
void spread_labels(std::vector<label_box>& labels, int32_t max_steps = 4);

/// The same, and no label ends over one of `keep_clear` (marks drawn with the labels, such
/// as a marker or an arrow, which never move themselves).
void spread_labels(std::vector<label_box>& labels, const std::vector<label_box>& keep_clear, int32_t max_steps = 4);

/// The room labels may stand in: pixels [left, right) x [top, bottom).
struct label_room {
    int32_t left, right, top, bottom;
};
/// The same, each label moved only to places whole within `room`, and a label with no free
/// place above or below where it was asked for then tries the same with its x moved aside by
/// nearly half its width at a time, up to three times either way (nearest first: at the
/// first step what it names stays under it; further on it stands beside a mark over it).
void spread_labels(std::vector<label_box>& labels, const std::vector<label_box>& keep_clear, int32_t max_steps,
                   const label_room& room);

/// The box of the pixels a sprite sets when drawn with its top left corner at (x, y), in
/// the same terms as a label (centred on x, top at y); width 0 when it sets none. What a
/// label must keep clear of is the mark itself, not the empty corners of its picture.
label_box sprite_ink_box(vorlak::sprite& s, int32_t x, int32_t y);
