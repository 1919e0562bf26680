/** @file blit_scale.h The library-wide sprite scale ratio, its step table and the per-draw step lists. */
#pragma once
#include <cstdint>
#include <vector>

namespace vorlak {

/// Largest ratio the blitters draw; a larger one draws nothing.
constexpr float MAX_BLIT_SCALE = 4.0f;

/// Sets the ratio every later sprite draw uses (numerator / denominator). Terms <= 0 are kept
/// but every draw refuses them.
void set_blit_scale(int32_t numerator, int32_t denominator);
void get_blit_scale(int32_t& numerator, int32_t& denominator);

/// Whether the scaled blitters fetch their pixels with byte shuffles (and the table lookups of
/// every blitter go through byte permutes where the processor has those): where the processor
/// has them, unless turned off. Both ways draw the same pixels.
bool blit_shuffles_used();
/// Turns the byte shuffles off (false) or back on where the processor has them; answers
/// whether they are used now.
bool use_blit_shuffles(bool on);

/// The ways the blitters can fetch and look up their pixels: byte by byte in plain rows,
/// with 16-byte shuffles, or (with the shuffles) through 64-byte byte permutes.
enum class blit_path { ROWS, SHUFFLE16, PERMUTE64 };
/// Whether the processor has what the path needs (plain rows: always).
bool blit_path_available(blit_path path);
/// Makes every later blit take the path, where the processor has it (false, nothing changed,
/// where not): tests and benchmarks run each path in turn. Every path draws the same pixels.
bool force_blit_path(blit_path path);
/// The path the blitters take now.
blit_path current_blit_path();

namespace detail {
extern bool permuted_lookups;
extern bool shuffled_shrinking;
}
/// Whether shrunk draws fetch their pixels with 16-byte shuffles: only where that path is
/// forced. Chosen freely, a processor without the 64-byte permutes shrinks in plain rows,
/// which are faster there (the shuffles win only when enlarging).
inline bool blit_shuffled_shrinking() { return detail::shuffled_shrinking; }
/// Whether the blitters' table lookups go through byte permutes (with the shuffles, where the
/// processor has 64-byte byte permutes).
inline bool blit_permuted_lookups() { return detail::permuted_lookups; }

/// One group of sixteen destination columns of a scaled draw: the first source byte its
/// fetch reads and how many sixteen-byte pieces it reads from there.
struct blit_shuffle_group {
    int32_t base;
    int32_t pieces;
};

/// The shared scale state. `scale_ratio`, the first `steps_built` entries of `steps` and the
/// cached pair always describe the same accepted ratio; the entries are built as far as a draw
/// needs (a frame of figures at many depths changes the ratio hundreds of times, and most
/// figures need a few dozen entries).
struct blit_scale_state {
    int32_t numerator = 1;
    int32_t denominator = 1;
    float scale_ratio = 0.0f;
    int32_t cache_numerator = -1;
    int32_t cache_denominator = -1;
    std::vector<int32_t> steps;
    int32_t steps_built = 0;
    // Per-draw lists, kept to avoid allocating on every draw.
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    // One destination row of an enlarged draw: the values and which pixels take them.
    std::vector<uint8_t> line_values;
    std::vector<uint8_t> line_mask;
    // For each destination column the source pixel it shows (and, enlarging, the first
    // column of its block).
    std::vector<int32_t> column_offsets;
    // Per draw, the shuffles that fetch each group of sixteen columns: of the source pixels,
    // and (enlarging) of the block corners in the destination row.
    std::vector<blit_shuffle_group> shuffle_groups;
    std::vector<uint8_t> shuffle_index;
    std::vector<blit_shuffle_group> corner_groups;
    std::vector<uint8_t> corner_index;
};

blit_scale_state& blit_scale();

/// Writes `count` entries of the step table of the pair (both terms > 0): each entry is
/// max / min rounded down or up so that they average max / min, spread by an error term.
/// Shrinking, an entry is the source pixels to advance after a destination pixel; enlarging,
/// the destination pixels one source pixel covers.
void build_scale_steps(int32_t numerator, int32_t denominator, int32_t count, int32_t* out);

/// The float ratio the draws use: both terms as floats, the quotient rounded to float.
float compute_scale_ratio(int32_t numerator, int32_t denominator);

/// Takes the pair (n != d, both > 0) as the cached ratio unless it already is: false, with the
/// state unchanged, when its ratio exceeds MAX_BLIT_SCALE.
bool select_blit_scale(int32_t numerator, int32_t denominator);

/// Makes the state's step table (for its cached pair) at least `count` entries long, built.
void ensure_scale_steps(int32_t count);

/// What a list builder tells the draw: how many target pixels lie hidden before the visible
/// part, the first source pixel drawn, and the destination and source pixels covered.
struct step_list {
    int32_t hidden = 0;
    int32_t first_source = 0;
    int32_t dest_count = 0;
    int32_t source_count = 0;
};

/// Shrinking: `out` gets one source advance per visible destination pixel. `hidden` target
/// pixels come before the visible ones, `visible` are drawn; the list is cut where the next
/// source pixel would lie past `source_size`. dest_count 0 when nothing remains.
step_list shrink_steps(const int32_t* steps, int32_t hidden, int32_t visible, int32_t source_size,
                       std::vector<int32_t>& out);
/// Enlarging: `out` gets one run (destination pixels) per drawn source pixel; runs hidden in
/// part contribute their visible rest, the last run is cut so the runs add up to `visible`
/// (or less when the source runs out first).
step_list enlarge_runs(const int32_t* steps, int32_t hidden, int32_t visible, int32_t source_size,
                       std::vector<int32_t>& out);

}  // namespace vorlak
