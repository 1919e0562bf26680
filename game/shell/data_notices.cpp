/** @file data_notices.cpp Telling the player what a battle's damaged data left out, and why a battle could not be prepared. */
#include "game/shell/data_notices.h"

#include <cstdint>

#include "game/battle/harness.h"
#include "game/model/map_files.h"
#include "game/model/scenario_text.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"

namespace {
// A message box holds a few lines; the log keeps every note.
constexpr size_t NOTES_SHOWN = 3;
}  // namespace

std::string left_out_text() {
    const std::vector<std::string>& notes = left_out_notes();
    std::string text;
    for (size_t i = 0; i < notes.size() && i < NOTES_SHOWN; ++i) text += (i ? "\n" : "") + notes[i];
    const int32_t more = left_out_count() - static_cast<int32_t>(notes.size() < NOTES_SHOWN ? notes.size() : NOTES_SHOWN);
    if (more > 0) text += "\n(" + std::to_string(more) + " more)";
    return text;
}

void tell_data_left_out() {
    if (left_out_count() == 0) return;
    vorlak::set_text_param(0, left_out_text().c_str());
    clear_left_out_notes();
    checkpoint("data_left_out");
    const vorlak::idle_function serve = [] {
        harness_service();
        return int32_t{1};
    };
    vorlak::popup_message("menu", "DATALEFTOUT", 0, serve);
}

std::string battle_refusal_text() { return last_data_error(); }

void tell_battle_refused(const char* reason, vorlak::idle_function idle) {
    const std::string text = reason != nullptr ? std::string(reason) : battle_refusal_text();
    vorlak::set_text_param(0, text.c_str());
    checkpoint("scenario_failed");
    const vorlak::idle_function serve = [] {
        harness_service();
        return int32_t{1};
    };
    vorlak::popup_show("menu", "SCENARIOFAILED", idle != nullptr ? idle : serve);
}

vorlak::result read_battle_map() {
    // An old refusal must not stand for this one.
    clear_data_error();
    const vorlak::result r = read_map_data();
    if (r != vorlak::OK && last_data_error().empty()) report_refusal("the battlefield's map files cannot be read");
    return r;
}

bool battle_map_ready(vorlak::idle_function idle) {
    if (read_battle_map() == vorlak::OK) return true;
    tell_battle_refused(nullptr, idle);
    return false;
}
