/** @file sprite_queue.h Everything standing on the battlefield is queued with a depth during a frame and drawn far to near; shell flights and bursts; zig-zag fences. */
#pragma once
#include <cstdint>

namespace vorlak {
class sprite;
class palette;
struct random_generator;
}  // namespace vorlak

constexpr int SPRITE_QUEUE_SIZE = 1024;

/// Parallel arrays with a list in ascending depth. Size > 0: scaled by zoom and row;
/// 0: the plain scale; < 0: the figure scale.
struct sprite_queue_record {
    int32_t x[SPRITE_QUEUE_SIZE];      ///< top-left in the 640 x 480 space, anchor applied
    int32_t y[SPRITE_QUEUE_SIZE];
    int32_t depth[SPRITE_QUEUE_SIZE];
    vorlak::sprite* sprite[SPRITE_QUEUE_SIZE];
    int32_t size[SPRITE_QUEUE_SIZE];
    int32_t next[SPRITE_QUEUE_SIZE];   ///< next entry in depth order, -1 at the end
    int32_t count;
    int32_t head;                      ///< -1 = empty
};
extern sprite_queue_record sprite_queue;
/// The terrain pass's sprites, restored at the start of every overlay pass.
extern sprite_queue_record sprite_queue_saved;

/// Empties the queue (and, with `saved`, its saved copy).
void clear_sprite_queue(bool saved);
void save_sprite_queue();
void restore_sprite_queue();

/// Queues a sprite at (x, y) of the 640 x 480 space with its anchor point (ax, ay) in the
/// picture; a full queue draws it at once. Among equal depths the later one is drawn first.
void queue_sprite(int32_t x, int32_t y, int32_t depth, int32_t ax, int32_t ay, vorlak::sprite* picture,
                  int32_t size);
/// Draws the queue far to near onto battle_screen, each sprite with its shadow.
void draw_sprite_queue();

/// Colour 0 of a battle sprite darkens what lies under it through this table: the battle
/// palette a third darker.
extern uint8_t sprite_shadow_table[256];
/// Rebuilds sprite_shadow_table; call whenever the battle palette is loaded or tinted.
void rebuild_sprite_shadow_table(const vorlak::palette& battle_palette);

// ---- Shells ------------------------------------------------------------------------------

constexpr int SHELL_SLOTS = 32;
constexpr int32_t SHELL_FREE = -5;

struct shell_effect_record {
    int32_t remaining;  ///< steps left; SHELL_FREE = free
    int32_t total;
    int32_t from_x, from_y;
    int32_t to_x, to_y;
};
extern shell_effect_record shell_effect[SHELL_SLOTS];

void clear_shell_effects();
/// Step -1 ages every shell once per overlay pass (burst sound, burst sprites); steps 0..3
/// draw the flights between frames straight onto the screen.
void update_shell_effects(int32_t step);

// ---- Fences ------------------------------------------------------------------------------

/// A zig-zag fence between two map points; nothing unless both ends are on screen.
void draw_fence(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/// Part `index` (1..4) of a fence: a ground line, rails and posts.
void draw_fence_segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index);
/// The generator fence colours come from: the view's, or a cell's while the terrain pass
/// draws that cell.
extern vorlak::random_generator* fence_random;
