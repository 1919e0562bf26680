/** @file window.h The library's window base class: its fields, style bits, event callbacks and virtual event slots. */
#pragma once
#include <cstdint>

#include "plat/dc.h"
#include "plat/types.h"
#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/window/window_list.h"

namespace vorlak {

class font;
class cursor;
class menu_bar;

// Style bits of window::style. Creation adjusts them first: a non-empty title adds
// WINDOW_FRAMED unless WINDOW_TITLE_NO_FRAME is given, a title-bar button bit adds
// WINDOW_FRAMED, WINDOW_TRANSPARENT adds WINDOW_CHILD.
constexpr uint32_t WINDOW_BORDER_DRAG = 0x1;        ///< frame pair, border on all sides, drags
constexpr uint32_t WINDOW_HSCROLL = 0x4;            ///< own horizontal scroll bar
constexpr uint32_t WINDOW_VSCROLL = 0x8;            ///< own vertical scroll bar
constexpr uint32_t WINDOW_FRAMED = 0x10;            ///< library border and title bar
constexpr uint32_t WINDOW_CHILD = 0x20;             ///< a child of the parent, else a popup
constexpr uint32_t WINDOW_MAXIMIZE_BOX = 0x40;
constexpr uint32_t WINDOW_MINIMIZE_BOX = 0x80;
constexpr uint32_t WINDOW_CLOSE_BOX = 0x100;
constexpr uint32_t WINDOW_NO_DOUBLE_CLICKS = 0x200;  ///< a double click arrives as a press
constexpr uint32_t WINDOW_RESIZABLE = 0x400;
constexpr uint32_t WINDOW_SIZE_IS_CLIENT = 0x800;    ///< the given size is the client area's
constexpr uint32_t WINDOW_NO_CHILD_FOCUS = 0x1000;   ///< children take no part in its focus order
constexpr uint32_t WINDOW_NO_FOCUS_LIST = WINDOW_NO_CHILD_FOCUS;
constexpr uint32_t WINDOW_KEEP_Z_ORDER = 0x4000;
constexpr uint32_t WINDOW_IN_PARENT_FRAME = 0x8000;  ///< lives in the parent's frame window
constexpr uint32_t WINDOW_TITLE_LEFT = 0x10000;
constexpr uint32_t WINDOW_TITLE_RIGHT = 0x40000;
constexpr uint32_t WINDOW_TRANSPARENT = 0x80000;
constexpr uint32_t WINDOW_FOCUS_CHILD = 0x100000;    ///< joins the parent's focus order
constexpr uint32_t WINDOW_INERT = 0x200000;          ///< no mouse or keyboard events
constexpr uint32_t WINDOW_TITLE_NO_FRAME = 0x400000;
/// Any of these makes an outer frame window around the client window.
constexpr uint32_t WINDOW_FRAME_PAIR = WINDOW_BORDER_DRAG | WINDOW_HSCROLL | WINDOW_VSCROLL | WINDOW_FRAMED;
constexpr uint32_t WINDOW_TITLE_BUTTONS = WINDOW_MAXIMIZE_BOX | WINDOW_MINIMIZE_BOX | WINDOW_CLOSE_BOX;

/// Modifier bits added to a virtual-key code while the key is held.
constexpr int32_t KEY_SHIFT = 0x10000;
constexpr int32_t KEY_CTRL = 0x20000;
constexpr int32_t KEY_ALT = 0x40000;

/// Commands that Enter and Escape raise on window::on_command.
constexpr int32_t COMMAND_OK = -1;
constexpr int32_t COMMAND_CANCEL = -2;

/// Identifiers of a window's own scroll bars.
constexpr int32_t VSCROLL_ID = -1;
constexpr int32_t HSCROLL_ID = -2;

/// Identifiers of the title-bar buttons.
constexpr int32_t TITLE_BUTTON_MAXIMIZE = 0;
constexpr int32_t TITLE_BUTTON_MINIMIZE = 1;
constexpr int32_t TITLE_BUTTON_CLOSE = 2;

/// Windows that can be modal at once.
constexpr int32_t MODAL_STACK_DEPTH = 4;

/// The mouse deliveries, numbered by the slot they raise.
enum class mouse_kind : int32_t {
    move = 3,
    click = 4,
    left_down = 5,
    left_up = 6,
    right_click = 7,
    right_down = 8,
    right_up = 9,
    left_double_click = 13,
    right_double_click = 14,
};

using size_callback = void (*)(int32_t client_width, int32_t client_height);
using notify_callback = void (*)();
using point_callback = void (*)(int32_t x, int32_t y);
/// The result is added to the slot's.
using char_callback = int32_t (*)(int32_t character, int32_t key);
using key_callback = int32_t (*)(int32_t key);
/// Returns non-zero to let a modal loop go on.
using idle_function = int32_t (*)();
using scroll_callback = void (*)(int32_t id, int32_t position);

/// Plain functions an owner may hang on a window; each runs just before its slot (the close-box
/// one just after), with the window as current_window(). Creation and destroy clear them all.
struct window_callbacks {
    size_callback size = nullptr;
    notify_callback close = nullptr;
    point_callback mouse_move = nullptr;
    point_callback left_double_click = nullptr;
    point_callback right_double_click = nullptr;
    point_callback left_click = nullptr;
    point_callback left_down = nullptr;
    point_callback left_up = nullptr;
    point_callback right_click = nullptr;
    point_callback right_down = nullptr;
    point_callback right_up = nullptr;
    char_callback character = nullptr;
    key_callback key_down = nullptr;
    key_callback key_up = nullptr;
    notify_callback close_box = nullptr;
};

/// The look of the library frame. The library keeps one set of defaults (library_frame_defaults,
/// window_state.h) that every window copies when it is constructed and whenever it is destroyed.
struct frame_settings {
    font* title_font = nullptr;  ///< null: the library default font
    int32_t frame_face_color = 247;
    int32_t title_color = 0;
    int32_t title_shadow_color = -1;  ///< -1: no shadow
    int32_t title_shadow_dx = 1;
    int32_t title_shadow_dy = 1;
    int32_t title_height = 24;  ///< outer bevel included
    int32_t border_width = 8;   ///< both bevels included
    int32_t frame_light_color = 3;
    int32_t frame_dark_color = 4;
    int32_t frame_bevel_width = 2;
};

/**
 * The library's window. It owns one system window of the library class, or a pair (an outer
 * frame window carrying the library-drawn border and title bar, and the client window inside
 * it), and turns the system's messages into calls of its virtual event slots. A created window
 * is hidden until show() or run_modal().
 */
class window {
public:
    window();
    /// Slot 0: destroys, then drops the class reference.
    virtual ~window();
    window(const window&) = delete;
    window& operator=(const window&) = delete;

    // ---- Virtual event slots, in slot order (1 to 30). Defaults do nothing / return 0. ----
    virtual void on_size(int32_t client_width, int32_t client_height);
    virtual void on_close();
    virtual void on_mouse_move(int32_t x, int32_t y);
    virtual void on_click(int32_t x, int32_t y);
    virtual void on_left_down(int32_t x, int32_t y);
    virtual void on_left_up(int32_t x, int32_t y);
    virtual void on_right_click(int32_t x, int32_t y);
    virtual void on_right_down(int32_t x, int32_t y);
    virtual void on_right_up(int32_t x, int32_t y);
    /// Non-zero: handled.
    virtual int32_t on_char(int32_t character, int32_t key);
    virtual int32_t on_key_down(int32_t key);
    virtual int32_t on_key_up(int32_t key);
    virtual void on_left_double_click(int32_t x, int32_t y);
    virtual void on_right_double_click(int32_t x, int32_t y);
    virtual void on_child_held(int32_t id);
    virtual void on_child_released(int32_t id);
    virtual void on_child_pressed(int32_t id);
    virtual void on_command(int32_t id);
    virtual void on_scroll_end(int32_t id, int32_t position);
    virtual void on_scroll(int32_t id, int32_t position);
    virtual void on_reserved(int32_t value);
    virtual void on_focus(int32_t gained);
    virtual void on_close_box();
    virtual void on_child_changed(int32_t id);
    virtual void on_child_activated(int32_t id);
    /// Asked once per pass of the modal loop; 0 ends the loop. Default 1.
    virtual int32_t modal_tick();
    virtual void redraw();
    virtual void flush();
    /// Moves the focus in the parent's focus order from this window to the next one.
    virtual void focus_next();
    /// Makes `child` the focused entry of this window's focus order.
    virtual void set_focus_child(window* child);

    // ---- Creation and destruction ----
    /// Destroys any earlier incarnation, then makes the system window(s). 0, or
    /// LIBERR_GENERAL when the system refuses a window, OUT_OF_MEMORY when an own scroll bar
    /// cannot be had, or the menu bar's code.
    result create(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                  window* parent, menu_bar* menu = nullptr);
    /// INVALID_PARAM for a null rectangle.
    result create_in_rect(const vorlak::rect* area, const char* title, uint32_t style, window* parent,
                          menu_bar* menu = nullptr);
    /// Inside a foreign system window (one without a window object); NULL_ARGUMENT (16) for a
    /// null or stale host.
    result create_in_host(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                          plat::hwnd host, menu_bar* menu = nullptr);
    /// Hides, leaves the focus order, destroys the children's objects and the system windows,
    /// and returns every field to its constructed value. The object can be created again.
    virtual void destroy();

    // ---- Geometry ----
    void outer_size_from_client(int32_t* width, int32_t* height) const;
    void client_size_from_outer(int32_t* width, int32_t* height) const;
    void outer_rect_from_client(vorlak::rect* r) const;
    void client_rect_from_outer(vorlak::rect* r) const;
    /// Refreshes client_rect and outer_rect from the system, then reset_clip().
    void update_rects();
    result move(int32_t x, int32_t y);
    result resize(int32_t width, int32_t height, int32_t is_client);
    result set_outer_rect(const vorlak::rect* r, int32_t is_client);
    result cover_screen();
    /// Opens the library's display in that mode for this window (display::open); its result.
    result enter_display_mode(int32_t width, int32_t height, int32_t bits_per_pixel);
    result center_on_screen();
    result center_on_parent();
    result maximize();
    result minimize();
    result restore();
    void set_title(const char* text);
    void set_title_height(int32_t height);
    void set_border_width(int32_t width);
    void set_frame_bevel_width(int32_t width);
    plat::dc_handle get_dc(int32_t frame);
    void release_dc(int32_t frame);
    void client_to_screen(int32_t* x, int32_t* y) const;
    void screen_to_client(int32_t* x, int32_t* y) const;
    void set_cursor_pos(int32_t x, int32_t y) const;
    void get_cursor_pos(int32_t* x, int32_t* y) const;

    // ---- Delivery of events (the window procedures call these; owners may too) ----
    void size_event(int32_t width, int32_t height);
    void close_event();
    void mouse_event(mouse_kind kind, int32_t x, int32_t y);
    int32_t char_event(int32_t character, int32_t key);
    int32_t key_down_event(int32_t key);
    int32_t key_up_event(int32_t key);

    // ---- Modality, showing, focus ----
    /// Shows the window, pushes it on the modal stack and pumps messages while it stays on top,
    /// modal_tick() and the idle function say go on. OUT_OF_RESOURCES (nothing shown or pushed)
    /// when MODAL_STACK_DEPTH windows are modal already; else 0 when the loop ends.
    result run_modal(idle_function idle = nullptr);
    /// Pops the window when it is the top of the modal stack; otherwise nothing.
    void end_modal();
    void show();
    void hide();
    void join_parent_focus(window* parent);
    void leave_parent_focus();
    bool has_focus() const;
    bool allows_child_focus() const { return (style_ & WINDOW_NO_CHILD_FOCUS) == 0; }

    // ---- Cursors and mouse redirect ----
    /// NOT_INITED for a cursor object without a cursor; else 0 (null: the arrow).
    result set_cursor(cursor* c);
    /// INVALID_PARAM outside 32512..32650; else 0.
    result set_system_cursor(int32_t id);
    /// All mouse input goes to this window until end_mouse_redirect.
    void begin_mouse_redirect();
    void end_mouse_redirect();

    // ---- Own scroll bars (nothing, or 0, when the bar does not exist) ----
    void set_vscroll_pos(int32_t position);
    void set_hscroll_pos(int32_t position);
    int32_t vscroll_pos() const;
    int32_t hscroll_pos() const;
    void set_vscroll_range(int32_t first, int32_t last);
    void set_hscroll_range(int32_t first, int32_t last);
    void set_vscroll_step(int32_t step);
    void set_hscroll_step(int32_t step);
    void set_scroll_end_callback(scroll_callback fn);
    void set_scroll_change_callback(scroll_callback fn);

    // ---- Frame, title bar and painting ----
    void draw_frame(const vorlak::rect* area);
    void create_title_buttons();
    void layout_title_buttons();
    result set_clip_rect(const vorlak::rect* r);
    result set_clip_xywh(int32_t x, int32_t y, int32_t width, int32_t height);
    result reset_clip();
    void get_clip_rect(vorlak::rect* out) const;
    void draw_pen_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pen, int32_t frame);
    void draw_bevel_lines(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t light, int32_t dark,
                          int32_t frame);
    void draw_bevel_rect(const vorlak::rect& r, int32_t light, int32_t dark, int32_t frame);
    void fill_rect_color(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index, int32_t frame);
    void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index, int32_t pen_width,
                   int32_t pen_style);
    void update_palette();

    // ---- Plain accessors ----
    plat::hwnd hwnd() const { return hwnd_; }
    plat::hwnd frame_hwnd() const { return frame_hwnd_; }
    uint32_t style() const { return style_; }
    void set_style(uint32_t style) { style_ = style; }
    window* parent() const { return parent_; }
    const vorlak::rect* rect() const { return &outer_rect_; }
    void get_rect(vorlak::rect* out) const;
    const vorlak::rect* client_rect() const { return &client_rect_; }
    void get_client_rect(vorlak::rect* out) const;
    int32_t width() const { return outer_rect_.right - outer_rect_.left; }
    int32_t height() const { return outer_rect_.bottom - outer_rect_.top; }
    int32_t client_width() const { return client_rect_.right - client_rect_.left; }
    int32_t client_height() const { return client_rect_.bottom - client_rect_.top; }
    int32_t title_height() const { return frame_.title_height; }
    int32_t border_width() const { return frame_.border_width; }
    const char* title() const { return title_; }
    window_list& focus_list() { return focus_list_; }
    const window_list& focus_list() const { return focus_list_; }
    menu_bar* menu() const { return menu_; }
    window* vscroll_bar() const { return vscroll_bar_; }
    window* hscroll_bar() const { return hscroll_bar_; }
    window* minimize_button() const { return minimize_button_; }
    window* maximize_button() const { return maximize_button_; }
    window* close_button() const { return close_button_; }
    uint8_t background_color() const { return background_color_; }
    void set_background_color(uint8_t index) { background_color_ = index; }
    const frame_settings& frame() const { return frame_; }
    int32_t caption_height() const { return caption_height_; }
    int32_t resize_border() const { return resize_border_; }
    uint32_t realized_palette_serial() const { return realized_palette_serial_; }
    cursor* custom_cursor() const { return custom_cursor_; }
    int32_t system_cursor() const { return system_cursor_; }
    plat::dc_handle dc() const { return dc_; }
    void set_char_callback(char_callback fn) { callbacks.character = fn; }

    // Frame looks of this window (title height, border and bevel widths have their own setters
    // above because they change the layout).
    void set_title_font(font* f) { frame_.title_font = f; }
    void set_frame_face_color(int32_t index) { frame_.frame_face_color = index; }
    void set_title_color(int32_t index) { frame_.title_color = index; }
    void set_title_shadow(int32_t index, int32_t dx, int32_t dy);
    void set_frame_line_colors(int32_t light, int32_t dark);

    /// The owner's callbacks; set them after creation (creation clears them).
    window_callbacks callbacks;

protected:
    plat::hwnd hwnd_ = 0;
    plat::hwnd frame_hwnd_ = 0;
    plat::dc_handle dc_ = 0;
    uint32_t style_ = 0;
    window* parent_ = nullptr;
    window_list focus_list_;
    char* title_ = nullptr;
    window* minimize_button_ = nullptr;  // owned
    window* maximize_button_ = nullptr;  // owned
    window* close_button_ = nullptr;     // owned
    menu_bar* menu_ = nullptr;           // not owned
    uint8_t background_color_ = 0;
    frame_settings frame_;
    vorlak::rect client_rect_{};
    vorlak::rect outer_rect_{};
    vorlak::rect clip_rect_{};
    bool dc_clip_set_ = false;  // a clip narrower than the client area is in force
    int32_t caption_height_ = 0;
    int32_t resize_border_ = 0;
    uint32_t realized_palette_serial_ = 0;
    cursor* custom_cursor_ = nullptr;
    int32_t system_cursor_ = 0;
    window* vscroll_bar_ = nullptr;  // owned
    window* hscroll_bar_ = nullptr;  // owned

private:
    result create_under(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                        window* parent, plat::hwnd system_parent, menu_bar* menu, bool in_host);
    int32_t menu_height() const;
    void delete_title_buttons();
    void apply_cursor();
    friend void forget_window_references(window* w);
};

/// The click callback of the title buttons: acts for current_window() (0 maximise or restore,
/// 1 minimise, 2 close box; other identifiers nothing).
void title_button_clicked(int32_t id);

}  // namespace vorlak
