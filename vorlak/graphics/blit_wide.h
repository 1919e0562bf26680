/** @file blit_wide.h Keyed and shadowed blit rows sixty-four pixels at a time under AVX-512 lane masks, for processors with 64-byte byte permutes (chosen at run time). */
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "vorlak/graphics/blit_rows.h"
#include "vorlak/graphics/blit_scale.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define VORLAK_BLIT_WIDE 1
#define VORLAK_BLIT_WIDE_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi"

namespace vorlak::blit_rows {

// The compiler's byte-permute built-ins start from an "undefined" register, which its
// uninitialised-use warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__  // GCC alone has this group
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// With lane masks a row needs no tail of its own: loads leave the lanes past its end empty (and
// never touch their bytes), stores write only the lanes a rule draws. A group of sixty-four
// shadow pixels is darkened with one pair of table permutes instead of four.

/// The first n lanes (all of them from 64 on).
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline __mmask64 lanes_up_to(ptrdiff_t n) {
    return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

/// The 256-byte table in four registers, and table[index] for all sixty-four lanes.
struct wide_table {
    __m512i part[4];
};
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline wide_table load_wide_table(const uint8_t* table) {
    return {{_mm512_loadu_si512(table), _mm512_loadu_si512(table + 64), _mm512_loadu_si512(table + 128),
             _mm512_loadu_si512(table + 192)}};
}
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline __m512i wide_lookup(const wide_table& t, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.part[0], index, t.part[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.part[2], index, t.part[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

/// Unscaled keyed rows: every sprite pixel but the key is copied.
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline void rows_wide(const op_plain& op, const uint8_t* src,
                                                               size_t src_pitch, uint8_t* dst, size_t dst_pitch,
                                                               int32_t w, int32_t h) {
    const __m512i key = _mm512_set1_epi8(static_cast<char>(op.key));
    for (int32_t i = 0; i < h; ++i, src += src_pitch, dst += dst_pitch)
        for (int32_t j = 0; j < w; j += 64) {
            const __mmask64 lanes = lanes_up_to(w - j);
            const __m512i s = _mm512_maskz_loadu_epi8(lanes, src + j);
            _mm512_mask_storeu_epi8(dst + j, _mm512_mask_cmpneq_epi8_mask(lanes, s, key), s);
        }
}

/// Unscaled rows with shadow: pixels of the shadow colour darken the destination through the
/// table, the others but the key are copied.
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline void rows_wide(const op_with_shadow& op, const uint8_t* src,
                                                               size_t src_pitch, uint8_t* dst, size_t dst_pitch,
                                                               int32_t w, int32_t h) {
    const __m512i key = _mm512_set1_epi8(static_cast<char>(op.key));
    const __m512i shadow_colour = _mm512_set1_epi8(static_cast<char>(SHADOW_COLOUR));
    const wide_table table = load_wide_table(op.table);
    for (int32_t i = 0; i < h; ++i, src += src_pitch, dst += dst_pitch)
        for (int32_t j = 0; j < w; j += 64) {
            const __mmask64 lanes = lanes_up_to(w - j);
            const __m512i s = _mm512_maskz_loadu_epi8(lanes, src + j);
            const __mmask64 drawn = _mm512_mask_cmpneq_epi8_mask(lanes, s, key);
            if (drawn == 0) continue;
            const __mmask64 shadow = _mm512_mask_cmpeq_epi8_mask(drawn, s, shadow_colour);
            __m512i v = s;
            if (shadow != 0)
                v = _mm512_mask_blend_epi8(shadow, s, wide_lookup(table, _mm512_maskz_loadu_epi8(shadow, dst + j)));
            _mm512_mask_storeu_epi8(dst + j, drawn, v);
        }
}

/// dst = mask ? values : dst over columns [from, to) of a line whose mask lanes are 0 or 0xFF
/// and hold 0 wherever the line must not be written.
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline void masked_copy_wide(const uint8_t* values, const uint8_t* mask,
                                                                      uint8_t* dst, int32_t from, int32_t to) {
    for (int32_t j = from; j < to; j += 64) {
        const __mmask64 lanes = lanes_up_to(to - j);
        const __mmask64 m = _mm512_movepi8_mask(_mm512_maskz_loadu_epi8(lanes, mask + j));
        if (m != 0) _mm512_mask_storeu_epi8(dst + j, m, _mm512_maskz_loadu_epi8(m, values + j));
    }
}

/// The first n lanes, none when n <= 0: the bytes of a load from p that lie before `end`.
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline __mmask64 lanes_before(const uint8_t* p, const uint8_t* end) {
    return p >= end ? __mmask64{0} : lanes_up_to(end - p);
}

/// The values of group g of an enlarged source row at src over the destination row at dst
/// (read before any copy of the row is written), and which of its lanes the rule draws.
template <class Op>
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] inline __m512i enlarged_group_wide(
    const uint8_t* src, const uint8_t* src_end, const uint8_t* dst, const uint8_t* dst_end, const blit_scale_state& st,
    int32_t g, int32_t width, __m512i key, __m512i shadow_colour, const wide_table& table, __mmask64& drawn) {
    const int32_t base = st.shuffle_groups[static_cast<size_t>(g)].base;
    const uint8_t* idx = st.shuffle_index.data() + static_cast<size_t>(g) * 128;
    const uint8_t* from = src + base;
    // Only a fetch near the end of the pixels is cut to them.
    const __m512i pixels =
        src_end - from >= 64 ? _mm512_loadu_si512(from) : _mm512_maskz_loadu_epi8(lanes_before(from, src_end), from);
    const __m512i s = _mm512_permutexvar_epi8(_mm512_loadu_si512(idx), pixels);
    drawn = _mm512_mask_cmpneq_epi8_mask(lanes_up_to(width - 64 * g), s, key);
    if constexpr (std::is_same_v<Op, op_with_shadow>) {
        const __mmask64 shadow = _mm512_mask_cmpeq_epi8_mask(drawn, s, shadow_colour);
        if (shadow != 0) {
            const uint8_t* corners = dst + st.corner_groups[static_cast<size_t>(g)].base;
            const bool whole = dst_end - corners >= 128;
            const __m512i low = whole ? _mm512_loadu_si512(corners)
                                      : _mm512_maskz_loadu_epi8(lanes_before(corners, dst_end), corners);
            const __m512i high = whole ? _mm512_loadu_si512(corners + 64)
                                       : _mm512_maskz_loadu_epi8(lanes_before(corners + 64, dst_end), corners + 64);
            const __m512i under = _mm512_permutex2var_epi8(low, _mm512_loadu_si512(idx + 64), high);
            return _mm512_mask_blend_epi8(shadow, s, wide_lookup(table, under));
        }
    }
    return s;
}

/// Enlarging rows of the keyed and shadowed rules sixty-four columns at a time, with the
/// arguments of rows_enlarged_shuffled. Sixty-four columns show at most sixty-four source
/// pixels (each covers one column or more), fetched with one load and one byte permute; their
/// block corners lie at most 66 columns apart (a block is at most four wide), fetched with two
/// loads and one two-register permute. The permute indices are made once per draw; the
/// values of a group are written from their register to each row they cover.
template <class Op>
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] void rows_enlarged_wide(const Op& op, const uint8_t* src, size_t src_pitch,
                                                                 const uint8_t* src_end, uint8_t* dst, size_t dst_pitch,
                                                                 const uint8_t* dst_end, const int32_t* source_of,
                                                                 const int32_t* corner_of, const int32_t* dest_start,
                                                                 int32_t source_columns, const int32_t* rows,
                                                                 int32_t source_rows, int32_t width, blit_scale_state& st) {
    const int32_t count = (width + 63) / 64;
    const size_t line = static_cast<size_t>(count) * 64;
    st.shuffle_groups.resize(static_cast<size_t>(count));
    st.corner_groups.resize(static_cast<size_t>(count));
    st.shuffle_index.resize(2 * line);
    for (int32_t g = 0; g < count; ++g) {
        const int32_t base = source_of[64 * g], corner_base = corner_of[64 * g];
        st.shuffle_groups[static_cast<size_t>(g)] = {base, 1};
        st.corner_groups[static_cast<size_t>(g)] = {corner_base, 2};
        uint8_t* idx = st.shuffle_index.data() + static_cast<size_t>(g) * 128;
        for (int32_t k = 0; k < 64; ++k) {
            // Lanes past the right edge repeat the last column; they are never drawn.
            const int32_t x = std::min(64 * g + k, width - 1);
            idx[k] = static_cast<uint8_t>(source_of[x] - base);
            idx[64 + k] = static_cast<uint8_t>(corner_of[x] - corner_base);
        }
    }
    const __m512i key = _mm512_set1_epi8(static_cast<char>(op.key));
    const __m512i shadow_colour = _mm512_set1_epi8(static_cast<char>(SHADOW_COLOUR));
    wide_table table{};
    if constexpr (std::is_same_v<Op, op_with_shadow>) table = load_wide_table(op.table);
    for (int32_t i = 0; i < source_rows; ++i, src += src_pitch) {
        if (rows[i] <= 0) continue;
        // Rows of one or two groups skip the search for their drawn extent: their lane masks
        // leave out what the rule does not draw, for less than the search would cost.
        int32_t g0 = 0, g1 = count;
        if (count > 2) {
            int32_t lo = 0, hi = 0;
            drawn_extent(op, src, source_columns, lo, hi);
            g0 = dest_start[lo] / 64;
            g1 = (dest_start[hi] + 63) / 64;
        }
        if (g0 >= g1) {
            dst += static_cast<size_t>(rows[i]) * dst_pitch;
            continue;
        }
        // The groups go from right to left, each straight from its register to every row it
        // covers: a block's corner lies in its own group or the one to its left, so every
        // corner is read before anything is drawn over it.
        for (int32_t g = g1 - 1; g >= g0; --g) {
            __mmask64 drawn = 0;
            const __m512i v =
                enlarged_group_wide<Op>(src, src_end, dst, dst_end, st, g, width, key, shadow_colour, table, drawn);
            if (drawn == 0) continue;
            uint8_t* out = dst + 64 * g;
            for (int32_t k = 0; k < rows[i]; ++k, out += dst_pitch) _mm512_mask_storeu_epi8(out, drawn, v);
        }
        dst += static_cast<size_t>(rows[i]) * dst_pitch;
    }
}

/// Shrinking rows of the keyed and shadowed rules sixty-four columns at a time, with the
/// arguments of rows_shrunk_shuffled: destination column x shows source pixel offsets[x] of its
/// source row. A group's pixels are fetched with two loads and one two-register byte permute;
/// false (nothing drawn) when some group spans more than 128 source pixels (below half size).
template <class Op>
[[gnu::target(VORLAK_BLIT_WIDE_TARGET)]] bool rows_shrunk_wide(const Op& op, const uint8_t* src, size_t src_pitch,
                                                               const uint8_t* src_end, uint8_t* dst, size_t dst_pitch,
                                                               const int32_t* offsets, const int32_t* dest_from,
                                                               int32_t span, int32_t w, const int32_t* rows, int32_t h,
                                                               blit_scale_state& st) {
    const int32_t count = (w + 63) / 64;
    st.shuffle_groups.resize(static_cast<size_t>(count));
    st.shuffle_index.resize(static_cast<size_t>(count) * 64);
    for (int32_t g = 0; g < count; ++g) {
        const int32_t base = offsets[64 * g];
        if (offsets[std::min(64 * g + 63, w - 1)] - base >= 128) return false;
        st.shuffle_groups[static_cast<size_t>(g)] = {base, 2};
        uint8_t* idx = st.shuffle_index.data() + static_cast<size_t>(g) * 64;
        // Lanes past the right edge repeat the last column; they are never drawn.
        for (int32_t k = 0; k < 64; ++k) idx[k] = static_cast<uint8_t>(offsets[std::min(64 * g + k, w - 1)] - base);
    }
    const __m512i key = _mm512_set1_epi8(static_cast<char>(op.key));
    const __m512i shadow_colour = _mm512_set1_epi8(static_cast<char>(SHADOW_COLOUR));
    wide_table table{};
    if constexpr (std::is_same_v<Op, op_with_shadow>) table = load_wide_table(op.table);
    if (count == 1) {
        // Rows of one group: the permute, the lanes and the start stay in registers, and the
        // lane masks alone leave out what the rule does not draw (a search for the drawn
        // extent would cost more than it saves). Only a fetch near the end of the pixels is cut.
        const __m512i idx = _mm512_loadu_si512(st.shuffle_index.data());
        const __mmask64 lanes = lanes_up_to(w);
        const size_t base = static_cast<size_t>(st.shuffle_groups[0].base);
        for (int32_t i = 0; i < h; ++i, dst += dst_pitch) {
            const uint8_t* from = src + base;
            src += static_cast<size_t>(rows[i]) * src_pitch;
            __m512i low, high;
            if (src_end - from >= 128) {
                low = _mm512_loadu_si512(from);
                high = _mm512_loadu_si512(from + 64);
            } else {
                low = _mm512_maskz_loadu_epi8(lanes_before(from, src_end), from);
                high = _mm512_maskz_loadu_epi8(lanes_before(from + 64, src_end), from + 64);
            }
            const __m512i s = _mm512_permutex2var_epi8(low, idx, high);
            const __mmask64 drawn = _mm512_mask_cmpneq_epi8_mask(lanes, s, key);
            if (drawn == 0) continue;
            __m512i v = s;
            if constexpr (std::is_same_v<Op, op_with_shadow>) {
                const __mmask64 shadow = _mm512_mask_cmpeq_epi8_mask(drawn, s, shadow_colour);
                if (shadow != 0)
                    v = _mm512_mask_blend_epi8(shadow, s, wide_lookup(table, _mm512_maskz_loadu_epi8(shadow, dst)));
            }
            _mm512_mask_storeu_epi8(dst, drawn, v);
        }
        return true;
    }
    for (int32_t i = 0; i < h; ++i, dst += dst_pitch) {
        int32_t lo = 0, hi = 0;
        drawn_extent(op, src, span, lo, hi);
        const int32_t first = dest_from[lo], end = dest_from[hi];
        for (int32_t g = first / 64; 64 * g < end; ++g) {
            const uint8_t* from = src + st.shuffle_groups[static_cast<size_t>(g)].base;
            const __m512i s = _mm512_permutex2var_epi8(
                _mm512_maskz_loadu_epi8(lanes_before(from, src_end), from),
                _mm512_loadu_si512(st.shuffle_index.data() + static_cast<size_t>(g) * 64),
                _mm512_maskz_loadu_epi8(lanes_before(from + 64, src_end), from + 64));
            const __mmask64 drawn = _mm512_mask_cmpneq_epi8_mask(lanes_up_to(w - 64 * g), s, key);
            if (drawn == 0) continue;
            uint8_t* out = dst + 64 * g;
            __m512i v = s;
            if constexpr (std::is_same_v<Op, op_with_shadow>) {
                const __mmask64 shadow = _mm512_mask_cmpeq_epi8_mask(drawn, s, shadow_colour);
                if (shadow != 0)
                    v = _mm512_mask_blend_epi8(shadow, s, wide_lookup(table, _mm512_maskz_loadu_epi8(shadow, out)));
            }
            _mm512_mask_storeu_epi8(out, drawn, v);
        }
        src += static_cast<size_t>(rows[i]) * src_pitch;
    }
    return true;
}

/// Whether a rule has wide rows (unscaled, shrinking and enlarging).
template <class Op>
constexpr bool has_wide_rows = std::is_same_v<Op, op_plain> || std::is_same_v<Op, op_with_shadow>;

#pragma GCC diagnostic pop

}  // namespace vorlak::blit_rows

#endif
