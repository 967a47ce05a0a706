#pragma once
// How a request waits: for an answer that comes on another thread, or for
// the service's request limit to let it ask again. The window installs a
// hook that keeps itself alive meanwhile (and offers Cancel); without one,
// the requesting thread simply blocks.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "service/limit.hpp"

namespace scorvane {

// One wait, shared between the thread that waits and the one that ends it.
class Wait {
public:
    // For an answer: over when finish() is called. For the limit: over at `until`.
    explicit Wait(std::optional<WaitClock::time_point> until = std::nullopt);

    // Ends the wait and wakes the waiter. Any thread.
    void finish();
    // Whether the wait is over at `now`.
    bool over(WaitClock::time_point now) const;
    std::optional<WaitClock::time_point> until() const { return until_; }

    // The waiter's way to be woken at once by finish(); called on the
    // finishing thread. Set before the wait starts, cleared after it.
    void on_finish(std::function<void()> wake);

    // When the waiting box appears if the wait is not over by then.
    WaitClock::time_point box_at;
    // The box's text at a moment (it may change as a count goes down).
    std::function<std::string(WaitClock::time_point)> text;

private:
    std::optional<WaitClock::time_point> until_;
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;
    std::function<void()> wake_;
};

// How long an answer may take before the waiting box appears: fast answers
// show no box, so nothing flickers and nothing is spoken.
constexpr std::chrono::milliseconds box_delay{1000};

// Waits until `wait` is over: true then, false when the user cancelled.
using WaitHook = std::function<bool(Wait& wait)>;

// Installs the hook (an empty one: block the calling thread).
void set_wait_hook(WaitHook hook);

// Waits as the installed hook does, or blocks when there is none.
bool wait_for(Wait& wait);

}  // namespace scorvane
