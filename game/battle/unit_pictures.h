/** @file unit_pictures.h Which pictures a unit's flag and its figures show this frame, apart from where they land on the screen. */
#pragma once
#include <cstdint>

struct unit_record;

// ---- The flag ------------------------------------------------------------------------------

/// The sheets a flag piece comes from: "flags2.pcx", "flagglow.pcx", the markers of "stuff.pcx".
enum flag_sheet : int { FLAG_SHEET_FLAGS, FLAG_SHEET_GLOW, FLAG_SHEET_MARKERS };

/// One picture of a unit's flag: `dy` pixels below the flag's point, `depth` added to the
/// unit's screen row, anchor (ax, ay), queued at `size`.
struct flag_piece {
    int sheet = FLAG_SHEET_FLAGS;
    int frame = 0;
    int32_t dy = 0;
    int32_t depth = 0;
    int32_t ax = 18, ay = 25;
    int32_t size = 0;
};
constexpr int MAX_FLAG_PIECES = 4;

/// The pieces of the flag of unit (side, slot) at this zoom and game clock, in drawing order
/// (marks first, the flag last); the count, 0 while the flag blinks off or for no unit.
int unit_flag_pieces(int side, int slot, int zoom, flag_piece* out);

// ---- The figures ---------------------------------------------------------------------------

/// The picture sets of the figures (battle_unit_art): `row` is the phase row, gun row, horse
/// row or general's variant of its set.
enum figure_set : int {
    SET_INFANTRY,
    SET_RIDER,
    SET_HORSE,
    SET_GENERAL,
    SET_GENERAL_GALLOP,
    SET_GENERAL_STAND,
    SET_GUN,
    SET_CREW,
    SET_LIMBER,
    SET_LOST_GUN,
};

/// One picture of a figure: anchor (ax, ay), `depth` added to its screen row (a rider or a
/// crew covers its horse or gun), size -1 the figure scale; `at_limber` pieces stand at the
/// limber's point instead of the figure's.
struct figure_piece {
    int set = SET_INFANTRY;
    int row = 0;
    int facing = 0;
    int32_t ax = 20, ay = 36;
    int32_t depth = 0;
    int32_t size = -1;
    bool at_limber = false;
};
constexpr int MAX_FIGURE_PIECES = 4;

/// What figure i shows before its pictures are chosen: the phase and screen facing after the
/// turn of a firing figure and the melee pose (one chance in three, from the view's
/// generator), or the fallen pose of a figure at or beyond the figure count.
struct figure_pose {
    int phase = 0;
    int facing = 0;
    bool fallen = false;
};
figure_pose pose_of_figure(int side, int slot, int i, int phase, int facing);

/// The pictures of figure i in pose `p`; the count. A gun loading in line takes its stage
/// from the view's generator (0 while paused).
int figure_pieces(int side, int slot, int i, const figure_pose& p, figure_piece* out);

/// The limber of a gun standing at (fx, fy) with facing byte `facing`: 240 map units ahead
/// of it, or behind it for a battery in line.
void limber_point(const unit_record& u, int32_t fx, int32_t fy, uint8_t facing, int32_t& lx, int32_t& ly);
