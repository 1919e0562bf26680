/** @file map_damage.h The ways a battlefield's map files are damaged in the tests of the roads that refuse them, each with the refusal its box shows. */
#pragma once
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace map_damage {

/// A file of the built game directory, whole.
inline std::string game_file(const char* name) {
    std::ifstream in(std::filesystem::path(MARRO_GAME_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The line ends of `text` up to its n-th line (from 1).
inline size_t end_of_line(const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return at;
}

/// One way the map is damaged: the file it damages, its bytes (none: missing), and the start
/// of the refusal the box shows.
struct damage {
    const char* what;
    const char* file;
    std::function<bool(std::string&)> make;  ///< false: the file is missing
    const char* reason;
};

inline const damage DAMAGES[] = {
    {"a place file with a lone CR", "names.txt",
     [](std::string& t) {
         t = game_file("names.txt");
         const size_t lf = end_of_line(t, 10) - 1;
         t.erase(lf, 1);  // line 10 ends in its CR alone
         return true;
     },
     "names.txt:10: a line ends in a lone CR"},
    {"a place file cut by its last line", "names.txt",
     [](std::string& t) {
         t = game_file("names.txt");
         t.resize(t.rfind('\n', t.size() - 2) + 1);
         return true;
     },
     "names.txt:243: the file says it holds 140 name lines but 139 were found"},
    {"no place file", "names.txt", [](std::string&) { return false; }, "names.txt:0: cannot open the place file"},
    {"a height file cut inside a row", "newelevs.txt",
     [](std::string& t) {
         t = game_file("newelevs.txt");
         t.resize(end_of_line(t, 41) + 30);
         return true;
     },
     "newelevs.txt:42:"},
};

/// The damage made in the working folder (whose files link to the game directory).
inline void damage_map(const damage& d) {
    std::filesystem::remove(d.file);
    std::string bytes;
    if (d.make(bytes)) std::ofstream(d.file, std::ios::binary) << bytes;
}

/// The damaged file mended: linked to the game directory's again.
inline void mend_map(const damage& d) {
    std::filesystem::remove(d.file);
    std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / d.file, d.file);
}

}  // namespace map_damage
