/** @file save_dialogs.cpp Saving and loading as the player does it: names, the file window, "Latest Save", the outcome and the refusals. */
#include "game/shell/save_dialogs.h"

#include <cerrno>
#include <cstring>

#include "game/battle/battle_services.h"
#include "game/battle/screen_layout.h"
#include "game/model/service_recorder.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/battle/harness.h"
#include "game/shell/save_game.h"
#include "game/shell/settings.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"

bool (*saved_game_file_window)(bool saving, const char* folder, const char* proposed, std::string& chosen) = nullptr;

namespace {

constexpr int32_t POPUP_X = 100, POPUP_Y = 80;
// The red box that marks a save that failed, and its message inside it (an odd y: the
// framed look, so that the words stand on the darkened red and not over an empty box).
constexpr int32_t FAILED_BOX_X = 64, FAILED_BOX_Y = 127, FAILED_BOX_W = 192, FAILED_BOX_H = 34;
// The box holds three lines; each further line of the message (the file's name) adds one.
constexpr int32_t FAILED_BOX_LINES = 3, FAILED_LINE_H = 11;
constexpr int32_t FAILED_POPUP_X = 70, FAILED_POPUP_Y = 129;
int g_last_save_error = 0;

void append(const char* text) {
    const size_t used = std::strlen(text_buffer);
    std::snprintf(text_buffer + used, sizeof text_buffer - used, "%s", text);
}

bool choose(bool saving, const std::string& folder, const std::string& proposed, std::string& chosen) {
    if (saved_game_file_window == nullptr) {
        harness_note("absent_file_window", saving ? "save" : "load");
        return false;
    }
    return saved_game_file_window(saving, folder.c_str(), proposed.c_str(), chosen) && !chosen.empty();
}

/// Where the load window opens and what it proposes: the folder of "Latest Save" and its name
/// when a saved game of that name is there; else the name "*", which names no file, in that
/// folder or, when it is gone, in the current one.
void load_proposal(std::string& folder, std::string& name) {
    const std::string latest = read_latest_save();
    const size_t cut = latest.find_last_of("\\/");
    folder = cut == std::string::npos ? "." : cut == 0 ? latest.substr(0, 1) : latest.substr(0, cut);
    name = cut == std::string::npos ? latest : latest.substr(cut + 1);
    if (!plat::directory_exists(folder.c_str())) folder = ".";
    const std::string file = folder + "/" + name + ".SAV";
    if (name.empty() || name.size() > FILE_WINDOW_NAME_MAX || !plat::file_exists(file.c_str())) name = "*";
}

void keep_latest(const std::string& path) {
    write_setting("Latest Save", latest_save_value(path).c_str());
}

std::string default_name() {
    text_buffer[0] = '\0';
    format_clock_time(game_clock);
    const std::string clock = text_buffer;
    const char* side = vorlak::label_text(player_side == 1 ? 204 : 205);
    return default_save_name(side ? side : "", scenario_title, clock);
}

}  // namespace

std::string fit_path_to_box(const std::string& path) {
    // The narrowest box that shows a path (the save outcome's) holds this many characters.
    constexpr size_t BOX_CHARACTERS = 30;
    if (path.size() <= BOX_CHARACTERS) return path;
    return "..." + path.substr(path.size() - (BOX_CHARACTERS - 3));
}

static std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string save_outcome_text(int error, const std::string& file) {
    if (error == 0) return " Game has been saved.\n Press key to continue.\n";
    std::string text = " Game NOT saved.\n";
    if (error == EACCES) text += " Write access denied.\n";
    else if (error == ENOSPC) text += " Disk Full.\n";
    else if (error == EFBIG) text += " File larger than this system allows.\n";
    else if (error > 0) text += " " + capitalised(plat::file_error_text(error)) + ".\n";
    if (!file.empty()) text += " " + fit_path_to_box(file) + "\n";
    return text + " Press key to continue.\n";
}

int save_game_dialog(int type) {
    std::string path;
    if (const char* fixed = fixed_save_name(type)) {
        path = fixed;
    } else if (!choose(true, ".", default_name(), path)) {
        return 1;
    }
    // Saving only writes: the running battle goes on as if no file had been written.
    const int error = write_save_file(path.c_str());
    g_last_save_error = error;
    // A save that failed is no save to offer next time.
    if (error == 0 && type < SAVE_TYPE_AUTOSAVE) keep_latest(path);
    text_buffer[0] = '\0';
    append(save_outcome_text(error, path).c_str());
    if (error == 0) {
        harness_note(fixed_save_name(type) ? "saved_clock" : "chosen_save_clock", std::to_string(game_clock));
        checkpoint("game_saved");
        // The player's own save told apart from the autosaves that pass the same point.
        if (!fixed_save_name(type)) checkpoint("chosen_game_saved");
    } else {
        int32_t lines = 0;
        for (const char* c = text_buffer; *c; ++c) lines += *c == '\n';
        const int32_t height = FAILED_BOX_H + FAILED_LINE_H * (lines > FAILED_BOX_LINES ? lines - FAILED_BOX_LINES : 0);
        if (battle_screen != nullptr) fill_rect_320(battle_screen, FAILED_BOX_X, FAILED_BOX_Y, FAILED_BOX_W, height, 249);
        harness_note("save_error", std::to_string(error));
    }
    return 0;
}

int load_game_dialog(int type) {
    // Tests of the battle model script the answer of a load.
    if (const service_recorder* r = current_service_recorder()) return r->load_game_choice;
    std::string path;
    if (type == SAVE_TYPE_QUIT || type == SAVE_TYPE_END) {
        path = fixed_save_name(type);
    } else {
        std::string folder, name;
        load_proposal(folder, name);
        if (!choose(false, folder, name, path)) return 1;
        keep_latest(path);
    }
    std::string version;
    std::string error;
    const int loaded = load_game_file(path.c_str(), &error, &version);
    if (loaded == LOAD_OK) {
        harness_note("loaded_clock", std::to_string(game_clock));
        checkpoint("game_loaded");
        return 0;
    }
    if (loaded == LOAD_OTHER_VERSION) {
        vorlak::set_text_param(0, version.c_str());
        vorlak::set_text_param(1, SAVE_VERSION_TEXT);
        vorlak::popup_message("menu", "INCOMPATIBLESAVE", 0, nullptr);
    } else if (loaded == LOAD_DAMAGED) {
        // A file that is there but cannot be taken is told apart from a missing one, and the
        // player is told what in it was refused.
        vorlak::set_text_param(0, fit_path_to_box(path).c_str());
        vorlak::set_text_param(1, last_load_refusal().c_str());
        vorlak::popup_message("menu", "DAMAGEDSAVE", 0, nullptr);
    } else {
        const int reason = errno;
        const std::string text = "File Error: " + fit_path_to_box(path) + "\n " +
                                 (reason != 0 ? plat::file_error_text(reason) : "cannot be read") + "\n";
        popup_menu_at(text.c_str(), POPUP_X, POPUP_Y);
    }
    harness_note("load_refused", path);
    if (loaded == LOAD_DAMAGED) harness_note("load_damaged", last_load_refusal());
    return 1;
}

int32_t save_game_and_report(int32_t type) {
    g_last_save_error = 0;
    const int r = save_game_dialog(type);
    if (r != 0) return r;
    if (g_last_save_error == 0) popup_menu_at(text_buffer, POPUP_X, POPUP_Y);
    else popup_menu_at(text_buffer, FAILED_POPUP_X, FAILED_POPUP_Y);
    return r;
}
