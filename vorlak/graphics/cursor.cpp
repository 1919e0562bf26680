/** @file cursor.cpp Cursor records over the platform's cursors, and the cursor module's start. */
#include "vorlak/graphics/cursor.h"

#include <new>

#include "plat/screen.h"
#include "vorlak/graphics/sprite.h"

namespace vorlak {

int32_t cursor_width = 0;
int32_t cursor_height = 0;

namespace {
palette* g_library_palette = nullptr;

// The colours of the library palette, or of the screen when the library has none yet.
void cursor_colours(rgb_quad* out) {
    if (g_library_palette && g_library_palette->get_rgbquads(out, 0, 256) == OK) return;
    plat::rgb screen[256];
    plat::get_screen_palette(0, 256, screen);
    for (int i = 0; i < 256; ++i) out[i] = {screen[i].b, screen[i].g, screen[i].r, 0};
}
}  // namespace

result start_cursors() {
    cursor_width = SYSTEM_CURSOR_SIZE;
    cursor_height = SYSTEM_CURSOR_SIZE;
    return OK;
}

void stop_cursors() {}

palette* library_palette() { return g_library_palette; }
void set_library_palette(palette* colours) { g_library_palette = colours; }

cursor::~cursor() { release(); }

void cursor::release() {
    if (handle_) plat::destroy_cursor(handle_);
    delete image_;
    handle_ = 0;
    image_ = nullptr;
    hot_x_ = hot_y_ = 0;
}

result cursor::create(const sprite* image, int32_t hot_x, int32_t hot_y) {
    if (!image) return INVALID_PARAM;
    if (!image->has_pixels()) return NOT_INITED;
    // The sprite copy is kept across calls: release() would drop it, so only the handle goes.
    if (handle_) plat::destroy_cursor(handle_);
    handle_ = 0;
    hot_x_ = hot_y_ = 0;
    if (cursor_width <= 0 || cursor_height <= 0) start_cursors();

    rgb_quad colours[256];
    cursor_colours(colours);
    cursor_picture picture;
    const result built = build_cursor_picture(image, cursor_width, cursor_height, hot_x, hot_y, colours, picture);
    if (built != OK) {
        release();
        return built;
    }
    handle_ = plat::create_cursor(picture.width, picture.height, picture.hot_x, picture.hot_y, picture.rgba.data());
    if (!handle_) {
        release();
        return SYSTEM;
    }
    if (!image_) image_ = new (std::nothrow) sprite;
    if (image_ && image->copy_to(image_) != OK) {
        delete image_;
        image_ = nullptr;
    }
    hot_x_ = hot_x;
    hot_y_ = hot_y;
    return OK;
}

result cursor::load_system(int32_t id) {
    release();
    handle_ = plat::load_system_cursor(id);
    return handle_ ? OK : INVALID_PARAM;
}

}  // namespace vorlak
