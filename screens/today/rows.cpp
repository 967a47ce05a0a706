#include "screens/today/rows.hpp"

#include <algorithm>

#include "screens/matches/rows.hpp"

namespace scorvane {

namespace {

const Json& status_of(const Json& match) { return member(match, "status"); }
bool status_is(const Json& match, const char* status) { return status_of(match) == status; }

// ". Example League", or "." when the competition has no name.
std::string ending(const Json& match) {
    const Json& name = member(member(match, "competition"), "name");
    return is_null(name) ? "." : ". " + text_form(name);
}

}  // namespace

std::optional<LocalTime> kickoff_of(const Json& match) {
    const Json& utc = member(match, "utcDate");
    if (!utc.is_string()) return std::nullopt;
    try {
        return local_time(utc.get_ref<const std::string&>());
    } catch (const bad_date&) {
        return std::nullopt;
    }
}

bool to_come(const Json& match) { return status_is(match, "SCHEDULED") || status_is(match, "TIMED"); }

std::string side(const Json& match, const char* key) {
    const Json& name = member(member(match, key), "name");
    return is_null(name) ? "To be decided" : text_form(name);
}

std::string pairing(const Json& match, bool with_score) {
    const std::string home = side(match, "homeTeam"), away = side(match, "awayTeam");
    const Json& score = member(match, "score");
    const auto goals = with_score ? shown_score(score) : std::nullopt;
    if (!goals) return home + " verses " + away;
    std::string text = home + " " + std::to_string(goals->home) + ", " + away + " " + std::to_string(goals->away);
    if (member(score, "duration") == "PENALTY_SHOOTOUT")
        if (auto shootout = goals_of(score, "penalties"))
            text += ", " + std::to_string(shootout->home) + " to " + std::to_string(shootout->away) + " on penalties";
    return text;
}

std::string state_words(const Json& match) {
    const Json& duration = member(member(match, "score"), "duration");
    if (status_is(match, "IN_PLAY")) {
        if (duration == "EXTRA_TIME") return "Extra time";
        if (duration == "PENALTY_SHOOTOUT") return "Penalties";
        return "In play";
    }
    if (status_is(match, "EXTRA_TIME")) return "Extra time";
    if (status_is(match, "PENALTY_SHOOTOUT")) return "Penalties";
    if (status_is(match, "PAUSED")) return "Half time";
    if (status_is(match, "FINISHED")) {
        if (duration == "EXTRA_TIME") return "After extra time";
        if (duration == "PENALTY_SHOOTOUT") return "After penalties";
        return "Full time";
    }
    if (status_is(match, "POSTPONED")) return "Postponed";
    if (status_is(match, "SUSPENDED")) return "Suspended";
    if (status_is(match, "CANCELLED")) return "Cancelled";
    if (status_is(match, "AWARDED")) return "Awarded";
    return {};
}

namespace {

std::string state_row(const Json& match) { return state_words(match) + ": " + pairing(match, true) + ending(match); }

// Kick-off order; a match without a parsable kick-off goes after the others.
Json in_kickoff_order(std::vector<std::pair<std::optional<std::string>, Json>> kept) {
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (!a.first || !b.first) return a.first && !b.first;
        return *a.first < *b.first;
    });
    Json sorted = Json::array();
    for (auto& [when, match] : kept) sorted.push_back(std::move(match));
    return sorted;
}

// A kick-off that sorts as time does: the service's UTC timestamps, when they parse.
std::optional<std::string> sort_key(const Json& match) {
    if (!kickoff_of(match)) return std::nullopt;
    return member(match, "utcDate").get<std::string>();
}

}  // namespace

std::string day_caption(LocalDay day, LocalDay today) {
    return day == today ? "Today's matches." : "Matches on " + day_in_words(day) + ".";
}

Json day_matches(const Json& doc, LocalDay day) {
    std::vector<std::pair<std::optional<std::string>, Json>> kept;
    for (const Json& match : items(doc, "matches")) {
        const auto kickoff = kickoff_of(match);
        if (kickoff && !(kickoff->day == day)) continue;
        kept.emplace_back(sort_key(match), match);
    }
    return in_kickoff_order(std::move(kept));
}

Json dated_matches(const Json& doc) {
    std::vector<std::pair<std::optional<std::string>, Json>> kept;
    for (const Json& match : items(doc, "matches")) kept.emplace_back(sort_key(match), match);
    return in_kickoff_order(std::move(kept));
}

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
    if (to_come(match)) return day + " at " + kickoff->time + ": " + pairing(match, false) + ending(match);
    if (status_is(match, "FINISHED")) {
        const Json& duration = member(member(match, "score"), "duration");
        std::string after;
        if (duration == "EXTRA_TIME") after = ", after extra time";
        if (duration == "PENALTY_SHOOTOUT") after = ", after penalties";
        return day + after + ": " + pairing(match, true) + ending(match);
    }
    if (state_words(match).empty()) return day + ": " + pairing(match, true) + ending(match);
    return day + ": " + state_row(match);
}

std::vector<std::string> day_rows(const Json& matches) {
    std::vector<std::string> rows{earlier_day_row, later_day_row};
    for (const Json& match : matches) rows.push_back(day_match_row(match));
    if (matches.empty()) rows.push_back(no_matches_row);
    return rows;
}

std::vector<std::string> team_match_rows(const Json& matches) {
    std::vector<std::string> rows;
    for (const Json& match : matches) rows.push_back(team_match_row(match));
    if (rows.empty()) rows.push_back(no_team_matches_row);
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
        if (being_played(matches[i]) || to_come(matches[i]) || status_is(matches[i], "SUSPENDED"))
            return static_cast<long>(i);
    return static_cast<long>(matches.size()) - 1;
}

std::string team_matches_caption(const Json& team) { return text_form(member(team, "name")) + ": matches."; }

std::string match_season(const Json& match) {
    const Json& start = member(member(match, "season"), "startDate");
    if (!start.is_string()) return {};
    const std::string& text = start.get_ref<const std::string&>();
    if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return text.substr(0, 4);
}

}  // namespace scorvane
