/** @file window_events.h Internal: the scope of one key press during which each window sees its (0, key) character event once. */
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace vorlak {

class window;

/// Opened by the keyboard rule for every key-down message it delivers (and by a key-down
/// delivery that starts outside one). While it is open, a window that is handed the (0, key)
/// character event a second time answers with its first result and sees nothing.
class key_press_scope {
public:
    /// `only_if_none`: join the press already being delivered, if any.
    explicit key_press_scope(bool only_if_none = false);
    ~key_press_scope();
    key_press_scope(const key_press_scope&) = delete;
    key_press_scope& operator=(const key_press_scope&) = delete;

private:
    std::vector<std::pair<const window*, int32_t>> delivered_;
    std::vector<std::pair<const window*, int32_t>>* outer_ = nullptr;
    bool opened_ = false;
};

}  // namespace vorlak
