/** @file text_field_keys.cpp The text field's typing and editing keys. */
#include <algorithm>
#include <cstring>

#include "plat/input.h"
#include "plat/msgbox.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/window/window.h"

namespace vorlak {

namespace {

bool is_blank(char c) { return c == ' '; }

bool typable(int32_t c, bool file_name) {
    if (c >= 32 && c <= 126) return true;
    return !file_name && c >= 160 && c <= 255;
}

}  // namespace

// Closes the gap by moving the tail down, terminator included, which is what the + 1 is for.
// Anchor and caret may stand in either order, and both end at the start of the gap. With nothing
// selected the text is unchanged.
void text_field::erase_selection() {
    const int32_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    std::memmove(text_ + from, text_ + to, size_t(length() - to + 1));
    anchor_ = caret_ = from;
}

bool text_field::cannot_grow(int32_t n) const {
    // Only a text exactly at the maximum is refused: one put in longer still takes typing.
    return n == max_length_ || n >= TEXT_FIELD_CAPACITY;
}

// Inserts at the caret or replaces the selection. It returns 0 for a character the field does not
// take, and 1 for one it handled, including one refused with a beep.
int32_t text_field::on_char(int32_t character, int32_t) {
    // The character may come sign-extended from a char (the letters above 127).
    const int32_t c = character & 0xFF;
    if (c == 0 || !typable(c, file_name_)) return 0;
    const int32_t n = length();
    if (anchor_ == caret_) {
        if (cannot_grow(n)) {
            plat::beep();
            return 1;
        }
        // Moves the tail and its terminator up one place. With "abd" and the caret at 2, two bytes
        // move and the new character goes to index 2.
        std::memmove(text_ + caret_ + 1, text_ + caret_, size_t(n - caret_ + 1));
        text_[caret_] = char(c);
        anchor_ = ++caret_;
    } else {
        // No length check is needed here: at least one character goes before one is added, so the
        // text cannot get longer.
        erase_selection();
        const int32_t rest = length();
        std::memmove(text_ + caret_ + 1, text_ + caret_, size_t(rest - caret_ + 1));
        text_[caret_] = char(c);
        anchor_ = ++caret_;
    }
    scroll_caret_into_view();
    repaint();
    return 1;
}

int32_t text_field::on_key_down(int32_t key) {
    // Tab is left to the caller and changes nothing, not even the stored modifiers.
    if (key == int32_t(plat::VK_TAB)) return 0;
    const bool shift = (key & KEY_SHIFT) != 0;
    const bool ctrl = (key & KEY_CTRL) != 0;
    modifiers_ = (shift ? 1 : 0) | (ctrl ? 2 : 0);
    // The low 16 bits are the key itself; the Shift and Ctrl flags were taken from the same number
    // above.
    const uint32_t k = uint32_t(key & 0xFFFF);
    const int32_t n = length();
    switch (k) {
    case plat::VK_BACK:
        if (shift || ctrl) {
            plat::beep();
        } else if (anchor_ != caret_) {
            erase_selection();
        } else if (caret_ == 0) {
            plat::beep();
        } else {
            std::memmove(text_ + caret_ - 1, text_ + caret_, size_t(n - caret_ + 1));
            anchor_ = --caret_;
        }
        if (first_visible_ > caret_) first_visible_ = caret_;
        break;
    case plat::VK_END: {
        caret_ = n;
        if (!shift) anchor_ = caret_;
        first_visible_ = 0;
        const int32_t area = text_area_width();
        // Walks back from the end until the tail no longer fits, then starts the view one
        // character later. As much of the end as possible is shown, with room for the caret.
        for (int32_t i = n; i >= 1; --i)
            if (span_width(i, n) >= area) {
                first_visible_ = i + 1;
                break;
            }
        break;
    }
    case plat::VK_HOME:
        caret_ = 0;
        if (!shift) anchor_ = caret_;
        first_visible_ = 0;
        break;
    case plat::VK_LEFT:
    case plat::VK_NUMPAD0 + 4:
        if (caret_ == 0) {
            if (!shift) anchor_ = caret_;
            break;
        }
        // Ctrl goes back to the blank before the word, or to the start. In "ab cd" the caret moves
        // from 5 to 2, and from there to 0.
        if (ctrl && !is_blank(text_[caret_ - 1])) {
            int32_t i = caret_ - 1;
            while (i > 0 && !is_blank(text_[i])) --i;
            caret_ = i;
        } else {
            --caret_;
        }
        if (first_visible_ > caret_) first_visible_ = caret_;
        // Without Shift the anchor follows the caret and the selection collapses; with Shift it
        // stays and the selection grows or shrinks.
        if (!shift) anchor_ = caret_;
        break;
    case plat::VK_RIGHT:
    case plat::VK_NUMPAD0 + 6:
        if (caret_ < n) {
            if (ctrl && !is_blank(text_[caret_])) {
                int32_t i = caret_;
                while (i < n && !is_blank(text_[i])) ++i;
                // Goes past the blank, onto the start of the next word: in "ab cd" from 0 to 3,
                // and from there to the end at 5.
                caret_ = i < n ? i + 1 : n;
            } else {
                ++caret_;
            }
        } else if (!ctrl) {
            // A step past the end types a blank there, so that a gap can be left before the
            // next word; a full field refuses it like a typed character.
            if (cannot_grow(n)) {
                plat::beep();
            } else {
                text_[n] = ' ';
                text_[n + 1] = '\0';
                caret_ = n + 1;
            }
        }
        scroll_caret_into_view();
        if (!shift) anchor_ = caret_;
        break;
    default:
        return 1;
    }
    repaint();
    return 1;
}

}  // namespace vorlak
