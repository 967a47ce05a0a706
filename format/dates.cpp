#include "format/dates.hpp"

#include <charconv>
#include <cstdlib>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "format/calendar.hpp"
#include "format/words.hpp"
#include "format/zone_data.hpp"

namespace scorvane {

const date::time_zone* tz = nullptr;
std::string clock;

namespace {

const char* const month_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A piece of decimal digits only (leading zeros allowed); anything else is no number.
long number(const std::string& piece) {
    long value = 0;
    if (piece.empty() || piece.size() > 9) throw bad_date("not a number: " + piece);
    for (char c : piece)
        if (c < '0' || c > '9') throw bad_date("not a number: " + piece);
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return value;
}

date::year_month_day calendar_date(const std::vector<std::string>& parts) {
    long y = number(parts[0]), m = number(parts[1]), d = number(parts[2]);
    if (y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) throw bad_date("no such date");
    date::year_month_day ymd{date::year(static_cast<int>(y)), date::month(static_cast<unsigned>(m)),
                             date::day(static_cast<unsigned>(d))};
    if (!ymd.ok()) throw bad_date("no such date");
    return ymd;
}

std::string in_words(const date::year_month_day& ymd) {
    // English is written here; another language as its locale data writes it.
    const std::string& language = words_language();
    if (!language.empty() && language.rfind("en", 0) != 0) {
        std::string written = written_day(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                          static_cast<unsigned>(ymd.day()), language);
        if (!written.empty()) return written;
    }
    return std::string(month_names[static_cast<unsigned>(ymd.month()) - 1]) + " " +
           ord(static_cast<unsigned>(ymd.day())) + ", " + std::to_string(static_cast<int>(ymd.year()));
}

LocalDay from_calendar(const date::year_month_day& ymd) {
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

date::year_month_day to_calendar(LocalDay day) {
    return date::year_month_day{date::year(day.year), date::month(day.month), date::day(day.day)};
}

}  // namespace

std::string ord(long n) {
    const char* suffix = "th";
    if (n == 1 || n == 21 || n == 31)
        suffix = "st";
    else if (n == 2 || n == 22)
        suffix = "nd";
    else if (n == 3 || n == 23)
        suffix = "rd";
    return std::to_string(n) + suffix;
}

std::string norm(long n) {
    std::string text = std::to_string(n);
    return text.size() == 1 ? "0" + text : text;
}

std::string nice_date(const std::string& text) {
    auto parts = split(text, '-');
    if (parts.size() == 1) parts.push_back("01");
    if (parts.size() == 2) parts.push_back("01");
    return in_words(calendar_date(parts));
}

namespace {

// The moment to the minute; minutes hold every year from 0 to 9999.
date::sys_time<std::chrono::minutes> utc_minutes(const std::string& text) {
    auto halves = split(text, 'T');
    if (halves.size() < 2) throw bad_date("no time in the timestamp");
    auto day_parts = split(halves[0], '-');
    if (day_parts.size() < 3) throw bad_date("incomplete date in the timestamp");
    auto time_parts = split(halves[1], ':');
    if (time_parts.size() < 2) throw bad_date("incomplete time in the timestamp");
    auto ymd = calendar_date(day_parts);
    long hour = number(time_parts[0]), minute = number(time_parts[1]);
    if (hour > 23 || minute > 59) throw bad_date("no such time");
    return date::sys_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

}  // namespace

std::chrono::system_clock::time_point utc_moment(const std::string& text) {
    using Clock = std::chrono::system_clock;
    const auto minutes = utc_minutes(text);
    // The system clock counts in units too fine to reach every year a
    // timestamp may name (about 1678 to 2261 with nanoseconds).
    constexpr auto first = std::chrono::ceil<std::chrono::minutes>(Clock::time_point::min());
    constexpr auto last = std::chrono::floor<std::chrono::minutes>(Clock::time_point::max());
    if (minutes < first || minutes > last) throw bad_date("the moment is beyond the clock's range");
    return Clock::time_point(minutes);
}

LocalTime local_time(const std::string& text) {
    const date::sys_seconds utc = utc_minutes(text);
    // Without any zone database the clock shows UTC.
    auto local = tz ? tz->to_local(utc) : date::local_seconds(utc.time_since_epoch());
    auto local_day = date::floor<date::days>(local);
    date::hh_mm_ss<std::chrono::minutes> hm(date::floor<std::chrono::minutes>(local - local_day));
    return {from_calendar(date::year_month_day(local_day)), norm(hm.hours().count()) + ":" + norm(hm.minutes().count())};
}

std::string nice_date2(const std::string& text) {
    const LocalTime when = local_time(text);
    // TRANSLATORS: a kick-off: the day in words, the time "16:00" and the time zone's name "Europe/Berlin".
    return fill(tr("%1$s at %2$s %3$s time."), {day_in_words(when.day), when.time, clock});
}

std::string day_in_words(LocalDay day) { return in_words(to_calendar(day)); }

LocalDay local_day_of(std::chrono::system_clock::time_point when) {
    auto seconds = date::floor<std::chrono::seconds>(when);
    auto local = tz ? tz->to_local(seconds) : date::local_seconds(seconds.time_since_epoch());
    return from_calendar(date::year_month_day(date::floor<date::days>(local)));
}

LocalDay add_days(LocalDay day, int days) {
    return from_calendar(date::year_month_day(date::sys_days(to_calendar(day)) + date::days(days)));
}

namespace {
// The moment a local day starts. Midnight may fall into a gap of a clock
// change: the moment the clock jumps over it then starts the day.
date::sys_seconds day_start(LocalDay day) {
    const date::local_seconds local{date::local_days{to_calendar(day)}};
    return tz ? tz->to_sys(local, date::choose::earliest) : date::sys_seconds(local.time_since_epoch());
}
}  // namespace

std::chrono::system_clock::time_point start_of(LocalDay day) { return day_start(day); }

std::pair<std::string, std::string> utc_dates_of(LocalDay day) {
    const auto first = day_start(day);
    const auto last = day_start(add_days(day, 1)) - std::chrono::seconds(1);
    auto text = [](date::sys_seconds moment) {
        const date::year_month_day ymd(date::floor<date::days>(moment));
        return std::to_string(static_cast<int>(ymd.year())) + "-" + norm(static_cast<unsigned>(ymd.month())) + "-" +
               norm(static_cast<unsigned>(ymd.day()));
    };
    return {text(first), text(last)};
}

void use_zone(const std::string& name) {
    use_own_zone_data();
    tz = date::locate_zone(name);
    clock = tz->name();
}

void find_local_zone() {
    use_own_zone_data();
    // TZ wins, as it does for the C library; its leading ":" only marks a file name.
    if (const char* env = std::getenv("TZ")) {
        std::string name = env;
        if (!name.empty() && name[0] == ':') name.erase(0, 1);
        if (name.empty()) {
            try {
                use_zone("UTC");
                return;
            } catch (const std::exception&) {
            }
        } else {
            try {
                use_zone(name);
                return;
            } catch (const std::exception&) {
                // Not a zone name (a POSIX rule, say): fall back to the machine's zone.
            }
        }
    }
    try {
        use_zone(machine_zone_name());
        return;
    } catch (const std::exception&) {
    }
    // No local zone configured: UTC, as the C library assumes.
    try {
        use_zone("UTC");
    } catch (const std::exception&) {
        tz = nullptr;
        clock = "UTC";
    }
}

}  // namespace scorvane
