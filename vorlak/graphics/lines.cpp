/** @file lines.cpp Solid, dotted and dashed lines and spans, bevels and dotted frames. */
#include <algorithm>
#include <cstring>
#include <utility>

#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/surface_internal.h"

namespace vorlak {

namespace {

// Lines between far-apart points need products beyond 64 bits for their closed form.
__extension__ typedef __int128 wide_int;

/// The two-colour dash pattern, counting from the first pixel drawn.
class dash_pattern {
public:
    // Takes any phase but needs positive lengths, which dash_ok checks beforehand, as a period of
    // 0 would divide by zero. With lengths 3 and 2, phase 4 gives m = 4 and a counter of 1: one
    // pixel of colour b, then a full run of a. Phase -1 also gives m = 4.
    dash_pattern(int32_t colour_a, int32_t colour_b, int32_t length_a, int32_t length_b,
                 int32_t phase)
        : colour_a_(colour_a), colour_b_(colour_b), length_a_(length_a), length_b_(length_b) {
        const int64_t period = int64_t{length_a} + length_b;
        int64_t m = phase % period;
        if (m < 0) m += period;
        counter_ = m < length_a ? m - length_a : length_b - (m - length_a);
    }

    /// Colour of the next pixel, -1 to leave it.
    int32_t next() {
        // A negative counter holds minus the pixels left in the a run, a positive one the pixels
        // left in the b run. It is not 0 between calls: each run's last pixel loads the full
        // length of the other.
        if (counter_ < 0) {
            if (++counter_ == 0) counter_ = length_b_;
            return colour_a_;
        }
        counter_ = counter_ == 1 ? -int64_t{length_a_} : counter_ - 1;
        return colour_b_;
    }

private:
    int32_t colour_a_, colour_b_, length_a_, length_b_;
    int64_t counter_;
};

// Both colours -1 would leave every pixel alone, so that pattern is refused along with lengths
// below 1.
bool dash_ok(int32_t colour_a, int32_t colour_b, int32_t length_a, int32_t length_b) {
    return length_a > 0 && length_b > 0 && !(colour_a == -1 && colour_b == -1);
}

/// The same pattern as seen from the line's other end.
int32_t reversed_phase(int32_t length_a, int32_t length_b, int32_t phase) {
    // Only the sum of the lengths counts, so callers may swap them before or after. The outer
    // remainder turns a full period into 0: with lengths 3 and 2, phase 0 gives 5 % 5 = 0 and
    // phase 4 gives 1.
    const int64_t period = int64_t{length_a} + length_b;
    int64_t p = (period - phase % period) % period;
    return static_cast<int32_t>(p);
}

/// The points of a line from (x1, y1) to (x2, y2) with x1 < x2 and y1 != y2, as the
/// Bresenham stepping makes them: step j (0 .. length) moves j along the main axis and
/// minor(j) along the other, and minor(j) has a closed form, so any point is found at once.
struct line_steps {
    int32_t x1, y1;
    int64_t dx, ady;
    int sy;
    // A line of exactly 45 degrees is not steep, so x is its main axis.
    bool steep;

    line_steps(int32_t ax, int32_t ay, int32_t bx, int32_t by)
        : x1(ax), y1(ay), dx(int64_t{bx} - ax), ady(std::abs(int64_t{by} - ay)),
          sy(by > ay ? 1 : -1), steep(std::abs(int64_t{by} - ay) > int64_t{bx} - ax) {}

    int64_t length() const { return steep ? ady : dx; }
    int64_t minor(int64_t j) const {
        const int64_t major = steep ? ady : dx, other = steep ? dx : ady;
        // Rounds other * j / major to the nearest whole number, exact halves down. With major 4
        // and other 2, steps 0 to 4 give 0, 0, 1, 1, 2; the last step lands exactly on the end
        // point.
        return static_cast<int64_t>((wide_int{2} * other * j + major - 1) / (wide_int{2} * major));
    }
    int64_t x_at(int64_t j) const { return x1 + (steep ? minor(j) : j); }
    int64_t y_at(int64_t j) const { return y1 + sy * (steep ? j : minor(j)); }
};

/// v + d, kept inside the 32-bit range (frames may be given at its very ends).
int32_t step(int32_t v, int32_t d) { return detail::clamp32(int64_t{v} + d); }

/// Smallest j in [0, limit] for which pred(j) holds (pred monotone), or limit + 1.
template <typename Pred>
int64_t first_step(int64_t limit, Pred pred) {
    // The value limit + 1 stands for no match; pred is not asked about it, since mid stays below
    // hi.
    int64_t lo = 0, hi = limit + 1;
    while (lo < hi) {
        int64_t mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

/// Draws the clipped general line, calling plot(x, y) for every pixel in drawing order.
template <typename Plot>
void clipped_line(const rect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
    // Steps run from left to right whatever the order of the end points. Callers must have dealt
    // with vertical and horizontal lines, which line_steps does not take.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Rising means towards smaller y, that is, towards the top edge of the clip.
    const bool rising = y2 < y1;
    // Quick refusals only. They let a line that merely touches the exclusive right or bottom edge
    // through; the tests in the loop below are exact.
    if (clip.right < x1 || clip.left > x2) return;
    if (rising ? (clip.top > y1 || clip.bottom < y2) : (clip.bottom < y1 || clip.top > y2)) return;
    const line_steps line(x1, y1, x2, y2);
    const int64_t n = line.length();
    // The entry point: the first point at or right of the left edge and past the edge the line
    // comes from. Both conditions only ever turn true as j grows.
    int64_t j_left = first_step(n, [&](int64_t j) { return line.x_at(j) >= clip.left; });
    // A rising line comes in over the bottom edge, a falling one over the top edge.
    int64_t j_side = first_step(n, [&](int64_t j) {
        return rising ? line.y_at(j) < clip.bottom : line.y_at(j) >= clip.top;
    });
    // Starting at the later of the two entries skips the hidden part without stepping through it:
    // from (-100, 0) to (100, 50) with the clip starting at 0, 0, drawing begins at step 100, at
    // (0, 25). If either search found nothing, j starts at n + 1 and no pixel is drawn.
    for (int64_t j = std::max(j_left, j_side); j <= n; ++j) {
        int64_t x = line.x_at(j), y = line.y_at(j);
        // Neither coordinate ever turns back, so the first point outside ends the line. Plotted
        // points are thus inside the clip, and plot can write without checks of its own.
        if (x >= clip.right || y < clip.top || y >= clip.bottom) return;
        plot(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
}

}  // namespace

void surface::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    if (!bits_) return;
    // Equal end points come this way too, and draw_vline draws nothing for them.
    if (x1 == x2) return draw_vline(x1, y1, y2, colour);
    if (y1 == y2) return draw_hline(x1, x2, y1, colour);
    const uint8_t value = static_cast<uint8_t>(colour);
    clipped_line(clip_, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        bits_[static_cast<size_t>(y) * static_cast<size_t>(pitch_) + static_cast<size_t>(x)] = value;
    });
}

// Both ends are drawn, in either order, but equal ends draw nothing. The clip's right edge is
// exclusive: from 9 to 2 with a clip of 0 to 6 fills pixels 2 to 5.
void surface::draw_hline(int32_t x1, int32_t x2, int32_t y, int32_t colour) {
    if (!bits_ || y < clip_.top || y >= clip_.bottom || x1 == x2) return;
    int32_t lo = std::max(std::min(x1, x2), clip_.left);
    int32_t hi = std::min(std::max(x1, x2), clip_.right - 1);
    // Without this a span outside the clip would give memset a negative length, which turns into a
    // huge size.
    if (lo > hi) return;
    std::memset(bits_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_) + static_cast<size_t>(lo),
                static_cast<uint8_t>(colour), static_cast<size_t>(hi - lo + 1));
}

void surface::draw_vline(int32_t x, int32_t y1, int32_t y2, int32_t colour) {
    if (!bits_ || x < clip_.left || x >= clip_.right || y1 == y2) return;
    int32_t lo = std::max(std::min(y1, y2), clip_.top);
    int32_t hi = std::min(std::max(y1, y2), clip_.bottom - 1);
    for (int32_t y = lo; y <= hi; ++y)
        bits_[static_cast<size_t>(y) * static_cast<size_t>(pitch_) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(colour);
}

void surface::draw_dotted_hline(int32_t x1, int32_t x2, int32_t y, int32_t colour) {
    if (!bits_ || y < clip_.top || y >= clip_.bottom || x1 == x2) return;
    int32_t lo = std::max(std::min(x1, x2), clip_.left);
    int32_t hi = std::min(std::max(x1, x2), clip_.right - 1);
    if (lo > hi) return;
    // Dots are counted from the first visible pixel, so clipping the left end moves them. An odd
    // last pixel stays empty: 5 pixels give dots at 0 and 2, 6 give dots at 0, 2 and 4.
    const int32_t dots = (hi - lo + 1) / 2;
    uint8_t* row = bits_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_);
    for (int32_t k = 0; k < dots; ++k) row[lo + 2 * k] = static_cast<uint8_t>(colour);
}

void surface::draw_dotted_vline(int32_t x, int32_t y1, int32_t y2, int32_t colour) {
    if (!bits_ || x < clip_.left || x >= clip_.right || y1 == y2) return;
    int32_t lo = std::max(std::min(y1, y2), clip_.top);
    int32_t hi = std::min(std::max(y1, y2), clip_.bottom - 1);
    if (lo > hi) return;
    const int32_t dots = (hi - lo + 1) / 2;
    for (int32_t k = 0; k < dots; ++k)
        bits_[static_cast<size_t>(lo + 2 * k) * static_cast<size_t>(pitch_) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(colour);
}

void surface::draw_dashed_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour_a,
                               int32_t colour_b, int32_t length_a, int32_t length_b,
                               int32_t phase) {
    if (!bits_) return;
    if (x1 == x2) return draw_dashed_vline(x1, y1, y2, colour_a, colour_b, length_a, length_b, phase);
    if (y1 == y2) return draw_dashed_hline(x1, x2, y1, colour_a, colour_b, length_a, length_b, phase);
    if (!dash_ok(colour_a, colour_b, length_a, length_b)) return;
    // The ends are put in order here, although clipped_line would do it too, because the pattern
    // has to be turned round together with them.
    if (x2 < x1) {
        phase = reversed_phase(length_a, length_b, phase);
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(colour_a, colour_b);
        std::swap(length_a, length_b);
    }
    dash_pattern dash(colour_a, colour_b, length_a, length_b, phase);
    // The pattern advances once for each visible pixel, so the phase applies where the line enters
    // the clip, not at its end point.
    clipped_line(clip_, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        int32_t c = dash.next();
        // A colour of -1 leaves the pixel as it is, but next() has already counted it, so gaps
        // keep their length.
        if (c != -1)
            bits_[static_cast<size_t>(y) * static_cast<size_t>(pitch_) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(c);
    });
}

void surface::draw_dashed_hline(int32_t x1, int32_t x2, int32_t y, int32_t colour_a,
                                int32_t colour_b, int32_t length_a, int32_t length_b,
                                int32_t phase) {
    if (!bits_ || y < clip_.top || y >= clip_.bottom || x1 == x2) return;
    if (!dash_ok(colour_a, colour_b, length_a, length_b)) return;
    if (x2 < x1) {
        phase = reversed_phase(length_a, length_b, phase);
        std::swap(x1, x2);
        std::swap(colour_a, colour_b);
        std::swap(length_a, length_b);
    }
    // When nothing is visible lo exceeds hi and the loop does not run. Otherwise the phase applies
    // at lo, the first visible pixel.
    int32_t lo = std::max(x1, clip_.left), hi = std::min(x2, clip_.right - 1);
    dash_pattern dash(colour_a, colour_b, length_a, length_b, phase);
    uint8_t* row = bits_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_);
    for (int32_t x = lo; x <= hi; ++x) {
        int32_t c = dash.next();
        if (c != -1) row[x] = static_cast<uint8_t>(c);
    }
}

void surface::draw_dashed_vline(int32_t x, int32_t y1, int32_t y2, int32_t colour_a,
                                int32_t colour_b, int32_t length_a, int32_t length_b,
                                int32_t phase) {
    if (!bits_ || x < clip_.left || x >= clip_.right || y1 == y2) return;
    if (!dash_ok(colour_a, colour_b, length_a, length_b)) return;
    // Turned round as in the horizontal case, so that the loop can run downwards.
    if (y1 > y2) {
        phase = reversed_phase(length_a, length_b, phase);
        std::swap(y1, y2);
        std::swap(colour_a, colour_b);
        std::swap(length_a, length_b);
    }
    int32_t lo = std::max(y1, clip_.top), hi = std::min(y2, clip_.bottom - 1);
    dash_pattern dash(colour_a, colour_b, length_a, length_b, phase);
    for (int32_t y = lo; y <= hi; ++y) {
        int32_t c = dash.next();
        if (c != -1)
            bits_[static_cast<size_t>(y) * static_cast<size_t>(pitch_) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(c);
    }
}

// Right and bottom are the last column and row drawn. The spans are staggered so that, with sides
// of at least three pixels, each corner belongs to one line: both top corners are light, both
// bottom ones dark. The steps are clamped so that coordinates at the ends of the 32-bit range do
// not wrap.
void surface::draw_bevel_ltrb(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int32_t light, int32_t dark) {
    draw_hline(step(left, 1), right, top, light);
    draw_hline(left, step(right, -1), bottom, dark);
    draw_vline(left, top, step(bottom, -1), light);
    draw_vline(right, step(top, 1), bottom, dark);
}

result surface::draw_bevel(const rect* area, int32_t light, int32_t dark) {
    if (!bits_) return NOT_INITED;
    if (!area) return INVALID_PARAM;
    // The rectangle's right and bottom are exclusive, the frame's inclusive: an area from 0 to 10
    // has its far lines at 9.
    draw_bevel_ltrb(area->left, area->top, step(area->right, -1), step(area->bottom, -1), light, dark);
    return OK;
}

// Staggered like the bevel, which also shifts the dots: on a frame from 0 to 9 the top and right
// sides have dots at 1, 3, 5 and 7, the bottom and left sides at 0, 2, 4 and 6.
void surface::draw_dotted_frame_ltrb(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     int32_t colour) {
    draw_dotted_hline(step(left, 1), right, top, colour);
    draw_dotted_hline(left, step(right, -1), bottom, colour);
    draw_dotted_vline(left, top, step(bottom, -1), colour);
    draw_dotted_vline(right, step(top, 1), bottom, colour);
}

// Without pixels this still returns OK, as the span methods then draw nothing; draw_bevel reports
// NOT_INITED instead.
result surface::draw_dotted_frame(const rect* area, int32_t colour) {
    if (!area) return NULL_ARGUMENT;
    draw_dotted_frame_ltrb(area->left, area->top, step(area->right, -1), step(area->bottom, -1), colour);
    return OK;
}

// A bevel with both colours equal, so the result codes are those of draw_bevel.
result surface::draw_flat_frame(const rect* area, int32_t colour) {
    return draw_bevel(area, colour, colour);
}

}  // namespace vorlak
