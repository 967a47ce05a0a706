#include "service/waiting.hpp"

#include <condition_variable>
#include <thread>

namespace scorvane {

namespace {
WaitHook installed;
}

Wait::Wait(std::optional<WaitClock::time_point> until) : box_at(WaitClock::now()), until_(until) {}

void Wait::finish() {
    // Woken under the lock, so that the waiter, once it has cleared its
    // waker, is never woken through what it has given up.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    if (wake_) wake_();
}

bool Wait::over(WaitClock::time_point now) const { return finished_.load() || (until_ && now >= *until_); }

void Wait::on_finish(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(wake);
}

void set_wait_hook(WaitHook hook) { installed = std::move(hook); }

bool wait_for(Wait& wait) {
    if (installed) return installed(wait);
    // No window to keep alive: block until the wait is over.
    std::mutex m;
    std::condition_variable woken;
    bool done = false;
    wait.on_finish([&] {
        std::lock_guard<std::mutex> lock(m);
        done = true;
        woken.notify_one();
    });
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
        if (done || wait.over(WaitClock::now())) break;
        if (auto until = wait.until())
            woken.wait_until(lock, *until);
        else
            woken.wait_for(lock, std::chrono::milliseconds(100));
    }
    lock.unlock();
    wait.on_finish(nullptr);
    return true;
}

}  // namespace scorvane
