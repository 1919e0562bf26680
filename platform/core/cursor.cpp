/** @file cursor.cpp Cursor records, the shown cursor and the display counter. */
#include "plat/cursor.h"

#include <cstddef>
#include <map>

#include "backend_iface.h"

namespace plat {
namespace {

// Keeps cursor images in one map keyed by handle, together with the shown handle and a display
// counter. Standard shapes enter the map when first loaded, under their own number, while pictures
// get handles counted up from 0x10000. Changes to the shown cursor or the counter reach the screen
// through update_backend, which looks the image up again and passes null when the shown handle has
// no entry.
struct cursor_table {
    std::map<cursor_handle, cursor_image> cursors;
    cursor_handle next_picture = 0x10000;  // below are the standard shapes, by number
    cursor_handle shown = 0;
    int counter = 0;
};

cursor_table& table() {
    static cursor_table t;
    return t;
}

bool is_standard(int id) {
    switch (id) {
    case CURSOR_ARROW: case CURSOR_IBEAM: case CURSOR_WAIT: case CURSOR_CROSS: case CURSOR_UP_ARROW:
    case CURSOR_SIZE_NWSE: case CURSOR_SIZE_NESW: case CURSOR_SIZE_WE: case CURSOR_SIZE_NS:
    case CURSOR_SIZE_ALL: case CURSOR_NO: case CURSOR_HAND: case CURSOR_APP_STARTING:
        return true;
    default:
        return false;
    }
}

// A cursor is visible while one is set and the counter is at least 0. One hide from the starting 0
// gives -1; after a second hide, two shows are needed.
void update_backend() {
    auto& t = table();
    detail::current_backend().set_cursor(cursor_image_of(t.shown), t.counter >= 0 && t.shown != 0);
}

}  // namespace

cursor_handle load_system_cursor(int id) {
    if (!is_standard(id)) return 0;
    auto& t = table();
    const auto h = cursor_handle(id);
    if (!t.cursors.count(h)) {
        cursor_image img;
        img.system_id = id;
        t.cursors[h] = img;
    }
    return h;
}

cursor_handle create_cursor(int width, int height, int hot_x, int hot_y, const uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0 || width > 256 || height > 256 || hot_x < 0 || hot_y < 0 ||
        hot_x >= width || hot_y >= height)
        return 0;
    auto& t = table();
    cursor_image img;
    img.width = width;
    img.height = height;
    img.hot_x = hot_x;
    img.hot_y = hot_y;
    // Copies width * height * 4 bytes, 4096 for a 32 by 32 picture, so the caller keeps its
    // buffer.
    img.rgba.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    const cursor_handle h = t.next_picture++;
    t.cursors[h] = std::move(img);
    return h;
}

void destroy_cursor(cursor_handle cursor) {
    auto& t = table();
    // Standard shapes stay in the map for good.
    if (cursor < 0x10000) return;
    if (t.cursors.erase(cursor) && t.shown == cursor) {
        t.shown = 0;
        update_backend();
    }
}

cursor_handle set_cursor(cursor_handle cursor) {
    auto& t = table();
    const cursor_handle old = t.shown;
    // An unknown handle changes nothing; 0 passes and hides the cursor.
    if (cursor && !t.cursors.count(cursor)) return old;
    t.shown = cursor;
    if (old != cursor) update_backend();
    return old;
}

cursor_handle current_cursor() { return table().shown; }

int show_cursor(bool show) {
    auto& t = table();
    t.counter += show ? 1 : -1;
    update_backend();
    return t.counter;
}

const cursor_image* cursor_image_of(cursor_handle cursor) {
    auto& t = table();
    const auto it = t.cursors.find(cursor);
    // The pointer holds until this cursor is destroyed, since std::map entries do not move.
    return it == t.cursors.end() ? nullptr : &it->second;
}

}  // namespace plat
