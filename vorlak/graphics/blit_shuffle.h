/** @file blit_shuffle.h The scaled blitters' rows with every group of sixteen pixels fetched by byte shuffles, for processors that have them (chosen at run time). */
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vorlak/graphics/blit_rows.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/blit_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VORLAK_BLIT_SHUFFLES 1
#endif

namespace vorlak::blit_rows {

// A scaled draw shows, in every destination column, a source column that is the same for all
// of its rows. The columns are therefore cut once per draw into groups of sixteen, aligned to
// the draw's left edge, and for each group the byte offsets of its sixteen pixels from the
// group's first are written as shuffle indices (0x80 leaves a lane empty). A row then fetches
// each group with one load and one shuffle per sixteen source bytes it spans, instead of
// sixteen separate byte loads. Lanes past the draw's right edge are never stored, and loads
// that would reach past the end of a pixel buffer go through a copy.

/// The first r lanes set.
inline v16 first_lanes(int32_t r) {
    static const uint8_t ones[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
    return load(ones + 16 - r);
}

/// Sixteen bytes from p, or the bytes before `end` followed by zeros.
inline v16 load_before(const uint8_t* p, const uint8_t* end) {
    if (p + 16 <= end) return load(p);
    uint8_t part[16] = {};
    if (p < end) std::memcpy(part, p, static_cast<size_t>(end - p));
    return load(part);
}

/// The first n (< 16) bytes of v to p, and back: byte by byte, as a call of memcpy for so
/// few bytes costs more than the loop.
inline void store_part(uint8_t* p, v16 v, int32_t n) {
    uint8_t part[16];
    store(part, v);
    for (int32_t k = 0; k < n; ++k) p[k] = part[k];
}
inline v16 load_part(const uint8_t* p, int32_t n) {
    uint8_t part[16] = {};
    for (int32_t k = 0; k < n; ++k) part[k] = p[k];
    return load(part);
}

/// Cuts `at` (width entries, non-decreasing) into groups: group g gets its base at[16g] and,
/// per piece c, the indices at[16g + k] - base - 16c where they fall in 0..15, else 0x80. Lanes
/// past the width repeat the last entry. False when some group would need more than
/// `max_pieces` pieces.
inline bool make_shuffles(const int32_t* at, int32_t width, int32_t max_pieces, std::vector<blit_shuffle_group>& groups,
                          std::vector<uint8_t>& index) {
    const int32_t count = (width + 15) / 16;
    groups.resize(static_cast<size_t>(count));
    index.assign(static_cast<size_t>(count) * static_cast<size_t>(max_pieces) * 16, 0x80);
    for (int32_t g = 0; g < count; ++g) {
        const int32_t base = at[16 * g];
        const int32_t span = at[std::min(16 * g + 15, width - 1)] - base;
        const int32_t pieces = span / 16 + 1;
        if (pieces > max_pieces) return false;
        groups[static_cast<size_t>(g)] = {base, pieces};
        uint8_t* idx = index.data() + static_cast<size_t>(g) * static_cast<size_t>(max_pieces) * 16;
        for (int32_t k = 0; k < 16; ++k) {
            const int32_t off = at[std::min(16 * g + k, width - 1)] - base;
            idx[(off / 16) * 16 + k] = static_cast<uint8_t>(off % 16);
        }
    }
    return true;
}

#ifdef VORLAK_BLIT_SHUFFLES

/// The pixels of one group: `pieces` loads from p, each shuffled by its indices, combined.
[[gnu::target("ssse3")]] inline v16 fetch(const uint8_t* p, const uint8_t* end, const uint8_t* idx, int32_t pieces) {
    __m128i out = _mm_setzero_si128();
    for (int32_t c = 0; c < pieces; ++c, p += 16, idx += 16) {
        const __m128i bytes = (__m128i)load_before(p, end);
        out = _mm_or_si128(out, _mm_shuffle_epi8(bytes, (__m128i)load(idx)));
    }
    return (v16)out;
}

/// Shrinking rows: destination column x shows source pixel offsets[x] of its source row.
template <class Op>
[[gnu::target("ssse3")]] bool rows_shrunk_shuffled(const Op& op, const uint8_t* src, size_t src_pitch,
                                                   const uint8_t* src_end, uint8_t* dst, size_t dst_pitch,
                                                   const int32_t* offsets, const int32_t* dest_from, int32_t span,
                                                   int32_t w, const int32_t* rows, int32_t h, blit_scale_state& st) {
    constexpr int32_t MAX_PIECES = 4;
    if (!make_shuffles(offsets, w, MAX_PIECES, st.shuffle_groups, st.shuffle_index)) return false;
    const int32_t last = (w - 1) / 16, tail = w - 16 * last;
    const v16 all = splat(0xFF), tail_lanes = first_lanes(tail);
    for (int32_t i = 0; i < h; ++i, dst += dst_pitch) {
        int32_t lo = 0, hi = 0;
        drawn_extent(op, src, span, lo, hi);
        const int32_t first = dest_from[lo], end = dest_from[hi];
        for (int32_t g = first / 16; 16 * g < end; ++g) {
            const blit_shuffle_group& grp = st.shuffle_groups[static_cast<size_t>(g)];
            const v16 s = fetch(src + grp.base, src_end, st.shuffle_index.data() + static_cast<size_t>(g) * MAX_PIECES * 16,
                                grp.pieces);
            const v16 drawn = op.drawn(s) & (g == last ? tail_lanes : all);
            if (!any(drawn)) continue;
            uint8_t* out = dst + 16 * g;
            if (g == last && tail < 16) {
                const v16 d = load_part(out, tail);
                store_part(out, select(drawn, op.value(s, d, drawn), d), tail);
            } else {
                const v16 d = load(out);
                store(out, select(drawn, op.value(s, d, drawn), d));
            }
        }
        src += static_cast<size_t>(rows[i]) * src_pitch;
    }
    return true;
}

/// Enlarging rows: destination column x shows source pixel source_of[x], and its value is
/// taken over the destination pixel at its block's corner, corner_of[x]. Each source row's
/// values and mask are made first (reading only), then written to each of its rows (with
/// `Wide`, sixty-four columns at a time under lane masks).
template <class Op, bool Wide = false>
[[gnu::target("ssse3")]] bool rows_enlarged_shuffled(const Op& op, const uint8_t* src, size_t src_pitch,
                                                     const uint8_t* src_end, uint8_t* dst, size_t dst_pitch,
                                                     const uint8_t* dst_end, const int32_t* source_of,
                                                     const int32_t* corner_of, const int32_t* dest_start,
                                                     int32_t source_columns, const int32_t* rows, int32_t source_rows,
                                                     int32_t width, blit_scale_state& st) {
    // A group's pixels span at most 16 source pixels (each covers one or more columns) and its
    // corners at most 19 columns (a block is at most four wide): one piece and two.
    if (!make_shuffles(source_of, width, 1, st.shuffle_groups, st.shuffle_index) ||
        !make_shuffles(corner_of, width, 2, st.corner_groups, st.corner_index))
        return false;
    const int32_t count = (width + 15) / 16, last = count - 1, tail = width - 16 * last;
    const size_t line = static_cast<size_t>(count) * 16;
    if (st.line_values.size() < line) st.line_values.resize(line);
    if (st.line_mask.size() < line) st.line_mask.resize(line);
    uint8_t* values = st.line_values.data();
    uint8_t* mask = st.line_mask.data();
    const v16 all = splat(0xFF), tail_lanes = first_lanes(tail);
    for (int32_t i = 0; i < source_rows; ++i, src += src_pitch) {
        if (rows[i] <= 0) continue;
        int32_t lo = 0, hi = 0;
        drawn_extent(op, src, source_columns, lo, hi);
        int32_t g0 = dest_start[lo] / 16;
        const int32_t g1 = (dest_start[hi] + 15) / 16;
        if (g0 >= g1) {
            dst += static_cast<size_t>(rows[i]) * dst_pitch;
            continue;
        }
        // A last group cut short is written as the sixteen columns ending at the right edge:
        // the group before it is made too, and the columns they share get the same bytes again.
        const bool short_end = g1 == count && tail < 16;
        if (short_end && width >= 16) g0 = std::min(g0, last - 1);
        for (int32_t g = g0; g < g1; ++g) {
            const blit_shuffle_group& grp = st.shuffle_groups[static_cast<size_t>(g)];
            const v16 s = fetch(src + grp.base, src_end, st.shuffle_index.data() + static_cast<size_t>(g) * 16, 1);
            const v16 drawn = op.drawn(s) & (g == last ? tail_lanes : all);
            store(mask + 16 * g, drawn);
            if (!any(drawn)) continue;
            v16 under = s;
            if (op.needs_under(s, drawn)) {
                const blit_shuffle_group& c = st.corner_groups[static_cast<size_t>(g)];
                under = fetch(dst + c.base, dst_end, st.corner_index.data() + static_cast<size_t>(g) * 32, c.pieces);
            }
            store(values + 16 * g, op.value(s, under, drawn));
        }
#ifdef VORLAK_BLIT_WIDE
        if constexpr (Wide) {
            // The mask is empty past the right edge, so the whole groups are written as they are.
            for (int32_t k = 0; k < rows[i]; ++k, dst += dst_pitch) masked_copy_wide(values, mask, dst, 16 * g0, 16 * g1);
            continue;
        }
#endif
        const int32_t whole_end = short_end ? g1 - 1 : g1;
        for (int32_t k = 0; k < rows[i]; ++k, dst += dst_pitch) {
            for (int32_t g = g0; g < whole_end; ++g) {
                const v16 m = load(mask + 16 * g);
                if (!any(m)) continue;
                uint8_t* out = dst + 16 * g;
                store(out, select(m, load(values + 16 * g), load(out)));
            }
            if (!short_end) continue;
            if (width >= 16) {
                const int32_t at = width - 16;
                const v16 m = load(mask + at);
                if (any(m)) store(dst + at, select(m, load(values + at), load(dst + at)));
            } else {
                store_part(dst, select(load(mask), load(values), load_part(dst, width)), width);
            }
        }
    }
    return true;
}

#endif

}  // namespace vorlak::blit_rows
