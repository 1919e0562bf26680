/** @file input_state.h Raw input waiting in the queue and the state that routes it. */
#pragma once
#include <cstdint>

#include "plat/messages.h"
#include "plat/types.h"

namespace plat::detail {

/// One OS input event as it arrived; it becomes a window message only when a peek reaches
/// it, so capture and tracking set by earlier messages decide where it goes.
struct raw_input {
    enum kind_t { KEY, MOVE, BUTTON, CLOSE } kind = KEY;
    uint32_t vk = 0;
    bool down = false;
    bool was_down = false;
    int32_t character = -1;
    uint16_t repeat = 1;
    int button = 0;
    point pt{};
    uint32_t time = 0;
    uint32_t modifiers = 0;
};

/// A caption drag or border sizing in progress (default processing of a press on the frame).
struct tracking_state {
    bool active = false;
    hwnd window = 0;
    intptr_t hit = 0;
    point start{};
    rect start_rect{};  // in the parent's coordinates (the screen for top-level windows)
};

struct last_press {
    bool valid = false;
    hwnd window = 0;
    int button = 0;
    uint32_t time = 0;
    point pt{};
};

struct input_state {
    bool keys[256]{};
    point cursor{};
    hwnd capture = 0;
    hwnd focus = 0;
    hwnd active = 0;
    hwnd close_receiver = 0;
    tracking_state tracking;
    last_press last;
    uint32_t message_modifiers = 0;
    mouse_hook hook = nullptr;
};

input_state& input();
void queue_input(const raw_input& e);
uint32_t modifiers_now();

}  // namespace plat::detail
