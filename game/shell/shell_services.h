/** @file shell_services.h What the battle model uses of the game shell: front-end screens, courier log, preferences and campaign bookkeeping. */
#pragma once
#include <cstdint>

// Screens answer as if the player backed out while no screen is up, unless a test has
// scripted an answer (service_recorder.h).

/// The side choice screen: sets player_side to 0 or 1, -1 when the player backs out.
void choose_side_screen();
/// Plays effect 33; outside a campaign returns 0 at once; 1 when the player backs out.
int choose_opponent_and_options();
/// The battle options screen; 1 on Escape.
int run_options_screen();
/// Picks and loads a saved game (type -1: through the file window); 1 when cancelled or failed.
int load_game_dialog(int type);
/// Starts the tutorial script of that name; 0 when started.
int tutorial_start(const char* name);
void fade_to_black();
void flush_input();
/// Maps a map point to the full-screen overview picture; true when inside 800 x 600.
bool world_to_overview_xy(int32_t x, int32_t y, int32_t& sx, int32_t& sy);

// ---- Courier log -----------------------------------------------------------------------------

constexpr int COURIER_MESSAGES = 24;
constexpr int COURIER_TEXT_LENGTH = 99;

struct courier_message {
    char text[COURIER_TEXT_LENGTH + 1];
    int32_t a;            ///< side (0, 1) with b a slot, or a map x; -1 none
    int32_t b;            ///< unit slot, or a map y
    int32_t clock;        ///< game_clock when posted; bit 0 set once shown
    int32_t screen_line;  ///< y at which it was last drawn, -1 none
};

struct courier_ring {
    courier_message entries[COURIER_MESSAGES];
    int32_t write_position;  ///< next slot to write; -1 = never used
};

extern courier_ring courier_log;

/// Empties the ring: every text empty, write position -1.
void clear_courier_log();
/// Appends `text` (cut to 99 characters) with its place and game_clock as an unread entry,
/// overwriting the oldest when the ring is full. In a tutorial it is also posted as a
/// message line with (a, b) as the jump point.
void add_courier_message(const char* text, int32_t a, int32_t b);

// ---- Preferences and campaign ------------------------------------------------------------

/// Bit 10: no micro-relief of the ground; bit 11: variant level follows difficulty and
/// random armies grow by one battle type.
extern int32_t interface_prefs;
constexpr int32_t PREF_NO_MICRO_RELIEF = 1 << 10;
constexpr int32_t PREF_HARDER_VARIANTS = 1 << 11;
/// Battle option pairs: bits 0x1 / 0x2 and 0x4 / 0x8, at most one of each pair.
extern int32_t opponent_style;
/// Victory points of player_side minus those of the other side at the last count.
extern int32_t score_margin;
/// While set every line of sight is clear in a tutorial.
extern int32_t tutorial_show_all;
/// The place whose contest the battle events announced last, -1 none.
extern int32_t contested_place;
/// Next scenario after a victory of side 0, of side 1, and after a draw.
extern int32_t campaign_next_scenario[3];
/// Places that were objectives in the last campaign battle (-1 unused).
extern int32_t used_objectives[8];
/// Ids of both sides' brigade commanders of the last campaign battle (-1 unused).
extern int32_t used_forces[2][32];
