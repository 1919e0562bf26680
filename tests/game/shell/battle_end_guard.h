/** @file battle_end_guard.h The battle's report hooks and its end state, kept while a test runs and put back after it: a lesson or a report played to its end leaves them set for the next battle of the process. */
#pragma once
#include <cstdint>

#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"

/// Takes the hooks the after-action pieces fill and the state a battle's end sets when made,
/// and puts them back when gone. A battle started after a lesson that ended with its end code
/// and the report's hook still set would open on its own end and wait in that report.
class battle_end_guard {
public:
    battle_end_guard() = default;
    ~battle_end_guard() {
        battle_hooks = hooks_;
        battle_menu_calls = menus_;
        battle_end_code = end_code_;
        battle_end_handled = end_handled_;
        battle_ended = ended_;
        battle_deadline = deadline_;
    }
    battle_end_guard(const battle_end_guard&) = delete;
    battle_end_guard& operator=(const battle_end_guard&) = delete;

private:
    const battle_loop_hooks hooks_ = battle_hooks;
    const battle_menu_hooks menus_ = battle_menu_calls;
    const int32_t end_code_ = battle_end_code;
    const int32_t end_handled_ = battle_end_handled;
    const int32_t ended_ = battle_ended;
    const int32_t deadline_ = battle_deadline;
};
