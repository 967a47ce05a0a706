#pragma once
// Dates and numbers written out in words for the screens.
#include <stdexcept>
#include <string>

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
