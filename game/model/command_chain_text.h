/** @file command_chain_text.h Building the battle's reports in text_buffer from labels, names and text parameters. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

// Label numbers of the report texts (their wording lives in the label file).
constexpr int32_t LABEL_GUNS_OF = 62;        ///< "the guns of %0" (capture of a battery)
constexpr int32_t LABEL_GUNS_TAKEN = 102;    ///< "are taken"
constexpr int32_t LABEL_COMMANDER = 103;     ///< a commander's title before his name (none: his name has his rank)
constexpr int32_t LABEL_BREAKS = 107;        ///< "breaks"
constexpr int32_t LABEL_CAPTURED = 108;      ///< "is captured"
constexpr int32_t LABEL_BATTERY = 155;       ///< "%0's battery"
constexpr int32_t LABEL_BRIGADE_OF = 156;    ///< "%0's brigade"
constexpr int32_t LABEL_BEATEN_DEFENDER = 166;
constexpr int32_t LABEL_REPULSED_ATTACKER = 167;

/// Appends a text to text_buffer as far as it fits (the texts end up in a template).
void report_append(const char* text);
/// Appends a unit's name (at most 16 characters, '%' kept literal) to text_buffer.
void report_append_name(const unit_record& u);
/// Appends the text of label n to text_buffer.
void report_append_label(int32_t n);
/// Appends a commander as a report names him: the language's title and a blank when the
/// label has one, then his name.
void report_append_commander(const unit_record& u);
/// Text parameter 0 = the unit's name.
void report_set_name_param(const unit_record& u);
/// The expansion of text_buffer with the text parameters, in a scratch buffer that stays
/// valid until the next call.
const char* report_expand();
