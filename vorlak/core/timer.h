/** @file timer.h Periodic callback records whose ticks arrive as timer messages at one hidden
 *  library window, so that every callback runs inside a pump on the user-interface thread. */
#pragma once
#include <atomic>
#include <cstdint>

#include "plat/types.h"
#include "vorlak/core/result.h"

namespace vorlak {

/// Default accuracy asked of a fast timer, in milliseconds.
constexpr uint32_t TIMER_DEFAULT_RESOLUTION = 5;
/// Intervals below this run on the platform's periodic timer thread; longer ones are window
/// timers of the hidden window.
constexpr uint32_t TIMER_WINDOW_THRESHOLD = 50;

class timer {
public:
    using callback_fn = void (*)(intptr_t context);
    using callback_with_arg_fn = void (*)(intptr_t context, intptr_t argument);

    /// Takes a reference on the hidden timer window (made on the first reference).
    timer();
    /// Stops the timer and drops the reference (the last one destroys the window).
    ~timer();
    timer(const timer&) = delete;
    timer& operator=(const timer&) = delete;

    void set(callback_fn callback, intptr_t context, uint32_t interval, uint32_t resolution = TIMER_DEFAULT_RESOLUTION);
    void set_with_arg(callback_with_arg_fn callback, intptr_t context, intptr_t argument, uint32_t interval,
                      uint32_t resolution = TIMER_DEFAULT_RESOLUTION);
    /// NOT_INITED without a callback; SYSTEM when the platform refuses the timer; else OK.
    result start();
    result start_with(callback_fn callback, intptr_t context, uint32_t interval,
                      uint32_t resolution = TIMER_DEFAULT_RESOLUTION);
    result start_with_arg(callback_with_arg_fn callback, intptr_t context, intptr_t argument, uint32_t interval,
                          uint32_t resolution = TIMER_DEFAULT_RESOLUTION);
    /// Ends the running timer; a tick already queued for it runs nothing.
    void stop();
    /// stop, then forgets callbacks, argument, context and interval.
    void reset();

    bool running() const { return timer_id != 0; }

    // The record. `pending` and `skip` are shared with the timer thread.
    uintptr_t timer_id = 0;
    callback_fn callback = nullptr;
    callback_with_arg_fn callback_with_arg = nullptr;
    intptr_t argument = 0;
    intptr_t context = 0;
    uint32_t interval = 0;
    std::atomic<uint32_t> pending{0};
    uint32_t resolution = TIMER_DEFAULT_RESOLUTION;
    std::atomic<uint32_t> skip{0};

    /// The periodic tick (timer thread): posts one timer message unless the last is still
    /// unhandled; a tick that finds one unhandled is dropped, and so is the tick after it.
    static void tick(void* record);

private:
    uint32_t serial_ = 0;  // changes at every start and stop; queued ticks must match it
};

/// The hidden timer window (0 while none exists).
plat::hwnd timer_window();

}  // namespace vorlak
