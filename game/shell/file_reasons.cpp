/** @file file_reasons.cpp Why a file could not be read or written, in the player's language. */
#include "game/shell/file_reasons.h"

#include <cerrno>

#include "game/battle/harness.h"
#include "game/model/battle_globals.h"
#include "game/model/text_lookup.h"
#include "plat/files.h"
#include "vorlak/dialog/popup.h"

std::string player_file_reason(int error) {
    const char* key = error == EACCES || error == EPERM || error == EROFS       ? "FILEREADONLY"
                      : error == ENOSPC || error == EDQUOT                      ? "FILEDISKFULL"
                      : error == ENODEV || error == ENXIO || error == EISDIR    ? "FILENOTAFILE"
                      : error == ELOOP                                          ? "FILELINKLOOP"
                      : error == EILSEQ                                         ? "FILENOTTEXT"
                      : error == EFBIG                                          ? "FILETOOLARGE"
                      : error == ENOENT                                         ? "FILENOLINKTARGET"
                                                                                : nullptr;
    return key != nullptr && load_text("menu", key, 0) == 0 ? std::string(text_buffer) : plat::file_error_text(error);
}

std::string player_write_reason(int error, const char* name) {
    if ((error == EACCES || error == EPERM) && !plat::file_exists(name) && load_text("menu", "FILEFOLDERREADONLY", 0) == 0)
        return text_buffer;
    return player_file_reason(error);
}

void show_menu_message(const char* key, const char* checkpoint_name, vorlak::idle_function idle) {
    checkpoint(checkpoint_name);
    const vorlak::idle_function serve = [] {
        harness_service();
        return int32_t{1};
    };
    // Its description brings its own "Continue": the library's OK beside it would be a second
    // button that does the same.
    vorlak::popup_message("menu", key, vorlak::DIALOG_NO_OK, idle != nullptr ? idle : serve);
}
