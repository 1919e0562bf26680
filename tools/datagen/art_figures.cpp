/** @file art_figures.cpp The figure sheets: infantry in every phase, cavalry, generals, horses, guns, crews and the limber, for both sides and eight facings. */
#include "art_people.h"
#include "art_sheets.h"

namespace datagen {

namespace {

constexpr double ELEVATION = 0.5236;  // the battlefield is seen from 30 degrees up

/// Renders one model in all eight facings along a row of cells.
void facing_row(canvas& c, const model& m, int row, int cell, int step, int ax, int ay, double scale = 1.0,
                int first_cell = 0, int across = art::FACINGS) {
    for (int f = 0; f < art::FACINGS; ++f) {
        view_setup v;
        v.facing = f;
        v.elevation = ELEVATION;
        v.scale = scale;
        const int index = first_cell + f;
        render_model(c, m, step * (index % across), step * (row + index / across), cell, cell, ax, ay, v);
    }
}

pose stand_pose(int row) {
    switch (row + 12) {
    case art::PHASE_STAND: return pose::stand;
    case art::PHASE_FIRE: return pose::fire;
    case art::PHASE_KNEEL_FIRE: return pose::kneel_fire;
    case art::PHASE_LOAD: return pose::load;
    case art::PHASE_FALLEN: return pose::fallen;
    case art::PHASE_KNEEL: return pose::kneel;
    case art::PHASE_MELEE: return pose::melee;
    default: return pose::ready;
    }
}

void infantry_sheet(canvas& c, int side, int kind) {
    const int rows = kind == 2 ? art::STAND_ROWS : 6;
    for (int r = 0; r < rows; ++r) {
        const pose p = kind == 0 ? pose::march : kind == 1 ? pose::run : stand_pose(r);
        const bool fallen = p == pose::fallen;
        facing_row(c, soldier(side, p, r), r, 57, 58, 20, fallen ? 20 : 36, 1.2);
    }
}

}  // namespace

void draw_umarch(canvas& c, int) { infantry_sheet(c, 0, 0); }
void draw_urun(canvas& c, int) { infantry_sheet(c, 0, 1); }
void draw_ustand(canvas& c, int) { infantry_sheet(c, 0, 2); }
void draw_cmarch(canvas& c, int) { infantry_sheet(c, 1, 0); }
void draw_crun(canvas& c, int) { infantry_sheet(c, 1, 1); }
void draw_cstand(canvas& c, int) { infantry_sheet(c, 1, 2); }

namespace {

constexpr double MOUNTED_SCALE = 1.15;

void gallop_sheet(canvas& c, int coat) {
    for (int r = 0; r < 6; ++r) facing_row(c, horse(coat, r), r, 99, 100, 40, 50, MOUNTED_SCALE);
}

void general_sheet(canvas& c, int side) {
    for (int v = 0; v < 4; ++v) facing_row(c, rider(side, 10 + v), v, 99, 100, 40, 50, MOUNTED_SCALE);
}

}  // namespace

void draw_cvhorus(canvas& c, int) { gallop_sheet(c, 0); }
void draw_cvhorcs(canvas& c, int) { gallop_sheet(c, 1); }
void draw_ugenhors(canvas& c, int) { gallop_sheet(c, 2); }
void draw_cgenhors(canvas& c, int) { gallop_sheet(c, 3); }
void draw_usgen(canvas& c, int) { general_sheet(c, 0); }
void draw_csgen(canvas& c, int) {
    general_sheet(c, 1);
    facing_row(c, limber(), 4, 99, 100, 40, 50, MOUNTED_SCALE);
}
void draw_cavstand(canvas& c, int) {
    facing_row(c, horse(0, -1), art::CAV_STAND_HORSE_0, 99, 100, 40, 50, MOUNTED_SCALE);
    facing_row(c, horse(1, -1), art::CAV_STAND_HORSE_1, 99, 100, 40, 50, MOUNTED_SCALE);
    facing_row(c, rider(0, 0), art::CAV_RIDER_0, 99, 100, 40, 50, MOUNTED_SCALE);
    facing_row(c, rider(1, 0), art::CAV_RIDER_1, 99, 100, 40, 50, MOUNTED_SCALE);
    facing_row(c, horse(2, -1), art::CAV_GENERAL_STAND, 99, 100, 40, 50, MOUNTED_SCALE);
    facing_row(c, rider(0, 1), art::CAV_RIDER_SABRE, 99, 100, 40, 50, MOUNTED_SCALE);
}

namespace {

/// The crew of a gun for one row of the gun table, placed around the gun's origin.
model crew(int side, int row) {
    model m;
    struct man {
        pose p;
        double x, y, yaw;
    };
    std::vector<man> men;
    // The men stand clear of the gun (its wheels 10 to each side, its muzzle 24 ahead and its
    // trail 26 behind): at the muzzle with rammer and sponge, at the trail to aim, and beside
    // the wheels, so that the gun shows between them from every side.
    switch (row) {
    case art::GUN_RAM: men = {{pose::crew_ram, -12, 27, 1.2}, {pose::stand, 13, 22, -1.2}, {pose::crew_point, -5, -31, 0}}; break;
    case art::GUN_SPONGE: men = {{pose::crew_ram, 12, 27, -1.2}, {pose::crew_carry, -15, 6, 0.6}, {pose::stand, 5, -31, 0}}; break;
    case art::GUN_READY: men = {{pose::stand, -15, 14, 0}, {pose::stand, 15, 14, 0}, {pose::stand, -15, -8, 0}, {pose::crew_point, 5, -31, 0}}; break;
    case art::GUN_LOAD: men = {{pose::crew_carry, -15, 12, 1.4}, {pose::crew_ram, 12, 27, -1.2}, {pose::crew_carry, -7, -24, 0}}; break;
    case art::GUN_AIM: men = {{pose::kneel, 0, -31, 0}, {pose::stand, -15, 10, 0}, {pose::stand, 15, 10, 0}}; break;
    case art::GUN_FIRE: men = {{pose::stand, -17, 6, 0.3}, {pose::stand, 17, 6, -0.3}, {pose::crew_point, 6, -33, 0}}; break;
    case art::GUN_HITCH: men = {{pose::crew_carry, -5, -29, 3.14}, {pose::crew_carry, 5, -29, 3.14}, {pose::stand, 15, 2, 0}}; break;
    default: men = {{pose::march, -15, 4, 0}, {pose::march, 15, 0, 0}, {pose::march, -15, -12, 0}}; break;
    }
    int phase = row;
    for (const man& g : men) m.append(soldier(side, g.p, phase++ % 6), {g.x, g.y, 0}, g.yaw);
    m.shadow_rx = 0;
    return m;
}

/// The 64 cells of one side's gun or crew table, spread over its three sheets.
void gun_table_sheet(canvas& c, int side, bool crews, int sheet) {
    const int first = 24 * sheet, across = sheet == 2 ? 4 : 6;
    const int count = sheet == 2 ? 16 : 24;
    for (int cell = 0; cell < count; ++cell) {
        const int index = first + cell, row = index / 8, f = index % 8;
        const model m = crews ? crew(side, row) : field_gun(side, row == art::GUN_FIRE ? 3.0 : 0.0);
        view_setup v;
        v.facing = f;
        v.elevation = ELEVATION;
        render_model(c, m, 110 * (cell % across), 110 * (cell / across), 109, 109, 54, 70, v);
    }
}

}  // namespace

void draw_un1(canvas& c, int) { gun_table_sheet(c, 0, false, 0); }
void draw_un2(canvas& c, int) { gun_table_sheet(c, 0, false, 1); }
void draw_un3(canvas& c, int) { gun_table_sheet(c, 0, false, 2); }
void draw_ur1(canvas& c, int) { gun_table_sheet(c, 0, true, 0); }
void draw_ur2(canvas& c, int) { gun_table_sheet(c, 0, true, 1); }
void draw_ur3(canvas& c, int) { gun_table_sheet(c, 0, true, 2); }
void draw_cn1(canvas& c, int) { gun_table_sheet(c, 1, false, 0); }
void draw_cn2(canvas& c, int) { gun_table_sheet(c, 1, false, 1); }
void draw_cn3(canvas& c, int) { gun_table_sheet(c, 1, false, 2); }
void draw_cr1(canvas& c, int) { gun_table_sheet(c, 1, true, 0); }
void draw_cr2(canvas& c, int) { gun_table_sheet(c, 1, true, 1); }
void draw_cr3(canvas& c, int) { gun_table_sheet(c, 1, true, 2); }

}  // namespace datagen
