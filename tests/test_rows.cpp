// The row texts of every screen, worked out from small documents, and the
// tolerant reading of the service's documents they rest on.
#include <gtest/gtest.h>

#include "zone_keeper.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/dates.hpp"
#include "screens/competitions/rows.hpp"
#include "screens/matches/rows.hpp"
#include "screens/standings/rows.hpp"
#include "screens/teams/rows.hpp"
#include "service/json.hpp"

namespace {

using scorvane::Json;
using Rows = std::vector<std::string>;

// Parses a whole JSON document, and a bare scalar counts as one: J("42") is a number, while a text
// value needs its own quotes inside the literal, as in J(R"("a")").
Json J(const std::string& text) { return Json::parse(text); }


// ---------------------------------------------------------------------------
// Reading documents

TEST(RowsJson, MemberHasAndItemsAreTolerant) {
    // Holds one member of each kind the readers must cope with: a number, a null, a list, an
    // object and a text. The loop at the end of this test asks for each of those that is not a
    // list, plus a key that is absent.
    const Json doc = J(R"({"a": 1, "n": null, "list": [1, 2], "obj": {"x": 1}, "text": "t"})");
    EXPECT_EQ(scorvane::member(doc, "a"), J("1"));
    EXPECT_EQ(scorvane::member(doc, "list"), J("[1, 2]"));

    struct Case {
        std::string label;
        Json value;
        std::string key;
        // Presence is kept apart from value. member gives null for both "n" and "zzz", and has is
        // what tells them apart: true for the null member, false for the missing one.
        bool has;
    };
    // A missing member, a null one and a member of something that is no object all read as null.
    const std::vector<Case> null_reads = {
        {"null member", doc, "n", true},
        {"missing member", doc, "zzz", false},
        {"array", J(R"(["a"])"), "a", false},
        {"text", J(R"("a")"), "a", false},
        {"null", J("null"), "a", false},
    };
    for (const auto& c : null_reads) {
        // The trace lasts until the end of the loop body, so it names the case for both checks
        // below.
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(scorvane::member(c.value, c.key).is_null());
        EXPECT_EQ(scorvane::has(c.value, c.key), c.has);
    }
    EXPECT_TRUE(scorvane::has(doc, "a"));

    EXPECT_EQ(scorvane::items(doc, "list"), J("[1, 2]"));
    // Anything but a list must come back as an empty array, never as null, so that callers can
    // loop over the result without checking it first. The object under "obj" does have a member,
    // yet its values are not taken as list entries.
    for (const std::string key : {"zzz", "n", "obj", "text", "a"}) {
        SCOPED_TRACE(key);
        const Json& list = scorvane::items(doc, key);
        EXPECT_TRUE(list.is_array());
        EXPECT_TRUE(list.empty());
    }
}

TEST(RowsJson, TextForm) {
    // Texts lose their quotes, null becomes the word None, and the other kinds keep their compact
    // JSON form. 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value: it would
    // turn negative if read as signed and lose digits if passed through a double.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("Red/White")", "Red/White"},
        {R"("")", ""},
        {"42", "42"},
        {"-7", "-7"},
        {"0", "0"},
        {"1234567", "1234567"},
        {"18446744073709551615", "18446744073709551615"},
        {"null", "None"},
        {"true", "true"},
        {"1.5", "1.5"},
        {"[1,2]", "[1,2]"},
        {R"({"a":"b"})", R"({"a":"b"})"},
    };
    // A failed EXPECT does not stop the loop, so the input is streamed into the message to show
    // which case broke. The other table loops do the same with their input or label.
    for (const auto& [json, expected] : cases) EXPECT_EQ(scorvane::text_form(J(json)), expected) << json;
    // The temporary document lives until the end of the full expression, so a reference that
    // member returns into it would still be valid while text_form reads it.
    EXPECT_EQ(scorvane::text_form(scorvane::member(J("{}"), "missing")), "None");
}

TEST(RowsJson, FirstPieceAndLower) {
    // The piece ends before the first colon, so "Referee: Jan, nationality: Examplia" gives
    // "Referee" even though a second colon follows. A row without a colon comes back whole, a row
    // that starts with one gives an empty text, and spaces are not trimmed.
    const std::vector<std::pair<std::string, std::string>> pieces = {
        {"Home Team: Alpha", "Home Team"},
        {"Back.", "Back."},
        {"Half time: Alpha 1, Beta 0", "Half time"},
        {"Referee: Jan, nationality: Examplia", "Referee"},
        {" Team : x", " Team "},
        {": x", ""},
        {"", ""},
    };
    for (const auto& [row, expected] : pieces) EXPECT_EQ(scorvane::first_piece(row), expected) << row;

    // Lowering touches ASCII letters and leaves other bytes alone. The two bytes C3 89 are a
    // capital E with an acute accent in UTF-8; they pass through unchanged while QUIPE behind them
    // becomes quipe.
    const std::vector<std::pair<std::string, std::string>> lowered = {
        {"TIER_ONE", "tier_one"},
        {"Mixed Case 12", "mixed case 12"},
        {"", ""},
        {"\xC3\x89QUIPE", "\xC3\x89quipe"},
    };
    for (const auto& [text, expected] : lowered) EXPECT_EQ(scorvane::lower(text), expected) << text;
}

// ---------------------------------------------------------------------------
// Competitions, seasons, menu and information

TEST(RowsCompetitions, CompetitionRows) {
    // Each list entry yields a row, even when its name is null or missing, so row numbers stay in
    // step with the competitions array. In the last case three entries give three rows, two of
    // them None. An object in place of the list gives no rows.
    const std::vector<std::pair<std::string, Rows>> cases = {
        {R"({"competitions": [{"name": "Premier Example League", "code": "PEL"}, {"name": "Cup", "code": "C"}]})",
         {"Premier Example League", "Cup"}},
        {R"({"competitions": []})", {}},
        {R"({"count": 0})", {}},
        {R"({"competitions": null})", {}},
        {R"({"competitions": {"name": "x"}})", {}},
        {R"({"competitions": [{"name": null}, {"code": "X"}, {"name": 7}]})", {"None", "None", "7"}},
    };
    for (const auto& [doc, expected] : cases) EXPECT_EQ(scorvane::competition_rows(J(doc)), expected) << doc;
}

TEST(RowsCompetitions, SeasonRow) {
    // The winner part appears when the winner has a name that is not null, whereas the day is
    // always written, as None if need be. A shortened date text is filled up with the first month
    // or day: "2021-07" reads as July 1st, 2021 and "2022" as January 1st, 2022. The number 2023
    // is not taken for a date and stays 2023. "2024-02-30" has the right shape but names no real
    // day, so it is copied through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"startDate": "2021-08-13", "endDate": "2022-05-22", "currentMatchday": 38,
             "winner": {"name": "Northfield United FC"}})",
         "August 13th, 2021 until May 22nd, 2022. Day 38. Winner: Northfield United FC"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": 12, "winner": null})",
         "August 11th, 2023 until May 19th, 2024. Day 12"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": 12, "winner": {"name": null}})",
         "August 11th, 2023 until May 19th, 2024. Day 12"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": 12, "winner": {"id": 3}})",
         "August 11th, 2023 until May 19th, 2024. Day 12"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": 12})",
         "August 11th, 2023 until May 19th, 2024. Day 12"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": null, "winner": null})",
         "August 11th, 2023 until May 19th, 2024. Day None"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-05-19", "winner": null})",
         "August 11th, 2023 until May 19th, 2024. Day None"},
        {R"({"startDate": "2021-07", "endDate": "2022", "currentMatchday": 1, "winner": {"name": 5}})",
         "July 1st, 2021 until January 1st, 2022. Day 1. Winner: 5"},
        // Dates that cannot be read are written as the service sent them.
        {R"({"startDate": "soon", "endDate": "2024-05-19", "currentMatchday": 1, "winner": null})",
         "soon until May 19th, 2024. Day 1"},
        {R"({"startDate": "2023-08-11", "endDate": "2024-02-30", "currentMatchday": 1, "winner": null})",
         "August 11th, 2023 until 2024-02-30. Day 1"},
        {R"({"endDate": null, "currentMatchday": 1, "winner": null})", "None until None. Day 1"},
        {R"({"startDate": 2023, "endDate": ["x"], "currentMatchday": "x", "winner": null})",
         R"(2023 until ["x"]. Day x)"},
    };
    for (const auto& [season, expected] : cases) EXPECT_EQ(scorvane::season_row(J(season)), expected) << season;
}

TEST(RowsCompetitions, SeasonRowsFollowTheList) {
    // The later season stands first on purpose: the rows must follow the order of the list and not
    // be sorted by date.
    const Json comp = J(R"({"seasons": [
        {"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": 12, "winner": null},
        {"startDate": "2021-08-13", "endDate": "2022-05-22", "currentMatchday": 38,
         "winner": {"name": "Northfield United FC"}}]})");
    EXPECT_EQ(scorvane::season_rows(comp),
              (Rows{"August 11th, 2023 until May 19th, 2024. Day 12",
                    "August 13th, 2021 until May 22nd, 2022. Day 38. Winner: Northfield United FC"}));
    // An empty list, a missing one and a null one all end in no rows, the same tolerance that
    // items shows above.
    EXPECT_EQ(scorvane::season_rows(J(R"({"seasons": []})")), Rows{});
    EXPECT_EQ(scorvane::season_rows(J(R"({"name": "x"})")), Rows{});
    EXPECT_EQ(scorvane::season_rows(J(R"({"seasons": null})")), Rows{});
}

TEST(RowsCompetitions, SeasonYearAndMenu) {
    // The year is the leading part of the start date taken as text, with no check that it is a
    // number: "soon-ish" gives "soon". Callers compare it as text, not as a value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"startDate": "2021-08-13"})", "2021"},
        {R"({"startDate": "1990"})", "1990"},
        {R"({"startDate": "soon-ish"})", "soon"},
    };
    for (const auto& [season, expected] : cases) EXPECT_EQ(scorvane::season_year(J(season)), expected) << season;
    // The texts are compared exactly, periods included, so code that matches a chosen row against
    // a literal depends on this spelling.
    EXPECT_EQ(scorvane::menu_rows(), (Rows{"Information.", "Table.", "Matches"}));
}

// A competition with two entries for 2021, one for 2022 and a current season of 2023.
const char* const competition = R"({
    "area": {"name": "Examplia"}, "id": 2021, "name": "Premier Example League", "type": "ABC", "plan": "ABC_DEF",
    "currentSeason": {"startDate": "2023-08-11", "endDate": "2024-05-19", "currentMatchday": 12, "winner": null},
    "seasons": [
        {"startDate": "2021-08-01", "endDate": "2022-05-01", "currentMatchday": 1, "winner": null},
        {"startDate": "2022-08-05", "endDate": "2023-05-28", "currentMatchday": null, "winner": {"name": null}},
        {"startDate": "2021-08-13", "endDate": "2022-05-22", "currentMatchday": 38,
         "winner": {"name": "Northfield United FC"}}]})";

// Addresses are compared, not values: shown_season must return a reference into the document it is
// given, and that document has to outlive the result.
TEST(RowsCompetitions, ShownSeasonIsTheLastMatchOrTheCurrentOne) {
    const Json comp = J(competition);
    // Entries 0 and 2 both start in 2021, and the later one in the list wins. A search that
    // stopped at the first hit would return entry 0, which has no winner.
    EXPECT_EQ(&scorvane::shown_season(comp, "2021"), &comp["seasons"][2]);
    // Matching goes by the start year. Entries 0 and 2 end in 2022, but entry 1 is the one that
    // starts then.
    EXPECT_EQ(&scorvane::shown_season(comp, "2022"), &comp["seasons"][1]);
    // Neither 2019 nor 2023 occurs among the listed seasons, so both fall back to currentSeason.
    // For 2023 that happens to be the season asked for; for 2019 it is a different year.
    EXPECT_EQ(&scorvane::shown_season(comp, "2019"), &comp["currentSeason"]);
    EXPECT_EQ(&scorvane::shown_season(comp, "2023"), &comp["currentSeason"]);
}

TEST(RowsCompetitions, InfoRows) {
    const Json comp = J(competition);
    // Two edited copies separate an absent plan from a null one. The absent one drops the Plan
    // row, the null one keeps it as "Plan: None".
    Json no_plan = comp;
    no_plan.erase("plan");
    Json null_plan = comp;
    null_plan["plan"] = nullptr;
    // With seasons null there is nothing to match, so the year 2021 leads to currentSeason. That
    // one lacks a matchday and has a winner without a name.
    const Json odd = J(R"({"name": "Cup", "type": "CUP",
        "currentSeason": {"startDate": "soon", "endDate": null, "winner": {"id": 1}}, "seasons": null})");

    struct Case {
        std::string label;
        // A reference, so each case has to name a document declared above that outlives the list.
        // A temporary written into a case would be gone once the list is built.
        const Json& comp;
        // Handed on as text to pick the season, by the rules that the shown_season test sets out.
        std::string year;
        Rows expected;
    };
    // The plan is lowered and its underscore becomes a space, so ABC_DEF shows as "abc def", while
    // the type keeps its capitals. A null plan still reads None with a capital N. A null winner,
    // as in the current season here, drops the Winner row, but a winner object without a name
    // keeps it as "Winner: None".
    const std::vector<Case> cases = {
        {"matching season with a winner", comp, "2021",
         {"Country: Examplia", "Competition: Premier Example League", "type: ABC", "Plan: abc def",
          "Season start date: August 13th, 2021", "Season end date: May 22nd, 2022", "Current match day: 38",
          "Winner: Northfield United FC"}},
        // This screen has no guard on the winner's name.
        {"null matchday, winner without name", comp, "2022",
         {"Country: Examplia", "Competition: Premier Example League", "type: ABC", "Plan: abc def",
          "Season start date: August 5th, 2022", "Season end date: May 28th, 2023", "Current match day: None",
          "Winner: None"}},
        {"no plan, current season", no_plan, "2019",
         {"Country: Examplia", "Competition: Premier Example League", "type: ABC",
          "Season start date: August 11th, 2023", "Season end date: May 19th, 2024", "Current match day: 12"}},
        {"null plan is still a plan", null_plan, "2019",
         {"Country: Examplia", "Competition: Premier Example League", "type: ABC", "Plan: None",
          "Season start date: August 11th, 2023", "Season end date: May 19th, 2024", "Current match day: 12"}},
        {"missing members", odd, "2021",
         {"Country: None", "Competition: Cup", "type: CUP", "Season start date: soon", "Season end date: None",
          "Current match day: None", "Winner: None"}},
    };
    for (const auto& c : cases) EXPECT_EQ(scorvane::info_rows(c.comp, c.year), c.expected) << c.label;
}

TEST(RowsCompetitions, MembersLineKeepsTheServiceOrder) {
    // This rests on the Json type keeping members in the order they were parsed. A type that sorts
    // its keys would list area before id and break the row.
    EXPECT_EQ(scorvane::members_line(J(R"({"id": 1, "area": {}, "name": "x", "seasons": []})")),
              R"(Competition members: ["id","area","name","seasons"])");
    EXPECT_EQ(scorvane::members_line(J("{}")), "Competition members: []");
}

// ---------------------------------------------------------------------------
// Standings

TEST(RowsStandings, GroupRow) {
    // The type alone is lowered; group and stage keep their case. A missing type is first read as
    // None and then lowered too, which is why the last row starts with "none" while a missing
    // group shows None.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "TOTAL", "group": "GROUP_A", "stage": "Group_Stage"})", "total table for GROUP_A, Group_Stage"},
        {R"({"type": "Home", "group": null, "stage": "REGULAR_SEASON"})", "home table for None, REGULAR_SEASON"},
        {R"({"type": "AWAY", "stage": "REGULAR_SEASON"})", "away table for None, REGULAR_SEASON"},
        {R"({"type": "TOTAL", "group": 3, "stage": null})", "total table for 3, None"},
        {R"({"group": "A", "stage": "S"})", "none table for A, S"},
    };
    for (const auto& [entry, expected] : cases) EXPECT_EQ(scorvane::group_row(J(entry)), expected) << entry;
}

// Entries 1 and 2 give the same row text but hold different tables, the first one empty. Entry 3
// has no table member at all. The two tests below rely on these positions.
const char* const standings = R"({"standings": [
    {"type": "TOTAL", "group": null, "stage": "REGULAR_SEASON", "table": [
        {"position": 1, "team": {"id": 57, "name": "Northfield United FC"}},
        {"position": 2, "team": {"id": 58, "name": "Southgate Rovers"}}]},
    {"type": "HOME", "group": "GROUP_A", "stage": "REGULAR_SEASON", "table": []},
    {"type": "HOME", "group": "GROUP_A", "stage": "REGULAR_SEASON", "table": [
        {"position": 9, "team": {"id": 60, "name": "Later Duplicate"}}]},
    {"type": "AWAY", "group": "GROUP_A", "stage": "REGULAR_SEASON"}]})";

TEST(RowsStandings, GroupRowsAndFindGroup) {
    const Json doc = J(standings);
    // Equal rows are not merged, so each row number is also the index of its entry in standings.
    EXPECT_EQ(scorvane::group_rows(doc),
              (Rows{"total table for None, REGULAR_SEASON", "home table for GROUP_A, REGULAR_SEASON",
                    "home table for GROUP_A, REGULAR_SEASON", "away table for GROUP_A, REGULAR_SEASON"}));
    EXPECT_EQ(scorvane::group_rows(J(R"({"standings": []})")), Rows{});
    EXPECT_EQ(scorvane::group_rows(J(R"({"filters": {}})")), Rows{});

    // The result is the index of the first entry whose row equals the text exactly, or -1. The
    // repeated home row gives 1 and not 2, and a change of case or a trailing space is already a
    // miss.
    const std::vector<std::pair<std::string, long>> finds = {
        {"total table for None, REGULAR_SEASON", 0},
        {"home table for GROUP_A, REGULAR_SEASON", 1},
        {"away table for GROUP_A, REGULAR_SEASON", 3},
        {"HOME table for GROUP_A, REGULAR_SEASON", -1},
        {"home table for GROUP_A, REGULAR_SEASON ", -1},
        {"Back.", -1},
        {"Country: Examplia", -1},
    };
    // find_group is the way back from a shown text to its entry, so it has to agree with what
    // group_rows writes for that entry.
    for (const auto& [row, expected] : finds) EXPECT_EQ(scorvane::find_group(doc, row), expected) << row;
    // A document without standings, such as one that carries just a message, gives a miss like an
    // unknown row does.
    EXPECT_EQ(scorvane::find_group(J(R"({"message": "x"})"), "Back."), -1);
}

TEST(RowsStandings, TableOfAndTableRows) {
    const Json doc = J(standings);
    // The address shows that the table is a reference into doc and not a copy, so doc must stay
    // alive while the table is in use.
    EXPECT_EQ(&scorvane::table_of(doc, 0), &doc["standings"][0]["table"]);
    EXPECT_EQ(&scorvane::table_of(doc, 2), &doc["standings"][2]["table"]);
    // Out of range, or an entry without a table: an empty list.
    for (long what : {-1L, 3L, 4L, 100L}) {
        // -1 is what find_group returns on a miss, so its result can be passed straight to
        // table_of. Index 3 is in range but has no table, and 4 is the first index past the four
        // entries.
        SCOPED_TRACE(what);
        EXPECT_TRUE(scorvane::table_of(doc, what).is_array());
        EXPECT_TRUE(scorvane::table_of(doc, what).empty());
    }

    EXPECT_EQ(scorvane::table_rows(scorvane::table_of(doc, 0)), (Rows{"1: Northfield United FC", "2: Southgate Rovers"}));
    EXPECT_EQ(scorvane::table_rows(scorvane::table_of(doc, 1)), Rows{});
    // Tied positions keep both rows in list order, and an entry with missing or null parts still
    // gets a row. Row numbers therefore match the indexes of the table.
    EXPECT_EQ(scorvane::table_rows(J(R"([
        {"position": 4, "team": {"name": "Alpha"}},
        {"position": 4, "team": {"name": "Beta"}},
        {"position": null, "team": {"name": null}},
        {"team": {}},
        {"position": 7}])")),
              (Rows{"4: Alpha", "4: Beta", "None: None", "None: None", "7: None"}));
}

TEST(RowsStandings, PositionRows) {
    // Lost comes before drawn on the screen although the document names draw before lost. The
    // first case uses 20, 10 and 8 for won, drawn and lost, so swapped columns would show up. The
    // form member gets no row, and absent values read None, which keeps the count at ten rows even
    // for an entry with nothing but a position.
    const std::vector<std::pair<std::string, Rows>> cases = {
        {R"({"position": 3, "team": {"id": 57, "name": "Northfield United FC"}, "playedGames": 38, "form": null,
             "won": 20, "draw": 10, "lost": 8, "points": 70, "goalsFor": 65, "goalsAgainst": 72,
             "goalDifference": -7})",
         {"Position: 3", "Team: Northfield United FC", "Games played: 38", "Games won: 20", "Games Lost: 8",
          "Games Drawn: 10", "Points: 70", "Goals For: 65", "Goals Against: 72", "Goal Difference: -7"}},
        {R"({"position": null, "team": {"name": null}, "playedGames": 0, "won": 0, "draw": 0, "lost": 0,
             "points": null, "goalsFor": 0, "goalsAgainst": 0, "goalDifference": 0})",
         {"Position: None", "Team: None", "Games played: 0", "Games won: 0", "Games Lost: 0", "Games Drawn: 0",
          "Points: None", "Goals For: 0", "Goals Against: 0", "Goal Difference: 0"}},
        {R"({"position": 1})",
         {"Position: 1", "Team: None", "Games played: None", "Games won: None", "Games Lost: None",
          "Games Drawn: None", "Points: None", "Goals For: None", "Goals Against: None", "Goal Difference: None"}},
    };
    for (const auto& [element, expected] : cases) EXPECT_EQ(scorvane::position_rows(J(element)), expected) << element;
}

// ---------------------------------------------------------------------------
// Matches

TEST(RowsMatches, MatchShownAndRow) {
    // Both teams need a name that is not null. A missing name, a missing team and a null team are
    // treated alike, so match_row is meant for matches that pass this check.
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"homeTeam": {"name": "Alpha"}, "awayTeam": {"name": "Beta"}})", true},
        {R"({"homeTeam": {"name": null}, "awayTeam": {"name": "Beta"}})", false},
        {R"({"homeTeam": {"name": "Alpha"}, "awayTeam": {"name": null}})", false},
        {R"({"homeTeam": {"name": null}, "awayTeam": {"name": null}})", false},
        {R"({"homeTeam": {"id": 1}, "awayTeam": {"name": "Beta"}})", false},
        {R"({"homeTeam": {"name": "Alpha"}})", false},
        {R"({"homeTeam": null, "awayTeam": {"name": "Beta"}})", false},
    };
    for (const auto& [match, expected] : cases) EXPECT_EQ(scorvane::match_shown(J(match)), expected) << match;
    EXPECT_EQ(scorvane::match_row(J(R"({"homeTeam": {"name": "Alpha"}, "awayTeam": {"name": "Beta"}})")),
              "Alpha verses Beta");
}

TEST(RowsMatches, ShownMatchesKeepOnlyNamedPairsInOrder) {
    const Json doc = J(R"({"matches": [
        {"id": 1, "homeTeam": {"name": "Alpha"}, "awayTeam": {"name": "Beta"}},
        {"id": 2, "homeTeam": {"name": "Gamma"}, "awayTeam": {"name": null}},
        {"id": 3, "homeTeam": {"name": null}, "awayTeam": {"name": "Delta"}},
        {"id": 4, "homeTeam": {"name": "Epsilon"}, "awayTeam": {"name": "Alpha"}}]})");
    // The filtered list, not the raw one, is what row numbers refer to. Row 1 below is the match
    // with id 4, which sits at index 3 in the document, so using a row number on the unfiltered
    // list would pick the wrong match.
    const Json shown = scorvane::shown_matches(doc);
    EXPECT_EQ(shown, (Json::array({doc["matches"][0], doc["matches"][3]})));
    EXPECT_EQ(scorvane::match_rows(shown), (Rows{"Alpha verses Beta", "Epsilon verses Alpha"}));

    // Even with nothing to show the result is an empty array rather than null, so match_rows can
    // take it as it is.
    for (const std::string empty : {R"({"matches": []})", R"({"count": 0})", R"({"matches": null})"}) {
        SCOPED_TRACE(empty);
        const Json none = scorvane::shown_matches(J(empty));
        EXPECT_TRUE(none.is_array());
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(scorvane::match_rows(none), Rows{});
    }
}

TEST(RowsMatches, RefereeRowAndFindReferee) {
    // A nationality that is null or missing shortens the row, while a name that is null or missing
    // means no row at all, shown as nullopt and not as an empty text.
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {R"({"name": "Jan", "nationality": "Examplia"})", "Referee: Jan, nationality: Examplia"},
        {R"({"name": "Jan", "nationality": null})", "Referee: Jan"},
        {R"({"name": "Jan"})", "Referee: Jan"},
        {R"({"name": null, "nationality": "Examplia"})", std::nullopt},
        {R"({"nationality": "Examplia"})", std::nullopt},
    };
    for (const auto& [referee, expected] : rows) EXPECT_EQ(scorvane::referee_row(J(referee)), expected) << referee;

    // The entries with ids 3 and 4 produce identical rows, and the one with id 1 produces none.
    // This tells a search by row text apart from one by position.
    const Json match = J(R"({"referees": [
        {"id": 1, "name": null, "nationality": null},
        {"id": 2, "name": "Jan", "nationality": "Examplia"},
        {"id": 3, "name": "Jan", "nationality": null},
        {"id": 4, "name": "Jan", "nationality": null}]})");
    // A hit is a pointer into match, so match must outlive it; a miss is nullptr. "Referee: Jan"
    // finds index 2, the first of the two equal rows, and skips index 1, whose row goes on with
    // the nationality. "Referee: None" finds nothing because a nameless referee has no row.
    const std::vector<std::pair<std::string, const Json*>> finds = {
        {"Referee: Jan, nationality: Examplia", &match["referees"][1]},
        {"Referee: Jan", &match["referees"][2]},
        {"Referee: None", nullptr},
        {"Referee: Jan, nationality: None", nullptr},
        {"Referee", nullptr},
    };
    for (const auto& [row, expected] : finds) EXPECT_EQ(scorvane::find_referee(match, row), expected) << row;
    EXPECT_EQ(scorvane::find_referee(J(R"({"referees": null})"), "Referee: Jan"), nullptr);
    EXPECT_EQ(scorvane::find_referee(J("{}"), "Referee: Jan"), nullptr);
}

using RowsKickoff = BerlinTime;

// The alias gives the suite its own name in the test output while its tests run on the BerlinTime
// fixture. They need it because the expected texts are local times and not UTC.
TEST_F(RowsKickoff, WordsOrTheServiceText) {
    // Berlin is one hour ahead of UTC in winter and two in summer. 15:00 on March 5th becomes
    // 16:00, and 23:30 on June 30th becomes 01:30 on July 1st, so the date has to move along with
    // the hour. A date without a time is left as it is instead of being turned into midnight, and
    // a bare number is not taken for a time.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("2022-03-05T15:00:00Z")", "March 5th, 2022 at 16:00 Europe/Berlin time."},
        {R"("2022-06-30T23:30:00Z")", "July 1st, 2022 at 01:30 Europe/Berlin time."},
        {R"("2022-03-05")", "2022-03-05"},
        {R"("TBD")", "TBD"},
        {"null", "None"},
        {"1646492400", "1646492400"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(scorvane::kickoff(J(value)), expected) << value;
}

using RowsMatchDetails = BerlinTime;

TEST_F(RowsMatchDetails, WorkedExample) {
    const Json match = J(R"({
        "utcDate": "2022-03-05T15:00:00Z", "stage": "Finals", "group": null,
        "homeTeam": {"id": 1, "name": "Alpha"}, "awayTeam": {"id": 2, "name": "Beta"},
        "referees": [{"name": "Jan", "nationality": null}],
        "score": {"winner": "HOME_TEAM", "duration": "Normal",
                  "halfTime": {"home": 1, "away": 0}, "fullTime": {"home": 2, "away": 1}}})");
    // The sequence of rows is part of the check. The score lines and the winner use the team names
    // from the match, so HOME_TEAM turns into Alpha.
    EXPECT_EQ(scorvane::match_detail_rows(match),
              (Rows{"Date: March 5th, 2022 at 16:00 Europe/Berlin time.", "Stage: Finals", "Group: None",
                    "Home Team: Alpha", "Away Team: Beta", "Referee: Jan", "Match duration: Normal",
                    "Half time: Alpha 1, Beta 0", "Full time: Alpha 2, Beta 1", "Winners: Alpha"}));
}

TEST_F(RowsMatchDetails, OptionalRows) {
    // Every case changes some members of this match; an absent value removes the member.
    const Json base = J(R"({
        "utcDate": "2022-06-30T23:30:00Z", "stage": "GROUP_STAGE", "group": "GROUP_B",
        "homeTeam": {"id": 1, "name": "Alpha"}, "awayTeam": {"id": 2, "name": "Beta"},
        "referees": [{"name": "Jan", "nationality": "Examplia"}],
        "score": {"winner": "DRAW", "duration": "REGULAR",
                  "halfTime": {"home": 0, "away": 0}, "fullTime": {"home": 1, "away": 1}}})");
    // The five rows that most cases share. Cases that change the date, stage, group or a team name
    // spell out their rows in full instead.
    const Rows head = {"Date: July 1st, 2022 at 01:30 Europe/Berlin time.", "Stage: GROUP_STAGE", "Group: GROUP_B",
                       "Home Team: Alpha", "Away Team: Beta"};
    const std::string ref = "Referee: Jan, nationality: Examplia";
    // Copies head for each call, so appending the tail of one case does not reach the next.
    auto with_head = [&](std::initializer_list<std::string> tail) {
        Rows rows = head;
        rows.insert(rows.end(), tail);
        return rows;
    };

    struct Case {
        std::string label;
        // Each change holds a member name and the JSON text to put there, or nullopt to remove it.
        // This keeps the text "null" apart from an absent member, as in the null score and missing
        // score cases.
        std::vector<std::pair<std::string, std::optional<std::string>>> changes;
        Rows expected;
    };
    // Stage and Group rows are always written, with None for null, but a null duration drops its
    // row. A period row hangs on the home goals alone: {"home": null, "away": 1} gives no row,
    // while {"home": 2, "away": null} gives "Alpha 2, Beta None". Zero goals count as a value.
    // DRAW, null and the lower-case home_team all give no Winners row. A null home name drops the
    // Home Team row, yet the score and winner lines still write None for it.
    const std::vector<Case> cases = {
        {"draw", {}, with_head({ref, "Match duration: REGULAR", "Half time: Alpha 0, Beta 0", "Full time: Alpha 1, Beta 1"})},
        {"null score", {{"score", "null"}}, with_head({ref})},
        {"missing score", {{"score", std::nullopt}}, with_head({ref})},
        {"null stage and group", {{"stage", "null"}, {"group", "null"}},
         {"Date: July 1st, 2022 at 01:30 Europe/Berlin time.", "Stage: None", "Group: None", "Home Team: Alpha",
          "Away Team: Beta", ref, "Match duration: REGULAR", "Half time: Alpha 0, Beta 0",
          "Full time: Alpha 1, Beta 1"}},
        {"unreadable date, numeric group", {{"utcDate", R"("TBD")"}, {"group", "4"}, {"score", "null"}},
         {"Date: TBD", "Stage: GROUP_STAGE", "Group: 4", "Home Team: Alpha", "Away Team: Beta", ref}},
        {"null referees", {{"referees", "null"}, {"score", "null"}}, with_head({})},
        {"empty referees", {{"referees", "[]"}, {"score", "null"}}, with_head({})},
        {"missing referees", {{"referees", std::nullopt}, {"score", "null"}}, with_head({})},
        {"referees in order, nameless one skipped",
         {{"referees", R"([{"name": "Ann", "nationality": null}, {"name": null, "nationality": "X"},
                          {"nationality": "Y"}, {"name": "Bo", "nationality": "Examplia"}, {"name": "Cy"}])"},
          {"score", "null"}},
         with_head({"Referee: Ann", "Referee: Bo, nationality: Examplia", "Referee: Cy"})},
        {"home win at 0 to 0 half time",
         {{"score", R"({"winner": "HOME_TEAM", "duration": null, "halfTime": {"home": 0, "away": 0},
                        "fullTime": {"home": 0, "away": 0}})"}},
         with_head({ref, "Half time: Alpha 0, Beta 0", "Full time: Alpha 0, Beta 0", "Winners: Alpha"})},
        {"away win, half time without home",
         {{"score", R"({"winner": "AWAY_TEAM", "duration": "PENALTY_SHOOTOUT", "halfTime": {"home": null, "away": 1},
                        "fullTime": {"home": 2, "away": null}})"}},
         with_head({ref, "Match duration: PENALTY_SHOOTOUT", "Full time: Alpha 2, Beta None", "Winners: Beta"})},
        {"null periods and winner",
         {{"score", R"({"winner": null, "duration": "REGULAR", "halfTime": null, "fullTime": null})"}},
         with_head({ref, "Match duration: REGULAR"})},
        {"empty score object", {{"score", "{}"}}, with_head({ref})},
        {"winner only matches exactly",
         {{"score", R"({"winner": "home_team", "halfTime": {"away": 3}, "fullTime": {"home": 1}})"}},
         with_head({ref, "Full time: Alpha 1, Beta None"})},
        {"numeric duration", {{"score", R"({"duration": 90})"}}, with_head({ref, "Match duration: 90"})},
        {"null home name",
         {{"homeTeam", R"({"id": 1, "name": null})"},
          {"score", R"({"winner": "HOME_TEAM", "fullTime": {"home": 1, "away": 0}})"}},
         {"Date: July 1st, 2022 at 01:30 Europe/Berlin time.", "Stage: GROUP_STAGE", "Group: GROUP_B",
          "Away Team: Beta", ref, "Full time: None 1, Beta 0", "Winners: None"}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so changes do not carry over from one to the next.
        Json match = base;
        for (const auto& [key, value] : c.changes) {
            // Tests whether a text is there, not what it says: "null" is a text and sets the
            // member to null, while nullopt goes on to erase it.
            if (value)
                match[key] = J(*value);
            else
                match.erase(key);
        }
        EXPECT_EQ(scorvane::match_detail_rows(match), c.expected) << c.label;
    }
}

// ---------------------------------------------------------------------------
// Teams and people

TEST(RowsTeams, TeamRows) {
    // Each slash in the colours becomes one space and nothing is trimmed: "Red / White" ends up
    // with three spaces between the words and "A//B" with two. Founded and colours are always
    // written, but a null venue or a coach without a name drops the row. Players differ from the
    // coach here: a nameless one stays as "Player: None", which keeps the player rows in step with
    // the squad.
    const std::vector<std::pair<std::string, Rows>> cases = {
        {R"({"name": "Northfield United FC", "founded": 1886, "clubColors": "Red/White", "venue": "North Park",
             "coach": {"name": "Carl Coach", "nationality": "Examplia"},
             "squad": [{"name": "Ann"}, {"name": "Bo"}, {"name": "Cy"}]})",
         {"Founded: 1886", "Club colours: Red White", "Venue: North Park", "Coach: Carl Coach", "Player: Ann",
          "Player: Bo", "Player: Cy"}},
        {R"({"founded": null, "clubColors": "Red / White / Blue", "venue": null, "coach": null, "squad": []})",
         {"Founded: None", "Club colours: Red   White   Blue"}},
        {R"({"founded": 1900, "clubColors": "Blue", "venue": "Ground", "coach": {"name": null},
             "squad": [{"name": "Ann"}]})",
         {"Founded: 1900", "Club colours: Blue", "Venue: Ground", "Player: Ann"}},
        // Missing members read like null; a squad that is no list has no players.
        {R"({"name": "Bare"})", {"Founded: None", "Club colours: None"}},
        {R"({"founded": 1900, "clubColors": null, "coach": {"id": 5}, "squad": {"name": "Ann"}})",
         {"Founded: 1900", "Club colours: None"}},
        {R"({"founded": 1900, "clubColors": "A//B", "squad": [{"name": null}, {"id": 4}, {"name": 11}]})",
         {"Founded: 1900", "Club colours: A  B", "Player: None", "Player: None", "Player: 11"}},
    };
    for (const auto& [team, expected] : cases) EXPECT_EQ(scorvane::team_rows(J(team)), expected) << team;
}

TEST(RowsTeams, FindPlayerTakesTheFirstOfEqualRows) {
    const Json team = J(R"({"coach": {"name": "Carl"}, "squad": [
        {"id": 1, "name": "Ann"}, {"id": 2, "name": "Bo"}, {"id": 3, "name": "Ann"}]})");
    // The whole row is compared, prefix and spaces included, so the coach's row never finds a
    // player. Two players named Ann share one row text, and the one with id 1 is returned for
    // both. As with referees, a hit points into team and a miss is nullptr.
    const std::vector<std::pair<std::string, const Json*>> cases = {
        {"Player: Ann", &team["squad"][0]},
        {"Player: Bo", &team["squad"][1]},
        {"Player: Cy", nullptr},
        {"Player: Ann ", nullptr},
        {"Coach: Carl", nullptr},
        {"Back.", nullptr},
    };
    for (const auto& [row, expected] : cases) EXPECT_EQ(scorvane::find_player(team, row), expected) << row;
    // A null squad is read as an empty list, so the search ends in a miss.
    EXPECT_EQ(scorvane::find_player(J(R"({"squad": null})"), "Player: Ann"), nullptr);
}

TEST(RowsTeams, PersonRows) {
    // The name is always written, while a date of birth or nationality that is null or missing
    // drops its row. The position differs: missing drops it, null shows "Position: None". The two
    // contract dates are judged separately, and a contract that is null or a plain text adds
    // nothing. The text "2025" is read as January 1st, 2025, but the number 2025 is written
    // unchanged. The first case has the members of a referee, so the same function serves both
    // referees and players.
    const std::vector<std::pair<std::string, Rows>> cases = {
        {R"({"name": "Jan", "nationality": "Examplia"})", {"Name: Jan", "Nationality: Examplia"}},
        {R"({"id": 9, "name": "Ann", "position": "Midfield", "dateOfBirth": "1990-05-04", "nationality": "Examplia",
             "contract": {"start": "2021-07", "until": "2025-06-30"}})",
         {"Name: Ann", "Date of birth: May 4th, 1990", "Nationality: Examplia", "Position: Midfield",
          "Contract started: July 1st, 2021", "Contract ends: June 30th, 2025"}},
        {R"({"name": "Bo", "dateOfBirth": null, "nationality": "Examplia", "position": "Goalkeeper"})",
         {"Name: Bo", "Nationality: Examplia", "Position: Goalkeeper"}},
        {R"({"name": "Bo", "dateOfBirth": null, "nationality": null, "position": "Goalkeeper"})",
         {"Name: Bo", "Position: Goalkeeper"}},
        {R"({"name": "Bo", "dateOfBirth": "1990-05-04", "nationality": null, "position": "Goalkeeper"})",
         {"Name: Bo", "Date of birth: May 4th, 1990", "Position: Goalkeeper"}},
        {R"({"name": "Cy", "position": null, "contract": {"start": null, "until": "2025"}})",
         {"Name: Cy", "Position: None", "Contract ends: January 1st, 2025"}},
        {R"({"name": "Cy", "contract": {"start": "2021-07-01", "until": null}})",
         {"Name: Cy", "Contract started: July 1st, 2021"}},
        {R"({"name": "Cy", "contract": null})", {"Name: Cy"}},
        {R"({"name": "Cy", "contract": {}})", {"Name: Cy"}},
        {R"({"name": "Cy", "contract": "none"})", {"Name: Cy"}},
        {R"({"dateOfBirth": "soon", "contract": {"start": "2021-02-30", "until": 2025}})",
         {"Name: None", "Date of birth: soon", "Contract started: 2021-02-30", "Contract ends: 2025"}},
        {R"({"name": 7, "nationality": 3, "position": {"line": "back"}})",
         {"Name: 7", "Nationality: 3", R"(Position: {"line":"back"})"}},
    };
    for (const auto& [person, expected] : cases) EXPECT_EQ(scorvane::person_rows(J(person)), expected) << person;
}

}  // namespace
