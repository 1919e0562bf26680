/** @file file_lines.h The lines of a text file as the text tests read them: whole, without their line ends. */
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace texts_check {

inline std::vector<std::string> file_lines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream split(all.str());
    while (std::getline(split, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace texts_check
