#include "screens/today/rows.hpp"
#include "format/words.hpp"

namespace scorvane {

namespace {

bool status_is(const Json& match, const char* status) { return member(match, "status") == status; }

// ". Example League", or "." when the competition has no name.
std::string ending(const Json& match) {
    const Json& name = member(member(match, "competition"), "name");
    return is_null(name) ? "." : ". " + text_form(name);
}

std::string state_row(const Json& match) { return state_words(match) + ": " + pairing(match, true) + ending(match); }

}  // namespace

std::string day_caption(LocalDay day, LocalDay today) {
    if (day == today) return tr("Today's matches.");
    // TRANSLATORS: the day in words.
    return fill(tr("Matches on %s."), {day_in_words(day)});
}

Json day_matches(const Json& doc, LocalDay day) {
    Json kept = Json::array();
    for (const Json& match : items(doc, "matches")) {
        const auto kickoff = kickoff_of(match);
        if (kickoff && !(kickoff->day == day)) continue;
        kept.push_back(match);
    }
    return in_kickoff_order(std::move(kept));
}

Json dated_matches(const Json& doc) { return in_kickoff_order(items(doc, "matches")); }

std::string day_match_row(const Json& match) {
    if (!state_words(match).empty()) return state_row(match);
    // A match to come, or of an unknown state: its kick-off and teams, and the score if there is one.
    const auto kickoff = kickoff_of(match);
    return (kickoff ? kickoff->time + ": " : std::string()) + pairing(match, !to_come(match)) + ending(match);
}

std::string team_match_row(const Json& match) {
    const auto kickoff = kickoff_of(match);
    if (!kickoff) return day_match_row(match);
    const std::string day = day_in_words(kickoff->day);
    // TRANSLATORS: a match to come: its day in words and its kick-off time ("16:00").
    if (to_come(match)) return fill(tr("%1$s at %2$s"), {day, kickoff->time}) + ": " + pairing(match, false) + ending(match);
    if (status_is(match, "FINISHED")) {
        const Json& duration = member(member(match, "score"), "duration");
        std::string after;
        if (duration == "EXTRA_TIME") after = tr(", after extra time");
        if (duration == "PENALTY_SHOOTOUT") after = tr(", after penalties");
        return day + after + ": " + pairing(match, true) + ending(match);
    }
    if (state_words(match).empty()) return day + ": " + pairing(match, true) + ending(match);
    return day + ": " + state_row(match);
}

std::vector<std::string> day_rows(const Json& matches) {
    std::vector<std::string> rows{tr(earlier_day_row), tr(later_day_row)};
    for (const Json& match : matches) rows.push_back(day_match_row(match));
    if (matches.empty()) rows.push_back(tr(no_matches_row));
    return rows;
}

std::vector<std::string> team_match_rows(const Json& matches) {
    std::vector<std::string> rows;
    for (const Json& match : matches) rows.push_back(team_match_row(match));
    if (rows.empty()) rows.push_back(tr(no_team_matches_row));
    return rows;
}

long first_day_row(const Json& matches) {
    if (!matches.is_array() || matches.empty()) return 0;
    for (size_t i = 0; i < matches.size(); ++i)
        if (being_played(matches[i])) return day_rows_before + static_cast<long>(i);
    for (size_t i = 0; i < matches.size(); ++i)
        if (to_come(matches[i])) return day_rows_before + static_cast<long>(i);
    return day_rows_before;
}

long first_team_row(const Json& matches) {
    if (!matches.is_array() || matches.empty()) return 0;
    for (size_t i = 0; i < matches.size(); ++i)
        // Not a postponed one: its date is no longer when it will be played.
        if (may_still_be_played(matches[i]) && !status_is(matches[i], "POSTPONED")) return static_cast<long>(i);
    return static_cast<long>(matches.size()) - 1;
}

std::string team_matches_caption(const Json& team) { return text_form(member(team, "name")) + tr(": matches."); }

}  // namespace scorvane
