/** @file hotspot_item.h The picture item: a grid of areas, each a picture with its text beside it, one of them selected. */
#pragma once
#include <cstdint>
#include <vector>

#include "vorlak/dialog/item_control.h"
#include "vorlak/window/drawn_window.h"
#include "vorlak/window/zone_list.h"

namespace vorlak {

class sprite;

/**
 * Areas are (value, picture) in the order added; area i is shown with entry i of the item's
 * list as its text, so an area added without a text shifts the pairing and an area whose
 * index has no text is not drawn. A click on a picture selects its area; a click callback
 * that answers non-zero then types Return into the dialog. The pictures belong to the caller.
 */
class hotspot_item : public virtual drawn_window, public virtual item_control {
public:
    /// Draws an area's picture in place of the item: (picture, item window, value, x, y).
    using draw_callback = void (*)(sprite* picture, window* item, int32_t value, int32_t x, int32_t y);
    /// Told the value of a clicked area; non-zero ends a modal dialog as with Return.
    using click_callback = int32_t (*)(int32_t value);
    using double_click_callback = int32_t (*)(int32_t value);

    hotspot_item();
    ~hotspot_item() override;

    /// Destroys the window, resets the item, forgets the areas, zones, sizes and callbacks.
    void reset();
    result init(int32_t at_x, int32_t at_y, int32_t w, int32_t h, int32_t pool_bytes);
    result init_in_rect(const vorlak::rect* area, int32_t pool_bytes);
    result init_pool(int32_t pool_bytes);
    result init_shared(int32_t at_x, int32_t at_y, int32_t w, int32_t h, memory_pool* pool);
    result init_shared_in_rect(const vorlak::rect* area, memory_pool* pool);
    result init_shared_pool(memory_pool* pool);

    /// 3 without a picture; else the area, and with a text the entry (text, value).
    result add_area(sprite* picture, const char* text, int32_t value);
    /// 7 without areas (nothing changes); else the picture and text maxima, cell and item size.
    result layout();
    /// 3 without a parent, 7 when it has no system window, else the window's code. The zones
    /// are made here, one per area that fits in columns x rows.
    result create(window* parent, int32_t x, int32_t y, uint32_t style) override;
    void draw() override;
    /// Draws area i into its cell over the parent's background.
    void draw_area(int32_t index);

    /// Value of the area at an index (0 outside); index of the first area with a value (the
    /// area count when none has it). These name areas, not the entries of the item list.
    int32_t value_at(int32_t index) const;
    int32_t index_of_value(int32_t value) const;
    int32_t area_count() const { return static_cast<int32_t>(areas_.size()); }
    sprite* area_picture(int32_t index) const;

    draw_callback set_callback(draw_callback fn);
    /// Ignored unless both are positive (a zero denominator would divide by zero).
    void set_scale(int32_t numerator, int32_t denominator);
    void set_mark_selected(int32_t on) { frame_selected = on; }
    void set_option_a(click_callback fn) { on_area_click = fn; }
    void set_option_b(double_click_callback fn) { on_area_double_click = fn; }

    void on_click(int32_t x, int32_t y) override;
    int32_t on_key_down(int32_t key) override;
    void on_left_double_click(int32_t x, int32_t y) override;
    void on_focus(int32_t gained) override;

    int32_t frame_selected = 0;
    int32_t frame_colour = 0;
    zone_list zones;
    int32_t scale_numerator = 1, scale_denominator = 1;
    int32_t max_picture_width = 0, max_picture_height = 0;
    int32_t max_text_width = 0, line_height_px = 0;
    draw_callback draw_picture = nullptr;
    click_callback on_area_click = nullptr;
    double_click_callback on_area_double_click = nullptr;

private:
    struct area {
        int32_t value;
        sprite* picture;
    };
    /// The area under a point, by the zones; -1 for none.
    int32_t area_at(int32_t px, int32_t py, int32_t* value) const;
    void type_return();
    void move_selection(int32_t to);
    std::vector<area> areas_;
};

/// The frame colour every picture item starts with.
constexpr int32_t HOTSPOT_DEFAULT_FRAME_COLOUR = 0;

}  // namespace vorlak
