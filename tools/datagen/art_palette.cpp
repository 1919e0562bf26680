/** @file art_palette.cpp Builds the battle palette from a few anchor colours per ramp. */
#include "art_palette.h"

#include <cstddef>
#include <initializer_list>

namespace datagen {

namespace {

// Turns short lists of anchor colours into the 256-entry table that ramp_colour() indexes. build()
// starts from an all-black table, lays down twenty fixed colours, then fills the ramps and the
// single named entries, so a later write wins wherever two share an index. fill_ramp() spaces a
// ramp's entries evenly from 0 to 1 and blends the anchors around each position. battle_palette()
// hands out the one finished table.
struct stop {
    double at;
    int r, g, b;
};

/// Fills a ramp by interpolating between anchor colours (positions 0..1 along the ramp).
void fill_ramp(palette_table& p, const art::ramp& r, std::initializer_list<stop> stops) {
    for (int i = 0; i < r.count; ++i) {
        // A one-entry ramp takes position 0, which avoids dividing by zero.
        const double t = r.count == 1 ? 0.0 : static_cast<double>(i) / (r.count - 1);
        // After the scan lo is the last anchor at or before t and hi the first at or after it,
        // which needs the anchors in ascending order. If t lies past the last anchor, hi stays at
        // the first, the span is not positive and lo's colour is used unchanged.
        const stop* lo = stops.begin();
        const stop* hi = stops.begin();
        for (const stop& s : stops) {
            if (s.at <= t) lo = &s;
            if (s.at >= t) { hi = &s; break; }
        }
        const double span = hi->at - lo->at;
        const double f = span > 0 ? (t - lo->at) / span : 0.0;
        // Adding 0.5 before the cast rounds to nearest. In the six-entry dark ramp, entry 1 has t
        // = 0.2 and red 28 + 76 * 0.2 = 43.2, stored as 43.
        auto mix = [&](int a, int b) { return static_cast<uint8_t>(a + (b - a) * f + 0.5); };
        p[static_cast<size_t>(r.first + i)] = {mix(lo->r, hi->r), mix(lo->g, hi->g), mix(lo->b, hi->b)};
    }
}

palette_table build() {
    palette_table p{};
    constexpr uint8_t fixed[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    for (int i = 0; i < 20; ++i) {
        // Colours 0 to 9 keep their index; 10 to 19 go to 246 to 255, the top of the table.
        const size_t at = static_cast<size_t>(i < 10 ? i : 236 + i);
        p[at] = {fixed[i][0], fixed[i][1], fixed[i][2]};
    }
    p[art::KEY_COLOUR] = {255, 0, 255};
    p[art::OUTLINE] = {18, 16, 14};
    fill_ramp(p, {art::DARK_FIRST, 6}, {{0, 28, 27, 28}, {1, 104, 102, 100}});
    p[art::LOS_BACKGROUND] = {16, 18, 26};
    fill_ramp(p, art::GRASS, {{0, 14, 24, 10}, {0.3, 40, 60, 24}, {0.55, 84, 108, 50}, {0.78, 122, 142, 74}, {1, 178, 190, 120}});
    fill_ramp(p, art::FIELD, {{0, 52, 42, 18}, {0.4, 132, 114, 56}, {0.65, 172, 152, 86}, {1, 232, 214, 150}});
    fill_ramp(p, art::GROUND, {{0, 22, 22, 20}, {0.3, 58, 56, 48}, {0.6, 118, 106, 84}, {1, 196, 184, 160}});
    fill_ramp(p, art::ROAD, {{0, 36, 26, 16}, {0.45, 124, 98, 64}, {0.7, 166, 136, 94}, {1, 218, 196, 150}});
    fill_ramp(p, art::TINT, {{0, 40, 14, 12}, {0.3, 96, 34, 26}, {0.6, 170, 72, 50}, {1, 236, 150, 112}});
    fill_ramp(p, art::BLUE, {{0, 10, 14, 36}, {0.5, 36, 52, 116}, {1, 116, 138, 206}});
    p[art::UNION_INK - 1] = {10, 14, 36};  // not used
    p[art::UNION_INK] = {150, 190, 250};
    fill_ramp(p, art::GREY, {{0, 34, 36, 40}, {0.5, 104, 106, 112}, {1, 176, 178, 182}});
    fill_ramp(p, art::BUTTERNUT, {{0, 46, 34, 18}, {0.5, 132, 102, 58}, {1, 206, 172, 112}});
    fill_ramp(p, art::SKIN, {{0, 96, 58, 40}, {0.5, 176, 122, 92}, {1, 236, 192, 160}});
    fill_ramp(p, art::BRICK, {{0, 52, 14, 10}, {0.5, 150, 42, 32}, {1, 224, 124, 100}});
    fill_ramp(p, art::FAR_GROUND, {{0, 30, 40, 24}, {0.8, 92, 114, 58}, {1, 132, 152, 84}});
    p[art::MINIMAP_FIELD] = {196, 174, 96};
    p[209] = {34, 44, 96};
    p[210] = {92, 92, 92};
    p[art::MINIMAP_ROAD] = {150, 112, 62};
    fill_ramp(p, art::CREAM, {{0, 120, 114, 100}, {1, 250, 246, 232}});
    fill_ramp(p, art::BRASS, {{0, 96, 66, 20}, {1, 236, 196, 84}});
    fill_ramp(p, art::FIRE, {{0, 150, 24, 0}, {0.3, 226, 84, 0}, {0.6, 252, 156, 24}, {0.8, 255, 214, 70}, {1, 255, 250, 190}});
    // Water: one wave of light through eight entries, so that turning them makes it flow.
    constexpr uint8_t water[8][3] = {{38, 66, 104}, {44, 76, 118}, {54, 90, 134}, {70, 108, 152},
                                     {88, 126, 166}, {70, 108, 152}, {54, 90, 134}, {44, 76, 118}};
    // The colours rise to entry 4 and fall back through the same ones, so the step from entry 7
    // round to entry 0 is as small as its neighbours.
    for (int i = 0; i < 8; ++i) p[static_cast<size_t>(art::WATER.first + i)] = {water[i][0], water[i][1], water[i][2]};
    constexpr uint8_t ui[11][3] = {{30, 26, 20},  {70, 58, 40},   {118, 100, 70}, {168, 148, 108},
                                   {222, 208, 168}, {232, 190, 62}, {64, 96, 206},  {196, 44, 34},
                                   {248, 248, 240}, {84, 196, 84},  {140, 136, 128}};
    for (int i = 0; i < 11; ++i) p[static_cast<size_t>(art::UI.first + i)] = {ui[i][0], ui[i][1], ui[i][2]};
    return p;
}

}  // namespace

const palette_table& battle_palette() {
    // Built on the first call; the reference stays valid until the program ends.
    static const palette_table table = build();
    return table;
}

}  // namespace datagen
