/** @file sprite_queue.cpp The depth-sorted sprite queue and the sprites' shadow table. */
#include "game/battle/sprite_queue.h"

#include <cstring>

#include "game/battle/view_state.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"

sprite_queue_record sprite_queue = {{}, {}, {}, {}, {}, {}, 0, -1};
sprite_queue_record sprite_queue_saved = {{}, {}, {}, {}, {}, {}, 0, -1};
uint8_t sprite_shadow_table[256];

namespace {
// Until a battle palette is loaded shadows leave the ground as it is.
const bool shadow_table_ready = [] {
    for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
    return true;
}();
}  // namespace

namespace {

/// The row of a point: 128 on the screen's middle line, growing toward the viewer.
int32_t sprite_row(int32_t y) {
    const int32_t factor = sprite_factors.row_factor > 0 ? sprite_factors.row_factor : 1;
    return (y - 300) / factor + 128;
}

void draw_now(int32_t x, int32_t y, vorlak::sprite* picture, int32_t numerator, int32_t denominator) {
    if (battle_screen == nullptr || picture == nullptr) return;
    picture->blit_with_shadow_scaled(battle_screen, picture->colour_key(),
                                                                 scale_from_640(x), scale_from_640(y), numerator,
                                                                 denominator, sprite_shadow_table);
}

}  // namespace

void clear_sprite_queue(bool saved) {
    sprite_queue.count = 0;
    sprite_queue.head = -1;
    if (saved) {
        sprite_queue_saved.count = 0;
        sprite_queue_saved.head = -1;
    }
}

void save_sprite_queue() { std::memcpy(&sprite_queue_saved, &sprite_queue, sizeof sprite_queue); }

void restore_sprite_queue() { std::memcpy(&sprite_queue, &sprite_queue_saved, sizeof sprite_queue); }

void queue_sprite(int32_t x, int32_t y, int32_t depth, int32_t ax, int32_t ay, vorlak::sprite* picture,
                  int32_t size) {
    const int32_t scale = view_scale();
    const int32_t r = sprite_row(y);
    if (size <= 0) {
        const int32_t s = 5 * r / (scale + 5);
        x -= ax * s / 32;
        y -= ay * s / 32;
    } else {
        // The anchor scaled by r * size / (40 * scale). Beyond size 160 the divisor of the
        // short form would be 0: take the long form there.
        const int32_t divisor = -160 / size;
        if (divisor != 0) {
            x += (r * ax * 4 / divisor) / scale;
            y += (r * ay * 4 / divisor) / scale;
        } else {
            x -= static_cast<int32_t>(int64_t{r} * ax * size / 40 / scale);
            y -= static_cast<int32_t>(int64_t{r} * ay * size / 40 / scale);
        }
    }
    sprite_queue_record& q = sprite_queue;
    if (q.count >= SPRITE_QUEUE_SIZE) {
        // A full queue draws the surplus at once, unsorted, at the scale of its own row.
        if (size > 0)
            draw_now(x, y, picture, r * size * 5 / 4 / scale, 40);
        else
            draw_now(x, y, picture, 5 * r / scale, 40);
        return;
    }
    const int32_t e = q.count++;
    q.x[e] = x;
    q.y[e] = y;
    q.depth[e] = depth;
    q.sprite[e] = picture;
    q.size[e] = size;
    // In front of the first entry at least as deep: the later of equal depths comes first.
    int32_t previous = -1, at = q.head;
    while (at != -1 && q.depth[at] < depth) {
        previous = at;
        at = q.next[at];
    }
    q.next[e] = at;
    if (previous == -1)
        q.head = e;
    else
        q.next[previous] = e;
}

void draw_sprite_queue() {
    const int32_t scale = view_scale();
    const int32_t b = sprite_factors.b > 0 ? sprite_factors.b : 1;
    const sprite_queue_record& q = sprite_queue;
    int32_t guard = 0;
    for (int32_t e = q.head; e != -1 && guard < SPRITE_QUEUE_SIZE; e = q.next[e], ++guard) {
        const int32_t n = q.size[e];
        if (n >= 0 && view_angle_override != -1) continue;
        const int32_t r = sprite_row(q.y[e]);
        if (n > 0)
            draw_now(q.x[e], q.y[e], q.sprite[e], n * r * 5 / b, 40);
        else if (n == 0)
            draw_now(q.x[e], q.y[e], q.sprite[e], 5 * r / scale, 40);
        else
            draw_now(q.x[e], q.y[e], q.sprite[e], 5 * r / (scale + 5), 32);
    }
}

void rebuild_sprite_shadow_table(const vorlak::palette& battle_palette) {
    for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
    battle_palette.build_brightness_table(sprite_shadow_table, 10, 236, -33);
}
