/** @file data_files.cpp Plain readers of the shipped data files for the data checks. */
#include "data_files.h"

namespace data_check {

// A missing file gives an empty table. Otherwise the table is full size: cells that a short or
// missing row does not fill stay at -1, and surplus rows and characters are ignored. The file runs
// row by row but is stored [x][y].
std::vector<std::vector<int>> load_heights() {
    auto text = slurp(game_file("newelevs.txt"));
    if (!text) return {};
    auto rows = without_comments(game_lines(*text));
    std::vector<std::vector<int>> h(COLUMNS, std::vector<int>(ROWS, -1));
    for (int y = 0; y < ROWS && y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < COLUMNS && x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
            h[static_cast<size_t>(x)][static_cast<size_t>(y)] = height_value(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
    return h;
}

// Takes only a file of exactly 67 * 98 * 4 = 26264 bytes. Cells stay in file order, which at()
// reads column after column: the second cell is (0,1) and the one at index 98 is (1,0).
std::optional<terrain_cells> load_terrain() {
    auto bytes = slurp(game_file("gmapc.pcx"));
    if (!bytes || bytes->size() != static_cast<size_t>(COLUMNS) * ROWS * 4) return std::nullopt;
    terrain_cells t;
    for (size_t i = 0; i + 3 < bytes->size(); i += 4)
        t.cells.push_back({static_cast<uint8_t>((*bytes)[i]), static_cast<uint8_t>((*bytes)[i + 1]),
                           static_cast<uint8_t>((*bytes)[i + 2]), static_cast<uint8_t>((*bytes)[i + 3])});
    return t;
}

// The first 98 lines left after comments are the map picture, the rest are the names. Both halves
// fill the same entry by index, so a place found in only one half still appears, unnamed or with x
// and y at -1.
std::map<int, place_mark> load_places() {
    std::map<int, place_mark> places;
    auto text = slurp(game_file("names.txt"));
    if (!text) return places;
    auto lines = without_comments(game_lines(*text));
    auto digit = [](const std::string& s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    for (size_t y = 0; y < lines.size() && y < static_cast<size_t>(ROWS); ++y) {
        const std::string& row = lines[y];
        for (size_t c = 0; c < row.size() && c < static_cast<size_t>(COLUMNS); ++c) {
            if (row[c] < 'A' || row[c] > 'Z') continue;
            int index = row[c] - 'A';
            // A digit three columns on wins over one right beside the letter. 'B' with 2 gives 1 +
            // 52 = 53; 'A' with 7 gives 182, the first index past the slots.
            if (digit(row, c + 3)) index += 26 * (row[c + 3] - '0');
            else if (digit(row, c + 1)) index += 26 * (row[c + 1] - '0');
            if (index >= PLACE_SLOTS) continue;
            places[index].x = static_cast<int>(c);
            places[index].y = static_cast<int>(y);
        }
    }
    for (size_t i = ROWS; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l[0] < 'A' || l[0] > 'Z') continue;
        int index = l[0] - 'A';
        if (digit(l, 1)) index += 26 * (l[1] - '0');
        if (index >= PLACE_SLOTS) continue;
        std::string name = l.size() > 2 ? l.substr(2) : std::string();
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        places[index].name = name;
        places[index].named = true;
    }
    return places;
}

// A line that does not parse is kept with id -1 rather than dropped, so the caller can report it
// by its position.
std::vector<oob_line> load_oob(const std::string& file) {
    std::vector<oob_line> out;
    auto text = slurp(game_file(file));
    if (!text) return out;
    for (const auto& l : without_comments(game_lines(*text))) {
        auto f = split(l, ',');
        oob_line r;
        if (f.size() == 5 && !f[0].empty() && f[1].size() == 1 && !f[4].empty()) {
            try {
                size_t used = 0;
                r.id = std::stoi(f[0], &used, 16);
                // stoi stops quietly at the first character that is no hex digit, so "C1x" would
                // otherwise pass as C1.
                if (used != f[0].size()) r.id = -1;
                r.men = std::stoi(f[2]);
            } catch (...) {
                r.id = -1;
            }
            r.type = f[1][0];
            r.name = f[3];
            r.quality = f[4][0];
        }
        out.push_back(r);
    }
    return out;
}

int units_for_id(const std::vector<oob_line>& oob, int id) {
    if (id >= 0x1000) {
        // The digits above the low 12 bits pick one line among those sharing an id, counting from
        // A: 0xBC11 gives 11 - 10 = 1, the second line of C11.
        const int n = (id >> 12) - 10;
        int seen = 0;
        for (const auto& r : oob)
            if (r.id == (id & 0xFFF) && seen++ == n) return 1;
        return -1;
    }
    for (size_t i = 0; i < oob.size(); ++i) {
        if (oob[i].id != id) continue;
        if (oob[i].type != 'C' && oob[i].type != 'K') return 1;
        size_t k = i + 1;
        while (k < oob.size() && oob[k].id == id) ++k;
        // The commander is counted too: with four regiments directly behind him the result is 5.
        // The count ends at the first line with another id.
        return static_cast<int>(k - i);
    }
    return -1;
}

} // namespace data_check
