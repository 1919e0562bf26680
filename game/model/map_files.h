/** @file map_files.h Readers of the battlefield's files: heights, terrain planes and place names. */
#pragma once
#include <cstdint>
#include <string>

#include "vorlak/core/result.h"

// File names, looked up in the current directory.
constexpr const char* HEIGHT_FILE_NAME = "newelevs.txt";
constexpr const char* TERRAIN_FILE_NAME = "gmapc.pcx";
constexpr const char* PLACE_FILE_NAME = "names.txt";

/// Size of the terrain file: one little-endian 32-bit cell per map cell, column by column.
constexpr int32_t TERRAIN_FILE_BYTES = 26264;

/// Loads the three map files: heights (required), terrain planes (kept as they were when
/// the file is missing) and place names (required; every place not marked in the picture
/// ends without a position). OK, or the first refusing reader's code.
vorlak::result read_map_data();

/// Loads a height file into height_grid. A missing file gives FILE_NOT_FOUND; fewer or more
/// than 98 rows (comments aside), a row shorter than 67 heights or a height character outside 0-9 a-z gives
/// INVALID_TEXT with a log line, and the grid is left as it was.
vorlak::result read_heights(const char* path);
vorlak::result parse_heights(const std::string& file_name, const std::string& content);

/// Loads "gmapc.pcx" into the four terrain planes. FILE_NOT_FOUND when missing (planes
/// unchanged, nothing logged); INVALID_TEXT with a log line when it is not exactly 26264
/// bytes (planes unchanged).
vorlak::result read_terrain_planes();
vorlak::result parse_terrain_planes(const std::string& file_name, const std::string& bytes);

/// Reads a place file: the 98-row map picture, then the name lines, into place_table.
/// Positions are only set, never cleared (read_map_data clears them first). Fewer than
/// 98 picture rows gives INVALID_TEXT with a log line and leaves the table as it was.
vorlak::result read_place_names(const char* path);
vorlak::result parse_place_names(const std::string& file_name, const std::string& content);
