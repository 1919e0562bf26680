/** @file timers.cpp Window timers delivered as messages, and periodic timers run by a timer
 *  thread (or by the manual clock as it advances). */
#include "plat/timers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/messages.h"
#include "window_table.h"

namespace plat {
namespace detail {
namespace {

// True when `a` is at or after `b` on the wrapping millisecond clock.
bool reached(uint32_t a, uint32_t b) { return int32_t(a - b) >= 0; }

// One window timer, identified by window and id together; due is a reading of the wrapping clock
// and is compared through reached.
struct window_timer {
    hwnd window;
    uintptr_t id;
    uint32_t interval;
    uint32_t due;
};
std::vector<window_timer> g_window_timers;

struct periodic {
    uint32_t id;
    uint32_t interval;
    periodic_tick tick;
    void* user;
    uint32_t due;
};

// Keeps the periodic timers and the thread that runs them. mutex_ guards the fields other than
// thread_ and is released during a tick, so callbacks may start or stop timers themselves; cv_
// signals both a changed timer list and the end of a tick.
class periodic_service {
public:
    ~periodic_service() {
        {
            // Setting quit_ under the lock keeps run from missing the notification between its
            // test and its wait. The lock is dropped before the join, since run needs it to leave
            // its wait.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    uint32_t start(uint32_t interval, periodic_tick tick, void* user) {
        std::lock_guard lock(mutex_);
        // Id 0 is skipped when the counter wraps, because start_periodic_timer returns 0 for
        // failure and firing_ uses 0 for no tick in progress.
        const uint32_t id = ++last_id_ == 0 ? ++last_id_ : last_id_;
        timers_.push_back({id, interval, tick, user, now_ms() + interval});
        // The thread is created with the first timer. It blocks on mutex_ until this call returns,
        // so it sees the timer already in the list.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        cv_.notify_all();
        return id;
    }

    // Once this returns true, the tick is not running on another thread and user may be freed. A
    // tick that stops its own timer does not wait, as it would be waiting for itself. An unknown
    // id returns false at once.
    bool stop(uint32_t id) {
        std::unique_lock lock(mutex_);
        const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const periodic& p) { return p.id == id; });
        if (it == timers_.end()) return false;
        timers_.erase(it);
        // A tick already running on another thread finishes before the caller goes on.
        cv_.wait(lock, [&] { return firing_ != id || firing_thread_ == std::this_thread::get_id(); });
        cv_.notify_all();
        return true;
    }

    // Manual clock: every tick due by `now`, in time order, on the calling thread.
    void run_due(uint32_t now) {
        std::unique_lock lock(mutex_);
        while (fire_one(lock, now)) {
        }
    }

    void clock_mode_changed() {
        std::lock_guard lock(mutex_);
        const uint32_t now = now_ms();
        // Old due times came from readings taken before the mode change, so each timer starts a
        // full interval from the current one.
        for (auto& p : timers_) p.due = now + p.interval;
        cv_.notify_all();
    }

private:
    bool fire_one(std::unique_lock<std::mutex>& lock, uint32_t now) {
        periodic* next = nullptr;
        // Picks the earliest due timer; on a tie the one earlier in the list wins. The signed
        // difference keeps the order right across the clock's wrap.
        for (auto& p : timers_)
            if (reached(now, p.due) && (!next || int32_t(p.due - next->due) < 0)) next = &p;
        if (!next) return false;
        // A tick that fell more than an interval behind is not made up for.
        next->due = reached(now, next->due + next->interval) ? now + next->interval : next->due + next->interval;
        // While the lock is off, the callback or another thread may change timers_ and leave next
        // dangling, so the due time is set beforehand and the tick runs from a copy.
        const periodic copy = *next;
        firing_ = copy.id;
        firing_thread_ = std::this_thread::get_id();
        lock.unlock();
        copy.tick(copy.user);
        lock.lock();
        firing_ = 0;
        cv_.notify_all();
        return true;
    }

    void run() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (timers_.empty() || clock_is_manual()) {
                // Without timers, or under the manual clock where run_due does the firing, the
                // thread just looks again every 50 ms or when notified.
                cv_.wait_for(lock, std::chrono::milliseconds(50));
                continue;
            }
            const uint32_t now = now_ms();
            if (fire_one(lock, now)) continue;
            uint32_t wait = 1000;
            // fire_one found nothing due at this same now, so each due - now is a positive
            // distance and the unsigned minimum is meaningful.
            for (const auto& p : timers_) wait = std::min(wait, p.due - now);
            cv_.wait_for(lock, std::chrono::milliseconds(std::max<uint32_t>(wait, 1)));
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<periodic> timers_;
    std::thread thread_;
    uint32_t last_id_ = 0;
    uint32_t firing_ = 0;
    std::thread::id firing_thread_;
    bool quit_ = false;
};

periodic_service& service() {
    static periodic_service s;
    return s;
}

}  // namespace

void run_manual_ticks(uint32_t now) { service().run_due(now); }
void clock_mode_changed() { service().clock_mode_changed(); }

// Reports the first due timer in list order, not the earliest. With remove false the due time
// stays, so the same timer is found again by the next call.
bool take_due_timer(hwnd filter, message& out, bool remove) {
    const uint32_t now = now_ms();
    for (auto& t : g_window_timers) {
        if (filter && t.window != filter) continue;
        if (!reached(now, t.due) || !find(t.window)) continue;
        out = message{};
        out.window = t.window;
        out.id = WM_TIMER;
        out.wparam = t.id;
        out.time = now;
        // Counting from now merges missed periods into one message: interval 100, due 1000, taken
        // at 1350 gives one WM_TIMER and a next due time of 1450.
        if (remove) t.due = now + t.interval;
        return true;
    }
    return false;
}

void forget_window_timers(hwnd h) {
    std::erase_if(g_window_timers, [h](const window_timer& t) { return t.window == h; });
}

}  // namespace detail

uintptr_t set_timer(hwnd window, uintptr_t id, uint32_t interval_ms) {
    if (!detail::find(window) || id == 0 || interval_ms == 0) return 0;
    const uint32_t due = now_ms() + interval_ms;
    // Setting an existing window and id pair again restarts that timer with the new interval
    // instead of adding a second one.
    for (auto& t : detail::g_window_timers)
        if (t.window == window && t.id == id) {
            t.interval = interval_ms;
            t.due = due;
            return id;
        }
    detail::g_window_timers.push_back({window, id, interval_ms, due});
    return id;
}

bool kill_timer(hwnd window, uintptr_t id) {
    const auto before = detail::g_window_timers.size();
    std::erase_if(detail::g_window_timers,
                  [&](const detail::window_timer& t) { return t.window == window && t.id == id; });
    return detail::g_window_timers.size() != before;
}

uint32_t start_periodic_timer(uint32_t interval_ms, uint32_t, periodic_tick tick, void* user) {
    if (!tick || interval_ms == 0) return 0;
    return detail::service().start(interval_ms, tick, user);
}

bool stop_periodic_timer(uint32_t id) { return detail::service().stop(id); }

}  // namespace plat
