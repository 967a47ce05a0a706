#include "service/waiting.hpp"

#include <condition_variable>
#include <thread>

namespace scorvane {

namespace {
Frontend installed;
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

void install_frontend(Frontend frontend) { installed = std::move(frontend); }

void set_wait_hook(WaitHook hook) { installed.wait = std::move(hook); }

void tell_error(const std::string& text) {
    if (installed.tell_error) installed.tell_error(text);
}

void post_to_window(std::function<void()> job) {
    if (installed.post)
        installed.post(std::move(job));
    else
        job();
}

bool wait_for(Wait& wait) {
    if (installed.wait) return installed.wait(wait);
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
