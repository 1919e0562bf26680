/** @file campaign_evening.h The evening between two days of a campaign: a line of text and the film the last summary's rating picks. */
#pragma once

/// Before the script `script_name` ("u05.dlg"): when a battle was fought and the script's
/// scenario falls on another day, the evening of the day just fought (days 1 and 2).
void show_evening_before(const char* script_name);
