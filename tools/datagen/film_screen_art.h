/** @file film_screen_art.h The film screen's backdrops. */
#pragma once
#include <string>

namespace datagen {

/// Writes "movie.pcx" (a theatre whose black screen at (80, 60), 640 x 480, the films fill)
/// and "blank1.pcx" (all black, around the logo) in the front-end colours into `dir`; PNG
/// previews into `preview` when set.
bool write_film_screen_art(const std::string& dir, const std::string& preview);

}  // namespace datagen
