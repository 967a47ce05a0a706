#include "service/limit.hpp"
#include "format/words.hpp"

#include <algorithm>
#include <cctype>

namespace scorvane {

const char* const waiting_text = N_("Waiting for the service.");

namespace {
constexpr long longest = 65;  // seconds; no counter of the service runs longer
constexpr long margin = 1;
constexpr auto quiet = std::chrono::seconds(10);  // the shortest time between two texts

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Digits to a number, saturating far above any wait.
long digits_value(std::string_view digits) {
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 1'000'000) return 1'000'000;
    }
    return value;
}

// A wait as told: never longer than the longest counter, and a second of margin.
int bounded_wait(long seconds) { return static_cast<int>(std::min(seconds, longest) + margin); }

long seconds_up(WaitClock::duration d) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(d).count();
    return ms <= 0 ? 0 : (ms + 999) / 1000;
}
}  // namespace

std::optional<long> header_number(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' ||
                              value.back() == '\n'))
        value.remove_suffix(1);
    if (value.empty() || !std::all_of(value.begin(), value.end(), digit)) return std::nullopt;
    return digits_value(value);
}

std::optional<long> number_in(std::string_view text) {
    auto first = std::find_if(text.begin(), text.end(), digit);
    if (first == text.end()) return std::nullopt;
    auto last = std::find_if_not(first, text.end(), digit);
    return digits_value(std::string_view(&*first, static_cast<size_t>(last - first)));
}

int refusal_wait(const LimitHeaders& said, std::string_view message) {
    long seconds = 60;
    if (said.reset)
        seconds = *said.reset;
    else if (auto told = number_in(message))
        seconds = *told;
    return bounded_wait(seconds);
}

Budget budget_after(const LimitHeaders& said, WaitClock::time_point at) {
    Budget b;
    b.available = said.available;
    if (said.reset) b.resets_at = at + std::chrono::seconds(std::min(*said.reset, longest));
    return b;
}

std::optional<int> pacing_wait(const Budget& budget, WaitClock::time_point now) {
    if (!budget.available || *budget.available > 0 || !budget.resets_at || *budget.resets_at <= now)
        return std::nullopt;
    return bounded_wait(seconds_up(*budget.resets_at - now));
}

std::string limit_text(long seconds) {
    return fill(trn("The service allows only a few requests a minute. Scorvane asks again in %s second.",
                    "The service allows only a few requests a minute. Scorvane asks again in %s seconds.",
                    static_cast<unsigned long>(seconds < 0 ? 100 : seconds)),
                {std::to_string(seconds)});
}

Countdown::Countdown(WaitClock::time_point start, WaitClock::time_point until)
    : until_(until), shown_at_(start), shown_(seconds_up(until - start)) {}

long Countdown::seconds(WaitClock::time_point now) {
    if (now - shown_at_ >= quiet) {
        long left = seconds_up(until_ - now);
        if (left != shown_) {
            shown_ = left;
            shown_at_ = now;
        }
    }
    return shown_;
}

}  // namespace scorvane
