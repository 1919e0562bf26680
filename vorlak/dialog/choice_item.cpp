/** @file choice_item.cpp The choice list's and the check box's mouse and keys. */
#include "vorlak/dialog/choice_item.h"

#include "vorlak/window/startup_images.h"

namespace vorlak {

// Mouse and key input is turned into state changes for two kinds of list built on marked_list. The
// choice list keeps one index in selection, while the check box uses the same field as a word of
// tick bits and tracks its current row in focus_entry. A handled press or key updates the state,
// redraws the affected rows and reports through on_change; a double click goes to on_activate.
choice_item::choice_item() : marked_list(&choice_off_image, &choice_on_image) {}
choice_item::~choice_item() { drawn_window::destroy(); }

void choice_item::reset() {
    on_activate = nullptr;
    on_change = nullptr;
    drawn_window::destroy();
    reset_item();
}

void choice_item::on_left_down(int32_t px, int32_t py) {
    focus_parent();
    const int32_t index = index_at(px, py);
    // A press on no entry or on the one already selected neither redraws nor reports.
    if (index < 0 || index == selection) return;
    const int32_t old = selection;
    selection = index;
    draw_row(old);
    draw_row(index);
    flush();
    if (on_change) on_change(selected_value());
}

int32_t choice_item::on_key_down(int32_t key) {
    focus_parent();
    const int32_t next = moved(selection, key);
    // -2 means the key moves nothing: the selection stays and 0 is returned. Any other result is
    // reported, even when it equals the old index, unlike a mouse press.
    if (next == -2) return 0;
    const int32_t old = selection;
    selection = next;
    draw_row(old);
    draw_row(next);
    flush();
    if (on_change) on_change(selected_value());
    return 1;
}

void choice_item::on_left_double_click(int32_t, int32_t) {
    focus_parent();
    if (on_activate) on_activate(selected_value());
}

checkbox_item::checkbox_item() : marked_list(&checkbox_box_image, &checkbox_mark_image) {}
checkbox_item::~checkbox_item() { drawn_window::destroy(); }

void checkbox_item::reset() {
    on_activate = nullptr;
    on_change = nullptr;
    focus_entry = 0;
    drawn_window::destroy();
    reset_item();
}

result checkbox_item::add_checked(const char* text, int32_t value, int32_t ticked) {
    if (!text) return INVALID_PARAM;
    // Done before add_item, while the count is still the new entry's index. An unticked entry
    // clears its bit too, so an old tick at that position does not show up on it.
    set_index_checked(item_count(), ticked != 0);
    return add_item(text, value);
}

bool checkbox_item::index_checked(int32_t index) const {
    return index >= 0 && ((static_cast<uint32_t>(selection) >> (index % 32)) & 1u) != 0;
}

void checkbox_item::set_index_checked(int32_t index, bool on) {
    if (index < 0) return;
    // With selection 5 (bits 0 and 2), clearing index 2 makes the bit 4 and leaves 1. The
    // remainder keeps the shift below the word's width.
    const uint32_t bit = 1u << (index % 32);
    uint32_t word = static_cast<uint32_t>(selection);
    word = on ? (word | bit) : (word & ~bit);
    selection = static_cast<int32_t>(word);
}

void checkbox_item::toggle_index(int32_t index) { set_index_checked(index, !index_checked(index)); }

int32_t checkbox_item::entry_of_value(int32_t value) {
    const int32_t index = index_of_value(value);
    // An index at or past the count means the value was not found; the by-value methods then
    // change nothing or answer false.
    return index < item_count() ? index : -1;
}

void checkbox_item::toggle_value(int32_t value) {
    const int32_t index = entry_of_value(value);
    if (index >= 0) toggle_index(index);
}

void checkbox_item::set_value_checked(int32_t value, bool on) {
    const int32_t index = entry_of_value(value);
    if (index >= 0) set_index_checked(index, on);
}

bool checkbox_item::value_checked(int32_t value) {
    const int32_t index = entry_of_value(value);
    return index >= 0 && index_checked(index);
}

// Replaces all ticks at once and redraws, without calling on_change.
void checkbox_item::set_state_word(uint32_t word) {
    selection = static_cast<int32_t>(word);
    draw();
}

void checkbox_item::on_left_down(int32_t px, int32_t py) {
    focus_parent();
    // A press on an empty cell names no entry and must not toggle one.
    const int32_t under = index_at(px, py);
    if (under < 0) return;
    // The click acts on the entry with the value under the pointer: the first entry that has
    // it, which is the one a by-value owner reads back.
    const int32_t index = index_of_value(value_at(under));
    toggle_index(index);
    const int32_t old = focus_entry;
    focus_entry = index;
    if (old != index) draw_row(old);
    // Called before the pressed row is drawn, whereas the choice list draws and flushes first.
    if (on_change) on_change(static_cast<int32_t>(state()));
    draw_row(index);
    flush();
}

int32_t checkbox_item::on_key_down(int32_t key) {
    focus_parent();
    // The space bar toggles the current row. Other keys only move focus_entry and leave the ticks
    // alone, yet on_change is called for them as well.
    if (key == 0x20) {
        toggle_index(focus_entry);
    } else {
        const int32_t next = moved(focus_entry, key);
        if (next == -2) return 0;
        const int32_t old = focus_entry;
        focus_entry = next;
        draw_row(old);
    }
    if (on_change) on_change(static_cast<int32_t>(state()));
    draw_row(focus_entry);
    flush();
    return 1;
}

void checkbox_item::on_left_double_click(int32_t, int32_t) {
    focus_parent();
    if (on_activate) on_activate(static_cast<int32_t>(state()));
}

}  // namespace vorlak
