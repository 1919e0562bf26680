/** @file view_state.h The battlefield view's state: centre, direction, zoom, the terrain cache and its surface, and the projection between map and screen. */
#pragma once
#include <cstdint>

#include "game/battle/battle_services.h"
#include "vorlak/graphics/polygon.h"

namespace vorlak {
class surface;
class font;
}  // namespace vorlak

// Map units run x 0..34303 east and y 0..50175 south; the projection space is 640 x 480
// (scale_from_640 makes surface pixels of it), the layout grid 320 x 240.

constexpr int ZOOM_LEVELS = 13;
constexpr int ZOOM_MIN = 1;
constexpr int ZOOM_MAX = 12;
/// From this zoom on the flat overview replaces the perspective view.
constexpr int ZOOM_OVERVIEW = 10;
/// Steps of the eight compass directions, 0 north, clockwise (y grows south).
extern const int32_t compass_dx[8];
extern const int32_t compass_dy[8];

/// Map units per view step at each zoom level.
extern const int32_t zoom_scale_table[ZOOM_LEVELS];

extern map_point view_centre;          ///< point the view was last drawn around
extern map_point perspective_centre;   ///< centre of the last perspective drawing
/// An angle (a full turn 2^32) used instead of view_direction while a turn is animated; -1 none.
extern int32_t view_angle_override;
extern int32_t view_depth_divisor;     ///< 192 / zoom of the last perspective drawing
extern int32_t view_centre_height;     ///< ground elevation at the view centre
/// How far the lattice vertex being drawn lies outside the map; 0 on the map. While it is
/// non-zero the projection takes the centre's height instead of sampling the ground.
extern int32_t offmap_distance;
extern int32_t line_of_sight_request;  ///< 1 during the draw that paints the sight tint
extern int32_t line_of_sight_unit;     ///< slot whose tint the cached image shows, -1 none
extern int32_t minimap_shift;          ///< log2 of map units per minimap sample
extern int32_t view_redrawn;           ///< 1 when the last draw redrew the terrain, 0 when it copied
extern int32_t show_all_mode;          ///< adds the cell coordinate grid
extern int32_t show_posture_line;      ///< adds the computer opponent's posture line
/// Zoom at and above which the unit drawing shows figures instead of symbols (7 or 9).
extern int32_t unit_zoom_threshold;

/// What the image in view_surface shows; x -1 forces the next draw to redraw.
struct terrain_cache_key_record {
    int32_t x;
    int32_t y;
    int32_t zoom;
    int32_t direction;
};
extern terrain_cache_key_record terrain_cache_key;

/// The last terrain image (800 x 600), kept for cache hits.
extern vorlak::surface view_surface;
/// Creates view_surface; 0 or the surface's result.
int32_t create_view_surface();
/// The bare ground of the battlefield on the screen now (the last terrain image: no figures,
/// labels, markers or message lines), for a menu or question to lie on; none while no battle
/// runs, a page covers the field or no image was drawn.
const vorlak::surface* battlefield_ground();

/// The surface the battlefield is drawn on (the main window's 800 x 600 surface); none
/// while no battle screen is up, and then nothing is drawn.
extern vorlak::surface* battle_screen;

/// Draws the terrain image centred on map point (x, y) onto battle_screen: one block copy
/// when nothing changed since the last redraw (view_redrawn 0, the sprite queue left alone),
/// else a redraw that also fills the sprite queue and its saved copy with the terrain's
/// sprites and keeps the image in view_surface.
void draw_terrain_view(int32_t x, int32_t y);
/// The 64 x 64 sample minimap at the top right of the view.
void draw_minimap();
/// A map point's place on the minimap in the 640 x 480 layout (turned with the view);
/// false when it lies more than 63 layout units from the minimap's centre.
bool minimap_point_640(int32_t x, int32_t y, int32_t& px, int32_t& py);

/// The font of the cell numbers of show-all mode ("Arial Bold", 10), set by the program's
/// start-up; without it the numbers take the screen's own font.
extern vorlak::font* view_grid_font;

/// zoom_level brought into 1..12 (and stored back), so no table or division can fail.
int32_t view_zoom();
/// Map units per view step at the current zoom.
int32_t view_scale();
/// view_direction as 0..7 (-1 becomes 0).
int32_t view_facing();

/// Aims the perspective view at map point (x, y) as a drawing does before it projects:
/// view_centre, perspective_centre, view_depth_divisor, view_centre_height and the sprite
/// size factors.
void aim_view(int32_t x, int32_t y);

/// Where a projected point fell.
enum projection_result : int32_t {
    PROJECTED_BEHIND = -1,  ///< at or behind the eye: nothing written
    PROJECTED_OFF = 0,      ///< written, outside 640 x 480
    PROJECTED_ON = 1,       ///< written, on screen
};
/// The depth of a map point in the view's frame (positive toward the viewer), heights left out.
int32_t view_depth(int32_t x, int32_t y);

/// map_to_screen telling a point behind the eye from one that is only off screen.
projection_result project_point(int32_t x, int32_t y, int32_t& sx, int32_t& sy);

/// The map point that shows at point (a, b) of the 320 x 240 layout (by search).
void screen_to_map(int32_t a, int32_t b, int32_t& x, int32_t& y);
/// Iterations the last screen_to_map took (100 when it gave up).
extern int32_t screen_to_map_iterations;

/// Turns the ring of four points and shades by one place (point i takes point i + 1);
/// nothing while the sight tint is being drawn.
void rotate_quad(vorlak::corner* points, int32_t* shades);

/// Sets the library's blit scale for a sprite at `depth` (the unit panel's figures).
void set_sprite_scale(int32_t depth);

/// The pieces of the flat overview (zoom 10 and above), installed by the battle history.
/// While absent, projections at those zooms report off screen and the view stays empty.
struct overview_hooks {
    int (*world_to_map_view)(int32_t x, int32_t y, int32_t& sx, int32_t& sy) = nullptr;
    void (*map_view_to_world)(int32_t a, int32_t b, int32_t& x, int32_t& y) = nullptr;
    /// Draws the overview onto battle_screen around view_centre.
    void (*draw_overview)() = nullptr;
};
extern overview_hooks view_overview;

/// Sprite size factors of the last perspective drawing, read by the sprite queue.
struct sprite_size_factors {
    int32_t row_factor;  ///< 40 / zoom
    int32_t a;           ///< 10 * scale
    int32_t b;           ///< 4 * scale
};
extern sprite_size_factors sprite_factors;
/// Sets the factors from the current zoom.
void set_sprite_size_factors();
