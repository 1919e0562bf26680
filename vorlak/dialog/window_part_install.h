/** @file window_part_install.h The controls the window core makes for its windows (title buttons, own scroll bars) and the glyphs they show. */
#pragma once
#include "vorlak/core/result.h"
#include "vorlak/graphics/sprite.h"

namespace vorlak {

/// The 10 x 10 glyphs cut from the library picture: scroll arrows and title buttons.
struct control_glyphs {
    sprite left, up, right, down;
    sprite close, maximise, restore, minimise;
};
control_glyphs& library_glyphs();

/// Where the glyphs lie in "vorlak.pcx" (top-left corners; 10 x 10 each).
constexpr int32_t GLYPH_SIZE = 10;
constexpr int32_t ARROW_GLYPH_ROW = 102;
constexpr int32_t TITLE_GLYPH_ROW = 113;

/// Cuts the glyphs from the library picture. 0, or the loader's or the cut's code (the glyphs
/// then empty).
result load_control_glyphs();
void free_control_glyphs();

/// Installs the window core's hooks for title buttons, own scroll bars and menu bars (keys
/// offered to the bar first), and gives new scroll bars the arrow glyphs.
/// Always 0.
result install_window_parts();
/// Removes them again: windows made afterwards get no such controls.
void uninstall_window_parts();

}  // namespace vorlak
