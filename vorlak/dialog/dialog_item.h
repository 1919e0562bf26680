/** @file dialog_item.h The aggregate item: one part of each item kind over one shared window and item base, the kind field choosing which part is in use. */
#pragma once
#include <cstdint>

#include "vorlak/dialog/choice_item.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/hotspot_item.h"
#include "vorlak/dialog/listbox_item.h"

namespace vorlak {

/// Kinds of the aggregate; any other value of its kind field means none.
constexpr int32_t ITEM_KIND_CHECKBOX = 1;
constexpr int32_t ITEM_KIND_LISTBOX = 2;
constexpr int32_t ITEM_KIND_EDITBOX = 4;
constexpr int32_t ITEM_KIND_PICTURE = 8;
constexpr int32_t ITEM_KIND_CHOICE = 16;

/**
 * A text dialog holds one of these and sets its kind before asking for a layout. Every window
 * event and every item operation goes to the part the kind names; a kind naming none takes the
 * window's defaults (nothing happens, keys are not handled). The parts share the entries, the
 * selection and the window, so only one of them is meaningful at a time.
 */
class dialog_item : public listbox_item, public choice_item, public checkbox_item, public hotspot_item, public editbox_item {
public:
    dialog_item();
    ~dialog_item() override;

    int32_t kind = -1;

    /// Resets every part (which also destroys the shared window).
    void reset();
    /// Kind = kind & 31, then that kind's create as a child (0x20); 3 for a kind naming none.
    result create(int32_t new_kind, window* parent, int32_t at_x, int32_t at_y);
    /// Item slot 1: the stored kind's create; 7 when the kind names none.
    result create(window* parent, int32_t at_x, int32_t at_y, uint32_t style) override;
    result create_item(window* parent, int32_t at_x, int32_t at_y, uint32_t style) {
        return create(parent, at_x, at_y, style);
    }
    /// The stored kind's layout; a kind naming none sizes the item 0 by 0 and answers 0.
    result layout();
    /// Areas of a picture item, entries of the other kinds, 0 for none.
    int32_t count();

    // The same initialisation of every part (choice, list box, check box, picture, edit box);
    // the first failure ends the chain and is returned.
    result init(int32_t at_x, int32_t at_y, int32_t w, int32_t h, int32_t pool_bytes);
    result init_in_rect(const vorlak::rect* area, int32_t pool_bytes);
    result init_pool(int32_t pool_bytes);
    result init_shared(int32_t at_x, int32_t at_y, int32_t w, int32_t h, memory_pool* pool);
    result init_shared_in_rect(const vorlak::rect* area, memory_pool* pool);
    result init_shared_pool(memory_pool* pool);

    listbox_item& list_part() { return *this; }
    choice_item& choice_part() { return *this; }
    checkbox_item& checkbox_part() { return *this; }
    hotspot_item& picture_part() { return *this; }
    editbox_item& edit_part() { return *this; }

    void on_click(int32_t x, int32_t y) override;
    void on_left_down(int32_t x, int32_t y) override;
    int32_t on_key_down(int32_t key) override;
    void on_left_double_click(int32_t x, int32_t y) override;
    void on_scroll_end(int32_t id, int32_t position) override;
    void on_scroll(int32_t id, int32_t position) override;
    void on_focus(int32_t gained) override;
    void focus_next() override;
    void draw() override;

private:
    template <typename Init>
    result init_parts(Init init_one);
};

}  // namespace vorlak
