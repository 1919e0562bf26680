/** @file after_action.h The screens after a battle and around it: the battle report, the awards, the order-of-battle and courier pages, the campaign summary, and handing commands to players. */
#pragma once
#include <cstdint>

/// Set by the end-now command around a status report, so that the report neither waits for
/// the player nor keeps its page up.
extern int32_t report_asking;
/// The campaign's running total from the last summary (clamped to 32 bits).
extern int32_t campaign_score;
/// Sum of the player's battle levels in the last summary; picks the evening film.
extern int32_t summary_rating;

/// The battle report. -1 evaluates only; 0 the status page during a battle; 1 the end of
/// the battle with its buttons. 1 while the battle may go on, 0 once it is over.
int32_t show_battle_report(int32_t mode);

/// 0 draws the three award boxes on the report; 1..3 shows one award on the battlefield;
/// -1 shows all three in turn.
void show_battle_awards(int32_t mode);

/// The order-of-battle page of a side (a click or key closes it, or it selects a unit).
void run_order_of_battle(int32_t side);
/// Draws the page of `side` (-1: the side last shown).
void draw_order_of_battle(int32_t side);
/// A click on the page at a pixel; 1 when the page closes.
int32_t order_of_battle_click(int32_t x, int32_t y);

/// Gives the unit at (side, slot), the units it commands and the batteries nearest it to
/// `player`; in a network game each change is sent.
void assign_command_to_player(int32_t side, int32_t slot, int32_t player);

/// The campaign summary: every battle of the award list, the end verdict, the rating, and
/// the closing film.
void show_battle_summary();
/// The summary's page alone, drawn into the main window: sets campaign_score and
/// summary_rating; true when the campaign ends with this summary.
bool draw_battle_summary_page();

/// The courier log page, newest first.
void show_courier_log();
/// A click on the log at a pixel; 1 when it jumped to a message's place.
int32_t courier_log_click(int32_t x, int32_t y);

/// Installs the report, the pages and the summary into the hook tables of the battle and
/// of the program.
void install_after_action_pieces();

/// The order-of-battle page as the report shows it: a click closes it.
void run_order_of_battle_from_report(int32_t side);
