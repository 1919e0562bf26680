/** @file network.cpp The network object's set-up: construction, init and unload, providers,
 *  sessions, players, groups and the session service's system messages. */
#include "vorlak/net/network.h"
#include "vorlak/net/net_errors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plat/net.h"
#include "plat/process.h"
#include "vorlak/core/service_hooks.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/online_service.h"

namespace vorlak {

namespace {

// Borrowed pointer, not ownership: the constructor sets it, and the destructor clears it only if
// it still names the object being destroyed.
network* g_current = nullptr;

// A null pointer skips the copy, so the caller gets a default-constructed guid instead of a crash
// in memcpy.
plat::net_guid to_guid(const uint8_t* bytes) {
    plat::net_guid g;
    if (bytes != nullptr) std::memcpy(g.bytes, bytes, GUID_SIZE);
    return g;
}

char* copy_text(const char* text) { return text != nullptr ? copy_list_text(text, nullptr) : nullptr; }

// Takes the pointer by reference so that it ends up null. create_session and join_session test
// own_session.name against null to decide whether an old session or name is still held.
void free_text(char*& text) {
    free_list_text(text, nullptr);
    text = nullptr;
}

// Assembles the value byte by byte, lowest byte first, so the message needs no alignment and the
// machine's byte order does not matter. The bytes 03 00 01 00 give 0x00010003.
uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The NUL-terminated name at offset `at`, cut at the end of the message when unterminated.
std::string read_name(const uint8_t* message, int32_t size, int32_t at) {
    // Without this test, size - at could go negative and turn into a huge length in the size_t
    // cast below. A create message of exactly 16 bytes has its name offset at 16 and so yields an
    // empty name.
    if (at >= size) return {};
    const auto* start = reinterpret_cast<const char*>(message + at);
    const size_t n = strnlen(start, static_cast<size_t>(size - at));
    return std::string(start, n);
}

}  // namespace

void run_network_pump() {
    if (g_current != nullptr) g_current->pump();
}

network* network::current() { return g_current; }

network::network() {
    // Both logs start empty with the first network object of the process.
    net_voice_log();
    net_delivery_log();
    g_current = this;
    // The hook is a free function that looks up g_current at each call, so it follows whichever
    // object is current and holds no pointer to this one.
    set_network_pump_hook(&run_network_pump);
    first_resend_interval = game_rules_ ? 100 : 50;
}

network::~network() {
    // Does not go through unload, which would pump and wait. By this point a derived class is
    // already destroyed, so its event overrides can no longer be reached.
    unload_at_once();
    // An older object that dies after a newer one was constructed must leave the newer one's
    // registration and pump hook alone.
    if (g_current == this) {
        g_current = nullptr;
        set_network_pump_hook(nullptr);
    }
}

void network::set_participation_test(plat::net_participation_test test) {
    participation_ = test;
    if (service_) service_->set_participation_test(test);
}

void network::set_game_rules(bool on) {
    game_rules_ = on;
    // With a service selected the interval may come from the provider's latency (see
    // select_service), so a change of rules does not overwrite it.
    if (!connected()) first_resend_interval = on ? 100 : 50;
}

void network::set_idle_hook(void (*hook)(void*), void* context) {
    idle_hook_ = hook;
    idle_context_ = context;
}

result network::init(const uint8_t* application, uint32_t init_flags, int32_t maximum) {
    // Runs before the argument check, so even a call refused for its maximum ends the running
    // session. It may also pump for a whole wait while owed messages are delivered.
    unload();
    if (maximum < 1) return INVALID_PARAM;
    max_message_size = MAX_ENVELOPE;
    receive_buffer = new (std::nothrow) uint8_t[MAX_ENVELOPE]();
    if (receive_buffer == nullptr) return OUT_OF_MEMORY;
    // Only the pointer is kept. The caller's bytes must stay valid as long as sessions are
    // enumerated or created, because both read the guid through it.
    application_guid = application;
    max_players = maximum;
    // Has to follow unload, which sets flags to 0.
    flags = init_flags;
    resend_rounds = 200;
    net_voice_log().write_values("vtx init", static_cast<int32_t>(own_player_id), 0, 0);
    voice_transmitter->open(4096, 0, 0);  // without a sound engine voice simply stays silent
    players = new (std::nothrow) player_slot[static_cast<size_t>(maximum)]();
    if (players == nullptr) return OUT_OF_MEMORY;
    players_size = maximum;
    // Set last, so an allocation failure above leaves initialised() false. Whatever was allocated
    // by then is freed by the next unload.
    inited_ = true;
    return OK;
}

void network::release_service() {
    if (service_) service_->close();
    service_.reset();
}

void network::unload() {
    // Delivery needs the service, the outboxes and the own id, so it comes before unload_at_once,
    // which discards all three. The log lines below need the own id for the same reason.
    left_undelivered = deliver_all_owed();
    // A member leaves after a bounded wait: what a slow line had not taken by then is lost to
    // that player, and said so, not dropped without a word.
    for (const undelivered& u : left_undelivered)
        net_delivery_log().write_values("Left with guaranteed messages not delivered", static_cast<int32_t>(u.player),
                                        static_cast<int32_t>(u.messages), static_cast<int32_t>(own_player_id));
    unload_at_once();
}

// Resets the object to a state from which init can start again. It may run repeatedly, as init
// calls it through unload even on a new object: delete[] on null does nothing, and release_service
// tests for a missing service.
void network::unload_at_once() {
    // Logged first, while own_player_id still holds the id of the session being left.
    net_voice_log().write_values("vtx unload", static_cast<int32_t>(own_player_id), 0, 0);
    voice_transmitter->unload();
    own_player_id = 0;
    release_service();
    free_text(own_session.name);
    free_text(own_session.password);
    own_session.players.clear();
    own_session.max_players = own_session.current_players = 0;
    own_session.flags = 0;
    std::memset(own_session.guid, 0, GUID_SIZE);
    delete[] receive_buffer;
    receive_buffer = nullptr;
    max_message_size = 0;
    wait_limit = 200;
    flags = 0;
    delete[] players;
    players = nullptr;
    // With a size of 0, slot_limit() returns 0, so no slot loop touches the null array.
    players_size = 0;
    vrx_list.clear();
    voice_talker_ = voice_player_ = 0;
    fifo_send.clear();
    receive_queue.clear();
    windows_.clear();
    late_.clear();
    // Numbering restarts together with the cleared duplicate windows and outboxes, all of which
    // hold numbers of the old session.
    sequence = 1;
    inited_ = false;
    // Under the plain rules these four values outlive the unload. Under game rules a provider has
    // to be selected again before create_session can recognise a modem or serial link.
    if (game_rules_) {
        max_players = 8;
        voice_target = 0;
        std::memset(provider_guid, 0, GUID_SIZE);
        host_player_id = 0;
    }
}

result network::enum_services(service_list* list) {
    if (list == nullptr) return NULL_ARGUMENT;
    // Tests whether an application guid was ever given by init. unload leaves the pointer in
    // place, so enumeration still works after it.
    if (application_guid == nullptr) return NOT_INITED;
    for (const plat::net_provider& p : plat::net_providers()) list->add_service(p.name, p.guid.bytes);
    // The online service only where its launcher is installed: choosing it starts that program.
    if (!online_launcher().empty()) list->add_service(ONLINE_SERVICE_NAME, ONLINE_SERVICE_GUID);
    return OK;
}

result network::select_service(const service_entry* entry) {
    if (entry == nullptr) return NULL_ARGUMENT;
    // Stored before anything can fail, because create_session later reads it to limit the player
    // count. It therefore names the last choice, even one that did not connect.
    std::memcpy(provider_guid, entry->guid, GUID_SIZE);
    if (std::memcmp(entry->guid, ONLINE_SERVICE_GUID, GUID_SIZE) == 0) {
        // The launcher takes over from here; no session service is made.
        if (plat::start_program(online_launcher().c_str()) != 0) {
            last_result = LIBERR_GENERAL;
            return LIBERR_GENERAL;
        }
        // Returns before release_service, so a service selected earlier stays open on this path.
        return NET_LAUNCHER_STARTED;
    }
    // The old service is closed before the new one is made. If creation fails, connected() is
    // false and the previous connection is gone too.
    release_service();
    service_ = plat::net_service::create(to_guid(entry->guid));
    if (service_) service_->set_participation_test(participation_);
    if (!service_) {
        // The player hears why the connection cannot be made.
        report_dplay_error(plat::NET_NOCONNECTION);
        last_result = LIBERR_GENERAL;
        return LIBERR_GENERAL;
    }
    const plat::net_caps caps = service_->caps();
    // The bit follows the provider just chosen, so it is also cleared when the new one lacks the
    // capability.
    if ((caps.flags & plat::NET_CAPS_GUARANTEED) != 0) flags |= NET_DP_GUARANTEED;
    else flags &= ~NET_DP_GUARANTEED;
    // The provider's latency wins when it reports one: 250 ms gives a first interval of 250, while
    // 0 falls back to 100 under game rules or 50 without.
    first_resend_interval = caps.latency_ms != 0 ? caps.latency_ms : (game_rules_ ? 100u : 50u);
    return OK;
}

result network::enum_sessions(session_list* list, const char* password, uint32_t enum_flags) {
    if (!connected()) return NOT_INITED;
    if (list == nullptr) return NULL_ARGUMENT;
    std::vector<plat::net_session_desc> found;
    const auto how = (enum_flags & ENUM_BROWSE) != 0 ? plat::net_enum_mode::browse : plat::net_enum_mode::wait;
    const int32_t rc = service_->enum_sessions(to_guid(application_guid), found, how);
    if (rc == plat::NET_OK) {
        for (const auto& s : found)
            list->add_session(s.name.c_str(), s.instance.bytes, s.flags, s.max_players, s.current_players,
                              password, s.user_value);
    }
    list->sort_by_guid();
    if (rc != plat::NET_OK) return LIBERR_GENERAL;
    if (list->first() == 1) {
        for (int32_t i = 0; i < list->count(); ++i) {
            list->go_to(i);
            // The entry is not own_session, so only its player list is filled and the slot table
            // stays as it is. The result is ignored: a session that does not answer stays listed
            // with no players.
            refresh_players(list->current());
        }
    }
    return OK;
}

int32_t network::slot_limit() const {
    // The session's maximum may differ from the allocated table, so loops use the smaller one. A
    // session for 4 on a table of 8 gives 4, and a negative maximum gives 0.
    return std::max(0, std::min(own_session.max_players, players_size));
}

player_slot* network::slot_of(uint32_t id) {
    for (int32_t i = 0; i < slot_limit(); ++i)
        if (players[i].id == id && id != 0) return &players[i];
    return nullptr;
}

void network::clear_slots() {
    for (int32_t i = 0; i < slot_limit(); ++i) players[i] = player_slot{};
}

// Takes the first slot with id 0 and resets it before use, so no sequence numbers of a former
// player carry over. When no slot is free the table stays unchanged.
void network::store_in_free_slot(uint32_t id) {
    for (int32_t i = 0; i < slot_limit(); ++i) {
        if (players[i].id == 0) {
            players[i] = player_slot{};
            players[i].id = id;
            return;
        }
    }
}

void network::remove_slot(uint32_t id) {
    const int32_t n = slot_limit();
    for (int32_t i = 0; i < n; ++i) {
        if (players[i].id != id) continue;
        // Closes the gap so the used slots stay together in order. Removing 6 from 5, 6, 7, 0
        // gives 5, 7, 7, 0 after the copy of 7, then 5, 7, 0, 0; the last slot is reset because
        // the shift leaves its old content there.
        for (int32_t k = i; k + 1 < n; ++k) players[k] = players[k + 1];
        players[n - 1] = player_slot{};
        return;
    }
}

result network::refresh_players(session_info* session) {
    if (!connected()) return NOT_INITED;
    // Null and a pointer to own_session mean the same, and only then are the slot table and
    // host_player_id updated.
    const bool own = session == nullptr || session == &own_session;
    session_info* target = own ? &own_session : session;
    std::vector<plat::net_player_desc> found;
    const int32_t rc = own ? service_->enum_players(true, found)
                           : service_->enum_session_players(to_guid(target->guid), found);
    // Only the own session's players describe the table; another session's list leaves it be.
    if (own) clear_slots();
    // Emptied before the result is checked, so a failed query leaves an empty list, not an
    // outdated one.
    target->players.clear();
    if (rc != plat::NET_OK) return LIBERR_GENERAL;
    int32_t next = 0;
    for (const auto& p : found) {
        // Slots fill from 0 in the order the service reports. Players beyond the limit get no slot
        // but still enter the named list below.
        if (own && next < slot_limit()) players[next++].id = p.id;
        target->players.add_named(p.name.c_str(), p.id);
        if (own && game_rules_ && (p.flags & plat::NET_PLAYER_SERVER) != 0) host_player_id = p.id;
    }
    return OK;
}

uint32_t network::join_session(session_info* session, const char* player, const char* password) {
    if (!connected()) {
        last_result = NOT_INITED;
        return 0;
    }
    if (player == nullptr) {
        last_result = NULL_ARGUMENT;
        return 0;
    }
    // With no session given, the opening step is skipped and only the player is created on the
    // service as it stands.
    if (session != nullptr) {
        // For a foreign session the old name goes, so that the service's description can supply
        // the new one further down. A host passing own_session keeps the name create_session
        // stored.
        if (session != &own_session) free_text(own_session.name);
        free_text(own_session.password);
        const bool has_password = password != nullptr && *password != '\0';
        const int32_t rc = service_->open_join(to_guid(session->guid), has_password ? password : nullptr);
        // An already open session is accepted, since a host comes here with the one create_session
        // has just opened.
        if (rc != plat::NET_OK && rc != plat::NET_ALREADYINITIALIZED) {
            last_result = LIBERR_GENERAL;
            return 0;
        }
    }
    const bool host = (flags & NET_CREATED_SESSION) != 0;
    uint32_t id = 0;
    const int32_t rc = service_->create_player(player, game_rules_ && host ? plat::NET_PLAYER_SERVER : 0, &id);
    // An id below the first player id is refused even when the call succeeded, which keeps 0 free
    // to mean failure.
    if (rc != plat::NET_OK || id < plat::NET_FIRST_PLAYER_ID) {
        last_result = LIBERR_GENERAL;
        last_service_result = rc;
        return 0;
    }
    own_player_id = id;
    if (game_rules_ && host) host_player_id = id;
    else if (game_rules_) host_player_id = service_->host_id();
    // The description first: the table's loops run over the session's maximum players.
    plat::net_session_desc desc;
    if (service_->get_session_desc(desc) == plat::NET_OK) {
        if (own_session.name == nullptr) own_session.name = copy_text(desc.name.c_str());
        if (password != nullptr && *password != '\0') own_session.password = copy_text(password);
        std::memcpy(own_session.guid, desc.instance.bytes, GUID_SIZE);
        own_session.flags = desc.flags;
        own_session.max_players = desc.max_players;
        own_session.current_players = desc.current_players;
    }
    const result refreshed = refresh_players(nullptr);
    if (refreshed != OK) {
        last_result = refreshed;
        return 0;
    }
    // Copied out first because the player list has a single cursor. An on_player_joined override
    // that calls player_name would move it in the middle of the walk.
    std::vector<std::pair<std::string, uint32_t>> remote;
    own_session.players.first();
    for (int32_t i = 0; i < own_session.players.count(); ++i) {
        own_session.players.go_to(i);
        remote.emplace_back(own_session.players.current_name() ? own_session.players.current_name() : "",
                            own_session.players.current_key());
    }
    for (const auto& [name, pid] : remote) {
        on_player_joined(name.c_str(), pid);
        open_receiver(pid);
    }
    // Added only after the loop, so no voice receiver is opened for the own player and his own
    // join event comes last.
    own_session.players.add_named(player, id);
    on_player_joined(player, id);
    // Under game rules the session closes to newcomers as soon as the host is in it;
    // enable_joining opens it again.
    if (game_rules_ && host) disable_joining();
    last_result = OK;
    return id;
}

// Opens the session but creates no player: the caller passes the result on to join_session. The
// returned pointer is the object's own own_session, so it must not be freed.
session_info* network::create_session(const char* name, int32_t maximum, const char* password) {
    if (!connected() || name == nullptr || maximum < 2) return nullptr;
    // A name still held means an earlier session was set up, and it is closed before the service
    // opens another.
    if (own_session.name != nullptr) {
        free_text(own_session.name);
        service_->close();
    }
    free_text(own_session.password);
    // Modem and serial links join two machines, so a request for 8 players becomes 2.
    if (guid_equal(provider_guid, plat::NET_PROVIDER_MODEM.bytes) || guid_equal(provider_guid, plat::NET_PROVIDER_SERIAL.bytes))
        maximum = 2;
    plat::net_session_desc d;
    d.flags = plat::NET_SESSION_MIGRATE_HOST;
    d.application = to_guid(application_guid);
    d.max_players = maximum;
    d.name = name;
    d.password = password != nullptr ? password : "";
    const int32_t rc = service_->open_create(d);
    plat::net_session_desc got;
    // The description is read back because the service assigns the instance guid, which is copied
    // into own_session below.
    if (rc != plat::NET_OK || service_->get_session_desc(got) != plat::NET_OK) {
        last_result = LIBERR_GENERAL;
        return nullptr;
    }
    own_session.name = copy_text(name);
    if (password != nullptr && *password != '\0') own_session.password = copy_text(password);
    std::memcpy(own_session.guid, got.instance.bytes, GUID_SIZE);
    own_session.flags = got.flags;
    own_session.max_players = maximum;
    own_session.current_players = 0;
    // The plain rules size the table to the session. Game rules keep the one from init and rely on
    // slot_limit to bound it.
    if (!game_rules_) {
        delete[] players;
        players = new (std::nothrow) player_slot[static_cast<size_t>(maximum)]();
        players_size = players != nullptr ? maximum : 0;
        if (players == nullptr) return nullptr;
    }
    // Makes join_session treat this machine as host, and lets disable_joining and enable_joining
    // act. It lasts until unload clears flags.
    flags |= NET_CREATED_SESSION;
    return &own_session;
}

void network::disable_joining() {
    if (!connected() || (flags & NET_CREATED_SESSION) == 0) return;
    plat::net_session_desc d;
    // Reads the current flags and adds one bit, so the session's other flags, such as host
    // migration, survive.
    if (service_->get_session_desc(d) == plat::NET_OK) service_->set_session_flags(d.flags | plat::NET_SESSION_JOIN_DISABLED);
}

void network::enable_joining() {
    if (!connected() || (flags & NET_CREATED_SESSION) == 0) return;
    plat::net_session_desc d;
    if (service_->get_session_desc(d) == plat::NET_OK)
        service_->set_session_flags(d.flags & ~plat::NET_SESSION_JOIN_DISABLED);
}

const char* network::player_name(uint32_t id) {
    // The search moves the list's cursor, so code walking own_session.players by cursor loses its
    // place when it calls this.
    if (own_session.players.find(id) != 1) return nullptr;
    return own_session.players.current_name();
}

uint32_t network::create_group(const char* name) {
    if (!connected()) return 0;
    uint32_t id = 0;
    return service_->create_group(name, &id) == plat::NET_OK ? id : 0;
}

void network::destroy_group(uint32_t group) {
    if (connected()) service_->destroy_group(group);
}

result network::add_player_to_group(uint32_t group, uint32_t player) {
    if (!connected()) return NOT_INITED;
    return service_->add_player_to_group(group, player) == plat::NET_OK ? OK : LIBERR_GENERAL;
}

void network::remove_player_from_group(uint32_t group, uint32_t player) {
    if (connected()) service_->delete_player_from_group(group, player);
}

void network::player_gone(uint32_t id) {
    // What waited for him in the background goes with him.
    late_.erase(id);
    // His part of every waiting send ends with him.
    for (wait_frame* f : waits_) {
        auto at = std::find(f->pending.begin(), f->pending.end(), id);
        if (at == f->pending.end()) continue;
        f->pending.erase(at);
        // Moving him from pending to left lets the send stop waiting while still telling a
        // departed player from one who acknowledged.
        f->left.push_back(id);
    }
    for (message_node const* n = fifo_send.first_node(); n != nullptr;) {
        // Read before the removal, which frees the node n points to.
        const message_node* next = n->next;
        if (n->player_id == id) fifo_send.remove_match(nullptr, id, n->sequence, nullptr);
        n = next;
    }
}

void network::handle_system_message(const uint8_t* m, int32_t size) {
    if (m == nullptr || size < 4) return;
    const uint32_t type = read_u32(m);
    if (type == plat::NETSYS_CREATE_PLAYER || type == plat::NETSYS_DESTROY_PLAYER || type == plat::NETSYS_SET_NAME) {
        // The kind at offset 4 and the id at offset 8 need 12 bytes. The same message types also
        // arrive for groups, which are skipped here.
        if (size < 12 || read_u32(m + 4) != plat::NET_PLAYERTYPE_PLAYER) return;
    }
    switch (type) {
        case plat::NETSYS_CREATE_PLAYER: {
            if (size < 16) return;
            const uint32_t id = read_u32(m + 8);
            const uint32_t player_flags = read_u32(m + 12);
            // Under game rules a server player arriving this way is ignored entirely: no event, no
            // receiver, no slot and no count.
            if (game_rules_ && (player_flags & plat::NET_PLAYER_SERVER) != 0) return;
            const std::string name = read_name(m, size, 16);
            own_session.players.add_named(name.c_str(), id);
            on_player_joined(name.c_str(), id);
            open_receiver(id);
            ++own_session.current_players;
            store_in_free_slot(id);
            return;
        }
        case plat::NETSYS_DESTROY_PLAYER: {
            const uint32_t id = read_u32(m + 8);
            std::string name;
            // Taken now because on_player_left needs the name after the bookkeeping below.
            if (own_session.players.find(id) == 1 && own_session.players.current_name() != nullptr)
                name = own_session.players.current_name();
            remove_slot(id);
            --own_session.current_players;
            // His duplicate window goes only when the session says he left: ids are never
            // reused, so a window kept for every player who ever came would grow with every
            // join. A send that finds him not (yet) a player must not forget what he sent, or
            // the resend of a message whose acknowledgement was lost is taken a second time.
            windows_.erase(id);
            // Comes before the event, so an on_player_left override already finds the open sends
            // no longer waiting for him.
            player_gone(id);
            on_player_left(name.c_str(), id);
            close_receiver(id);
            // The list entry goes after the event, so an override can still look him up with
            // player_name. The search is repeated because the override may have moved the cursor.
            if (own_session.players.find(id) == 1) own_session.players.remove(id);
            if (game_rules_ && id == host_player_id && connected()) host_player_id = service_->host_id();
            return;
        }
        case plat::NETSYS_SESSION_LOST: on_session_lost(); return;
        case plat::NETSYS_HOST:
            if (game_rules_) {
                // The new host did not create the session, but joining can only be switched with
                // this flag set.
                flags |= NET_CREATED_SESSION;
                host_player_id = own_player_id;
            }
            on_became_host();
            return;
        case plat::NETSYS_SET_NAME: {
            const uint32_t id = read_u32(m + 8);
            // A rename message has no flags field, so the name starts at 12, against 16 in a
            // create message.
            on_player_renamed(read_name(m, size, 12).c_str(), id);
            return;
        }
        default: return;
    }
}

void network::on_send_timed_out(uint32_t, uint32_t) {}
void network::on_player_joined(const char*, uint32_t) {}
void network::on_player_left(const char*, uint32_t) {}
void network::on_player_renamed(const char*, uint32_t) {}
void network::on_session_lost() {}
void network::on_became_host() {}

}  // namespace vorlak
