/** @file plugin_fixture.h A lobby host's view of the plug-in: a private copy of the library in a
 *  folder of scenario files made for the test, loaded once, and a host window to show it in. */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "plat/types.h"

namespace nxtest {

namespace fs = std::filesystem;

using open_offer_fn = int32_t (*)(plat::hwnd, uint32_t, uint8_t*, uint32_t*);
using close_offer_fn = int32_t (*)();
using offer_changed_fn = int32_t (*)(uint32_t, const uint8_t*, uint32_t);
using modify_offer_fn = int32_t (*)(plat::hwnd, uint8_t*);
using prelaunch_fn = int32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*);
using no_argument_fn = int32_t (*)();
using register_callback_fn = int32_t (*)(void*);

/// The plug-in as one process loads it: folders, the library handle and its entry points.
struct loaded_plugin {
    fs::path root;           ///< temp folder of this run
    fs::path plugin_folder;  ///< the copy of the library, its texts and the scenario files
    fs::path caller_folder;  ///< current directory of the host
    void* handle = nullptr;
    open_offer_fn open_offer = nullptr;
    close_offer_fn close_offer = nullptr;
    offer_changed_fn offer_changed = nullptr;
    modify_offer_fn modify_offer = nullptr;
    prelaunch_fn prelaunch = nullptr;
    no_argument_fn negotiation_required = nullptr, shutdown_negotiation = nullptr, connection_state = nullptr;
    register_callback_fn register_callback = nullptr;
};

/// Loads the plug-in on first use (the host folder then current); the same one afterwards.
loaded_plugin& plugin();

/// The built library in the game directory.
fs::path built_library();

/// The titles the fixture's scenario files carry (files 00, 02 and 09; 05 has no title).
inline const char* const TITLE_00 = "Skirmish at the Mill";
inline const char* const TITLE_02 = "The Ridge";
inline const char* const TITLE_09 = "Third Line Title";

/// A visible top-level host window of the given size at (40, 30), cleared to colour 0.
plat::hwnd make_host_window(int32_t width, int32_t height);

std::string read_text(const fs::path& p);

}  // namespace nxtest
