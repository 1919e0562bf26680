/** @file marked_list.h The shared part of the choice list and the check box: rows of texts, each behind a small image, in columns. */
#pragma once
#include <cstdint>

#include "vorlak/dialog/item_control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class sprite;
using value_fn = void (*)(int32_t value);

/**
 * Entries laid out column by column, each cell an image (the "off" one, the "on" one over it
 * when the entry is marked) and the entry's text. The kinds decide what "marked" means.
 */
class marked_list : public virtual drawn_window, public virtual item_control {
public:
    marked_list(sprite* off, sprite* on) : off_(off), on_(on) {}

    /// 7 without entries; else the cell and window sizes.
    result layout();
    result create(window* parent, int32_t x, int32_t y, uint32_t style) override;
    void draw() override;
    void on_focus(int32_t gained) override;

    /// The entry under a point of the window; -1 for none (also past the last entry).
    int32_t index_at(int32_t px, int32_t py) const;
    /// The entry a movement key leads to from `from`: Up/Down one row, Left the next column,
    /// Right the previous one, staying put at the edges; -2 for a key that moves nothing.
    int32_t moved(int32_t from, int32_t key) const;

    void set_notify(value_fn fn) { on_activate = fn; }
    value_fn on_change = nullptr;
    value_fn on_activate = nullptr;

protected:
    virtual bool marked(int32_t index) const = 0;
    /// A row's height from the images' height and the style-0 font's size (the check box's
    /// rule; the choice list has its own).
    virtual int32_t row_height(int32_t image_height, int32_t font_size) const;
    /// The entry that carries the dotted focus frame.
    virtual int32_t focus_index() const = 0;
    void draw_row(int32_t index);
    void focus_parent();

private:
    sprite* off_;
    sprite* on_;
};

}  // namespace vorlak
