// The stand-in's matches by date and by team, and the matchday it moves onto
// the current day: all made from the competitions' match files.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "support.hpp"

using standin::Json;
using testing_support::TempDir;

namespace {

Json match(long id, const std::string& code, const std::string& utc, long home, long away,
           const std::string& season = "2023-08-11") {
    return Json{{"competition", {{"id", 1}, {"name", code + " League"}, {"code", code}}},
                {"season", {{"startDate", season}}},
                {"id", id},
                {"utcDate", utc},
                {"status", "FINISHED"},
                {"matchday", 1},
                {"homeTeam", {{"id", home}, {"name", "Team " + std::to_string(home)}}},
                {"awayTeam", {{"id", away}, {"name", "Team " + std::to_string(away)}}},
                {"score", {{"winner", "HOME_TEAM"}, {"fullTime", {{"home", 1}, {"away", 0}}}}}};
}

// Two competitions that play on the same days, one of them over two seasons.
void write_two_competitions(const TempDir& dir) {
    Json a{{"competition", {{"code", "AAA"}, {"type", "LEAGUE"}}},
           {"matches",
            {match(1, "AAA", "2023-11-10T23:30:00Z", 10, 11), match(2, "AAA", "2023-11-11T15:00:00Z", 12, 10),
             match(3, "AAA", "2022-11-11T15:00:00Z", 10, 13, "2022-08-01")}}};
    Json b{{"competition", {{"code", "BBB"}, {"type", "CUP"}}},
           {"matches",
            {match(4, "BBB", "2023-11-11T12:00:00Z", 20, 10), match(5, "BBB", "2023-11-12T00:00:00Z", 21, 22)}}};
    dir.write("competitions/1/matches/season=2023.json", a.dump());
    dir.write("competitions/2/matches/season=2023.json", b.dump());
}

std::vector<long> ids(const Json& doc) {
    std::vector<long> found;
    for (const Json& m : doc["matches"]) found.push_back(m["id"].get<long>());
    return found;
}

}  // namespace

TEST(StandinMatches, ByDateAcrossCompetitionsInKickOffOrder) {
    TempDir dir;
    write_two_competitions(dir);
    standin::MatchData data(dir.path, std::nullopt);
    struct Case {
        std::string from, to;
        int status;
        std::vector<long> ids;
    };
    const std::vector<Case> cases = {
        {"2023-11-11", "2023-11-11", 200, {4, 2}}, {"2023-11-10", "2023-11-12", 200, {1, 4, 2, 5}},
        {"2023-11-13", "2023-11-13", 200, {}},     {"2023-11-01", "2023-11-12", 400, {}},  // eleven days
        {"2023-11-12", "2023-11-11", 400, {}},     {"2023-11-11", "", 400, {}},
        {"11/11/2023", "2023-11-11", 400, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + ".." + c.to);
        const standin::Answer answer = data.by_date(c.from, c.to);
        EXPECT_EQ(answer.status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(answer.body["errorCode"], 400);
            continue;
        }
        EXPECT_EQ(ids(answer.body), c.ids);
        EXPECT_EQ(answer.body["resultSet"]["count"], c.ids.size());
    }
    EXPECT_EQ(data.by_date("2023-11-11", "2023-11-11").body["resultSet"]["competitions"], "BBB,AAA");
}

TEST(StandinMatches, ByTeamAndSeasonInEveryCompetition) {
    TempDir dir;
    write_two_competitions(dir);
    standin::MatchData data(dir.path, std::nullopt);
    struct Case {
        std::string team, season;
        int status;
        std::vector<long> ids;
        std::string season_served;
    };
    const std::vector<Case> cases = {
        {"10", "2023", 200, {1, 4, 2}, "2023"},
        {"10", "2022", 200, {3}, "2022"},
        {"10", "", 200, {1, 4, 2}, "2023"},  // the latest season the team plays in
        {"13", "", 200, {3}, "2022"},
        {"10", "2021", 200, {}, "2021"},
        {"99", "2023", 404, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team + " " + c.season);
        const standin::Answer answer = data.of_team(c.team, c.season);
        EXPECT_EQ(answer.status, c.status);
        if (c.status != 200) continue;
        EXPECT_EQ(ids(answer.body), c.ids);
        EXPECT_EQ(answer.body["filters"]["season"], c.season_served);
    }
    const Json set = data.of_team("10", "2023").body["resultSet"];
    EXPECT_EQ(set["wins"], 1);    // at home in match 1
    EXPECT_EQ(set["losses"], 2);  // away in 2 and 4
}

TEST(StandinMatches, ByIdsAcrossCompetitionsInKickOffOrder) {
    TempDir dir;
    write_two_competitions(dir);
    standin::MatchData data(dir.path, std::nullopt);
    struct Case {
        std::string ids;
        int status;
        std::vector<long> found;
    };
    const std::vector<Case> cases = {
        {"2", 200, {2}},        {"2,4,1", 200, {1, 4, 2}}, {"3,99", 200, {3}},  // 99: no such match
        {"99", 200, {}},        {"", 400, {}},             {"1,,2", 400, {}},
        {"1,x", 400, {}},       {"1,", 400, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        const standin::Answer answer = data.by_ids(c.ids);
        EXPECT_EQ(answer.status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(answer.body["errorCode"], 400);
            continue;
        }
        EXPECT_EQ(ids(answer.body), c.found);
        EXPECT_EQ(answer.body["resultSet"]["count"], c.found.size());
    }
}

// The server answers the two new resources from the same data, with the
// token checked as everywhere.
TEST(StandinMatches, ServedBelowTheApiRoot) {
    TempDir dir;
    write_two_competitions(dir);
    const std::string token = testing_support::random_token();
    standin::Server server(standin::Options{dir.path, token});
    const int port = server.bind(0);
    server.start();
    httplib::Client client("127.0.0.1", port);
    const httplib::Headers good{{"X-Auth-Token", token}};
    auto by_date = client.Get("/v4/matches?dateFrom=2023-11-11&dateTo=2023-11-11", good);
    ASSERT_TRUE(by_date);
    EXPECT_EQ(by_date->status, 200);
    EXPECT_EQ(ids(Json::parse(by_date->body)), (std::vector<long>{4, 2}));
    auto by_ids = client.Get("/v4/matches?ids=5,3", good);
    ASSERT_TRUE(by_ids);
    EXPECT_EQ(by_ids->status, 200);
    EXPECT_EQ(ids(Json::parse(by_ids->body)), (std::vector<long>{3, 5}));
    auto by_team = client.Get("/v4/teams/13/matches?season=2022", good);
    ASSERT_TRUE(by_team);
    EXPECT_EQ(ids(Json::parse(by_team->body)), (std::vector<long>{3}));
    auto refused = client.Get("/v4/matches?dateFrom=2023-11-11&dateTo=2023-11-11");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    server.stop();
}

// --today on the demo data: one matchday on the local day of the moment
// given, in every state a match day has, and the competition's own match
// file moved with it. Near both ends of the day the kick-offs stay inside it.
TEST(StandinMatches, TodayMovesOneMatchdayOntoTheLocalDay) {
    for (const char* moment : {"2026-12-17 18:20", "2026-12-17 00:05", "2026-12-17 23:55", "2026-03-29 01:30"}) {
        SCOPED_TRACE(moment);
        std::tm t{};
        ASSERT_EQ(std::sscanf(moment, "%d-%d-%d %d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min), 5);
        t.tm_year -= 1900;
        t.tm_mon -= 1;
        t.tm_isdst = -1;
        const std::time_t now = std::mktime(&t);  // local (TZ is Europe/Berlin in the tests)
        std::tm day_start = t;
        day_start.tm_hour = day_start.tm_min = 0;
        day_start.tm_isdst = -1;
        std::tm day_end = day_start;
        day_end.tm_mday += 1;
        const std::time_t from = std::mktime(&day_start), to = std::mktime(&day_end);

        standin::MatchData data(SCORVANE_DEMO_DATA, std::chrono::system_clock::from_time_t(now));
        char first[11], last[11];
        std::strftime(first, sizeof first, "%Y-%m-%d", std::gmtime(&from));
        const std::time_t before_end = to - 1;
        std::strftime(last, sizeof last, "%Y-%m-%d", std::gmtime(&before_end));
        const Json today = data.by_date(first, last).body;
        std::multiset<std::string> states;
        std::set<long> moved;
        for (const Json& m : today["matches"]) {
            std::tm k{};
            const std::string utc = m["utcDate"];
            std::sscanf(utc.c_str(), "%d-%d-%dT%d:%d", &k.tm_year, &k.tm_mon, &k.tm_mday, &k.tm_hour, &k.tm_min);
            k.tm_year -= 1900;
            k.tm_mon -= 1;
            const std::time_t kickoff = timegm(&k);
            if (kickoff < from || kickoff >= to) continue;
            states.insert(m["status"].get<std::string>());
            moved.insert(m["id"].get<long>());
            if (m["status"] == "IN_PLAY" || m["status"] == "PAUSED") {
                EXPECT_TRUE(m["score"]["fullTime"]["home"].is_number());
                EXPECT_LE(kickoff, now);
            }
            if (m["status"] == "TIMED") {
                EXPECT_TRUE(m["score"]["fullTime"]["home"].is_null());
            }
        }
        EXPECT_EQ(moved.size(), 10u);
        for (const char* state : {"FINISHED", "IN_PLAY", "PAUSED", "TIMED", "POSTPONED"})
            EXPECT_GE(states.count(state), 1u) << state;
        EXPECT_EQ(states.count("IN_PLAY"), 1u);
        EXPECT_EQ(states.count("PAUSED"), 1u);
        EXPECT_EQ(states.count("POSTPONED"), 1u);

        // The league's own file has the same matches on the same day.
        const Json* league = data.file("competitions/2021/matches/", "season=2023");
        ASSERT_TRUE(league);
        int found = 0;
        for (const Json& m : (*league)["matches"])
            for (const Json& t2 : today["matches"])
                if (m["id"] == t2["id"]) {
                    EXPECT_EQ(m["utcDate"], t2["utcDate"]);
                    EXPECT_EQ(m["status"], t2["status"]);
                    ++found;
                }
        EXPECT_GE(found, 10);
    }
}

// --live: the first match to come of the moved matchday played out step by
// step, the same in its competition's file, by date and by ids.
TEST(StandinMatches, LiveMatchFollowsItsTimeline) {
    const auto start = std::chrono::system_clock::from_time_t(1797531600);  // 2026-12-17 18:20 UTC
    const std::chrono::seconds step{5};
    standin::MatchData data(SCORVANE_DEMO_DATA, start, standin::LivePlay{start, step});
    const std::time_t kickoff_at = std::chrono::system_clock::to_time_t(start + step);
    char kickoff[32];
    std::strftime(kickoff, sizeof kickoff, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&kickoff_at));
    // The one match of the day that kicks off a step after the start.
    const Json day = data.by_date("2026-12-17", "2026-12-17").body;
    std::vector<long> live;
    for (const Json& m : day["matches"])
        if (m["utcDate"] == kickoff) live.push_back(m["id"].get<long>());
    ASSERT_EQ(live.size(), 1u);
    const std::string id = std::to_string(live[0]);

    struct Case {
        long seconds;  // after the start
        std::string status;
        Json home, away;
    };
    const std::vector<Case> cases = {
        {0, "TIMED", nullptr, nullptr}, {4, "TIMED", nullptr, nullptr}, {5, "IN_PLAY", 0, 0},
        {10, "IN_PLAY", 1, 0},         {15, "IN_PLAY", 1, 1},         {20, "PAUSED", 1, 1},
        {25, "IN_PLAY", 1, 1},         {30, "IN_PLAY", 2, 1},         {35, "IN_PLAY", 1, 1},
        {40, "FINISHED", 1, 1},        {400, "FINISHED", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        data.play_to(start + std::chrono::seconds(c.seconds));
        const Json by_ids = data.by_ids(id).body;
        ASSERT_EQ(by_ids["matches"].size(), 1u);
        const Json& m = by_ids["matches"][0];
        EXPECT_EQ(m["status"], c.status);
        EXPECT_EQ(m["utcDate"], kickoff);
        EXPECT_EQ(m["score"]["fullTime"]["home"], c.home);
        EXPECT_EQ(m["score"]["fullTime"]["away"], c.away);
        EXPECT_EQ(m["score"]["winner"], c.status == "FINISHED" ? Json("DRAW") : Json());
        // The other roads to it tell the same.
        const Json on_the_day = data.by_date("2026-12-17", "2026-12-17").body;
        for (const Json& d : on_the_day["matches"])
            if (d["id"] == m["id"]) {
                EXPECT_EQ(d, m);
            }
        const std::string team = m["homeTeam"]["id"].dump();
        const Json of_team = data.of_team(team, "").body;
        for (const Json& t : of_team["matches"])
            if (t["id"] == m["id"]) {
                EXPECT_EQ(t, m);
            }
    }
    // Without --today nothing is played.
    standin::MatchData plain(SCORVANE_DEMO_DATA, std::nullopt, standin::LivePlay{start, step});
    plain.play_to(start + std::chrono::seconds(20));
    EXPECT_NE(plain.by_ids(id).body["matches"][0]["status"], "PAUSED");
}
