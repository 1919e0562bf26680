/** @file editbox_item.h Up to ten labelled single-line text fields laid out in cells: the edit box item. */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "vorlak/dialog/item_control.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

constexpr int32_t EDITBOX_MAX_FIELDS = 10;
constexpr int32_t EDITBOX_DEFAULT_MAX_LENGTH = 10;

/**
 * Each field has a label (entry k of the item list, value k), an initial text and a maximum
 * length. create makes one text_field per field at the right of its label; the fields handle
 * their own keys. After the owner is done it reads the texts with field_text or copy_field_text.
 */
class editbox_item : public virtual drawn_window, public virtual item_control {
public:
    editbox_item();
    ~editbox_item() override;

    /// Deletes the text fields, empties the slots (maximum length 10), resets the item.
    void reset();
    /// 1 when ten fields exist; else the label becomes entry k with value k. A null text is empty.
    result add_field(const char* label, const char* initial_text, int32_t max_length);
    result set_initial_text(const char* text, int32_t index);
    void set_max_lengths(int32_t length);
    int32_t field_count() const { return item_count(); }

    /// The text of a created field; null when that field was not created.
    const char* field_text(int32_t index) const;
    void set_field_text(const char* text, int32_t index);
    /// Copies a created field's text into `out` (`size` bytes, terminated, cut to fit); the
    /// number of characters copied, -1 when there is no such field or no room.
    int32_t copy_field_text(char* out, int32_t size, int32_t index) const;
    text_field* field(int32_t index) const;

    /// 7 without fields; else the label and field widths, the cell and the window size.
    result layout();
    result create(window* parent, int32_t x, int32_t y, uint32_t style) override;
    void draw() override;
    void on_focus(int32_t gained) override;
    /// Tab: the focused text field moves the focus among the fields; without one the focus
    /// goes to the edit box's next sibling.
    void focus_next() override;

    int32_t label_width = 0;
    int32_t field_width = 0;

private:
    std::unique_ptr<text_field> fields_[EDITBOX_MAX_FIELDS];
    std::string initial_[EDITBOX_MAX_FIELDS];
    int32_t max_lengths_[EDITBOX_MAX_FIELDS];
};

}  // namespace vorlak
