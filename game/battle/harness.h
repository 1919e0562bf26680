/** @file harness.h The whole-program test harness: named checkpoints, an input script read from a file, and a dump written at exit. */
#pragma once
#include <cstdint>
#include <string>

// Off unless the environment names a script (MARRO_SCRIPT) or a dump file (MARRO_DUMP).
//
// Script lines (blank lines and lines starting with "#" are skipped):
//   wait <checkpoint>      until the checkpoint has been passed once more than the waits
//                          before this one consumed
//   key <name> [<name>..]  presses and releases keys: a letter or digit, ESC, RETURN, SPACE, LEFT, RIGHT,
//                          UP, DOWN, PGUP, PGDN, HOME, END, PLUS, MINUS, NUMPAD0-9, F1-F12;
//                          SHIFT+<name> holds Shift around it
//   hold <name> [<name>..] keys go down and stay held (also SHIFT, CTRL, ALT)
//   let <name> [<name>..]  held keys come up
//   click <x> <y> [right]  a click at a pixel of the 800 x 600 screen
//   move <x> <y>           the pointer moves there
//   press <x> <y> [right]  the button goes down there (a drag: press, moves, release)
//   release <x> <y> [right] the button comes up there
//   note <name> [<slot>]   writes "<name> <slot, kind, formation, destination, flags and
//                          screen point of the player's unit in the slot (default: the
//                          selected one)>" to the dump
//   place <name> <index>   writes "<name> index=<index> owner=<side, 255 nobody> value=<points>
//                          name=<place's name>" of the battle's place with that index
//   pause <ms>             lets the program run that long
//   shot <file>            writes the screen as a picture (a ".bmp" name)
//   close                  the system asks the program to close
//   answer <checkpoint> <key>  from now on, each new passage of the checkpoint gets the key
//                          (a box answered as it comes, however often it comes) and counts as
//                          waited for, until "answer off" (which ends every answer); answers
//                          for several checkpoints stand together, their keys pressed in the
//                          order the checkpoints were passed; a second answer for a checkpoint
//                          already answered is a script error
//   await <checkpoint>     until the checkpoint is passed again after this step began
//   soak <steps> <seed>    that many random inputs over the battle screen and its menus
//                          (harness_soak.h), the same for the same seed
//   palette <name>         writes "<name> <entries>": how many entries of the screen's
//                          palette differ from those it had when the last battle began
//   clock_at <tick>        until the battle's game clock has reached the tick (a player
//                          watching the clock)
//   clock_past <name> <ms> until the game clock is past the one noted as <name> (a battle
//                          seen to run); a battle that never begins runs no ticks to bound
//                          it, so it fails after the given ms of wall time instead
//   clock <name>           writes "<name> <game clock>" (and at once "harness: clock <name>
//                          <game clock>" to stderr)
//   hear <name>            writes "<name> <frames>" to the dump: the frames with sound in
//                          them that the sound engine sent to the device since the last
//                          "hear" (0 without an engine)
// Each script step waits for the program to pump its messages, so input arrives where
// the program polls for it.
//
// A run from a script file is bounded by the battle's work: a step that waits for the
// program (wait, await, clock_at) may wait through SCRIPT_STEP_TICKS ticks of battle
// (MARRO_SCRIPT_TICKS sets another bound, 0 none). A step still waiting then, or a script
// line the harness cannot run, ends the program at once with its dump, the reason in the
// dump's "script_error" line and the exit code SCRIPT_FAILED_EXIT.
//
// While a film plays no battle ticks run: a waiting step fails instead when the film's
// picture stands through SCRIPT_FILM_STALL_PASSES passes of its loop (a film paced by a sound
// that nobody plays).
//
// A script given as text drives a flow under test inside a test's process, where every wait
// is work: its waiting step is bounded by SCRIPT_STEP_TICKS ticks of battle as well, and by
// SCRIPT_IDLE_PASSES passes of the program's loops with no tick between them (a report, a
// menu or a box waiting for input that never comes). Past either, or at a line it cannot run,
// the process ends at once with SCRIPT_FAILED_EXIT and the reason on stderr.

/// Ticks of battle a step may wait through: twice the longest battle of the game (ten hours,
/// 1920 ticks an hour), so that only a battle that no longer ends reaches it.
inline constexpr int64_t SCRIPT_STEP_TICKS = 40000;
/// The exit code of a run whose script failed.
inline constexpr int SCRIPT_FAILED_EXIT = 124;
/// Passes of the program's loops with no tick of battle that a waiting step of a script given
/// as text (a flow under test) may see before it fails.
inline constexpr int32_t SCRIPT_IDLE_PASSES = 20000;
/// Passes of a battle-holding popup's loop a waiting step may see before it fails.
inline constexpr int32_t SCRIPT_HELD_PASSES = 2000;

/// Passes the named checkpoint: counted, written to the dump, and woken waits resume.
void checkpoint(const char* name);
/// How often a checkpoint was passed.
int32_t checkpoint_count(const char* name);

/// Reads the script and dump names from the environment; false when the harness stays off.
/// While it is on, every battle effect the sound engine reports playing right after its
/// start goes to the dump line "effects <name>*<plays>,..." in the order first heard.
bool harness_start();
/// Runs the script as far as it can go now; the message pumps call it.
void harness_service();
/// The idle step of the program's modal dialogs: keeps the script going and passes
/// "dialog_shown" once for every dialog that begins, so a script waits for a dialog instead of
/// guessing how long it takes to come up.
int32_t harness_dialog_idle();
/// The idle step of a popup that holds the battle until it is answered. Nothing runs behind
/// such a popup and only input answers it, so a script step that waits for the program there
/// can never be satisfied: after a few passes (for input already sent to be taken) the script
/// fails at once with its dump, instead of idling until a time limit outside stops the run.
int32_t harness_held_idle();
/// Passes of a film's loop with its picture standing that a waiting step may see before it
/// fails: a film shows a new picture every few passes, and no battle ticks run to bound it.
inline constexpr int32_t SCRIPT_FILM_STALL_PASSES = 3000;
/// One pass of a film's loop, with the frame on screen (-1 before the first) and the film's
/// frames. A script step waiting while the picture stands through SCRIPT_FILM_STALL_PASSES
/// passes fails at once. When the n-th film of the run is over (`ended`), the dump's line
/// "film_frames_<n> <frames shown> <last frame shown> <frames>" tells how far it got.
void harness_film_pass(int32_t shown_frame, int32_t shown_count, int32_t frame_count, bool ended);
/// Adds a "name value" line to the dump (later lines of the same name replace it).
void harness_note(const char* name, const std::string& value);
/// Writes the dump (checkpoints in their order with counts, notes, the exit code). False, told
/// on stderr with the reason, when the dump cannot be written whole.
bool harness_finish(int exit_code);
/// True once the script has run to its end (or there is none).
bool harness_script_done();

/// For tests: a script given as text instead of a file, and no dump. `step_ticks` bounds the
/// ticks of battle a step may wait through: a flow that must end before any battle says so
/// with a small bound, and fails as soon as one runs instead of after it.
void harness_start_with_text(const std::string& script, int64_t step_ticks = SCRIPT_STEP_TICKS);
void harness_stop();
