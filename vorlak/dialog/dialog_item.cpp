/** @file dialog_item.cpp The aggregate item's forwarding of events and item operations to the part its kind names. */
#include "vorlak/dialog/dialog_item.h"

namespace vorlak {

// Routes window events and item operations to one of five item parts that share a single window
// and item base, by switching on the kind field. Creation settles the kind first; layout, drawing,
// focus, mouse and key handling then read the same field, so a change of kind while the window
// exists sends its events to a part that did not create it. A kind outside the five falls back to
// the window's own handling, an error or an empty answer. Initialisation ignores the kind and goes
// through the parts in turn.
dialog_item::dialog_item() = default;

// Runs before the destructors of the five parts, so the shared window closes while they all still
// exist.
dialog_item::~dialog_item() { drawn_window::destroy(); }

// The kind is left as it was, so the same part stays in use after a reset.
void dialog_item::reset() {
    choice_item::reset();
    listbox_item::reset();
    checkbox_item::reset();
    hotspot_item::reset();
    editbox_item::reset();
}

// Each round resets one part and then initialises the shared base again, because a part's reset
// also clears what the parts share: the edit box's, for one, destroys the window and resets the
// item. OK is zero, so a nonzero answer leaves at once, and the parts later in the order have then
// not been reset.
template <typename Init>
result dialog_item::init_parts(Init init_one) {
    choice_item::reset();
    if (const result r = init_one()) return r;
    listbox_item::reset();
    if (const result r = init_one()) return r;
    checkbox_item::reset();
    if (const result r = init_one()) return r;
    hotspot_item::reset();
    if (const result r = init_one()) return r;
    editbox_item::reset();
    return init_one();
}

// The lambda holds references to the arguments; that works because init_parts makes its calls
// before this function returns.
result dialog_item::init(int32_t at_x, int32_t at_y, int32_t w, int32_t h, int32_t pool_bytes) {
    return init_parts([&] { return item_control::init(at_x, at_y, w, h, pool_bytes); });
}
result dialog_item::init_in_rect(const vorlak::rect* area, int32_t pool_bytes) {
    return init_parts([&] { return item_control::init_in_rect(area, pool_bytes); });
}
result dialog_item::init_pool(int32_t pool_bytes) {
    return init_parts([&] { return item_control::init_pool(pool_bytes); });
}
result dialog_item::init_shared(int32_t at_x, int32_t at_y, int32_t w, int32_t h, memory_pool* pool) {
    return init_parts([&] { return item_control::init_shared(at_x, at_y, w, h, pool); });
}
result dialog_item::init_shared_in_rect(const vorlak::rect* area, memory_pool* pool) {
    return init_parts([&] { return item_control::init_shared_in_rect(area, pool); });
}
result dialog_item::init_shared_pool(memory_pool* pool) {
    return init_parts([&] { return item_control::init_shared_pool(pool); });
}

result dialog_item::create(int32_t new_kind, window* parent, int32_t at_x, int32_t at_y) {
    // The mask keeps the low five bits: 33 becomes 1, a check box, while 3 stays 3 and names no
    // kind. The value is stored even when the switch then refuses it.
    kind = new_kind & 31;
    switch (kind) {
    case ITEM_KIND_CHECKBOX:
    case ITEM_KIND_LISTBOX:
    case ITEM_KIND_EDITBOX:
    case ITEM_KIND_PICTURE:
    case ITEM_KIND_CHOICE: return create(parent, at_x, at_y, WINDOW_CHILD);
    default: return INVALID_PARAM;
    }
}

// Compares the stored kind without masking it, so 33 written straight into the field names nothing
// here, though the other create would turn it into 1.
result dialog_item::create(window* parent, int32_t at_x, int32_t at_y, uint32_t style) {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: return checkbox_item::create(parent, at_x, at_y, style);
    case ITEM_KIND_LISTBOX: return listbox_item::create(parent, at_x, at_y, style);
    case ITEM_KIND_EDITBOX: return editbox_item::create(parent, at_x, at_y, style);
    case ITEM_KIND_PICTURE: return hotspot_item::create(parent, at_x, at_y, style);
    case ITEM_KIND_CHOICE: return choice_item::create(parent, at_x, at_y, style);
    default: return NOT_INITED;
    }
}

result dialog_item::layout() {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: return checkbox_item::layout();
    case ITEM_KIND_LISTBOX: return listbox_item::layout();
    case ITEM_KIND_EDITBOX: return editbox_item::layout();
    case ITEM_KIND_PICTURE: return hotspot_item::layout();
    case ITEM_KIND_CHOICE: return choice_item::layout();
    default:
        item_control::width = 0;
        item_control::height = 0;
        return OK;
    }
}

int32_t dialog_item::count() {
    switch (kind) {
    case ITEM_KIND_PICTURE: return area_count();
    // These four kinds keep their entries in the one shared item list, so a single call counts for
    // all of them.
    case ITEM_KIND_CHECKBOX:
    case ITEM_KIND_LISTBOX:
    case ITEM_KIND_EDITBOX:
    case ITEM_KIND_CHOICE: return item_count();
    default: return 0;
    }
}

// A picture acts on the click, while the check box, list box and choice list act on the press in
// on_left_down.
void dialog_item::on_click(int32_t px, int32_t py) {
    if (kind == ITEM_KIND_PICTURE) hotspot_item::on_click(px, py);
    else window::on_click(px, py);
}

void dialog_item::on_left_down(int32_t px, int32_t py) {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: checkbox_item::on_left_down(px, py); break;
    case ITEM_KIND_LISTBOX: listbox_item::on_left_down(px, py); break;
    case ITEM_KIND_CHOICE: choice_item::on_left_down(px, py); break;
    // The press is swallowed without even the window's default, since a picture waits for
    // on_click.
    case ITEM_KIND_PICTURE: break;
    default: window::on_left_down(px, py); break;
    }
}

int32_t dialog_item::on_key_down(int32_t key) {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: return checkbox_item::on_key_down(key);
    case ITEM_KIND_LISTBOX: return listbox_item::on_key_down(key);
    case ITEM_KIND_PICTURE: return hotspot_item::on_key_down(key);
    case ITEM_KIND_CHOICE: return choice_item::on_key_down(key);
    case ITEM_KIND_EDITBOX: return 0;  // the text fields take their own keys
    default: return window::on_key_down(key);
    }
}

void dialog_item::on_left_double_click(int32_t px, int32_t py) {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: checkbox_item::on_left_double_click(px, py); break;
    case ITEM_KIND_LISTBOX: listbox_item::on_left_double_click(px, py); break;
    case ITEM_KIND_PICTURE: hotspot_item::on_left_double_click(px, py); break;
    case ITEM_KIND_CHOICE: choice_item::on_left_double_click(px, py); break;
    default: window::on_left_double_click(px, py); break;
    }
}

void dialog_item::on_scroll_end(int32_t id, int32_t position) {
    if (kind == ITEM_KIND_LISTBOX) listbox_item::on_scroll_end(id, position);
    else window::on_scroll_end(id, position);
}

void dialog_item::on_scroll(int32_t id, int32_t position) {
    if (kind == ITEM_KIND_LISTBOX) listbox_item::on_scroll(id, position);
    else window::on_scroll(id, position);
}

void dialog_item::on_focus(int32_t gained) {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: checkbox_item::on_focus(gained); break;
    case ITEM_KIND_LISTBOX: listbox_item::on_focus(gained); break;
    case ITEM_KIND_EDITBOX: editbox_item::on_focus(gained); break;
    case ITEM_KIND_PICTURE: hotspot_item::on_focus(gained); break;
    case ITEM_KIND_CHOICE: choice_item::on_focus(gained); break;
    default: window::on_focus(gained); break;
    }
}

// Only the edit box has fields of its own to step through before the focus moves on to a sibling.
void dialog_item::focus_next() {
    if (kind == ITEM_KIND_EDITBOX) editbox_item::focus_next();
    else window::focus_next();
}

// The class names before the calls switch off virtual dispatch. A plain draw() would land in this
// override again and never end; the same holds for the other event handlers here.
void dialog_item::draw() {
    switch (kind) {
    case ITEM_KIND_CHECKBOX: checkbox_item::draw(); break;
    case ITEM_KIND_LISTBOX: listbox_item::draw(); break;
    case ITEM_KIND_EDITBOX: editbox_item::draw(); break;
    case ITEM_KIND_PICTURE: hotspot_item::draw(); break;
    case ITEM_KIND_CHOICE: choice_item::draw(); break;
    default: drawn_window::draw(); break;
    }
}

}  // namespace vorlak
