/** @file map_files.cpp Readers of the battlefield's files: heights, terrain planes and place names. */
#include "game/model/map_files.h"

#include <cerrno>
#include <cstring>

#include "game/model/battle_tables.h"
#include "game/model/scenario_text.h"
#include "game/model/terrain.h"
#include "plat/files.h"

namespace {

/// Height of one height character: from 'a' upward counted from 'a' = 10, anything else from
/// '0' = 0 (so 'A' is 17). Negative below '0': the grid holds no height under 0, and one
/// stored there would wrap into the highest ground of the map.
int32_t height_of(char c) {
    const int32_t code = static_cast<unsigned char>(c);
    return code >= 'a' ? code - 'a' + 10 : code - '0';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

/// Index of the place a picture letter at column c marks: the digit three columns on
/// counts first, then the digit right after the letter.
int32_t picture_place_index(const std::string& row, size_t c) {
    int32_t index = row[c] - 'A';
    if (c + 3 < row.size() && is_digit(row[c + 3])) {
        index += 26 * (row[c + 3] - '0');
    } else if (c + 1 < row.size() && is_digit(row[c + 1])) {
        index += 26 * (row[c + 1] - '0');
    }
    return index;
}

static_assert(plat::TERRAIN_PLANES_BYTES == static_cast<size_t>(TERRAIN_FILE_BYTES), "the terrain file's bound is its size");

using map_text_parser = vorlak::result (*)(const std::string& file_name, const std::string& content);

/// A map text read through the one bounded data reader and handed to `parse`. A missing file
/// is told here as `missing`; any other refusal the reader told with its reason.
vorlak::result read_map_text(const char* path, const char* missing, map_text_parser parse) {
    std::string content;
    const vorlak::result r = load_text_data_file(path, content);
    if (r == vorlak::FILE_NOT_FOUND) report_data_error(path ? path : "(null)", 0, missing);
    if (r != vorlak::OK) return r;
    return parse(path, content);
}

}  // namespace

vorlak::result parse_heights(const std::string& file_name, const std::string& content) {
    data_text_reader reader(file_name, content);
    uint8_t grid[HEIGHT_COLUMNS * HEIGHT_ROWS] = {};
    std::string line;
    int32_t row = 0;
    while (row < TERRAIN_ROWS && reader.next_line(line)) {
        if (is_comment_line(line)) continue;
        if (line.size() < static_cast<size_t>(TERRAIN_COLUMNS)) {
            report_data_error(file_name, reader.line_number(),
                              "height row " + std::to_string(row) + " has " + std::to_string(line.size()) +
                                  " heights, 67 needed");
            return vorlak::INVALID_TEXT;
        }
        for (int32_t col = 0; col < TERRAIN_COLUMNS; ++col) {
            const int32_t h = height_of(line[static_cast<size_t>(col)]);
            if (h < 0) {
                report_data_error(file_name, reader.line_number(),
                                  "height row " + std::to_string(row) + " column " + std::to_string(col) +
                                      ": a character below '0' gives no height");
                return vorlak::INVALID_TEXT;
            }
            grid[col * HEIGHT_ROWS + row] = static_cast<uint8_t>(h);
        }
        ++row;
    }
    if (row < TERRAIN_ROWS) {
        report_data_error(file_name, reader.line_number(),
                          "only " + std::to_string(row) + " height rows, 98 needed");
        return vorlak::INVALID_TEXT;
    }
    // A row past the map's last one means a row was doubled or left in: the rows above it
    // may stand one off, and the battle would be fought on other ground.
    while (reader.next_line(line)) {
        if (is_comment_line(line)) continue;
        report_data_error(file_name, reader.line_number(),
                          "a height row past the map's 98: the rows above it may stand one row off");
        return vorlak::INVALID_TEXT;
    }
    // The extra column and row repeat the first ones so that sampling at the far edge and
    // wrapping around always find a neighbour.
    for (int32_t y = 0; y < TERRAIN_ROWS; ++y) grid[TERRAIN_COLUMNS * HEIGHT_ROWS + y] = grid[y];
    for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x) grid[x * HEIGHT_ROWS + TERRAIN_ROWS] = grid[x * HEIGHT_ROWS];
    std::memcpy(height_grid, grid, sizeof grid);
    return vorlak::OK;
}

vorlak::result read_heights(const char* path) {
    return read_map_text(path, "cannot open the height file", parse_heights);
}

vorlak::result parse_terrain_planes(const std::string& file_name, const std::string& bytes) {
    if (bytes.size() != static_cast<size_t>(TERRAIN_FILE_BYTES)) {
        report_data_error(file_name, 0,
                          "terrain file has " + std::to_string(bytes.size()) + " bytes, 26264 needed");
        return vorlak::INVALID_TEXT;
    }
    // Cells run column by column; each is a little-endian 32-bit word whose bytes, lowest
    // first, are the type, feature, road and detail planes.
    for (int32_t i = 0; i < TERRAIN_CELLS; ++i) {
        const size_t at = static_cast<size_t>(i) * 4;
        terrain_type_grid[i] = static_cast<uint8_t>(bytes[at]);
        terrain_feature_grid[i] = static_cast<uint8_t>(bytes[at + 1]);
        road_grid[i] = static_cast<uint8_t>(bytes[at + 2]);
        terrain_detail_grid[i] = static_cast<uint8_t>(bytes[at + 3]);
    }
    return vorlak::OK;
}

vorlak::result read_terrain_planes() {
    std::string bytes;
    errno = 0;
    // Read through the bound of its kind: a file larger than the planes is refused unread.
    if (!plat::read_whole_file(TERRAIN_FILE_NAME, bytes, plat::TERRAIN_PLANES_BYTES)) {
        const int error = errno;
        // A missing terrain file keeps the planes: the battle is still playable on open ground.
        if (error == ENOENT) return vorlak::FILE_NOT_FOUND;
        report_data_error(TERRAIN_FILE_NAME, 0,
                          error == EFBIG ? "terrain file has " + std::to_string(plat::file_size(TERRAIN_FILE_NAME)) +
                                               " bytes, 26264 needed"
                                         : "cannot be read: " + plat::file_error_text(error));
        return vorlak::INVALID_TEXT;
    }
    return parse_terrain_planes(TERRAIN_FILE_NAME, bytes);
}

vorlak::result parse_place_names(const std::string& file_name, const std::string& content) {
    int32_t declared_names = -1;
    if (read_line_count(file_name, content, declared_names) != vorlak::OK) return vorlak::INVALID_TEXT;
    data_text_reader reader(file_name, content);
    // Work on a copy so that a refused file leaves the table as it was.
    place_record places[PLACE_COUNT];
    std::memcpy(places, place_table, sizeof places);
    std::string line;
    int32_t row = 0;
    while (row < TERRAIN_ROWS && reader.next_line(line)) {
        if (is_comment_line(line)) continue;
        const size_t columns = line.size() < static_cast<size_t>(TERRAIN_COLUMNS) ? line.size()
                                                                               : static_cast<size_t>(TERRAIN_COLUMNS);
        for (size_t c = 0; c < columns; ++c) {
            if (!is_capital(line[c])) continue;
            const int32_t index = picture_place_index(line, c);
            if (index >= PLACE_COUNT) continue;
            places[index].x = static_cast<int32_t>(c) * TERRAIN_CELL_UNITS + TERRAIN_CELL_UNITS / 2;
            places[index].y = row * TERRAIN_CELL_UNITS + TERRAIN_CELL_UNITS / 2;
            places[index].value = 0;
        }
        ++row;
    }
    if (row < TERRAIN_ROWS) {
        report_data_error(file_name, reader.line_number(),
                          "only " + std::to_string(row) + " picture rows, 98 needed");
        return vorlak::INVALID_TEXT;
    }
    const int32_t picture_end = reader.line_number();
    int32_t name_lines = 0;
    int32_t last_line = picture_end;
    while (reader.next_line(line)) {
        if (is_comment_line(line)) continue;
        ++name_lines;
        last_line = reader.line_number();
        if (line.empty() || !is_capital(line[0])) continue;
        int32_t index = line[0] - 'A';
        if (line.size() > 1 && is_digit(line[1])) index += 26 * (line[1] - '0');
        if (index >= PLACE_COUNT) continue;
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
        std::string name = end > 2 ? line.substr(2, end - 2) : std::string();
        // The record holds 23 characters; a longer name is cut.
        if (name.size() > sizeof places[index].name - 1) name.resize(sizeof places[index].name - 1);
        std::memset(places[index].name, 0, sizeof places[index].name);
        std::memcpy(places[index].name, name.data(), name.size());
    }
    // A place file that ends with its picture was cut there: every place would go unnamed.
    if (name_lines == 0) {
        report_data_error(file_name, picture_end, "the file ends after its map picture: the place names are missing (it was cut short)");
        return vorlak::INVALID_TEXT;
    }
    if (check_line_count(file_name, declared_names, name_lines, last_line, "name lines") != vorlak::OK)
        return vorlak::INVALID_TEXT;
    std::memcpy(place_table, places, sizeof places);
    return vorlak::OK;
}

vorlak::result read_place_names(const char* path) {
    return read_map_text(path, "cannot open the place file", parse_place_names);
}

vorlak::result read_map_data() {
    vorlak::result r = read_heights(HEIGHT_FILE_NAME);
    if (r != vorlak::OK) return r;
    for (place_record& place : place_table) place.x = -1;
    r = read_terrain_planes();
    if (r != vorlak::OK && r != vorlak::FILE_NOT_FOUND) return r;
    return read_place_names(PLACE_FILE_NAME);
}
