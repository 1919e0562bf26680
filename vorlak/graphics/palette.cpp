/** @file palette.cpp Palette objects, their serials, and the library's screen palette. */
#include "vorlak/graphics/palette.h"

#include <plat/screen.h>

#include <cstring>
#include <initializer_list>

#include "vorlak/core/random.h"
#include "vorlak/graphics/palette_state.h"

namespace vorlak {

// Holds the one screen palette state of the process and the palette objects whose colours are sent
// to it. Changing a palette's entries through its setters only draws a new serial; the screen
// follows when apply finds that serial different from the last one shown and hands the free range
// to animate_entries. Entries may name a system colour instead of holding one, so they pass
// through resolve_entry before being shown or read as colours. create_gdi_palette has to run
// first, since apply and several of the setters refuse to work without a screen palette.
const palette_entry STATIC_COLOURS[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

namespace {

screen_palette_state g_state;

// Maps a palette index to its place in the 20-colour table, or -1 for a free entry. The upper
// block follows directly on the lower: 246 gives 246 - 245 - 1 + 10 = 10, and 255 gives 19.
int static_slot(int index) {
    if (index >= 0 && index < FIRST_FREE_COLOUR) return index;
    if (index > LAST_FREE_COLOUR && index < 256) return index - LAST_FREE_COLOUR - 1 + 10;
    return -1;
}

// Comparing count with 256 - first avoids overflow in first + count. An empty range at first = 256
// passes.
bool range_ok(int first, int count) {
    return first >= 0 && count >= 0 && first <= 256 && count <= 256 - first;
}

/// The default colours: static ones kept from collapsing, the free range black and reserved,
/// four static entries referring to the system colours they stand for.
void default_entries(palette_entry* entries, uint8_t static_flags) {
    for (int i = 0; i < 256; ++i) {
        int slot = static_slot(i);
        if (slot >= 0) {
            entries[i] = STATIC_COLOURS[slot];
            entries[i].flags = static_flags;
        } else {
            entries[i] = {0, 0, 0, PC_RESERVED | PC_NOCOLLAPSE};
        }
    }
    // These replace the colours and flags set in the loop. Red carries the index, so 246 resolves
    // through static_slot to table entry 10.
    for (int i : {8, 9, 246, 247}) entries[i] = {static_cast<uint8_t>(i), 0, 0, PC_EXPLICIT};
}

void system_entries(palette_entry* entries) {
    plat::rgb colours[256];
    plat::get_screen_palette(0, 256, colours);
    for (int i = 0; i < 256; ++i) entries[i] = {colours[i].r, colours[i].g, colours[i].b, 0};
}

}  // namespace

screen_palette_state& palette_state() { return g_state; }

// The array is indexed by palette index, not from first, so callers pass all 256 entries. A
// request for 0 to 255 is clamped to 10 to 245, which also keeps it within shown.
void animate_entries(const palette_entry* entries, int first, int count) {
    if (!g_state.exists || g_state.system_mode) return;
    int lo = first < FIRST_FREE_COLOUR ? FIRST_FREE_COLOUR : first;
    int hi = first + count - 1 > LAST_FREE_COLOUR ? LAST_FREE_COLOUR : first + count - 1;
    if (hi < lo) return;
    plat::rgb shown[FREE_COLOUR_COUNT];
    for (int i = lo; i <= hi; ++i) {
        // The stored entry stays unresolved; only the copy sent to the screen has its reference
        // replaced.
        g_state.entries[i] = entries[i];
        palette_entry c = resolve_entry(entries[i]);
        shown[i - lo] = {c.red, c.green, c.blue};
    }
    plat::set_screen_palette(lo, hi - lo + 1, shown, false);
    plat::present();
}

palette_entry resolve_entry(const palette_entry& entry) {
    if (!(entry.flags & PC_EXPLICIT)) return entry;
    // Green is the high byte, so red 4 with green 1 means 260, which is past the palette and gives
    // black.
    int index = entry.red | (entry.green << 8);
    if (index > 255) return {0, 0, 0, entry.flags};
    int slot = static_slot(index);
    // Static indexes are answered from the table without reading the screen, so create_gdi_palette
    // can resolve its defaults before it has written them.
    if (slot >= 0) return {STATIC_COLOURS[slot].red, STATIC_COLOURS[slot].green,
                           STATIC_COLOURS[slot].blue, entry.flags};
    plat::rgb c{};
    plat::get_screen_palette(index, 1, &c);
    return {c.r, c.g, c.b, entry.flags};
}

// Deleting first clears the last applied serial, so the next apply writes its colours to the new
// screen palette.
void create_gdi_palette(bool system_mode) {
    delete_gdi_palette();
    g_state.system_mode = system_mode;
    if (system_mode) {
        system_entries(g_state.entries);
    } else {
        default_entries(g_state.entries, 0);
        plat::rgb shown[256];
        for (int i = 0; i < 256; ++i) {
            palette_entry c = resolve_entry(g_state.entries[i]);
            shown[i] = {c.red, c.green, c.blue};
        }
        plat::set_screen_palette(0, 256, shown, true);
    }
    g_state.exists = true;
}

// Zero matches no serial that new_serial draws. The entries and the current palette are left in
// place; only exists hides them from gdi_palette_handle.
void delete_gdi_palette() {
    g_state.exists = false;
    g_state.last_applied_serial = 0;
}

const palette_entry* gdi_palette_handle() { return g_state.exists ? g_state.entries : nullptr; }
bool system_palette_mode() { return g_state.system_mode; }
palette* current_palette() { return g_state.current; }
uint32_t last_applied_serial() { return g_state.last_applied_serial; }

palette::palette() { reset(); }

// Cycle timers hold a plain pointer to this palette, so they must be destroyed before it goes.
palette::~palette() {
    remove_all_cycles();
    if (g_state.current == this) g_state.current = nullptr;
}

// Sharing the serial means that applying a copy straight after its original makes the copy current
// without writing to the screen again.
palette::palette(const palette& other) : serial_(other.serial_) {
    std::memcpy(entries_, other.entries_, sizeof entries_);
}

palette& palette::operator=(const palette& other) {
    // Only the colours and their serial travel; this palette's own cycles stay in place.
    if (this != &other) {
        std::memcpy(entries_, other.entries_, sizeof entries_);
        serial_ = other.serial_;
    }
    return *this;
}

result palette::reset() {
    remove_all_cycles();
    if (g_state.system_mode)
        system_entries(entries_);
    else
        default_entries(entries_, PC_NOCOLLAPSE);
    new_serial();
    return OK;
}

result palette::apply() {
    if (!g_state.exists) return NOT_INITED;
    g_state.current = this;
    // The palette has already become current, even when the write is skipped here.
    if (!g_state.system_mode && serial_ != g_state.last_applied_serial) {
        animate_entries(entries_, FIRST_FREE_COLOUR, FREE_COLOUR_COUNT);
        g_state.last_applied_serial = serial_;
    }
    return OK;
}

result palette::get_rgbquads(rgb_quad* out, int first, int count) const {
    if (!out) return INVALID_PARAM;
    if (!g_state.exists) return NOT_INITED;
    if (!range_ok(first, count)) return INVALID_PARAM;
    for (int i = 0; i < count; ++i) {
        palette_entry c = resolve_entry(entries_[first + i]);
        out[i] = {c.blue, c.green, c.red, 0};
    }
    return OK;
}

result palette::set_rgbquads(const rgb_quad* in, int first, int count) {
    if (!in) return INVALID_PARAM;
    if (!g_state.exists) return NOT_INITED;
    if (!range_ok(first, count)) return INVALID_PARAM;
    // The flags are replaced too, so an entry that named a system colour becomes a plain colour.
    for (int i = 0; i < count; ++i)
        entries_[first + i] = {in[i].red, in[i].green, in[i].blue, PC_RESERVED | PC_NOCOLLAPSE};
    new_serial();
    return OK;
}

result palette::set_free_range(const bitmap_info* info) {
    if (!info) return INVALID_PARAM;
    if (!g_state.exists) return NOT_INITED;
    for (int i = FIRST_FREE_COLOUR; i <= LAST_FREE_COLOUR; ++i) {
        entries_[i].red = info->colours[i].red;
        entries_[i].green = info->colours[i].green;
        entries_[i].blue = info->colours[i].blue;
    }
    new_serial();
    return OK;
}

// Unlike set_rgbquads, this works before a screen palette exists.
result palette::set_entries(int first, int count, const palette_entry* records) {
    if (!records || !range_ok(first, count)) return INVALID_PARAM;
    std::memcpy(entries_ + first, records, sizeof(palette_entry) * static_cast<size_t>(count));
    new_serial();
    return OK;
}

void palette::new_serial() {
    // Serials draw from a generator of their own: colour changes (cycles run on timers) must
    // not move the library generator that battles are played from.
    static random_generator serials;
    // Zero is drawn again because last_applied_serial uses it to mean that nothing has been
    // applied.
    do {
        serial_ = static_cast<uint32_t>(serials.range(0, 65535));
    } while (serial_ == 0);
}

// An index outside the palette gives 0, the same value as black. Red 255, green 128, blue 0 gives
// 255 + 32768 = 33023.
uint32_t palette::color(int index) const {
    if (index < 0 || index > 255) return 0;
    palette_entry c = resolve_entry(entries_[index]);
    return static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.green) << 8 |
           static_cast<uint32_t>(c.blue) << 16;
}

}  // namespace vorlak
