/** @file blit_rows.h The pixel rules of the sprite blitters, applied sixteen pixels at a time without a branch per pixel. */
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vorlak::blit_rows {

// Sixteen pixels in one register. Each rule says which sprite pixels it draws (a mask of
// 0xFF bytes) and what those destination pixels become; the row loop then selects between
// the new and the old destination bytes, so scattered key pixels cost no more than solid
// runs. Table lookups are made only for groups that need them.
using v16 = uint8_t __attribute__((vector_size(16)));
using v2x64 = uint64_t __attribute__((vector_size(16)));

// Two 64-bit halves into one register without a trip through memory: a 16-byte load of two
// 8-byte stores just made would stall.
inline v16 from_halves(uint64_t low, uint64_t high) {
    const v2x64 v = {low, high};
    return (v16)v;
}

inline v16 load(const uint8_t* p) {
    v16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(uint8_t* p, v16 v) { std::memcpy(p, &v, sizeof v); }
inline v16 splat(uint8_t b) {
    v16 v;
    std::memset(&v, b, sizeof v);
    return v;
}
inline v16 equal(v16 a, v16 b) { return (v16)(a == b); }
// Whether any lane of a mask (lanes 0 or 0xFF) is set: the lanes' top bits gathered in one
// register step, where the processor has it, rather than the two halves taken apart through
// memory.
inline bool any(v16 m) {
#if defined(__SSE2__)
    return __builtin_ia32_pmovmskb128((__attribute__((vector_size(16))) char)m) != 0;
#else
    const v2x64 half = (v2x64)m;
    return (half[0] | half[1]) != 0;
#endif
}
inline v16 select(v16 mask, v16 yes, v16 no) { return (yes & mask) | (no & ~mask); }
// table[index] for every lane, assembled in two 64-bit words so that no byte stores are
// read back as a vector (which would stall the load).
inline v16 lookup_bytes(const uint8_t* table, v16 index) {
    uint8_t in[16];
    std::memcpy(in, &index, sizeof in);
    uint64_t out[2];
    for (int h = 0; h < 2; ++h) {
        const uint8_t* p = in + 8 * h;
        out[h] = uint64_t{table[p[0]]} | uint64_t{table[p[1]]} << 8 | uint64_t{table[p[2]]} << 16 |
                 uint64_t{table[p[3]]} << 24 | uint64_t{table[p[4]]} << 32 | uint64_t{table[p[5]]} << 40 |
                 uint64_t{table[p[6]]} << 48 | uint64_t{table[p[7]]} << 56;
    }
    return from_halves(out[0], out[1]);
}

#if defined(__x86_64__) || defined(__i386__)
// The compiler's own cast from 512 to 128 bits starts from an "undefined" register, which its
// uninitialised-use warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__  // GCC alone has this group
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// table[index] for every lane by two-table byte permutes of 128 entries each: one call instead
// of sixteen loads, where the processor has them.
[[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi")]] inline v16 lookup_permuted(const uint8_t* table, v16 index) {
    const __m512i idx = _mm512_zextsi128_si512((__m128i)index);
    const __m512i low = _mm512_permutex2var_epi8(_mm512_loadu_si512(table), idx, _mm512_loadu_si512(table + 64));
    const __m512i high =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), idx, _mm512_loadu_si512(table + 192));
    return (v16)_mm512_castsi512_si128(_mm512_mask_blend_epi8(_mm512_movepi8_mask(idx), low, high));
}
#pragma GCC diagnostic pop
inline v16 lookup(const uint8_t* table, v16 index) {
    return blit_permuted_lookups() ? lookup_permuted(table, index) : lookup_bytes(table, index);
}
#else
inline v16 lookup(const uint8_t* table, v16 index) { return lookup_bytes(table, index); }
#endif

// base[at[k]] for every lane, assembled in registers.
inline v16 gather(const uint8_t* base, const int32_t* at) {
    uint64_t half[2];
    for (int h = 0; h < 2; ++h) {
        const int32_t* c = at + 8 * h;
        half[h] = uint64_t{base[c[0]]} | uint64_t{base[c[1]]} << 8 | uint64_t{base[c[2]]} << 16 |
                  uint64_t{base[c[3]]} << 24 | uint64_t{base[c[4]]} << 32 | uint64_t{base[c[5]]} << 40 |
                  uint64_t{base[c[6]]} << 48 | uint64_t{base[c[7]]} << 56;
    }
    return from_halves(half[0], half[1]);
}

struct keyed {
    v16 key16;
    uint8_t key;
    explicit keyed(uint8_t k) : key16(splat(k)), key(k) {}
    v16 drawn(v16 s) const { return ~equal(s, key16); }
    bool draws(uint8_t s) const { return s != key; }
    // Whether the values of a group read the destination pixels (rules that shade it do).
    static bool needs_under(v16, v16 drawn) { return any(drawn); }
};

struct op_plain : keyed {
    explicit op_plain(uint8_t k) : keyed(k) {}
    static bool needs_under(v16, v16) { return false; }
    bool valid() const { return true; }
    v16 value(v16 s, v16, v16) const { return s; }
    uint8_t value(uint8_t s, uint8_t) const { return s; }
};
struct op_silhouette : keyed {
    uint8_t colour;
    v16 colour16;
    op_silhouette(uint8_t k, uint8_t c) : keyed(k), colour(c), colour16(splat(c)) {}
    static bool needs_under(v16, v16) { return false; }
    bool valid() const { return true; }
    v16 value(v16, v16, v16) const { return colour16; }
    uint8_t value(uint8_t, uint8_t) const { return colour; }
};
struct op_remapped : keyed {
    const uint8_t* table;
    op_remapped(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
    static bool needs_under(v16, v16) { return false; }
    bool valid() const { return table != nullptr; }
    v16 value(v16 s, v16, v16) const { return lookup(table, s); }
    uint8_t value(uint8_t s, uint8_t) const { return table[s]; }
};
struct op_with_shadow : keyed {
    const uint8_t* table;
    op_with_shadow(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
    static bool needs_under(v16 s, v16 drawn) { return any(equal(s, splat(SHADOW_COLOUR)) & drawn); }
    bool valid() const { return table != nullptr; }
    v16 value(v16 s, v16 d, v16 drawn) const {
        const v16 shadow = equal(s, splat(SHADOW_COLOUR)) & drawn;
        return any(shadow) ? select(shadow, lookup(table, d), s) : s;
    }
    uint8_t value(uint8_t s, uint8_t d) const { return s == SHADOW_COLOUR ? table[d] : s; }
};
struct op_shadow_only {
    const uint8_t* table;
    explicit op_shadow_only(const uint8_t* t) : table(t) {}
    static bool needs_under(v16, v16 drawn) { return any(drawn); }
    bool valid() const { return table != nullptr; }
    v16 drawn(v16 s) const { return equal(s, splat(SHADOW_COLOUR)); }
    bool draws(uint8_t s) const { return s == SHADOW_COLOUR; }
    v16 value(v16, v16 d, v16) const { return lookup(table, d); }
    uint8_t value(uint8_t, uint8_t d) const { return table[d]; }
};
struct op_shaded : keyed {
    const uint8_t* table;
    op_shaded(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
    bool valid() const { return table != nullptr; }
    v16 value(v16, v16 d, v16) const { return lookup(table, d); }
    uint8_t value(uint8_t, uint8_t d) const { return table[d]; }
};
struct op_body_shaded : keyed {
    const uint8_t* table;
    op_body_shaded(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
    bool valid() const { return table != nullptr; }
    v16 drawn(v16 s) const { return keyed::drawn(s) & ~equal(s, splat(SHADOW_COLOUR)); }
    bool draws(uint8_t s) const { return s != key && s != SHADOW_COLOUR; }
    v16 value(v16, v16 d, v16) const { return lookup(table, d); }
    uint8_t value(uint8_t, uint8_t d) const { return table[d]; }
};
struct op_blended : keyed {
    const uint8_t* table;
    op_blended(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
    bool valid() const { return table != nullptr; }
    v16 value(v16 s, v16 d, v16) const {
        uint64_t a[2], b[2], out[2];
        std::memcpy(a, &s, sizeof a);
        std::memcpy(b, &d, sizeof b);
        for (int h = 0; h < 2; ++h) {
            uint64_t r = 0;
            for (int k = 0; k < 8; ++k)
                r |= uint64_t{table[((a[h] >> (8 * k)) & 0xFF) * 256 + ((b[h] >> (8 * k)) & 0xFF)]} << (8 * k);
            out[h] = r;
        }
        return from_halves(out[0], out[1]);
    }
    uint8_t value(uint8_t s, uint8_t d) const { return table[size_t{s} * 256 + d]; }
};

// Lanes 16 - r .. 15 set: the last r pixels of a group that ends at the row's end.
inline v16 last_lanes(int32_t r) {
    static const uint8_t ones[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return load(ones + r);
}

template <class Op>
inline void group(const Op& op, const uint8_t* src, const uint8_t* under, uint8_t* dst, v16 lanes) {
    const v16 s = load(src);
    const v16 drawn = op.drawn(s) & lanes;
    if (!any(drawn)) return;
    store(dst, select(drawn, op.value(s, load(under), drawn), load(dst)));
}

/// One row: n sprite pixels from `src` over the destination pixels `dst` (which may differ
/// from the pixels the rule reads as destination, `under`, when enlarging). A row's last
/// pixels are drawn as the end of a group that overlaps the one before, masked to them.
template <class Op>
inline void row(const Op& op, const uint8_t* src, const uint8_t* under, uint8_t* dst, int32_t n) {
    int32_t j = 0;
    const v16 all = splat(0xFF);
    for (; j + 16 <= n; j += 16) group(op, src + j, under + j, dst + j, all);
    if (j == n) return;
    if (n >= 16) {
        group(op, src + n - 16, under + n - 16, dst + n - 16, last_lanes(n - j));
        return;
    }
    for (; j < n; ++j) {
        const uint8_t s = src[j];
        const uint8_t v = op.value(s, under[j]);
        dst[j] = op.draws(s) ? v : dst[j];
    }
}

/// One destination row of a shrunk draw: pixel x shows source pixel src[pick[x]].
template <class Op>
inline void picked_row(const Op& op, const uint8_t* src, const int32_t* pick, uint8_t* dst, int32_t n) {
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const v16 s = gather(src, pick + j);
        const v16 drawn = op.drawn(s);
        if (!any(drawn)) continue;
        const v16 d = load(dst + j);
        store(dst + j, select(drawn, op.value(s, d, drawn), d));
    }
    for (; j < n; ++j) {
        const uint8_t s = src[pick[j]];
        const uint8_t v = op.value(s, dst[j]);
        dst[j] = op.draws(s) ? v : dst[j];
    }
}

/// One enlarged row, drawn into `out` (from column `first` of `row`, the first destination
/// row its source row covers): pixel x shows src[pick[x]], and its value is taken over the
/// destination pixel at its block's corner (`row[corner_of[x]]`), read only where the rule
/// needs it. The row is worked from right to left, so that every corner (at or left of its
/// pixel) is read before it is drawn over. With `keep`, the drawn mask (0xFF drawn, 0 not)
/// and the values are kept for the rows below; values of pixels not drawn are left as they are.
template <class Op>
inline void enlarged_row(const Op& op, const uint8_t* src, const int32_t* pick, const uint8_t* row,
                         const int32_t* corner_of, uint8_t* out, uint8_t* values, uint8_t* mask, int32_t n,
                         bool keep) {
    const int32_t groups = n / 16 * 16;
    for (int32_t j = n - 1; j >= groups; --j) {
        const uint8_t s = src[pick[j]];
        const uint8_t v = op.value(s, row[corner_of[j]]);
        const uint8_t m = op.draws(s) ? 0xFF : 0;
        if (keep) {
            values[j] = v;
            mask[j] = m;
        }
        out[j] = static_cast<uint8_t>((v & m) | (out[j] & ~m));
    }
    for (int32_t j = groups - 16; j >= 0; j -= 16) {
        const v16 s = gather(src, pick + j);
        const v16 drawn = op.drawn(s);
        if (keep) store(mask + j, drawn);
        if (!any(drawn)) continue;
        const v16 v = op.value(s, op.needs_under(s, drawn) ? gather(row, corner_of + j) : s, drawn);
        if (keep) store(values + j, v);
        store(out + j, select(drawn, v, load(out + j)));
    }
}

// One bit per lane of a mask (bit k for lane k).
inline unsigned lane_bits(v16 m) {
#if defined(__SSE2__)
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128((__attribute__((vector_size(16))) char)m)) & 0xFFFFu;
#else
    const v2x64 half = (v2x64)m;
    const auto bits = [](uint64_t h) {
        return static_cast<unsigned>(((h & 0x8080808080808080ULL) * 0x0002040810204081ULL) >> 56);
    };
    return bits(half[0]) | bits(half[1]) << 8;
#endif
}

/// The first and one past the last of the n sprite pixels at s that the rule draws (lo == hi
/// when it draws none): only the destination pixels between them need any work.
template <class Op>
inline void drawn_extent(const Op& op, const uint8_t* s, int32_t n, int32_t& lo, int32_t& hi) {
    lo = 0;
    for (; lo + 16 <= n; lo += 16) {
        const unsigned bits = lane_bits(op.drawn(load(s + lo)));
        if (bits != 0) {
            lo += std::countr_zero(bits);
            break;
        }
    }
    while (lo < n && !op.draws(s[lo])) ++lo;
    hi = n;
    for (; hi - 16 >= lo; hi -= 16) {
        const unsigned bits = lane_bits(op.drawn(load(s + hi - 16)));
        if (bits != 0) {
            hi -= std::countl_zero(bits) - 16;  // past the last drawn lane of the group
            break;
        }
    }
    while (hi > lo && !op.draws(s[hi - 1])) --hi;
}

/// dst = mask ? values : dst over n pixels.
inline void masked_copy(const uint8_t* values, const uint8_t* mask, uint8_t* dst, int32_t n) {
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const v16 m = load(mask + j);
        if (any(m)) store(dst + j, select(m, load(values + j), load(dst + j)));
    }
    for (; j < n; ++j) dst[j] = static_cast<uint8_t>((values[j] & mask[j]) | (dst[j] & ~mask[j]));
}

}  // namespace vorlak::blit_rows
