/** @file scenario_reader.h The scenario reader's state while it reads the body lines of one file. */
#pragma once
#include <cstdint>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/scenario_text.h"
#include "vorlak/core/result.h"

struct scenario_body_state {
    data_text_reader* reader = nullptr;
    bool take_units = false;          ///< single play or the host of a network game
    bool random_army_done = false;
    int32_t capital_state = -1;       ///< pairing of capital unit lines: -1 free, 0 partner dropped, 1 partner taken
    /// The first line of a pair that the draw dropped (capital_state 0), with its file line:
    /// it comes after all when its partner turns out to be switched off. Empty otherwise.
    std::string dropped_partner;
    int32_t dropped_partner_line = 0;
    int32_t lines_taken = 0;
    int32_t previous_arrival = 0;
    int32_t start_hour = 0;
};

/// The file line each taken unit line came from (by its scenario_unit_list entry), 0 for
/// entries no file line made: the player is told which line was left out.
extern int32_t scenario_unit_file_line[SCENARIO_ENTRY_COUNT];
/// A unit line holds this many fields before its optional name.
constexpr size_t UNIT_LINE_FIELDS = 13;

/// Whether variant `variant` of a mask (4 bits per variant) may be played at variant_level.
bool variant_allowed(int32_t mask, int32_t variant);

/// Reads one body line. OK, or INVALID_TEXT after reporting the refused line.
vorlak::result read_scenario_body_line(scenario_body_state& state, const std::string& line);
