/** @file high_ground_memo.cpp The kept high ground searches and the ground they hold for. */
#include "game/model/high_ground_memo.h"

#include <cstring>

#include "game/model/campaign_state.h"
#include "game/model/position_search.h"
#include "game/model/terrain.h"

namespace {

// The plans search around the same places and positions tick after tick; a search reads
// nothing but the ground, so its answer holds until the ground changes.
constexpr uint32_t MEMO_ENTRIES = 1024;

struct ground_search {
    bool kept;
    int32_t x, y, r, w;
    int32_t out_x, out_y, score;
};

struct ground_memo {
    uint8_t heights[sizeof height_grid];
    uint8_t types[sizeof terrain_type_grid];
    int32_t relief = -1;  ///< -1: nothing kept yet
    ground_search entries[MEMO_ENTRIES];
};
ground_memo kept_searches;

uint32_t ground_search_slot(int32_t x, int32_t y, int32_t r, int32_t w) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= static_cast<uint32_t>(r) * 0xC2B2AE3Du ^ static_cast<uint32_t>(w) * 0x27D4EB2Fu;
    return (h ^ (h >> 15)) % MEMO_ENTRIES;
}

}  // namespace

void check_high_ground_memo() {
    const int32_t relief = interface_prefs & PREF_NO_MICRO_RELIEF;
    if (kept_searches.relief == relief && std::memcmp(kept_searches.heights, height_grid, sizeof height_grid) == 0 &&
        std::memcmp(kept_searches.types, terrain_type_grid, sizeof terrain_type_grid) == 0) {
        return;
    }
    std::memcpy(kept_searches.heights, height_grid, sizeof height_grid);
    std::memcpy(kept_searches.types, terrain_type_grid, sizeof terrain_type_grid);
    kept_searches.relief = relief;
    for (ground_search& e : kept_searches.entries) e.kept = false;
}

int32_t remembered_high_ground(int32_t x, int32_t y, int32_t r, int32_t& out_x, int32_t& out_y, int32_t w) {
    ground_search& e = kept_searches.entries[ground_search_slot(x, y, r, w)];
    if (!e.kept || e.x != x || e.y != y || e.r != r || e.w != w) {
        e = {true, x, y, r, w, x, y, 0};
        e.score = find_high_ground(x, y, r, e.out_x, e.out_y, w);
    }
    out_x = e.out_x;
    out_y = e.out_y;
    return e.score;
}
