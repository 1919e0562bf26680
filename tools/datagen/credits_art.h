/** @file credits_art.h The credits' pictures, printed like the broadsides of the day. */
#pragma once
#include <string>

namespace datagen {

/// Writes "credits3.pcx" (the title bill), "credits1.pcx" (the company), "credits2.pcx" (the
/// closing card, its foot left dark for the version line) in the front-end colours into
/// `dir`; PNG previews into `preview` when set.
bool write_credits_art(const std::string& dir, const std::string& preview);

}  // namespace datagen
