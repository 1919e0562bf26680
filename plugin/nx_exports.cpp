/** @file nx_exports.cpp The nine functions the lobby host calls, and the plug-in's load and unload. */
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "plat/files.h"
#include "plat/library.h"
#include "plat/msgbox.h"
#include "plat/profile.h"
#include "plugin/modify_offer_dialog.h"
#include "plugin/offer_window.h"
#include "plugin/plugin_state.h"
#include "vorlak/core/text_file.h"
#include "vorlak/dialog/startup_library.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"

#define NX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

vorlak::palette plugin_palette;
vorlak::font plugin_font;
// The library is started by the first open only: a host that opens a second offer must not
// stack a second start on the first.
bool library_started = false;

void plugin_loaded() __attribute__((constructor));
void plugin_loaded() {
    record_plugin_folders(plat::module_file_of(reinterpret_cast<const void*>(&plugin_loaded)).c_str());
}

// Run when the library is unloaded (or the host ends), registered at the first start so that
// it runs before the destructors of the objects it still uses.
void plugin_unloaded() {
    offer_panel.close();
    scenario_list.clear();
    if (library_started) vorlak::vorlak_stop();
    library_started = false;
}

/// The settings value of a text: line breaks would start keys of their own, so they become blanks.
void blank_line_breaks(char* text) {
    for (char* c = text; *c; ++c)
        if (*c == '\r' || *c == '\n') *c = ' ';
}

/// Tells the player why the offer did not go to the game (in the plug-in's words, when its
/// text file has them) and gives the host its failure.
int32_t refuse_launch(int reason) {
    // Without the plug-in's texts the player still learns that the launch did not happen.
    std::string lines[2] = {"The offer cannot be handed to the game.", "The offer cannot be handed to the game."};
    if (vorlak::open_text_section("nxdll", "LAUNCHREFUSED") == 0) {
        for (std::string& line : lines) {
            const char* text = vorlak::next_text_line();
            if (text && *text) line = text;
        }
        vorlak::close_text_file();
    }
    const std::string text = reason == EINVAL ? lines[0] : lines[1] + " (" + plat::file_error_text(reason) + ").";
    plat::message_box(0, text.c_str(), "", plat::MB_OK);
    return 1;
}

}  // namespace

NX_EXPORT int32_t NXOpenOffer(plat::hwnd host, uint32_t /*unused*/, uint8_t* offer_out, uint32_t* size_out) {
    if (!offer_out || !size_out) return 1;
    module_folder_scope in_module_folder;
    if (load_plugin_texts() != 0) return 1;
    if (!library_started) {
        if (vorlak::vorlak_start_checked(&plugin_palette, &plugin_font, 1) != vorlak::OK) return 1;
        library_started = true;
        std::atexit(plugin_unloaded);
        plugin_font.create("Arial", 14, vorlak::FONT_FLAG_BOLD);
    }
    build_scenario_list();
    current_offer.scenario = 0;
    const char* first = scenario_list.count() ? (scenario_list.first(), scenario_list.current()->text) : "";
    copy_offer_text(current_offer.scenario_name, sizeof current_offer.scenario_name, first);
    current_offer.difficulty = 0;
    current_offer.password[0] = '\0';
    offer_to_bytes(current_offer, offer_out);
    *size_out = OFFER_RECORD_SIZE;
    offer_panel.close();
    return offer_panel.open(host, &current_offer) == vorlak::OK ? 0 : 1;
}

NX_EXPORT int32_t NXCloseOffer() {
    offer_panel.close();
    return 0;
}

NX_EXPORT int32_t NXOnOfferChanged(uint32_t /*unused*/, const uint8_t* offer, uint32_t size) {
    if (size != OFFER_RECORD_SIZE) plat::message_box(0, "Sizes differ!!", "", plat::MB_OK);
    // A longer record begins with ours and is taken; reading 83 bytes of a shorter one would run
    // past the host's buffer, so the offer stays as it was.
    if (!offer || size < OFFER_RECORD_SIZE) return 0;
    current_offer = offer_from_bytes(offer);
    if (offer_panel.offer()) {
        offer_panel.redraw();
        offer_panel.flush();
    }
    return 0;
}

NX_EXPORT int32_t NXModifyOffer(plat::hwnd host, uint8_t* offer) {
    // Without an open offer there are no texts, fonts or scenarios to edit with.
    if (!offer || !library_started) return 2;
    module_folder_scope in_module_folder;
    const offer_record before = current_offer;
    current_offer = offer_from_bytes(offer);
    int32_t answer = -2;
    {
        modify_offer_dialog dialog;
        answer = dialog.run(host, &current_offer);
    }
    if (answer != -1) {
        // The choices changed the offer as they went; a cancelled edit leaves no trace.
        current_offer = before;
        return 2;
    }
    offer_to_bytes(current_offer, offer);
    if (offer_panel.offer()) {
        offer_panel.redraw();
        offer_panel.flush();
    }
    return 0;
}

NX_EXPORT int32_t NXPrelaunchOffer(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t* offer) {
    if (!offer) return 0;
    module_folder_scope in_module_folder;
    offer_record o = offer_from_bytes(offer);
    blank_line_breaks(o.random_code);
    blank_line_breaks(o.scenario_name);
    const char* file = ".\\Marrowdale.INI";
    // The game reads the bytes as numbers and the code and the name as texts.
    const std::string scenario = std::to_string(o.scenario), type = std::to_string(o.random_type),
                      difficulty = std::to_string(o.difficulty);
    const plat::profile_entry keys[] = {{"SCENARIO", scenario.c_str(), true},
                                        {"RANDOM TYPE", type.c_str(), true},
                                        {"RANDOM CODE", o.random_code},
                                        {"SCENARIO NAME", o.scenario_name},
                                        {"DIFFICULTY", difficulty.c_str(), true}};
    // The game plays what the five keys say together: an offer the file cannot hold whole
    // (a byte it refuses, a file it cannot write) is not written at all, or the last
    // launch's code would stand beside this launch's type.
    errno = 0;
    if (!plat::private_profile_writable(file, "NXCONFIG", keys, std::size(keys))) return refuse_launch(errno);
    const bool written = plat::write_private_profile_int("NXCONFIG", "SCENARIO", o.scenario, file) &&
                         plat::write_private_profile_int("NXCONFIG", "RANDOM TYPE", o.random_type, file) &&
                         plat::write_private_profile_string("NXCONFIG", "RANDOM CODE", o.random_code, file) &&
                         plat::write_private_profile_string("NXCONFIG", "SCENARIO NAME", o.scenario_name, file) &&
                         plat::write_private_profile_int("NXCONFIG", "DIFFICULTY", o.difficulty, file);
    if (!written) {
        // The file changed after the trial (a disk filled up): what was written of this offer
        // goes again rather than stand beside what is left of the last one.
        const int reason = errno;
        plat::write_private_profile_string("NXCONFIG", nullptr, nullptr, file);
        return refuse_launch(reason);
    }
    return 0;
}

NX_EXPORT int32_t NXNegotiationRequired() { return 0; }
NX_EXPORT int32_t NXShutdownNegotiation() { return 1; }
NX_EXPORT int32_t NXConnectionState() { return 1; }
NX_EXPORT int32_t NXRegisterCallback(void* /*callback*/) { return 1; }
