/** @file plugin_state.cpp The plug-in's folders, texts and scenario list. */
#include "plugin/plugin_state.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "plat/files.h"
#include "vorlak/core/text_file.h"

// Holds the state the plug-in's parts share: two folders, the current offer, the texts and the
// scenario list. record_plugin_folders has to run first, because module_folder_scope switches
// between the folders it stores, and the scenario files are opened by relative names.
// build_scenario_list then fills the list that scenario_title searches by number.
char load_folder[256] = {};
char module_folder[256] = {};
offer_record current_offer;
vorlak::item_list scenario_list;
char display_prompts[5][128] = {};
char difficulty_levels[5][128] = {};
char modify_buttons[2][128] = {};

// Position in the list to scenario number: the third entry shows scenario 5. Each number from 0 to
// 22 must stand here once, or a scenario would be missing or listed twice.
const uint8_t scenario_display_order[23] = {0,  2, 5, 9,  10, 16, 1,  3,  4,  6,  7, 8,
                                            11, 18, 19, 15, 22, 13, 12, 20, 14, 17, 21};

void record_plugin_folders(const char* module_file) {
    copy_offer_text(load_folder, sizeof load_folder, plat::current_directory().c_str());
    std::string file = module_file ? module_file : "";
    // "/a/b/plug.so" gives "/a/b"; a name without a separator gives an empty folder, and
    // module_folder_scope then changes nothing on entry.
    const size_t cut = file.find_last_of("/\\");
    file = cut == std::string::npos ? std::string() : file.substr(0, cut);
    // A folder too long to keep would make every file look missing; keep none instead.
    if (file.size() >= sizeof module_folder) file.clear();
    copy_offer_text(module_folder, sizeof module_folder, file.c_str());
}

module_folder_scope::module_folder_scope() {
    if (module_folder[0]) plat::set_current_directory(module_folder);
}

module_folder_scope::~module_folder_scope() {
    // Returns to the folder recorded at load, not to the one current when the scope began.
    if (load_folder[0]) plat::set_current_directory(load_folder);
}

namespace {

int32_t read_section(const char* section, char (*lines)[128], int count) {
    if (vorlak::open_text_section("nxdll", section) != 0) return 1;
    for (int i = 0; i < count; ++i) {
        const char* line = vorlak::next_text_line();
        // Lines the section lacks become empty, replacing whatever an earlier read left there.
        copy_offer_text(lines[i], sizeof lines[i], line ? line : "");
    }
    vorlak::close_text_file();
    return 0;
}

}  // namespace

int32_t load_plugin_texts() {
    if (read_section("DISPLAYPROMPTS", display_prompts, 5)) return 1;
    if (read_section("DIFFICULTYLEVELS", difficulty_levels, 5)) return 1;
    return read_section("MODIFYBUTTONS", modify_buttons, 2);
}

// Takes the first line that is not empty and does not begin with an asterisk, blank or tab.
// `title` needs 64 bytes and is left untouched when 0 is returned.
int32_t read_scenario_title(const char* path, char* title) {
    FILE* f = plat::open_file(path, "r");
    if (!f) return 0;
    char line[512];
    int32_t found = 0;
    while (!found && std::fgets(line, sizeof line, f)) {
        // Must be noted before the line end is cut off. A 600-character comment arrives as 511
        // characters and a rest, which would otherwise pass for a title.
        const bool whole = std::strchr(line, '\n') != nullptr;
        line[std::strcspn(line, "\r\n")] = '\0';
        const bool comment = line[0] == '\0' || line[0] == '*' || line[0] == ' ' || line[0] == '\t';
        if (!comment) {
            copy_offer_text(title, 64, line);
            found = 1;
        }
        // The rest of an overlong line is not a line of its own.
        while (!whole && !found && std::fgets(line, sizeof line, f) && !std::strchr(line, '\n')) {
        }
    }
    std::fclose(f);
    return found;
}

int32_t build_scenario_list() {
    scenario_list.clear();
    for (int i = 0; i < SCENARIO_COUNT; ++i) {
        const int n = i < 23 ? scenario_display_order[i] : i;
        char path[16];
        std::snprintf(path, sizeof path, "marro%02d.scn", n);
        char title[64];
        // Scenarios without a readable title are left out. The key is the scenario number, not the
        // position, so lookups do not depend on the display order.
        if (read_scenario_title(path, title)) scenario_list.add(title, n, 0);
    }
    return 1;
}

const char* scenario_title(int32_t number) {
    // A successful find also moves the list's current entry, which is read next.
    if (!scenario_list.find(number)) return nullptr;
    const vorlak::item_entry* e = scenario_list.current();
    return e ? e->text : nullptr;
}
