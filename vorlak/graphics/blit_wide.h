/** @file blit_wide.h Keyed and shadowed blit rows sixty-four pixels at a time under AVX-512 lane masks, for processors with 64-byte byte permutes (chosen at run time). */
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "vorlak/graphics/blit_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define VORLAK_BLIT_WIDE 1
#define VORLAK_BLIT_WIDE_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi"

namespace vorlak::blit_rows {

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

/// Whether an unscaled rule has a wide row.
template <class Op>
constexpr bool has_wide_rows = std::is_same_v<Op, op_plain> || std::is_same_v<Op, op_with_shadow>;

}  // namespace vorlak::blit_rows

#endif
