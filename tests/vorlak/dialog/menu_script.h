/** @file menu_script.h Steps (keys, clicks, close requests) fed one per tick of the manual clock while a drop-down's tracking loop waits. */
#pragma once
#include <functional>
#include <vector>

#include "plat/clock.h"
#include "plat/timers.h"

namespace dlg {

/// Runs the steps one per 10 ms tick; the tracking loop's idle wait moves the manual clock.
class step_script {
public:
    explicit step_script(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
        plat::use_manual_clock(true, 1000);
        id_ = plat::start_periodic_timer(10, 1, &step_script::tick, this);
    }
    ~step_script() {
        plat::stop_periodic_timer(id_);
        plat::use_manual_clock(false);
    }
    size_t done() const { return next_; }

private:
    static void tick(void* self) {
        auto* s = static_cast<step_script*>(self);
        if (s->next_ < s->steps_.size()) s->steps_[s->next_++]();
    }
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    uint32_t id_ = 0;
};

}  // namespace dlg
