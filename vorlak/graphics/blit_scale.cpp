/** @file blit_scale.cpp The scale ratio, the step table built with an error term, and the step lists. */
#include "vorlak/graphics/blit_scale.h"

#include <algorithm>

namespace vorlak {

// Keeps one process-wide scale state and turns a numerator/denominator pair into the per-pixel
// step lists that a scaled draw follows. The requested pair is only stored; selecting a pair
// accepts or refuses its ratio and marks the step table stale, and ensuring steps then fills the
// table. Shrinking or enlarging lists are cut from that table, so selection must come before
// ensuring, and ensuring before cutting. Separate flags record which pixel-fetching path is in
// use, starting from what the processor supports.
blit_scale_state& blit_scale() {
    static blit_scale_state state;
    return state;
}

namespace {

bool processor_shuffles() {
#if defined(__x86_64__) || defined(__i386__)
    // Needed because this can run from a static initialiser, possibly before the compiler runtime
    // has filled in its processor data.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
#else
    return false;
#endif
}

bool processor_permutes() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

// The local static is set on first call, so the flag is valid even when another static initialiser
// asks for it.
bool& shuffles_on() {
    static bool on = processor_shuffles();
    return on;
}

}  // namespace

namespace detail {
// Set during start-up; an initialiser that runs earlier sees false.
bool permuted_lookups = processor_shuffles() && processor_permutes();
bool shuffled_shrinking = false;
}

bool blit_shuffles_used() { return shuffles_on(); }

bool use_blit_shuffles(bool on) {
    shuffles_on() = on && processor_shuffles();
    detail::permuted_lookups = shuffles_on() && processor_permutes();
    // Drops the choice left by a forced 16-byte path, so shrinking goes back to its default.
    detail::shuffled_shrinking = false;
    return shuffles_on();
}

bool blit_path_available(blit_path path) {
    switch (path) {
        case blit_path::ROWS: return true;
        case blit_path::SHUFFLE16: return processor_shuffles();
        case blit_path::PERMUTE64: return processor_shuffles() && processor_permutes();
    }
    return false;
}

bool force_blit_path(blit_path path) {
    // Checked before any flag is written, so a refusal leaves the current path intact.
    if (!blit_path_available(path)) return false;
    shuffles_on() = path != blit_path::ROWS;
    detail::permuted_lookups = path == blit_path::PERMUTE64;
    detail::shuffled_shrinking = path == blit_path::SHUFFLE16;
    return true;
}

blit_path current_blit_path() {
    // Tested first because the shuffle flag is also on for this path.
    if (detail::permuted_lookups) return blit_path::PERMUTE64;
    return shuffles_on() ? blit_path::SHUFFLE16 : blit_path::ROWS;
}

void set_blit_scale(int32_t numerator, int32_t denominator) {
    blit_scale().numerator = numerator;
    blit_scale().denominator = denominator;
}

void get_blit_scale(int32_t& numerator, int32_t& denominator) {
    numerator = blit_scale().numerator;
    denominator = blit_scale().denominator;
}

float compute_scale_ratio(int32_t numerator, int32_t denominator) {
    const float n = static_cast<float>(numerator);
    const float d = static_cast<float>(denominator);
    return n / d;
}

void build_scale_steps(int32_t numerator, int32_t denominator, int32_t count, int32_t* out) {
    if (!out || count <= 0) return;
    const int64_t max = std::max(numerator, denominator);
    const int64_t min = std::min(numerator, denominator);
    // Also keeps a zero term away from the division below.
    if (min < 2) {
        // Whole multiples (or a refused pair): every entry is the same.
        std::fill(out, out + count, static_cast<int32_t>(max));
        return;
    }
    const int64_t whole = max / min;
    const int64_t up = 2 * (max % min);
    const int64_t down = 2 * min;
    // The starting error sets where the larger entries fall. For 5/2, whole is 2, up 2, down 4 and
    // error -3, giving 2, 3, 2, 3. For 3/2, whole is odd, so error becomes -3 + 3 = 0, giving 2,
    // 1, 2, 1.
    int64_t error = (max % min) - 2 * min;
    if (whole % 2 != 0) error += max;
    for (int32_t i = 0; i < count; ++i) {
        int64_t entry = whole;
        error += up;
        if (error > 0) {
            entry += 1;
            error -= down;
        }
        out[i] = static_cast<int32_t>(entry);
    }
}

bool select_blit_scale(int32_t numerator, int32_t denominator) {
    blit_scale_state& s = blit_scale();
    if (numerator == s.cache_numerator && denominator == s.cache_denominator) return true;
    const float ratio = compute_scale_ratio(numerator, denominator);
    if (ratio > MAX_BLIT_SCALE) return false;
    s.scale_ratio = ratio;
    s.cache_numerator = numerator;
    s.cache_denominator = denominator;
    // Marks the old entries stale while keeping the vector's storage for the next build.
    s.steps_built = 0;
    return true;
}

void ensure_scale_steps(int32_t count) {
    blit_scale_state& s = blit_scale();
    if (count <= s.steps_built) return;
    // Each entry follows from the ones before, so the table is built again from the start, at
    // least twice as long as before so that a series of slightly larger sprites rebuilds rarely.
    const int32_t size = std::max({count, 2 * s.steps_built, 128});
    // The vector never shrinks, so it may be longer than the valid part; only steps_built tells
    // how many entries belong to the cached pair.
    if (s.steps.size() < static_cast<size_t>(size)) s.steps.resize(static_cast<size_t>(size));
    build_scale_steps(s.cache_numerator, s.cache_denominator, size, s.steps.data());
    s.steps_built = size;
}

// Reads up to hidden + visible entries of steps, which must already be built. With steps 2, 3, 2,
// 3, hidden 1, visible 3 and source size 8, first_source is 2 and out is 3, 2, 3.
step_list shrink_steps(const int32_t* steps, int32_t hidden, int32_t visible, int32_t source_size,
                       std::vector<int32_t>& out) {
    step_list r;
    out.clear();
    if (visible <= 0 || hidden < 0) return r;
    int64_t first = 0;
    for (int32_t i = 0; i < hidden; ++i) first += steps[i];
    if (first >= source_size) return r;
    r.hidden = hidden;
    r.first_source = static_cast<int32_t>(first);
    int64_t at = first;
    int64_t consumed = 0;
    // Sized once and written in place: a draw makes two of these lists.
    out.resize(static_cast<size_t>(visible));
    int32_t j = 0;
    for (; j < visible && at < source_size; ++j) {
        const int32_t step = steps[hidden + j];
        out[static_cast<size_t>(j)] = step;
        at += step;
        consumed += step;
    }
    out.resize(static_cast<size_t>(j));
    r.dest_count = j;
    // The last advance may step past the source: in that example 8 pixels are consumed but only 8
    // - 2 = 6 remain, so 6 is reported.
    r.source_count = static_cast<int32_t>(std::min<int64_t>(consumed, source_size - first));
    return r;
}

// Reads steps by source pixel, so up to source_size entries may be needed. With steps 2, 3, 2,
// hidden 3, visible 4 and source size 3, pixel 0 is skipped, pixel 1 keeps 2 + 3 - 3 = 2 columns,
// and out is 2, 2.
step_list enlarge_runs(const int32_t* steps, int32_t hidden, int32_t visible, int32_t source_size,
                       std::vector<int32_t>& out) {
    step_list r;
    out.clear();
    if (visible <= 0 || hidden < 0) return r;
    int32_t k = 0;
    int64_t start = 0;  // first destination pixel of source pixel k, relative to the target edge
    while (k < source_size && start + steps[k] <= hidden) {
        start += steps[k];
        ++k;
    }
    // The hidden part swallows the whole source, so the result stays empty.
    if (k >= source_size) return r;
    r.hidden = hidden;
    r.first_source = k;
    int64_t covered = 0;
    int64_t run = start + steps[k] - hidden;  // the visible rest of a run hidden in part
    while (k < source_size && covered < visible) {
        run = std::min<int64_t>(run, visible - covered);
        out.push_back(static_cast<int32_t>(run));
        covered += run;
        ++k;
        // The guard avoids reading a step beyond the last source pixel.
        if (k < source_size) run = steps[k];
    }
    r.dest_count = static_cast<int32_t>(covered);
    r.source_count = static_cast<int32_t>(out.size());
    return r;
}

}  // namespace vorlak
