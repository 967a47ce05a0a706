#pragma once
// Dates and numbers written out in words for the screens.
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace date { class time_zone; }

namespace scorvane {

// The local time zone and its name in the time-zone database, found once at start.
extern const date::time_zone* tz;
extern std::string clock;

// Thrown when a text is not a date or timestamp of the service's forms.
struct bad_date : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// "2022-03-05" -> "March 5th, 2022"; "2021-07" and "1990" are completed with "01".
std::string nice_date(const std::string& text);
// "2022-03-05T15:00:00Z" -> "March 5th, 2022 at 16:00 Europe/Berlin time." in the local zone.
std::string nice_date2(const std::string& text);
// A calendar day in the local zone.
struct LocalDay {
    int year = 1970;
    unsigned month = 1, day = 1;
    bool operator==(const LocalDay&) const = default;
};
// A timestamp of the service in the local zone: its day and its time of day.
struct LocalTime {
    LocalDay day;
    std::string time;  // "20:00", 24-hour
};
// "2022-03-05T15:00:00Z" -> March 5th, 2022 and "16:00" in the local zone; throws bad_date as nice_date2 does.
LocalTime local_time(const std::string& text);
// "2022-03-05T15:00:00Z" -> that moment (to the minute); throws bad_date as local_time does,
// and for a moment the system clock cannot hold.
std::chrono::system_clock::time_point utc_moment(const std::string& text);
// {2026, 12, 18} -> "December 18th, 2026".
std::string day_in_words(LocalDay day);
// The local day of a moment, and the day `days` later (or earlier).
LocalDay local_day_of(std::chrono::system_clock::time_point when);
LocalDay add_days(LocalDay day, int days);
// The moment a local day begins (its midnight, or the moment the clock
// jumps over a midnight that does not exist).
std::chrono::system_clock::time_point start_of(LocalDay day);
// The UTC dates ("2026-12-17", "2026-12-18") of the first and the last moment
// of a local day: the dates to ask the service for to have all its matches.
std::pair<std::string, std::string> utc_dates_of(LocalDay day);
// 1 -> "1st", 22 -> "22nd", 13 -> "13th".
std::string ord(long n);
// 7 -> "07", 12 -> "12".
std::string norm(long n);

// Finds the local zone: the zone named by TZ when it names one, else the
// machine's zone, else UTC. Sets tz and clock.
void find_local_zone();
// Sets tz and clock to the named zone; throws when the database has no such zone.
void use_zone(const std::string& name);

}  // namespace scorvane
