/** @file battle_invariants.cpp The rules the battle tables keep after every tick. */
#include <string>

#include "game/battle/battle_runner.h"
#include "game/model/battle_tables_check.h"

// The same rules a saved game's tables must keep before a load takes them: a file that
// loads is a state the battle itself could have reached.
std::string check_battle_invariants() { return check_battle_tables(battle_tables_now()); }
