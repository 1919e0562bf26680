/** @file font.cpp Making and releasing fonts, measuring text, and the font module's start and stop. */
#include "vorlak/graphics/font.h"

#include <cstring>

#include "plat/fonts.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

namespace {

// The message that tells windows the set of fonts changed.
constexpr uint32_t FONT_CHANGE_MESSAGE = 0x001D;

// The pointer is borrowed from the caller of start_fonts, so that font must outlive the last
// stop_fonts.
struct font_module {
    font* default_font = nullptr;
    int32_t starts = 0;
};
font_module& module() {
    static font_module m;
    return m;
}

// Only the platform font; a private file stays with the font object.
void drop_platform_font(uintptr_t& handle) {
    // Clearing the handle makes a second call do nothing, so release can follow a failed or
    // earlier release.
    if (handle) plat::destroy_font(handle);
    handle = 0;
}

}  // namespace

// The creation's result is dropped here; handle() is 0 afterwards when it failed.
font::font(const char* face, int32_t size, int32_t flags) { create(face, size, flags); }

font::~font() { release(); }

// The platform font goes before the file it may have been made from. With no font and no file this
// only clears zeros again.
void font::release() {
    drop_platform_font(handle_);
    letter_height_ = size_ = internal_leading_ = ascent_ = descent_ = flags_ = 0;
    if (file_) {
        plat::remove_font_file(file_.get());
        file_.reset();
    }
}

// A null face is refused before release, so the present font survives it; create_from_file
// releases first.
result font::create(const char* face, int32_t size, int32_t flags) {
    if (!face) return INVALID_PARAM;
    release();
    return create_keeping_file(face, size, flags);
}

result font::create_keeping_file(const char* face, int32_t size, int32_t flags) {
    drop_platform_font(handle_);
    letter_height_ = size_ = internal_leading_ = ascent_ = descent_ = flags_ = 0;
    char name[MAX_FACE_NAME + 1] = {};
    // The buffer is zeroed and one byte longer than the copy, so a cut name is still terminated.
    std::strncpy(name, face, MAX_FACE_NAME);
    const uintptr_t h = plat::create_font(name, size, static_cast<uint32_t>(flags) & 7u);
    plat::font_metrics m;
    // Nothing is stored until the metrics are known. On failure the new handle is destroyed here,
    // because no member owns it yet, and the font stays empty.
    if (!h || !plat::get_font_metrics(h, &m)) {
        if (h) plat::destroy_font(h);
        return FONT_NOT_FOUND;
    }
    handle_ = h;
    letter_height_ = m.height;  // the extent of "T" is the height of the cell
    size_ = size;
    internal_leading_ = m.internal_leading;
    ascent_ = m.ascent;
    descent_ = m.descent;
    flags_ = flags;
    return OK;
}

result font::create_from_file(const char* file, const char* face, int32_t size, int32_t flags) {
    release();
    if (!file || !face) return NULL_ARGUMENT;
    const size_t n = strnlen(file, MAX_FONT_FILE_NAME);
    std::unique_ptr<char[]> name(new (std::nothrow) char[n + 1]);
    if (!name) return OUT_OF_MEMORY;
    std::memcpy(name.get(), file, n);
    // This copy, cut to 259 characters, is both added and kept, so release removes the file under
    // the very name it was added with.
    name[n] = '\0';
    // Only a file that was added is removed again on release.
    if (plat::add_font_file(name.get())) {
        file_ = std::move(name);
        for (plat::hwnd w : plat::thread_windows()) plat::post_message(w, FONT_CHANGE_MESSAGE);
    }
    return create_keeping_file(face, size, flags);
}

int32_t font::text_width(const char* text) const {
    if (!text) return 0;
    return plat::font_text_width(handle_, text, static_cast<int32_t>(strnlen(text, INT32_MAX)));
}

int32_t font::text_width_n(const char* text, int32_t n) const {
    if (!text || n <= 0) return 0;
    // Stops at n characters or the terminator, whichever comes first, so the text needs no
    // terminator within n.
    return plat::font_text_width(handle_, text, static_cast<int32_t>(strnlen(text, static_cast<size_t>(n))));
}

result start_fonts(font* default_font) {
    font_module& m = module();
    // A refused start sets the count back to 0, so the next call is a first start again and needs
    // no matching stop.
    if (++m.starts != 1) return OK;
    if (!default_font) {
        m.starts = 0;
        return INVALID_PARAM;
    }
    if (!plat::start_font_service()) {
        m.starts = 0;
        return SYSTEM;
    }
    m.default_font = default_font;
    default_surface_font = default_font;
    // A failure here leaves the start counted and the default set, so stop_fonts still has to be
    // called.
    if (!default_font->handle()) return default_font->create("Times New Roman", 12, 0);
    return OK;
}

void stop_fonts() {
    font_module& m = module();
    // A stop too many takes the count below 0; it falls through and is set back to 0.
    if (--m.starts > 0) return;
    m.starts = 0;
    // A surface default that was replaced meanwhile is left alone.
    if (default_surface_font == m.default_font) default_surface_font = nullptr;
    m.default_font = nullptr;
}

font* default_font() { return module().default_font; }

}  // namespace vorlak
