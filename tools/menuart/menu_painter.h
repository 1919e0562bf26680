/** @file menu_painter.h Paints the title picture and the two menu columns (plain and highlighted) of one side and language. */
#pragma once
#include <cstdint>

namespace vorlak {
class surface;
}

namespace menuart {

/// The picture kinds of one side: the title screen, the menu column, the highlighted column.
enum class art : int32_t { title, plain, highlighted };

/// Paints one 800 x 600 picture with its palette (entries 10-245 its own). `side` 0 Union
/// (menu on the left), 1 Confederate (menu on the right); `language` 0-2. False when a
/// font cannot be made.
bool paint(vorlak::surface& s, int32_t side, int32_t language, art kind);

}  // namespace menuart
