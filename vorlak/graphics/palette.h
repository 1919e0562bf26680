/** @file palette.h The library's 256-colour palettes: the screen palette, colour cycles and fades. */
#pragma once
#include <cstdint>

#include "vorlak/core/colour_convert.h"
#include "vorlak/core/result.h"

namespace vorlak {

class timer;

/// One palette entry in the platform's palette-entry layout.
struct palette_entry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

/// Entry flags.
constexpr uint8_t PC_RESERVED = 1;    ///< reserved for animation
constexpr uint8_t PC_EXPLICIT = 2;    ///< red (with green as high byte) names a system palette index
constexpr uint8_t PC_NOCOLLAPSE = 4;  ///< never merged with another entry

/// One colour-table entry of a bitmap (blue first, as bitmaps store it).
struct rgb_quad {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

/// The 40-byte bitmap information header kept in memory (not a file layout: writers
/// serialise it field by field).
struct bitmap_info_header {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;  ///< negative: rows run top-down
    uint16_t planes = 1;
    uint16_t bit_count = 8;
    uint32_t compression = 0;
    uint32_t size_image = 0;
    int32_t x_pels_per_meter = 0;
    int32_t y_pels_per_meter = 0;
    uint32_t colours_used = 256;
    uint32_t colours_important = 0;
};

/// Header and colour table together, as a surface keeps them.
struct bitmap_info {
    bitmap_info_header header;
    rgb_quad colours[256];
};

/// The entries the program may animate; the others hold the 20 static colours.
constexpr int FIRST_FREE_COLOUR = 10;
constexpr int LAST_FREE_COLOUR = 245;
constexpr int FREE_COLOUR_COUNT = 236;
constexpr int PALETTE_CYCLE_SLOTS = 5;

/// The 20 static colours, entries 0-9 then 246-255, as (red, green, blue, 0).
extern const palette_entry STATIC_COLOURS[20];

/// A colour cycle slot: a range of entries rotated by a timer.
struct palette_cycle {
    int32_t id = -1;  ///< -1: free slot
    timer* cycle_timer = nullptr;
    uint8_t first = 0;
    uint8_t count = 0;
    palette_entry* saved = nullptr;  ///< the entries as they were when the cycle was defined
};

class palette {
public:
    palette();
    ~palette();
    /// Copies take the entries and the serial; cycles and their timers stay with the original.
    palette(const palette& other);
    palette& operator=(const palette& other);

    /// Removes all cycles and loads the default colours (or the system palette in system
    /// palette mode); draws a new serial. Returns 0.
    result reset();
    /// Makes this palette current and, when its serial was not the last animated one, animates
    /// entries 10-245 onto the screen. 7 without a screen palette.
    result apply();

    /// Entry first + i as (blue, green, red, 0) into out[i]; explicit entries give the system
    /// colour they name. 3 for a null table or a range outside 0-255, 7 without a screen palette.
    result get_rgbquads(rgb_quad* out, int first, int count) const;
    /// Entry first + i takes in[i] with flags reserved | no collapse; new serial.
    result set_rgbquads(const rgb_quad* in, int first, int count);
    /// Entries 10-245 take the colours of the table's entries 10-245, flags kept; new serial.
    result set_free_range(const bitmap_info* info);
    /// Entries first .. first + count - 1 take the records given (flags included); new serial.
    /// 3 for null records or a range outside 0-255.
    result set_entries(int first, int count, const palette_entry* records);

    /// Draws a new non-zero serial from the library's generator.
    void new_serial();

    /// Defines (or replaces) a stopped cycle over first .. first + count - 1, which must lie
    /// within 10-245. 3 for a bad range or the id -1, 7 without a screen palette, 15 when all
    /// five slots hold other cycles, 4 without memory.
    result add_cycle(int32_t id, int first, int count, uint32_t interval_ms);
    /// 11 when no cycle has the id; 7 when it has no timer; else the timer's start result.
    result start_cycle(int32_t id);
    void stop_cycle(int32_t id);
    /// Stops the cycle, restores the range's colours on the palette and the screen, and
    /// compacts the slots.
    void remove_cycle(int32_t id);
    /// Frees every slot; the colours stay as the cycles left them.
    void remove_all_cycles();
    /// Slot holding the id, else the first free slot, else PALETTE_CYCLE_SLOTS.
    int find_cycle(int32_t id) const;
    const palette_cycle& cycle(int slot) const { return cycles_[slot]; }
    /// Rotates the cycle's colours one place towards the lower index and shows them.
    void step_cycle(int32_t id);

    /// Blocking fade of the range from the present colours to the target's, steps + 1 frames,
    /// each at least ms long on the platform clock, each presented. 3 for steps below 1 or a
    /// bad range, 16 for a null target, 7 without a screen palette; 0 (also at once in system
    /// palette mode).
    result fade_to(const palette* target, int first, int count, int steps, uint32_t ms);
    /// The same towards this palette's entry at index; makes the palette current first.
    result fade_to_colour(int index, int first, int count, int steps, uint32_t ms);

    palette_entry* entries() { return entries_; }
    const palette_entry* entries() const { return entries_; }
    /// The entry's colour as red | green << 8 | blue << 16 (explicit entries resolved).
    uint32_t color(int index) const;
    uint32_t serial() const { return serial_; }

    /// Colour matching; defined in colour_match.cpp and remap.cpp.
    int nearest_colour(uint8_t red, uint8_t green, uint8_t blue, bool skip_reserved) const;
    /// Index of the candidate whose (saturation, hue) cylinder point with height value lies
    /// nearest; `table` holds the HSV form of this palette's 256 entries.
    int nearest_hsv(const hsv_colour& target, const hsv_colour* table, bool skip_reserved) const;
    /// True when the entry may be chosen by a search that skips reserved colours.
    bool is_candidate(int index) const;
    result build_brightness_table(uint8_t* table, int first, int count, int percent) const;
    result build_blend_table(const palette* other, uint8_t* table, int first, int count,
                             int weight_a, int weight_b) const;
    result build_tint_table(int index, uint8_t* table, int first, int count, int weight_a,
                            int weight_b) const;
    result build_match_table(const palette* other, uint8_t* table, int first, int count) const;

private:
    void free_cycle(palette_cycle& slot);

    palette_entry entries_[256];
    uint32_t serial_ = 0;
    palette_cycle cycles_[PALETTE_CYCLE_SLOTS];
};

/// The timer callback of a cycle: steps the cycle `id` of the palette (null: nothing).
void palette_cycle_step(int32_t id, palette* target);

/// Builds the library's screen palette: static colours at 0-9 and 246-255, black elsewhere,
/// written to the screen. In system mode the screen's colours are taken as they stand and
/// nothing is ever animated.
void create_gdi_palette(bool system_mode);
void delete_gdi_palette();
/// The 256 entries of the screen palette as the library last wrote them; null when none exists.
const palette_entry* gdi_palette_handle();
bool system_palette_mode();
/// The palette last applied (null when none, or when it has been destroyed).
palette* current_palette();
uint32_t last_applied_serial();
/// The colour a palette entry shows: explicit entries resolve to the system colour they name.
palette_entry resolve_entry(const palette_entry& entry);

}  // namespace vorlak
