/** @file battle_text.cpp Announcement texts of the battle events. */
#include "game/model/battle_text.h"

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
#include "vorlak/core/text_params.h"

namespace {

// Builds announcement texts in the shared text_buffer. A pattern comes from the language's "menu"
// section or, failing that, from the table of these pairs, and its %0 and %1 are then replaced by
// the given parameters. Composing replaces what the buffer held, while appending adds behind it,
// so compose first and append afterwards.
struct fallback_text {
    const char* key;
    const char* text;
};

// Used while the language's "menu" section has no such entry.
constexpr fallback_text FALLBACKS[] = {
    {"UNIONCAPTURE", "The Union has taken %0."},
    {"CONFEDCAPTURE", "The Confederates have taken %0."},
    {"UNIONAPPROACH", "Union troops contest %0."},
    {"CONFEDAPPROACH", "Confederate troops contest %0."},
    {"ARRIVINGBATTERY", "%0 arrives near %1."},
    {"ARRIVINGBRIGADE", "%0 arrives near %1."},
    {"ARRIVINGGENERAL", "%0 arrives near %1."},
    {"AVAILABLEBATTERY", "%0 is available near %1."},
    {"AVAILABLEBRIGADE", "%0 is available near %1."},
    {"AVAILABLEGENERAL", "%0 is available near %1."},
    {"ACTIVATEDBATTERY", "%0 is released from the reserve."},
    {"ACTIVATEDBRIGADE", "%0 is released from the reserve."},
    {"ENDREFUSED", "The host refused to end the battle: your side has not won it yet."},
};

}  // namespace

void append_to_text_buffer(const char* text) {
    const size_t used = std::strlen(text_buffer);
    // Without room for one more character and the terminator nothing is added. With 10 bytes left,
    // at most 9 characters go in.
    if (used + 1 >= TEXT_BUFFER_SIZE) return;
    std::snprintf(text_buffer + used, TEXT_BUFFER_SIZE - used, "%s", text);
}

void compose_menu_text(const char* key, const char* p0, const char* p1) {
    vorlak::set_text_param(0, p0 ? p0 : "");
    vorlak::set_text_param(1, p1 ? p1 : "");
    char pattern[TEXT_BUFFER_SIZE];
    if (load_text("menu", key, 0) == 0) {
        // The pattern is moved to a local array because text_buffer is also where the expanded
        // text goes.
        std::snprintf(pattern, sizeof pattern, "%s", text_buffer);
    } else {
        // A key found in neither place is shown as it stands, so the announcement is not empty.
        const char* text = key;
        for (const fallback_text& f : FALLBACKS)
            if (std::strcmp(f.key, key) == 0) text = f.text;
        std::snprintf(pattern, sizeof pattern, "%s", text);
    }
    text_buffer[0] = '\0';
    if (vorlak::expand_text_params(pattern, text_buffer, TEXT_BUFFER_SIZE) != vorlak::OK)
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", pattern);
}
