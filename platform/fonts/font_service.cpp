/** @file font_service.cpp The font table, measuring and drawing of text, and the device-context hook. */
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "font_internal.h"

namespace plat::fonts_detail {

namespace {

// What the service keeps for the life of the program, guarded by service_lock().
struct service_state {
    FT_Library library = nullptr;
    // Set at the first start attempt, so a failed start is remembered and not repeated.
    bool tried = false;
    // Starts at 1 because create_font returns 0 for failure.
    font_id next_id = 1;
    // The table owns the faces through pointers, so a face keeps its address when the map grows.
    std::unordered_map<font_id, std::unique_ptr<face_object>> fonts;
};

service_state& state() {
    static service_state s;
    return s;
}

// Null for an id not in the table. The pointer may be used only while the lock is held, because
// destroy_font can delete the face once it is released.
face_object* find_locked(font_id font) {
    auto& fonts = state().fonts;
    const auto it = fonts.find(font);
    return it == fonts.end() ? nullptr : it->second.get();
}

// Only the upper end needs a limit: the sums passed in are built from advances, which load() keeps
// at 0 or more.
int32_t clamp_width(int64_t w) { return static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX)); }

int hook_render(uintptr_t font, const char* text, int length, ink_sink sink, void* context) {
    return render_font_text(font, text, length, sink, context);
}

// Must not take the lock itself, since both functions it calls do so and the mutex is not
// recursive. Returns 1 for an unknown font. The height comes from the font alone, so an empty text
// still has one, with width 0.
int hook_measure(uintptr_t font, const char* text, int length, int32_t* width, int32_t* height) {
    font_metrics m;
    if (!get_font_metrics(font, &m)) return 1;
    if (width) *width = font_text_width(font, text, length);
    if (height) *height = m.height;
    return 0;
}

// The address of this object is handed to set_font_hooks, so it needs static storage.
const font_hooks service_hooks{hook_render, hook_measure};

}  // namespace

// A local static is created on first use, and the language makes that creation thread-safe, so the
// lock exists whichever file asks first.
std::mutex& service_lock() {
    static std::mutex lock;
    return lock;
}

// Starts FreeType and fontconfig at the first call and returns the stored result afterwards. Both
// must start: if fontconfig fails, FreeType is closed again and the result is null. The exit
// handler and the hooks are set up once, and only after success.
FT_Library library_locked() {
    service_state& s = state();
    if (!s.tried) {
        s.tried = true;
        if (FT_Init_FreeType(&s.library) != 0) s.library = nullptr;
        if (s.library && !FcInit()) {
            FT_Done_FreeType(s.library);
            s.library = nullptr;
        }
        // fontconfig's configuration is released at exit so that leak checkers stay quiet.
        if (s.library) std::atexit(FcFini);
        // Text output of device contexts draws through this service from now on.
        if (s.library) set_font_hooks(&service_hooks);
    }
    return s.library;
}

}  // namespace plat::fonts_detail

namespace plat {

using fonts_detail::face_object;
using fonts_detail::glyph;

// Starting ahead of time is optional, because create_font and add_font_file start the service
// themselves. Repeated calls report the first outcome.
bool start_font_service() {
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    return fonts_detail::library_locked() != nullptr;
}

// Resolves the name to a file, opens it at the given size and enters it in the table. Any step
// that fails returns 0.
font_id create_font(const char* face, int32_t size, uint32_t flags) {
    if (!face || size < 1 || size > MAX_FONT_SIZE) return 0;
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    font_match match;
    if (!fonts_detail::resolve_locked(face, flags, &match)) return 0;
    auto object = face_object::open(fonts_detail::library_locked(), match, size, flags);
    if (!object) return 0;
    auto& s = fonts_detail::state();
    // Taken only after the face has opened, so a failed call uses up no id.
    const font_id id = s.next_id++;
    s.fonts.emplace(id, std::move(object));
    return id;
}

// Erasing deletes the face object, whose destructor calls FT_Done_Face; that too has to happen
// under the lock. An unknown id changes nothing.
void destroy_font(font_id font) {
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    fonts_detail::state().fonts.erase(font);
}

// Copies the metrics out, so the caller holds nothing that destroy_font could invalidate. With a
// null `out` it just tells whether the font exists.
bool get_font_metrics(font_id font, font_metrics* out) {
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    const face_object* f = fonts_detail::find_locked(font);
    if (!f) return false;
    if (out) *out = f->metrics();
    return true;
}

std::string font_file(font_id font) {
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    const face_object* f = fonts_detail::find_locked(font);
    return f ? f->file() : std::string();
}

int32_t font_text_width(font_id font, const char* text, int32_t length) {
    if (!text || length <= 0) return 0;
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    face_object* f = fonts_detail::find_locked(font);
    if (!f) return 0;
    int64_t w = 0;
    // Counts `length` bytes and does not stop at a zero byte. Measuring renders characters not
    // seen before, and the 64-bit sum cannot overflow on long texts.
    for (int32_t i = 0; i < length; ++i) w += f->glyph_of(static_cast<uint8_t>(text[i])).advance;
    return fonts_detail::clamp_width(w);
}

// Draws with (x, y) as the top-left corner of the text cell and returns the width advanced. That
// width is also returned when the target is unusable: the clip then stays empty, which skips the
// pixels but not the pen movement.
int32_t draw_font_text(font_id font, const char* text, int32_t length, const text_target& target, int32_t x, int32_t y,
                       uint8_t colour) {
    if (!text || length <= 0) return 0;
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    face_object* f = fonts_detail::find_locked(font);
    if (!f) return 0;
    rect clip{};
    // Cutting the caller's clip to the picture's own bounds keeps the loops below inside the pixel
    // buffer, whatever clip was passed.
    if (target.pixels && target.width > 0 && target.height > 0 && target.pitch >= target.width)
        clip = intersect(target.clip, rect{0, 0, target.width, target.height});
    const font_metrics& m = f->metrics();
    const int64_t baseline = int64_t{y} + m.ascent;
    int64_t pen = x;
    for (int32_t i = 0; i < length; ++i) {
        const glyph& g = f->glyph_of(static_cast<uint8_t>(text[i]));
        if (!clip.empty() && g.rows > 0) {
            const int64_t gx = pen + g.left, gy = baseline - g.top;
            // The range of glyph columns, and below it of rows, that falls inside the clip. A
            // glyph 8 wide at gx = -3 with a clip from 0 to 100 gives c0 = 3 and c1 = 8, so
            // columns 3 to 7 land on x 0 to 4. If nothing is visible the range is empty and the
            // loop does not run.
            const int64_t c0 = std::max<int64_t>(0, clip.left - gx), c1 = std::min<int64_t>(g.width, clip.right - gx);
            const int64_t r0 = std::max<int64_t>(0, clip.top - gy), r1 = std::min<int64_t>(g.rows, clip.bottom - gy);
            for (int64_t r = r0; r < r1; ++r) {
                const uint8_t* src = g.mask.data() + r * g.width;
                uint8_t* dst = target.pixels + (gy + r) * target.pitch + gx;
                for (int64_t c = c0; c < c1; ++c)
                    if (src[c]) dst[c] = colour;
            }
        }
        pen += g.advance;
    }
    // Drawn after the loop because it needs the final pen position; it runs from x to there, so
    // spaces are underlined too.
    if ((m.flags & FONT_UNDERLINE) && !clip.empty()) {
        const int64_t top = std::max<int64_t>(baseline + m.underline_offset, clip.top);
        const int64_t bottom = std::min<int64_t>(baseline + m.underline_offset + m.underline_thickness, clip.bottom);
        const int64_t left = std::max<int64_t>(x, clip.left), right = std::min<int64_t>(pen, clip.right);
        for (int64_t r = top; r < bottom && left < right; ++r)
            std::fill(target.pixels + r * target.pitch + left, target.pixels + r * target.pitch + right, colour);
    }
    return fonts_detail::clamp_width(pen - x);
}

// Passes the text to `sink` as horizontal runs, in coordinates relative to the top-left corner of
// the text and without clipping. The lock is held during the calls, so the sink must not call
// functions of this service that take it. An unknown font returns 1 even when there is no text.
int render_font_text(font_id font, const char* text, int32_t length, ink_sink sink, void* context) {
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    face_object* f = fonts_detail::find_locked(font);
    if (!f) return 1;
    if (!text || length <= 0 || !sink) return 0;
    const font_metrics& m = f->metrics();
    int64_t pen = 0;
    for (int32_t i = 0; i < length && pen < INT32_MAX; ++i) {
        const glyph& g = f->glyph_of(static_cast<uint8_t>(text[i]));
        for (int32_t r = 0; r < g.rows; ++r) {
            const uint8_t* src = g.mask.data() + size_t(r) * size_t(g.width);
            for (int32_t c = 0; c < g.width;) {
                if (!src[c]) {
                    ++c;
                    continue;
                }
                // Joins neighbouring set pixels into one call: a row 0 1 1 1 0 1 gives a run of 3
                // at column 1 and a run of 1 at column 5.
                int32_t end = c;
                while (end < g.width && src[end]) ++end;
                // The row counts from the top of the cell: with ascent 14 and top 11, the glyph's
                // first row is row 3. The x can be negative when a glyph reaches left of the pen.
                sink(context, static_cast<int32_t>(pen + g.left + c), m.ascent - g.top + r, end - c);
                c = end;
            }
        }
        pen += g.advance;
    }
    // One run per underline row, spanning the whole advance from 0.
    if (m.flags & FONT_UNDERLINE)
        for (int32_t r = 0; r < m.underline_thickness; ++r)
            sink(context, 0, m.ascent + m.underline_offset + r, fonts_detail::clamp_width(pen));
    return 0;
}

}  // namespace plat
