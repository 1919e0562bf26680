/** @file unit_overlay_test.cpp The unit drawing's rules: drags into orders, flag frames and marks, figure phases and pictures, gun rows, the limber, order lines and footprints. */
#include <array>
#include <cstdlib>
#include <vector>

#include "game/model/sound_names.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_pictures.h"
#include "game/battle/view_random.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/unit_panel.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/orders.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "vorlak/graphics/sprite.h"
#include "view_fixture.h"

namespace {

// Sets up units and global view state, calls the drawing and drag functions, and reads the outcome
// from unit records, the sprite queue, the screen or the recorded sounds. The fixture resets the
// shared globals, so a case states just what differs from side 0 playing at difficulty 2. Figures
// are tested in stages: phase, pose, pictures, and at last what draw_unit queues. Flash and limber
// stages reach the drawing through take_unit_animation, which copies them from the records into
// unit_animation. Cases that point art tables at local sprites put the tables back before those
// sprites go out of scope.
void make_blot(vorlak::sprite& s, uint8_t colour);

class unit_overlay : public view_fixture {
protected:
    // The base fixture goes first and this one's values are laid over it. The tables are cleared
    // here as well as in TearDown because they are globals that outlive a test, and a unit left by
    // another suite could lie under a press.
    void SetUp() override {
        view_fixture::SetUp();
        clear_unit_tables();
        player_side = 0;
        selected_unit = -1;
        difficulty = 2;
        network_mode = 0;
        local_player_index = 0;
        paused = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
        game_clock = 19200;
        overlay_input = overlay_input_state{};
        order_drag_frames = 0;
        drag_order_flags = 0;
    }
    // Undone in the opposite order to SetUp: this fixture's own state first, the base fixture
    // last.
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
        // Pixels are scaled by 4/10 before the map lookup: (400, 300) becomes (160, 120). The pick
        // then looks 32 / scale to the left and 256 / scale further down, in integer division. A
        // unit created at the resulting point is the one that a press at (px, py) picks, so tests
        // need not know the projection.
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
            // The pointer has already moved on the first held frame: y is 275 after one frame, 200
            // after four and 125 after seven. The press point stays at (400, 300).
            overlay_input.pointer_y = 300 - 25 * (i + 1);
            update_order_drag();
        }
        // The order is given by this last update, the first one that sees the button up. Shift is
        // cleared before it, so shift_while_held covers the drag but not the release; a test that
        // needs Shift at the release has to run its own loop.
        overlay_input.mouse_held = 0;
        overlay_input.shift = 0;
        update_order_drag();
    }

    // Places a unit of 400 men, facing 0 and in formation 1, just where drag() presses, so that
    // the drag selects it. The flags are added after creation, on top of those create_unit sets.
    // The slot check is an EXPECT because ASSERT can't be used in a function that returns a value.
    int add_unit_at_press(int side, int kind, uint32_t flags = 0) {
        int32_t x, y;
        press_point(400, 300, x, y);
        const int slot = create_unit(side, kind, x, y, 400, side == 0 ? 0x111 : 0x211, 0, 1);
        EXPECT_GE(slot, 0);
        unit_table[side][slot].flags |= flags;
        return slot;
    }

    // As a member it is built before SetUp and lives until after TearDown, so sounds pile up in
    // rec.log over a whole case. Tests that look at the first sound or count several rounds clear
    // the list in between.
    scoped_service_recorder rec;
};

TEST_F(unit_overlay, OnlyDragsOfMoreThanThreeFramesGiveAnOrder) {
    const int slot = add_unit_at_press(0, UNIT_INFANTRY);
    const struct { int frames; bool order; } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {7, true}};
    for (const auto& c : cases) {
        // The destination and both order bits are wiped before each drag. Otherwise the order
        // given by the four-frame drag would still be there and the check after a later drag would
        // prove nothing.
        unit_table[0][slot].dest_x = unit_table[0][slot].dest_y = -1;
        unit_table[0][slot].flags &= ~0x80000004u;
        drag(c.frames);
        EXPECT_EQ(selected_unit, slot) << c.frames;
        EXPECT_EQ(unit_table[0][slot].dest_x != -1, c.order) << c.frames << " frames";
        // Both bits of the mask have to be set for an order, hence the comparison with the whole
        // mask and not a plain non-zero test.
        EXPECT_EQ((unit_table[0][slot].flags & 0x80000004u) == 0x80000004u, c.order) << c.frames;
        EXPECT_EQ(order_drag_frames, 0);
    }
    // The order points where the pointer was last held.
    int32_t tx, ty;
    // After seven frames the pointer is at y = 300 - 175 = 125, which scales to 50; x scales to
    // 160. The offsets that press_point adds for picking a unit don't apply to a destination, so
    // the plain point is converted here.
    screen_to_map(400 * 4 / 10, (300 - 25 * 7) * 4 / 10, tx, ty);
    EXPECT_EQ(unit_table[0][slot].dest_x, tx);
    EXPECT_EQ(unit_table[0][slot].dest_y, ty);
}

TEST_F(unit_overlay, RefusedSelectionsKeepTheOldOneAndGiveNoOrder) {
    int32_t x, y;
    press_point(400, 300, x, y);
    // The old selection stands 9000 to the side of the press, so the drag can't pick it by
    // accident and a change of selected_unit must come from the pressed unit.
    const int old = create_unit(0, UNIT_INFANTRY, x + 9000, y, 400, 0x112, 0, 1);
    // One flag per row is enough to refuse the press. A refused drag must order neither unit:
    // sending the old selection to the dragged point would move troops the player didn't press on.
    const struct { uint32_t flags; int kind; } refused[] = {
        {0x20000, UNIT_INFANTRY}, {0x40000000, UNIT_CAVALRY}, {0x8000, UNIT_INFANTRY}};
    for (const auto& r : refused) {
        const int slot = add_unit_at_press(0, r.kind, r.flags);
        selected_unit = old;
        drag(6);
        EXPECT_EQ(selected_unit, old) << std::hex << r.flags;
        EXPECT_EQ(unit_table[0][slot].dest_x, -1);
        EXPECT_EQ(unit_table[0][old].dest_x, -1);
        // Without emptying the slot the refused unit would stay under the press point and compete
        // with the one added in the next round. Kind and flags are set outright, so the slot
        // counts as empty whatever the copied record held.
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
    // -1 means cancelled and is distinct from 0, which means no drag. While the button stays down
    // the counter keeps -1, so a drag can't start halfway through the same press; the release
    // brings it back to 0.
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
    // This is where a six-frame drag ends: y = 300 - 150 = 150, scaled to 60. The enemy goes 150
    // to the side of it, close enough for the drag to snap to him.
    screen_to_map(400 * 4 / 10, (300 - 25 * 6) * 4 / 10, tx, ty);
    const int enemy = create_unit(1, UNIT_INFANTRY, tx + 150, ty, 400, 0x211, 0, 1);
    unit_record& e = unit_table[1][enemy];
    // Spotted: the target snaps to the enemy and the order is answered "no, sir".
    e.flags |= 0x80;
    drag(6);
    // The target is now the enemy's exact position and not the pointer's, so its distance to him
    // is 0 and the limit of 320 refuses it.
    EXPECT_EQ(drag_target_x, e.x);
    EXPECT_EQ(drag_target_y, e.y);
    ASSERT_FALSE(rec.log.sounds.empty());
    EXPECT_EQ(rec.log.sounds[0].id, SOUND_NOSIR);
    // Shift while dragging: no snap; within 320 of the point still refused, beyond it not.
    const struct { int32_t offset; bool refused; } cases[] = {{150, true}, {319, true}, {700, false}};
    // Shift keeps the target on the dragged point, so the distance to the enemy is the row's
    // offset: 150 and 319 fall inside the limit, 700 outside. The enemy keeps his spotted flag,
    // which leaves Shift as the one reason for not snapping.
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
    // The frame is a base plus a wear class. The base is 0 for infantry, 16 for cavalry and 32 for
    // artillery, with 8 more for side 1. The class is (stress - morale) / 13 + 7, held within 0 to
    // 7. The battery at morale 60 and stress 8 gives -52 / 13 + 7 = 3, so its frame is 32 + 8 + 3
    // = 43.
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
        // In each row prev_stress equals stress, so the expected frame is the same whichever of
        // the two the function reads.
        u.prev_stress = static_cast<uint8_t>(c.prev);
        u.stress_trend = static_cast<int8_t>(c.wave);
        game_clock = c.clock;
        difficulty = c.diff;
        EXPECT_EQ(unit_flag_frame(c.side, c.slot), c.frame) << c.side << "/" << c.slot << " m" << c.morale << " s" << c.stress << " w" << c.wave;
    }
    // Slot -1 stands for no unit and must give frame 0 without reading the table.
    EXPECT_EQ(unit_flag_frame(0, -1), 0);
}

TEST_F(unit_overlay, FigurePhasesAndRows) {
    // Phases 0 to 5 and 6 to 11 are two closed loops: 5 goes back to 0 and 11 back to 6. The later
    // phases tested hold still until something else changes them. Phases up to 19 use the picture
    // row of their own number, while 20 and 31 fall back to row 13, so a phase without a row still
    // finds a picture.
    const struct { int phase, next, row; } cases[] = {
        {0, 1, 0}, {5, 0, 5}, {6, 7, 6}, {11, 6, 11}, {12, 12, 12}, {13, 13, 13},
        {16, 16, 16}, {18, 18, 18}, {19, 19, 19}, {20, 20, 13}, {31, 31, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(next_figure_phase(c.phase), c.next) << c.phase;
        EXPECT_EQ(infantry_phase_row(c.phase), c.row) << c.phase;
    }
}

TEST_F(unit_overlay, GunRows) {
    // k is the loading stage and coin the random choice between rows 0 and 1, which counts in
    // stages such as 1, 4 and 10. Stages 12 and 15 show row 4 with a target; stage 12 without one
    // rests at row 2. Moving puts a stage 12 gun in row 6, and a running fire stage overrides both
    // movement and loading with row 5, as the last two rows show.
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
    // project_point answers in the coordinates of a 640 pixel wide view, while the screen scanned
    // here is 800 wide, so the end point is scaled before its pixels are examined.
    const int px = scale_from_640(ex), py = scale_from_640(ey);
    // The line arrives from below, so the head is sought from 2 rows above the end point to 12
    // below it. Columns within 3 pixels of the point are skipped, because the tip of the line
    // itself would light those even with no head drawn.
    for (int y = py - 2; y <= py + 12; ++y)
        for (int x = px - 12; x <= px + 12; ++x) head += std::abs(x - px) > 3 && screen.get_pixel(x, y) == 255;
    EXPECT_GT(head, 0);
    // A line entirely behind the eye draws nothing.
    screen.clear(0);
    // Both ends lie 30000 south of the centre, behind a view that looks north. The screen was
    // cleared just before, so one stray pixel of a wrongly projected line is enough to fail.
    draw_order_line(&screen, CENTRE_X, CENTRE_Y + 30000, CENTRE_X + 100, CENTRE_Y + 30000, 255, -1, -1);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(screen.get_pixel(x, y), 0);
}

TEST_F(unit_overlay, FootprintSizes) {
    struct row { int kind, formation, pending; int replay; int w, d; };
    // A pending formation of 255 means none is ordered. Any other value decides the size at once:
    // infantry in formation 0 with 1 pending already measures 16 by 8, not 4 by 24. A replay
    // changes some shapes, such as 32 by 4 into 24 by 6 and the battery's 12 by 6 into 12 by 12.
    const row cases[] = {
        {UNIT_INFANTRY, 0, 255, 0, 4, 24}, {UNIT_INFANTRY, 1, 255, 0, 16, 8}, {UNIT_INFANTRY, 2, 255, 0, 32, 4},
        {UNIT_INFANTRY, 2, 255, 1, 24, 6}, {UNIT_INFANTRY, 0, 1, 0, 16, 8},   {UNIT_CAVALRY, 3, 255, 0, 3, 3},
        {UNIT_ARTILLERY, 1, 255, 0, 12, 6}, {UNIT_ARTILLERY, 0, 255, 0, 8, 8}, {UNIT_ARTILLERY, 1, 255, 1, 12, 12},
        {UNIT_COMMANDER, 1, 255, 0, 4, 4}};
    const int slot = create_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    for (const row& c : cases) {
        // The same record is retyped for each row, so men, id and position stay equal and the
        // differences come from kind, formation and the replay switch alone.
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

TEST_F(unit_overlay, ReplayedFootprintsTakeTheirColoursFromTheHistoryFlags) {
    struct colour_case {
        int side;
        uint32_t flags;
        int fill, front;  // -1 not drawn
    };
    // Bit 0x40 decides whether there is a fill at all; the side then picks 254 or 249. On top of
    // it 0x2000000 turns the fill to 255 and 0x1000000 turns it to 1 and drops the front. 0x200000
    // changes the front to 253 with or without a fill. So 0x2000000 alone gives no fill and the
    // usual front 6.
    const colour_case cases[] = {
        {0, 0x40, 254, 6},          {1, 0x40, 249, 1},           {0, 0x40 | 0x2000000, 255, 6},
        {1, 0x40 | 0x1000000, 1, -1}, {0, 0x40 | 0x200000, 254, 253}, {0, 0, -1, 6},
        {1, 0x200000, -1, 253},     {0, 0x2000000, -1, 6},
    };
    for (const colour_case& c : cases) {
        unit_record u{};
        u.kind = UNIT_INFANTRY;
        u.flags = c.flags;
        const footprint_colours got = footprint_colours_of(c.side, u, true);
        EXPECT_EQ(got.fill, c.fill) << c.side << " " << std::hex << c.flags;
        EXPECT_EQ(got.front, c.front) << c.side << " " << std::hex << c.flags;
    }
    // Outside a replay the unit's own flags choose, as in battle.
    unit_record u{};
    u.kind = UNIT_INFANTRY;
    u.flags = 0x10;
    EXPECT_EQ(footprint_colours_of(0, u, false).fill, 248);
    EXPECT_EQ(footprint_colours_of(1, u, false).front, 120);
    // Drawn in a replay: a unit with taken guns fills white, one not attacking shows no fill.
    const int slot = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y - 400, 400, 0x111, 0, 1);
    overlay_input.replay_running = 1;
    // The colour in each row is the one the fill would have if it were drawn. The second and third
    // rows lack 0x40, so not a single pixel of that colour may show.
    const struct { uint32_t flags; int colour; bool seen; } drawn[] = {{0x40 | 0x2000000, 255, true}, {0x2000000, 255, false}, {0, 254, false}};
    for (const auto& d : drawn) {
        screen.clear(0);
        unit_table[0][slot].flags = d.flags;
        draw_unit_footprint(0, slot, CENTRE_X, CENTRE_Y - 400, 0);
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += screen.get_pixel(x, y) == d.colour;
        EXPECT_EQ(n > 0, d.seen) << std::hex << d.flags;
    }
    overlay_input.replay_running = 0;
}

TEST_F(unit_overlay, AShiftDragOfAHaltedBrigadeHaltsItAgain) {
    const int cmd = add_unit_at_press(0, UNIT_COMMANDER);
    // The commander and the regiment get the same id, which places the regiment in his brigade; an
    // order to him can therefore reach it.
    unit_table[0][cmd].id = 0x121;
    const int regiment = create_unit(0, UNIT_INFANTRY, unit_table[0][cmd].x, unit_table[0][cmd].y + 900, 400, 0x121, 0, 1);
    unit_table[0][cmd].formation = 255;  // halted
    // The regiment starts with a destination 3000 to the east. Finding -1 there afterwards then
    // proves that the halt was repeated, and not just that the regiment was passed over.
    unit_table[0][regiment].dest_x = unit_table[0][cmd].x + 3000;
    unit_table[0][regiment].dest_y = unit_table[0][cmd].y;
    // The commander is selected already: the drag only orders (bit 0 of the preferences).
    selected_unit = cmd;
    interface_prefs |= 1;
    overlay_input.press_x = 400;
    overlay_input.press_y = 300;
    // drag() lets go of Shift before the release, so this test runs the frames itself. Five held
    // frames are above the three-frame limit, which makes the release give an order.
    overlay_input.shift = 1;  // held through the release
    for (int i = 0; i < 5; ++i) {
        overlay_input.mouse_held = 1;
        overlay_input.pointer_x = 400;
        overlay_input.pointer_y = 300 - 25 * (i + 1);
        update_order_drag();
    }
    overlay_input.mouse_held = 0;
    update_order_drag();
    overlay_input.shift = 0;
    // Neither SetUp nor TearDown of this fixture touches interface_prefs, so the bit is cleared
    // here to keep it out of the tests that follow.
    interface_prefs &= ~1u;
    ASSERT_EQ(selected_unit, cmd);
    EXPECT_NE(unit_table[0][cmd].dest_x, -1) << "the commander goes where he was dragged";
    // His formation holds the last order, and 255 must survive the drag. Had the drag replaced it
    // with a marching formation, repeating his order through Shift would set the brigade in motion
    // instead of halting it.
    EXPECT_EQ(unit_table[0][cmd].formation, 255);
    EXPECT_EQ(unit_table[0][regiment].dest_x, -1) << "the brigade got an order it was not given";
    EXPECT_TRUE(unit_table[0][regiment].flags & 0x80000000u);
}

TEST_F(unit_overlay, ADraggedGeneralRidesAloneUntilHisBrigadeGetsAnOrder) {
    // A drag sends the general; his regiments march when an order is given: Shift held
    // through the drag repeats his order at once, or an order of the bar or its key after it.
    struct drag_case {
        bool shift;
        bool order_after;
        bool regiments_march;
    };
    const drag_case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const drag_case& c : cases) {
        clear_unit_tables();
        const int cmd = add_unit_at_press(0, UNIT_COMMANDER);
        unit_table[0][cmd].formation = 1;  // his last order: double quick
        const int32_t x = unit_table[0][cmd].x, y = unit_table[0][cmd].y;
        int regiments[3];
        // The regiments share his id 0x111 and stand 3000 behind him, 400 apart, with no
        // destination. A destination found later can come from nothing but an order passed down to
        // them.
        for (int r = 0; r < 3; ++r) regiments[r] = create_unit(0, UNIT_INFANTRY, x + 400 * r, y + 3000, 400, 0x111, 0, 0);
        selected_unit = -1;
        // Shift pressed once the drag runs (Shift at the press would pick a regiment) and held
        // as the button is let go.
        overlay_input.press_x = 400;
        overlay_input.press_y = 300;
        for (int i = 0; i < 6; ++i) {
            overlay_input.mouse_held = 1;
            overlay_input.shift = c.shift && i >= 2;
            overlay_input.pointer_x = 400;
            overlay_input.pointer_y = 300 - 25 * (i + 1);
            update_order_drag();
        }
        // Shift isn't cleared until after this update, so in the second case the release still
        // sees it held and repeats the general's order for his regiments.
        overlay_input.mouse_held = 0;
        update_order_drag();
        overlay_input.shift = 0;
        ASSERT_EQ(selected_unit, cmd);
        const int32_t tx = unit_table[0][cmd].dest_x, ty = unit_table[0][cmd].dest_y;
        ASSERT_NE(tx, -1) << "the general rides where he was dragged";
        // This stands for the order bar or its key: the general already has his destination, and
        // the order now passes it on to the regiments.
        if (c.order_after) issue_order(0, cmd, 1, 1);
        for (int r : regiments) {
            const unit_record& u = unit_table[0][r];
            EXPECT_EQ(u.dest_x != -1, c.regiments_march) << "shift " << c.shift << " order " << c.order_after;
            // Distances are sums of the x and y differences. A regiment without a destination is
            // skipped, since measuring from (-1, -1) would add a second, meaningless failure to
            // the one reported above.
            if (c.regiments_march && u.dest_x != -1) {
                // Their slots of the formation lie about his point, nearer it than they stand.
                EXPECT_LT(std::abs(u.dest_x - tx) + std::abs(u.dest_y - ty), std::abs(u.x - tx) + std::abs(u.y - ty));
            }
        }
    }
}

TEST_F(unit_overlay, FlashesSoundOnlyOnTheirFirstFrame) {
    const int slot = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y - 400, 400, 0x111, 0, 1);
    unit_record& u = unit_table[0][slot];
    // Bits 4 to 6 of figure_anim hold the flash stage. The mask 0x8F clears them and keeps the top
    // bit and the low four; 0x70 then sets stage 7, the start of a flash.
    u.figure_anim[0] = static_cast<uint8_t>((u.figure_anim[0] & 0x8F) | 0x70);
    take_unit_animation();
    EXPECT_EQ(unit_animation[0][slot].flash[0], 7);
    const unit_record before = u;
    // Nine draws are more than the seven stages of a flash, so the count has run down to 0 by the
    // end. The shot belongs to the first draw alone: a sound per drawn frame would give seven.
    for (int frame = 0; frame < 9; ++frame) {
        clear_sprite_queue(false);
        draw_unit(0, slot);
    }
    int shots = 0;
    // Either report counts, because the drawing picks one of the two at random.
    for (const recorded_sound& s : rec.log.sounds) shots += s.id == SOUND_PISTOL1 || s.id == SOUND_PISTOL2;
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(unit_animation[0][slot].flash[0], 0);
    // The countdown happens in unit_animation. Drawing must not write to the unit record, which is
    // compared byte by byte with the copy made before the first draw.
    EXPECT_EQ(std::memcmp(&before, &u, sizeof u), 0) << "drawing leaves the unit's record alone";
}

/// The burst frame (index into `bursts`) of the first queued entry showing one, -1 none; its
/// depth (the screen row of its point) and size.
int queued_burst(const vorlak::sprite* bursts, int32_t& row, int32_t& size) {
    for (int32_t e = sprite_queue.head; e != -1; e = sprite_queue.next[e]) {
        const vorlak::sprite* s = sprite_queue.sprite[e];
        // The queue also holds the unit's other pictures, so an entry counts as a burst when its
        // pointer lies within the array of sixteen; the distance from the start of the array is
        // the frame. When none is found, row and size keep the caller's values.
        if (s >= bursts && s < bursts + 16) {
            row = sprite_queue.depth[e];
            size = sprite_queue.size[e];
            return static_cast<int>(s - bursts);
        }
    }
    return -1;
}

TEST_F(unit_overlay, FlashFramesRunThroughTheBurstSheet) {
    zoom_level = 3;
    aim_view(CENTRE_X, CENTRE_Y);
    vorlak::sprite bursts[16];
    for (int i = 0; i < 16; ++i) make_blot(bursts[i], static_cast<uint8_t>(30 + i));
    view_art.bursts = bursts;
    // Facing north: a regiment's smoke and a battery's rise up the screen frame by frame;
    // an early frame (drawn before the step's positions) holds the frame it shows.
    struct row { int kind; std::vector<int> early; std::vector<int> frames; int size_lo, size_hi; };
    // An early draw shows the current frame without moving on; a normal draw shows it and then
    // steps. In the second row draw 0 shows 0 and steps to 1, draw 1 is early and leaves 1
    // standing, and draw 2 shows 1 again and steps to 2. Seven normal draws use up frames 0 to 6,
    // after which nothing is queued.
    const row cases[] = {
        {UNIT_INFANTRY, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, -1}, 2, 2},
        {UNIT_INFANTRY, {0, 1, 0, 1, 1, 0, 0, 0}, {0, 1, 1, 2, 2, 2, 3, 4}, 2, 2},
        {UNIT_ARTILLERY, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, -1}, 7, 9},
    };
    for (const row& c : cases) {
        clear_unit_tables();
        const int slot = create_unit(0, c.kind, CENTRE_X, CENTRE_Y, c.kind == UNIT_ARTILLERY ? 20 : 40, 0x111, 0, 1);
        unit_record& u = unit_table[0][slot];
        // With the previous position and facing equal to the current ones the figure stands still
        // between steps, so a change in the burst's row comes from the smoke rising and not from a
        // march.
        u.prev_figure_x[0] = u.figure_x[0];
        u.prev_figure_y[0] = u.figure_y[0];
        u.prev_figure_facing[0] = u.figure_facing[0];
        u.figure_anim[0] = static_cast<uint8_t>((u.figure_anim[0] & 0x8F) | 0x70);
        take_unit_animation();
        int32_t last_y = INT32_MAX;
        for (size_t k = 0; k < c.frames.size(); ++k) {
            overlay_input.early_frame = c.early[k];
            clear_sprite_queue(false);
            draw_unit(0, slot);
            int32_t y = 0, size = 0;
            const int frame = queued_burst(bursts, y, size);
            ASSERT_EQ(frame, c.frames[k]) << c.kind << " frame " << k;
            if (frame < 0) continue;
            EXPECT_GE(size, c.size_lo);
            EXPECT_LE(size, c.size_hi);
            // The height is compared only when a new frame has appeared, as an early draw may
            // repeat the old one at the same height. The frame > 0 test also guards the look back:
            // the first draw shows frame 0, so k - 1 is never taken below 0.
            if (frame > 0 && frame != c.frames[k - 1]) {
                EXPECT_LT(y, last_y) << c.kind << " frame " << k;
            }
            last_y = y;
        }
    }
    overlay_input.early_frame = 0;
    // view_art still points at the local bursts array, so it is emptied before the array goes
    // away.
    view_art = battle_view_art{};
}

TEST_F(unit_overlay, TheEasiestFirstBattleHidesThePlayersCommanders) {
    // There the player leads regiments only: his commanders are neither drawn nor kept
    // selected, in the view as on the panel; everywhere else they are.
    zoom_level = 5;
    aim_view(CENTRE_X, CENTRE_Y);
    vorlak::sprite flag;
    make_blot(flag, 40);
    const battle_unit_art saved = unit_art;
    const int32_t saved_scenario = scenario_number;
    // All flag entries share one picture, so a commander who is drawn does have something to
    // queue. An empty queue then means that he was hidden and not that his art was absent.
    for (auto& f : unit_art.flags) f = &flag;
    const int cmd = create_unit(0, UNIT_COMMANDER, CENTRE_X, CENTRE_Y, 40, 0x111, 0, 1);
    const int inf = create_unit(0, UNIT_INFANTRY, CENTRE_X + 600, CENTRE_Y, 400, 0x111, 0, 1);
    const int enemy = create_unit(1, UNIT_COMMANDER, CENTRE_X, CENTRE_Y - 600, 40, 0x211, 0, 1);
    // Flag 0x80 marks him as spotted. The hiding rule concerns the player's own commanders, so
    // this one has to be queued in all five cases.
    unit_table[1][enemy].flags |= 0x80;
    // Four conditions must hold together: difficulty 0, scenario 0, no lesson and no random
    // battle. The last four rows each break one of them, and the commander is back.
    const struct { const char* what; int diff, scenario, lesson, random; bool hidden; } cases[] = {
        {"first battle, easiest level", 0, 0, 0, 0, true},
        {"first battle, next level", 1, 0, 0, 0, false},
        {"another battle, easiest level", 0, 1, 0, 0, false},
        {"a lesson", 0, 0, 1, 0, false},
        {"a random battle", 0, 0, 0, 8, false},
    };
    for (const auto& c : cases) {
        difficulty = c.diff;
        scenario_number = c.scenario;
        scenario_flags = c.lesson;
        battle_mode_flags = c.random;
        selected_unit = cmd;
        clear_sprite_queue(false);
        draw_unit(0, cmd);
        EXPECT_EQ(sprite_queue.count == 0, c.hidden) << c.what;
        EXPECT_EQ(selected_unit, c.hidden ? inf : cmd) << c.what;
        // The drawing may have just moved the selection to the regiment, so the commander is
        // selected again to show that the panel applies the same rule by itself.
        selected_unit = cmd;
        draw_unit_panel(0, cmd, 56, 228);
        EXPECT_EQ(selected_unit, c.hidden ? inf : cmd) << c.what << ": the panel";
        // The enemy's commanders stay in sight.
        clear_sprite_queue(false);
        draw_unit(1, enemy);
        EXPECT_GT(sprite_queue.count, 0) << c.what;
    }
    // The scenario number and the art are not reset by this fixture's SetUp, and unit_art.flags
    // points at a local sprite, so both are put back by hand.
    scenario_number = saved_scenario;
    unit_art = saved;
}

TEST_F(unit_overlay, VolleysSoundBothPistols) {
    // Ten figures fire at once: each shot picks one of the two reports at even chance.
    const int slot = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y - 400, 400, 0x111, 0, 1);
    unit_record& u = unit_table[0][slot];
    for (int i = 0; i < 10; ++i) u.figure_anim[i] = static_cast<uint8_t>((u.figure_anim[i] & 0x8F) | 0x70);
    // A fixed seed makes the mix of the two sounds the same on each run.
    view_random.seed(3);
    int reports[2] = {};
    for (int volley = 0; volley < 6; ++volley) {
        rec.log.sounds.clear();
        // Drawing ran the flash stages down in unit_animation while the records still say 7.
        // Dropping the copies and taking them again makes all ten figures fire anew in the next
        // volley.
        invalidate_unit_animation();
        take_unit_animation();
        clear_sprite_queue(false);
        draw_unit(0, slot);
        for (const recorded_sound& s : rec.log.sounds) {
            reports[0] += s.id == SOUND_PISTOL1;
            reports[1] += s.id == SOUND_PISTOL2;
        }
    }
    // Six volleys of ten figures make exactly 60 shots, one sound each. At even chance about 30 of
    // each kind are expected, so more than 15 leaves wide room for luck while a choice stuck on
    // one sound fails.
    EXPECT_EQ(reports[0] + reports[1], 60);
    EXPECT_GT(reports[0], 15);
    EXPECT_GT(reports[1], 15);
}

TEST_F(unit_overlay, FlagPiecesBlinkGlowHeadquartersAndMarks) {
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    const int brigade = create_unit(0, UNIT_COMMANDER, 17000, 24600, 40, 0x111, 0, 1);
    const int hq = create_unit(0, UNIT_COMMANDER, 16000, 24000, 40, 0x110, 0, 1);
    const int gun = create_unit(0, UNIT_ARTILLERY, 17000, 25800, 100, 0x111, 0, 1);
    const int cav = create_unit(1, UNIT_CAVALRY, 17000, 20000, 400, 0x211, 0, 0);
    const int hq1 = create_unit(1, UNIT_COMMANDER, 17000, 19000, 40, 0x200, 0, 1);
    constexpr int F = FLAG_SHEET_FLAGS, W = FLAG_SHEET_GLOW, M = FLAG_SHEET_MARKERS;
    using piece = std::array<int, 3>;  // sheet, frame, dy
    struct row {
        const char* what;
        int side, slot;
        uint32_t flags;
        int formation, selected, hover, clock, zoom, pause, diff, net, lesson;
        std::vector<piece> pieces;
        int size;  // of the flag itself, the last piece
    };
    // Pieces come in drawing order, with marks first and the flag itself last. At zoom 5 a
    // selected flag grows to size 8 and glows when clock & 2 is set: clock 2 glows, clock 4 is
    // plain. The blink of a unit falling back follows clock plus slot, so 4 + (inf & 1) makes that
    // sum even and 5 - (inf & 1) makes it odd, whatever slot inf received.
    const row cases[] = {
        {"regiment", 0, inf, 0, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 0, -1}}, 5},
        {"enemy cavalry", 1, cav, 0, 0, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 24, -1}}, 5},
        {"battery flag stands lower", 0, gun, 0, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 32, 9}}, 5},
        {"selected, zoom 5: glows on clock & 2", 0, inf, 0, 1, inf, -1, 2, 5, 0, 2, 0, 0, {{W, 0, -1}}, 8},
        {"selected, zoom 5, clock 4: plain, larger", 0, inf, 0, 1, inf, -1, 4, 5, 0, 2, 0, 0, {{F, 0, -1}}, 8},
        {"selected, zoom 3: blinks off on even clocks", 0, inf, 0, 1, inf, -1, 2, 3, 0, 2, 0, 0, {}, 0},
        {"selected, zoom 3, odd clock", 0, inf, 0, 1, inf, -1, 3, 3, 0, 2, 0, 0, {{W, 0, -1}}, 5},
        {"selected, zoom 2: no glow, no growth", 0, inf, 0, 1, inf, -1, 3, 2, 0, 2, 0, 0, {{F, 0, -1}}, 2},
        {"under the pointer", 0, inf, 0, 1, -1, inf, 4, 5, 0, 2, 0, 0, {{W, 0, -1}}, 5},
        {"an enemy never glows", 1, cav, 0, 0, -1, cav, 2, 5, 0, 2, 0, 0, {{F, 24, -1}}, 5},
        {"under the selected brigade, clock 4: off", 0, inf, 0, 1, brigade, -1, 4, 5, 0, 2, 0, 0, {}, 0},
        {"under the selected brigade, clock 5", 0, inf, 0, 1, brigade, -1, 5, 5, 0, 2, 0, 0, {{F, 0, -1}}, 5},
        {"bobbing on clock 2", 0, inf, 0x1000000, 1, -1, -1, 2, 5, 0, 2, 0, 0, {{F, 0, 0}}, 5},
        {"bobbing on clock 4", 0, inf, 0x1000000, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 0, -2}}, 5},
        {"brigade commander", 0, brigade, 0, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 54, 0}}, 5},
        {"headquarters", 0, hq, 0, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 56, 0}}, 5},
        {"enemy headquarters", 1, hq1, 0, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 57, 0}}, 5},
        {"selected commander, clock 2", 0, brigade, 0, 1, brigade, -1, 2, 4, 0, 2, 0, 0, {{W, 54, 0}}, 5},
        {"selected headquarters, clock 4", 0, hq, 0, 1, hq, -1, 4, 6, 0, 2, 0, 0, {{F, 56, 0}}, 8},
        {"commander under the pointer", 0, hq, 0, 1, -1, hq, 4, 5, 0, 2, 0, 0, {{W, 56, 0}}, 5},
        {"broken regiment, white flag", 0, inf, 0x2000000, 3, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 53, -1}, {F, 0, -1}}, 5},
        {"broken commander", 0, brigade, 0x2000000, 3, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 53, -1}, {M, 0, -1}, {F, 54, 0}}, 5},
        {"broken enemy headquarters", 1, hq1, 0, 3, -1, -1, 4, 5, 0, 2, 0, 0, {{M, 1, -1}, {F, 57, 0}}, 5},
        {"falling back, even frame", 0, inf, 0x2008000, 1, -1, -1, 4 + (inf & 1), 5, 0, 2, 0, 0, {{F, 53, -1}, {F, 0, -1}}, 5},
        {"falling back, odd frame", 0, inf, 0x2008000, 1, -1, -1, 5 - (inf & 1), 5, 0, 2, 0, 0, {{F, 0, -1}}, 5},
        {"falling back, paused", 0, inf, 0x2008000, 1, -1, -1, 4 + (inf & 1), 5, 1, 2, 0, 0, {{F, 0, -1}}, 5},
        {"own reserve", 0, inf, 0x40000000, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 48, -1}, {F, 0, -1}}, 5},
        {"own detached battery", 0, gun, 0x20000, 1, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 50, 1}, {F, 32, 9}}, 5},
        {"enemy reserve unseen at difficulty 2", 1, cav, 0x40000000, 0, -1, -1, 4, 5, 0, 2, 0, 0, {{F, 24, -1}}, 5},
        {"enemy reserve at difficulty 1", 1, cav, 0x40000000, 0, -1, -1, 4, 5, 0, 1, 0, 0, {{F, 49, -1}, {F, 24, -1}}, 5},
        {"an enemy's reserve in a network battle: another player's", 1, cav, 0x40000000, 0, -1, -1, 4, 5, 0, 2, 1, 0, {{F, 52, -1}, {F, 24, -1}}, 5},
        {"another player's regiment", 0, inf, 0, 1, -1, -1, 4, 5, 0, 2, 1, 0, {{F, 51, -1}, {F, 0, -1}}, 5},
        {"no marks in a lesson", 0, inf, 0x40000000, 1, -1, -1, 4, 5, 0, 2, 0, 1, {{F, 0, -1}}, 5},
    };
    for (const row& c : cases) {
        // Each row starts from plain units in formation 1 owned by player 0. Without this the
        // flags, formation and owner set for one row would add marks to later ones. Eight slots a
        // side cover the six units created above.
        for (int side : {0, 1})
            for (int slot = 0; slot < 8; ++slot) {
                unit_table[side][slot].flags = 0;
                unit_table[side][slot].formation = 1;
                unit_table[side][slot].owner_player = 0;
            }
        unit_record& u = unit_table[c.side][c.slot];
        u.flags = c.flags;
        u.formation = static_cast<uint8_t>(c.formation);
        // The local player is number 0, so owner 2 makes this another player's unit once the
        // network mode is on.
        u.owner_player = c.net ? 2 : 0;
        selected_unit = c.selected;
        hover_unit = c.hover;
        game_clock = c.clock;
        paused = c.pause;
        difficulty = c.diff;
        network_mode = c.net;
        scenario_flags = c.lesson;
        flag_piece out[MAX_FLAG_PIECES];
        const int n = unit_flag_pieces(c.side, c.slot, c.zoom, out);
        std::vector<piece> got;
        for (int k = 0; k < n; ++k) got.push_back({out[k].sheet, out[k].frame, out[k].dy});
        EXPECT_EQ(got, c.pieces) << c.what;
        // A flag blinked off yields no pieces, and then there is no last piece to look at.
        if (n == 0) continue;
        EXPECT_EQ(out[n - 1].size, c.size) << c.what;
        // Marks stand just in front of the flag; a commander's flag hangs from its own corner.
        for (int k = 0; k + 1 < n; ++k) EXPECT_EQ(out[k].depth, -1) << c.what;
        EXPECT_EQ(out[n - 1].depth, 0) << c.what;
        EXPECT_EQ(out[n - 1].ax, c.slot == brigade || c.slot == hq || c.slot == hq1 ? 8 : 18) << c.what;
    }
    // hover_unit isn't among the globals this fixture's SetUp sets, so the pointer is taken off
    // the units here.
    hover_unit = -1;
    // A slot of -1 or a side of 2 is turned down before the output is touched, which is why a null
    // buffer is allowed in these two calls.
    EXPECT_EQ(unit_flag_pieces(0, -1, 5, nullptr), 0);
    EXPECT_EQ(unit_flag_pieces(2, 0, 5, nullptr), 0);
}

TEST_F(unit_overlay, FigurePosesTurnFireFightAndFall) {
    // 400 men: ten figures standing, slots 10 and up are the fallen.
    const int slot = create_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    const int gun = create_unit(0, UNIT_ARTILLERY, 17000, 26000, 100, 0x111, 0, 1);
    struct row { const char* what; int s; int16_t target; uint8_t state; int i, phase, facing; int want_phase, want_facing; bool fallen; };
    // Facings count from 0 to 7 and wrap round. An aiming figure with a target goes from 3 to 4,
    // and with state bit 1 set it turns two steps, 7 to 9, which wraps to 1. A fallen figure takes
    // phase 16 and a facing from its index modulo 4: figure 10 lies at 2, figure 15 at 3. Its own
    // phase, facing and the target no longer matter.
    const row cases[] = {
        {"no target: as it is", slot, -1, 0, 0, 14, 3, 14, 3, false},
        {"aiming turns one step", slot, 2, 0, 0, 14, 3, 14, 4, false},
        {"aiming with figure bit 1 turns two", slot, 2, 2, 0, 14, 7, 14, 1, false},
        {"firing turns one step", slot, 2, 0, 0, 13, 7, 13, 0, false},
        {"standing does not turn", slot, 2, 0, 0, 12, 3, 12, 3, false},
        {"marching does not turn", slot, 2, 0, 0, 4, 3, 4, 3, false},
        {"a gun never turns", gun, 2, 0, 0, 14, 3, 14, 3, false},
        {"the last standing figure", slot, -1, 0, 9, 4, 5, 4, 5, false},
        {"first fallen figure", slot, -1, 0, 10, 4, 5, 16, 2, true},
        {"fallen figures lie four ways", slot, 2, 0, 15, 13, 6, 16, 3, true},
        {"a lost gun", gun, -1, 0, 3, 12, 5, 16, 3, true},
    };
    for (const row& c : cases) {
        unit_record& u = unit_table[0][c.s];
        u.target = c.target;
        u.figure_state[c.i] = static_cast<uint8_t>(FIGURE_PRESENT | c.state);
        const figure_pose p = pose_of_figure(0, c.s, c.i, c.phase, c.facing);
        EXPECT_EQ(p.phase, c.want_phase) << c.what;
        EXPECT_EQ(p.facing, c.want_facing) << c.what;
        EXPECT_EQ(p.fallen, c.fallen) << c.what;
    }
    // In melee about one figure in three stands in the fray; never while paused or reloading.
    unit_table[0][slot].target = 2;
    unit_table[0][slot].flags = 0x100000;
    view_random.seed(99);
    int fray = 0;
    // One chance in three over 300 calls gives about 100. The bounds of 60 and 140 are loose
    // enough for a random sequence, yet fail if the choice becomes even or stops.
    for (int k = 0; k < 300; ++k) fray += pose_of_figure(0, slot, 1, 12, 0).phase == 18;
    EXPECT_GT(fray, 60);
    EXPECT_LT(fray, 140);
    // Thirty calls in a row make it very unlikely that a one-in-three choice would stay unnoticed.
    // Phase 15 has to be kept even with the melee flag set.
    for (int k = 0; k < 30; ++k) EXPECT_EQ(pose_of_figure(0, slot, 1, 15, 0).phase, 15);
    paused = 1;
    for (int k = 0; k < 30; ++k) EXPECT_EQ(pose_of_figure(0, slot, 1, 12, 0).phase, 12);
    paused = 0;
    // A fallen figure lies fallen even in melee.
    for (int k = 0; k < 30; ++k) EXPECT_EQ(pose_of_figure(0, slot, 12, 12, 0).phase, 16);
}

TEST_F(unit_overlay, FigurePictures) {
    const int inf = create_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    const int cav = create_unit(1, UNIT_CAVALRY, 17000, 21000, 400, 0x211, 0, 0);
    const int cmd = create_unit(0, UNIT_COMMANDER, 17000, 24000, 40, 0x110, 0, 1);
    const int gun = create_unit(0, UNIT_ARTILLERY, 17000, 26000, 100, 0x111, 0, 1);
    using pic = std::array<int, 6>;  // set, row, facing, ay, depth, at limber
    struct row {
        const char* what;
        int side, slot;
        uint32_t flags;
        int formation, pending, limber, anim_low, flash;
        bool moving;
        int i, phase, facing;
        bool fallen;
        std::vector<pic> pictures;
    };
    // A galloping horse takes row phase % 6, so phase 8 gives row 2 and phase 7 gives row 1; at a
    // halt it takes row 6. Riders have depth 1 against their horse's 0. A battery in column shows
    // its guns turned by four, facing 1 becoming 5, while one in line keeps its facing even when
    // ordered to limber up. The trotting team's row comes from (13 * 2 + 12) % 6 = 38 % 6 = 2.
    const row cases[] = {
        {"standing infantry", 0, inf, 0, 1, 255, 0, 0, 0, false, 0, 12, 2, false, {{SET_INFANTRY, 12, 2, 36, 0, 0}}},
        {"a phase without a row stands firing", 0, inf, 0, 1, 255, 0, 0, 0, false, 0, 25, 2, false, {{SET_INFANTRY, 13, 2, 36, 0, 0}}},
        {"fallen infantry lies low", 0, inf, 0, 1, 255, 0, 0, 0, false, 11, 16, 3, true, {{SET_INFANTRY, 16, 3, 20, 0, 0}}},
        {"galloping trooper", 1, cav, 0, 0, 255, 0, 0, 0, true, 0, 8, 5, false, {{SET_RIDER, 0, 5, 50, 1, 0}, {SET_HORSE, 2, 5, 50, 0, 0}}},
        {"trooper at a halt", 1, cav, 0, 0, 255, 0, 0, 0, false, 0, 8, 5, false, {{SET_RIDER, 0, 5, 50, 1, 0}, {SET_HORSE, 6, 5, 50, 0, 0}}},
        {"dismounted trooper", 1, cav, 0, 1, 255, 0, 0, 0, false, 0, 12, 5, false, {{SET_INFANTRY, 12, 5, 36, 0, 0}}},
        {"fallen trooper lies on foot", 1, cav, 0, 0, 255, 0, 0, 0, false, 12, 16, 0, true, {{SET_INFANTRY, 16, 0, 20, 0, 0}}},
        {"general at rest", 0, cmd, 0, 1, 255, 0, 0, 0, false, 0, 3, 4, false, {{SET_GENERAL, 0, 4, 50, 1, 0}, {SET_GENERAL_STAND, 0, 4, 50, 0, 0}}},
        {"general in reserve", 0, cmd, 0x40000, 1, 255, 0, 0, 0, true, 0, 3, 4, false, {{SET_GENERAL, 1, 4, 50, 1, 0}, {SET_GENERAL_GALLOP, 3, 4, 50, 0, 0}}},
        {"general leading his order", 0, cmd, 0x4, 1, 255, 0, 0, 0, true, 0, 7, 4, false, {{SET_GENERAL, 3, 4, 50, 1, 0}, {SET_GENERAL_GALLOP, 1, 4, 50, 0, 0}}},
        {"his staff ride as troopers", 0, cmd, 0, 1, 255, 0, 0, 0, false, 1, 3, 4, false, {{SET_RIDER, 0, 4, 50, 1, 0}, {SET_HORSE, 6, 4, 50, 0, 0}}},
        {"a lost gun", 0, gun, 0, 1, 255, 0, 0, 0, false, 3, 16, 3, true, {{SET_LOST_GUN, 0, 0, 20, 0, 0}}},
        {"gun in line ramming", 0, gun, 0, 1, 255, 0, 15 - 6, 0, false, 0, 12, 1, false, {{SET_GUN, 3, 1, 70, 0, 0}, {SET_CREW, 3, 1, 70, 1, 0}}},
        {"gun firing", 0, gun, 0, 1, 255, 0, 15 - 6, 7, false, 0, 12, 1, false, {{SET_GUN, 5, 1, 70, 0, 0}, {SET_CREW, 5, 1, 70, 1, 0}}},
        {"gun without crew", 0, gun, 0x20000000, 1, 255, 0, 15 - 6, 0, false, 0, 12, 1, false, {{SET_GUN, 3, 1, 70, 0, 0}}},
        {"limbered, team away", 0, gun, 0, 0, 255, 1, 0, 0, false, 0, 12, 1, false, {{SET_GUN, 6, 5, 70, 0, 0}, {SET_CREW, 6, 5, 70, 1, 0}}},
        {"limbering", 0, gun, 0, 0, 255, 2, 0, 0, false, 0, 12, 1, false, {{SET_GUN, 7, 5, 70, 0, 0}, {SET_CREW, 7, 5, 70, 1, 0}}},
        {"limbered with its team", 0, gun, 0, 0, 255, 3, 0, 0, false, 0, 12, 1, false,
         {{SET_GUN, 7, 5, 70, 0, 0}, {SET_CREW, 7, 5, 70, 1, 0}, {SET_LIMBER, 0, 5, 50, 0, 1}, {SET_HORSE, 6, 5, 50, 0, 1}}},
        {"the team trots", 0, gun, 0, 0, 255, 3, 0, 0, true, 2, 12, 1, false,
         {{SET_GUN, 7, 5, 70, 0, 0}, {SET_CREW, 7, 5, 70, 1, 0}, {SET_LIMBER, 0, 5, 50, 0, 1}, {SET_HORSE, (13 * 2 + 0x0C) % 6, 5, 50, 0, 1}}},
        {"in line, ordered to limber up", 0, gun, 0, 1, 0, 3, 0, 0, false, 0, 12, 1, false,
         {{SET_GUN, 7, 1, 70, 0, 0}, {SET_CREW, 7, 1, 70, 1, 0}, {SET_LIMBER, 0, 1, 50, 0, 1}, {SET_HORSE, 6, 1, 50, 0, 1}}},
    };
    for (const row& c : cases) {
        unit_record& u = unit_table[c.side][c.slot];
        u.flags = c.flags;
        u.formation = static_cast<uint8_t>(c.formation);
        u.pending_formation = static_cast<uint8_t>(c.pending);
        u.target = u.kind == UNIT_ARTILLERY ? 2 : -1;
        // The low four bits count down from 15, so the loading stage is 15 minus their value: 15 -
        // 6 = 9 stored here means stage 6, which shows row 3. The upper bits are kept, since they
        // hold the flash stage.
        u.figure_anim[c.i] = static_cast<uint8_t>((u.figure_anim[c.i] & 0xF0) | c.anim_low);
        // Pose bits 0x0C: the team's step counts them.
        u.figure_state[c.i] = static_cast<uint8_t>(FIGURE_PRESENT | (c.moving ? FIGURE_MOVED : 0) | 0x0C);
        // Limber and flash go straight into the working copy that the drawing reads.
        // take_unit_animation must not be called after this, as it would overwrite both with the
        // record's values.
        unit_animation[c.side][c.slot].limber = static_cast<uint8_t>(c.limber);
        unit_animation[c.side][c.slot].flash[c.i] = static_cast<uint8_t>(c.flash);
        const figure_pose pose{c.phase, c.facing, c.fallen};
        figure_piece out[MAX_FIGURE_PIECES];
        const int n = figure_pieces(c.side, c.slot, c.i, pose, out);
        std::vector<pic> got;
        for (int k = 0; k < n; ++k) got.push_back({out[k].set, out[k].row, out[k].facing, out[k].ay, out[k].depth, out[k].at_limber});
        // The whole list is compared, so a piece too many, one missing or a changed order fails as
        // well as a wrong row or facing.
        EXPECT_EQ(got, c.pictures) << c.what;
    }
    // A gun loading in line (stages 1-4 and 10) shows either of its two loading rows at even
    // chance, and the first while paused.
    unit_record& g = unit_table[0][gun];
    g.formation = 1;
    g.pending_formation = 255;
    g.flags = 0;
    g.figure_state[0] = FIGURE_PRESENT;
    // A stored value of 15 - 2 = 13 means stage 2, one of those in which the two loading rows
    // alternate.
    g.figure_anim[0] = static_cast<uint8_t>((g.figure_anim[0] & 0xF0) | (15 - 2));
    unit_animation[0][gun].flash[0] = 0;
    view_random.seed(7);
    int rows[8] = {};
    figure_piece out[MAX_FIGURE_PIECES];
    for (int k = 0; k < 200; ++k) {
        ASSERT_GE(figure_pieces(0, gun, 0, figure_pose{12, 0, false}, out), 1);
        // The mask keeps the index within the eight counters; a row other than 0 or 1 is then
        // caught by the sum below, which would fall short of 200.
        ++rows[out[0].row & 7];
    }
    EXPECT_GT(rows[0], 60);
    EXPECT_GT(rows[1], 60);
    EXPECT_EQ(rows[0] + rows[1], 200);
    paused = 1;
    // While paused the random choice is left out and row 0 stays, so a stopped battle doesn't
    // flicker.
    for (int k = 0; k < 20; ++k) {
        figure_pieces(0, gun, 0, figure_pose{12, 0, false}, out);
        EXPECT_EQ(out[0].row, 0);
    }
    paused = 0;
    // A slot of -1 and a figure index one past the last both yield no pieces, and the null output
    // stays untouched.
    EXPECT_EQ(figure_pieces(0, -1, 0, figure_pose{}, nullptr), 0);
    EXPECT_EQ(figure_pieces(0, inf, FIGURE_SLOTS, figure_pose{}, nullptr), 0);
}

/// A one-colour picture to tell queued sprites apart.
void make_blot(vorlak::sprite& s, uint8_t colour) {
    vorlak::surface pixels;
    // An ASSERT in this helper ends just the helper and not the test that called it. The failure
    // is still recorded, but the caller goes on with whatever the sprite holds.
    ASSERT_EQ(pixels.create(4, 4), 0);
    pixels.clear(colour);
    ASSERT_EQ(s.cut(&pixels, 0, 0, 0, 4, 4, nullptr), 0);
}

/// The queued depth of the first entry showing `s`, -1 none.
int32_t queued_depth(const vorlak::sprite* s) {
    for (int32_t e = sprite_queue.head; e != -1; e = sprite_queue.next[e])
        if (sprite_queue.sprite[e] == s) return sprite_queue.depth[e];
    // Since -1 means absent, callers first assert that a depth is at least 0 before comparing
    // rows; otherwise a missing picture would pass for one further up the screen.
    return -1;
}

TEST_F(unit_overlay, TheLimberGoesAheadOfTheGuns) {
    zoom_level = 3;
    view_direction = 0;
    aim_view(CENTRE_X, CENTRE_Y);
    vorlak::sprite blots[3];
    make_blot(blots[0], 20);
    make_blot(blots[1], 21);
    make_blot(blots[2], 22);
    const battle_unit_art saved = unit_art;
    // All facings and rows of a kind share one picture, so the test can find the gun, the limber
    // or the horse in the queue without knowing which row or facing the drawing chose.
    for (int f = 0; f < 8; ++f) {
        unit_art.limber[f] = &blots[0];
        for (int r = 0; r < 8; ++r) unit_art.guns[0][r][f] = &blots[1];
        for (int r = 0; r < 7; ++r) unit_art.horses[0][r][f] = &blots[2];
    }
    // A battery marching north (facing 0) in column, and one in line facing north that has
    // been told to limber up: its team comes up behind the guns.
    const struct { const char* what; int formation, pending; bool ahead; } cases[] = {
        {"column marching north", 0, 255, true}, {"line limbering up", 1, 0, false}};
    for (const auto& c : cases) {
        clear_unit_tables();
        const int slot = create_unit(0, UNIT_ARTILLERY, CENTRE_X, CENTRE_Y, 20, 0x111, 0, c.formation);
        unit_record& u = unit_table[0][slot];
        u.pending_formation = static_cast<uint8_t>(c.pending);
        // Equal previous and current positions keep the gun from being drawn partway between two
        // steps, so its queued row matches the figure position that limber_point is given below.
        u.prev_figure_x[0] = u.figure_x[0];
        u.prev_figure_y[0] = u.figure_y[0];
        u.prev_figure_facing[0] = u.figure_facing[0];
        // The counter is written in the record and reaches the drawing through the next call. At 3
        // the team is up and the limber is drawn.
        u.limber_count() = 3;
        take_unit_animation();
        ASSERT_EQ(unit_animation[0][slot].limber, 3) << c.what;
        clear_sprite_queue(false);
        draw_unit(0, slot);
        const int32_t gun_row = queued_depth(&blots[1]);
        const int32_t limber_row = queued_depth(&blots[0]);
        ASSERT_GE(gun_row, 0) << c.what;
        ASSERT_GE(limber_row, 0) << c.what;
        EXPECT_EQ(queued_depth(&blots[2]), limber_row) << c.what << ": the team stands with its limber";
        // Looking north, ahead is up the screen: a smaller row.
        EXPECT_EQ(limber_row < gun_row, c.ahead) << c.what << " gun " << gun_row << " limber " << limber_row;
        int32_t lx, ly;
        limber_point(u, u.figure_x[0], u.figure_y[0], u.figure_facing[0], lx, ly);
        // The limber stands 240 from its gun in either direction. The tolerance of 3 allows for
        // rounding to whole map units.
        EXPECT_NEAR(std::hypot(lx - u.figure_x[0], ly - u.figure_y[0]), 240, 3) << c.what;
        EXPECT_EQ(ly < u.figure_y[0], c.ahead) << c.what;
    }
    // Until the team is up (counter below 3) no limber is drawn.
    unit_table[0][0].limber_count() = 2;
    take_unit_animation();
    clear_sprite_queue(false);
    draw_unit(0, 0);
    EXPECT_EQ(queued_depth(&blots[0]), -1);
    EXPECT_GE(queued_depth(&blots[1]), 0);
    // The tables point at the local blots, so the saved art returns before they are destroyed.
    unit_art = saved;
}

}  // namespace
