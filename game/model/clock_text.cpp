/** @file clock_text.cpp The clock time and the date in the player's language. */
#include <cstdio>
#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"

namespace {

// Writes clock times and dates in the player's language by appending piece by piece to the shared
// text_buffer. format_clock_time and format_date add to whatever is there, so the caller clears or
// prepares the buffer first. clock_time_text instead uses the buffer as scratch space and returns
// a string.
void append_text(const char* text) {
    const size_t used = std::strlen(text_buffer);
    if (used >= TEXT_BUFFER_SIZE - 1) return;
    std::snprintf(text_buffer + used, TEXT_BUFFER_SIZE - used, "%s", text);
}

void append_label(int n) {
    // A missing label is skipped and the text goes on without it.
    if (const char* t = vorlak::label_text(n)) append_text(t);
}

}  // namespace

void format_clock_time(int32_t ticks) {
    // A battle that runs past midnight shows the hours of the new day.
    const int32_t h = ticks / 1920 % 24;
    // A minute is 32 ticks and an hour 1920. Tick 26000 is hour 13, minute 32, shown as "1:32 "
    // plus label 5 in English and as "13h32 " in French.
    const int32_t m = (ticks / 32) % 60;
    const int32_t language = vorlak::language();
    const int32_t shown = language == vorlak::LANGUAGE_ENGLISH ? (h - 1) % 12 + 1 : (h - 1) % 24 + 1;
    char part[40];
    std::snprintf(part, sizeof part, "%d%s%s%d ", shown, language == vorlak::LANGUAGE_FRENCH ? "h" : ":", m < 10 ? "0" : "", m);
    append_text(part);
    if (language == vorlak::LANGUAGE_ENGLISH) append_label(h > 11 ? 5 : 4);
}

std::string clock_time_text(int32_t ticks) {
    text_buffer[0] = '\0';
    format_clock_time(ticks);
    std::string t = text_buffer;
    // Whatever the caller had in text_buffer is lost, and the buffer is left empty.
    text_buffer[0] = '\0';
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

void format_date(int day, int month, int year) {
    char part[40];
    // Months 1 to 12 use labels 6 to 17; a month outside that range leaves the name empty.
    const char* month_name = month >= 1 && month <= 12 ? vorlak::label_text(month + 5) : nullptr;
    if (!month_name) month_name = "";
    // Day 0 stands for a date without a day. Only this form shows the year.
    if (day == 0) {
        std::snprintf(part, sizeof part, " %d", year);
        append_text(month_name);
        append_text(part);
        return;
    }
    switch (vorlak::language()) {
    case vorlak::LANGUAGE_FRENCH:
        std::snprintf(part, sizeof part, "le %d%s ", day, day == 1 ? "er" : "");
        append_text(part);
        append_text(month_name);
        append_text(".");
        break;
    case vorlak::LANGUAGE_GERMAN:
        std::snprintf(part, sizeof part, "%d. ", day);
        append_text(part);
        append_text(month_name);
        append_text(".");
        break;
    default: {
        append_text(month_name);
        std::snprintf(part, sizeof part, " %d", day);
        append_text(part);
        // The suffix follows the last digit, except for the teens: the 11th, 12th and 13th.
        const int last = day % 100 >= 11 && day % 100 <= 13 ? 0 : day % 10;
        // Day 21 ends in 1 and takes label 18, while day 11 was set to 0 above and takes label 21.
        append_label(last == 1 ? 18 : last == 2 ? 19 : last == 3 ? 20 : 21);
        append_text(".");
        break;
    }
    }
}
