#include "screens/meetings/rows.hpp"
#include "format/words.hpp"

#include "screens/counted.hpp"
#include "screens/today/rows.hpp"

namespace scorvane {

namespace {

// "a, b, c" of the pieces that are there.
std::string joined(const std::vector<std::optional<std::string>>& pieces) {
    std::string text;
    for (const auto& piece : pieces)
        if (piece) text += (text.empty() ? "" : ", ") + *piece;
    return text;
}

// "Arsenal FC: 4 wins, 3 draws, 3 defeats.", or nothing when no count is told.
std::string team_sentence(const Json& tally, const Json& match, const char* side_key) {
    const std::string counts = joined({counted(member(tally, "wins"), "%s win", "%s wins"),
                                       counted(member(tally, "draws"), "%s draw", "%s draws"),
                                       counted(member(tally, "losses"), "%s defeat", "%s defeats")});
    if (counts.empty()) return {};
    const Json& name = member(tally, "name");
    return (is_null(name) ? side(match, side_key) : text_form(name)) + ": " + counts + ".";
}

}  // namespace

std::string meetings_caption(const Json& match) { return pairing(match, false) + tr(": earlier meetings."); }

std::optional<std::string> aggregates_row(const Json& aggregates, const Json& match) {
    std::vector<std::string> sentences;
    const std::string totals = joined({counted(member(aggregates, "numberOfMatches"), "%s meeting", "%s meetings"),
                                       counted(member(aggregates, "totalGoals"), "%s goal", "%s goals")});
    if (!totals.empty()) sentences.push_back(totals + ".");
    for (const char* key : {"homeTeam", "awayTeam"})
        if (auto piece = team_sentence(member(aggregates, key), match, key); !piece.empty()) sentences.push_back(piece);
    if (sentences.empty()) return std::nullopt;
    std::string row = sentences[0];
    for (size_t i = 1; i < sentences.size(); ++i) row += " " + sentences[i];
    return row;
}

Json meetings_newest_first(const Json& doc) {
    const Json oldest_first = dated_matches(doc);
    Json dated = Json::array(), undated = Json::array();
    for (auto it = oldest_first.rbegin(); it != oldest_first.rend(); ++it)
        (kickoff_of(*it) ? dated : undated).push_back(*it);
    // Those without a kick-off keep the service's order among themselves.
    for (auto it = undated.rbegin(); it != undated.rend(); ++it) dated.push_back(*it);
    return dated;
}

std::vector<std::string> meeting_rows(const Json& doc, const Json& match) {
    std::vector<std::string> rows;
    const Json& aggregates = member(doc, "aggregates");
    const Json& number = member(aggregates, "numberOfMatches");
    // A tally of no meetings says no more than the row that says so.
    if (!(number.is_number_integer() && number.get<long long>() == 0))
        if (auto tally = aggregates_row(aggregates, match)) rows.push_back(*tally);
    const Json meetings = meetings_newest_first(doc);
    for (const Json& meeting : meetings) rows.push_back(team_match_row(meeting));
    if (meetings.empty() && rows.empty()) rows.push_back(tr(no_meetings_row));
    return rows;
}

}  // namespace scorvane
