/** @file plugin_state.h What the plug-in keeps between the host's calls: folders, texts, scenarios, the offer. */
#pragma once
#include <cstdint>

#include "plugin/offer_record.h"
#include "vorlak/core/list_instances.h"

class offer_window;

/// Current directory when the plug-in was loaded, and the folder of the plug-in's own file.
extern char load_folder[256];
extern char module_folder[256];
extern offer_record current_offer;
/// One entry per scenario file with a title: text = the title, key = the scenario number.
extern vorlak::item_list scenario_list;
/// Lines of "DISPLAYPROMPTS" (0 scenario prompt, 1 difficulty prompt), "DIFFICULTYLEVELS" and
/// "MODIFYBUTTONS" of the plug-in's text file "nxdll".
extern char display_prompts[5][128];
extern char difficulty_levels[5][128];
extern char modify_buttons[2][128];

/// The scenario numbers in the order they are offered: these 23 first, then 23 to 89.
extern const uint8_t scenario_display_order[23];
constexpr int SCENARIO_COUNT = 90;

/// Makes the folders from the current directory and the plug-in file's path.
void record_plugin_folders(const char* module_file);
/// Reads the three sections of "nxdll"; 1 as soon as one cannot be opened, else 0. Missing
/// lines of a section read as empty, long lines are cut to 127 characters.
int32_t load_plugin_texts();
/// Empties `scenario_list` and fills it in display order with every readable, titled file.
int32_t build_scenario_list();
/// The first line that is neither empty nor begins with "*" or a blank, cut to 63 characters,
/// into `title` (64 bytes). 0 when the file cannot be opened or has no such line.
int32_t read_scenario_title(const char* path, char* title);
/// The title of the scenario numbered `number` in `scenario_list`; none when it is not listed.
const char* scenario_title(int32_t number);

/**
 * Makes `module_folder` current for its lifetime and the caller's folder current again when
 * it ends, whichever way the export returns.
 */
class module_folder_scope {
public:
    module_folder_scope();
    ~module_folder_scope();
    module_folder_scope(const module_folder_scope&) = delete;
    module_folder_scope& operator=(const module_folder_scope&) = delete;
};
