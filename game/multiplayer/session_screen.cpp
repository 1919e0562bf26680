/** @file session_screen.cpp The session browser: its picture, the list of battles and the portrait wall, the plates and keys, the refresh every second. */
#include "game/multiplayer/session_screen.h"

#include <algorithm>
#include <cstring>

#include "game/multiplayer/game_session.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "plat/clock.h"
#include "plat/net.h"
#include "plat/screen.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"

namespace {

// The window callbacks are static and carry no object, so they reach the browser through this
// pointer. It is null while no browser exists, which each callback checks first.
session_screen* g_active = nullptr;
// Called once per pass of run() when set; an answer of 0 ends the browser.
session_idle_fn g_idle = nullptr;

constexpr int32_t SILHOUETTE_WIDTH = 146, SILHOUETTE_HEIGHT = 154, SILHOUETTE_KEY = 7;
// The part of the window that draw_players() restores before drawing. Every figure and name plate
// in POINTS lies inside it (the rightmost figure ends at 637 + 146 = 783, the panel at 793); one
// placed outside would stay on screen after the selection changes.
constexpr int32_t PANEL_X = 329, PANEL_Y = 7, PANEL_WIDTH = 464, PANEL_HEIGHT = 579;
constexpr int32_t LIST_X = 42, LIST_WIDTH = 267;
// Labels: none found, the three plates, the heading.
constexpr int32_t LABEL_NONE_FOUND = 294, LABEL_JOIN = 291, LABEL_CREATE = 292, LABEL_BACK = 293, LABEL_HEADING = 295;
// Colours of the picture's palette: ink on the parchment, a dark red bar, light paper, gold.
constexpr int32_t INK = 235, BAR = 119, LIGHT_PAPER = 241, GOLD = 174, BLACK = 11;

// Row n - 2 holds the places for n players, so five players use row 3. Shorter rows are filled up
// with {0, 0}, so a reader must stop at the player count.
const silhouette_point POINTS[7][8] = {
    {{411, 210}, {561, 209}},
    {{337, 209}, {487, 209}, {636, 209}},
    {{485, 39}, {336, 209}, {636, 209}, {486, 378}},
    {{486, 39}, {336, 209}, {486, 209}, {636, 209}, {486, 378}},
    {{335, 129}, {485, 129}, {635, 129}, {336, 298}, {486, 298}, {636, 298}},
    {{485, 39}, {335, 129}, {487, 210}, {635, 129}, {336, 298}, {486, 378}, {637, 298}},
    {{336, 39}, {485, 39}, {636, 39}, {410, 209}, {560, 209}, {336, 378}, {487, 378}, {637, 378}},
};

/// The text font; German words are longer and take the smaller one.
vorlak::font* text_font() { return game_font(vorlak::language() == vorlak::LANGUAGE_GERMAN ? 10 : 9); }

void boxed(vorlak::surface& s, vorlak::font* f, const char* text, const vorlak::rect& box, int32_t colour, int32_t shadow) {
    if (f == nullptr || text == nullptr || text[0] == '\0') return;
    vorlak::set_plain_style(s, colour, shadow, 1, 1);
    vorlak::draw_text_centered_with_font(s, f, text, &box, static_cast<int32_t>(std::strlen(text)));
}

/// A player's name on his plate: centred when it fits; a longer one starts at the plate's
/// left edge and is cut at its right edge, never written over the neighbouring places.
void plate_name(vorlak::surface& s, vorlak::font* f, const char* name, const vorlak::rect& plate) {
    if (f == nullptr || name == nullptr || name[0] == '\0') return;
    if (f->text_width(name) <= plate.right - plate.left) {
        boxed(s, f, name, plate, INK, -1);
        return;
    }
    vorlak::set_plain_style(s, INK, -1, 1, 1);
    // The clip belongs to the whole surface, so it has to be reset after the name or later drawing
    // would be cut to this plate.
    s.set_clip(&plate);
    vorlak::draw_text_vcentered_with_font(s, f, name, &plate, static_cast<int32_t>(std::strlen(name)));
    s.reset_clip();
}

// Left and top edges count as inside, right and bottom edges as outside. The index doubles as the
// zone number that on_click() compares; -1 means no plate was hit.
int32_t zone_at(int32_t x, int32_t y) {
    for (int32_t z = 0; z < 3; ++z)
        if (x >= SESSION_ZONE_X[z] && x < SESSION_ZONE_X[z] + SESSION_ZONE_WIDTH && y >= SESSION_ZONE_Y &&
            y < SESSION_ZONE_Y + SESSION_ZONE_HEIGHT)
            return z;
    return -1;
}

}  // namespace

// Null outside 2 to 8 players; draw_players() clamps its count first and so can use the result
// unchecked.
const silhouette_point* silhouette_points(int32_t players) {
    if (players < 2 || players > 8) return nullptr;
    return POINTS[players - 2];
}

void set_session_screen_idle(session_idle_fn idle) { g_idle = idle; }

// The list holds the keyboard focus, so Escape (27 in the low 16 bits) is passed on to the browser
// here; other keys keep the list box's own handling.
int32_t session_list_box::on_key_down(int32_t key) {
    if ((key & 0xFFFF) == 27) {
        if (session_screen* s = session_screen::active()) s->on_key(27);
        return 1;
    }
    return listbox_item::on_key_down(key);
}

session_screen* session_screen::active() { return g_active; }

// Browsers nest like a stack: the previous active one is kept in outer_ and put back by the
// destructor, so they must be destroyed in reverse order of creation.
session_screen::session_screen(game_session& net) : net_(net) {
    outer_ = g_active;
    g_active = this;
}

session_screen::~session_screen() {
    list_.reset();
    for (vorlak::sprite& s : silhouettes_) s.release();
    panel_.release();
    sheet_.release();
    found_.clear();
    g_active = outer_;
}

// Cuts eight figures from a sheet of four columns and two rows with one pixel between cells:
// figure 5 starts at x = 147, y = 155. run() goes on even when this returns false, since
// draw_players() skips figures without width.
bool session_screen::load_silhouettes() {
    if (sheet_.create(800, 600) != vorlak::OK) return false;
    if (sheet_.load_picture("silhouet.pcx", nullptr, 10, 236) != vorlak::OK) return false;
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t x = (i % 4) * (SILHOUETTE_WIDTH + 1), y = (i / 4) * (SILHOUETTE_HEIGHT + 1);
        if (silhouettes_[i].cut(&sheet_, SILHOUETTE_KEY, x, y, SILHOUETTE_WIDTH, SILHOUETTE_HEIGHT, nullptr) != vorlak::OK)
            silhouettes_[i].release();  // an empty place shows no figure
    }
    sheet_.release();
    return true;
}

void session_screen::prepare_screen() {
    if (main_window.load_picture("multback.pcx", &main_palette, 10, 236) != vorlak::OK) main_window.clear(BLACK);
    main_palette.apply();
    main_window.vorlak::surface::reset_clip();
    boxed(main_window, game_font(3), vorlak::label_text(LABEL_HEADING), {LIST_X, 10, LIST_X + LIST_WIDTH, 34}, INK, -1);
    // Same order as the zones, since z indexes both the label and the plate's position.
    const int32_t labels[3] = {LABEL_JOIN, LABEL_CREATE, LABEL_BACK};
    for (int32_t z = 0; z < 3; ++z) {
        const vorlak::rect plate{SESSION_ZONE_X[z], SESSION_ZONE_Y, SESSION_ZONE_X[z] + SESSION_ZONE_WIDTH,
                                 SESSION_ZONE_Y + SESSION_ZONE_HEIGHT};
        boxed(main_window, game_font(2), vorlak::label_text(labels[z]), plate, LIGHT_PAPER, BLACK);
    }
    // Taken after the background is painted and before any figure is drawn, so that draw_players()
    // can wipe old figures and names by copying it back.
    if (panel_.create(PANEL_WIDTH, PANEL_HEIGHT) == vorlak::OK)
        main_window.copy_to(&panel_, PANEL_X, PANEL_Y, 0, 0, PANEL_WIDTH, PANEL_HEIGHT);
    present_screen();
}

// Null leaves the panel empty, as when no session is found.
void session_screen::draw_players(const vorlak::session_info* session) {
    shown_ = session;
    if (panel_.has_pixels()) panel_.copy_to(&main_window, 0, 0, PANEL_X, PANEL_Y, PANEL_WIDTH, PANEL_HEIGHT);
    if (session != nullptr) {
        // The count comes from the session's own data; clamping keeps it within POINTS and the
        // eight figures, so 12 would show 8 and 0 would show 2.
        const int32_t n = std::clamp(session->max_players, 2, 8);
        const silhouette_point* at = silhouette_points(n);
        for (int32_t i = 0; i < n; ++i)
            if (silhouettes_[i].width() > 0) silhouettes_[i].draw(&main_window, at[i].x, at[i].y);
        // The players' names on the plates below their figures, in the order they joined.
        vorlak::name_list& players = const_cast<vorlak::name_list&>(session->players);
        // Stops at the smaller of places and names. Moving through the names changes the list's
        // current position, hence the cast away from const.
        for (int32_t i = 0; i < n && i < players.count(); ++i) {
            players.go_to(i);
            const vorlak::rect plate{at[i].x + 3, at[i].y + 129, at[i].x + 3 + 139, at[i].y + 129 + 21};
            plate_name(main_window, text_font(), players.current_name(), plate);
        }
    }
    main_window.flush();
    plat::present();
}

// Row values are the session's position plus one, so value 3 is found_ entry 2 and value 0 is the
// "none found" row. refresh() clears found_, so ask again after it instead of keeping the pointer.
vorlak::session_info* session_screen::selected_session() {
    if (!list_made_ || found_.count() == 0) return nullptr;
    const int32_t value = list_.selected_value();
    if (value <= 0 || value > found_.count()) return nullptr;
    found_.go_to(value - 1);
    return found_.current();
}

void session_screen::refresh() {
    // The selection is kept by row, not by session: if sessions appear or vanish above it, the
    // same row may name another battle.
    const int32_t keep = list_made_ ? std::max(0, list_.selected_index()) : 0;
    // Read before found_ is cleared, so that the checkpoint below fires only when the list goes
    // from empty to filled.
    const bool had_sessions = found_.count() > 0;
    found_.clear();
    // A failed enumeration shows the same as an empty network.
    if (net_.enum_sessions(&found_, nullptr, vorlak::ENUM_BROWSE) != vorlak::OK) found_.clear();
    list_.items().clear();
    if (found_.count() == 0) {
        list_.add_item(vorlak::label_text(LABEL_NONE_FOUND), 0);
    } else {
        for (int32_t i = 0; i < found_.count(); ++i) {
            found_.go_to(i);
            list_.add_item(found_.current()->name ? found_.current()->name : "", i + 1);
        }
    }
    // The list window is made on the first pass, after its rows are in. If that fails, list_made_
    // stays false and the next refresh tries again.
    if (!list_made_) {
        vorlak::font* f = game_font(3);
        const int32_t height = f != nullptr ? f->line_step() : 20;
        list_.x = LIST_X;
        // Top and height both depend on the font's line step and cancel out: with 20 the list runs
        // from 46 for 462 pixels, and its bottom is at 508 for any font.
        list_.y = height + 26;
        list_.set_width(LIST_WIDTH);
        list_.set_height(482 - height);
        list_.set_fonts(text_font(), nullptr, nullptr);
        list_.set_plain_style(INK, -1, 1, 1);
        list_.frame_width = 0;
        list_.bar_colour = BAR;
        list_.selected_text_colour = LIGHT_PAPER;
        list_.select_frame_light = GOLD;
        list_.select_frame_dark = INK;
        list_.select_frame_width = 1;
        list_.on_activate = on_activate;
        list_.on_change = on_change;
        list_made_ = list_.create_in_place(&main_window, vorlak::WINDOW_CHILD | vorlak::WINDOW_TRANSPARENT) == vorlak::OK;
        if (list_made_) main_window.set_focus_child(&list_);
    } else {
        list_.refresh();
    }
    if (list_made_) {
        // Falls back to the first row when the list has become shorter than the kept index.
        list_.select_index(keep < list_.item_count() ? keep : 0);
        list_.show();
        list_.redraw();
        list_.flush();
    }
    draw_players(selected_session());
    // Scripted runs wait for a battle to appear before they choose it.
    if (!had_sessions && found_.count() > 0) checkpoint("sessions_listed");
}

// Takes the answer of session_join() or session_create(). Anything that is not this machine's own
// player id, such as the 1 of a failed create, closes the browser as failed, and
// game_session::connect() then returns to the choice of service.
void session_screen::finish(uint32_t result) {
    if (result == 0) return;  // cancelled or refused: the browser stays
    if (result < plat::NET_FIRST_PLAYER_ID || net_.own_player_id != result) failed_ = true;
    done_ = true;
}

void session_screen::on_click(int32_t zone) {
    if (zone == SESSION_ZONE_JOIN) {
        // The "none found" row has nothing to join.
        vorlak::session_info* chosen = selected_session();
        if (chosen != nullptr) finish(session_join(net_, chosen));
    } else if (zone == SESSION_ZONE_CREATE) {
        finish(session_create(net_));
    } else if (zone == SESSION_ZONE_BACK) {
        // Leaves without setting failed_, which connect() takes as backing out, not as an error.
        done_ = true;
    }
    // A dialog covered the screen: show it again as it was.
    if (!done_) {
        // prepare_screen() paints over the whole window, so the list and the players have to be
        // drawn again after it, in this order.
        prepare_screen();
        if (list_made_) list_.redraw();
        draw_players(selected_session());
    }
}

void session_screen::on_double_click() { on_click(SESSION_ZONE_JOIN); }

void session_screen::on_key(int32_t key) {
    if (key == 27) done_ = true;
}

// The window callbacks only note what to do: the dialogs it opens run from the browser's
// own loop, not from inside the message that asked for them.
void session_screen::on_activate(int32_t) {
    if (g_active != nullptr) g_active->pending_zone_ = SESSION_ZONE_JOIN;
}

void session_screen::on_change(int32_t) {
    // Drawn at once instead of being noted for the loop, since no dialog is opened here.
    if (g_active != nullptr) g_active->draw_players(g_active->selected_session());
}

int32_t session_screen::on_screen_char(int32_t character, int32_t key) {
    if (g_active == nullptr) return 0;
    // When no character comes with the event, the low 16 bits of the key stand in for it.
    const int32_t c = character != 0 ? character : (key & 0xFFFF);
    g_active->on_key(c);
    return c == 27 ? 1 : 0;
}

void session_screen::on_screen_click(int32_t x, int32_t y) {
    const int32_t zone = zone_at(x, y);
    // There is a single slot: a second click before the loop reads it replaces the first, and a
    // click beside the plates leaves it as it was.
    if (g_active != nullptr && zone >= 0) g_active->pending_zone_ = zone;
}

uint32_t session_screen::run() {
    if (main_window.hwnd() == 0) return 0;
    load_silhouettes();
    prepare_screen();
    done_ = failed_ = false;
    pending_zone_ = -1;
    refresh();
    // Saved before they are replaced and put back after the loop, so the window does not keep
    // calling into a browser that has ended.
    saved_callbacks_ = main_window.callbacks;
    main_window.callbacks.character = on_screen_char;
    main_window.callbacks.left_down = on_screen_click;
    flush_input();
    checkpoint("session_screen");
    uint32_t last = plat::now_ms();
    while (!done_) {
        vorlak::pump_all_messages();
        if (pending_zone_ >= 0) {
            const int32_t zone = pending_zone_;
            // Cleared before on_click(), which may run a dialog for a long time; clearing it
            // afterwards would throw away a request noted meanwhile.
            pending_zone_ = -1;
            on_click(zone);
        }
        if (done_) break;
        harness_service();
        if (g_idle != nullptr && g_idle() == 0) break;
        const uint32_t now = plat::now_ms();
        // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
        // 0x10 gives 32.
        if (now - last >= SESSION_REFRESH_MS) {
            last = now;
            refresh();
        } else {
            plat::sleep_ms(5);
        }
    }
    main_window.callbacks = saved_callbacks_;
    list_.reset();
    // Makes a later run() build the list window again instead of refreshing one that was reset.
    list_made_ = false;
    flush_input();
    // 0 tells connect() that no player was made; it then asks failed() whether to offer the
    // services again or give up.
    return failed_ ? 0 : net_.own_player_id;
}
