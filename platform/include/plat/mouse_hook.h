/** @file mouse_hook.h Thread mouse hooks: functions that see each mouse message a thread takes from the queue and may swallow it. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat {

/// The hook type of the mouse hooks (the only type this layer offers).
constexpr int32_t WH_MOUSE = 7;
/// The code a hook is called with for a message taken from the queue.
constexpr int32_t HC_ACTION = 0;

/// What a mouse hook learns about the message: where the pointer is (screen), the window the
/// message is for, and its hit-test code.
struct mouse_hook_data {
    point pt{0, 0};
    hwnd window = 0;
    int32_t hit_test = 0;
};

/// Non-zero swallows the message (it is neither returned nor dispatched).
using mouse_hook_proc = intptr_t (*)(int32_t code, uint32_t message, const mouse_hook_data* data);
using hook_handle = uintptr_t;

/// The calling thread's id as the hooks know it.
uint32_t current_thread_id();

/// Installs a hook for the thread `thread_id` (0: every thread); it runs before the hooks
/// installed earlier. 0 (nothing installed) for another type or no procedure.
hook_handle set_windows_hook(int32_t type, mouse_hook_proc proc, uint32_t thread_id);
/// Removes the hook; false when it is not installed.
bool unhook_windows_hook(hook_handle hook);
/// The answer of the hooks installed before `hook` for the same thread; 0 at the end of the
/// chain (the message goes on).
intptr_t call_next_hook(hook_handle hook, int32_t code, uint32_t message, const mouse_hook_data* data);
/// How many hooks are installed now (every thread).
int32_t mouse_hook_count();

/// Runs the calling thread's chain for a mouse message taken from the queue; true when a
/// hook swallowed it. The queue calls it.
bool run_mouse_hooks(uint32_t message, hwnd window, point pt, int32_t hit_test);

}  // namespace plat
