/** @file art_pages.h The report's and the courier log's pages, and the tutor's picture. */
#pragma once
#include <string>

namespace datagen {

/// Writes "scenback.pcx", "COURIERUSA.PCX", "COURIERCSA.PCX", "multi.pcx" and "tutorme.pcx" into `dir`
/// (the order-of-battle sheets and the summary's flag bases come with the front-end art).
bool write_page_art(const std::string& dir);

}  // namespace datagen
