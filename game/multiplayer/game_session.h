/** @file game_session.h The game's network object: the library's network with the game's answers to players joining and leaving and to a change of host, and the way in from the main menu. */
#pragma once
#include <cstdint>

#include "vorlak/net/network.h"

class game_session : public vorlak::network {
public:
    game_session();
    ~game_session() override;

    void on_player_joined(const char* name, uint32_t player) override;
    void on_player_left(const char* name, uint32_t player) override;
    void on_session_lost() override;
    void on_became_host() override;

    /// Empties the game's player table, then unloads the session.
    void close();
    /// The main menu's way in: 0 connected, 1 cancelled, 22 the launcher was started, any
    /// other value an error of the service choice.
    int32_t connect();
    /// Joins or creates the session a lobby named (MARRO_NET_LOBBY): 1 created, 2 joined, 0 none.
    int32_t connect_lobby();
    /// The host takes a player out of the session itself (his datagrams are refused from then
    /// on), once what he is still owed has reached him (a whole wait at most); false when this
    /// machine does not host or the player is unknown.
    bool remove_player(uint32_t player);

    bool lost = false;
};

/// The one session object while the program runs (none before create_game_session).
game_session* current_game_session();
void create_game_session();
void destroy_game_session();
/// The application id every copy of the game shares.
extern const uint8_t GAME_APPLICATION_GUID[16];
