/** @file remap.cpp Building remap tables from palettes: brightness, blend, tint and match. */
#include "vorlak/graphics/remap.h"

#include <algorithm>

#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/palette_state.h"

namespace vorlak {

namespace {

// Fills 256-byte tables that map each colour index to the index of a close match for a changed
// colour. The palette builders check their arguments first, so a rejected call leaves the table
// untouched. They then write the identity table and overwrite only the entries from first up to
// first + count, which keeps the rest mapped to themselves. The range check protects both the
// table and the palette entries read with the same index, and an empty range is accepted.
bool table_range_ok(int first, int count) {
    return first >= 0 && count >= 0 && first <= 256 && count <= 256 - first;
}

// The weights need not add up to 100, since their sum is the divisor: 200 at weight 1 and 100 at
// weight 3 give 500 / 4 = 125. Callers must rule out a zero sum. Negative weights can push the mix
// out of range, hence the clamp: 250 at 2 and 50 at -1 give 450, stored as 255.
uint8_t channel_mix(int a, int weight_a, int b, int weight_b) {
    const int64_t mixed =
        (int64_t{a} * weight_a + int64_t{b} * weight_b) / (int64_t{weight_a} + weight_b);
    return static_cast<uint8_t>(std::clamp<int64_t>(mixed, 0, 255));
}

}  // namespace

void make_identity_table(uint8_t* table) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}

result palette::build_brightness_table(uint8_t* table, int first, int count, int percent) const {
    if (!palette_state().exists) return NOT_INITED;
    if (!table) return NULL_ARGUMENT;
    if (percent < -100 || percent > 100 || !table_range_ok(first, count)) return INVALID_PARAM;
    hsv_colour forms[256];
    for (int i = 0; i < 256; ++i) {
        palette_entry e = resolve_entry(entries_[i]);
        rgb_colour rgb{e.red, e.green, e.blue};
        rgb_to_hsv(&rgb, &forms[i]);
    }
    make_identity_table(table);
    // Runs from 0 at -100 percent through 1 at 0 to 2 at +100; -25 gives 0.75.
    const double factor = (percent + 100) / 100.0;
    for (int i = first; i < first + count; ++i) {
        // Scaling works on a copy because forms is also the list searched, and it must keep the
        // palette's real colours for later entries.
        hsv_colour wanted = forms[i];
        wanted.value *= factor;
        table[i] = static_cast<uint8_t>(nearest_hsv(wanted, forms, true));
    }
    return OK;
}

result palette::build_blend_table(const palette* other, uint8_t* table, int first, int count,
                                  int weight_a, int weight_b) const {
    if (!other) return NULL_ARGUMENT;
    if (!palette_state().exists) return NOT_INITED;
    if (!table) return NULL_ARGUMENT;
    if (int64_t{weight_a} + weight_b == 0 || !table_range_ok(first, count)) return INVALID_PARAM;
    make_identity_table(table);
    for (int i = first; i < first + count; ++i) {
        palette_entry a = resolve_entry(entries_[i]);
        palette_entry b = resolve_entry(other->entries_[i]);
        // The search runs over this palette, so the table holds its indices even though half of
        // the mix comes from other.
        table[i] = static_cast<uint8_t>(nearest_colour(channel_mix(a.red, weight_a, b.red, weight_b),
                                                       channel_mix(a.green, weight_a, b.green, weight_b),
                                                       channel_mix(a.blue, weight_a, b.blue, weight_b),
                                                       false));
    }
    return OK;
}

result palette::build_tint_table(int index, uint8_t* table, int first, int count, int weight_a,
                                 int weight_b) const {
    if (!palette_state().exists) return NOT_INITED;
    if (!table) return NULL_ARGUMENT;
    if (int64_t{weight_a} + weight_b == 0 || !table_range_ok(first, count)) return INVALID_PARAM;
    // The mask keeps the index inside the palette: 256 reads entry 0 and -1 reads entry 255.
    const palette_entry tint = resolve_entry(entries_[index & 0xFF]);
    make_identity_table(table);
    for (int i = first; i < first + count; ++i) {
        palette_entry e = resolve_entry(entries_[i]);
        table[i] = static_cast<uint8_t>(nearest_colour(channel_mix(e.red, weight_a, tint.red, weight_b),
                                                       channel_mix(e.green, weight_a, tint.green, weight_b),
                                                       channel_mix(e.blue, weight_a, tint.blue, weight_b),
                                                       true));
    }
    // Cycling colours keep their own index, so an animation still shows through a tint.
    for (const palette_cycle& c : cycles_) {
        if (c.id == -1) continue;
        // This must follow the matching loop, whose results it overwrites. The second bound stops
        // a cycle that would run past the table.
        for (int i = c.first; i < c.first + c.count && i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    }
    return OK;
}

result palette::build_match_table(const palette* other, uint8_t* table, int first, int count) const {
    if (!other || !table) return NULL_ARGUMENT;
    if (!table_range_ok(first, count)) return INVALID_PARAM;
    make_identity_table(table);
    for (int i = first; i < first + count; ++i) {
        palette_entry e = resolve_entry(entries_[i]);
        // Here the other palette is searched, so the table turns this palette's indices into
        // indices of other.
        table[i] = static_cast<uint8_t>(other->nearest_colour(e.red, e.green, e.blue, true));
    }
    return OK;
}

}  // namespace vorlak
