/** @file films.h Our films: the logo, each side's opening, the evenings and the campaign endings, written as AVI files. */
#pragma once
#include <string>
#include <vector>

#include "battlefield.h"

namespace datagen {

/// The name of every film (without folder and extension), as the game asks for them.
std::vector<std::string> film_names();

/// Writes every film into `folder` (which is made when missing); false on a write failure.
bool write_films(const battlefield& field, const std::string& folder);

}  // namespace datagen
