// Row texts of Today's matches and of a team's matches, the local day they
// are made for, the row selected first, and the details of a match being
// played or decided on penalties. TZ is Europe/Berlin.
#include <date/date.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/dates.hpp"
#include "screens/matches/rows.hpp"
#include "screens/today/rows.hpp"
#include "service/json.hpp"
#include "service/paths.hpp"
#include "zone_keeper.hpp"

namespace {

using scorvane::Json;
using scorvane::LocalDay;
using Rows = std::vector<std::string>;

// The text must be a whole JSON value, so a string carries its own quotes inside the raw literal,
// as in R"("TIMED")"; a bare word such as TIMED would not parse.
Json J(const std::string& text) { return Json::parse(text); }


// A change of one member of a match; no value removes the member.
using Change = std::pair<std::string, std::optional<std::string>>;

// Takes the match by value, so the shared base_match is left as it was and each case starts from
// the same state. A change replaces a whole top-level member and merges nothing: setting
// competition to {"id": 1} also drops its name.
Json changed(Json match, const std::vector<Change>& changes) {
    for (const auto& [key, value] : changes) {
        // An empty optional and the text "null" are different inputs: the first leaves the key out
        // of the match, the second keeps the key with a JSON null. The cases use both, for
        // instance for awayTeam.
        if (value)
            match[key] = J(*value);
        else
            match.erase(key);
    }
    return match;
}

// The starting point of the row cases: 19:00 UTC in December is 20:00 in Berlin, and both
// full-time goals are null, so an unchanged match gives a row with a clock time and no score.
const Json base_match = J(R"({
    "competition": {"id": 2021, "name": "Premier League"},
    "season": {"startDate": "2026-08-15"},
    "utcDate": "2026-12-17T19:00:00Z", "status": "TIMED",
    "homeTeam": {"id": 57, "name": "Arsenal FC"}, "awayTeam": {"id": 397, "name": "Brighton & Hove Albion FC"},
    "score": {"winner": null, "duration": "REGULAR", "fullTime": {"home": null, "away": null},
              "halfTime": {"home": null, "away": null}}})");

// Builds JSON text for the score member. The extra text goes in right after the fullTime object,
// so it has to begin with a comma, as in R"(, "penalties": {...})". The winner is HOME_TEAM
// whatever the goals, and there is no halfTime, because the result replaces the score of
// base_match entirely.
std::string score(const char* duration, int home, int away, const char* extra = "") {
    return std::string(R"({"winner": "HOME_TEAM", "duration": ")") + duration + R"(", "fullTime": {"home": )" +
           std::to_string(home) + R"(, "away": )" + std::to_string(away) + "}" + extra + "}";
}

// The changes are applied to base_match in order, and the label is printed on failure to tell
// which case broke.
struct RowCase {
    std::string label;
    std::vector<Change> changes;
    std::string expected;
};

using TodayRows = BerlinTime;

// A known status other than TIMED or SCHEDULED puts its own words in front of the row; otherwise
// the local kick-off time stands there, and with no readable kick-off the row starts at the teams.
// The score is chosen separately from the prefix: the unknown status LIVE still shows 1 and 0
// behind "20:00: ".
TEST_F(TodayRows, DayRowByStatus) {
    // The tail expected whenever no score can be shown, whether the goals are null, missing or not
    // numbers.
    const std::string teams = "Arsenal FC verses Brighton & Hove Albion FC. Premier League";
    const std::string two_one = "Arsenal FC 2, Brighton & Hove Albion FC 1. Premier League";
    // On penalties the full-time goals include the shoot-out, so it is subtracted: 5 to 4 less 4
    // to 3 gives 1 to 1, and 3 to 2 less 2 to 1 gives the same while the shoot-out is under way.
    // When penalties are not given the score before them cannot be worked out, so the row names
    // the teams without one instead of showing 5 to 4.
    const std::vector<RowCase> cases = {
        {"timed", {}, "20:00: " + teams},
        {"scheduled", {{"status", R"("SCHEDULED")"}}, "20:00: " + teams},
        {"after UTC midnight", {{"utcDate", R"("2026-12-17T23:30:00Z")"}}, "00:30: " + teams},
        {"summer time", {{"utcDate", R"("2026-07-01T18:45:00Z")"}}, "20:45: " + teams},
        {"in play", {{"status", R"("IN_PLAY")"}, {"score", score("REGULAR", 2, 1)}}, "In play: " + two_one},
        {"in play in extra time",
         {{"status", R"("IN_PLAY")"}, {"score", score("EXTRA_TIME", 2, 1)}},
         "Extra time: " + two_one},
        {"extra time status",
         {{"status", R"("EXTRA_TIME")"}, {"score", score("EXTRA_TIME", 2, 1)}},
         "Extra time: " + two_one},
        {"shoot-out under way",
         {{"status", R"("PENALTY_SHOOTOUT")"},
          {"score", score("PENALTY_SHOOTOUT", 3, 2, R"(, "penalties": {"home": 2, "away": 1})")}},
         "Penalties: Arsenal FC 1, Brighton & Hove Albion FC 1, 2 to 1 on penalties. Premier League"},
        {"half time",
         {{"status", R"("PAUSED")"}, {"score", score("REGULAR", 1, 0)}},
         "Half time: Arsenal FC 1, Brighton & Hove Albion FC 0. Premier League"},
        {"full time", {{"status", R"("FINISHED")"}, {"score", score("REGULAR", 2, 1)}}, "Full time: " + two_one},
        {"after extra time",
         {{"status", R"("FINISHED")"}, {"score", score("EXTRA_TIME", 2, 1)}},
         "After extra time: " + two_one},
        {"after penalties: full time less the shoot-out",
         {{"status", R"("FINISHED")"},
          {"score", score("PENALTY_SHOOTOUT", 5, 4, R"(, "penalties": {"home": 4, "away": 3})")}},
         "After penalties: Arsenal FC 1, Brighton & Hove Albion FC 1, 4 to 3 on penalties. Premier League"},
        {"after penalties, shoot-out not given",
         {{"status", R"("FINISHED")"}, {"score", score("PENALTY_SHOOTOUT", 5, 4)}},
         "After penalties: " + teams},
        {"postponed", {{"status", R"("POSTPONED")"}}, "Postponed: " + teams},
        {"suspended with a score",
         {{"status", R"("SUSPENDED")"}, {"score", score("REGULAR", 2, 1)}},
         "Suspended: " + two_one},
        {"cancelled", {{"status", R"("CANCELLED")"}}, "Cancelled: " + teams},
        {"awarded",
         {{"status", R"("AWARDED")"}, {"score", score("REGULAR", 3, 0)}},
         "Awarded: Arsenal FC 3, Brighton & Hove Albion FC 0. Premier League"},
        {"home name null",
         {{"homeTeam", R"({"id": null, "name": null})"}},
         "20:00: To be decided verses Brighton & Hove Albion FC. Premier League"},
        {"away team missing", {{"awayTeam", std::nullopt}}, "20:00: Arsenal FC verses To be decided. Premier League"},
        {"no competition", {{"competition", std::nullopt}}, "20:00: Arsenal FC verses Brighton & Hove Albion FC."},
        {"competition without name",
         {{"competition", R"({"id": 1})"}},
         "20:00: Arsenal FC verses Brighton & Hove Albion FC."},
        {"in play without score", {{"status", R"("IN_PLAY")"}, {"score", std::nullopt}}, "In play: " + teams},
        {"score not numbers",
         {{"status", R"("FINISHED")"}, {"score", R"({"fullTime": {"home": "2", "away": 1}})"}},
         "Full time: " + teams},
        {"unknown status with a score",
         {{"status", R"("LIVE")"}, {"score", score("REGULAR", 1, 0)}},
         "20:00: Arsenal FC 1, Brighton & Hove Albion FC 0. Premier League"},
        {"no status", {{"status", std::nullopt}}, "20:00: " + teams},
        {"kick-off no timestamp", {{"utcDate", R"("TBD")"}}, teams},
        {"kick-off missing, finished",
         {{"utcDate", std::nullopt}, {"status", R"("FINISHED")"}, {"score", score("REGULAR", 2, 1)}},
         "Full time: " + two_one},
        {"kick-off a number", {{"utcDate", "1700000000"}}, teams},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scorvane::day_match_row(changed(base_match, c.changes)), c.expected) << c.label;
    // Input that is not an object is treated as a match with nothing known: both teams get the
    // placeholder, and there is no time and no competition after the full stop.
    EXPECT_EQ(scorvane::day_match_row(J("null")), "To be decided verses To be decided.");
    EXPECT_EQ(scorvane::day_match_row(J("[1, 2]")), "To be decided verses To be decided.");
}

// A team's matches spread over a season, so the row leads with the local date, and only a match
// still to come adds the time. A plain finished match has no status word. Extra time and penalties
// join the date after a comma in lower case, while other known statuses follow it as a separate
// part, as in "December 27th, 2025: Postponed: ".
TEST_F(TodayRows, TeamRowByStatus) {
    const std::string teams = "Arsenal FC verses Brighton & Hove Albion FC. Premier League";
    const std::string two_one = "Arsenal FC 2, Brighton & Hove Albion FC 1. Premier League";
    // Holds JSON text with its quotes, because changed() parses it. 15:00 UTC is 16:00 in Berlin,
    // so the date is the same in both zones.
    const std::string played = R"("2025-12-27T15:00:00Z")";
    // The date is the local one: 23:15 UTC on December 27th is 00:15 on the 28th in Berlin. A
    // timestamp with month 13 counts as no kick-off, so the date is left out rather than guessed.
    // Missing names do not hide a score.
    const std::vector<RowCase> cases = {
        {"finished",
         {{"utcDate", played}, {"status", R"("FINISHED")"}, {"score", score("REGULAR", 2, 1)}},
         "December 27th, 2025: " + two_one},
        {"finished after local midnight",
         {{"utcDate", R"("2025-12-27T23:15:00Z")"}, {"status", R"("FINISHED")"}, {"score", score("REGULAR", 2, 1)}},
         "December 28th, 2025: " + two_one},
        {"to come", {{"utcDate", R"("2026-01-03T17:30:00Z")"}}, "January 3rd, 2026 at 18:30: " + teams},
        {"scheduled in summer",
         {{"utcDate", R"("2026-08-22T14:00:00Z")"}, {"status", R"("SCHEDULED")"}},
         "August 22nd, 2026 at 16:00: " + teams},
        {"after extra time",
         {{"utcDate", played}, {"status", R"("FINISHED")"}, {"score", score("EXTRA_TIME", 2, 1)}},
         "December 27th, 2025, after extra time: " + two_one},
        {"after penalties",
         {{"utcDate", played},
          {"status", R"("FINISHED")"},
          {"score", score("PENALTY_SHOOTOUT", 5, 4, R"(, "penalties": {"home": 4, "away": 3})")}},
         "December 27th, 2025, after penalties: Arsenal FC 1, Brighton & Hove Albion FC 1, 4 to 3 on penalties. "
         "Premier League"},
        {"in play",
         {{"utcDate", played}, {"status", R"("IN_PLAY")"}, {"score", score("REGULAR", 2, 1)}},
         "December 27th, 2025: In play: " + two_one},
        {"postponed", {{"utcDate", played}, {"status", R"("POSTPONED")"}}, "December 27th, 2025: Postponed: " + teams},
        {"unknown status",
         {{"utcDate", played}, {"status", R"("LIVE")"}, {"score", score("REGULAR", 2, 1)}},
         "December 27th, 2025: " + two_one},
        {"kick-off no timestamp", {{"utcDate", R"("2025-13-01T10:00:00Z")"}}, teams},
        {"null names, finished",
         {{"utcDate", played},
          {"status", R"("FINISHED")"},
          {"homeTeam", R"({"name": null})"},
          {"awayTeam", "null"},
          {"score", score("REGULAR", 2, 1)}},
         "December 27th, 2025: To be decided 2, To be decided 1. Premier League"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scorvane::team_match_row(changed(base_match, c.changes)), c.expected) << c.label;
    // An empty season still gives one row, so the list has something at index 0, the row that
    // first_team_row selects for no matches.
    EXPECT_EQ(scorvane::team_match_rows(Json::array()), Rows{"No matches in this season."});
}

// Values are percent-encoded before they go into a path, so "&x=1" cannot start a new parameter
// and "5/../x" stays one path segment. Commas between ids stay plain as separators, while a comma
// inside an id becomes %2C. An empty season drops the query altogether, and a null id is written
// as None.
TEST(TodayPaths, DayAndTeamMatches) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {scorvane::day_matches_path("2026-12-16", "2026-12-17"), "matches?dateFrom=2026-12-16&dateTo=2026-12-17"},
        {scorvane::day_matches_path("2026-12-16&x=1", "2026"), "matches?dateFrom=2026-12-16%26x%3D1&dateTo=2026"},
        {scorvane::team_matches_path(Json(57), "2025"), "teams/57/matches?season=2025"},
        {scorvane::team_matches_path(Json(57), ""), "teams/57/matches"},
        {scorvane::team_matches_path(Json("5/../x"), "2025"), "teams/5%2F..%2Fx/matches?season=2025"},
        {scorvane::team_matches_path(Json(), "2025"), "teams/None/matches?season=2025"},
        {scorvane::matches_by_ids_path(Json::array({501, 502})), "matches?ids=501,502"},
        {scorvane::matches_by_ids_path(Json::array({501, "7,8&x"})), "matches?ids=501,7%2C8%26x"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(path, expected);
}

// The dates are the UTC dates of the first and the last moment of the local day, both inclusive.
// December 17th in Berlin runs from 23:00 UTC on the 16th to just before 23:00 on the 17th, which
// gives the 16th and 17th. New York is behind UTC, so its day reaches into the 18th, and in UTC
// itself both dates are equal.
TEST_F(TodayRows, UtcDatesTheLocalDaySpans) {
    struct Case {
        std::string zone;
        LocalDay day;
        std::string from, to;
    };
    // On the days of the clock changes the offset differs between the two ends. March 29th in
    // Berlin runs from 23:00 UTC to 22:00 UTC the next day, October 25th from 22:00 to 23:00, so
    // one offset for the whole day would misplace one end.
    const std::vector<Case> cases = {
        {"Europe/Berlin", {2026, 12, 17}, "2026-12-16", "2026-12-17"},
        {"Europe/Berlin", {2026, 7, 1}, "2026-06-30", "2026-07-01"},
        {"Europe/Berlin", {2026, 3, 29}, "2026-03-28", "2026-03-29"},   // 23 hours
        {"Europe/Berlin", {2026, 10, 25}, "2026-10-24", "2026-10-25"},  // 25 hours
        {"Europe/Berlin", {2027, 1, 1}, "2026-12-31", "2027-01-01"},
        {"UTC", {2026, 12, 17}, "2026-12-17", "2026-12-17"},
        {"America/New_York", {2026, 12, 17}, "2026-12-17", "2026-12-18"},
        {"Pacific/Kiritimati", {2026, 12, 17}, "2026-12-16", "2026-12-17"},
    };
    for (const auto& c : cases) {
        // utc_dates_of takes only the day and works in the zone in use, so the zone has to be set
        // before the call. The loop ends in Pacific/Kiritimati, while the other tests of this
        // fixture expect to start in Berlin.
        scorvane::use_zone(c.zone);
        EXPECT_EQ(scorvane::utc_dates_of(c.day), std::make_pair(c.from, c.to)) << c.zone << " " << c.from;
    }
}

TEST_F(TodayRows, DayMovesAndToday) {
    // Moves go by the calendar and not by 24 hours: over the end of a year, back onto February
    // 29th of a leap year, and over the 23-hour day in March.
    EXPECT_EQ(scorvane::add_days({2026, 12, 31}, 1), (LocalDay{2027, 1, 1}));
    EXPECT_EQ(scorvane::add_days({2028, 3, 1}, -1), (LocalDay{2028, 2, 29}));
    EXPECT_EQ(scorvane::add_days({2026, 3, 29}, 1), (LocalDay{2026, 3, 30}));
    // 23:30 UTC is the next day in Berlin, winter and summer.
    const auto at = [](int y, unsigned m, unsigned d, int h, int min) {
        // Builds a moment in UTC, not in local time; local_day_of does the conversion to Berlin.
        return date::sys_days{date::year{y} / date::month{m} / date::day{d}} + std::chrono::hours{h} +
               std::chrono::minutes{min};
    };
    // Both sides of local midnight, which is 23:00 UTC in winter: 22:59 UTC is 23:59 in Berlin and
    // still the 17th.
    EXPECT_EQ(scorvane::local_day_of(at(2026, 12, 17, 23, 30)), (LocalDay{2026, 12, 18}));
    EXPECT_EQ(scorvane::local_day_of(at(2026, 12, 17, 22, 59)), (LocalDay{2026, 12, 17}));
    // In summer local midnight is an hour earlier in UTC, so 22:00 on June 30th is already July
    // 1st, and 21:59 is the last minute of June 30th.
    EXPECT_EQ(scorvane::local_day_of(at(2026, 6, 30, 22, 0)), (LocalDay{2026, 7, 1}));
    EXPECT_EQ(scorvane::local_day_of(at(2026, 6, 30, 21, 59)), (LocalDay{2026, 6, 30}));
    // The first argument is the day shown and the second is today. Only when they are equal does
    // the caption say "Today's"; days before and after today are both written out as dates.
    EXPECT_EQ(scorvane::day_caption({2026, 12, 17}, {2026, 12, 17}), "Today's matches.");
    EXPECT_EQ(scorvane::day_caption({2026, 12, 18}, {2026, 12, 17}), "Matches on December 18th, 2026.");
    EXPECT_EQ(scorvane::day_caption({2026, 12, 1}, {2026, 12, 17}), "Matches on December 1st, 2026.");
}

// The service answers for whole UTC dates; the list keeps the local day,
// in kick-off order, on both days of the clock changes.
TEST_F(TodayRows, MatchesOfTheLocalDay) {
    // Numbers the matches from 1 in the order given, so the ids that come back show both which
    // matches were kept and how they were sorted.
    auto doc = [](std::vector<std::string> dates) {
        Json matches = Json::array();
        long id = 0;
        for (const auto& date : dates) {
            Json m = base_match;
            m["id"] = ++id;
            // Stored as a string directly, without J, so the dates here need no inner quotes, and
            // text such as "TBD" is a valid value.
            m["utcDate"] = date;
            matches.push_back(m);
        }
        return Json{{"matches", matches}};
    };
    // Reads the ids in the order of the result. Each match must have a number as its id, which
    // doc() provides.
    auto kept = [](const Json& matches) {
        std::vector<long> ids;
        for (const Json& m : matches) ids.push_back(m["id"].get<long>());
        return ids;
    };
    struct Case {
        std::string label;
        LocalDay day;
        std::vector<std::string> dates;
        std::vector<long> ids;
    };
    // The local day includes its first moment and excludes the next midnight. In the winter case
    // that is 23:00 UTC on the 16th up to 23:00 on the 17th: match 2 is a minute too early and
    // match 5 falls on the next midnight, which leaves 3, 1, 4 by kick-off. A match with an
    // unreadable kick-off cannot be placed on a day, so it is kept and put last instead of being
    // lost.
    const std::vector<Case> cases = {
        {"winter day across UTC midnight",
         {2026, 12, 17},
         {"2026-12-17T20:00:00Z", "2026-12-16T22:59:00Z", "2026-12-16T23:00:00Z", "2026-12-17T22:59:00Z",
          "2026-12-17T23:00:00Z"},
         {3, 1, 4}},
        {"spring forward (23 hours)",
         {2026, 3, 29},
         {"2026-03-28T22:59:00Z", "2026-03-29T21:59:00Z", "2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z"},
         {3, 2}},
        {"fall back (25 hours)",
         {2026, 10, 25},
         {"2026-10-25T22:59:00Z", "2026-10-24T21:59:00Z", "2026-10-24T22:00:00Z", "2026-10-25T23:00:00Z",
          "2026-10-25T00:30:00Z", "2026-10-25T01:30:00Z"},
         {3, 5, 6, 1}},
        {"kick-off no timestamp kept last", {2026, 12, 17}, {"TBD", "2026-12-17T12:00:00Z"}, {2, 1}},
        {"nothing on the day", {2026, 12, 17}, {"2026-12-18T12:00:00Z"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(kept(scorvane::day_matches(doc(c.dates), c.day)), c.ids) << c.label;
    // A null list and an answer that is not an object both count as a day without matches.
    EXPECT_TRUE(scorvane::day_matches(J(R"({"matches": null})"), {2026, 12, 17}).empty());
    EXPECT_TRUE(scorvane::day_matches(J("\"error\""), {2026, 12, 17}).empty());
    // Twice 02:30 on the autumn day: summer time, then winter time.
    const Json both = scorvane::day_matches(doc({"2026-10-25T01:30:00Z", "2026-10-25T00:30:00Z"}), {2026, 10, 25});
    // The order follows the UTC moments and not the times shown. The two rows read alike, so they
    // cannot prove it; the ids checked next do: 00:30 UTC, which is match 2, comes before 01:30
    // UTC, match 1.
    EXPECT_EQ(scorvane::day_rows(both),
              (Rows{"Earlier day.", "Later day.", "02:30: Arsenal FC verses Brighton & Hove Albion FC. Premier League",
                    "02:30: Arsenal FC verses Brighton & Hove Albion FC. Premier League"}));
    EXPECT_EQ(kept(both), (std::vector<long>{2, 1}));
    // The rows for moving between days stay first even on an empty day, so it can still be left;
    // the message takes the place of the first match, at index 2.
    EXPECT_EQ(scorvane::day_rows(Json::array()), (Rows{"Earlier day.", "Later day.", "No matches on this day."}));
    // dated_matches sorts in the same way but drops nothing, whatever the day: December 2025
    // before January 2026, then the unreadable date.
    EXPECT_EQ(kept(scorvane::dated_matches(doc({"2026-01-03T17:30:00Z", "x", "2025-12-27T15:00:00Z"}))),
              (std::vector<long>{3, 1, 2}));
}

// On a day, a match being played is selected first, then the first one TIMED or SCHEDULED, then
// the first match. For a team, the first match that is being played, suspended or to come wins,
// whichever it is, and otherwise the last one. With FINISHED, TIMED, IN_PLAY, PAUSED the day picks
// match index 2, row 4 after the two leading rows, while the team picks index 1.
TEST(TodayFirstRow, DayAndTeam) {
    auto of = [](std::vector<std::string> states) {
        Json matches = Json::array();
        for (const auto& s : states) matches.push_back(Json{{"status", s}});
        return matches;
    };
    // Both numbers are row indexes from 0, so for the same match the day value is the team value
    // plus two. With no matches the day selects row 0, "Earlier day.", and not the message.
    struct Case {
        std::vector<std::string> states;
        long day, team;
    };
    // Day rows: two before the matches. Team rows: the matches from the first.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{"FINISHED", "TIMED", "IN_PLAY", "PAUSED"}, 4, 1},
        {{"FINISHED", "PAUSED", "TIMED"}, 3, 1},
        {{"FINISHED", "EXTRA_TIME"}, 3, 1},
        {{"FINISHED", "PENALTY_SHOOTOUT"}, 3, 1},
        {{"FINISHED", "POSTPONED", "SCHEDULED", "TIMED"}, 4, 2},
        {{"FINISHED", "FINISHED"}, 2, 1},
        {{"POSTPONED", "CANCELLED"}, 2, 1},
        {{"FINISHED", "SUSPENDED", "FINISHED"}, 2, 1},
        {{"LIVE"}, 2, 0},
    };
    for (const auto& c : cases) {
        // The cases have no label of their own, so the states are joined to name the case on
        // failure.
        std::string label;
        for (const auto& s : c.states) label += s + " ";
        EXPECT_EQ(scorvane::first_day_row(of(c.states)), c.day) << label;
        EXPECT_EQ(scorvane::first_team_row(of(c.states)), c.team) << label;
    }
    // Anything that is not a list of matches is handled like an empty list and selects row 0.
    EXPECT_EQ(scorvane::first_day_row(J("null")), 0);
    EXPECT_EQ(scorvane::first_team_row(J("{}")), 0);
}

TEST(TodayCaptions, TeamAndSeason) {
    EXPECT_EQ(scorvane::team_matches_caption(J(R"({"name": "Brighton & Hove Albion FC"})")),
              "Brighton & Hove Albion FC: matches.");
    // A missing name is written as None here, unlike the match rows, which say "To be decided".
    EXPECT_EQ(scorvane::team_matches_caption(J("{}")), "None: matches.");
    // The season is the year at the start of startDate, which has to be a string beginning with
    // digits: "2025" alone is enough, but the number 2025 and "x5-08-15" are not. Each failure
    // gives an empty string, which team_matches_path turns into a path without a season.
    const std::vector<std::pair<std::string, std::string>> seasons = {
        {R"({"season": {"startDate": "2025-08-15"}})", "2025"},
        {R"({"season": {"startDate": "2025"}})", "2025"},
        {R"({"season": {"startDate": null}})", ""},
        {R"({"season": {"startDate": "x5-08-15"}})", ""},
        {R"({"season": {"startDate": 2025}})", ""},
        {R"({"season": null})", ""},
        {"{}", ""},
    };
    for (const auto& [match, year] : seasons) EXPECT_EQ(scorvane::match_season(J(match)), year) << match;
}

// A match being played shows the score so far, and no winners yet; a
// match decided on penalties shows the score before the shoot-out, then the shoot-out's.
using PlayedDetails = BerlinTime;

TEST_F(PlayedDetails, ScoreSoFarAndPenalties) {
    // Has no status, since each loop below sets one on its own copy. Its winner is already
    // AWAY_TEAM, so a missing Winners row must come from the status and not from missing data.
    const Json qatar = J(R"({
        "utcDate": "2022-11-20T16:00:00Z", "stage": "GROUP_STAGE", "group": "GROUP_A",
        "homeTeam": {"id": 1, "name": "Qatar"}, "awayTeam": {"id": 2, "name": "Ecuador"}, "referees": [],
        "score": {"winner": "AWAY_TEAM", "duration": "REGULAR",
                  "fullTime": {"home": 0, "away": 2}, "halfTime": {"home": 0, "away": 2}}})");
    // The rows that do not depend on the status, from the date (16:00 UTC shown as 17:00 in
    // Berlin) to half time. What varies comes after them, so a case only gives its tail.
    const Rows head = {"Date: November 20th, 2022 at 17:00 Europe/Berlin time.",
                       "Stage: GROUP_STAGE",
                       "Group: GROUP_A",
                       "Home Team: Qatar",
                       "Away Team: Ecuador",
                       "Match duration: REGULAR",
                       "Half time: Qatar 0, Ecuador 2"};
    // Copies head on each call, so the tail of one case does not carry over into the next.
    auto with = [&](std::initializer_list<std::string> tail) {
        Rows rows = head;
        rows.insert(rows.end(), tail);
        return rows;
    };
    for (const char* status : {"IN_PLAY", "PAUSED", "EXTRA_TIME", "PENALTY_SHOOTOUT"}) {
        Json match = qatar;
        match["status"] = status;
        EXPECT_EQ(scorvane::match_detail_rows(match), with({"Score so far: Qatar 0, Ecuador 2"})) << status;
    }
    // TIMED is among these on purpose of the rule: the label depends on whether the match is being
    // played, not on whether it has finished, so a given score counts as full time and its winner
    // is named.
    for (const char* status : {"FINISHED", "AWARDED", "TIMED"}) {
        Json match = qatar;
        match["status"] = status;
        EXPECT_EQ(scorvane::match_detail_rows(match), with({"Full time: Qatar 0, Ecuador 2", "Winners: Ecuador"}))
            << status;
    }

    // The full-time goals include the shoot-out: 7 to 5 less 4 to 2 gives the 3 to 3 expected
    // below, which agrees with regular time 2 to 2 plus extra time 1 to 1. The null group is
    // written as None.
    const Json final_match = J(R"({
        "utcDate": "2022-12-18T15:00:00Z", "status": "FINISHED", "stage": "FINAL", "group": null,
        "homeTeam": {"id": 1, "name": "Argentina"}, "awayTeam": {"id": 2, "name": "France"}, "referees": [],
        "score": {"winner": "HOME_TEAM", "duration": "PENALTY_SHOOTOUT",
                  "fullTime": {"home": 7, "away": 5}, "halfTime": {"home": 2, "away": 0},
                  "regularTime": {"home": 2, "away": 2}, "extraTime": {"home": 1, "away": 1},
                  "penalties": {"home": 4, "away": 2}}})");
    EXPECT_EQ(scorvane::match_detail_rows(final_match),
              (Rows{"Date: December 18th, 2022 at 16:00 Europe/Berlin time.", "Stage: FINAL", "Group: None",
                    "Home Team: Argentina", "Away Team: France", "Match duration: PENALTY_SHOOTOUT",
                    "Half time: Argentina 2, France 0", "Full time: Argentina 3, France 3",
                    "Penalties: Argentina 4, France 2", "Winners: Argentina"}));
    // The shoot-out under way: the score so far before it, and its own so far.
    Json shootout = final_match;
    shootout["status"] = "PENALTY_SHOOTOUT";
    // Keeps the sums in step with the regular and extra time copied from the final: 5 to 4 less 2
    // to 1 is again 3 to 3. The copied winner stays HOME_TEAM, although the match is still being
    // played.
    shootout["score"]["fullTime"] = J(R"({"home": 5, "away": 4})");
    shootout["score"]["penalties"] = J(R"({"home": 2, "away": 1})");
    const Rows rows = scorvane::match_detail_rows(shootout);
    // Compares only the last two rows, so there must be at least two for the range to be valid. As
    // Winners would come last, finding Penalties there also shows that no winner is named yet.
    EXPECT_EQ(Rows(rows.end() - 2, rows.end()),
              (Rows{"Score so far: Argentina 3, France 3", "Penalties: Argentina 2, France 1"}));
}

}  // namespace
