/** @file unit_overlay_test.cpp The unit drawing's rules: drags into orders, flag frames, figure phases, gun rows, order lines and footprints. */
#include <vector>

#include "game/battle/sound_names.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_overlay.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/units.h"
#include "view_fixture.h"

namespace {

class unit_overlay : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        clear_unit_tables();
        player_side = 0;
        selected_unit = -1;
        difficulty = 2;
        network_mode = 0;
        paused = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
        game_clock = 19200;
        overlay_input = overlay_input_state{};
        order_drag_frames = 0;
        drag_order_flags = 0;
    }
    void TearDown() override {
        clear_unit_tables();
        overlay_input = overlay_input_state{};
        order_drag_frames = 0;
        player_side = -1;
        view_fixture::TearDown();
    }

    /// The map point a press at screen pixel (px, py) picks its unit at.
    static void press_point(int px, int py, int32_t& x, int32_t& y) {
        const int32_t scale = view_scale();
        screen_to_map(px * 4 / 10 - 32 / scale, py * 4 / 10 + 256 / scale, x, y);
    }

    /// Holds the left button for `frames` frames from pixel (400, 300) toward (400, 200), then releases.
    static void drag(int frames, bool shift_while_held = false) {
        overlay_input.press_x = 400;
        overlay_input.press_y = 300;
        for (int i = 0; i < frames; ++i) {
            overlay_input.mouse_held = 1;
            overlay_input.shift = shift_while_held;
            overlay_input.pointer_x = 400;
            overlay_input.pointer_y = 300 - 25 * (i + 1);
            update_order_drag();
        }
        overlay_input.mouse_held = 0;
        overlay_input.shift = 0;
        update_order_drag();
    }

    int add_unit_at_press(int side, int kind, uint32_t flags = 0) {
        int32_t x, y;
        press_point(400, 300, x, y);
        const int slot = create_unit(side, kind, x, y, 400, side == 0 ? 0x111 : 0x211, 0, 1);
        EXPECT_GE(slot, 0);
        unit_table[side][slot].flags |= flags;
        return slot;
    }

    scoped_service_recorder rec;
};

TEST_F(unit_overlay, OnlyDragsOfMoreThanThreeFramesGiveAnOrder) {
    const int slot = add_unit_at_press(0, UNIT_INFANTRY);
    const struct { int frames; bool order; } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {7, true}};
    for (const auto& c : cases) {
        unit_table[0][slot].dest_x = unit_table[0][slot].dest_y = -1;
        unit_table[0][slot].flags &= ~0x80000004u;
        drag(c.frames);
        EXPECT_EQ(selected_unit, slot) << c.frames;
        EXPECT_EQ(unit_table[0][slot].dest_x != -1, c.order) << c.frames << " frames";
        EXPECT_EQ((unit_table[0][slot].flags & 0x80000004u) == 0x80000004u, c.order) << c.frames;
        EXPECT_EQ(order_drag_frames, 0);
    }
    // The order points where the pointer was last held.
    int32_t tx, ty;
    screen_to_map(400 * 4 / 10, (300 - 25 * 7) * 4 / 10, tx, ty);
    EXPECT_EQ(unit_table[0][slot].dest_x, tx);
    EXPECT_EQ(unit_table[0][slot].dest_y, ty);
}

TEST_F(unit_overlay, RefusedSelectionsKeepTheOldOneAndGiveNoOrder) {
    int32_t x, y;
    press_point(400, 300, x, y);
    const int old = create_unit(0, UNIT_INFANTRY, x + 9000, y, 400, 0x112, 0, 1);
    const struct { uint32_t flags; int kind; } refused[] = {
        {0x20000, UNIT_INFANTRY}, {0x40000000, UNIT_CAVALRY}, {0x8000, UNIT_INFANTRY}};
    for (const auto& r : refused) {
        const int slot = add_unit_at_press(0, r.kind, r.flags);
        selected_unit = old;
        drag(6);
        EXPECT_EQ(selected_unit, old) << std::hex << r.flags;
        EXPECT_EQ(unit_table[0][slot].dest_x, -1);
        EXPECT_EQ(unit_table[0][old].dest_x, -1);
        unit_table[0][slot] = unit_table[0][UNITS_PER_SIDE - 1];  // an empty slot again
        unit_table[0][slot].kind = UNIT_NONE;
        unit_table[0][slot].flags = 0;
    }
    // A commander falling back may still be chosen.
    const int cmd = add_unit_at_press(0, UNIT_COMMANDER, 0x8000);
    selected_unit = old;
    drag(6);
    EXPECT_EQ(selected_unit, cmd);
}

TEST_F(unit_overlay, NothingToSelectCancelsTheDrag) {
    selected_unit = -1;
    overlay_input.mouse_held = 1;
    overlay_input.press_x = overlay_input.pointer_x = 400;
    overlay_input.press_y = overlay_input.pointer_y = 300;
    update_order_drag();
    EXPECT_EQ(order_drag_frames, -1);
    EXPECT_EQ(selected_unit, -1);
    update_order_drag();  // held on: stays cancelled, never uses slot -1
    EXPECT_EQ(order_drag_frames, -1);
    overlay_input.mouse_held = 0;
    update_order_drag();
    EXPECT_EQ(order_drag_frames, 0);
}

TEST_F(unit_overlay, BatteryDragsSnapToSpottedEnemiesAndRefuseWithin320) {
    const int battery = add_unit_at_press(0, UNIT_ARTILLERY);
    int32_t tx, ty;
    screen_to_map(400 * 4 / 10, (300 - 25 * 6) * 4 / 10, tx, ty);
    const int enemy = create_unit(1, UNIT_INFANTRY, tx + 150, ty, 400, 0x211, 0, 1);
    unit_record& e = unit_table[1][enemy];
    // Spotted: the target snaps to the enemy and the order is answered "no, sir".
    e.flags |= 0x80;
    drag(6);
    EXPECT_EQ(drag_target_x, e.x);
    EXPECT_EQ(drag_target_y, e.y);
    ASSERT_FALSE(rec.log.sounds.empty());
    EXPECT_EQ(rec.log.sounds[0].id, SOUND_NOSIR);
    // Shift while dragging: no snap; within 320 of the point still refused, beyond it not.
    const struct { int32_t offset; bool refused; } cases[] = {{150, true}, {319, true}, {700, false}};
    for (const auto& c : cases) {
        rec.log.sounds.clear();
        e.x = tx + c.offset;
        e.y = ty;
        unit_table[0][battery].dest_x = -1;
        drag(6, true);
        EXPECT_EQ(drag_target_x, tx) << c.offset;
        EXPECT_EQ(!rec.log.sounds.empty() && rec.log.sounds[0].id == SOUND_NOSIR, c.refused) << c.offset;
    }
}

TEST_F(unit_overlay, FlagFrames) {
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    const int cav = create_unit(1, UNIT_CAVALRY, 17000, 26000, 400, 0x211, 0, 1);
    const int gun = create_unit(1, UNIT_ARTILLERY, 17000, 27000, 100, 0x210, 0, 1);
    struct row { int side, slot; int morale, stress, prev, wave, clock, diff; int frame; };
    const row cases[] = {
        {0, inf, 100, 0, 0, 0, 0, 2, 0},             // fresh: (0 - 100) / 13 + 7 < 0 -> 0
        {0, inf, 20, 40, 40, 0, 0, 2, 0 + 1 * 0 + 7},  // worn out: class clamped to 7
        {0, inf, 50, 50, 50, 0, 0, 2, 7},
        {0, inf, 60, 34, 34, 0, 0, 2, 5},            // (34 - 60) / 13 + 7 = 5
        {1, cav, 60, 34, 34, 0, 0, 2, 16 + 8 + 5},
        {1, cav, 60, 34, 34, 0, 0, 3, 16 + 8 + 0},    // enemy at difficulty 3 shows whole flags
        {1, gun, 60, 8, 8, 0, 0, 2, 32 + 8 + 3},
        {0, inf, 100, 0, 0, 9, 3, 2, 3},             // the wave frays by clock & 3
        {0, inf, 100, 0, 0, 9, 2, 2, 2},
        {0, inf, 20, 40, 40, 9, 3, 2, 7},            // class 7 plus the wave stays 7
        {0, inf, 60, 34, 34, 9, 3, 2, 5},            // a wave never frays past 5
    };
    for (const row& c : cases) {
        unit_record& u = unit_table[c.side][c.slot];
        u.morale = static_cast<uint8_t>(c.morale);
        u.stress = static_cast<uint8_t>(c.stress);
        u.prev_stress = static_cast<uint8_t>(c.prev);
        u.stress_trend = static_cast<int8_t>(c.wave);
        game_clock = c.clock;
        difficulty = c.diff;
        EXPECT_EQ(unit_flag_frame(c.side, c.slot), c.frame) << c.side << "/" << c.slot << " m" << c.morale << " s" << c.stress << " w" << c.wave;
    }
    EXPECT_EQ(unit_flag_frame(0, -1), 0);
}

TEST_F(unit_overlay, FigurePhasesAndRows) {
    const struct { int phase, next, row; } cases[] = {
        {0, 1, 0}, {5, 0, 5}, {6, 7, 6}, {11, 6, 11}, {12, 12, 12}, {13, 13, 13},
        {16, 16, 16}, {18, 18, 18}, {19, 19, 19}, {20, 20, 13}, {31, 31, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(next_figure_phase(c.phase), c.next) << c.phase;
        EXPECT_EQ(infantry_phase_row(c.phase), c.row) << c.phase;
    }
}

TEST_F(unit_overlay, GunRows) {
    const struct { int k, coin; bool target, moving; int fire, row; } cases[] = {
        {0, 1, true, false, 0, 2},  {1, 1, true, false, 0, 1},  {4, 0, true, false, 0, 0},
        {5, 1, true, false, 0, 2},  {6, 0, true, false, 0, 3},  {8, 0, true, false, 0, 3},
        {9, 0, true, false, 0, 2},  {10, 1, true, false, 0, 1}, {11, 0, true, false, 0, 2},
        {12, 0, true, false, 0, 4}, {15, 0, true, false, 0, 4}, {12, 0, false, false, 0, 2},
        {12, 0, true, true, 0, 6},  {12, 0, false, true, 7, 5}, {3, 1, true, false, 7, 5}};
    for (const auto& c : cases) EXPECT_EQ(gun_row_for(c.k, c.coin, c.target, c.moving, c.fire), c.row) << c.k;
}

TEST_F(unit_overlay, OrderLineSegmentsAndArrowHead) {
    for (int c : {0, 5, 7, 249}) EXPECT_EQ(order_line_segments(c), 1) << c;
    for (int c : {255, 251, 254, 250, 253, 2, 6}) EXPECT_EQ(order_line_segments(c), 6) << c;
    // A six-part line north across the view: drawn, with an arrow head at its end.
    draw_order_line(&screen, CENTRE_X, CENTRE_Y + 600, CENTRE_X, CENTRE_Y - 600, 255, -1, -1);
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) lit += screen.get_pixel(x, y) == 255;
    int32_t ex, ey, bx, by;
    ASSERT_EQ(project_point(CENTRE_X, CENTRE_Y - 600, ex, ey), PROJECTED_ON);
    ASSERT_EQ(project_point(CENTRE_X, CENTRE_Y + 600, bx, by), PROJECTED_ON);
    EXPECT_GT(lit, 0);
    // The head is wider than the wedge's tip: pixels beside the end point.
    int head = 0;
    const int px = scale_from_640(ex), py = scale_from_640(ey);
    for (int y = py - 2; y <= py + 12; ++y)
        for (int x = px - 12; x <= px + 12; ++x) head += std::abs(x - px) > 3 && screen.get_pixel(x, y) == 255;
    EXPECT_GT(head, 0);
    // A line entirely behind the eye draws nothing.
    screen.clear(0);
    draw_order_line(&screen, CENTRE_X, CENTRE_Y + 30000, CENTRE_X + 100, CENTRE_Y + 30000, 255, -1, -1);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(screen.get_pixel(x, y), 0);
}

TEST_F(unit_overlay, FootprintSizes) {
    struct row { int kind, formation, pending; int replay; int w, d; };
    const row cases[] = {
        {UNIT_INFANTRY, 0, 255, 0, 4, 24}, {UNIT_INFANTRY, 1, 255, 0, 16, 8}, {UNIT_INFANTRY, 2, 255, 0, 32, 4},
        {UNIT_INFANTRY, 2, 255, 1, 24, 6}, {UNIT_INFANTRY, 0, 1, 0, 16, 8},   {UNIT_CAVALRY, 3, 255, 0, 3, 3},
        {UNIT_ARTILLERY, 1, 255, 0, 12, 6}, {UNIT_ARTILLERY, 0, 255, 0, 8, 8}, {UNIT_ARTILLERY, 1, 255, 1, 12, 12},
        {UNIT_COMMANDER, 1, 255, 0, 4, 4}};
    const int slot = create_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    for (const row& c : cases) {
        unit_table[0][slot].kind = static_cast<uint8_t>(c.kind);
        unit_table[0][slot].formation = static_cast<uint8_t>(c.formation);
        unit_table[0][slot].pending_formation = static_cast<uint8_t>(c.pending);
        overlay_input.replay_running = c.replay;
        int32_t w, d;
        footprint_size(0, slot, w, d);
        EXPECT_EQ(w, c.w) << c.kind << "/" << c.formation << "/" << c.replay;
        EXPECT_EQ(d, c.d) << c.kind << "/" << c.formation << "/" << c.replay;
    }
}

TEST_F(unit_overlay, FlashesSoundOnlyOnTheirFirstFrame) {
    const int slot = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y - 400, 400, 0x111, 0, 1);
    unit_record& u = unit_table[0][slot];
    u.figure_anim[0] = static_cast<uint8_t>((u.figure_anim[0] & 0x8F) | 0x70);
    take_unit_animation();
    EXPECT_EQ(unit_animation[0][slot].flash[0], 7);
    const unit_record before = u;
    for (int frame = 0; frame < 9; ++frame) {
        clear_sprite_queue(false);
        draw_unit(0, slot);
    }
    int shots = 0;
    for (const recorded_sound& s : rec.log.sounds) shots += s.id == SOUND_PISTOL1 || s.id == SOUND_PISTOL2;
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(unit_animation[0][slot].flash[0], 0);
    EXPECT_EQ(std::memcmp(&before, &u, sizeof u), 0) << "drawing leaves the unit's record alone";
}

}  // namespace
