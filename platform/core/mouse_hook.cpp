/** @file mouse_hook.cpp The chains of thread mouse hooks. */
#include "plat/mouse_hook.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Keeps mouse hooks in one list behind a mutex, oldest first, and runs them newest first.
// run_mouse_hooks calls just the newest hook that applies to the calling thread; that hook reaches
// older ones by passing its own handle to call_next_hook. Procedures are copied out and called
// after the lock is released, so a hook may add, remove or chain hooks without locking itself out.
struct installed {
    hook_handle handle;
    mouse_hook_proc proc;
    uint32_t thread;
};

std::mutex g_hooks_mutex;
std::vector<installed> g_hooks;  // oldest first
hook_handle g_next_handle = 1;

// Thread 0 stands for a hook on every thread.
bool applies(const installed& h, uint32_t thread) { return h.thread == 0 || h.thread == thread; }

/// The newest hook of the thread older than position `before` (g_hooks.size(): the newest).
const installed* older_than(size_t before, uint32_t thread, size_t* at) {
    // Tests before it decrements, so the unsigned index cannot run below 0: `before` 3 looks at 2,
    // 1 and 0. The result points into g_hooks and holds only under the lock.
    for (size_t i = before; i-- > 0;) {
        if (applies(g_hooks[i], thread)) {
            *at = i;
            return &g_hooks[i];
        }
    }
    return nullptr;
}

}  // namespace

uint32_t current_thread_id() {
    // The lowest bit is set so that no thread gets 0.
    return static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()) | 1u);
}

hook_handle set_windows_hook(int32_t type, mouse_hook_proc proc, uint32_t thread_id) {
    if (type != WH_MOUSE || proc == nullptr) return 0;
    std::lock_guard lock(g_hooks_mutex);
    const hook_handle h = g_next_handle++;
    g_hooks.push_back({h, proc, thread_id});
    return h;
}

bool unhook_windows_hook(hook_handle hook) {
    std::lock_guard lock(g_hooks_mutex);
    const auto it = std::find_if(g_hooks.begin(), g_hooks.end(), [hook](const installed& h) { return h.handle == hook; });
    if (it == g_hooks.end()) return false;
    g_hooks.erase(it);
    return true;
}

intptr_t call_next_hook(hook_handle hook, int32_t code, uint32_t message, const mouse_hook_data* data) {
    mouse_hook_proc next = nullptr;
    {
        std::lock_guard lock(g_hooks_mutex);
        const auto it = std::find_if(g_hooks.begin(), g_hooks.end(), [hook](const installed& h) { return h.handle == hook; });
        // A hook that has removed itself ends the chain with 0.
        if (it == g_hooks.end()) return 0;
        size_t at = 0;
        if (const installed* h = older_than(static_cast<size_t>(it - g_hooks.begin()), it->thread ? it->thread : current_thread_id(), &at))
            next = h->proc;
    }
    return next ? next(code, message, data) : 0;
}

int32_t mouse_hook_count() {
    std::lock_guard lock(g_hooks_mutex);
    return static_cast<int32_t>(g_hooks.size());
}

bool run_mouse_hooks(uint32_t message, hwnd window, point pt, int32_t hit_test) {
    mouse_hook_proc first = nullptr;
    {
        std::lock_guard lock(g_hooks_mutex);
        size_t at = 0;
        if (const installed* h = older_than(g_hooks.size(), current_thread_id(), &at)) first = h->proc;
    }
    if (first == nullptr) return false;
    const mouse_hook_data data{pt, window, hit_test};
    // True tells peek_message to drop the message.
    return first(HC_ACTION, message, &data) != 0;
}

}  // namespace plat
