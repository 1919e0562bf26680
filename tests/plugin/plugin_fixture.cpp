/** @file plugin_fixture.cpp Loading the plug-in copy and making host windows for its tests. */
#include "plugin/plugin_fixture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plat/window.h"

namespace nxtest {

namespace {

// Binary mode keeps the line ends as given, which matters because the scenario files mix "\r\n"
// and "\n".
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

template <class F>
F symbol(void* handle, const char* name) {
    // The cast is not checked, so F must match the export's real signature. A missing name gives a
    // null pointer.
    return reinterpret_cast<F>(dlsym(handle, name));
}

intptr_t host_proc(plat::hwnd w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    return plat::default_window_proc(w, msg, wp, lp);
}

// Kept apart from plugin(), so that the clean-up can ask for the folder without creating one and
// loading the library.
fs::path made_root;

/// The temp folder goes when the test program ends; the library copy may stay mapped.
class remove_temp_folder : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        // Empty when no test called plugin(). The error code overload keeps a failed removal from
        // throwing at the end of the run.
        if (!made_root.empty()) fs::remove_all(made_root, ignored);
    }
};
// Googletest takes ownership of the environment and deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new remove_temp_folder);

}  // namespace

fs::path built_library() { return fs::path(MARRO_GAME_DIR) / "libNXMarro.so"; }

// A file that cannot be opened reads as an empty string.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Made on the first call and shared by the tests of the program, so what one test changes in the
// plug-in or its folder is there for the next.
loaded_plugin& plugin() {
    static loaded_plugin p = [] {
        loaded_plugin l;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/nxmarro_test_XXXXXX";
        l.root = mkdtemp(pattern);
        made_root = l.root;
        l.plugin_folder = l.root / "lobby plugin";
        l.caller_folder = l.root / "host";
        fs::create_directories(l.plugin_folder);
        fs::create_directories(l.caller_folder);
        fs::copy_file(built_library(), l.plugin_folder / "libNXMarro.so");
        for (const char* ext : {".TXT", ".FRE", ".GER"})
            fs::copy_file(fs::path(MARRO_SOURCE_DIR) / "data" / (std::string("nxdll") + ext),
                          l.plugin_folder / (std::string("nxdll") + ext));
        // The library's own picture and texts, which its start reads.
        for (const char* name : {"vorlak.pcx", "vorlak.TXT", "vorlak.FRE", "vorlak.GER"})
            fs::copy_file(fs::path(MARRO_GAME_DIR) / name, l.plugin_folder / name);
        write_file(l.plugin_folder / "marro02.scn", std::string(TITLE_02) + "\r\nLa crete\r\n-02B\r\n");
        write_file(l.plugin_folder / "marro00.scn", std::string(TITLE_00) + "\nLe moulin\n");
        // Holds just a remark, an indented line and a blank one, so no line could serve as a
        // title; marro09.scn has such lines first and its title on the fourth.
        write_file(l.plugin_folder / "marro05.scn", "* only remarks\n  and an indented line\n\n");
        write_file(l.plugin_folder / "marro09.scn", std::string("* remark\n indented\n\n") + TITLE_09 + "\nnext\n");
        const fs::path before = fs::current_path();
        // The library is loaded with the host's folder as the current one, where none of its files
        // lie. The old folder is restored whether or not the load succeeds.
        fs::current_path(l.caller_folder);
        l.handle = dlopen((l.plugin_folder / "libNXMarro.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        fs::current_path(before);
        // Callers test the handle before they use the function pointers.
        if (!l.handle) return l;
        l.open_offer = symbol<open_offer_fn>(l.handle, "NXOpenOffer");
        l.close_offer = symbol<close_offer_fn>(l.handle, "NXCloseOffer");
        l.offer_changed = symbol<offer_changed_fn>(l.handle, "NXOnOfferChanged");
        l.modify_offer = symbol<modify_offer_fn>(l.handle, "NXModifyOffer");
        l.prelaunch = symbol<prelaunch_fn>(l.handle, "NXPrelaunchOffer");
        l.negotiation_required = symbol<no_argument_fn>(l.handle, "NXNegotiationRequired");
        l.shutdown_negotiation = symbol<no_argument_fn>(l.handle, "NXShutdownNegotiation");
        l.connection_state = symbol<no_argument_fn>(l.handle, "NXConnectionState");
        l.register_callback = symbol<register_callback_fn>(l.handle, "NXRegisterCallback");
        return l;
    }();
    return p;
}

plat::hwnd make_host_window(int32_t width, int32_t height) {
    // The class is registered once, however many host windows are made.
    static const bool registered = plat::register_class("nxtest host", host_proc, 0) == 0;
    (void)registered;
    return plat::create_window("nxtest host", "Lobby", plat::WS_POPUP | plat::WS_VISIBLE, 40, 30, width, height, 0);
}

}  // namespace nxtest
