/** @file battle_sound.cpp Volumes, pan and distance, the queue and the ambient loop of the battle's sounds. */
#include "game/battle/battle_sound.h"

#include <algorithm>
#include <cstdio>

#include "game/model/service_recorder.h"
#include "game/battle/sound_objects_port.h"
#include "game/battle/sound_port.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

// Turns requests for battle sounds into calls on a replaceable sound port, taking volume from zoom
// and distance and pan from a screen position. Unqueued effects go on to the port at once, while
// queued ones compete for a few slots until flush_queued_sounds sends them through play_sound.
// Ambient loops take their own way, with one current id remembered so that a change can fade the
// old loop. The volume percents start at zero, so effects stay silent until reset_battle_sounds or
// load_sound_effects has filled them.
uint8_t sound_volume_percent[SOUND_EFFECT_COUNT];
int32_t master_volume = 2;
map_point listener_position = {17152, 25088};
queued_sound sound_queue[SOUND_QUEUE_LENGTH];
int32_t current_ambient_loop = -1;
int32_t remark_countdown = 0;

namespace {

// The sound objects from the start: they stay silent until the engine is up.
const battle_sound_port* the_port = sound_objects_port();

/// The master volume applied to a computed volume (master volume 0 plays nothing at all).
int mastered(int v) {
    // With master volume 1, 75 becomes 37; with 3 it becomes 112. Louder settings can pass 127, so
    // callers clamp the result.
    if (master_volume == 2) return v;
    return master_volume * v / 2;
}

// A port without this callback counts as running.
bool suspended() { return the_port && the_port->driver_suspended && the_port->driver_suspended(); }

}  // namespace

// Only the pointer is kept, so the port must outlive its use here. The old one is returned so that
// a caller can put it back; null is allowed and silences everything.
const battle_sound_port* set_battle_sound_port(const battle_sound_port* port) {
    const battle_sound_port* old = the_port;
    the_port = port;
    return old;
}

const battle_sound_port* battle_sound() { return the_port; }

void reset_battle_sounds() {
    for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) sound_volume_percent[id] = static_cast<uint8_t>(default_effect_volume(id));
    for (queued_sound& q : sound_queue) q = {0, 0, 0, 0};
    remark_countdown = 0;
}

void set_effect_volume_percent(int id, int percent) {
    if (id < 0 || id >= SOUND_EFFECT_COUNT) return;
    sound_volume_percent[id] = static_cast<uint8_t>(percent);
}

namespace {

/// What play_sound does after its record: the effect to the port, or nothing.
void effect_to_port(int id, int volume, int pan, int pitch, int delay) {
    if (id < 0 || id >= SOUND_EFFECT_COUNT || !the_port || suspended()) return;
    // Effects from 17 up are not started again while they still sound; lower ids skip this test.
    if (id >= 17 && the_port->effect_playing && the_port->effect_playing(id)) return;
    if (master_volume == 0 || !the_port->play_effect) return;
    // An effect at 80 percent asked for at volume 100 gives 80, or 40 with master volume 1.
    const int v = mastered(sound_volume_percent[id] * volume / 100);
    the_port->play_effect(id, std::clamp(v, 0, 127), std::clamp(pan, -64, 63), std::clamp(pitch, -1200, 1200), delay);
}

}  // namespace

void play_sound(int id, int volume, int pan, int pitch, int delay) {
    // Recorded before the port's checks, so a request is noted even when nothing will sound.
    if (service_recorder* r = current_service_recorder())
        r->sounds.push_back({id, volume, pan, pitch, delay, false, 0, 0, 0});
    effect_to_port(id, volume, pan, pitch, delay);
}

namespace {

/// Pan of a screen x of the 640 layout, and the loudness of a distance at the current zoom.
int pan_of(int32_t sx) { return std::clamp((sx - 320) / 4, -64, 63); }

// At zoom 0 a sound at distance 0 has loudness 300 and at distance 40 half that, 300 * 640 / 1280
// = 150. Zoom 1 lowers the peak to 150 but also halves the weight of distance, giving 100 at 40.
// The shift is capped at 31 to stay within the width of the integer.
int loudness(int32_t d) {
    const int32_t zoom = std::max<int32_t>(zoom_level, 0);
    return (300 / (zoom + 1)) * 640 / (((d << 4) >> std::min<int32_t>(zoom, 31)) + 640);
}

void queue_sound(int id, int q, int pan, int pitch, int entries) {
    // One slot is drawn at random and taken only if it holds something quieter. A sound of 100
    // that draws a slot holding 120 is dropped, even if other slots are free.
    queued_sound& e = sound_queue[view_random.range(0, entries)];
    if (e.volume < q) e = {id, q, pan, pitch};
}

}  // namespace

void play_sound_at(int32_t x, int32_t y, int id, int pitch, int queued) {
    if (service_recorder* r = current_service_recorder())
        r->sounds.push_back({id, 0, 0, pitch, 0, true, x, y, queued});
    // Starting from the middle of the 640 layout gives pan 0 if the projection leaves the values
    // alone.
    int32_t sx = 320, sy = 240;
    map_to_screen(x, y, sx, sy);
    const int pan = pan_of(sx);
    const int q = loudness(approx_distance(x - listener_position.x, y - listener_position.y));
    if (queued) {
        // The preference bit narrows the draw to four slots, so fewer sounds can wait for one
        // flush.
        queue_sound(id, q, pan, pitch, (interface_prefs & 0x400) ? 4 : SOUND_QUEUE_LENGTH);
        return;
    }
    // Unqueued, only the ambient loops sound here.
    if (id < 0 || id >= AMBIENT_LOOP_COUNT || !the_port || suspended()) return;
    if (master_volume == 0 || !the_port->play_loop) return;
    // Loudness 150 gives 100 before the percent, which is read from the effect table under the
    // loop's own id.
    const int v = mastered(sound_volume_percent[id] * (2 * q / 3) / 100);
    the_port->play_loop(id, std::clamp(v, 0, 127), pan);
}

namespace {

/// The view's hearing of an effect: loudness from the view centre to the listener, pan from
/// the view centre on the screen; `now` plays an unqueued effect (after its record).
void heard_from_view(int id, int pitch, int queued, void (*now)(int, int, int, int, int)) {
    int32_t sx = 320, sy = 240;
    map_to_screen(view_centre.x, view_centre.y, sx, sy);
    const int pan = pan_of(sx);
    const int q = loudness(approx_distance(view_centre.x - listener_position.x, view_centre.y - listener_position.y));
    // The queue keeps the full loudness, while an effect played at once gets two thirds of it: 300
    // becomes 200.
    if (queued) queue_sound(id, q, pan, pitch, SOUND_QUEUE_LENGTH);
    else now(id, 2 * q / 3, pan, pitch, 0);
}

}  // namespace

// Passing play_sound leaves the recording to it, so an unqueued effect is recorded once.
void play_sound_at_view(int id, int pitch, int queued) { heard_from_view(id, pitch, queued, &play_sound); }

void play_sound_at_view(int32_t x, int32_t y, int id, int pitch, int queued) {
    if (service_recorder* r = current_service_recorder())
        r->sounds.push_back({id, 0, 0, pitch, 0, true, x, y, queued});
    // The request is already recorded with its map point, so effect_to_port is passed instead of
    // play_sound to avoid a second record.
    heard_from_view(id, pitch, queued, &effect_to_port);
}

void flush_queued_sounds(int max_delay) {
    for (queued_sound& e : sound_queue) {
        if (e.volume == 0) continue;
        const queued_sound play = e;
        // The slot is freed whether or not the port plays the sound, so nothing stale is left for
        // the next flush.
        e = {0, 0, 0, 0};
        play_sound(play.id, play.volume, play.pan, play.pitch, view_random.range(0, max_delay));
    }
}

void set_ambient_loop(int id) {
    // Asking again for the current loop changes nothing, so it is not restarted and its volume is
    // not worked out anew.
    if (id == current_ambient_loop) return;
    if (current_ambient_loop >= 0 && current_ambient_loop < AMBIENT_LOOP_COUNT && the_port && the_port->fade_loop)
        the_port->fade_loop(current_ambient_loop);
    // The range checks protect the table lookup below; id -1 only fades the old loop.
    if (id != -1 && selected_unit >= 0 && player_side >= 0 && player_side < SIDE_COUNT && selected_unit < UNITS_PER_SIDE) {
        const unit_record& u = unit_table[player_side][selected_unit];
        play_sound_at(u.x, u.y, id, 0, 0);
    }
    current_ambient_loop = id;
}

void fade_menu_music(int32_t ms) {
    if (!the_port) return;
    // A nonzero answer means the fade is under way; otherwise the music is stopped outright.
    if (the_port->fade_effect && the_port->fade_effect(SOUND_MENU2, ms)) return;
    if (the_port->stop_effect) the_port->stop_effect(SOUND_MENU2);
}

void load_sound_effects() {
    char path[96];
    for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) {
        const char* name = SOUND_EFFECT_FILES[id];
        if (!name) continue;
        effect_load how = effect_load::flags_4;
        if (id <= 2) how = effect_load::setup_now_streamed;
        else if (id == 3 || id == 6) how = effect_load::flags_5;
        else if (id == 12 || id == 13) how = effect_load::mode_1;
        else if (id == 33) how = effect_load::setup_now_menu;
        std::snprintf(path, sizeof path, "sounds\\%s.wav", name);
        if (the_port && the_port->load_effect) the_port->load_effect(id, path, how);
    }
    for (int id = 0; id < AMBIENT_LOOP_COUNT; ++id) {
        // Only the entrenching loop depends on difficulty, which must therefore be set before
        // loading.
        const char* name = id == AMBIENT_ENTRENCH ? (difficulty > 0 ? AMBIENT_LOOP_FILES[id] : AMBIENT_ENTRENCH_EASY)
                                                  : AMBIENT_LOOP_FILES[id];
        if (!name) continue;
        std::snprintf(path, sizeof path, "sounds\\%s.amb", name);
        if (the_port && the_port->load_loop) the_port->load_loop(id, path);
    }
    // Loading puts the default percents back, with or without a port, so changes by
    // set_effect_volume_percent have to come afterwards.
    for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) sound_volume_percent[id] = static_cast<uint8_t>(default_effect_volume(id));
}

void free_sound_effects() {
    if (the_port && the_port->free_all) the_port->free_all();
    // Forgetting the loop lets the next set_ambient_loop start the same id again instead of
    // returning early.
    current_ambient_loop = -1;
}
