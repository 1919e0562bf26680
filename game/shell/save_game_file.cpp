/** @file save_game_file.cpp Saved-game files: safe writing through a renamed temporary, checked loading, file names. */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/shell/save_game.h"
#include "plat/file_replace.h"
#include "plat/files.h"

void (*save_before_rename)(const char* temp_path) = nullptr;

std::string shown_save_version(const std::string& header) {
    // A header is whatever the file holds: its line breaks, tabs and other control bytes would
    // break the message apart, and a long one would run out of its box.
    constexpr size_t SHOWN = 32;
    std::string shown;
    for (const char c : header) {
        if (shown.size() == SHOWN) return shown + "...";
        const unsigned char u = static_cast<unsigned char>(c);
        shown += u < 0x20 || u == 0x7F ? '?' : c;
    }
    return shown;
}

int load_game_file(const char* path, std::string* error_text, std::string* found_version) {
    std::string content;
    errno = 0;
    if (path == nullptr || !plat::read_whole_file(path, content, SAVE_FILE_MAX_BYTES)) {
        if (path != nullptr && errno == EFBIG) {
            // Sized before it is read: a file this large is no saved game, and is not read.
            set_load_refusal("larger than any saved game");
            if (error_text) *error_text = std::string("Damaged saved game: ") + path + " (" + last_load_refusal() + ")\n";
            return LOAD_DAMAGED;
        }
        const int error = errno;
        if (error_text)
            *error_text = std::string("File Error: ") + (path ? path : "") + "\n" +
                          (error != 0 ? plat::file_error_text(error) : "cannot be read") + "\n";
        return LOAD_MISSING;
    }
    std::string version;
    const int r = load_game_bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size(), &version);
    if (r == SERIALIZE_OK) return LOAD_OK;
    if (r == SERIALIZE_BAD_HEADER) {
        version = shown_save_version(version);
        if (found_version) *found_version = version;
        if (error_text) *error_text = "INCOMPATIBLESAVE: " + version + " / " + SAVE_VERSION_TEXT;
        return LOAD_OTHER_VERSION;
    }
    if (error_text) *error_text = std::string("Damaged saved game: ") + path + " (" + last_load_refusal() + ")\n";
    return LOAD_DAMAGED;
}

int write_save_file(const char* path) {
    const std::vector<uint8_t> bytes = save_game_bytes();
    return plat::replace_file(path, bytes.data(), bytes.size(), save_before_rename);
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
