/** @file unit_art_load.cpp load_battle_art: every battle sheet loaded once and cut into the sprite tables. */
#include "game/battle/unit_art.h"
#include "game/battle/cut_sprite.h"

#include <vector>

#include "game/battle/battle_services.h"
#include "game/battle/command_bar_art.h"
#include "game/battle/view_art.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

// Loads the battle's sheets, cuts each into a vector of sprites kept under its sheet id, then
// points the fixed picture tables at those sprites by cell number. All cutting must come before
// the tables are filled, because it clears and resizes the vectors and pointers taken earlier
// would no longer hold. A sheet that fails to load still gets its full number of placeholder
// cells, so the table pointers stay valid and the failure is counted in the result.
battle_unit_art unit_art;

namespace {

/// The pieces live for the process; the tables point into them.
std::vector<vorlak::sprite>& pieces_of(art::sheet_id id) {
    // A function-local static is built on first use and lasts until the program ends, so the
    // pointers handed out by cell stay good until the sheet is cut again.
    static std::vector<vorlak::sprite> store[art::SHEET_COUNT];
    return store[id];
}

/// Loads a sheet and cuts all its cells into its store; false when it cannot be loaded.
bool cut_sheet(art::sheet_id id, int language) {
    std::vector<vorlak::sprite>& out = pieces_of(id);
    const std::vector<art::cut> cuts = art::sheet_cuts(id, language);
    out.clear();
    out.resize(cuts.size());
    vorlak::surface sheet;
    // A result of 0 means success. The cell sizes come from the layout and not from the picture,
    // so placeholders can be made to measure without it.
    const bool loaded = sheet.load_picture(art::SHEETS[id].name, nullptr, 10, art::SHEETS[id].colours) == 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
        const art::cut& c = cuts[i];
        if (loaded) cut_sprite(&out[i], &sheet, c.x, c.y, c.w, c.h);
        else out[i].make_placeholder(c.w, c.h, art::KEY_COLOUR);
    }
    return loaded;
}

// The index is not checked against the store's size, so callers must stay within the cells the
// layout cuts from that sheet.
vorlak::sprite* cell(art::sheet_id id, int index) { return &pieces_of(id)[static_cast<size_t>(index)]; }

}  // namespace

int32_t load_battle_art(int language) {
    reset_battle_tables();
    int32_t missing = load_view_art();
    const art::sheet_id figure_sheets[] = {art::UMARCH, art::URUN,  art::USTAND,  art::CMARCH,   art::CRUN,     art::CSTAND,
                                           art::UN1,    art::UN2,   art::UN3,     art::UR1,      art::UR2,      art::UR3,
                                           art::CN1,    art::CN2,   art::CN3,     art::CR1,      art::CR2,      art::CR3,
                                           art::CVHORUS, art::CVHORCS, art::UGENHORS, art::CGENHORS, art::CAVSTAND, art::USGEN,
                                           art::CSGEN,  art::FLAGS2, art::FLAGGLOW, art::STUFF, art::NORTH, art::HGLASS, art::ICONS2,
                                           art::ICONS};
    for (art::sheet_id id : figure_sheets) missing += cut_sheet(id, language) ? 0 : 1;

    battle_unit_art& a = unit_art;
    for (int side = 0; side < 2; ++side) {
        const art::sheet_id sets[3] = {side ? art::CMARCH : art::UMARCH, side ? art::CRUN : art::URUN, side ? art::CSTAND : art::USTAND};
        for (int phase = 0; phase < 20; ++phase)
            for (int f = 0; f < art::FACINGS; ++f) {
                // Phase 14 falls in set 2 as row 14 - 12 = 2, so facing 3 takes cell 2 * 8 + 3 =
                // 19 of the standing sheet.
                const int set = phase < 6 ? 0 : (phase < 12 ? 1 : 2);
                const int row = phase - 6 * set;
                a.infantry[side][phase][f] = cell(sets[set], row * art::FACINGS + f);
            }
        // The gun and crew tables run on across their three sheets, 24, 24 and 16 cells.
        const art::sheet_id gun_sheets[3] = {side ? art::CN1 : art::UN1, side ? art::CN2 : art::UN2, side ? art::CN3 : art::UN3};
        const art::sheet_id crew_sheets[3] = {side ? art::CR1 : art::UR1, side ? art::CR2 : art::UR2, side ? art::CR3 : art::UR3};
        for (int index = 0; index < 64; ++index) {
            // Index 50 is row 6, facing 2, and lies at cell 50 % 24 = 2 of the third sheet.
            a.guns[side][index / 8][index % 8] = cell(gun_sheets[index / 24], index % 24);
            a.crews[side][index / 8][index % 8] = cell(crew_sheets[index / 24], index % 24);
        }
        for (int f = 0; f < art::FACINGS; ++f) {
            for (int row = 0; row < 6; ++row) a.horses[side][row][f] = cell(side ? art::CVHORCS : art::CVHORUS, row * 8 + f);
            // Both sides' standing horses and riders come from one sheet, so here the side picks
            // the row and not the sheet.
            a.horses[side][6][f] = cell(art::CAVSTAND, (side ? art::CAV_STAND_HORSE_1 : art::CAV_STAND_HORSE_0) * 8 + f);
            a.riders[side][f] = cell(art::CAVSTAND, (side ? art::CAV_RIDER_1 : art::CAV_RIDER_0) * 8 + f);
            for (int v = 0; v < 4; ++v) a.generals[side][f][v] = cell(side ? art::CSGEN : art::USGEN, v * 8 + f);
        }
        for (int k = 0; k < 10; ++k) a.compass[side][k] = cell(art::NORTH, side * 10 + k);
        for (int k = 0; k < 3; ++k) a.hourglass[side][k] = cell(art::HGLASS, side * 3 + k);
        for (int k = 0; k < 12; ++k) a.status_icons[side][k] = cell(art::ICONS2, side * 12 + k);
    }
    for (int f = 0; f < art::FACINGS; ++f) {
        for (int row = 0; row < 6; ++row) a.general_gallop[row][f] = cell(art::UGENHORS, row * 8 + f);
        a.general_stand[f] = cell(art::CAVSTAND, art::CAV_GENERAL_STAND * 8 + f);
        // The limber row follows the four general variants on this sheet, so its cells are 32 to
        // 39, shared by both sides.
        a.limber[f] = cell(art::CSGEN, 4 * 8 + f);
    }
    for (int i = 0; i < 64; ++i) {
        a.flags[i] = cell(art::FLAGS2, i);
        a.flag_glow[i] = cell(art::FLAGGLOW, i);
    }
    for (int i = 0; i < 8; ++i) {
        a.markers[i] = cell(art::STUFF, i);
        a.objects[i] = cell(art::STUFF, 8 + i);
    }
    for (int i = 0; i < 4; ++i) a.level_markers[i] = cell(art::STUFF, 16 + i);
    // "icons.pcx": a bar, 8 arm icons, 16 lost-unit icons, then the 6 level medals.
    for (int i = 0; i < 8; ++i) a.arm_icons[i / 4][i % 4] = cell(art::ICONS, 1 + i);
    // Icon 10 is side 1, kind 2, and lies at cell 9 + 10 = 19.
    for (int i = 0; i < 16; ++i) a.lost_unit_icons[i / 8][i % 8] = cell(art::ICONS, 9 + i);
    for (int i = 0; i < 6; ++i) a.level_medals[i / 3][i % 3] = cell(art::ICONS, 25 + i);
    for (int i = 0; i < 16; ++i) a.compass_extra[i] = cell(art::NORTH, 20 + i);
    missing += load_unit_sprites();
    return missing;
}
