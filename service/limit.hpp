#pragma once
// The service's request limit: how long to wait after a refusal, when to
// wait before asking at all, and what the waiting box says meanwhile. Pure
// rules, no clock of their own: every moment is given.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace scorvane {

using WaitClock = std::chrono::steady_clock;

// The errorCode of a refusal for asking too often.
constexpr long too_many_requests = 429;

// How many waits in a row one request makes at most; a refusal after the
// last of them is told as an error.
constexpr int max_waits_in_a_row = 3;

// The text of the waiting box while an answer is awaited.
extern const char* const waiting_text;

// What an answer said of the limit: requests left in the current minute
// ("X-Requests-Available-Minute") and seconds until the counter starts again
// ("X-RequestCounter-Reset"), when it said so.
struct LimitHeaders {
    std::optional<long> available;
    std::optional<long> reset;
};

// Reads a header's value as a whole number of at least 0; nothing when it is
// missing or anything else.
std::optional<long> header_number(std::string_view value);

// The first whole number in a text ("... Wait 53 seconds." gives 53).
std::optional<long> number_in(std::string_view text);

// Seconds to wait after a refusal for asking too often: the reset header's,
// else the number in the service's message, else 60; never more than 65;
// then one second of margin.
int refusal_wait(const LimitHeaders& said, std::string_view message);

// The limit as the last answer left it.
struct Budget {
    std::optional<long> available;
    std::optional<WaitClock::time_point> resets_at;
};
// The budget an answer that arrived at `at` leaves.
Budget budget_after(const LimitHeaders& said, WaitClock::time_point at);

// How long the next request waits before it is sent, at `now`: nothing
// unless the last answer said no request is left and its counter has not
// started again yet; then the time until it does (at most 65 s) and one
// second of margin, in whole seconds.
std::optional<int> pacing_wait(const Budget& budget, WaitClock::time_point now);

// The text of the waiting box for a wait of `seconds` seconds.
std::string limit_text(long seconds);

// The box's count of seconds during a wait that ends at `until`. It
// changes at most every 10 s, so that a screen reader is not flooded: the
// count shown since `shown_at` stays until 10 s have passed, then shows the
// seconds left (rounded up).
class Countdown {
public:
    Countdown(WaitClock::time_point start, WaitClock::time_point until);
    // The seconds to show at `now`.
    long seconds(WaitClock::time_point now);
    std::string text(WaitClock::time_point now) { return limit_text(seconds(now)); }

private:
    WaitClock::time_point until_, shown_at_;
    long shown_;
};

}  // namespace scorvane
