/** @file menu_bar.cpp The menu bar's menus and items, its window and layout, and its hooks in the window core. */
#include "vorlak/dialog/menu_bar.h"

#include <new>

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {
// Keeps up to ten titled menus in a fixed array of slots, each with its own drop-down list, and
// paints them as a strip directly above the parent's client area. Slots fill from the front and an
// id of -1 marks a free one. layout() turns the shown slots into hit zones that carry the slot
// index, and draw() walks the same slots with the same sums, so the two must change together.
// Menus may be added before the bar has a window; create() then hands their drop-downs to it. The
// window core reaches the bar through the hooks installed at the end.
font* g_menu_font = nullptr;
}  // namespace

// The pointer is kept as given, so the font must stay alive while it is set. The bar's height is
// twice the font size, so windows have to be laid out again after a change.
void set_menu_font(font* f) {
    g_menu_font = f;
    relayout_thread_windows();
}
font* menu_font() { return g_menu_font != nullptr ? g_menu_font : default_font(); }

void parse_menu_title(const char* text, std::string* title, int32_t* accelerator) {
    const std::string raw(text);
    *accelerator = -1;
    const size_t amp = raw.find('&');
    // Without a marker, or with a blank after it, the text is kept whole: "Save & Quit" shows its
    // "&" and has no accelerator. "E&xit" becomes "Exit" plus two blanks with accelerator 1, and
    // "A&&B" becomes "A&B" with none.
    if (amp == std::string::npos || (amp + 1 < raw.size() && raw[amp + 1] == ' ')) {
        *title = raw + "  ";
        return;
    }
    *title = raw.substr(0, amp) + raw.substr(amp + 1) + "  ";
    // A "&" at the very end would make an appended blank the accelerator: none instead.
    if (amp + 1 < raw.size() && raw[amp + 1] != '&') *accelerator = int32_t(amp);
}

menu_bar::~menu_bar() {
    // The drop-downs go first, because they are owned by the window that destroy() takes down.
    clear();
    destroy();
}

int32_t menu_bar::find_menu(int32_t id) const {
    // Ending at the first -1 works because slots are filled in order and emptied together. It also
    // means that a search for -1 finds nothing.
    for (int32_t i = 0; i < MENU_BAR_MENUS && menus_[i].id != -1; ++i)
        if (menus_[i].id == id) return i;
    return -1;
}

result menu_bar::add_menu(int32_t id, const char* title, int32_t right_aligned) {
    // A full bar or an id already in use is reported before the parameters are checked; -1 is kept
    // out of the duplicate test so that it gets INVALID_PARAM below.
    if (count_ >= MENU_BAR_MENUS || (id != -1 && find_menu(id) >= 0)) return LIBERR_GENERAL;
    if (title == nullptr || id == -1) return INVALID_PARAM;
    auto list = std::unique_ptr<list_window>(new (std::nothrow) list_window);
    if (!list) return OUT_OF_MEMORY;
    // Without a window of its own yet, the bar gives the list no owner; create() supplies it later
    // through take_owner_window().
    const result made = list->create(this, hwnd() != 0 ? this : nullptr);
    if (made != OK) return made;
    // The slot is written only after the list was created, so a failed call leaves the bar as it
    // was.
    menu_slot& m = menus_[count_];
    parse_menu_title(title, &m.title, &m.accelerator);
    m.id = id;
    m.flags = MENU_SHOWN | (right_aligned != 0 ? MENU_RIGHT : 0);
    m.dropdown = std::move(list);
    ++count_;
    layout();
    return OK;
}

result menu_bar::set_menu_title(int32_t id, const char* title) {
    if (title == nullptr) return INVALID_PARAM;
    const int32_t i = find_menu(id);
    if (i < 0) return ID_NOT_FOUND;
    parse_menu_title(title, &menus_[i].title, &menus_[i].accelerator);
    layout();
    return OK;
}

// Hiding and showing move the neighbouring titles and need new zones; disabling and enabling only
// change colours, so those callers skip the layout. Without a window the flag is just stored for
// the first drawing.
result menu_bar::change_flag(int32_t id, uint8_t bit, bool clear_bit, bool relayout) {
    const int32_t i = find_menu(id);
    if (i < 0) return ID_NOT_FOUND;
    menus_[i].flags = clear_bit ? uint8_t(menus_[i].flags & ~bit) : uint8_t(menus_[i].flags | bit);
    if (relayout) layout();
    if (hwnd() != 0) {
        redraw();
        flush();
    }
    return OK;
}

void menu_bar::clear() {
    // The open list is closed while it still exists; the loop below destroys it.
    if (open_ >= 0 && menus_[open_].dropdown) menus_[open_].dropdown->close();
    for (menu_slot& m : menus_) {
        m.dropdown.reset();
        m.title.clear();
        m.id = -1;
        m.flags = 0;
        m.accelerator = -1;
    }
    count_ = 0;
    open_ = -1;
    // The command callback goes with the menus, so whoever refills the bar has to set it again.
    command_ = nullptr;
}

// Gives null for an unknown menu id, which the item functions below turn into ID_NOT_FOUND or -1.
// The bar keeps ownership of the list.
list_window* menu_bar::menu_list(int32_t menu) const {
    const int32_t i = find_menu(menu);
    return i >= 0 ? menus_[i].dropdown.get() : nullptr;
}

result menu_bar::add_menu_item(int32_t menu, int32_t item, const char* text) {
    list_window* l = menu_list(menu);
    return l != nullptr ? l->add_item(item, text) : ID_NOT_FOUND;
}
result menu_bar::add_separator(int32_t menu, int32_t item) {
    list_window* l = menu_list(menu);
    if (l == nullptr) return ID_NOT_FOUND;
    l->add_separator(item);
    return OK;
}
// Each expansion defines one member that finds the menu's list and calls the list's function of
// the same name.
#define MENU_ITEM_FORWARD(name)                                  \
    result menu_bar::name(int32_t menu, int32_t item) {          \
        list_window* l = menu_list(menu);                        \
        return l != nullptr ? l->name(item) : ID_NOT_FOUND;      \
    }
MENU_ITEM_FORWARD(hide_item)
MENU_ITEM_FORWARD(show_item)
MENU_ITEM_FORWARD(disable_item)
MENU_ITEM_FORWARD(enable_item)
MENU_ITEM_FORWARD(check_item)
MENU_ITEM_FORWARD(uncheck_item)
#undef MENU_ITEM_FORWARD

result menu_bar::set_item_text(int32_t menu, int32_t item, const char* text) {
    list_window* l = menu_list(menu);
    return l != nullptr ? l->set_item_text(item, text) : ID_NOT_FOUND;
}
int32_t menu_bar::item_index(int32_t menu, int32_t item) const {
    list_window* l = menu_list(menu);
    return l != nullptr ? l->index_of_item(item) : -1;
}
int32_t menu_bar::item_id_at(int32_t menu, int32_t index) const {
    list_window* l = menu_list(menu);
    return l != nullptr ? l->item_id_at(index) : -1;
}
result menu_bar::unsupported_a(int32_t menu, int32_t a) {
    list_window* l = menu_list(menu);
    return l != nullptr ? l->unsupported_a(a) : ID_NOT_FOUND;
}
result menu_bar::unsupported_b(int32_t menu, int32_t a, int32_t b, int32_t c) {
    list_window* l = menu_list(menu);
    return l != nullptr ? l->unsupported_b(a, b, c) : ID_NOT_FOUND;
}

result menu_bar::create(window* parent) {
    if (parent == nullptr) return INVALID_PARAM;
    font* f = menu_font();
    if (f == nullptr) return NOT_INITED;
    const int32_t h = 2 * f->size();
    const vorlak::rect* c = parent->client_rect();
    // The strip sits on top of the client area: with font size 16 and a client top of 32 it is 32
    // high and starts at y 0.
    const result made = drawn_window::create(c->left, c->top - h, rect_width(*c), h, nullptr,
                                             WINDOW_IN_PARENT_FRAME | WINDOW_CHILD, parent);
    if (made != OK) return made;
    set_markup(*this, false);
    // Menus are filled before the window exists: their drop-downs are owned by the bar now.
    for (int32_t i = 0; i < count_; ++i) {
        list_window* l = menus_[i].dropdown.get();
        if (l == nullptr) continue;
        const result owned = l->take_owner_window(this);
        if (owned != OK) return owned;
    }
    follow_parent();
    show();
    return OK;
}

void menu_bar::follow_parent() {
    font* f = menu_font();
    if (f == nullptr) return;
    if (parent() != nullptr && hwnd() != 0) {
        const int32_t h = 2 * f->size();
        const vorlak::rect* c = parent()->client_rect();
        resize(rect_width(*c), h, 1);
        move(c->left, c->top - h);
    }
    // The zones are worked out even when there is no window to resize, so a new font reaches them
    // too. The resize has to come first, as right-aligned zones depend on the surface width.
    layout();
}

void menu_bar::layout() {
    font* f = menu_font();
    if (f == nullptr) return;
    zones_.init(count_);
    const int32_t space = f->text_width(" ");
    int32_t left = space;
    int32_t right = surface_width() - space;
    const int32_t h = 2 * f->size();
    for (int32_t i = 0; i < count_; ++i) {
        const menu_slot& m = menus_[i];
        if ((m.flags & MENU_SHOWN) == 0) continue;
        const int32_t w = f->text_width(m.title.c_str());
        // Right-aligned menus are placed inwards from the right edge, so the first one added ends
        // up outermost. With a width of 300, a blank of 4 and right-aligned titles of 50 and 60,
        // the zones start at 246 and 186. Hidden menus get no zone and take no room.
        if ((m.flags & MENU_RIGHT) != 0) {
            right -= w;
            zones_.add(i, 0, right, 0, w, h);
        } else {
            zones_.add(i, 0, left, 0, w, h);
            left += w;
        }
    }
}

void menu_bar::draw() {
    font* f = menu_font();
    surface::clear(247);
    if (f == nullptr) return;
    set_fonts(*this, f, nullptr, nullptr);
    const int32_t sp = text_width(*this, " ");
    // This area is the space still free between the left and right groups; each title takes its
    // width off one side, as in layout().
    vorlak::rect area{sp, 0, surface_width() - sp, surface_height()};
    for (int32_t i = 0; i < count_; ++i) {
        const menu_slot& m = menus_[i];
        if ((m.flags & MENU_SHOWN) == 0) continue;
        const bool disabled = (m.flags & MENU_DISABLED) != 0;
        const int32_t w = text_width(*this, m.title.c_str());
        int32_t colour = disabled ? 7 : 0;
        if (i == open_) {
            int32_t zl = 0;
            for (int32_t z = 0; z < zones_.count(); ++z)
                if (zones_.at(z)->id == i) zl = zones_.at(z)->left;
            // The title ends in two blanks, so starting the box one blank early leaves one blank
            // on either side of the visible text.
            fill_rect_xywh(zl - sp, 0, w, rect_height(area), 0);
            colour = disabled ? 247 : 255;
        }
        set_plain_style(*this, colour, -1, 0, 0);
        int32_t x = 0;
        if ((m.flags & MENU_RIGHT) != 0) {
            draw_text_right_vcentered(*this, m.title.c_str(), &area, int32_t(m.title.size()));
            area.right -= w;
            x = area.right;
        } else {
            x = area.left;
            draw_text_vcentered(*this, m.title.c_str(), &area, int32_t(m.title.size()));
            area.left += w;
        }
        if (m.accelerator >= 0) {
            const int32_t ax = x + text_width_n(*this, m.title.c_str(), m.accelerator);
            const int32_t aw = text_width_n(*this, m.title.c_str() + m.accelerator, 1);
            // The underline follows the vertically centred text: with a height of 32, size 16 and
            // internal leading 2 it lies at 32 - 18 / 2 = 23.
            const int32_t y = area.bottom - (rect_height(area) - f->size() + f->internal_leading()) / 2;
            draw_hline(ax, ax + aw - 1, y, colour);
        }
    }
}

namespace {

result hook_create(menu_bar* menu, window* owner) { return menu->create(owner); }
void hook_follow(menu_bar* menu) { menu->follow_parent(); }
window* hook_window(menu_bar* menu) { return menu; }
int32_t hook_font_size() {
    font* f = menu_font();
    return f != nullptr ? f->size() : 0;
}
int32_t hook_char(menu_bar* menu, int32_t character, int32_t key) {
    // Without a window the key is reported as unused (0), so it can go on to others.
    return menu->hwnd() != 0 ? menu->on_char(character, key) : 0;
}

}  // namespace

void install_menu_bar_hooks() {
    // Starting from the current table keeps the hooks that other parts have installed; only the
    // menu bar's five are replaced.
    window_part_hooks hooks = window_parts();
    hooks.menu_bar_create = hook_create;
    hooks.menu_bar_follow_parent = hook_follow;
    hooks.menu_bar_window = hook_window;
    hooks.menu_font_size = hook_font_size;
    hooks.menu_bar_char = hook_char;
    set_window_part_hooks(&hooks);
}

void uninstall_menu_bar_hooks() {
    window_part_hooks hooks = window_parts();
    hooks.menu_bar_create = nullptr;
    hooks.menu_bar_follow_parent = nullptr;
    hooks.menu_bar_window = nullptr;
    hooks.menu_font_size = nullptr;
    hooks.menu_bar_char = nullptr;
    set_window_part_hooks(&hooks);
}

}  // namespace vorlak
