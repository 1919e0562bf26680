/** @file game_links.cpp A test's game folder: links to what the program reads of the game directory, never to what it writes. */
#include "support/game_links.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

bool program_writes(const std::filesystem::path& name) {
    const std::string file = lower(name.filename().string());
    const std::string extension = lower(name.extension().string());
    return file == "marrowdale.ini" || file == "logfile.txt" || file == "hiscore.dta" || extension == ".log" ||
           extension == ".sav";
}

void link_game_files(const std::filesystem::path& game, const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(game))
        if (e.is_regular_file() && !program_writes(e.path()))
            std::filesystem::create_symlink(e.path(), folder / e.path().filename());
}
