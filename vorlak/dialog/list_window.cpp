/** @file list_window.cpp The drop-down list's entries: adding, changing and finding them. */
#include "vorlak/dialog/list_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"

namespace vorlak {

namespace {
// Keeps a drop-down's entries in a fixed array filled from the front, where the first free id ends
// every search. Adding an entry parses its text, widens the recorded text width if needed and
// raises the used and shown counts; state changes keep the shown count in step. The window's size
// is worked out from that width and count. The font and the keyboard mode are shared by all list
// windows.
font* g_list_font = nullptr;
int32_t g_keyboard_mode = 0;
}  // namespace

void set_list_font(font* f) { g_list_font = f; }
font* list_font() { return g_list_font != nullptr ? g_list_font : default_font(); }
void set_dropdown_keyboard_mode(int32_t mode) { g_keyboard_mode = mode; }
int32_t dropdown_keyboard_mode() { return g_keyboard_mode; }

void parse_entry_text(const char* text, list_entry* out) {
    const char* bar = std::strchr(text, '|');
    // Only the first bar splits: "a|b|c" gives the label "a" and the right text "b|c".
    const std::string raw = bar != nullptr ? std::string(text, bar) : std::string(text);
    out->has_right = bar != nullptr;
    out->right_text = bar != nullptr ? std::string(bar + 1) : std::string();
    out->hot_key = -1;
    const size_t amp = raw.find('&');
    if (amp == std::string::npos || amp + 1 >= raw.size() || raw[amp + 1] == ' ') {
        // A "&" at the end would mark nothing but a blank: no hot key.
        out->label = raw;
        return;
    }
    // Removing the marker moves the next character to its place, so amp is that character's index
    // in the label. "Save &As" becomes "Save As" with hot key 5, while "A && B" becomes "A & B"
    // with none. Only the first marker is looked at.
    out->label = raw.substr(0, amp) + raw.substr(amp + 1);
    if (raw[amp + 1] != '&') out->hot_key = int32_t(amp);
}

list_window::~list_window() { destroy(); }

int32_t list_window::line_step() {
    font* f = list_font();
    // A step of 0 means there is no font; entry_at then finds no row.
    return f != nullptr ? f->line_step() : 0;
}

int32_t list_window::row_top_offset() {
    font* f = list_font();
    return (f != nullptr ? f->internal_leading() / 2 : 0) + BEVEL;
}

result list_window::create(menu_bar* owner, window* owner_window) {
    const result made = drawn_window::create(0, 0, 0, 0, nullptr, 0, owner_window);
    if (made != OK) return made;
    owner_ = owner;  // after creation, which clears an earlier incarnation
    set_markup(*this, false);
    return OK;
}

result list_window::take_owner_window(window* owner_window) {
    // Creating the window clears the entries, counts, width and owner, so they are set aside and
    // put back afterwards, even when creation fails. The hot entry is not kept.
    list_entry kept[LIST_WINDOW_ENTRIES];
    std::copy(std::begin(entries_), std::end(entries_), std::begin(kept));
    const int32_t used = used_, shown = shown_, widest = text_width_;
    menu_bar* owner = owner_;
    const result made = create(owner, owner_window);
    std::copy(std::begin(kept), std::end(kept), std::begin(entries_));
    used_ = used;
    shown_ = shown;
    text_width_ = widest;
    owner_ = owner;
    return made;
}

result list_window::add_item(int32_t id, const char* text) {
    if (used_ >= LIST_WINDOW_ENTRIES) return LIBERR_GENERAL;
    if (text == nullptr || id == -1) return INVALID_PARAM;
    if (find_item(id) >= 0) return LIBERR_GENERAL;
    list_entry& e = entries_[used_];
    if (e.id != -1) return DUPLICATE_ID;
    parse_entry_text(text, &e);
    // Parsing leaves id and state alone, so both are set here; setting the id is what marks the
    // slot as taken.
    e.id = id;
    e.state = LIST_ENTRY_SHOWN;
    if (font* f = list_font()) {
        int32_t w = f->text_width(e.label.c_str());
        // The gap between label and right text is four blanks wide. With a label of 40, a right
        // text of 30 and two blanks measuring 8, the entry needs 86.
        if (e.has_right) w += f->text_width(e.right_text.c_str()) + 2 * f->text_width("  ");
        if (w > text_width_) text_width_ = w;
    }
    ++used_;
    ++shown_;
    return OK;
}

result list_window::add_separator(int32_t id) {
    if (used_ >= LIST_WINDOW_ENTRIES) return LIBERR_GENERAL;
    if (id == -1) return INVALID_PARAM;
    list_entry& e = entries_[used_];
    if (e.id != -1) return DUPLICATE_ID;
    e = list_entry{};
    e.id = id;
    // A separator takes a full row and so counts as shown, but it has no text and leaves the width
    // alone.
    e.state = LIST_ENTRY_SHOWN | LIST_ENTRY_SEPARATOR;
    ++used_;
    ++shown_;
    return OK;
}

result list_window::change_state(int32_t id, uint32_t bit, bool on) {
    const int32_t i = find_item(id);
    if (i < 0) return ID_NOT_FOUND;
    list_entry& e = entries_[i];
    const bool was = (e.state & bit) != 0;
    e.state = on ? (e.state | bit) : (e.state & ~bit);
    // Counts only real changes, so hiding an entry twice lowers the count once. The window's
    // height depends on this count.
    if (bit == LIST_ENTRY_SHOWN && was != on) shown_ += on ? 1 : -1;
    return OK;
}

result list_window::set_item_text(int32_t id, const char* text) {
    if (text == nullptr) return INVALID_PARAM;
    const int32_t i = find_item(id);
    if (i < 0) return ID_NOT_FOUND;
    parse_entry_text(text, &entries_[i]);
    return OK;
}

// Stopping at the first free entry relies on the array having no gaps. Asking for -1 finds
// nothing.
int32_t list_window::find_item(int32_t id) const {
    for (int32_t i = 0; i < LIST_WINDOW_ENTRIES && entries_[i].id != -1; ++i)
        if (entries_[i].id == id) return i;
    return -1;
}

int32_t list_window::item_id_at(int32_t index) const {
    return index >= 0 && index < LIST_WINDOW_ENTRIES ? entries_[index].id : -1;
}

int32_t list_window::selected_index() const {
    // A greyed entry can be hot; hot_index still reports it.
    if (hot_ < 0 || (entries_[hot_].state & LIST_ENTRY_GREYED) != 0) return -1;
    return hot_;
}

void list_window::clear() {
    for (list_entry& e : entries_) e = list_entry{};
    used_ = shown_ = 0;
    hot_ = -1;
}

void list_window::set_size_for_entries() {
    // With a text width of 100, three shown rows and a line step of 16, the window is 100 + 4 + 20
    // = 124 wide and 48 + 4 = 52 high.
    const int32_t w = text_width_ + 2 * BEVEL + 2 * SIDE_MARGIN;
    const int32_t h = line_step() * shown_ + 2 * BEVEL;
    if (w != client_width() || h != client_height()) {
        resize(w, h, 1);
        hot_ = -1;
        redraw();
    }
}

}  // namespace vorlak
