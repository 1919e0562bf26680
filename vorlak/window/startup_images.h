/** @file startup_images.h The images the library cuts from its picture "vorlak.pcx" when it starts. */
#pragma once
#include "vorlak/core/result.h"
#include "vorlak/graphics/sprite.h"

// These belong to the dialog items (check box, choice list) and to the connect window; they
// live here until those modules exist, because the library's start-up loads them.

namespace vorlak {

/// The library's picture file.
constexpr const char* LIBRARY_PICTURE = "vorlak.pcx";
/// Colours of the picture: stored values land on 10 and up, 236 of them.
constexpr int32_t LIBRARY_PICTURE_FIRST_COLOUR = 10;
constexpr int32_t LIBRARY_PICTURE_COLOURS = 236;
/// The key colour of every image cut from it.
constexpr uint8_t LIBRARY_IMAGE_KEY = 9;
/// The cutting key of the check box and choice images: it matches no pixel, so they keep their
/// whole 32 x 32 area, and they draw with its low byte, LIBRARY_IMAGE_KEY.
constexpr int32_t UNTRIMMED_IMAGE_KEY = 256 + LIBRARY_IMAGE_KEY;

/// The empty box and the tick drawn over it (32 x 32 source areas).
extern sprite checkbox_box_image;
extern sprite checkbox_mark_image;
/// The unchosen and the chosen round button (32 x 32 source areas).
extern sprite choice_off_image;
extern sprite choice_on_image;
/// The 16 x 16 icon of the connect window's lists.
extern sprite connect_icon;

/// Loads the picture and cuts the box from (1, 68) and the tick from (34, 68). 0, or the
/// loader's code (the images then empty), or the cut's code.
result load_checkbox_images();
void free_checkbox_images();
/// Loads the picture and cuts the round buttons from (1, 35) and (34, 35). As above.
result load_choice_images();
void free_choice_images();
/// Cuts the icon at (1, 18); when the picture cannot be loaded the icon is a see-through
/// 16 x 16 placeholder. 0, or the sprite operation's code.
result load_connect_icons();
void free_connect_icons();

}  // namespace vorlak
