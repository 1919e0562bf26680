/** @file battle_sound_test.cpp The battle's sound tables through a recording port: volumes, master volume, distance and pan, the queue, ambient loops and remarks. */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/battle/battle_sound.h"
#include "game/battle/sound_objects_port.h"
#include "game/battle/sound_port.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

namespace {

// One call received by the recording port. Loops are stored with pitch and delay 0 and loop set to
// true, so a test can tell a started loop from a one-shot effect.
struct played {
    int id, volume, pan, pitch, delay;
    bool loop;
};

// These stand at namespace scope because the port's lambdas capture nothing and still have to
// reach them. They outlive each test, so SetUp empties them before the next one.
std::vector<played> log_of_plays;
std::vector<int> faded;
bool suspended_driver = false;
// Ids that the port reports as still sounding. A test fills this to simulate an effect that has
// not finished yet.
std::set<int> still_playing;

// Builds a port that makes no sound: starts and fades are written down, and the two queries answer
// from the globals above.
battle_sound_port recording_port() {
    battle_sound_port p;
    p.driver_suspended = [] { return suspended_driver; };
    p.effect_playing = [](int id) { return still_playing.count(id) > 0; };
    p.play_effect = [](int id, int v, int pan, int pitch, int delay) { log_of_plays.push_back({id, v, pan, pitch, delay, false}); };
    p.play_loop = [](int id, int v, int pan) { log_of_plays.push_back({id, v, pan, 0, 0, true}); };
    p.fade_loop = [](int id) { faded.push_back(id); };
    return p;
}

class battle_sound_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = recording_port();
        // The sound code is handed the address of port_, so the port must stay registered only
        // while the fixture lives. TearDown puts the previous one back.
        previous_ = set_battle_sound_port(&port_);
        log_of_plays.clear();
        faded.clear();
        still_playing.clear();
        suspended_driver = false;
        // Master volume 2 is the neutral step: an effect is heard at its own percentage, while 1
        // halves it and 4 doubles it.
        master_volume = 2;
        zoom_level = 7;
        interface_prefs = 0;
        paused = 0;
        reset_battle_tables();
        current_ambient_loop = -1;
        // A fixed seed makes whatever is drawn from view_random the same on every run.
        view_random.seed(12345);
        player_side = 0;
        selected_unit = 0;
        // Listener and view centre coincide, so the distance is 0. With zoom 7 the loudness is
        // then 300 / 8 = 37, the figure later tests count on.
        listener_position = {10000, 10000};
        view_centre = {10000, 10000};
        // Slot 0 of side 0 is the selected unit. A destination of -1 means it stands still and a
        // target of -1 that it fights nobody; tests change only the fields they need.
        unit_record& u = unit_table[0][0];
        u.id = 0x111;
        u.kind = UNIT_INFANTRY;
        u.formation = 1;
        u.x = 10000;
        u.y = 10000;
        u.dest_x = u.dest_y = -1;
        u.target = -1;
        u.morale = 100;
        u.stress = 0;
        u.prev_stress = 0;
    }
    void TearDown() override {
        set_battle_sound_port(previous_);
        selected_unit = -1;
        reset_battle_tables();
    }
    battle_sound_port port_;
    const battle_sound_port* previous_ = nullptr;
};

// The volume heard is asked * percent / 100 * master / 2, held to 0..127. SOUND_ABOUT_FACE has 130
// percent: asked at 50 it gives 65, asked at 100 it gives 130 and is cut to 127.
TEST_F(battle_sound_fixture, VolumePercentsAndMasterVolume) {
    struct volume_case {
        int master, id, asked, heard;  // heard -1: nothing plays
    };
    const volume_case cases[] = {
        {2, SOUND_ABOUT_FACE, 50, 65},    {2, SOUND_ABOUT_FACE, 100, 127}, {2, SOUND_PISTOL1, 100, 80},
        {2, SOUND_BCHARGE, 100, 50},      {2, SOUND_STEADY, 100, 110},     {2, SOUND_MENU, 100, 100},
        {1, SOUND_MENU, 100, 50},         {4, SOUND_MENU, 50, 100},        {4, SOUND_MENU, 100, 127},
        {0, SOUND_MENU, 100, -1},         {2, SOUND_MENU, -20, 0},
    };
    for (const volume_case& c : cases) {
        log_of_plays.clear();
        master_volume = c.master;
        play_sound(c.id, c.asked, 0, 0, 0);
        // At master volume 0 the port must not be called at all. That differs from the row asking
        // for -20, which does play, at volume 0.
        if (c.heard < 0) {
            EXPECT_TRUE(log_of_plays.empty()) << c.master << " " << c.id;
            continue;
        }
        ASSERT_EQ(log_of_plays.size(), 1u) << c.master << " " << c.id;
        EXPECT_EQ(log_of_plays[0].volume, c.heard) << c.master << " " << c.id << " " << c.asked;
    }
}

TEST_F(battle_sound_fixture, PanPitchAndTheSilentCases) {
    // Pan is held to -64..63 and pitch to -1200..1200, so these wild values land on the limits.
    // The delay passes through unchanged.
    play_sound(SOUND_MENU, 100, -300, 5000, 40);
    ASSERT_EQ(log_of_plays.size(), 1u);
    EXPECT_EQ(log_of_plays[0].pan, -64);
    EXPECT_EQ(log_of_plays[0].pitch, 1200);
    EXPECT_EQ(log_of_plays[0].delay, 40);
    play_sound(SOUND_MENU, 100, 300, -5000, 0);
    EXPECT_EQ(log_of_plays[1].pan, 63);
    EXPECT_EQ(log_of_plays[1].pitch, -1200);
    log_of_plays.clear();
    suspended_driver = true;
    play_sound(SOUND_MENU, 100, 0, 0, 0);
    EXPECT_TRUE(log_of_plays.empty()) << "a suspended driver stays silent";
    suspended_driver = false;
    // From id 17 on an effect is not started again while it plays; below it overlaps.
    still_playing = {SOUND_YESSIR, SOUND_CANNON};
    play_sound(SOUND_YESSIR, 100, 0, 0, 0);
    play_sound(SOUND_CANNON, 100, 0, 0, 0);
    ASSERT_EQ(log_of_plays.size(), 1u);
    EXPECT_EQ(log_of_plays[0].id, SOUND_CANNON);
    log_of_plays.clear();
    // The two ids just outside the valid range 0..SOUND_EFFECT_COUNT - 1 are ignored and never
    // reach the port.
    play_sound(-1, 100, 0, 0, 0);
    play_sound(SOUND_EFFECT_COUNT, 100, 0, 0, 0);
    EXPECT_TRUE(log_of_plays.empty());
    set_battle_sound_port(nullptr);
    play_sound(SOUND_MENU, 100, 0, 0, 0);
    set_battle_sound_port(&port_);
    EXPECT_TRUE(log_of_plays.empty()) << "no port: silent";
}

TEST_F(battle_sound_fixture, DistanceAndZoomSetTheLoudness) {
    struct distance_case {
        // The zeros in the table are placeholders. The loop works out heard_q with the formula,
        // which is why it takes each case by value and not by const reference.
        int zoom, dx, heard_q;
    };
    // q = (300 / (zoom + 1)) * 640 / (((d << 4) >> zoom) + 640); heard at 2q/3.
    const distance_case cases[] = {{7, 0, 0}, {7, 1280, 0}, {3, 0, 0}, {3, 640, 0}, {10, 4000, 0}};
    for (distance_case c : cases) {
        const int d = approx_distance(c.dx, 0);
        // Integer division at each step matters. For a distance of 640 at zoom 3: 300 / 4 = 75,
        // (640 << 4) >> 3 = 1280, and 75 * 640 / 1920 = 25, heard at 2 * 25 / 3 = 16.
        c.heard_q = (300 / (c.zoom + 1)) * 640 / (((d << 4) >> c.zoom) + 640);
        log_of_plays.clear();
        zoom_level = c.zoom;
        // Only the view centre moves away; the listener stays, so dx is the whole distance between
        // them.
        view_centre = {listener_position.x + c.dx, listener_position.y};
        play_sound_at_view(SOUND_MENU, 0, 0);
        ASSERT_EQ(log_of_plays.size(), 1u);
        // SOUND_MENU has 100 percent and the master volume is 2, so the distance loudness arrives
        // at the port unscaled.
        EXPECT_EQ(log_of_plays[0].volume, 2 * c.heard_q / 3) << c.zoom << " " << c.dx;
        if (c.dx == 0) {
            EXPECT_EQ(c.heard_q, c.zoom == 7 ? 37 : 75);
        }
    }
}

// The last argument of play_sound_at chooses between playing now (0) and waiting in the queue (1).
// Unqueued, the voice effect is dropped while the ambient id starts as a loop.
TEST_F(battle_sound_fixture, UnqueuedSoundsAtAPointAreLoopsOnly) {
    play_sound_at(listener_position.x, listener_position.y, SOUND_YESSIR, 0, 0);
    EXPECT_TRUE(log_of_plays.empty()) << "an effect above 16 plays nothing unqueued";
    play_sound_at(listener_position.x, listener_position.y, AMBIENT_MARCH, 0, 0);
    ASSERT_EQ(log_of_plays.size(), 1u);
    EXPECT_TRUE(log_of_plays[0].loop);
    // The distance share is rounded down first, 2 * 37 / 3 = 24, and the loop's percentage is
    // applied to that. Swapping the two steps could change the result by rounding.
    EXPECT_EQ(log_of_plays[0].volume, sound_volume_percent[AMBIENT_MARCH] * (2 * 37 / 3) / 100);
}

// Follows the queue through its whole life: filling, refusing equals, giving way to louder sounds,
// flushing, and the shortened form. Each stage starts from the queue the one before left behind,
// so their order matters.
TEST_F(battle_sound_fixture, TheQueueReplacesOnlyAQuieterEntry) {
    // Loud sounds fill every entry; equally loud ones never displace them.
    for (int i = 0; i < 200; ++i) play_sound_at(listener_position.x, listener_position.y, SOUND_YESSIR, 0, 1);
    for (int i = 0; i < 200; ++i) play_sound_at(listener_position.x, listener_position.y, SOUND_NOSIR, 0, 1);
    for (const queued_sound& q : sound_queue) EXPECT_EQ(q.id, SOUND_YESSIR);
    // Louder ones (a closer zoom) do.
    zoom_level = 3;
    // At distance 0, zoom 3 gives 300 / 4 = 75 against 37 at zoom 7, so these offers beat every
    // waiting entry.
    for (int i = 0; i < 200; ++i) play_sound_at(listener_position.x, listener_position.y, SOUND_STEADY, 0, 1);
    for (const queued_sound& q : sound_queue) EXPECT_EQ(q.id, SOUND_STEADY);
    EXPECT_TRUE(log_of_plays.empty()) << "queued sounds wait for the flush";
    // The flush plays each waiting entry once and gives it a delay from 0 up to, but not
    // including, the window passed in.
    flush_queued_sounds(100);
    ASSERT_EQ(log_of_plays.size(), static_cast<size_t>(SOUND_QUEUE_LENGTH));
    for (const played& p : log_of_plays) {
        EXPECT_EQ(p.id, SOUND_STEADY);
        EXPECT_GE(p.delay, 0);
        EXPECT_LT(p.delay, 100);
    }
    // Volume 0 marks an entry as free. The id may stay behind, so only the volume tells whether
    // something waits, and a second flush finds nothing to play.
    for (const queued_sound& q : sound_queue) EXPECT_EQ(q.volume, 0);
    log_of_plays.clear();
    flush_queued_sounds(100);
    EXPECT_TRUE(log_of_plays.empty());
    // With the small-queue preference only the first four entries take sounds.
    interface_prefs = 0x400;
    for (int i = 0; i < 200; ++i) play_sound_at(listener_position.x, listener_position.y, SOUND_STEADY, 0, 1);
    // The flush left every volume at 0, so a non-zero one here can only come from the loop just
    // above.
    for (int i = 0; i < SOUND_QUEUE_LENGTH; ++i) EXPECT_EQ(sound_queue[i].volume != 0, i < 4) << i;
}

// current_ambient_loop remembers what is running, with -1 for none. Asking for the same loop does
// nothing, another id fades the old loop and starts the new one, and -1 only fades.
TEST_F(battle_sound_fixture, AnAmbientLoopIsNotRestarted) {
    set_ambient_loop(AMBIENT_MARCH);
    set_ambient_loop(AMBIENT_MARCH);
    ASSERT_EQ(log_of_plays.size(), 1u);
    EXPECT_TRUE(faded.empty());
    set_ambient_loop(AMBIENT_FIGHTING);
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_EQ(faded[0], AMBIENT_MARCH);
    EXPECT_EQ(log_of_plays.back().id, AMBIENT_FIGHTING);
    set_ambient_loop(-1);
    EXPECT_EQ(faded.back(), AMBIENT_FIGHTING);
    EXPECT_EQ(current_ambient_loop, -1);
    EXPECT_EQ(log_of_plays.size(), 2u);
}

// Each row sets up the selected unit and names the loop it should get, -1 for silence. The rows
// run on one another's loop, so every change of expected loop also tests the switch.
TEST_F(battle_sound_fixture, TheLoopFollowsTheSelectedUnit) {
    struct loop_case {
        uint8_t kind, formation;
        bool moving;
        uint32_t flags;
        int target;
        uint8_t level;
        int loop;
    };
    const loop_case cases[] = {
        {UNIT_COMMANDER, 0, true, 0, -1, 0, AMBIENT_CANTER},     {UNIT_COMMANDER, 0, false, 0, -1, 0, -1},
        {UNIT_ARTILLERY, 1, true, 0, -1, 0, AMBIENT_CAISSON},    {UNIT_INFANTRY, 3, true, 0, -1, 0, AMBIENT_ROUTED_RUNNING},
        {UNIT_INFANTRY, 3, false, 0, -1, 0, AMBIENT_ROUTED},     {UNIT_INFANTRY, 1, false, 0, 4, 0, AMBIENT_FIGHTING},
        {UNIT_INFANTRY, 1, false, 0, -1, 0, AMBIENT_STAND_STILL}, {UNIT_INFANTRY, 1, false, 0, -1, 30, AMBIENT_ENTRENCH},
        {UNIT_CAVALRY, 1, true, 0x40, -1, 0, AMBIENT_UCHARGE},   {UNIT_INFANTRY, 1, true, 0, -1, 0, AMBIENT_MARCH},
        {UNIT_INFANTRY, 2, true, 0, -1, 0, AMBIENT_DOUBLE_QUICK}, {UNIT_INFANTRY, 1, true, 0x8000, -1, 0, AMBIENT_DOUBLE_QUICK},
    };
    for (const loop_case& c : cases) {
        unit_record& u = unit_table[0][0];
        u.kind = c.kind;
        u.formation = c.formation;
        // dest_y keeps the -1 from SetUp, so dest_x alone decides here whether the unit counts as
        // moving.
        u.dest_x = c.moving ? 12000 : -1;
        u.flags = c.flags;
        u.target = static_cast<int16_t>(c.target);
        u.entrenchment = c.level;
        select_ambient_loop();
        EXPECT_EQ(current_ambient_loop, c.loop) << int(c.kind) << "/" << int(c.formation);
    }
    // A column on the move picks one of the three road marches.
    unit_record& u = unit_table[0][0];
    u.kind = UNIT_INFANTRY;
    u.formation = 0;
    u.flags = 0;
    u.dest_x = 12000;
    set_ambient_loop(-1);
    select_ambient_loop();
    // The choice among the road marches varies, so the test checks the range of ids and not a
    // single one.
    EXPECT_GE(current_ambient_loop, AMBIENT_ROAD_MARCH2);
    EXPECT_LE(current_ambient_loop, AMBIENT_ROAD_MARCH4);
    // Paused at a running speed the loop stops; the small-queue preference leaves it alone.
    paused = 1;
    game_speed = 2;
    select_ambient_loop();
    EXPECT_EQ(current_ambient_loop, -1);
}

// Each row gives the unit one reason to speak and lists the remarks that fit it. What is said and
// when may vary, so the test checks that something was said and that nothing fell outside the
// list.
TEST_F(battle_sound_fixture, RemarksFitTheUnitsSituation) {
    struct remark_case {
        const char* what;
        // Goes into tip_events: bit 1 leads to the flanking remark and bit 2 to the flanked one.
        uint32_t situation;
        uint32_t flags;
        uint8_t stress;
        std::set<int> allowed;
    };
    const std::vector<remark_case> cases = {
        {"flanked", 2, 0, 0, {SOUND_WERE_BEIN_FLANKED}},
        {"flanking", 1, 0, 0, {SOUND_GOT_EM_FLANKED}},
        {"breaking", 0, 0, 60, {SOUND_WE_CANT_HOLD_EM, SOUND_WERE_BREAKIN}},
        {"holding fire", 0, 8, 0, {SOUND_HOLD_YOUR_FIRE}},
    };
    for (const remark_case& c : cases) {
        unit_record& u = unit_table[0][0];
        u.tip_events = c.situation;
        u.flags = c.flags;
        u.stress = c.stress;
        // Starting at 0 keeps a wait left by the previous row from delaying this row's remarks.
        remark_countdown = 0;
        log_of_plays.clear();
        for (int tick = 0; tick < 3000; ++tick) play_unit_chatter();
        ASSERT_FALSE(log_of_plays.empty()) << c.what;
        for (const played& p : log_of_plays) {
            EXPECT_TRUE(c.allowed.count(p.id)) << c.what << " said " << p.id;
            EXPECT_GE(p.pitch, -199);
            EXPECT_LE(p.pitch, 200);
        }
    }
    // Nothing to say: silence, and the countdown keeps falling.
    unit_record& u = unit_table[0][0];
    // All three sources of remarks used in the table are cleared, since the last row left its flag
    // 8 set.
    u.tip_events = 0;
    u.flags = 0;
    u.stress = 0;
    log_of_plays.clear();
    for (int tick = 0; tick < 500; ++tick) play_unit_chatter();
    EXPECT_TRUE(log_of_plays.empty());
}

// The battle has its own random generator, whose state must be the same after any amount of sound.
// A single draw from it would shift every later roll, and the battle would then depend on what was
// heard.
TEST_F(battle_sound_fixture, SoundsNeverDrawFromTheBattlesGenerator) {
    vorlak::random_seed(777);
    const uint32_t before = vorlak::random_state();
    // Both flank bits are set so that the chatter has something to say and its choosing code
    // really runs.
    unit_table[0][0].tip_events = 3;
    for (int tick = 0; tick < 500; ++tick) {
        play_unit_chatter();
        play_sound_at(10000, 10000, SOUND_YESSIR, 0, 1);
        flush_queued_sounds(50);
        select_ambient_loop();
    }
    EXPECT_EQ(vorlak::random_state(), before);
}

// Every percentage is overwritten with 7, 8 or 9, depending on the round, and the reset must bring
// back each effect's own value every time. The ids -1 and SOUND_EFFECT_COUNT must be refused
// without writing.
TEST(BattleSoundTables, ResetKeepsEachEffectsOwnVolumeOverSeveralBattles) {
    for (int battle = 0; battle < 3; ++battle) {
        for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) set_effect_volume_percent(id, 7 + battle);
        set_effect_volume_percent(-1, 1);
        set_effect_volume_percent(SOUND_EFFECT_COUNT, 1);
        reset_battle_tables();
        // Pairs of id and percentage. Some sit on both sides of a change, such as 33 and 34 (100
        // to 130) or 58 and 59 (110 to 100), to catch a range that is off by one.
        const int expected[][2] = {{0, 80}, {1, 80}, {10, 80}, {3, 50}, {9, 50}, {34, 130}, {41, 130}, {48, 110},
                                   {58, 110}, {2, 100}, {33, 100}, {59, 100}, {80, 100}};
        for (const auto& e : expected) EXPECT_EQ(sound_volume_percent[e[0]], e[1]) << "battle " << battle << " id " << e[0];
    }
}

}  // namespace

namespace {

// Runs loading, effects, a loop and freeing through the real sound object port with no engine
// behind it. The calls must simply return, and the loop bookkeeping must still end at -1.
TEST(BattleSoundObjects, WithoutTheEngineTheSoundObjectsStaySilentAndSafe) {
    const battle_sound_port* previous = set_battle_sound_port(sound_objects_port());
    EXPECT_EQ(battle_sound(), sound_objects_port());
    load_sound_effects();
    play_sound(SOUND_CANNON, 100, 0, 0, 0);
    play_sound(SOUND_YESSIR, 100, 10, 100, 5);
    set_ambient_loop(AMBIENT_MARCH);
    set_ambient_loop(-1);
    free_sound_effects();
    EXPECT_EQ(current_ambient_loop, -1);
    set_battle_sound_port(previous);
}

}  // namespace
