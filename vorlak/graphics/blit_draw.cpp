/** @file blit_draw.cpp The transparent sprite blitters: eight pixel rules drawn unscaled, shrunk or enlarged. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "vorlak/graphics/blit_rows.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/blit_shuffle.h"
#include "vorlak/graphics/blit_wide.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {
namespace {

using namespace blit_rows;

// A half-open rectangle, right and bottom excluded. The 64-bit edges keep sums such as x + w from
// overflowing. Edges may cross when the target lies outside the clip, say left 50 and right 40,
// and empty() covers that too.
struct clipped {
    int64_t left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

// Cuts the target to both the clip rectangle and the surface's bounds. With x = -5, w = 20 and a
// clip from 0 to 100, left becomes 0 and right 15, and the caller works out from left - x that 5
// columns are hidden.
clipped clip_target(const surface& dst, int64_t x, int64_t y, int64_t w, int64_t h) {
    const rect& c = dst.clip();
    const rect& b = dst.bounds();
    clipped r;
    r.left = std::max({x, int64_t{c.left}, int64_t{b.left}});
    r.top = std::max({y, int64_t{c.top}, int64_t{b.top}});
    r.right = std::min({x + w, int64_t{c.right}, int64_t{b.right}});
    r.bottom = std::min({y + h, int64_t{c.bottom}, int64_t{b.bottom}});
    return r;
}

// The casts lose nothing, as callers pass rectangles already cut to the surface's 32-bit bounds.
void present(surface& dst, int64_t x, int64_t y, int64_t w, int64_t h) {
    rect r{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
           static_cast<int32_t>(y + h)};
    dst.present(&r);
}

template <class Op>
void rows_unscaled(const Op& op, const uint8_t* src, size_t src_pitch, uint8_t* dst, size_t dst_pitch,
                   int32_t w, int32_t h) {
    // The destination row is passed twice because, unscaled, the pixels a rule reads are the very
    // ones it writes.
    for (int32_t i = 0; i < h; ++i, src += src_pitch, dst += dst_pitch) row(op, src, dst, dst, w);
}

#ifdef VORLAK_BLIT_SHUFFLES
// The same rows built for processors with 64-byte byte permutes, so that the table lookups
// inside them are inlined rather than called.
#define PERMUTES "avx512f,avx512bw,avx512vl,avx512vbmi,ssse3"
// Call this only after blit_permuted_lookups() has said yes: the body is built with instructions
// that other processors cannot run.
template <class Op>
[[gnu::target(PERMUTES), gnu::flatten]] void rows_unscaled_permuted(const Op& op, const uint8_t* src,
                                                                     size_t src_pitch, uint8_t* dst, size_t dst_pitch,
                                                                     int32_t w, int32_t h) {
    rows_unscaled(op, src, src_pitch, dst, dst_pitch, w, h);
}
// True means the rows are drawn; on false the caller goes on to its next method. It needs the same
// processor check as rows_unscaled_permuted.
template <class Op, class... Args>
[[gnu::target(PERMUTES), gnu::flatten]] bool rows_shrunk_permuted(const Op& op, Args&&... args) {
    return rows_shrunk_shuffled(op, std::forward<Args>(args)...);
}
template <class Op, class... Args>
[[gnu::target(PERMUTES), gnu::flatten]] bool rows_enlarged_permuted(const Op& op, Args&&... args) {
    return rows_enlarged_shuffled<Op, true>(op, std::forward<Args>(args)...);
}
#undef PERMUTES
#endif

// Each destination row picks its source pixels through one list of offsets, and works only
// between the first and the last source pixel of its row that the rule draws.
template <class Op>
void rows_shrunk(const Op& op, const uint8_t* src, size_t src_pitch, const uint8_t* src_end, uint8_t* dst,
                 size_t dst_pitch, const int32_t* columns, int32_t w, const int32_t* rows, int32_t h,
                 blit_scale_state& st) {
    // The buffer belongs to the scale state and only grows, so repeated draws need no new
    // allocation. It holds two lists end to end: w offsets, then span + 1 entries of dest_from.
    std::vector<int32_t>& lists = st.column_offsets;
    int32_t span = 0;
    // The last column's step is left out, since it leads beyond the last pixel picked. With
    // columns {2, 1, 2} the offsets are 0, 2, 3 and span becomes 4. The caller must pass w of at
    // least 1.
    for (int32_t j = 0; j + 1 < w; ++j) span += columns[j];
    ++span;  // the source pixels from the first picked to the last
    if (lists.size() < static_cast<size_t>(w + span + 1)) lists.resize(static_cast<size_t>(w + span + 1));
    int32_t* offsets = lists.data();
    int32_t* dest_from = offsets + w;  // the first destination pixel picking source pixel j or later
    int32_t at = 0;
    for (int32_t j = 0; j < w; ++j) {
        offsets[j] = at;
        at += columns[j];
    }
    // Both lists ascend, so x never has to go back and one pass is enough. For offsets 0, 2, 3 the
    // result is 0, 1, 1, 2, 3. The extra entry at j = span is needed because drawn_extent may
    // return hi == span.
    const auto list_dest_from = [&] {
        for (int32_t j = 0, x = 0; j <= span; ++j) {
            while (x < w && offsets[x] < j) ++x;
            dest_from[j] = x;
        }
    };
#ifdef VORLAK_BLIT_WIDE
    if constexpr (has_wide_rows<Op>) {
        // Rows of one group of sixty-four never look for their drawn extent: no list for it.
        if (w > 64) list_dest_from();
        if (blit_permuted_lookups() &&
            rows_shrunk_wide(op, src, src_pitch, src_end, dst, dst_pitch, offsets, dest_from, span, w, rows, h, st))
            return;
        // The wide rows declined the draw, and the methods below do need the list that was skipped
        // for narrow rows.
        if (w <= 64) list_dest_from();
    } else {
        list_dest_from();
    }
#else
    list_dest_from();
#endif
#ifdef VORLAK_BLIT_SHUFFLES
    // The methods are tried from the most demanding processor features down, and the plain loop at
    // the end handles whatever the others decline.
    if (blit_permuted_lookups() &&
        rows_shrunk_permuted(op, src, src_pitch, src_end, dst, dst_pitch, offsets, dest_from, span, w, rows, h, st))
        return;
    if (blit_shuffled_shrinking() &&
        rows_shrunk_shuffled(op, src, src_pitch, src_end, dst, dst_pitch, offsets, dest_from, span, w, rows, h, st))
        return;
#else
    (void)src_end;
#endif
    for (int32_t i = 0; i < h; ++i, dst += dst_pitch) {
        int32_t lo = 0, hi = 0;
        drawn_extent(op, src, span, lo, hi);
        // Source pixels that are drawn but not picked yield an empty range. With offsets 0, 2, 3
        // and only source pixel 1 drawn, lo = 1 and hi = 2 both map to 1, so nothing is done. A
        // row with no drawn pixel has lo == hi and ends the same way.
        const int32_t first = dest_from[lo], end = dest_from[hi];
        // Only the list and the destination move on by first; the offsets themselves count from
        // the start of the source row, so src must not be moved.
        if (first < end) picked_row(op, src, offsets + first, dst + first, end - first);
        // The step is taken after the row is drawn, so src must already point at the first picked
        // row on entry.
        src += static_cast<size_t>(rows[i]) * src_pitch;
    }
}

// Each source row makes one destination row of values (a block's value taken from the
// destination pixel at its top-left corner), which the row's run then writes r times. The
// runs are the same for every row of a draw: each destination column's source column and
// block corner are listed once, and every row is then picked through the lists, between the
// first and the last source pixel the rule draws.
template <class Op>
void rows_enlarged(const Op& op, const uint8_t* src, size_t src_pitch, const uint8_t* src_end, uint8_t* dst,
                   size_t dst_pitch, const uint8_t* dst_end, const int32_t* columns, int32_t source_columns,
                   const int32_t* rows, int32_t source_rows, int32_t width, blit_scale_state& lines) {
    // Room for three lists in one buffer: source_of and corner_of with width entries each, and
    // dest_start with one more than the source columns.
    const size_t needed = 2 * static_cast<size_t>(width) + static_cast<size_t>(source_columns) + 1;
    if (lines.column_offsets.size() < needed) lines.column_offsets.resize(needed);
    // Neither line buffer is sized here; draw_sprite has to make both at least width bytes long
    // beforehand.
    uint8_t* values = lines.line_values.data();
    uint8_t* mask = lines.line_mask.data();
    int32_t* source_of = lines.column_offsets.data();
    int32_t* corner_of = source_of + width;
    int32_t* dest_start = corner_of + width;  // the first destination column of source column j
    int32_t at = 0;
    for (int32_t j = 0; j < source_columns; ++j) {
        dest_start[j] = at;
        // With columns {2, 3} and width 5, source_of becomes 0 0 1 1 1, corner_of 0 0 2 2 2 and
        // dest_start 0 2 5. The test against width keeps the lists within their bounds even if the
        // runs add up to more.
        for (int32_t k = 0; k < columns[j] && at < width; ++k, ++at) {
            source_of[at] = j;
            corner_of[at] = at - k;
        }
    }
    // The closing entry lets dest_start[hi] be read when the last source column is drawn and hi
    // equals source_columns.
    dest_start[source_columns] = at;
#ifdef VORLAK_BLIT_SHUFFLES
#ifdef VORLAK_BLIT_WIDE
    if constexpr (has_wide_rows<Op>) {
        // Unlike the two methods below, the wide rows report no refusal, so the draw is finished
        // once they return.
        if (blit_permuted_lookups()) {
            rows_enlarged_wide(op, src, src_pitch, src_end, dst, dst_pitch, dst_end, source_of, corner_of, dest_start,
                               source_columns, rows, source_rows, width, lines);
            return;
        }
    }
#endif
    if (blit_permuted_lookups() &&
        rows_enlarged_permuted(op, src, src_pitch, src_end, dst, dst_pitch, dst_end, source_of, corner_of, dest_start,
                               source_columns, rows, source_rows, width, lines))
        return;
    if (blit_shuffles_used() &&
        rows_enlarged_shuffled(op, src, src_pitch, src_end, dst, dst_pitch, dst_end, source_of, corner_of, dest_start,
                               source_columns, rows, source_rows, width, lines))
        return;
#else
    (void)src_end;
    (void)dst_end;
#endif
    for (int32_t i = 0; i < source_rows; ++i, src += src_pitch) {
        int32_t lo = 0, hi = 0;
        drawn_extent(op, src, source_columns, lo, hi);
        // n is 0 when the rule draws nothing in this source row, and also when the drawn columns
        // have empty runs.
        const int32_t first = dest_start[lo], n = dest_start[hi] - first;
        // A run of 0 covers no destination row, so nothing may be drawn and dst must stay put. src
        // still moves on in the loop header.
        if (rows[i] <= 0) continue;
        // The last argument keeps the values and the mask only when further rows of the block will
        // copy them.
        if (n > 0)
            enlarged_row(op, src, source_of + first, dst, corner_of + first, dst + first, values + first,
                         mask + first, n, rows[i] > 1);
        // Moves on even when nothing was drawn, or all later rows would land too high.
        dst += dst_pitch;
        // The lower rows repeat the stored values instead of applying the rule again. A rule that
        // reads the destination would otherwise see different pixels in each row, and a block
        // would no longer have one value.
        for (int32_t k = 1; k < rows[i]; ++k, dst += dst_pitch)
            if (n > 0) masked_copy(values + first, mask + first, dst + first, n);
    }
}

// The path shared by all the blitters: check the arguments, place and clip the sprite, then draw
// unscaled, shrunk or enlarged, and present the area touched. A sprite that is clipped away
// entirely counts as OK, not as an error.
template <class Op>
result draw_sprite(const sprite& sp, surface* dst, int32_t x, int32_t y, const Op& op, bool may_enlarge) {
    if (!dst || !dst->has_pixels()) return INVALID_PARAM;
    if (!sp.has_pixels()) return NOT_INITED;
    int32_t numerator = 0;
    int32_t denominator = 0;
    get_blit_scale(numerator, denominator);
    // op.valid() is false for a rule whose table is null. The pixel loops index the table without
    // a check, so it must be caught here.
    if (numerator <= 0 || denominator <= 0 || !op.valid()) return INVALID_PARAM;

    // Sprite rows are packed without padding, so the pitch is simply the width.
    const size_t src_pitch = static_cast<size_t>(sp.width());
    const size_t dst_pitch = static_cast<size_t>(dst->pitch());
    // Where the pixel buffers end: row fetches of sixteen bytes never read past them.
    const uint8_t* src_end = sp.pixels() + src_pitch * static_cast<size_t>(sp.height());
    // Ends after the last visible pixel of the last row, not after its full pitch. With pitch 128,
    // width 100 and height 10 that is 9 * 128 + 100 = 1252 bytes from the start.
    const uint8_t* dst_end = dst->bits() + dst_pitch * static_cast<size_t>(std::max(dst->height() - 1, 0)) +
                             static_cast<size_t>(std::max(dst->width(), 0));
    // Any equal pair, such as 3/3, counts as unscaled and leaves the scale tables alone.
    if (numerator == denominator) {
        // The stored pixels begin at the trim offsets, so these are added to the position asked
        // for. Widening x and y first keeps the sums from overflowing.
        const int64_t tx = int64_t{x} + sp.left_trim();
        const int64_t ty = int64_t{y} + sp.top_trim();
        const clipped c = clip_target(*dst, tx, ty, sp.width(), sp.height());
        if (c.empty()) return OK;
        // Skips the source rows and columns that were clipped off: with ty = -3 and c.top = 0,
        // drawing starts at source row 3.
        const uint8_t* src = sp.pixels() + static_cast<size_t>(c.top - ty) * src_pitch + static_cast<size_t>(c.left - tx);
        uint8_t* out = dst->pixel_address(static_cast<int32_t>(c.left), static_cast<int32_t>(c.top));
        const auto w = static_cast<int32_t>(c.right - c.left), h = static_cast<int32_t>(c.bottom - c.top);
#ifdef VORLAK_BLIT_SHUFFLES
        if (blit_permuted_lookups()) {
            if constexpr (has_wide_rows<Op>) rows_wide(op, src, src_pitch, out, dst_pitch, w, h);
            else rows_unscaled_permuted(op, src, src_pitch, out, dst_pitch, w, h);
        } else {
            rows_unscaled(op, src, src_pitch, out, dst_pitch, w, h);
        }
#else
        rows_unscaled(op, src, src_pitch, out, dst_pitch, w, h);
#endif
        present(*dst, c.left, c.top, c.right - c.left, c.bottom - c.top);
        return OK;
    }

    // When the ratio cannot be selected nothing is drawn, yet the caller still gets OK.
    if (!select_blit_scale(numerator, denominator)) return OK;
    // Tested before clipping, so that a rule that cannot enlarge is refused wherever the sprite
    // lies.
    if (numerator > denominator && !may_enlarge) return NOT_FEATURE;
    blit_scale_state& state = blit_scale();
    const double ratio = state.scale_ratio;
    // The trim is scaled but the position is not, and the sum is cut towards zero. A trim of 3 at
    // ratio 0.5 gives 11 for x = 10 (from 11.5) but -8 for x = -10 (from -8.5).
    const auto tx = static_cast<int64_t>(std::trunc(sp.left_trim() * ratio + x));
    const auto ty = static_cast<int64_t>(std::trunc(sp.top_trim() * ratio + y));
    // A small sprite may shrink to nothing: width 1 at ratio 0.5 gives 0, so the clipped area is
    // empty and the draw ends with OK.
    const auto tw = static_cast<int64_t>(std::trunc(sp.width() * ratio));
    const auto th = static_cast<int64_t>(std::trunc(sp.height() * ratio));
    const clipped c = clip_target(*dst, tx, ty, tw, th);
    if (c.empty()) return OK;
    const auto hidden_x = static_cast<int32_t>(c.left - tx);
    const auto hidden_y = static_cast<int32_t>(c.top - ty);
    const auto visible_x = static_cast<int32_t>(c.right - c.left);
    const auto visible_y = static_cast<int32_t>(c.bottom - c.top);
    uint8_t* out = dst->pixel_address(static_cast<int32_t>(c.left), static_cast<int32_t>(c.top));

    if (numerator < denominator) {
        // When shrinking, steps are counted in destination pixels. The hidden ones before the clip
        // edge count too, because the first visible source pixel depends on them.
        ensure_scale_steps(std::max(hidden_x + visible_x, hidden_y + visible_y));
        const step_list cols = shrink_steps(state.steps.data(), hidden_x, visible_x, sp.width(), state.columns);
        const step_list rows = shrink_steps(state.steps.data(), hidden_y, visible_y, sp.height(), state.rows);
        if (cols.dest_count == 0 || rows.dest_count == 0) return OK;
        const uint8_t* src = sp.pixels() + static_cast<size_t>(rows.first_source) * src_pitch +
                             static_cast<size_t>(cols.first_source);
        rows_shrunk(op, src, src_pitch, src_end, out, dst_pitch, state.columns.data(), cols.dest_count,
                    state.rows.data(), rows.dest_count, state);
        // The area presented uses the counts from the step lists, which are what was really drawn,
        // and not the visible size.
        present(*dst, c.left, c.top, cols.dest_count, rows.dest_count);
        return OK;
    }

    // When enlarging, steps are counted in source pixels, so the sprite's larger side sets the
    // length needed.
    ensure_scale_steps(std::max(sp.width(), sp.height()));
    const step_list cols = enlarge_runs(state.steps.data(), hidden_x, visible_x, sp.width(), state.columns);
    const step_list rows = enlarge_runs(state.steps.data(), hidden_y, visible_y, sp.height(), state.rows);
    if (cols.dest_count == 0 || rows.dest_count == 0) return OK;
    const uint8_t* src =
        sp.pixels() + static_cast<size_t>(rows.first_source) * src_pitch + static_cast<size_t>(cols.first_source);
    const size_t line = static_cast<size_t>(cols.dest_count) + 4;
    // rows_enlarged writes to both buffers without checking their size, so they must be long
    // enough by now. They only grow, and later draws reuse them.
    for (std::vector<uint8_t>* v : {&state.line_values, &state.line_mask})
        if (v->size() < line) v->resize(line);
    rows_enlarged(op, src, src_pitch, src_end, out, dst_pitch, dst_end, state.columns.data(), cols.source_count,
                  state.rows.data(), rows.source_count, cols.dest_count, state);
    present(*dst, c.left, c.top, cols.dest_count, rows.dest_count);
    return OK;
}

// The scaled forms draw at their own ratio and leave the library's ratio as it was.
template <class Op>
result draw_sprite_at(const sprite& sp, surface* dst, int32_t x, int32_t y, const Op& op, bool may_enlarge,
                      int32_t numerator, int32_t denominator) {
    // draw_sprite takes its ratio from the library's setting, so that is replaced for one draw.
    // All its early returns come back here, so the old ratio is put back after a failed draw as
    // well.
    int32_t saved_n = 0;
    int32_t saved_d = 0;
    get_blit_scale(saved_n, saved_d);
    set_blit_scale(numerator, denominator);
    const result r = draw_sprite(sp, dst, x, y, op, may_enlarge);
    set_blit_scale(saved_n, saved_d);
    return r;
}

}  // namespace

// The key is the caller's and may differ from the sprite's own, which only draw, draw_scaled and
// fill_shape use.
result sprite::blit(surface* d, uint8_t key, int32_t x, int32_t y) {
    return draw_sprite(*this, d, x, y, op_plain{key}, true);
}
result sprite::blit_scaled(surface* d, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t den) {
    return draw_sprite_at(*this, d, x, y, op_plain{key}, true, n, den);
}
// Takes only the shape from the sprite: each pixel other than the key becomes `colour`, whatever
// its own value.
result sprite::blit_silhouette(surface* d, uint8_t key, int32_t x, int32_t y, uint8_t colour) {
    return draw_sprite(*this, d, x, y, op_silhouette{key, colour}, true);
}
result sprite::blit_silhouette_scaled(surface* d, uint8_t key, int32_t x, int32_t y, uint8_t colour, int32_t n,
                                      int32_t den) {
    return draw_sprite_at(*this, d, x, y, op_silhouette{key, colour}, true, n, den);
}
// Each drawn pixel s becomes table[s], so the table needs 256 entries. The final false makes any
// enlarging ratio return NOT_FEATURE.
result sprite::blit_remapped(surface* d, uint8_t key, int32_t x, int32_t y, const uint8_t* table) {
    return draw_sprite(*this, d, x, y, op_remapped{key, table}, false);
}
// Like blit_remapped it cannot enlarge, so n must not exceed den.
result sprite::blit_remapped_scaled(surface* d, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t den,
                                    const uint8_t* table) {
    return draw_sprite_at(*this, d, x, y, op_remapped{key, table}, false, n, den);
}
// Pixels of SHADOW_COLOUR replace the destination pixel d with table[d]; the other drawn pixels
// are copied as they are.
result sprite::blit_with_shadow(surface* d, uint8_t key, int32_t x, int32_t y, const uint8_t* table) {
    return draw_sprite(*this, d, x, y, op_with_shadow{key, table}, true);
}
result sprite::blit_with_shadow_scaled(surface* d, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t den,
                                       const uint8_t* table) {
    return draw_sprite_at(*this, d, x, y, op_with_shadow{key, table}, true, n, den);
}
// Takes no key, because only pixels of SHADOW_COLOUR are drawn and the rest of the sprite is
// passed over.
result sprite::blit_shadow_only(surface* d, int32_t x, int32_t y, const uint8_t* table) {
    return draw_sprite(*this, d, x, y, op_shadow_only{table}, true);
}
result sprite::blit_shadow_only_scaled(surface* d, int32_t x, int32_t y, int32_t n, int32_t den,
                                       const uint8_t* table) {
    return draw_sprite_at(*this, d, x, y, op_shadow_only{table}, true, n, den);
}
// The sprite serves as a stencil: wherever it is not the key, shadow pixels included, the
// destination pixel d becomes table[d].
result sprite::blit_shaded(surface* d, uint8_t key, int32_t x, int32_t y, const uint8_t* table) {
    return draw_sprite(*this, d, x, y, op_shaded{key, table}, true);
}
result sprite::blit_shaded_scaled(surface* d, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t den,
                                  const uint8_t* table) {
    return draw_sprite_at(*this, d, x, y, op_shaded{key, table}, true, n, den);
}
// Differs from blit_shaded in leaving the destination under SHADOW_COLOUR pixels unchanged.
result sprite::blit_body_shaded(surface* d, uint8_t key, int32_t x, int32_t y, const uint8_t* table) {
    return draw_sprite(*this, d, x, y, op_body_shaded{key, table}, true);
}
result sprite::blit_body_shaded_scaled(surface* d, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t den,
                                       const uint8_t* table) {
    return draw_sprite_at(*this, d, x, y, op_body_shaded{key, table}, true, n, den);
}
// The table holds 256 rows of 256 entries, one row for each sprite colour. Sprite pixel 2 over
// destination pixel 5 reads entry 2 * 256 + 5 = 517, so a 256-byte table as used by the shading
// rules is too short.
result sprite::blit_blended(surface* d, uint8_t key, int32_t x, int32_t y, const uint8_t* table) {
    return draw_sprite(*this, d, x, y, op_blended{key, table}, true);
}
result sprite::blit_blended_scaled(surface* d, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t den,
                                   const uint8_t* table) {
    return draw_sprite_at(*this, d, x, y, op_blended{key, table}, true, n, den);
}

result sprite::draw(surface* d, int32_t x, int32_t y) { return blit(d, colour_key_, x, y); }
result sprite::draw_scaled(surface* d, int32_t x, int32_t y, int32_t n, int32_t den) {
    return blit_scaled(d, colour_key_, x, y, n, den);
}
result sprite::fill_shape(surface* d, int32_t x, int32_t y, uint8_t colour) {
    return blit_silhouette(d, colour_key_, x, y, colour);
}

}  // namespace vorlak
