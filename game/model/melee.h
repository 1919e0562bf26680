/** @file melee.h Close combat between an attacker and a defender, and the capture of guns. */
#pragma once
#include <cstdint>

/// weight -1 resolves: the first call engages both units, later calls return 1 while the
/// fight goes on through fire, and a battery defender's fight is decided at once (its slot
/// may be emptied: check its kind afterwards). weight 0 or more only tests: 1 when
/// weight x attack power exceeds 8 x defence power; nothing changes.
int32_t resolve_melee(int32_t a_side, int32_t a_slot, int32_t d_side, int32_t d_slot,
                      int32_t weight);
