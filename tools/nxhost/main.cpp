/** @file main.cpp nxhost: a small lobby host for the plug-in. It loads the plug-in, checks its
 *  nine exports, opens an offer in a window of its own and runs a script of host calls and
 *  player input, printing one line per step:
 *    EXPORTS OK | EXPORTS MISSING <name>...
 *    OPEN <result> SIZE <n>      MODIFY <result>      CHANGED <result>
 *    PRELAUNCH <result>          CLOSE <result>       HOSTCLICKS <n>
 *    OFFER scenario=<n> type=<n> code=<text> name=<text> difficulty=<n> password=<text>
 *    HOST <address:port> | HOST unknown   LAUNCHED <folder> <exit code>  (see "launch")
 *
 *  Usage: nxhost --plugin FILE [--script FILE] [--width W --height H]
 *  Script lines (blank lines and lines starting with "#" are skipped):
 *    open | close | prelaunch | modify | show
 *    poke                      a click on the host's window now (prints HOSTCLICKS)
 *    change <scenario> <random type> <difficulty> <name...>   the host's own change of the offer
 *    size <n>                  the record size the next "change" hands over (83 by default)
 *    click scenario|difficulty|ok|cancel|host   a click for the next "modify"
 *    key esc|enter|down|up|tab   a key for the next "modify"
 *    type <text>               characters for the next "modify"
 *    bmp <file>                the screen as a picture
 *    env NAME=VALUE            a variable for the games "launch" starts
 *    envfor <n> NAME=VALUE     a variable for game n only (0: the creating one, 1: the joining one)
 *    timeout <seconds>         how long "launch" waits before it ends the games (300)
 *    launch <game program> <folder> [<folder>]   runs the game once per folder, each with its
 *                              own lobby connection file (create in the first, join in the
 *                              second) and the "NXCONFIG" section written at prelaunch; the
 *                              joining game starts once the creating one holds its port, and
 *                              its file names that host ("host=127.0.0.1:<port>", printed as
 *                              HOST 127.0.0.1:<port>, or HOST unknown when the creating game
 *                              ended or the time ran out first); waits for both and prints
 *                              their exit codes (-1: ended by nxhost)
 *  The modify dialog stands at half the host's size, centred on the screen; the input lines
 *  before a "modify" are given while it runs, each 200 ms after the one before was taken. */
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "plat/backend.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/profile.h"
#include "plat/screen.h"
#include "plat/window.h"

namespace {

namespace fs = std::filesystem;

using open_offer_fn = int32_t (*)(plat::hwnd, uint32_t, uint8_t*, uint32_t*);
using no_argument_fn = int32_t (*)();
using offer_changed_fn = int32_t (*)(uint32_t, const uint8_t*, uint32_t);
using modify_offer_fn = int32_t (*)(plat::hwnd, uint8_t*);
using prelaunch_fn = int32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*);

const char* const EXPORTS[9] = {"NXOpenOffer",          "NXCloseOffer",          "NXOnOfferChanged",
                                "NXModifyOffer",        "NXPrelaunchOffer",      "NXNegotiationRequired",
                                "NXShutdownNegotiation", "NXConnectionState",     "NXRegisterCallback"};

constexpr uint32_t RECORD_SIZE = 83;
/// Time between two input steps of the player during "modify".
constexpr int STEP_MS = 200;

int g_host_clicks = 0;

intptr_t host_proc(plat::hwnd w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::WM_LBUTTONDOWN) ++g_host_clicks;
    return plat::default_window_proc(w, msg, wp, lp);
}

struct host_state {
    void* plugin = nullptr;
    fs::path plugin_folder;
    plat::hwnd window = 0;
    int32_t width = 640, height = 480;
    uint8_t offer[RECORD_SIZE] = {};
    uint32_t change_size = RECORD_SIZE;
    /// Variables the launched games get, and how long they may run.
    /// (game index or -1 for every game, name, value)
    std::vector<std::tuple<int, std::string, std::string>> game_environment;
    int launch_seconds = 300;
    /// Player input for the next "modify", given one step at a time while it runs.
    std::vector<std::function<void()>> input;
};

std::string field(const uint8_t* at, size_t size) {
    size_t n = 0;
    while (n < size && at[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
}

void print_offer(const uint8_t* o) {
    std::printf("OFFER scenario=%u type=%u code=%s name=%s difficulty=%u password=%s\n", o[0], o[1],
                field(o + 2, 7).c_str(), field(o + 9, 64).c_str(), o[73], field(o + 74, 9).c_str());
}

void put_text(uint8_t* at, size_t size, const std::string& text) {
    std::memset(at, 0, size);
    std::memcpy(at, text.data(), std::min(text.size(), size - 1));
}

/// Pumps what is queued (paints, the panel) without waiting.
void pump() {
    plat::message m;
    for (int i = 0; i < 1000 && plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE); ++i) {
        plat::translate_message(m);
        plat::dispatch_message(m);
    }
}

void click(int32_t x, int32_t y) {
    plat::inject_mouse_move(x, y);
    plat::inject_mouse_button(0, true);
    plat::inject_mouse_button(0, false);
}

void key(uint32_t vk, int32_t character = -1) {
    plat::inject_key(vk, true, character);
    plat::inject_key(vk, false);
}

/// Where the modify dialog's parts will stand (it is made after the input is typed ahead).
void click_dialog_part(const host_state& h, const std::string& part) {
    const int32_t w = h.width / 2, hh = h.height / 2;
    const int32_t x = (plat::screen_width() - w) / 2, y = (plat::screen_height() - hh) / 2;
    const int32_t button_h = 24, button_w = (w - 30) / 2;
    const int32_t half = (hh - 20 - button_h - 10) / 2;
    if (part == "scenario") click(x + w - 15, y + 10 + half / 2);
    else if (part == "difficulty") click(x + w - 15, y + 10 + half + half / 2);
    else if (part == "ok") click(x + 10 + button_w / 2, y + hh - 10 - button_h / 2);
    else if (part == "cancel") click(x + 20 + button_w + button_w / 2, y + hh - 10 - button_h / 2);
    else if (part == "host") {
        const plat::point p = plat::client_to_screen(h.window, {5, 5});
        click(p.x, p.y);
    }
}

bool check_exports(void* plugin) {
    std::string missing;
    for (const char* name : EXPORTS)
        if (dlsym(plugin, name) == nullptr) missing += std::string(" ") + name;
    if (missing.empty()) {
        std::printf("EXPORTS OK\n");
        return true;
    }
    std::printf("EXPORTS MISSING%s\n", missing.c_str());
    return false;
}

/// The game's lobby connection file for one player of the offered battle. A joiner's file
/// names the host it is meant for (`host`, "a.b.c.d:port"), when known: any machine may
/// answer with the session's name.
void write_connection_file(const fs::path& folder, bool create, const std::string& player, const std::string& host) {
    std::ofstream out(folder / "lobby.txt", std::ios::binary);
    out << "mode=" << (create ? "create" : "join") << "\nsession=nxhost battle\nplayer=" << player
        << "\nmax_players=2\n";
    if (!create && !host.empty()) out << "host=" << host << "\n";
}

/// The value a game started by `launch` gets for `name` (its own line, then one for every
/// game, then nxhost's own environment), or `fallback`.
long game_setting(const host_state& h, size_t game, const char* name, long fallback) {
    const std::string* found = nullptr;
    for (const auto& [index, key, value] : h.game_environment)
        if (key == name && (index < 0 || static_cast<size_t>(index) == game) && (found == nullptr || index >= 0))
            found = &value;
    const char* text = found != nullptr ? found->c_str() : std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return *end == '\0' ? v : fallback;
}

/// The UDP port in [base, base + count) that process `pid` holds, or 0: its sockets (from
/// its open files) looked up in the system's table of UDP sockets.
uint16_t held_udp_port(pid_t pid, long base, long count) {
    std::vector<std::string> inodes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string link = fs::read_symlink(entry.path(), ec).string();
        if (!ec && link.rfind("socket:[", 0) == 0 && link.back() == ']') inodes.push_back(link.substr(8, link.size() - 9));
    }
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) continue;
        const size_t colon = local.find(':');
        if (colon == std::string::npos || std::find(inodes.begin(), inodes.end(), inode) == inodes.end()) continue;
        const long port = std::strtol(local.c_str() + colon + 1, nullptr, 16);
        if (port >= base && port < base + count) return static_cast<uint16_t>(port);
    }
    return 0;
}

/// Waits until the creating game holds its session's port: "127.0.0.1:<port>", or "" when
/// it ended first (its exit status is kept in `status`) or the deadline passed.
std::string wait_for_host(const host_state& h, pid_t pid, std::chrono::steady_clock::time_point deadline, bool& ended,
                          int& status) {
    const long base = game_setting(h, 0, "MARRO_NET_PORT_BASE", 41500);
    const long count = game_setting(h, 0, "MARRO_NET_PORT_COUNT", 16);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const uint16_t port = held_udp_port(pid, base, count); port != 0) return "127.0.0.1:" + std::to_string(port);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            return "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

/// Runs the game once per folder (the first creates the session, the second joins it).
void launch(const host_state& h, const std::string& program, const std::vector<std::string>& folders) {
    std::vector<pid_t> started;
    // Both games get the same time; one still running then is ended (exit code -1).
    std::vector<int> codes(folders.size(), -1);
    std::vector<bool> ended(folders.size(), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(h.launch_seconds);
    std::string host;
    for (size_t i = 0; i < folders.size(); ++i) {
        const fs::path folder = folders[i];
        // The offer's keys join whatever settings the game's folder has already.
        const std::string from = (h.plugin_folder / "Marrowdale.INI").string();
        const std::string to = (folder / "Marrowdale.INI").string();
        for (const char* key : {"SCENARIO", "RANDOM TYPE", "RANDOM CODE", "SCENARIO NAME", "DIFFICULTY"}) {
            char value[128] = {};
            plat::get_private_profile_string("NXCONFIG", key, "", value, sizeof value, from.c_str());
            plat::write_private_profile_string("NXCONFIG", key, value, to.c_str());
        }
        // A creating game that never started holds no port: its joiner is told no host.
        if (i == 1 && started[0] > 0) {
            int status = 0;
            bool gone = false;
            host = wait_for_host(h, started[0], deadline, gone, status);
            if (gone) {
                ended[0] = true;
                codes[0] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::printf("HOST %s\n", host.empty() ? "unknown" : host.c_str());
            std::fflush(stdout);
        }
        write_connection_file(folder, i == 0, i == 0 ? "Host" : "Guest", host);
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            const std::string lobby = (folder / "lobby.txt").string();
            setenv("MARRO_NET_LOBBY", lobby.c_str(), 1);
            for (const auto& [index, name, value] : h.game_environment)
                if (index < 0 || static_cast<size_t>(index) == i) setenv(name.c_str(), value.c_str(), 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) ended[i] = true;  // never started: nothing to wait for
        started.push_back(pid);
    }
    size_t left = started.size();
    for (bool e : ended) left -= e ? 1 : 0;
    while (left > 0) {
        for (size_t i = 0; i < started.size(); ++i) {
            int status = 0;
            if (ended[i] || waitpid(started[i], &status, WNOHANG) != started[i]) continue;
            ended[i] = true;
            codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            --left;
        }
        if (left == 0) break;
        if (std::chrono::steady_clock::now() > deadline) {
            for (size_t i = 0; i < started.size(); ++i) {
                if (ended[i]) continue;
                kill(started[i], SIGKILL);
                waitpid(started[i], nullptr, 0);
                ended[i] = true;
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (size_t i = 0; i < started.size(); ++i) std::printf("LAUNCHED %s %d\n", folders[i].c_str(), codes[i]);
}

int run_line(host_state& h, const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word.empty() || word[0] == '#') return 0;
    if (word == "open") {
        auto fn = reinterpret_cast<open_offer_fn>(dlsym(h.plugin, "NXOpenOffer"));
        uint32_t size = 0;
        const int32_t r = fn(h.window, 0, h.offer, &size);
        pump();
        std::printf("OPEN %d SIZE %u\n", r, size);
        print_offer(h.offer);
    } else if (word == "close") {
        std::printf("CLOSE %d\n", reinterpret_cast<no_argument_fn>(dlsym(h.plugin, "NXCloseOffer"))());
        pump();
    } else if (word == "size") {
        in >> h.change_size;
    } else if (word == "change") {
        unsigned scenario = 0, type = 0, difficulty = 0;
        in >> scenario >> type >> difficulty;
        std::string name;
        std::getline(in >> std::ws, name);
        h.offer[0] = static_cast<uint8_t>(scenario);
        h.offer[1] = static_cast<uint8_t>(type);
        h.offer[73] = static_cast<uint8_t>(difficulty);
        put_text(h.offer + 9, 64, name);
        auto fn = reinterpret_cast<offer_changed_fn>(dlsym(h.plugin, "NXOnOfferChanged"));
        std::printf("CHANGED %d\n", fn(0, h.offer, h.change_size));
        h.change_size = RECORD_SIZE;
        pump();
    } else if (word == "click") {
        std::string part;
        in >> part;
        h.input.push_back([&h, part] { click_dialog_part(h, part); });
    } else if (word == "key") {
        std::string name;
        in >> name;
        uint32_t vk = 0;
        if (name == "esc") vk = plat::VK_ESCAPE;
        else if (name == "enter") vk = plat::VK_RETURN;
        else if (name == "down") vk = plat::VK_DOWN;
        else if (name == "up") vk = plat::VK_UP;
        else if (name == "tab") vk = plat::VK_TAB;
        else return 1;
        h.input.push_back([vk] { key(vk); });
    } else if (word == "type") {
        std::string text;
        std::getline(in >> std::ws, text);
        h.input.push_back([text] {
            for (char c : text) {
                const uint32_t vk = (c >= 'a' && c <= 'z') ? static_cast<uint32_t>(c - 32) : static_cast<uint8_t>(c);
                key(vk, static_cast<uint8_t>(c));
            }
        });
    } else if (word == "modify") {
        g_host_clicks = 0;
        auto fn = reinterpret_cast<modify_offer_fn>(dlsym(h.plugin, "NXModifyOffer"));
        // A player acts on what is shown: each step comes after the one before was taken up
        // (a closing dialog drops input typed for it), so the steps are given in time.
        std::vector<std::function<void()>> steps;
        steps.swap(h.input);
        std::thread player([&steps] {
            for (const auto& step : steps) {
                std::this_thread::sleep_for(std::chrono::milliseconds(STEP_MS));
                step();
                // The next step waits until this one was taken up.
                for (int waited = 0; plat::queued_input() > 0 && waited < 10000; waited += 5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const int32_t r = fn(h.window, h.offer);
        player.join();
        pump();
        std::printf("MODIFY %d\n", r);
        std::printf("HOSTCLICKS %d\n", g_host_clicks);
        print_offer(h.offer);
    } else if (word == "prelaunch") {
        auto fn = reinterpret_cast<prelaunch_fn>(dlsym(h.plugin, "NXPrelaunchOffer"));
        std::printf("PRELAUNCH %d\n", fn(0, 0, 0, 0, 0, h.offer));
    } else if (word == "env" || word == "envfor") {
        int index = -1;
        if (word == "envfor" && !(in >> index)) return 1;
        std::string assignment;
        in >> assignment;
        const size_t eq = assignment.find('=');
        if (eq == std::string::npos || eq == 0) return 1;
        h.game_environment.emplace_back(index, assignment.substr(0, eq), assignment.substr(eq + 1));
    } else if (word == "timeout") {
        in >> h.launch_seconds;
    } else if (word == "poke") {
        // A click on the host's window now, outside any dialog: the host hears it.
        g_host_clicks = 0;
        click_dialog_part(h, "host");
        pump();
        std::printf("HOSTCLICKS %d\n", g_host_clicks);
    } else if (word == "show") {
        print_offer(h.offer);
    } else if (word == "bmp") {
        std::string file;
        in >> file;
        pump();
        plat::save_screen_bmp(file.c_str());
    } else if (word == "launch") {
        std::string program, folder;
        std::vector<std::string> folders;
        in >> program;
        while (in >> folder) folders.push_back(folder);
        if (program.empty() || folders.empty()) return 1;
        launch(h, program, folders);
    } else {
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    host_state h;
    std::string plugin_file, script_file;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--plugin") plugin_file = argv[i + 1];
        else if (opt == "--script") script_file = argv[i + 1];
        else if (opt == "--width") h.width = std::atoi(argv[i + 1]);
        else if (opt == "--height") h.height = std::atoi(argv[i + 1]);
    }
    if (plugin_file.empty()) {
        std::fprintf(stderr, "usage: nxhost --plugin FILE [--script FILE] [--width W --height H]\n");
        return 2;
    }
    plat::init();
    h.plugin_folder = fs::absolute(plugin_file).parent_path();
    h.plugin = dlopen(fs::absolute(plugin_file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h.plugin == nullptr) {
        std::printf("LOAD FAILED %s\n", dlerror());
        return 2;
    }
    if (!check_exports(h.plugin)) return 2;
    plat::register_class("nxhost", host_proc, 0);
    h.window = plat::create_window("nxhost", "Lobby", plat::WS_POPUP | plat::WS_VISIBLE, 40, 30, h.width, h.height, 0);
    pump();
    int failed = 0;
    if (!script_file.empty()) {
        std::ifstream script(script_file);
        std::string line;
        while (std::getline(script, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (run_line(h, line) != 0) {
                std::printf("BAD LINE %s\n", line.c_str());
                failed = 1;
            }
        }
    }
    std::fflush(stdout);
    plat::destroy_window(h.window);
    dlclose(h.plugin);
    plat::shutdown();
    return failed;
}
