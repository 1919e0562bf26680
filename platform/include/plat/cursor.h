/** @file cursor.h Mouse cursors: the standard shapes by number and cursors made from pictures. */
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

/// 0 is no cursor (setting it hides the pointer).
using cursor_handle = uint32_t;

/// The standard cursor numbers the programs ask for.
constexpr int CURSOR_ARROW = 32512;
constexpr int CURSOR_IBEAM = 32513;
constexpr int CURSOR_WAIT = 32514;
constexpr int CURSOR_CROSS = 32515;
constexpr int CURSOR_UP_ARROW = 32516;
constexpr int CURSOR_SIZE_NWSE = 32642;
constexpr int CURSOR_SIZE_NESW = 32643;
constexpr int CURSOR_SIZE_WE = 32644;
constexpr int CURSOR_SIZE_NS = 32645;
constexpr int CURSOR_SIZE_ALL = 32646;
constexpr int CURSOR_NO = 32648;
constexpr int CURSOR_HAND = 32649;
constexpr int CURSOR_APP_STARTING = 32650;

/// What a back end needs to show a cursor: a standard shape, or RGBA pixels.
struct cursor_image {
    int system_id = 0;  ///< a CURSOR_* number, or 0 for a picture cursor
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes; alpha 0 is see-through
};

/// The standard cursor of that number; 0 for a number that names none.
cursor_handle load_system_cursor(int id);

/// A cursor from a picture: `rgba` holds width * height pixels of 4 bytes (red, green,
/// blue, alpha); the hot spot must lie inside. 0 for bad sizes or a missing picture.
cursor_handle create_cursor(int width, int height, int hot_x, int hot_y, const uint8_t* rgba);

/// Frees a picture cursor (standard ones stay); the shown cursor becomes none if it was this.
void destroy_cursor(cursor_handle cursor);

/// Shows `cursor` from now on and returns the one shown before; 0 hides the pointer.
cursor_handle set_cursor(cursor_handle cursor);
cursor_handle current_cursor();

/// Raises (true) or lowers the display counter and returns it; the pointer shows while >= 0.
int show_cursor(bool show);

/// The picture or shape of a cursor, null for a stale handle.
const cursor_image* cursor_image_of(cursor_handle cursor);

}  // namespace plat
