/** @file battle_services.h What the battle model uses of the battle screen: orders, events, reserves, sounds, message lines and shared globals. */
#pragma once
#include <cstdint>

#include "game/battle/screen_layout.h"
#include "game/battle/sound_names.h"

namespace vorlak {
class surface;
}

// Until the battle screen is up these work on the tables alone: what would draw does
// nothing, what would sound is only recorded (service_recorder.h), and the screen
// globals keep the values the battle model reads.

// Sound effect ids the battle model and the orders use: sound_names.h.

// ---- Orders, events and reserves ----------------------------------------------------------

/// Empties every battle table before a battle is loaded; keeps place positions, names and
/// owners and the scenario lines.
void reset_battle_tables();

/// Once a game minute: control of the valued places, the minute counters and warnings,
/// arrivals and reserves coming available, early victory and the end of the battle.
void update_battle_events();

/// Every 15 game minutes: autosave, and the countdown of units held in reserve.
void update_reserve_release();

/// Formation change ordered for one unit: at once where it can, else made pending.
void set_unit_formation(int side, int slot, int formation);

/// Map point of slot `slot` (0..11, -1 the leader's own place) of command formation
/// `order` around a leader at (x, y) with `leader_heading`. `count` is the number of units
/// in the formation; `men_first` / `men_second` the men of its two largest units (999 when
/// not known). `leader_slot` and `unit_slot` are not used by the layout.
void formation_slot_position(int side, int32_t x, int32_t y, uint32_t leader_flags, int order,
                             uint32_t leader_heading, int slot, int32_t& out_x, int32_t& out_y,
                             int count, int leader_slot, int unit_slot, int men_first,
                             int men_second);

/// A commander's order to its brigade. mode 0 re-issue without calls, 1 by the player or
/// the rules, 2 the local side or a network game, 3 by the computer opponent.
void issue_order(int side, int slot, int order, int mode);

/// True when the order being given came from a double click (the heading is then the
/// commander's own); the battle input sets it around its call of issue_order.
extern bool order_by_double_click;

/// Releases a unit held in reserve (and, for a commander, the units it commands).
void release_reserve(int side, int slot);

// ---- Sounds, messages and tips ----------------------------------------------------------

/// Plays sound effect `id`; nothing while no sound engine is up.
void play_sound(int id, int volume, int pan, int pitch, int delay);
/// Sound effect `id` at the map point (x, y), as heard from the selected unit; queued != 0
/// only queues it (battle_sound.h has the rest of the sound tables).
void play_sound_at(int32_t x, int32_t y, int id, int pitch, int queued);
/// A unit's effect as the player hears it from the view: its volume falls with the zoom and
/// with the way from the view centre to the selected unit, its pan comes from the view
/// centre's place on the screen. (x, y) only name the sound's source for the record; any
/// effect id plays, none starts an ambient loop (only select_ambient_loop does that).
void play_sound_at_view(int32_t x, int32_t y, int id, int pitch, int queued);
/// Pushes `text` as the newest of the four message lines; an empty text clears them.
void post_message_line(const char* text);
/// Adds text_buffer to the courier log at (a, b) and posts it with (a, b) as jump point.
void announce_at_unit(int32_t a, int32_t b);
/// Starts a shell flight toward a point; nothing when all slots are busy.
void add_shell_effect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/// Chooses and starts the ambient loop for the selected unit; nothing without sound.
void select_ambient_loop();
/// Ors `events` into the unit's tip bits (human side at difficulty 0) and shows a due tip.
void show_context_tip(int side, int slot, uint32_t events);
/// Shows a popup text menu at a point of the 320 x 240 layout and waits; the chosen item or -1
/// (popup_menu.h).
int popup_menu_at(const char* text, int x, int y);
/// Puts entry `entry` of language text file `file` into text_buffer (appended when
/// `append` is 1); 1 when the entry is missing, else 0.
int load_text(const char* file, const char* entry, int append);
/// Appends the clock time of a game_clock value to text_buffer.
void format_clock_time(int32_t ticks);
/// Appends a date to text_buffer (day 0: month and year only).
void format_date(int day, int month, int year);

// ---- Drawing on the battle screen (nothing while no screen is up) -------------------------

/// Projects a map point into the 640 x 480 view; 0 when not on screen (always without a view).
int map_to_screen(int32_t x, int32_t y, int32_t& sx, int32_t& sy);
/// Waits for a click, a key or the timeout; returns 1 at once without a screen.
int wait_for_click_or_key(int timeout_ms);

// ---- Globals shared with the battle model --------------------------------------------------

constexpr int TEXT_BUFFER_SIZE = 4096;
extern char text_buffer[TEXT_BUFFER_SIZE];
extern int32_t selected_unit;     ///< slot of the local side's selected unit, -1 none

struct map_point {
    int32_t x;
    int32_t y;
};
extern map_point jump_point;      ///< place of the last announced event
extern map_point view_request;    ///< point the next frame is drawn around, x -1 none
extern int32_t minutes_to_end;    ///< -30..151, 30 at battle start
extern int32_t minutes_left;      ///< whole game minutes to battle_deadline, 30 at battle start
/// Set once the end report has been shown; cleared by every reserve countdown and a load.
extern int32_t battle_end_handled;
/// Quarter hour of the day, 0..95.
extern int32_t quarter_hour;
extern int32_t battle_ended;      ///< set when the battle is decided
extern int32_t paused;
extern int32_t game_speed;        ///< 0..3
extern int32_t view_direction;    ///< 0..7, -1 unset
extern int32_t zoom_level;

struct battle_date {
    int32_t day;
    int32_t month;
    int32_t year;
    int32_t hour;
};
extern battle_date battle_day;    ///< running date and hour of the battle clock
extern uint8_t shade_table[256];  ///< darkening colour table

// ---- The message log the battle screen shows ----------------------------------------------

constexpr int MESSAGE_LINES = 4;
constexpr int MESSAGE_LINE_LENGTH = 256;
/// Four lines, index 3 the newest; an empty string is an empty line.
extern char message_lines[MESSAGE_LINES][MESSAGE_LINE_LENGTH];
/// Drawn frames each line stays up (20 when posted, 40 while paused); 0 = not shown.
extern int32_t message_counters[MESSAGE_LINES];

/// Posts text_buffer as a message line and sets jump_point: to the unit's position when a is
/// a side (0 or 1) and b its slot, else to the map point (a, b).
void announce_and_mark(int32_t a, int32_t b);
/// Sets jump_point as announce_and_mark does, without posting anything.
void set_jump_point(int32_t a, int32_t b);
