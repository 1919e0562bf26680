/** @file session_screen.h The session browser of the local network: the battles found, the players of the selected one on the portrait wall, and Join, Create and Back. */
#pragma once
#include <cstdint>

#include "vorlak/core/list_instances.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/window.h"

class game_session;

/// The three plates at the foot of the roll: Join, Create, Back (pixels of the screen).
constexpr int32_t SESSION_ZONE_X[3] = {20, 121, 220};
constexpr int32_t SESSION_ZONE_Y = 522, SESSION_ZONE_WIDTH = 97, SESSION_ZONE_HEIGHT = 49;
constexpr int32_t SESSION_ZONE_JOIN = 0, SESSION_ZONE_CREATE = 1, SESSION_ZONE_BACK = 2;
/// The list is enumerated again this often while the browser runs.
constexpr uint32_t SESSION_REFRESH_MS = 1000;
/// Where silhouette i of a session for n players stands (n 2..8).
struct silhouette_point {
    int16_t x, y;
};
const silhouette_point* silhouette_points(int32_t players);

/// The list box of the browser: Esc ends the browser before the box's own letter search
/// can take it.
class session_list_box : public vorlak::listbox_item {
public:
    int32_t on_key_down(int32_t key) override;
};

/**
 * Built for one visit of the browser and taken down on every way out: silhouettes, the
 * saved portrait wall, the list box and the sessions found are all released with it.
 */
class session_screen {
public:
    explicit session_screen(game_session& net);
    ~session_screen();
    session_screen(const session_screen&) = delete;
    session_screen& operator=(const session_screen&) = delete;

    /// Shows the browser until the player joined, created or went back: the own player id,
    /// 0 when the player went back or a session could not be made.
    uint32_t run();
    /// Enumerates the sessions again, fills the list (the "none found" row when there are
    /// none), keeps the selected row and shows its players.
    void refresh();
    /// A click on plate `zone` (0 join, 1 create, 2 back).
    void on_click(int32_t zone);
    /// A double click on a row joins its session.
    void on_double_click();
    void on_key(int32_t key);

    /// The browser that runs now, null when none.
    static session_screen* active();
    session_list_box& list() { return list_; }
    vorlak::session_list& found() { return found_; }
    /// The session of the selected row; none on the "none found" row.
    vorlak::session_info* selected_session();
    /// The session whose players the wall shows; none when it shows none.
    const vorlak::session_info* shown_session() const { return shown_; }
    bool done() const { return done_; }
    /// True when the browser ended because a session could not be created.
    bool failed() const { return failed_; }

private:
    bool load_silhouettes();
    void prepare_screen();
    void draw_players(const vorlak::session_info* session);
    void finish(uint32_t result);
    static void on_activate(int32_t value);
    static void on_change(int32_t value);
    static int32_t on_screen_char(int32_t character, int32_t key);
    static void on_screen_click(int32_t x, int32_t y);

    game_session& net_;
    vorlak::surface sheet_;
    vorlak::surface panel_;
    vorlak::sprite silhouettes_[8];
    session_list_box list_;
    bool list_made_ = false;
    vorlak::session_list found_;
    const vorlak::session_info* shown_ = nullptr;
    vorlak::window_callbacks saved_callbacks_{};
    bool done_ = false;
    bool failed_ = false;
    int32_t pending_zone_ = -1;
    session_screen* outer_ = nullptr;
};

/// What the browser's loop calls at every pass besides pumping (tests script the browser
/// through it); a 0 answer backs out. None: only the whole-program harness runs.
using session_idle_fn = int32_t (*)();
void set_session_screen_idle(session_idle_fn idle);

/// The join dialog: the name asked and kept; `chosen` is the session to join, or none for
/// the first one found. The own player id, 0 when cancelled or failed.
uint32_t session_join(game_session& s, vorlak::session_info* chosen);
/// The create dialog: the own player id; 0 when cancelled; 1 when the session or the player
/// could not be made.
uint32_t session_create(game_session& s);
