/** @file session_events.h The game's answers to the session's word about players joining and leaving, a change of host and the loss of the session, kept apart from the session object so that each answer can be driven alone. */
#pragma once
#include <cstdint>

/// The labels of the lines that tell a player why the network game ended for him.
constexpr int32_t LABEL_SETUP_HOST_GONE = 307;
constexpr int32_t LABEL_DROPPED_FROM_BATTLE = 308;
/// A player the session let go after a silence: "is no longer heard ...", not "has left".
constexpr int32_t LABEL_PLAYER_SILENT = 183;
/// The silence after which a player the session lets go counts as not heard, not as gone by
/// his own will: every machine sends its clock many times a second in a battle and its
/// set-up state on the set-up screen, and one that leaves says so at once.
constexpr int32_t SILENT_FOR_GONE_MS = 3000;
/// A lobby join refused because two hosts answer with the session's name.
constexpr int32_t LABEL_LOBBY_TWO_HOSTS = 309;

/// A player the session took in. Once this host's battle has started nobody joins it: the
/// player is told (GM_KICK) and -2 returned, and the caller takes him out of the session.
/// Otherwise he goes into the table (his name kept when the host's order had him already);
/// his index, or -1 when nothing changed.
int32_t take_joined_player(uint32_t id, const char* name, uint32_t session_host, uint32_t own_id);
/// A player the session let go, while `session_host` was still the session's host: out of
/// the table, or dropped in a battle. The host going during the set-up ends the set-up.
/// His index, -1 when he was not in the table.
int32_t take_left_player(uint32_t id, uint32_t session_host, uint32_t own_id);
/// This machine was made the host: during the set-up it holds no scenario to deal.
void take_became_host();
/// The battle loop's test of each pass: when the session this battle runs in is gone for
/// this machine, the player is told and the battle left (it would go on alone, apart from
/// every other machine). True when it was left.
bool leave_battle_when_dropped();
/// A line across the top of the battle screen, held long enough to be read, and posted as a
/// message line: what ended the network battle for this machine.
void show_network_notice(const char* text);
/// Tells the player why the lobby's join was refused, when it is a refusal he can act on
/// (two hosts answer with the session's name): a message line and a strip across the top of
/// the screen, held to be read. Other results say nothing.
void tell_lobby_join_refused(int32_t service_result);
