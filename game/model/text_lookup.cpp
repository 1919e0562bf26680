/** @file text_lookup.cpp load_text: one entry of a language text file into text_buffer. */
#include "game/model/text_lookup.h"

#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "vorlak/core/text_file.h"
#include "vorlak/core/text_params.h"

char scratch_text[SCRATCH_TEXT_SIZE];

namespace {

/// Appends to scratch_text, cutting at its end: a longer entry is shortened, never overrun.
void scratch_append(const char* text, size_t n) {
    const size_t used = std::strlen(scratch_text);
    const size_t room = SCRATCH_TEXT_SIZE - 1 - used;
    if (n > room) n = room;
    std::memcpy(scratch_text + used, text, n);
    scratch_text[used + n] = '\0';
}

}  // namespace

int load_text(const char* file, const char* entry, int append) {
    if (!file || !entry) return 1;
    if (vorlak::open_text_section(file, entry) != 0) return 1;
    scratch_text[0] = '\0';
    if (append) scratch_append(text_buffer, std::strlen(text_buffer));
    bool any_line = false;
    while (char* line = vorlak::next_text_line()) {
        if (line[0] == '@') break;
        if (line[0] == '\0') continue;
        // "^" keeps a line that would be empty, or a blank at a line's start.
        if (line[0] == '^') line[0] = ' ';
        scratch_append(line, std::strlen(line));
        scratch_append("\n", 1);
        any_line = true;
    }
    vorlak::close_text_file();
    const size_t used = std::strlen(scratch_text);
    if (any_line && used > 0 && scratch_text[used - 1] == '\n') scratch_text[used - 1] = '\0';
    text_buffer[0] = '\0';
    vorlak::expand_text_params(scratch_text, text_buffer);
    return 0;
}
