/** @file connect_window.h The session browser (sessions found, their players, join / create / cancel) and the service choice dialog. */
#pragma once
#include <cstdint>

#include "vorlak/core/list_instances.h"
#include "vorlak/core/result.h"
#include "vorlak/core/timer.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class font;
class network;

/// Ids of the window's buttons.
constexpr int32_t CONNECT_JOIN = -1, CONNECT_CREATE = 0, CONNECT_CANCEL = -2;
constexpr uint32_t CONNECT_REFRESH_MS = 1000;

/**
 * A modal window listing the sessions of the chosen service with the players of the selected
 * one; "join" asks for a player name and joins it, "Create Session (Translate)" asks for a
 * session, a player name, a password and the number of players and creates and joins it.
 * Failures keep the window open with the network's code in last_result. The list is filled
 * again every second while the window is the top modal window. A list entry's value is the
 * session's index in `found` plus one (0: the "NO SESSIONS" row).
 */
class connect_window : public drawn_window {
public:
    connect_window();
    ~connect_window() override;

    /// 3 for no players; 16 without a network or font; 7 for a font without a handle; else
    /// 0 or the first failing creation's code.
    result create(network* net, const char* title, font* f, int32_t width, int32_t height, int32_t max_players);
    /// Runs the window modally (through connect_idle()); the own player id afterwards.
    uint32_t run();
    /// Empties `found`, enumerates again and rebuilds the list.
    void refresh();
    void destroy() override;

    listbox_item& sessions_box() { return list_; }
    session_list& found() { return found_; }
    control& button(int32_t id) { return id == CONNECT_JOIN ? join_ : (id == CONNECT_CREATE ? create_ : cancel_); }
    /// The session under the list's selection; none for the "NO SESSIONS" row.
    session_info* selected_session();
    bool refreshing() const { return refresh_timer_.running(); }

    result last_result = OK;

    void on_command(int32_t id) override;
    /// A new selection shows that session's players.
    void on_child_changed(int32_t value) override;
    void draw() override;

private:
    void layout();
    void join();
    void create_new();
    static void refresh_tick(intptr_t self);

    network* net_ = nullptr;
    font* font_ = nullptr;
    int32_t design_width_ = 0, design_height_ = 0, max_players_ = 0;
    vorlak::button join_, create_, cancel_;
    listbox_item list_;
    bool list_made_ = false;
    timer refresh_timer_;
    session_list found_;
    vorlak::rect session_panel_{0, 0, 0, 0}, player_panel_{0, 0, 0, 0};
};

/// Lists the services in the "SELECTSERVICE" dialog of the "vorlak" texts and selects the one
/// chosen: 7 before init, the listing's or the dialog's failure, 1 when cancelled, else
/// select_service's result.
int32_t select_service_dialog(network* net);

}  // namespace vorlak
