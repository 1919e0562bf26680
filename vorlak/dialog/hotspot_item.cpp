/** @file hotspot_item.cpp The picture item: areas, layout, zones, drawing, mouse and keys. */
#include "vorlak/dialog/hotspot_item.h"

#include <algorithm>
#include <cstdlib>

#include "plat/messages.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/text_draw.h"

namespace vorlak {

namespace {
// Shows a grid of pictures with texts and turns clicks and key presses into one selected area.
// create() runs layout() for the cell and item sizes, makes the window, then lays a zone over the
// picture part of each cell that fits, so the areas have to be added before it. A click goes
// through the zones to a value and from there back to an index, while keys move the index
// directly. Either way move_selection() repaints the two cells concerned.
constexpr int32_t KEY_RETURN_CODE = 13;
// Room between a picture and its text.
constexpr int32_t TEXT_GAP = 4;
}  // namespace

hotspot_item::hotspot_item() : frame_colour(HOTSPOT_DEFAULT_FRAME_COLOUR) {}

// The body runs before the members are destroyed, so the areas and zones still exist while the
// window is taken down.
hotspot_item::~hotspot_item() { drawn_window::destroy(); }

// Each init variant calls this first, so areas, callbacks, scale and frame settings have to be
// given after init; set earlier, they are lost.
void hotspot_item::reset() {
    drawn_window::destroy();
    reset_item();
    areas_.clear();
    zones.release();
    frame_selected = 0;
    max_picture_width = max_picture_height = max_text_width = line_height_px = 0;
    draw_picture = nullptr;
    on_area_click = nullptr;
    on_area_double_click = nullptr;
    scale_numerator = scale_denominator = 1;
    frame_colour = HOTSPOT_DEFAULT_FRAME_COLOUR;
    apply_styles(*this);
}

result hotspot_item::init(int32_t at_x, int32_t at_y, int32_t w, int32_t h, int32_t pool_bytes) {
    reset();
    return item_control::init(at_x, at_y, w, h, pool_bytes);
}
result hotspot_item::init_in_rect(const vorlak::rect* r, int32_t pool_bytes) {
    reset();
    return item_control::init_in_rect(r, pool_bytes);
}
result hotspot_item::init_pool(int32_t pool_bytes) {
    reset();
    return item_control::init_pool(pool_bytes);
}
result hotspot_item::init_shared(int32_t at_x, int32_t at_y, int32_t w, int32_t h, memory_pool* pool) {
    reset();
    return item_control::init_shared(at_x, at_y, w, h, pool);
}
result hotspot_item::init_shared_in_rect(const vorlak::rect* r, memory_pool* pool) {
    reset();
    return item_control::init_shared_in_rect(r, pool);
}
result hotspot_item::init_shared_pool(memory_pool* pool) {
    reset();
    return item_control::init_shared_pool(pool);
}

// The area is stored first and taken back when its text cannot be added, so a failed call leaves
// no picture without its entry. Whatever code add_item() fails with, the caller gets
// OUT_OF_MEMORY.
result hotspot_item::add_area(sprite* picture, const char* text, int32_t value) {
    if (!picture) return INVALID_PARAM;
    try {
        areas_.push_back({value, picture});
    } catch (...) {
        return OUT_OF_MEMORY;
    }
    if (text && add_item(text, value) != OK) {
        areas_.pop_back();
        return OUT_OF_MEMORY;
    }
    return OK;
}

int32_t hotspot_item::value_at(int32_t index) const {
    if (index < 0 || index >= area_count()) return 0;
    return areas_[static_cast<size_t>(index)].value;
}

// Values should be distinct: with two areas of value 5, a click on the second selects the first.
// The answer for a missing value is one past the last index, which draw_area() ignores.
int32_t hotspot_item::index_of_value(int32_t value) const {
    for (int32_t i = 0; i < area_count(); ++i)
        if (areas_[static_cast<size_t>(i)].value == value) return i;
    return area_count();
}

sprite* hotspot_item::area_picture(int32_t index) const {
    if (index < 0 || index >= area_count()) return nullptr;
    return areas_[static_cast<size_t>(index)].picture;
}

hotspot_item::draw_callback hotspot_item::set_callback(draw_callback fn) {
    const draw_callback old = draw_picture;
    draw_picture = fn;
    return old;
}

void hotspot_item::set_scale(int32_t numerator, int32_t denominator) {
    if (numerator <= 0 || denominator <= 0) return;
    scale_numerator = numerator;
    scale_denominator = denominator;
}

result hotspot_item::layout() {
    if (areas_.empty()) return NOT_INITED;
    apply_styles(*this);
    max_picture_width = max_picture_height = max_text_width = 0;
    for (int32_t i = 0; i < area_count(); ++i) {
        const sprite* p = areas_[static_cast<size_t>(i)].picture;
        // Multiplying first keeps the fraction until the end: a width of 33 at scale 3/2 gives 99
        // / 2 = 49, where dividing first would leave it at 33.
        max_picture_width = std::max(max_picture_width, p->source_width() * scale_numerator / scale_denominator);
        max_picture_height = std::max(max_picture_height, p->source_height() * scale_numerator / scale_denominator);
        if (const char* t = text_at(i)) max_text_width = std::max(max_text_width, text_width(*this, t));
    }
    line_height_px = line_height(*this);
    // With row_spacing 4, margin 2, pictures up to 40 x 32, texts up to 50 wide and a line height
    // of 16, a cell is 94 x 36. TEXT_GAP is not added, so the gap before the text comes out of the
    // margins.
    cell_height = row_spacing + std::max(max_picture_height, line_height_px);
    cell_width = 2 * margin + max_text_width + max_picture_width;
    rows = std::min(area_count(), asked_rows);
    // A free width keeps the asked columns and grows the item to hold them. A fixed width decides
    // the columns instead: 200 with cells of 94 gives 2, and less than one cell gives 0, for which
    // create() adds no zones.
    if (!fixed_width() || asked_width == 0) {
        columns = asked_columns;
        item_control::width = std::max(cell_width * asked_columns, asked_width);
    } else {
        columns = cell_width > 0 ? asked_width / cell_width : 0;
        item_control::width = asked_width;
    }
    if (!fixed_height() || asked_height == 0) {
        item_control::height = cell_height * rows + row_spacing;
    } else {
        // A box lower than one cell keeps one row, so that drawing and hit tests never
        // divide by zero.
        rows = std::max(1, cell_height > 0 ? asked_height / cell_height : 1);
        item_control::height = asked_height;
    }
    return OK;
}

result hotspot_item::create(window* parent, int32_t at_x, int32_t at_y, uint32_t style) {
    if (!parent) return INVALID_PARAM;
    if (parent->hwnd() == 0) return NOT_INITED;
    // An item without areas still gets its window: layout() then changes nothing and the zone loop
    // below does not run.
    layout();
    const result made = create_item_window(*this, parent, at_x, at_y, style);
    if (made != OK) return made;
    install_item_window_proc(*this);
    zones.init(area_count());
    const int32_t top = std::abs(cell_height - max_picture_height) / 2;
    // Only the areas that find a cell get a zone.
    const int32_t cells = columns > 0 && rows > 0 ? columns * rows : 0;
    // Each zone carries the area's value as its id and is only as wide as the widest picture, so a
    // click on the text beside it selects nothing.
    for (int32_t index = 0; index < std::min(cells, area_count()); ++index) {
        const vorlak::rect cell = cell_rect(index);
        zones.add(value_at(index), 0, cell.left, top + cell.top, max_picture_width, cell_height);
    }
    apply_styles(*this);
    return OK;
}

void hotspot_item::draw_area(int32_t i) {
    window* p = drawn_window::parent();
    if (!p || i < 0 || i >= area_count() || i >= item_count() || !has_pixels()) return;
    const vorlak::rect cell = cell_rect(i);
    const int32_t cx = cell.left;
    const int32_t cy = cell.top + row_spacing / 2;
    // Copying the parent's background over the cell wipes the old picture, frame and text, which
    // lets move_selection() repaint single cells.
    if (auto* back = dynamic_cast<drawn_window*>(p))
        back->copy_to(this, item_control::x + cx, item_control::y + cy, cx, cy, cell_width, cell_height);
    sprite* picture = areas_[static_cast<size_t>(i)].picture;
    const int32_t w = picture->source_width() * scale_numerator / scale_denominator;
    const int32_t h = picture->source_height() * scale_numerator / scale_denominator;
    // Smaller pictures are centred in the room of the largest: 30 wide where the widest is 40
    // starts 5 pixels in.
    const int32_t px = cx + (max_picture_width - w) / 2;
    const int32_t py = cy + (cell_height - h) / 2;
    // The callback gets the position but not the scale. It draws into this same window, so the
    // item's styles are applied again before the text is drawn.
    if (!draw_picture) {
        picture->draw_scaled(this, px, py, scale_numerator, scale_denominator);
    } else {
        draw_picture(picture, this, value_at(i), px, py);
        apply_styles(*this);
    }
    if (i == selection && frame_selected != 0) draw_bevel_ltrb(px, py, px + w - 1, py + h - 1, frame_colour, frame_colour);
    const vorlak::rect box{cx + max_picture_width + TEXT_GAP, cy, cx + cell_width, cy + cell_height};
    draw_string_vcentered(*this, text_at(i), &box);
}

void hotspot_item::draw() {
    window* p = drawn_window::parent();
    if (!p || !has_pixels()) return;
    if (auto* back = dynamic_cast<drawn_window*>(p))
        back->copy_to(this, item_control::x, item_control::y, 0, 0, surface_width(), surface_height());
    for (int32_t i = 0; i < area_count(); ++i) draw_area(i);
}

// `value` is written only on a hit; on -1 it keeps what the caller put there.
int32_t hotspot_item::area_at(int32_t px, int32_t py, int32_t* value) const {
    int32_t id = 0;
    if (zones.hit_test(px, py, &id, nullptr) < 0) return -1;
    *value = id;
    return 0;
}

void hotspot_item::type_return() {
    // Taken by the keyboard like a typed Return: a modal dialog ends as with OK.
    if (hwnd() != 0) plat::post_message(hwnd(), plat::WM_KEYDOWN, KEY_RETURN_CODE, 0);
}

// `selection` changes before the drawing because draw_area() compares against it: the old cell
// then loses its frame and the new one gains it.
void hotspot_item::move_selection(int32_t to) {
    const int32_t old = selection;
    selection = to;
    draw_area(old);
    draw_area(to);
    flush();
}

// The callback runs while `selection` still names the previous area. Return is posted last, so
// whoever handles it finds the new selection.
void hotspot_item::on_click(int32_t px, int32_t py) {
    int32_t value = 0;
    if (area_at(px, py, &value) < 0) return;
    const int32_t answer = on_area_click ? on_area_click(value) : 0;
    move_selection(index_of_value(value));
    if (answer != 0) type_return();
}

// Leaves the selection as it is; only the callback's answer counts here.
void hotspot_item::on_left_double_click(int32_t px, int32_t py) {
    int32_t value = 0;
    if (area_at(px, py, &value) < 0) return;
    if (on_area_double_click && on_area_double_click(value) != 0) type_return();
}

// At the first or last area the key still answers 1, as handled, but nothing moves or is redrawn.
int32_t hotspot_item::on_key_down(int32_t key) {
    // Keys are compared whole: with a modifier held they match nothing.
    switch (key) {
    case 0x26:
    case 0x68:
        if (selection > 0) move_selection(selection - 1);
        return 1;
    case 0x28:
    case 0x62:
        if (selection < area_count() - 1) move_selection(selection + 1);
        return 1;
    default: return 0;
    }
}

void hotspot_item::on_focus(int32_t) {
    redraw();
    flush();
}

}  // namespace vorlak
