// Dates, times, ordinals and two-digit numbers as the screens write them.
#include <gtest/gtest.h>

#include "zone_keeper.hpp"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include <date/date.h>

#include "format/dates.hpp"

namespace {

using scorvane::bad_date;


// No expected text means the call must fail with bad_date.
struct DateCase {
    std::string input;
    std::optional<std::string> expected;
};

TEST(FormatNiceDate, WritesDatesInWordsOrFails) {
    const std::vector<DateCase> cases = {
        {"2022-03-05", "March 5th, 2022"},
        {"2023-12-22", "December 22nd, 2023"},
        {"2019-08-13", "August 13th, 2019"},
        {"2024-04-23", "April 23rd, 2024"},
        {"2020-02-29", "February 29th, 2020"},
        {"2000-02-29", "February 29th, 2000"},
        {"2023-01-31", "January 31st, 2023"},
        {"2021-11-11", "November 11th, 2021"},
        {"2021-07", "July 1st, 2021"},
        {"1990", "January 1st, 1990"},
        // Pieces after the day are not read.
        {"2022-03-05-17", "March 5th, 2022"},
        {"2021-02-30", std::nullopt},
        {"2021-04-31", std::nullopt},
        {"2021-13-01", std::nullopt},
        {"2021-00-10", std::nullopt},
        {"2021-06-00", std::nullopt},
        {"2019-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"2021--01", std::nullopt},
        {"2021-07-", std::nullopt},
        {"2021-0x-01", std::nullopt},
        {"2021-07-05T10:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("input \"" + c.input + "\"");
        if (c.expected) {
            EXPECT_EQ(scorvane::nice_date(c.input), *c.expected);
        } else {
            EXPECT_THROW(scorvane::nice_date(c.input), bad_date);
        }
    }
}

struct KickoffCase {
    std::string zone;
    std::string input;
    std::optional<std::string> expected;
};

class FormatNiceDate2 : public ZoneKeeper {};

TEST_F(FormatNiceDate2, ConvertsToTheLocalZoneOrFails) {
    const std::vector<KickoffCase> cases = {
        {"Europe/Berlin", "2022-03-05T15:00:00Z", "March 5th, 2022 at 16:00 Europe/Berlin time."},
        {"Europe/London", "2022-03-05T15:00:00Z", "March 5th, 2022 at 15:00 Europe/London time."},
        // Summer time carries the local date past midnight.
        {"Europe/Berlin", "2022-06-30T23:30:00Z", "July 1st, 2022 at 01:30 Europe/Berlin time."},
        // Seconds are dropped, not rounded.
        {"Europe/London", "2022-01-09T09:05:59Z", "January 9th, 2022 at 09:05 Europe/London time."},
        {"Europe/London", "2022-07-09T09:05:00Z", "July 9th, 2022 at 10:05 Europe/London time."},
        // Either side of the switch to summer time on 27 March 2022 at 01:00 UTC.
        {"Europe/Berlin", "2022-03-27T00:59:00Z", "March 27th, 2022 at 01:59 Europe/Berlin time."},
        {"Europe/Berlin", "2022-03-27T01:00:00Z", "March 27th, 2022 at 03:00 Europe/Berlin time."},
        // Southern summer in January (UTC+11), winter in July (UTC+10).
        {"Australia/Sydney", "2022-01-15T10:30:00Z", "January 15th, 2022 at 21:30 Australia/Sydney time."},
        {"Australia/Sydney", "2022-01-15T13:00:00Z", "January 16th, 2022 at 00:00 Australia/Sydney time."},
        {"Australia/Sydney", "2022-07-01T14:00:00Z", "July 2nd, 2022 at 00:00 Australia/Sydney time."},
        // Half-hour offsets.
        {"Asia/Kolkata", "2022-03-05T15:45:00Z", "March 5th, 2022 at 21:15 Asia/Kolkata time."},
        {"Asia/Kolkata", "2021-12-31T18:30:00Z", "January 1st, 2022 at 00:00 Asia/Kolkata time."},
        {"Australia/Adelaide", "2022-01-09T09:05:00Z", "January 9th, 2022 at 19:35 Australia/Adelaide time."},
        // West of UTC the local date falls back a day, over the end of February.
        {"America/New_York", "2022-03-01T02:00:00Z", "February 28th, 2022 at 21:00 America/New_York time."},
        // Years far from now, beyond what the system clock holds.
        {"Europe/London", "2300-01-01T00:00:00Z", "January 1st, 2300 at 00:00 Europe/London time."},
        {"Europe/London", "9999-12-31T23:59:00Z", "December 31st, 9999 at 23:59 Europe/London time."},
        {"Europe/Berlin", "2022-03-05", std::nullopt},
        {"Europe/Berlin", "2022-03-05T15Z", std::nullopt},
        {"Europe/Berlin", "2022-03-05T", std::nullopt},
        {"Europe/Berlin", "2022-03T15:00:00Z", std::nullopt},
        {"Europe/Berlin", "2022-03-05T24:00:00Z", std::nullopt},
        {"Europe/Berlin", "2022-03-05T15:60:00Z", std::nullopt},
        {"Europe/Berlin", "2022-03-05T1a:00:00Z", std::nullopt},
        {"Europe/Berlin", "2022-03-05T15:0b:00Z", std::nullopt},
        {"Europe/Berlin", "2022-03-05T:00:00Z", std::nullopt},
        {"Europe/Berlin", "2022-02-30T15:00:00Z", std::nullopt},
        {"Europe/Berlin", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone + " \"" + c.input + "\"");
        scorvane::use_zone(c.zone);
        if (c.expected) {
            EXPECT_EQ(scorvane::nice_date2(c.input), *c.expected);
        } else {
            EXPECT_THROW(scorvane::nice_date2(c.input), bad_date);
        }
    }
}

TEST(FormatOrd, AddsTheEnglishSuffix) {
    const std::vector<std::pair<long, std::string>> cases = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},   {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"},   {31, "31st"},
        // Only the seven day numbers take another suffix than "th".
        {0, "0th"},   {32, "32th"}, {41, "41th"}, {101, "101th"}, {102, "102th"},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(scorvane::ord(n), expected) << "n = " << n;
}

TEST(FormatNorm, WritesTwoDigitsForOneDigit) {
    const std::vector<std::pair<long, std::string>> cases = {
        {0, "00"}, {9, "09"}, {10, "10"}, {23, "23"}, {59, "59"}, {100, "100"},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(scorvane::norm(n), expected) << "n = " << n;
}

// Sets TZ for one test and puts back what was there.
class FormatLocalZone : public ZoneKeeper {
protected:
    void SetUp() override {
        ZoneKeeper::SetUp();
        if (const char* old = std::getenv("TZ")) saved_env_ = old;
    }
    void TearDown() override {
        if (saved_env_)
            set_tz_variable(*saved_env_);
        else
            remove_tz_variable();
        ZoneKeeper::TearDown();
    }

private:
    std::optional<std::string> saved_env_;
};

TEST_F(FormatLocalZone, TakesTheZoneNamedByTZ) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Europe/Berlin", "Europe/Berlin"},
        {":Europe/London", "Europe/London"},
        {"Australia/Adelaide", "Australia/Adelaide"},
#ifndef _WIN32
        {"", "UTC"},  // (Windows has no empty variables)
#endif
    };
    for (const auto& [env, expected] : cases) {
        SCOPED_TRACE("TZ=\"" + env + "\"");
        set_tz_variable(env);
        scorvane::clock.clear();
        scorvane::find_local_zone();
        EXPECT_EQ(scorvane::clock, expected);
        ASSERT_NE(scorvane::tz, nullptr);
    }
}

TEST_F(FormatLocalZone, FoundZoneConvertsKickoffs) {
    set_tz_variable(":Europe/London");
    scorvane::find_local_zone();
    EXPECT_EQ(scorvane::nice_date2("2022-07-09T09:05:00Z"), "July 9th, 2022 at 10:05 Europe/London time.");
#ifndef _WIN32
    set_tz_variable("");
    scorvane::find_local_zone();
    EXPECT_EQ(scorvane::nice_date2("2022-07-09T09:05:00Z"), "July 9th, 2022 at 09:05 UTC time.");
#endif
}

}  // namespace

TEST(FormatUtcMoment, IsExactOrRefusedBeyondTheClock) {
    using namespace std::chrono;
    EXPECT_EQ(scorvane::utc_moment("2022-03-05T15:07:59Z"),
              system_clock::time_point(date::sys_days(date::March / 5 / 2022) + hours(15) + minutes(7)));
    if constexpr (std::is_same_v<system_clock::period, std::nano>) {
        // A clock in nanoseconds reaches from 1677 to 2262.
        for (const char* text : {"2300-01-01T00:00:00Z", "1600-01-01T00:00:00Z", "9999-12-31T23:59:00Z"}) {
            SCOPED_TRACE(text);
            EXPECT_THROW(scorvane::utc_moment(text), bad_date);
        }
        EXPECT_EQ(scorvane::utc_moment("2262-04-11T23:47:00Z"),
                  system_clock::time_point(date::sys_days(date::April / 11 / 2262) + hours(23) + minutes(47)));
    }
}
