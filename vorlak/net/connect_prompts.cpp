/** @file connect_prompts.cpp The service choice dialog and the connect sequence asked in plain text dialogs. */
#include <cstdlib>
#include <memory>
#include <string>

#include "vorlak/core/text_file.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/net/connect_window.h"
#include "vorlak/net/net_errors.h"
#include "vorlak/net/network.h"

namespace vorlak {

namespace {

/// The most lines the list of service names is read for: a damaged file ends the search.
constexpr int32_t SERVICE_NAME_LINES = 64;

/// The value of a hexadecimal digit, -1 for any other character.
int32_t hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/// Whether a line starts with the 32 hexadecimal digits of `guid` and a blank.
bool names_service(const char* line, const uint8_t* guid) {
    for (size_t i = 0; i < GUID_SIZE; ++i) {
        const int32_t high = hex_digit(line[2 * i]);
        if (high < 0) return false;
        const int32_t low = hex_digit(line[2 * i + 1]);
        if (low < 0 || static_cast<uint8_t>(high * 16 + low) != guid[i]) return false;
    }
    return line[2 * GUID_SIZE] == ' ';
}

/// The service's name in the player's language: its line of the library's "SERVICENAMES"
/// list, else the name the network gives it.
std::string service_name(const service_entry& service) {
    const std::string given = service.name ? service.name : "";
    text_file names;
    if (names.status() != OK || names.open("vorlak", "SERVICENAMES") != 0) return given;
    for (int32_t n = 0; n < SERVICE_NAME_LINES; ++n) {
        const char* line = names.next_line();
        if (line == nullptr || line[0] == '@' || names.at_end()) break;
        if (!names_service(line, service.guid)) continue;
        const char* name = line + 2 * GUID_SIZE;
        while (*name == ' ') ++name;
        if (*name != '\0') return name;
    }
    return given;
}

}  // namespace

int32_t select_service_dialog(network* net) {
    if (net == nullptr || !net->initialised()) return NOT_INITED;
    service_list services;
    const result listed = net->enum_services(&services);
    if (listed != OK) return listed;
    text_dialog d;
    const result loaded = d.load("vorlak", "SELECTSERVICE", 0x42);
    if (loaded != OK) return loaded;
    for (int32_t i = 0; i < services.count(); ++i) {
        services.go_to(i);
        // The network names its services in one language; the player reads them in his.
        d.add_item(service_name(*services.current()).c_str(), i);
    }
    const int32_t chosen = d.run_with(connect_idle());
    if (chosen < 0 || chosen >= services.count()) return 1;
    services.go_to(chosen);
    return net->select_service(services.current());
}

namespace {

enum class step { ask, search, list, create, name, done };

/// A code-filled dialog prepared the way every prompt here is.
std::unique_ptr<text_dialog> prompt(uint32_t flags) {
    auto d = std::make_unique<text_dialog>();
    if (d->init(flags, 0x1000) != OK) return nullptr;
    return d;
}

}  // namespace

uint32_t network::connect_prompts() {
    if (!inited_) return 0;
    // The session browser exists for the length of the sequence but is never shown.
    connect_window unused;
    session_list sessions;
    session_info* chosen = nullptr;
    step at = step::ask;
    uint32_t joined = 0;
    while (at != step::done) {
        switch (at) {
            case step::ask: {
                auto d = prompt(0x10);
                if (!d) return 0;
                d->add_text_line("Would you like to...?");
                d->add_item("Start a new session or...", 0);
                d->add_item("Search for an existing one?", 1);
                const int32_t answer = d->run_with(connect_idle());
                if (answer == 0) at = step::create;
                else if (answer == 1) at = step::search;
                else return 0;
                break;
            }
            case step::search: {
                sessions.clear();
                if (enum_sessions(&sessions, nullptr) != OK) return 0;
                if (sessions.count() > 0) {
                    at = step::list;
                    break;
                }
                auto d = prompt(0x10);
                if (!d) return 0;
                d->add_text_line("No sessions are currently running.  Would you like to try again?");
                d->add_item("Yes", 0);
                d->add_item("No", 1);
                d->add_button("Create Session");
                const int32_t answer = d->run_with(connect_idle());
                // Backing out ends only the sequence, never the program.
                if (d->pressed_button() == 1) at = step::create;
                else if (answer != 0) return 0;
                break;
            }
            case step::list: {
                auto d = prompt(0x42);
                if (!d) return 0;
                for (int32_t i = 0; i < sessions.count(); ++i) {
                    sessions.go_to(i);
                    d->add_item(sessions.current()->name ? sessions.current()->name : "", i);
                }
                d->add_button("Create Session");
                const int32_t answer = d->run_with(connect_idle());
                if (d->pressed_button() == 1) {
                    at = step::create;
                } else if (answer < 0 || answer >= sessions.count()) {
                    return 0;
                } else {
                    sessions.go_to(answer);
                    chosen = sessions.current();
                    at = step::name;
                }
                break;
            }
            case step::create: {
                auto d = prompt(0x44);
                if (!d) return 0;
                d->set_width(400);
                d->set_columns(1);
                for (int32_t k = 0; k < 3; ++k) set_text_param(k, "");
                const std::string most = std::to_string(max_players);
                d->add_edit_field("Session Name:", "", 50);
                d->add_edit_field("Maximum Players:", most.c_str(), 2);
                d->add_edit_field("Session Password (Optional):", "", 50);
                if (d->run_with(connect_idle()) == -1) {
                    at = step::search;
                    break;
                }
                const std::string name = global_text_params().text_params[0];
                const std::string count_text = global_text_params().text_params[1];
                const std::string password = global_text_params().text_params[2];
                const int32_t count = static_cast<int32_t>(std::strtol(count_text.c_str(), nullptr, 10));
                if (count > max_players) break;  // asks again
                chosen = create_session(name.c_str(), count, password.empty() ? nullptr : password.c_str());
                if (chosen == nullptr) return 0;
                at = step::name;
                break;
            }
            case step::name: {
                // The name form carries Cancel too: every other step can be backed out of,
                // and a player who changes his mind here must not end up in the session.
                auto d = prompt(0x44);
                if (!d) return 0;
                const bool locked = chosen->password != nullptr && chosen->password[0] != '\0';
                d->add_edit_field("Your Name:", "", 50);
                if (locked) d->add_edit_field("Password required for this session:", "", 50);
                if (d->run_with(connect_idle()) == -1) return 0;
                const std::string player = global_text_params().text_params[0];
                const std::string password = global_text_params().text_params[1];
                joined = join_session(chosen, player.c_str(), locked ? password.c_str() : nullptr);
                at = step::done;
                break;
            }
            case step::done: break;
        }
    }
    return joined;
}

}  // namespace vorlak
