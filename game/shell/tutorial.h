/** @file tutorial.h The tutorial engine: a script of sections whose commands steer the view, point at units and arm triggers that wait for battle events. */
#pragma once
#include <cstdint>

constexpr int32_t TUTORIAL_TRIGGERS = 20;
constexpr int32_t TUTORIAL_LABEL_LENGTH = 63;

/// Kinds of trigger; -1 a free record.
enum tutorial_trigger_kind : int32_t {
    TRIGGER_FREE = -1,
    TRIGGER_ROUTS = 0,
    TRIGGER_ENTERS = 1,
    TRIGGER_TARGETS = 2,
    TRIGGER_RETREATS = 5,
    TRIGGER_SITED = 6,
    TRIGGER_FIRES = 7,
    TRIGGER_SELECTED = 8,
    TRIGGER_TIME = 1003,
    TRIGGER_VPSITE = 1004,
    TRIGGER_BUTTON = 1006,
    TRIGGER_VPSITE_CHANGE = 1007,
    TRIGGER_VPSITE_CONTEND = 1008,
};

struct tutorial_trigger {
    int32_t side = 0;     ///< 0, 1; 2 the side opposing the player, 3 the player's; places: the owner
    int32_t number = -1;  ///< unit slot, place index or button number
    int32_t kind = TRIGGER_FREE;
    int32_t minutes = -1;  ///< TIME: minutes; SITED, FIRES, SELECTED: the phase counter
    int32_t left = 0, top = 0, right = 0, bottom = 0;  ///< ENTERS: the area in map units
    int32_t extra = -1;   ///< TARGETS: its number; side-wide SITED and FIRES: the slot seen
    char label[TUTORIAL_LABEL_LENGTH + 1] = {};
};

struct tutorial_trigger_table {
    tutorial_trigger records[TUTORIAL_TRIGGERS];
    int32_t count = 0;
};

/// The running tutorial's state that tests and the battle read.
struct tutorial_state_view {
    const tutorial_trigger_table* triggers;  ///< null while no tutorial runs
    int32_t tick_counter;
    int32_t section_start;     ///< elapsed_minutes when the last section ran
    int32_t pointer_x, pointer_y;  ///< -1 none
    int32_t last_side, last_slot, last_place;
    int32_t pressed_button;    ///< -1 none
    int32_t no_ok_button;
    int32_t popup_icon;        ///< -1 none
};
tutorial_state_view tutorial_state();

/// 0 started, 1 not in tutorial mode, 4 out of memory, 16 no name.
int tutorial_start(const char* name);
/// Frees the tutorial and puts the player's preferences back.
void tutorial_stop();
/// One frame: START on the second tick, then the armed triggers in order.
void tutorial_tick();
/// The player goes back to the battle from the report after a lesson has ended: the lesson's
/// tutor comes back once to say that the lesson is over and the battle goes on without it.
/// Nothing outside tutorial mode or when no lesson ran.
void tutorial_back_to_battle();
/// The battle's clock has ended the battle before the lesson did: runs the script's
/// section "TIMEUP" (the lesson's closing words) if it has one.
void tutorial_time_up();
/// 0 done, 1 no section or not running, 16 no label.
int32_t tutorial_run_section(const char* label);
/// 1 when the trigger fired (its section has then run).
int32_t tutorial_test_trigger(int32_t index);
/// The preferences the running (or last) tutorial keeps for the player.
int32_t tutorial_saved_prefs();

/// Arms a trigger from an EVENT line's text (after the keyword); 1 when armed.
int32_t tutorial_arm_event(const char* spec);
/// A unit reference ("UA123", "CB10F"); false when invalid. E and F are refused here.
bool tutorial_unit_reference(const char* text, int32_t& side, int32_t& slot);
/// A place reference ("A", "C1"); -1 when invalid or beyond the place table.
int32_t tutorial_place_reference(const char* text);
/// The command-bar icon of a POPSPRITE name ("B_I_VOLLEY" -> 0); 0 for an unknown name.
int32_t tutorial_icon_by_name(const char* name);

/// The popup's button press: unpauses, records the id (0 for OK and Cancel).
void tutorial_popup_pressed(int32_t id);

/// Loads the tutor's picture and the zoom box colour table; the picture loader's result.
int32_t load_tutorial_art();
