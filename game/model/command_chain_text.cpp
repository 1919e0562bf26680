/** @file command_chain_text.cpp Report texts: label texts, unit names and their expansion. */
#include "game/model/command_chain_text.h"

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
#include "vorlak/core/text_params.h"

namespace {

char expanded[TEXT_BUFFER_SIZE];

// A record read from a file or a message may lack its terminator: never read past the field.
size_t name_length(const unit_record& u) {
    return strnlen(u.name, sizeof u.name - 1);
}

}  // namespace

void report_append(const char* text) {
    if (text == nullptr) return;
    const size_t used = strnlen(text_buffer, TEXT_BUFFER_SIZE - 1);
    const size_t room = TEXT_BUFFER_SIZE - 1 - used;
    const size_t n = strnlen(text, room);
    std::memcpy(text_buffer + used, text, n);
    text_buffer[used + n] = '\0';
}

void report_append_name(const unit_record& u) {
    char name[2 * sizeof u.name];
    size_t out = 0;
    const size_t length = name_length(u);
    for (size_t i = 0; i < length; ++i) {
        // The name goes into a template: a percent sign in it must stay a percent sign.
        if (u.name[i] == '%') name[out++] = '%';
        name[out++] = u.name[i];
    }
    name[out] = '\0';
    report_append(name);
}

void report_append_label(int32_t n) {
    report_append(vorlak::label_text(n));
}

void report_append_commander(const unit_record& u) {
    // Our commanders carry their rank in their names ("Gen. Tillman", "Col. Ives"): a title
    // before it would name the rank twice, so the label files give none.
    const char* title = vorlak::label_text(LABEL_COMMANDER);
    if (title != nullptr && *title != '\0') {
        report_append(title);
        report_append(" ");
    }
    report_append_name(u);
}

void report_set_name_param(const unit_record& u) {
    char name[sizeof u.name];
    const size_t length = name_length(u);
    std::memcpy(name, u.name, length);
    name[length] = '\0';
    vorlak::set_text_param(0, name);
}

const char* report_expand() {
    expanded[0] = '\0';
    if (vorlak::expand_text_params(text_buffer, expanded) != vorlak::OK) {
        // A label with a bad placeholder still gives the readable part of the report.
        expanded[TEXT_BUFFER_SIZE - 1] = '\0';
    }
    return expanded;
}
