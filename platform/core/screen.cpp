/** @file screen.cpp The virtual screen: framebuffer, palette shadow, presenting and BMP output. */
#include "plat/screen.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "backend_iface.h"
#include "screen_internal.h"

namespace plat {
namespace {

// The 20 colours every 8-bit palette of the programs keeps at 0-9 and 246-255.
constexpr rgb STATIC_LOW[10] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                {192, 220, 192}, {166, 202, 240}};
constexpr rgb STATIC_HIGH[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                 {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                 {0, 255, 255},   {255, 255, 255}};

struct screen_state {
    int width = 800;
    int height = 600;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600, 0);
    rgb palette[256]{};
    bool dirty = true;
    screen_state() {
        for (int i = 0; i < 10; ++i) {
            palette[i] = STATIC_LOW[i];
            palette[246 + i] = STATIC_HIGH[i];
        }
    }
};

// Built on first use, so code running during static initialisation in another file still finds a
// complete screen and palette.
screen_state& state() {
    static screen_state s;
    return s;
}

// The palette may be animated by a fade while the timer thread posts; the lock keeps a
// present from reading half a change.
std::mutex g_palette_mutex;
std::atomic<uint32_t> g_present_count{0};

// Writes byte by byte, low byte first, so the file is the same whatever the byte order of the
// machine: 0x1234 goes out as 34 12.
void put_u16(std::FILE* f, uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put_u32(std::FILE* f, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

}  // namespace

int screen_width() { return state().width; }
int screen_height() { return state().height; }

// A size outside 1 to 8192 leaves the current screen as it was. An accepted one clears the picture
// to index 0 and may move the buffer, so pointers from screen_pixels or screen_buffer must be
// fetched again.
void set_screen_size(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return;
    auto& s = state();
    s.width = width;
    s.height = height;
    s.pixels.assign(size_t(width) * size_t(height), 0);
    s.dirty = true;
}

const uint8_t* screen_pixels() { return state().pixels.data(); }

// out[i] receives entry first + i, and positions outside the palette are left untouched: first 250
// with count 10 fills out[0] to out[5] and leaves out[6] to out[9] as the caller had them.
void get_screen_palette(int first, int count, rgb* out) {
    if (!out) return;
    std::lock_guard lock(g_palette_mutex);
    for (int i = 0; i < count; ++i) {
        const int e = first + i;
        if (e >= 0 && e < 256) out[i] = state().palette[e];
    }
}

void set_screen_palette(int first, int count, const rgb* entries, bool include_static) {
    if (!entries) return;
    std::lock_guard lock(g_palette_mutex);
    for (int i = 0; i < count; ++i) {
        const int e = first + i;
        if (e < 0 || e > 255) continue;
        // Skipped entries still use up their place in the input, so entries[i] keeps matching
        // palette index first + i.
        if (!include_static && (e < FIRST_ANIMATABLE || e > LAST_ANIMATABLE)) continue;
        state().palette[e] = entries[i];
    }
    state().dirty = true;
}

void present() {
    auto& s = state();
    rgb palette[256];
    {
        // The palette is copied so that the lock is not held during the backend call. Clearing
        // dirty under the same lock means a palette change arriving after the copy sets it again
        // and gets its own present.
        std::lock_guard lock(g_palette_mutex);
        std::copy(std::begin(s.palette), std::end(s.palette), palette);
        s.dirty = false;
    }
    detail::current_backend().present(s.pixels.data(), s.width, s.height, palette);
    g_present_count.fetch_add(1);
}

uint32_t present_count() { return g_present_count.load(); }

// Returns 0 on success, 3 for a null path, 6 when the file cannot be opened and 2 when writing or
// closing fails.
int save_screen_bmp(const char* path) {
    if (!path) return 3;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 6;
    auto& s = state();
    rgb palette[256];
    get_screen_palette(0, 256, palette);
    // BMP rows are padded to a multiple of 4 bytes: a width of 801 needs 2403 bytes and takes
    // 2404.
    const uint32_t row = (uint32_t(s.width) * 3 + 3) & ~3u;
    const uint32_t image = row * uint32_t(s.height);
    // BITMAPFILEHEADER then BITMAPINFOHEADER, little-endian, rows bottom-up.
    std::fwrite("BM", 1, 2, f);
    put_u32(f, 54 + image);
    put_u32(f, 0);
    put_u32(f, 54);
    put_u32(f, 40);
    put_u32(f, uint32_t(s.width));
    put_u32(f, uint32_t(s.height));
    put_u16(f, 1);
    put_u16(f, 24);
    put_u32(f, 0);
    put_u32(f, image);
    put_u32(f, 2835);
    put_u32(f, 2835);
    put_u32(f, 0);
    put_u32(f, 0);
    // Sized with the padding and zeroed once; the pixel loop stops at width * 3, so the padding
    // bytes stay zero in each row.
    std::vector<uint8_t> line(row, 0);
    for (int y = s.height - 1; y >= 0; --y) {
        const uint8_t* src = s.pixels.data() + size_t(y) * size_t(s.width);
        for (int x = 0; x < s.width; ++x) {
            const rgb c = palette[src[x]];
            // BMP stores a 24-bit pixel as blue, green, red.
            line[size_t(x) * 3] = c.b;
            line[size_t(x) * 3 + 1] = c.g;
            line[size_t(x) * 3 + 2] = c.r;
        }
        std::fwrite(line.data(), 1, row, f);
    }
    // The error flag has to be read before fclose ends the stream's life; fclose itself can still
    // fail when it flushes the last buffered bytes.
    const bool ok = std::ferror(f) == 0;
    return (std::fclose(f) == 0 && ok) ? 0 : 2;
}

namespace detail {

uint8_t* screen_buffer() { return state().pixels.data(); }
void mark_screen_dirty() { state().dirty = true; }
void present_if_dirty() {
    bool dirty;
    {
        std::lock_guard lock(g_palette_mutex);
        dirty = state().dirty;
    }
    // Called after the lock is released, because present takes the same non-recursive mutex and
    // would deadlock.
    if (dirty) present();
}

}  // namespace detail
}  // namespace plat
