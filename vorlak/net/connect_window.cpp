/** @file connect_window.cpp The session browser: layout, refresh, join and create, drawing of the two panels. */
#include "vorlak/net/connect_window.h"

#include <string>

#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/net/net_errors.h"
#include "vorlak/net/network.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/dialog_owner.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {
// Shows a modal browser of network sessions and joins or creates one through a single network
// object. While run() is looping, a timer leads to refresh(), which enumerates into found_ and
// rebuilds the list box from it. selected_session() maps the chosen row back to an entry of
// found_, and both draw() and join() depend on that mapping. Button presses arrive in
// on_command(), and a successful join or Cancel ends the loop. create() has to succeed before
// run(), which otherwise returns 0.
constexpr int32_t FACE = 247, LIGHT = 7, DARK = 248;
constexpr const char* NO_SESSIONS = "NO SESSIONS (Translate this)";
constexpr const char* CREATE_TEXT = "Create Session (Translate)";
constexpr uint32_t EDIT_WITH_CANCEL = 0x44;
constexpr int32_t FIELD_LENGTH = 60;
}  // namespace

connect_window::connect_window() = default;

// Inside a destructor the call resolves to this class's own destroy(), so the timer stops while
// the members still exist.
connect_window::~connect_window() { destroy(); }

result connect_window::create(network* net, const char* title, font* f, int32_t width, int32_t height,
                              int32_t max_players) {
    if (max_players == 0) return INVALID_PARAM;
    if (net == nullptr || f == nullptr) return NULL_ARGUMENT;
    if (f->handle() == 0) return NOT_INITED;
    // Creation destroys any earlier incarnation first, which forgets the fields: set them after.
    result r = drawn_window::create(0, 0, width, height, title, WINDOW_SIZE_IS_CLIENT, dialog_owner_window());
    if (r != OK) return r;
    net_ = net;
    font_ = f;
    design_width_ = width;
    design_height_ = height;
    max_players_ = max_players;
    center_on_screen();
    set_fonts(*this, f, nullptr, nullptr);
    // layout() reads font_ and the surface size, so both must be in place by now.
    layout();
    // Sizes scale from a 600 by 440 design. At a surface width of 900, bw is 300 and mx 15, which
    // puts bx at 585.
    const int32_t bw = surface_width() * 200 / 600;
    const int32_t bh = f->size() * 7 / 4;
    const int32_t mx = surface_width() * 10 / 600, my = surface_height() * 10 / 440;
    const int32_t bx = surface_width() - mx - bw;
    // Each of the three buttons has a gap of my below it. With height 440, bh 28 and my 10 they
    // start at 326, 364 and 402, and the last ends 10 above the bottom edge.
    int32_t by = surface_height() - 3 * (bh + my);
    struct spec {
        control* c;
        const char* text;
        int32_t id;
    };
    const spec buttons[] = {{&join_, default_ok_text(), CONNECT_JOIN},
                            {&create_, CREATE_TEXT, CONNECT_CREATE},
                            {&cancel_, default_cancel_text(), CONNECT_CANCEL}};
    for (const spec& s : buttons) {
        // The first failure returns at once. The window and the buttons already made stay until
        // destroy().
        if ((r = s.c->create_text_button(f, s.text, s.id, bx, by, bw, this, 0)) != OK) return r;
        by += bh + my;
    }
    return OK;
}

// Splits the space left of the buttons, giving the sessions 11/20 of it. At 600 by 440, right is
// 380 and middle 213, so the panels span x 10 to 208 and 218 to 380, with a gap of mx between
// them.
void connect_window::layout() {
    const int32_t w = surface_width(), h = surface_height();
    const int32_t mx = w * 10 / 600, my = h * 10 / 440;
    const int32_t bw = w * 200 / 600;
    const int32_t heading = font_ ? font_->size() + 6 : 20;
    const int32_t right = w - mx - bw - mx;
    const int32_t middle = mx + (right - mx) * 11 / 20;
    session_panel_ = {mx, my + heading, middle - mx / 2, h - my};
    player_panel_ = {middle + mx / 2, my + heading, right, h - my};
}

// The timer stops first so that no tick can refresh a half-dismantled window, and the child
// controls go before the window that holds them.
void connect_window::destroy() {
    refresh_timer_.stop();
    join_.destroy();
    create_.destroy();
    cancel_.destroy();
    list_.reset();
    list_made_ = false;
    found_.clear();
    drawn_window::destroy();
    // With net_ null, run() returns 0 and refresh() does nothing until the next create().
    net_ = nullptr;
    font_ = nullptr;
    design_width_ = design_height_ = max_players_ = 0;
}

// The tick does nothing while another window is the modal one. join() relies on this: it holds a
// session pointer from found_ while its form is open, and refresh() clears found_.
void connect_window::refresh_tick(intptr_t self) {
    auto* w = reinterpret_cast<connect_window*>(self);
    if (modal_window() == w) w->refresh();
}

void connect_window::refresh() {
    if (net_ == nullptr || hwnd() == 0) return;
    // The selection is remembered as a row number, not as a session, so after a changed listing
    // the same row may stand for another session.
    const int32_t keep = list_made_ ? list_.selected_index() : 0;
    found_.clear();
    if (net_->enum_sessions(&found_, nullptr, ENUM_BROWSE) != OK) return;
    list_.init(session_panel_.left + 2, session_panel_.top + 2, rect_width(session_panel_) - 4,
               rect_height(session_panel_) - 4, 4096);
    list_.set_fonts(font_, nullptr, nullptr);
    list_.set_auto_size(0);
    // Rows as high as the player icon is wide, as the players' lines beside them.
    list_.row_height = connect_icon.source_width() > 0 ? connect_icon.source_width() : -1;
    if (found_.count() == 0) {
        list_.add_item(NO_SESSIONS, 0);
    } else {
        for (int32_t i = 0; i < found_.count(); ++i) {
            found_.go_to(i);
            list_.add_item(found_.current()->name ? found_.current()->name : "", i + 1);
        }
    }
    // The box is made again with its rows; the selection stays where the player left it.
    list_made_ = list_.create(this, session_panel_.left + 2, session_panel_.top + 2, WINDOW_CHILD) == OK;
    if (list_made_) {
        // A remembered row that no longer exists falls back to the first: row 5 of a list that now
        // has 3 rows becomes row 0.
        list_.select_index(keep < list_.item_count() ? keep : 0);
        list_.show();
        list_.redraw();
        list_.flush();
    }
    redraw();
    flush();
}

session_info* connect_window::selected_session() {
    if (!list_made_) return nullptr;
    const int32_t value = list_.selected_value();
    // Rows can outlast their sessions: when an enumeration fails, refresh() has already emptied
    // found_ but leaves the old list up. The value is therefore checked against the present count.
    if (value <= 0 || value > found_.count()) return nullptr;
    found_.go_to(value - 1);
    return found_.current();
}

uint32_t connect_window::run() {
    if (hwnd() == 0 || net_ == nullptr) return 0;
    refresh_timer_.start_with(refresh_tick, reinterpret_cast<intptr_t>(this), CONNECT_REFRESH_MS, 5);
    // Fills the list at once instead of leaving it empty until the first tick.
    refresh();
    run_modal(connect_idle());
    refresh_timer_.stop();
    hide();
    // Joining stores no id in this class, so the result is read from the network. After Cancel it
    // is whatever id the network holds.
    return net_->own_player_id;
}

void connect_window::on_command(int32_t id) {
    if (id == CONNECT_CANCEL) {
        // Cancelling is not an error, so the code of an earlier failed attempt is cleared.
        last_result = OK;
        end_modal();
    } else if (id == CONNECT_JOIN) {
        join();
    } else if (id == CONNECT_CREATE) {
        create_new();
    }
}

void connect_window::join() {
    session_info* s = selected_session();
    if (popup_edit("vorlak", "NETCONNECT_JOIN", FIELD_LENGTH, EDIT_WITH_CANCEL, connect_idle()) == -1) return;
    if (s == nullptr) return;  // the "NO SESSIONS" row: nothing to join
    const std::string name = global_text_params().text_params[0];
    const uint32_t id = net_->join_session(s, name.c_str(), nullptr);
    last_result = id != 0 ? OK : net_->last_result;
    if (id != 0) end_modal();
}

void connect_window::create_new() {
    // The defaults are set once, ahead of the loop, so that a `continue` does not write them over
    // what the player typed.
    set_text_param(0, "My Session");
    set_text_param(1, "My Name");
    set_text_param(2, "");
    for (;;) {
        if (popup_edit("vorlak", "NETCONNECT_CREATE", FIELD_LENGTH, EDIT_WITH_CANCEL, connect_idle()) == -1) return;
        // The entries are copied out of the shared text parameters before any further dialog
        // opens.
        const std::string session = global_text_params().text_params[0];
        const std::string player = global_text_params().text_params[1];
        const std::string password = global_text_params().text_params[2];
        if (session.empty()) {
            popup_message("vorlak", "NETCONNECT_NEED_SESSION", 0, connect_idle());
            continue;
        }
        if (player.empty()) {
            popup_message("vorlak", "NETCONNECT_NEED_PLAYER", 0, connect_idle());
            continue;
        }
        if (!password.empty()) popup_message("vorlak", "NETCONNECT_PASSWORD_SET", 0, connect_idle());
        text_dialog choice;
        if (choice.load("vorlak", "NETCONNECT_MAX_PLAYERS", 0x50) != OK) return;
        // Each item's value is the player count itself, so the dialog's answer can be used
        // directly. A maximum of 4 offers 2, 3 and 4.
        for (int32_t n = 2; n <= max_players_; ++n) choice.add_item(std::to_string(n).c_str(), n);
        const int32_t players = choice.run_with(connect_idle());
        // Backing out here returns to the form, not to the browser.
        if (players == -1) continue;
        session_info* made = net_->create_session(session.c_str(), players, password.empty() ? nullptr : password.c_str());
        if (made == nullptr) {
            // A failure must not be reported as OK, so a general error stands in when the network
            // gives no code.
            last_result = net_->last_result != OK ? net_->last_result : LIBERR_GENERAL;
            return;
        }
        const uint32_t id = net_->join_session(made, player.c_str(), nullptr);
        last_result = id != 0 ? OK : net_->last_result;
        if (id != 0) end_modal();
        return;
    }
}

// The value is not needed, because draw() asks for the selected session itself.
void connect_window::on_child_changed(int32_t) {
    redraw();
    flush();
}

void connect_window::draw() {
    if (!has_pixels()) return;
    clear(FACE);
    set_markup(*this, false);
    set_plain_style(*this, 0, -1, 1, 1);
    // layout() reserved two pixels more than is subtracted here, with or without a font, so the
    // headings start two pixels below the top margin.
    const int32_t heading_y = session_panel_.top - (font_ ? font_->size() + 4 : 18);
    draw_text(*this, "Available Sessions", session_panel_.left, heading_y, 18);
    draw_text(*this, "Current Players", player_panel_.left, heading_y, 15);
    draw_bevel(&session_panel_, DARK, LIGHT);
    draw_bevel(&player_panel_, DARK, LIGHT);
    session_info* s = selected_session();
    // The test on max_players_ also guards the division below.
    if (s == nullptr || max_players_ <= 0) return;
    const int32_t my = surface_height() * 10 / 440;
    // The panel is shared out for a full session, so lines keep their height as players come and
    // go. A height of 300 with my 10 and 8 players gives 35 each.
    const int32_t line = (rect_height(player_panel_) - 2 * my) / max_players_;
    int32_t y = player_panel_.top + my;
    for (int32_t i = 0; i < s->players.count() && i < max_players_; ++i, y += line) {
        s->players.go_to(i);
        const char* name = s->players.current_name();
        connect_icon.draw(this, player_panel_.left + 6, y);
        if (name) draw_text(*this, name, player_panel_.left + 6 + 20, y, static_cast<int32_t>(std::string(name).size()));
    }
}

}  // namespace vorlak
