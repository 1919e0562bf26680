/** @file menu_bar.h The row of menu titles along the top of a window's client area, each opening a drop-down list. */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "vorlak/core/result.h"
#include "vorlak/dialog/list_window.h"
#include "vorlak/window/drawn_window.h"
#include "vorlak/window/zone_list.h"

namespace vorlak {

class font;

constexpr int32_t MENU_BAR_MENUS = 10;
constexpr uint8_t MENU_SHOWN = 1;
constexpr uint8_t MENU_DISABLED = 2;
constexpr uint8_t MENU_RIGHT = 4;

struct menu_slot {
    int32_t id = -1;
    std::string title;     ///< accelerator marker removed, two blanks appended
    uint8_t flags = 0;
    int32_t accelerator = -1;  ///< position in the title, -1 none
    std::unique_ptr<list_window> dropdown;
};

/// Stores a title as shown: the first "&" marks the next character as accelerator unless a
/// blank, another "&" or nothing follows. Two blanks are appended.
void parse_menu_title(const char* text, std::string* title, int32_t* accelerator);

class menu_bar : public drawn_window {
public:
    using command_fn = void (*)(int32_t item_id);
    menu_bar() = default;
    ~menu_bar() override;

    result add_menu(int32_t id, const char* title, int32_t right_aligned);
    result set_menu_title(int32_t id, const char* title);
    result hide_menu(int32_t id) { return change_flag(id, MENU_SHOWN, true, true); }
    result show_menu(int32_t id) { return change_flag(id, MENU_SHOWN, false, true); }
    result disable_menu(int32_t id) { return change_flag(id, MENU_DISABLED, false, false); }
    result enable_menu(int32_t id) { return change_flag(id, MENU_DISABLED, true, false); }
    int32_t find_menu(int32_t id) const;
    void clear();

    result add_menu_item(int32_t menu, int32_t item, const char* text);
    result add_separator(int32_t menu, int32_t item);
    result hide_item(int32_t menu, int32_t item);
    result show_item(int32_t menu, int32_t item);
    result disable_item(int32_t menu, int32_t item);
    result enable_item(int32_t menu, int32_t item);
    result check_item(int32_t menu, int32_t item);
    result uncheck_item(int32_t menu, int32_t item);
    result set_item_text(int32_t menu, int32_t item, const char* text);
    int32_t item_index(int32_t menu, int32_t item) const;
    int32_t item_id_at(int32_t menu, int32_t index) const;
    result unsupported_a(int32_t menu, int32_t a);
    result unsupported_b(int32_t menu, int32_t a, int32_t b, int32_t c);
    /// Two entries kept for callers of the menu bar's full set: they do nothing and answer 0.
    result reserved_a(int32_t) { return OK; }
    result reserved_b(int32_t, int32_t, int32_t) { return OK; }

    /// Made inside the parent's frame, above its client area (the window core calls this).
    result create(window* parent);
    void follow_parent();
    void layout();
    void set_command_callback(command_fn fn) { command_ = fn; }
    void choose(int32_t item_id);
    void track_pointer(int32_t screen_x, int32_t screen_y);
    void close_menu();

    int32_t open_menu() const { return open_; }
    int32_t menu_count() const { return count_; }
    const menu_slot& slot(int32_t index) const { return menus_[index]; }
    list_window* dropdown(int32_t index) const { return menus_[index].dropdown.get(); }
    const zone_list& title_zones() const { return zones_; }

    void on_left_down(int32_t x, int32_t y) override;
    void on_left_up(int32_t x, int32_t y) override;
    int32_t on_char(int32_t character, int32_t key) override;
    void draw() override;

private:
    result change_flag(int32_t id, uint8_t bit, bool clear_bit, bool relayout);
    list_window* menu_list(int32_t menu) const;
    void open_menu_at(int32_t index);
    void choose_hot(list_window* list);

    command_fn command_ = nullptr;
    int32_t count_ = 0;
    int32_t open_ = -1;
    zone_list zones_;
    menu_slot menus_[MENU_BAR_MENUS];
};

/// The font of every menu bar (null: the library's default font); lays out the windows again.
void set_menu_font(font* f);
font* menu_font();

/// Installs the menu bar's hooks in the window core (creation, following, keys first).
void install_menu_bar_hooks();
void uninstall_menu_bar_hooks();

}  // namespace vorlak
