/** @file data_files.h Plain readers of the shipped data files, independent of the game's own readers. */
#pragma once
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace data_check {

constexpr int COLUMNS = 67;
constexpr int ROWS = 98;
constexpr int PLACE_SLOTS = 182;
constexpr std::array<int, 8> DX{0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> DY{-1, -1, 0, 1, 1, 1, 0, -1};

inline std::string game_file(const std::string& name) { return std::string(MARRO_GAME_DIR) + "/" + name; }

inline std::optional<std::string> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines of a text file as the game reads them: CR LF or LF ends, empty lines dropped,
/// leading blanks and tabs dropped from every line but the first.
inline std::vector<std::string> game_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool first = true;
    auto flush = [&] {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        if (!first) {
            size_t k = cur.find_first_not_of(" \t");
            cur = k == std::string::npos ? std::string() : cur.substr(k);
        }
        if (!cur.empty()) {
            lines.push_back(cur);
            first = false;
        }
        cur.clear();
    };
    for (char c : text) {
        if (c == '\n') flush();
        else cur += c;
    }
    flush();
    return lines;
}

inline std::vector<std::string> without_comments(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l[0] != '*') out.push_back(l);
    return out;
}

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

inline int height_value(char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; }

/// The four bytes of every cell, [x][y].
struct terrain_cells {
    std::vector<std::array<uint8_t, 4>> cells;
    const std::array<uint8_t, 4>& at(int x, int y) const { return cells[static_cast<size_t>(x * ROWS + y)]; }
    uint8_t type(int x, int y) const { return at(x, y)[0]; }
    uint8_t feature(int x, int y) const { return at(x, y)[1]; }
    uint8_t road(int x, int y) const { return at(x, y)[2]; }
    uint8_t detail(int x, int y) const { return at(x, y)[3]; }
};

struct place_mark {
    int x = -1;
    int y = -1;
    std::string name;
    bool named = false;
};

/// Heights [x][y] from "newelevs.txt"; empty when the file is missing.
std::vector<std::vector<int>> load_heights();
std::optional<terrain_cells> load_terrain();
/// Places by index from "names.txt", decoded the way the game decodes them.
std::map<int, place_mark> load_places();

/// One order-of-battle record.
struct oob_line {
    int id = -1;
    char type = 0;
    int men = 0;
    std::string name;
    char quality = 0;
};
std::vector<oob_line> load_oob(const std::string& file);

/// Units a scenario line of this id brings (a commander with his regiments, or one unit);
/// -1 when the file has no such record.
int units_for_id(const std::vector<oob_line>& oob, int id);

} // namespace data_check
