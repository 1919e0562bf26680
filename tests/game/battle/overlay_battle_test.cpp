/** @file overlay_battle_test.cpp The overlay over a real battle: the same tables drawn or not, and scenes kept as pictures. */
#include <algorithm>

#include "game/battle/battle_sound.h"
#include "game/model/sound_names.h"
#include "game/battle/unit_art.h"
#include "game/battle/view_random.h"
#include "game/model/battle_tables.h"
#include "support/drawn_battle.h"

namespace {

class overlay_battle : public drawn_battle_fixture {
protected:
    void SetUp() override {
        drawn_battle_fixture::SetUp();
        EXPECT_EQ(load_battle_art(0), 0) << "every battle sheet is in the game folder";
    }

    void frame(int32_t x, int32_t y) {
        draw_terrain_view(x, y);
        draw_battle_overlay();
    }

    /// Follows a unit of each side, at zooms from near to far, turning now and then.
    void follow(int32_t t, int early_frame = 1) {
        const int side = (t / 40) % 2;
        player_side = side;
        selected_unit = -1;
        for (int slot = 0; slot < UNITS_PER_SIDE && selected_unit < 0; ++slot)
            if (unit_table[side][slot].is_used() && unit_table[side][slot].kind != UNIT_COMMANDER) selected_unit = slot;
        zoom_level = 2 + (t / 20) % 8;
        view_direction = (t / 64) % 8;
        overlay_input.early_frame = early_frame;
        if (selected_unit >= 0) frame(unit_table[side][selected_unit].x, unit_table[side][selected_unit].y);
    }
};

TEST_F(overlay_battle, HashesAreEqualWithAndWithoutTheOverlay) {
    const std::vector<uint64_t> headless = run(480);
    const uint32_t before = view_random.state;
    const std::vector<uint64_t> drawn = run(480, [this](int32_t t) { follow(t); });
    EXPECT_EQ(headless, drawn);
    EXPECT_NE(view_random.state, before);
}

TEST_F(overlay_battle, AWholeBattleDrawnGivesTheHeadlessBattlesHashes) {
    // A short battle run to its end; the overlay is drawn after every fourth tick, now on an
    // early frame and now not, following both sides at every zoom.
    const char* scenario = "marro06.scn";
    const std::vector<uint64_t> headless = run(20000, {}, scenario);
    ASSERT_TRUE(ended) << "the battle comes to its end";
    const std::vector<uint64_t> drawn = run(20000, [this](int32_t t) {
        if (t % 4 == 0) follow(t / 4, (t / 4) & 1);
    }, scenario);
    EXPECT_TRUE(ended);
    EXPECT_EQ(headless, drawn);
}

/// Counts the pixels of the view that show a colour of a side's coats.
int coat_pixels(const vorlak::surface& s, int first, int count) {
    int n = 0;
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 800; ++x) {
            const int c = s.get_pixel(x, y);
            n += c >= first && c < first + count;
        }
    return n;
}

/// Figures of the unit that fired in the step just run.
int shots_this_step(const unit_record& u) {
    int n = 0;
    for (int i = 0; i < figure_count(u.men) && i < FIGURE_SLOTS; ++i)
        n += (u.figure_state[i] & FIGURE_PRESENT) && ((u.figure_anim[i] >> 4) & 7) == 7;
    return n;
}

TEST_F(overlay_battle, Scenes) {
    run(600);
    scoped_service_recorder quiet;
    // The cavalry and the general as the battle stands; the others in the first step after
    // which their unit fires (at most 240 more ticks), so that their flashes show.
    struct scene { const char* name; int side; uint8_t kind; int zoom; bool firing; };
    const scene scenes[] = {{"overlay_cavalry_z3", 1, UNIT_CAVALRY, 3, false},
                            {"overlay_general_z3", 0, UNIT_COMMANDER, 3, false},
                            {"overlay_infantry_z3", 0, UNIT_INFANTRY, 3, true},
                            {"overlay_infantry_z6", 1, UNIT_INFANTRY, 6, true},
                            {"overlay_battery_z3", 0, UNIT_ARTILLERY, 3, true}};
    for (const scene& sc : scenes) {
        int slot = -1;
        for (int t = 0; t <= 240 && slot < 0; ++t) {
            if (t > 0) run_battle_tick();
            int best = 0;
            for (int s = 0; s < UNITS_PER_SIDE; ++s) {
                const unit_record& u = unit_table[sc.side][s];
                if (u.kind != sc.kind) continue;
                const int weight = sc.firing ? shots_this_step(u) : (u.target != -1 ? 1000 : 0) + u.men;
                if (weight > best) best = weight, slot = s;
            }
            if (!sc.firing) break;
        }
        ASSERT_GE(slot, 0) << sc.name << (sc.firing ? ": never fired" : "");
        player_side = sc.side;
        selected_unit = slot;
        zoom_level = sc.zoom;
        view_direction = 0;
        terrain_cache_key.x = -1;
        const unit_record& u = unit_table[sc.side][slot];
        frame(u.x, u.y);
        EXPECT_TRUE(kept(sc.name));
        // The unit's own side's coats show around it (blue for side 0, grey for side 1).
        EXPECT_GT(coat_pixels(screen, sc.side == 0 ? 147 : 155, 8), 150) << sc.name;
    }
}

TEST_F(overlay_battle, AFarOffVolleyAndTheArmiesOnTheMinimap) {
    run(600);
    scoped_service_recorder quiet;
    // Reduced detail: the far band begins at zoom 7; the minimap is shown.
    interface_prefs |= 0x400;
    battle_mode_flags |= 1;
    minimap_shift = 8;
    int slot = -1;
    for (int t = 0; t <= 240 && slot < 0; ++t) {
        if (t > 0) run_battle_tick();
        int best = 0;
        for (int s = 0; s < UNITS_PER_SIDE; ++s) {
            const unit_record& u = unit_table[0][s];
            if (u.kind == UNIT_INFANTRY && shots_this_step(u) > best) best = shots_this_step(u), slot = s;
        }
    }
    ASSERT_GE(slot, 0) << "no regiment of side 0 fired";
    player_side = 0;
    selected_unit = slot;
    zoom_level = 8;
    view_direction = 0;
    terrain_cache_key.x = -1;
    const unit_record& u = unit_table[0][slot];
    for (queued_sound& q : sound_queue) q = {0, 0, 0, 0};
    // The step's first frame and the next; the flashes show on the third.
    frame(u.x, u.y);
    frame(u.x, u.y);
    const std::vector<uint8_t> before(screen.bits(), screen.bits() + screen.pitch() * 600);
    frame(u.x, u.y);
    golden::picture p;
    p.width = 800;
    p.height = 600;
    for (int y = 0; y < 600; ++y) p.pixels.insert(p.pixels.end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
    p.palette.assign(palette_, palette_ + 256);
    golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/overlay_far_volley_z8.bmp", p);
    // Far off nothing else moves between two frames: what changed around the regiment is
    // its volley's small bursts.
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(project_point(u.x, u.y, sx, sy), PROJECTED_ON);
    int flashed = 0;
    for (int y = std::max(0, scale_from_640(sy) - 120); y < std::min(480, scale_from_640(sy) + 120); ++y)
        for (int x = std::max(0, scale_from_640(sx) - 160); x < std::min(800, scale_from_640(sx) + 160); ++x)
            flashed += screen.get_pixel(x, y) != before[y * screen.pitch() + x];
    EXPECT_GT(flashed, 0) << "the volley's bursts show far off";
    int heard = 0;
    for (const queued_sound& q : sound_queue) heard += q.volume > 0 && (q.id == SOUND_PISTOL1 || q.id == SOUND_PISTOL2);
    EXPECT_GT(heard, 0) << "and are heard";
    // Nearer, the minimap (layout 256..320 x 8..72) shows the army's figures as dots.
    zoom_level = 5;
    terrain_cache_key.x = -1;
    frame(u.x, u.y);
    p.pixels.clear();
    for (int y = 0; y < 600; ++y) p.pixels.insert(p.pixels.end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
    golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/overlay_minimap_dots_z5.bmp", p);
    int own = 0;
    for (int y = scale_from_320(8); y < scale_from_320(72); ++y)
        for (int x = scale_from_320(256); x < 800; ++x) own += screen.get_pixel(x, y) == 254 || screen.get_pixel(x, y) == 255;
    EXPECT_GT(own, 40) << "side 0's figures on the minimap";
    battle_mode_flags &= ~1;
}

}  // namespace

namespace {

/// Pixels that differ between two screens.
int32_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int32_t n = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k] ? 1 : 0;
    return n;
}

/// An unlimbered battery, ready with its crews and no target, turned each of the eight ways on
/// the screen: its guns show beside their crews, as large as a gun stands beside its men, and
/// the crews (drawn over their guns) leave most of each gun in sight. Small guns with their
/// men standing on them showed the crews alone.
TEST_F(overlay_battle, AnUnlimberedBatteryShowsItsGunsBesideItsCrews) {
    run(2, {}, "tutor02.scn");
    int slot = -1;
    for (int s = 0; s < UNITS_PER_SIDE && slot < 0; ++s)
        if (unit_table[0][s].kind == UNIT_ARTILLERY && !(unit_table[0][s].flags & 0x20000000)) slot = s;
    ASSERT_GE(slot, 0) << "the lesson has a battery with its crews";
    unit_record& u = unit_table[0][slot];
    u.formation = 1;
    u.pending_formation = 255;
    u.target = -1;
    u.dest_x = -1;
    player_side = 0;
    selected_unit = -1;
    zoom_level = 5;
    view_direction = 0;
    scoped_service_recorder quiet;
    const battle_unit_art art = unit_art;
    for (int facing = 0; facing < 8; ++facing) {
        SCOPED_TRACE(facing);
        for (int i = 0; i < FIGURE_SLOTS; ++i) {
            u.figure_facing[i] = u.prev_figure_facing[i] = static_cast<uint8_t>(facing << 5);
            u.prev_figure_x[i] = u.figure_x[i];
            u.prev_figure_y[i] = u.figure_y[i];
            u.figure_state[i] &= static_cast<uint8_t>(~FIGURE_MOVED);
            u.figure_anim[i] = static_cast<uint8_t>(u.figure_anim[i] & 0x0F);  // no shot
        }
        // The screen with guns and crews, without the guns, without the crews, without both.
        std::vector<uint8_t> shots[4];
        // The whole screen last, to be kept as a picture; a first frame settles what the
        // view draws once after a turn.
        paused = 1;  // the figures keep their step between the screens
        frame(u.x, u.y);
        for (int k = 3; k >= 0; --k) {
            unit_art = art;
            for (int r = 0; r < 8; ++r)
                for (int f = 0; f < 8; ++f) {
                    if (k & 1) unit_art.guns[0][r][f] = nullptr;
                    if (k & 2) unit_art.crews[0][r][f] = nullptr;
                }
            terrain_cache_key.x = -1;
            frame(u.x, u.y);
            for (int y = 0; y < 550; ++y) shots[k].insert(shots[k].end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
        }
        paused = 0;
        unit_art = art;
        const int32_t guns_seen = differing(shots[0], shots[1]);
        const int32_t guns_alone = differing(shots[2], shots[3]);
        const int32_t crews_alone = differing(shots[1], shots[3]);
        EXPECT_GT(guns_alone, crews_alone) << "the guns with their shadows cover more ground than the men who serve them";
        EXPECT_GT(guns_seen * 3, guns_alone * 2) << "the crews hide a third of their guns or more";
        if (facing == 6) {
            EXPECT_TRUE(kept("overlay_battery_unlimbered_z5"));
        }
    }
}

}  // namespace
