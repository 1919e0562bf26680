/** @file save_game_file.cpp Saved-game files: safe writing through a renamed temporary, checked loading, file names. */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/shell/save_game.h"
#include "plat/files.h"

namespace {

std::string folder_of(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

}  // namespace

int load_game_file(const char* path, std::string* error_text, std::string* found_version) {
    std::string content;
    if (path == nullptr || !plat::read_whole_file(path, content)) {
        if (error_text) *error_text = std::string("File Error: ") + (path ? path : "") + "\n";
        return 0;
    }
    std::string version;
    const int r = load_game_bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size(), &version);
    if (r == SERIALIZE_OK) return 1;
    if (found_version && r == SERIALIZE_BAD_HEADER) *found_version = version;
    if (error_text) {
        if (r == SERIALIZE_BAD_HEADER)
            *error_text = "INCOMPATIBLESAVE: " + version + " / " + SAVE_VERSION_TEXT;
        else
            *error_text = std::string("File Error: ") + path + "\n";
    }
    return 0;
}

namespace {

int write_bytes(const char* path, const std::vector<uint8_t>& bytes) {
    if (path == nullptr || *path == 0) return ENOENT;
    const std::string target = plat::resolve_path(path);
    // The temporary lives in the target's folder so the rename never crosses file systems;
    // opening it is also the check that the folder takes new files at all.
    const std::string temp = folder_of(target) + ".saving.tmp";
    errno = 0;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return errno != 0 ? errno : EIO;
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error = errno != 0 ? errno : EIO;
    if (std::fflush(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (std::fclose(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno != 0 ? errno : EIO;
    if (error != 0) std::remove(temp.c_str());
    return error;
}

}  // namespace

int write_save_file(const char* path) { return write_bytes(path, save_game_bytes()); }

int save_and_settle(const char* path) {
    const std::vector<uint8_t> bytes = save_game_bytes();
    const int error = write_bytes(path, bytes);
    // Machines of a network battle do not share the library generator's state, and each
    // keeps its own: a save there changes nothing of the running battle.
    if (!(network_mode & 1)) settle_saved_game(bytes);
    return error;
}

std::string default_save_name(const std::string& side_label, const char* title, const std::string& clock_text) {
    std::string name = side_label + "_" + (title ? title : "");
    const size_t colon = name.find(':');
    if (colon != std::string::npos) name.resize(colon);
    name += " " + clock_text;
    for (char& c : name)
        if (std::strchr(":/\\*?\"<>|", c) != nullptr || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    // Dots go: "Latest Save" keeps a name up to its first dot, so a name with a dot inside
    // ("9:43 a.m.") would not be found again.
    name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = "_";
    return name + ".sav";
}

const char* fixed_save_name(int type) {
    switch (type) {
        case SAVE_TYPE_AUTOSAVE: return "autosave.sav";
        case SAVE_TYPE_QUIT: return "quit.sav";
        case SAVE_TYPE_END: return "end.sav";
        default: return nullptr;
    }
}
