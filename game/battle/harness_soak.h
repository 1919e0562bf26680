/** @file harness_soak.h The harness's random soak of the battle screen and the palette check that follows it. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/screen.h"

/// Script lines of `steps` random inputs over the battle screen and its menus, the same for
/// the same seed: keys of the battle (its pages and screens among them), clicks and right
/// clicks on the field, the command bar and the pages, and the menu titles but GAME's, with
/// short pauses between. Left out are the inputs that end or leave the battle (Esc, the load
/// and save keys, the GAME menu), the pause key and the speed-down key, so that the battle
/// runs on afterwards.
std::vector<std::string> soak_steps(int32_t steps, uint32_t seed);

/// Entries of `now` that differ from `battle`; the water's eight turning entries (227-234)
/// count as one set, since the battle turns them while it runs.
int32_t palette_entries_changed(const std::vector<plat::rgb>& battle, const std::vector<plat::rgb>& now);
