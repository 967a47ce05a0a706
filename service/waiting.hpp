#pragma once
// How the service client reaches the person in front of the program, without
// knowing of any window: it waits (for an answer that comes on another
// thread, or for the service's request limit to let it ask again), it tells
// of an error, and it hands work to the thread of the window. The window
// installs all three at start (shell/waiting.cpp); without it, a wait blocks
// the calling thread, an error goes to standard error only, and handed work
// runs at once on the thread that hands it.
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

// The three ways out of the service client.
struct Frontend {
    // Waits, keeping the window alive; empty: block the calling thread.
    WaitHook wait;
    // Shows an error text to the user and returns once it has been read
    // (the error box); empty: nothing is shown.
    std::function<void(const std::string& text)> tell_error;
    // Runs `job` later on the thread of the window; any thread may call it.
    // Empty: `job` runs at once, on the calling thread.
    std::function<void(std::function<void()> job)> post;
};

// Installs the frontend for the rest of the run (an empty one: none).
void install_frontend(Frontend frontend);
// Replaces only the way of waiting (tests that answer waits themselves).
void set_wait_hook(WaitHook hook);

// Waits as the installed frontend does, or blocks when there is none.
bool wait_for(Wait& wait);
// Tells the user of an error as the installed frontend does.
void tell_error(const std::string& text);
// Runs `job` on the window's thread as the installed frontend does.
void post_to_window(std::function<void()> job);

}  // namespace scorvane
