/** @file fake_link.h A session link for tests: sends are recorded, received messages are queued by the test. */
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/setup_state.h"

// Replaces the network with static storage so that a single process can play one seat of a
// multiplayer battle. Game code calls through a table of function pointers; its sends are appended
// to a list and its receives are served from a queue. The fixture resets this storage and the
// game's global tables before a test, then detaches the link when the test ends. A test queues and
// handles a message in one call, then takes the recorded sends to inspect the answer. Since the
// state is shared and static, two fixtures must not be alive at once.
struct sent_message {
    std::vector<uint8_t> bytes;
    uint32_t to;
    uint32_t flags;
};

struct fake_session {
    static inline std::vector<sent_message> sent;
    static inline std::deque<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
    static inline uint32_t host = 0x10000, own = 0x10000;
    // Owns the bytes of the message last received, so the pointer that receive returns stays good
    // until the next message is taken.
    static inline std::vector<uint8_t> current;
    /// When set, sees every send after it is recorded: the peers' answers a test plays.
    static inline std::function<void(const sent_message&)> on_send;

    static uint32_t send(const void* d, int32_t n, uint32_t to, uint32_t flags) {
        const uint8_t* p = static_cast<const uint8_t*>(d);
        sent.push_back({std::vector<uint8_t>(p, p + n), to, flags});
        // The hook gets a reference into the list, so it must copy what it needs before it causes
        // another send, which may move the elements.
        if (on_send) on_send(sent.back());
        return 1;
    }
    static const uint8_t* receive(uint32_t* from, int32_t* size) {
        if (inbox.empty()) return nullptr;
        *from = inbox.front().first;
        current = inbox.front().second;
        inbox.pop_front();
        *size = static_cast<int32_t>(current.size());
        return current.data();
    }
    static uint32_t host_id() { return host; }
    static uint32_t own_id() { return own; }
    static const char* name(uint32_t id) {
        static std::string n;
        // The string is static so the returned pointer outlives the call, but the next call
        // overwrites it. Id 0x10002 gives "P2".
        n = "P" + std::to_string(id - 0x10000);
        return n.c_str();
    }
    /// Cleared by a test whose machine the session has let go.
    static inline int32_t up = 1;
    static int32_t connected() { return up; }
    static inline const game_link link = {send, receive, host_id, own_id, name, connected};
};

/// A network battle of `players` players (ids 0x10000 + i, player 0 hosts) seen from
/// player `local`, with the session up through the fake link.
struct network_battle_fixture {
    network_battle_fixture(int32_t players, int32_t local) {
        fake_session::sent.clear();
        fake_session::inbox.clear();
        fake_session::on_send = nullptr;
        fake_session::up = 1;
        fake_session::host = 0x10000;
        // Set before the players are added below, because each add_game_player call is passed this
        // id.
        fake_session::own = 0x10000 + static_cast<uint32_t>(local);
        clear_game_players();
        multiplayer_battle_running = 0;
        ready_mask = side_mask = barrier_mask = 0;
        for (int32_t i = 0; i < players; ++i) add_game_player(0x10000 + static_cast<uint32_t>(i), fake_session::host, fake_session::own);
        is_host = local == 0;
        host_player_id = fake_session::host;
        players_at_start = players;
        for (int32_t i = 0; i < MAX_PLAYERS; ++i) {
            player_table[i] = player_record{};
            // Sides alternate: with three players, 0 and 2 get side 0, 1 gets side 1, and the
            // unused slots get -1.
            player_table[i].side = i < players ? i % 2 : -1;
            player_last_clock[i] = -1;
        }
        network_mode = 1;
        active_link = &fake_session::link;
        clear_unit_tables();
        clear_place_table();
        reset_unit_sync();
        game_clock = 1000;
        battle_end_code = 0;
        battle_ended = 0;
        end_phase = 0;
    }
    ~network_battle_fixture() {
        fake_session::on_send = nullptr;
        active_link = nullptr;
        network_mode = 0;
        clear_game_players();
        multiplayer_battle_running = 0;
        players_at_start = 0;
        local_player_index = 0;
        clear_unit_tables();
        battle_end_code = 0;
        battle_ended = 0;
    }
    static void deliver(uint32_t from_index, const std::vector<uint8_t>& bytes) {
        fake_session::inbox.push_back({0x10000 + from_index, bytes});
        drain_game_messages();
    }
    static std::vector<sent_message> take_sent() {
        std::vector<sent_message> s;
        // The swap also empties the record, so a later call returns only what was sent since.
        s.swap(fake_session::sent);
        return s;
    }
};
