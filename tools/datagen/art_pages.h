/** @file art_pages.h The full-screen pages around a battle (report, order of battle, courier log, campaign summary) and the tutor's picture. */
#pragma once
#include <string>

namespace datagen {

/// Writes "scenback.pcx", "ORDERUSA.PCX", "ORDERCSA.PCX", "COURIERUSA.PCX",
/// "COURIERCSA.PCX", "flags/ubase.pcx", "flags/cbase.pcx" and "tutorme.pcx" into `dir`.
bool write_page_art(const std::string& dir);

}  // namespace datagen
