/** @file clock_text.cpp The time of day and the date as the battle screen writes them, in the player's language. */
#include <cstdio>
#include <cstring>

#include "game/battle/battle_services.h"
#include "game/shell/settings.h"
#include "vorlak/core/labels.h"

namespace {

void append(const char* text) {
    const size_t used = std::strlen(text_buffer);
    if (used + 1 >= TEXT_BUFFER_SIZE) return;
    std::snprintf(text_buffer + used, TEXT_BUFFER_SIZE - used, "%s", text);
}

void append_number(int32_t n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    append(digits);
}

const char* month_name(int month) { return vorlak::label_text(month + 5); }

}  // namespace

void format_clock_time(int32_t ticks) {
    // A battle that runs past midnight shows the hours of the new day.
    const int32_t h = ticks / 1920 % 24;
    const int32_t m = (ticks / 32) % 60;
    append_number(language_id == 0 ? (h - 1) % 12 + 1 : (h - 1) % 24 + 1);
    append(language_id == 1 ? "h" : ":");
    if (m < 10) append("0");
    append_number(m);
    append(" ");
    if (language_id == 0) append(vorlak::label_text(h > 11 ? 5 : 4));
}

void format_date(int day, int month, int year) {
    if (day == 0) {
        append(month_name(month));
        append(" ");
        append_number(year);
        return;
    }
    if (language_id == 1) {
        append("le ");
        append_number(day);
        if (day == 1) append("er");
        append(" ");
        append(month_name(month));
        append(".");
    } else if (language_id == 2) {
        append_number(day);
        append(". ");
        append(month_name(month));
        append(".");
    } else {
        append(month_name(month));
        append(" ");
        append_number(day);
        // 11th, 12th and 13th take "th" whatever their last digit.
        const int last = day % 10;
        const bool teen = day % 100 >= 11 && day % 100 <= 13;
        append(vorlak::label_text(teen ? 21 : last == 1 ? 18 : last == 2 ? 19 : last == 3 ? 20 : 21));
        append(".");
    }
}
