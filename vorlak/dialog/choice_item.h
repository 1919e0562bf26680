/** @file choice_item.h The choice list: texts in rows and columns, the chosen one marked by its image; and the check box, each entry ticked or not. */
#pragma once
#include <cstdint>

#include "vorlak/dialog/marked_list.h"

namespace vorlak {

/// One entry chosen (the selection); the mouse and the arrows move it, a double click reports it.
class choice_item : public marked_list {
public:
    choice_item();
    ~choice_item() override;
    void reset();

    void on_left_down(int32_t x, int32_t y) override;
    int32_t on_key_down(int32_t key) override;
    void on_left_double_click(int32_t x, int32_t y) override;

protected:
    bool marked(int32_t index) const override { return index == selection; }
    int32_t focus_index() const override { return selection; }
    /// A font at least as tall as the images sets the height, and the row spacing always
    /// comes on top, so that rows of a large font keep their gap.
    int32_t row_height(int32_t image_height, int32_t font_size) const override {
        return (font_size >= image_height ? font_size : image_height) + row_spacing;
    }
};

/// Entries ticked by bits of a 32-bit state word (kept in the selection): a click or Space
/// toggles the entry; a click on an empty cell does nothing.
class checkbox_item : public marked_list {
public:
    checkbox_item();
    ~checkbox_item() override;
    void reset();

    /// 3 without a text; bit n (n = entries before) follows `ticked`, then the entry is added.
    result add_checked(const char* text, int32_t value, int32_t ticked);
    uint32_t state() const { return static_cast<uint32_t>(selection); }
    void set_state_word(uint32_t word);
    void toggle_index(int32_t index);
    bool index_checked(int32_t index) const;
    void set_index_checked(int32_t index, bool on);
    /// The bit of the first entry with the value; a value no entry has changes nothing and
    /// reads as not ticked.
    void toggle_value(int32_t value);
    void set_value_checked(int32_t value, bool on);
    bool value_checked(int32_t value);
    int32_t focus_entry = 0;

    void on_left_down(int32_t x, int32_t y) override;
    int32_t on_key_down(int32_t key) override;
    void on_left_double_click(int32_t x, int32_t y) override;

protected:
    bool marked(int32_t index) const override { return index_checked(index); }
    int32_t focus_index() const override { return focus_entry; }

private:
    /// Index of the first entry with the value; -1 when none has it.
    int32_t entry_of_value(int32_t value);
};

}  // namespace vorlak
