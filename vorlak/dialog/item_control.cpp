/** @file item_control.cpp The item base: defaults, pools, entries and selection, fonts and styles. */
#include "vorlak/dialog/item_control.h"

#include "plat/messages.h"
#include "plat/window.h"

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/drawn_window.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// Keeps one library-wide record of defaults and copies it into an item when the item is built or
// reset, so a later change of the defaults reaches only items built or reset after it. The init
// calls reset the item first, then store the box and give the entry list a pool, either the item's
// own or a caller's. Entries are then added and looked up by index or value, with the selection
// held as a plain index. Once the kind has laid itself out, the stored position, size, styles and
// fonts are handed to its window and surface.
item_defaults_record& defaults() {
    static item_defaults_record d;
    return d;
}

}  // namespace

/// The font rules shared by the item and the defaults.
result apply_font_rules(font** slots, font* font0, font* font1, font* font2) {
    // Tested before any slot is written, so a refused call leaves all three slots as they were.
    if (font0 == CLEAR_FONT) return INVALID_PARAM;
    font* const given[3] = {font0, font1, font2};
    for (int32_t i = 0; i < 3; ++i) {
        font* f = given[i];
        // CLEAR_FONT is a marker and not a usable font, so it is compared before handle() is
        // called. With (null, CLEAR_FONT, f), slot 0 stays, slot 1 is emptied, and slot 2 becomes
        // f if f has a handle.
        if (i > 0 && f == CLEAR_FONT)
            slots[i] = nullptr;
        else if (f != nullptr && f != CLEAR_FONT && f->handle() != 0)
            slots[i] = f;
    }
    return OK;
}

const item_defaults_record& item_defaults() { return defaults(); }

result set_item_default_fonts(font* font0, font* font1, font* font2) {
    // The record has four font slots, but the rules touch only the first three.
    return apply_font_rules(defaults().style_font, font0, font1, font2);
}

void set_item_default_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy,
                            int32_t index) {
    // Index 7 or -1 writes slot 0. Index 3 is accepted, but load_defaults copies slots 0 to 2
    // only, so no item picks it up.
    if (index < 0 || index > 3) index = 0;
    item_defaults_record& d = defaults();
    d.style_colour[index] = colour;
    d.style_shadow_colour[index] = shadow_colour;
    d.style_shadow_dx[index] = shadow_dx;
    d.style_shadow_dy[index] = shadow_dy;
}

void forget_item_default_fonts() {
    // Items that already exist keep the font pointers they copied.
    for (font*& f : defaults().style_font) f = nullptr;
}

item_control::item_control() { load_defaults(); }

item_control::~item_control() {
    // The entries may live in the own pool: they go before it.
    items_.clear();
    own_pool.release();
}

// Covers only what the defaults record holds. Position, size flags, selection, pools and layout
// results are set by reset_item.
void item_control::load_defaults() {
    const item_defaults_record& d = defaults();
    asked_width = d.asked_width;
    asked_height = d.asked_height;
    indent = d.indent;
    margin = d.margin;
    row_spacing = d.row_spacing;
    asked_columns = d.asked_columns;
    asked_rows = d.asked_rows;
    background_colour = d.background_colour;
    for (int32_t i = 0; i < 3; ++i) {
        style_font[i] = d.style_font[i];
        style_colour[i] = d.style_colour[i];
        style_shadow_colour[i] = d.style_shadow_colour[i];
        style_shadow_dx[i] = d.style_shadow_dx[i];
        style_shadow_dy[i] = d.style_shadow_dy[i];
    }
    frame_light = d.frame_light;
    frame_dark = d.frame_dark;
    frame_width = d.frame_width;
    focus_colour = d.focus_colour;
}

void item_control::reset_item() {
    // The list lets go of the pool before the pool is released, so it is not left attached to
    // storage that is gone.
    items_.set_pool(nullptr);
    own_pool.release();
    shared_pool = nullptr;
    // -1 means there is no own pool, which renew_pool tests; a size of 0 counts as having one.
    own_pool_size = -1;
    size_flags = ITEM_FIXED_HEIGHT | ITEM_FIXED_WIDTH;
    x = y = 0;
    selection = 0;
    columns = rows = width = height = cell_width = cell_height = 0;
    load_defaults();
}

result item_control::take_own_pool(int32_t pool_bytes) {
    // On failure the list gets no pool and own_pool_size is not set. After a reset it is therefore
    // still -1, and renew_pool refuses.
    if (own_pool.reserve(pool_bytes) != 0) return OUT_OF_MEMORY;
    own_pool_size = pool_bytes;
    items_.set_pool(&own_pool);
    return OK;
}

result item_control::init(int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t pool_bytes) {
    // Must come first: the reset reloads the asked size from the defaults and zeroes the position,
    // which would wipe the box stored below.
    reset_item();
    x = bx;
    y = by;
    asked_width = bw;
    asked_height = bh;
    size_flags = ITEM_FIXED_HEIGHT | ITEM_FIXED_WIDTH;
    return take_own_pool(pool_bytes);
}

result item_control::init_in_rect(const vorlak::rect* area, int32_t pool_bytes) {
    // Tested before init runs, so a missing rectangle leaves the item and its entries unchanged.
    if (area == nullptr) return INVALID_PARAM;
    return init(area->left, area->top, rect_width(*area), rect_height(*area), pool_bytes);
}

result item_control::init_pool(int32_t pool_bytes) {
    // No box is given, so the item stays at (0, 0) with the asked size of the defaults.
    reset_item();
    return take_own_pool(pool_bytes);
}

result item_control::init_shared(int32_t bx, int32_t by, int32_t bw, int32_t bh, memory_pool* pool) {
    reset_item();
    x = bx;
    y = by;
    asked_width = bw;
    asked_height = bh;
    size_flags = ITEM_FIXED_HEIGHT | ITEM_FIXED_WIDTH;
    // Only the pointer is kept. The destructor releases the own pool alone, so the caller keeps
    // ownership and the pool has to outlive the entries in it. own_pool_size stays -1, so
    // renew_pool does not apply to such an item.
    shared_pool = pool;
    items_.set_pool(pool);
    return OK;
}

result item_control::init_shared_in_rect(const vorlak::rect* area, memory_pool* pool) {
    if (area == nullptr) return INVALID_PARAM;
    return init_shared(area->left, area->top, rect_width(*area), rect_height(*area), pool);
}

result item_control::init_shared_pool(memory_pool* pool) {
    reset_item();
    shared_pool = pool;
    items_.set_pool(pool);
    return OK;
}

// Unlike reset_item, this keeps the box, the styles and the selection index. If the reservation
// fails, the list is left without a pool but own_pool_size is kept, so the call can be tried
// again.
result item_control::renew_pool() {
    if (own_pool_size < 0) return LIBERR_GENERAL;
    items_.set_pool(nullptr);
    own_pool.release();
    const int32_t size = own_pool_size;
    if (own_pool.reserve(size) != 0) return OUT_OF_MEMORY;
    items_.set_pool(&own_pool);
    return OK;
}

result item_control::add_item(const char* text, int32_t value) {
    if (text == nullptr) return INVALID_PARAM;
    // The value is passed twice, and value_at reads it back from the node's key.
    return items_.add(text, value, value);
}

// The selection is not checked when it is set; value_at answers 0 for an index outside the
// entries. A 0 can therefore also be the real value of an entry.
int32_t item_control::selected_value() { return value_at(selection); }

// With values 10, 20, 30, looking for 20 gives 1 and looking for 25 gives 3, the count. Each
// value_at call walks from the head, so the cost grows with the square of the entry count.
int32_t item_control::index_of_value(int32_t value) {
    const int32_t n = items_.count();
    for (int32_t i = 0; i < n; ++i)
        if (value_at(i) == value) return i;
    return n;
}

int32_t item_control::value_at(int32_t index) {
    const auto* n = items_.head_node();
    if (index < 0 || index >= items_.count() || n == nullptr) return 0;
    // The range test above guarantees that index steps stay within the list.
    for (int32_t i = 0; i < index; ++i) n = n->next;
    return n->key;
}

const char* item_control::text_at(int32_t index) {
    const auto* n = items_.head_node();
    if (index < 0 || index >= items_.count() || n == nullptr) return nullptr;
    for (int32_t i = 0; i < index; ++i) n = n->next;
    return n->entry != nullptr ? n->entry->text : nullptr;
}

void item_control::set_fixed_height(int32_t on) {
    // Only the height bit changes: flags 3 become 2 when it is switched off, and the width bit
    // stays.
    size_flags = on ? (size_flags | ITEM_FIXED_HEIGHT) : (size_flags & ~ITEM_FIXED_HEIGHT);
}

void item_control::set_fixed_width(int32_t on) {
    size_flags = on ? (size_flags | ITEM_FIXED_WIDTH) : (size_flags & ~ITEM_FIXED_WIDTH);
}

result item_control::set_fonts(font* font0, font* font1, font* font2) {
    return apply_font_rules(style_font, font0, font1, font2);
}

// Slots 0, 1 and 2 hold the plain, brace and bracket styles. A change shows only after
// apply_styles has given it to a surface and the item is drawn again.
void item_control::set_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    style_colour[0] = colour;
    style_shadow_colour[0] = shadow_colour;
    style_shadow_dx[0] = shadow_dx;
    style_shadow_dy[0] = shadow_dy;
}

void item_control::set_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    style_colour[1] = colour;
    style_shadow_colour[1] = shadow_colour;
    style_shadow_dx[1] = shadow_dx;
    style_shadow_dy[1] = shadow_dy;
}

void item_control::set_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    style_colour[2] = colour;
    style_shadow_colour[2] = shadow_colour;
    style_shadow_dx[2] = shadow_dx;
    style_shadow_dy[2] = shadow_dy;
}

void item_control::apply_styles(surface& s) const {
    // The qualifier is needed: the members of the same name would otherwise hide the free
    // functions that work on a surface.
    vorlak::set_plain_style(s, style_colour[0], style_shadow_colour[0], style_shadow_dx[0], style_shadow_dy[0]);
    vorlak::set_brace_style(s, style_colour[1], style_shadow_colour[1], style_shadow_dx[1], style_shadow_dy[1]);
    vorlak::set_bracket_style(s, style_colour[2], style_shadow_colour[2], style_shadow_dx[2], style_shadow_dy[2]);
    // An empty slot 1 or 2 is emptied on the surface too; slot 0 keeps the surface's font.
    vorlak::set_fonts(s, style_font[0], style_font[1] ? style_font[1] : CLEAR_FONT,
                      style_font[2] ? style_font[2] : CLEAR_FONT);
}

// Uses width and height, not the asked size, so the kind must have laid itself out before this
// call. The parent is read without a test and must not be null. The new position stays stored even
// if the window cannot be made.
result item_control::create_item_window(drawn_window& self, window* parent, int32_t at_x, int32_t at_y,
                                        uint32_t style) {
    x = at_x;
    y = at_y;
    if (parent->allows_child_focus()) style |= WINDOW_FOCUS_CHILD;
    return self.create_at(at_x, at_y, width, height, nullptr, style, parent);
}

vorlak::rect item_control::cell_rect(int32_t slot) const {
    const int32_t r = rows > 0 ? rows : 1;
    // With 3 rows and cells of 100 x 20, slot 4 is in column 1, row 1, giving the rectangle 100,
    // 20, 200, 40.
    const int32_t left = (slot / r) * cell_width, top = (slot % r) * cell_height;
    return {left, top, left + cell_width, top + cell_height};
}

intptr_t item_window_proc(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (msg == plat::WM_SETFOCUS || msg == plat::WM_KILLFOCUS) {
        // The other window of the move comes in wparam; a move within the item's own children
        // changes nothing the item shows.
        const auto other = static_cast<plat::hwnd>(wparam);
        // Zero means the focus comes from or goes to no window known here, which counts as leaving
        // or entering the item.
        if (other == 0 || !plat::is_child_of(h, other)) {
            auto* item = dynamic_cast<drawn_window*>(window_from_hwnd(h));
            // The cast gives null when the handle belongs to no drawn window. Items marked to stay
            // out of the focus list are not repainted.
            if (item != nullptr && (item->style() & WINDOW_NO_FOCUS_LIST) == 0 && item->hwnd() != 0) item->draw();
        }
    }
    return drawn_window_proc(h, msg, wparam, lparam);
}

void install_item_window_proc(drawn_window& self) {
    // The previous procedure is not saved, because item_window_proc passes on directly to
    // drawn_window_proc.
    if (self.hwnd() != 0) plat::set_window_proc(self.hwnd(), item_window_proc);
}

}  // namespace vorlak
