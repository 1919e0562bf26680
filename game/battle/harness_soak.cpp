/** @file harness_soak.cpp The random soak's input lines and the comparison of palettes. */
#include "game/battle/harness_soak.h"

#include <algorithm>
#include <array>

namespace {

/// A small generator of its own: the soak must not draw from the game's or the view's.
struct soak_random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int32_t below(int32_t n) { return n > 0 ? static_cast<int32_t>(next() % static_cast<uint32_t>(n)) : 0; }
};

// Keys of the battle screen; without Esc (the quit question), P (pause), minus (slower, then
// paused), and Shift+L and Shift+S (the load and save windows).
constexpr std::array<const char*, 56> SOAK_KEYS = {
    "A", "B", "C", "D", "F", "G", "H", "M", "O", "Q", "R", "T", "V", "W", "X", "Z",
    "SHIFT+A", "SHIFT+C", "SHIFT+F", "SHIFT+M", "SHIFT+R", "SHIFT+T", "SHIFT+X", "SHIFT+Z",
    "SHIFT+2", "SHIFT+3", "1", "2", "3", "4", "5", "6", "7", "8", "9", "TAB",
    "SPACE", "RETURN", "PLUS", "UP", "DOWN", "LEFT", "RIGHT", "PGUP", "PGDN", "HOME", "END",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};

}  // namespace

std::vector<std::string> soak_steps(int32_t steps, uint32_t seed) {
    soak_random r{seed * 2654435761u + 1u};
    std::vector<std::string> lines;
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t kind = r.below(20);
        if (kind < 8 || kind >= 17) {
            lines.push_back(std::string("key ") + SOAK_KEYS[static_cast<size_t>(r.below(SOAK_KEYS.size()))]);
        } else if (kind < 13) {
            // Anywhere below the menu titles: field, minimap, command bar, the pages' buttons.
            lines.push_back("click " + std::to_string(r.below(800)) + " " + std::to_string(24 + r.below(576)) +
                            (r.below(4) == 0 ? " right" : ""));
        } else if (kind < 15) {
            lines.push_back("move " + std::to_string(r.below(800)) + " " + std::to_string(r.below(600)));
        } else if (kind < 17) {
            // A menu title but the GAME menu's: zoom, analysis, reports, info, where is, bugles.
            lines.push_back("click " + std::to_string((20 + 40 * (1 + r.below(6))) * 5 / 2) + " 10");
        }
        lines.push_back("pause " + std::to_string(20 + r.below(120)));
    }
    return lines;
}

int32_t palette_entries_changed(const std::vector<plat::rgb>& battle, const std::vector<plat::rgb>& now) {
    if (battle.size() != 256 || now.size() != 256) return 256;
    constexpr size_t WATER_FIRST = 227, WATER_LAST = 234;
    const auto same = [](const plat::rgb& a, const plat::rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int32_t changed = 0;
    for (size_t i = 0; i < 256; ++i)
        if ((i < WATER_FIRST || i > WATER_LAST) && !same(battle[i], now[i])) ++changed;
    const auto key = [](const plat::rgb& c) { return (c.r << 16) | (c.g << 8) | c.b; };
    std::vector<int32_t> a, b;
    for (size_t i = WATER_FIRST; i <= WATER_LAST; ++i) {
        a.push_back(key(battle[i]));
        b.push_back(key(now[i]));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
    return changed;
}
