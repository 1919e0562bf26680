/** @file battle_schedule.h The battle loop's tick schedule: start of a battle, one tick of simulation and periodic jobs, and the end. */
#pragma once
#include <cstdint>

// The battle loop draws, paces and takes input around these; what decides the battle is
// here, so that a battle can also run without a screen, at the fastest speed, one
// simulation step per side and tick.

/// Non-zero ends the loop at the end of the current tick (deadline, capture rule, menus).
extern int32_t battle_end_code;
/// game_clock when the loop started.
extern int32_t battle_start_tick;
/// Players of a network battle at its start.
extern int32_t players_at_start;
/// Last game clock reported by each of the 8 players in this battle (-1: not heard yet).
extern int32_t player_last_clock[8];
/// The player a network battle waits for while he lags behind (-1 none): the loop names him
/// on the screen.
extern int32_t waited_player;
/// Passes a network battle has stood waiting for the other machines (its start, a lagging
/// player); 0 while it waits for nobody. The wait is the network's hold, apart from the
/// player's own pause: `paused` holds the battle while either holds, and the pause key
/// sets or lifts only the player's.
extern int32_t network_wait_passes;
/// The pause the player sees as his own: in a network battle the pause key's (any other
/// pause there lasts one pass), elsewhere any pause.
bool player_pause_on();
/// Sets or lifts the player's own pause (the pause key's claim with it); a network wait
/// under way keeps the battle held.
void set_player_pause(bool on);
/// A speed key or a Game-menu speed: the player's pause ends; a network wait under way
/// still holds the battle.
void lift_pause_for_speed();
/// Set when the battle about to start was loaded from a file: the next start keeps the
/// loaded deadline and countdowns (and clears this).
extern int32_t resuming_saved_battle;

/// What the schedule asks of the screens, saved games, history and the network session.
/// A null entry is a service that is not up: the schedule then goes on without it.
struct battle_loop_hooks {
    /// The battle report (-1 evaluate only, 0 status, 1 end of battle): 1 while the battle
    /// may go on, 0 once it is over. Defaults to the silent evaluation (battle_verdict.h).
    int32_t (*show_battle_report)(int32_t mode);
    /// Saves the game: 4 the autosave, 5 the quit save.
    void (*save_game)(int32_t type);
    /// Records the positions for the battle history (every 16 ticks).
    void (*record_history)();
    /// Stops a running tutorial.
    void (*tutorial_stop)();
    /// Network battle: sends this machine's clock, tally and status flags.
    void (*send_status)();
    /// Network battle: sends the owner of a place.
    void (*send_objective_owner)(int32_t place);
    /// Network battle: waits until every machine has reached the end.
    void (*sync_battle_end)();
    /// A lesson whose battle the clock has ended before the lesson ended it: its closing words.
    void (*tutorial_time_up)();
};
extern battle_loop_hooks battle_hooks;

/// Ticks between the periodic jobs of the loop.
constexpr int32_t EVENT_PERIOD_TICKS = 32;      ///< update_battle_events: one game minute
constexpr int32_t HISTORY_PERIOD_TICKS = 16;    ///< record_history
constexpr int32_t NETWORK_SAVE_PERIOD_TICKS = 160;
constexpr int32_t RESERVE_PERIOD_TICKS = 480;   ///< update_reserve_release: 15 game minutes
constexpr int32_t QUARTER_HOURS_PER_DAY = 96;

/// Bit of battle_mode_flags set while the loop runs.
constexpr int32_t BATTLE_RUNNING = 0x20;

/// The loop's start on tables that are set up (scenario read, clock at the start minute,
/// first battle events run): deadline, start tick, running flag, minute counters, the
/// network pause and the computer opponent's first assessment. A network battle starts
/// paused with no player heard yet: its network pass lifts that pause once every player
/// has reported a clock of this battle.
void begin_battle_schedule();

/// The computer opponent surveys the field for the side the local player does not play, at
/// once rather than at its commander's next decision: at a battle's start and after a load.
/// Nothing in a network battle whose sides both have players.
void assess_computer_side_now();

/// One tick at the fastest speed: unless paused, one simulation step for both sides, the
/// clock advanced and the jobs due on the new clock run. Returns 1 when the battle ends
/// with this tick (battle_end_code set), after the battle's end has run; else 0.
int32_t run_battle_tick();

/// The periodic jobs due on the current game_clock (events, history, network save,
/// reserves and the day change), in the loop's order.
void run_tick_end_jobs();

/// The battle's end: tutorial stopped, running flag cleared, status sent, end hook and
/// quit save.
void finish_battle_schedule();
