/** @file blit_rows.h The pixel rules of the sprite blitters, applied sixteen pixels at a time without a branch per pixel. */
#pragma once
#include <cstdint>
#include <cstring>

#include "vorlak/graphics/sprite.h"

namespace vorlak::blit_rows {

// Sixteen pixels in one register. Each rule says which sprite pixels it draws (a mask of
// 0xFF bytes) and what those destination pixels become; the row loop then selects between
// the new and the old destination bytes, so scattered key pixels cost no more than solid
// runs. Table lookups are made only for groups that need them.
using v16 = uint8_t __attribute__((vector_size(16)));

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
inline bool any(v16 m) {
    uint64_t half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] | half[1]) != 0;
}
inline v16 select(v16 mask, v16 yes, v16 no) { return (yes & mask) | (no & ~mask); }
// table[index] for every lane, assembled in two 64-bit words so that no byte stores are
// read back as a vector (which would stall the load).
inline v16 lookup(const uint8_t* table, v16 index) {
    uint8_t in[16];
    std::memcpy(in, &index, sizeof in);
    uint64_t out[2];
    for (int h = 0; h < 2; ++h) {
        const uint8_t* p = in + 8 * h;
        out[h] = uint64_t{table[p[0]]} | uint64_t{table[p[1]]} << 8 | uint64_t{table[p[2]]} << 16 |
                 uint64_t{table[p[3]]} << 24 | uint64_t{table[p[4]]} << 32 | uint64_t{table[p[5]]} << 40 |
                 uint64_t{table[p[6]]} << 48 | uint64_t{table[p[7]]} << 56;
    }
    v16 v;
    std::memcpy(&v, out, sizeof v);
    return v;
}

struct keyed {
    v16 key16;
    uint8_t key;
    explicit keyed(uint8_t k) : key16(splat(k)), key(k) {}
    v16 drawn(v16 s) const { return ~equal(s, key16); }
    bool draws(uint8_t s) const { return s != key; }
};

struct op_plain : keyed {
    explicit op_plain(uint8_t k) : keyed(k) {}
    bool valid() const { return true; }
    v16 value(v16 s, v16, v16) const { return s; }
    uint8_t value(uint8_t s, uint8_t) const { return s; }
};
struct op_silhouette : keyed {
    uint8_t colour;
    v16 colour16;
    op_silhouette(uint8_t k, uint8_t c) : keyed(k), colour(c), colour16(splat(c)) {}
    bool valid() const { return true; }
    v16 value(v16, v16, v16) const { return colour16; }
    uint8_t value(uint8_t, uint8_t) const { return colour; }
};
struct op_remapped : keyed {
    const uint8_t* table;
    op_remapped(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
    bool valid() const { return table != nullptr; }
    v16 value(v16 s, v16, v16) const { return lookup(table, s); }
    uint8_t value(uint8_t s, uint8_t) const { return table[s]; }
};
struct op_with_shadow : keyed {
    const uint8_t* table;
    op_with_shadow(uint8_t k, const uint8_t* t) : keyed(k), table(t) {}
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
        v16 v;
        std::memcpy(&v, out, sizeof v);
        return v;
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

/// The drawn mask of a row (0xFF drawn, 0 not) and its values, each value taken over the
/// matching `under` pixel; the rows an enlarged source row covers all take these.
template <class Op>
inline void row_values(const Op& op, const uint8_t* src, const uint8_t* under, uint8_t* values, uint8_t* mask,
                       int32_t n) {
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const v16 s = load(src + j);
        const v16 drawn = op.drawn(s);
        store(mask + j, drawn);
        store(values + j, any(drawn) ? op.value(s, load(under + j), drawn) : s);
    }
    for (; j < n; ++j) {
        const uint8_t s = src[j];
        values[j] = op.value(s, under[j]);
        mask[j] = op.draws(s) ? 0xFF : 0;
    }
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
