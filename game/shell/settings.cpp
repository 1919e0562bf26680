/** @file settings.cpp Reading and writing the game's configuration file. */
#include "game/shell/settings.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/shell/file_reasons.h"
#include "game/shell/shell_services.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/random.h"
#include "vorlak/core/text_params.h"

int32_t text_on_top = 0;
int32_t windowed_mode = 0;

namespace {

std::string g_settings_refusal;
std::string g_refusal_told;  ///< the file and the reason of the last refused write, as the player reads them

// What the player is to hear of the settings file: a message of the section "menu" and what
// it names. Each distinct notice is told once in a run of the program, however often the file
// is read or refused again.
struct settings_notice {
    std::string key;
    std::string text;
    std::string refused;  ///< of a write taken in part: the key that was not written
    std::string saved;    ///< and the one that was
    std::string id() const { return key + "|" + text + "|" + refused + "|" + saved; }
};
settings_notice g_pending;
std::vector<std::string> g_told;

void note_settings_trouble(const settings_notice& notice) {
    for (const std::string& told : g_told)
        if (told == notice.id()) return;
    g_pending = notice;
}

void note_settings_trouble(const char* key, const std::string& text) { note_settings_trouble({key, text, "", ""}); }

/// The file and why a write of it was refused, in the player's words.
std::string refusal_text(int error) {
    return plat::resolve_path(SETTINGS_FILE) + ": " +
           (error != 0 ? player_write_reason(error, SETTINGS_FILE) : plat::file_error_text(EINVAL));
}

void write_refused(const char* what, int error) {
    g_settings_refusal = std::string("Marrowdale.INI not written (") + what + "): " +
                         (error != 0 ? plat::file_error_text(error) : "the value cannot be stored");
    vorlak::log(g_settings_refusal.c_str(), "", error, 0, 0);
    g_refusal_told = refusal_text(error);
    note_settings_trouble("SETTINGSNOTSAVED", g_refusal_told);
}

/// Whether a stored value reads as a number: blanks, a sign, then a digit.
bool reads_as_number(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '-' || *text == '+') ++text;
    return *text >= '0' && *text <= '9';
}

// A pair of exclusive options: both bits set is no valid choice and reads as neither.
uint32_t checked_pair(uint32_t pair) { return pair == 3 ? 0 : pair; }

bool same_letters(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int32_t two_digits(const char* p) {
    if (!std::isdigit(static_cast<unsigned char>(p[0])) || !std::isdigit(static_cast<unsigned char>(p[1])))
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

}  // namespace

void unpack_interface_prefs(uint32_t word) {
    if (word == 0) {
        interface_prefs = static_cast<int32_t>(PREFS_SET_MARKER);
        player_side = vorlak::random_range(0, 2);
        first_run = 1;
        return;
    }
    first_run = 0;
    interface_prefs = static_cast<int32_t>(word);
    const uint32_t variant = (word >> 16) & 3;
    variant_option = static_cast<int32_t>(variant > 2 ? 2 : variant);
    difficulty = static_cast<int32_t>((word >> 18) & 3);
    const uint32_t options = (word >> 20) & 15;
    opponent_style = static_cast<int32_t>(checked_pair(options & 3) | checked_pair(options >> 2) << 2);
    player_side = static_cast<int32_t>((word >> 24) & 1);
}

uint32_t pack_interface_prefs() {
    const uint32_t kept = static_cast<uint32_t>(interface_prefs) & (0xFFFFu | PREFS_SET_MARKER);
    const uint32_t variant = static_cast<uint32_t>(variant_option < 0 ? 0 : variant_option > 2 ? 2 : variant_option);
    return kept | variant << 16 | (static_cast<uint32_t>(difficulty) & 3) << 18 |
           (static_cast<uint32_t>(opponent_style) & 15) << 20 | (static_cast<uint32_t>(player_side) & 1) << 24;
}

int32_t read_setting_int(const char* key, int32_t default_value) {
    return plat::get_private_profile_int(SETTINGS_SECTION, key, default_value, SETTINGS_FILE);
}

void load_interface_prefs() {
    // A first run is a player who never had settings. A settings file that is there but
    // cannot be read, or whose preferences are no number, belongs to one who had them: the
    // player is told, the game starts from the usual preferences (not the first run's film
    // and battle, which would come back at every start) and the file is left as it is.
    int error = 0;
    const plat::profile_status status = plat::private_profile_status(SETTINGS_FILE, error);
    char stored[64];
    plat::get_private_profile_string(SETTINGS_SECTION, "Interface Pref.", "", stored, sizeof stored, SETTINGS_FILE);
    if (status == plat::profile_status::unreadable) {
        note_settings_trouble("SETTINGSUNREADABLE", plat::resolve_path(SETTINGS_FILE) + ": " + player_file_reason(error));
        unpack_interface_prefs(PREFS_SET_MARKER);
    } else if (stored[0] != '\0' && !reads_as_number(stored)) {
        note_settings_trouble("SETTINGSUNREADABLE", plat::resolve_path(SETTINGS_FILE) + ": Interface Pref.=" + stored);
        unpack_interface_prefs(PREFS_SET_MARKER);
    } else {
        unpack_interface_prefs(static_cast<uint32_t>(read_setting_int("Interface Pref.", 0)));
    }
    const int32_t volume = read_setting_int("Master Volume", 2);
    master_volume = volume < 0 ? 0 : volume > 4 ? 4 : volume;
    text_on_top = read_setting_int("TextOnTop", 0);
}

namespace {

/// What became of a write: a refusal is logged and kept, a good write forgets the last one.
bool written(const char* key, bool ok) {
    if (ok) {
        g_settings_refusal.clear();
        return true;
    }
    write_refused(key, errno);
    return false;
}

}  // namespace

bool write_setting(const char* key, const char* value) {
    errno = 0;
    return written(key, plat::write_private_profile_string(SETTINGS_SECTION, key, value, SETTINGS_FILE));
}

bool write_setting_int(const char* key, int32_t value) {
    errno = 0;
    return written(key, plat::write_private_profile_int(SETTINGS_SECTION, key, value, SETTINGS_FILE));
}

void forget_settings_notices() {
    g_pending = {};
    g_told.clear();
}

bool tell_settings_trouble() {
    if (g_pending.key.empty()) return false;
    const settings_notice notice = g_pending;
    g_pending = {};
    g_told.push_back(notice.id());
    vorlak::set_text_param(0, notice.text.c_str());
    vorlak::set_text_param(1, notice.refused.c_str());
    vorlak::set_text_param(2, notice.saved.c_str());
    const char* checkpoint_name = notice.key == "SETTINGSNOTSAVED"    ? "settings_not_saved"
                                  : notice.key == "SETTINGSPARTSAVED" ? "settings_part_saved"
                                                                      : "settings_unreadable";
    show_menu_message(notice.key.c_str(), checkpoint_name);
    return true;
}

const std::string& last_settings_refusal() { return g_settings_refusal; }

namespace {

/// The keys save_interface_prefs writes, with their values as it writes them now.
struct prefs_texts {
    char prefs[16];
    char volume[16];
    prefs_texts() {
        std::snprintf(prefs, sizeof prefs, "%d", static_cast<int32_t>(pack_interface_prefs()));
        std::snprintf(volume, sizeof volume, "%d", master_volume);
    }
};

}  // namespace

bool first_run_can_be_kept() {
    // What the first run will write is tried, not the file as it is: a missing or empty file
    // is written in no bytes, which even a full disk takes.
    const prefs_texts texts;
    const plat::profile_entry entries[] = {{"Interface Pref.", texts.prefs, true}, {"Master Volume", texts.volume, true}};
    errno = 0;
    if (plat::private_profile_writable(SETTINGS_FILE, SETTINGS_SECTION, entries, std::size(entries))) return true;
    write_refused("a first run could not be kept", errno);
    return false;
}

void save_interface_prefs() {
    if (scenario_flags != 0) return;
    // A file that refuses the first key refuses the second for the same reason.
    if (!write_setting_int("Interface Pref.", static_cast<int32_t>(pack_interface_prefs()))) return;
    if (write_setting_int("Master Volume", master_volume)) return;
    // The first was taken and the second not (a file at its size bound takes a value of the
    // same length and refuses a new line): the player is told which of them was kept.
    note_settings_trouble({"SETTINGSPARTSAVED", g_refusal_told, "Master Volume", "Interface Pref."});
}

std::string read_latest_save() {
    // A save's whole path: a cut one names another file, or none.
    std::vector<char> value(PATH_MAX + 1);
    const uint32_t size = static_cast<uint32_t>(value.size());
    const uint32_t got = plat::get_private_profile_string(SETTINGS_SECTION, "Latest Save", "*.SAV", value.data(), size,
                                                          SETTINGS_FILE);
    return latest_save_value(got + 1 < size ? std::string(value.data(), got) : std::string("*.SAV"));
}

std::string latest_save_value(const std::string& path) {
    const size_t name = path.find_last_of("\\/");
    const size_t dot = path.find('.', name == std::string::npos ? 0 : name + 1);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

int32_t checked_next_scenario(int32_t value) { return value >= -1 && value <= 95 ? value : -1; }

int32_t name_number(const char* name) {
    if (!name) return -1;
    const size_t n = std::strlen(name);
    if (n == 7 && (name[0] == 'c' || name[0] == 'C' || name[0] == 'u' || name[0] == 'U') &&
        (same_letters(name + 3, ".dlg", 4) || same_letters(name + 3, ".hlg", 4)))
        return two_digits(name + 1);
    if (n == 11 && same_letters(name, "marro", 5) && same_letters(name + 7, ".scn", 4)) return two_digits(name + 5);
    return -1;
}
