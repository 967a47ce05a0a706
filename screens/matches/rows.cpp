#include "screens/matches/rows.hpp"
#include "format/words.hpp"

#include "format/dates.hpp"

namespace scorvane {

namespace {
const Json& home_name(const Json& match) { return member(member(match, "homeTeam"), "name"); }
const Json& away_name(const Json& match) { return member(member(match, "awayTeam"), "name"); }
}  // namespace

bool match_shown(const Json& match) { return !is_null(home_name(match)) && !is_null(away_name(match)); }

std::string match_row(const Json& match) {
    return fill(tr("%1$s verses %2$s"), {text_form(home_name(match)), text_form(away_name(match))});
}

Json shown_matches(const Json& matches) {
    Json kept = Json::array();
    for (const auto& match : items(matches, "matches"))
        if (match_shown(match)) kept.push_back(match);
    return kept;
}

std::vector<std::string> match_rows(const Json& shown) {
    std::vector<std::string> rows;
    rows.reserve(shown.size());
    for (const auto& match : shown) rows.push_back(match_row(match));
    return rows;
}

std::optional<std::string> referee_row(const Json& referee) {
    const Json& name = member(referee, "name");
    if (is_null(name)) return std::nullopt;
    std::string row = tr("Referee: ") + text_form(name);
    const Json& nationality = member(referee, "nationality");
    if (!is_null(nationality)) row += tr(", nationality: ") + text_form(nationality);
    return row;
}

const Json* find_referee(const Json& match, const std::string& row) {
    for (const auto& referee : items(match, "referees"))
        if (referee_row(referee) == row) return &referee;
    return nullptr;
}

std::string kickoff(const Json& utc_date) {
    if (!utc_date.is_string()) return text_form(utc_date);
    try {
        return nice_date2(utc_date.get_ref<const std::string&>());
    } catch (const bad_date&) {
        return utc_date.get_ref<const std::string&>();
    }
}

std::vector<std::string> match_detail_rows(const Json& match) {
    std::vector<std::string> rows{
        tr("Date: ") + kickoff(member(match, "utcDate")),
        tr("Stage: ") + text_form(member(match, "stage")),
        tr("Group: ") + text_form(member(match, "group")),
    };
    const std::string home = text_form(home_name(match)), away = text_form(away_name(match));
    if (!is_null(home_name(match))) rows.push_back(tr("Home Team: ") + home);
    if (!is_null(away_name(match))) rows.push_back(tr("Away Team: ") + away);
    for (const auto& referee : items(match, "referees"))
        if (auto row = referee_row(referee)) rows.push_back(*row);

    const Json& score = member(match, "score");
    if (is_null(score)) return rows;
    const Json& duration = member(score, "duration");
    if (!is_null(duration)) rows.push_back(tr("Match duration: ") + text_form(duration));
    auto score_row = [&](const std::string& label, const Json& home_goals, const Json& away_goals) {
        rows.push_back(label + home + " " + text_form(home_goals) + ", " + away + " " + text_form(away_goals));
    };
    const Json& half = member(score, "halfTime");
    if (!is_null(half) && !is_null(member(half, "home")))
        score_row(tr("Half time: "), member(half, "home"), member(half, "away"));
    // A match being played has the score so far in fullTime; after a
    // shoot-out fullTime counts its goals too, which the full-time row leaves out.
    const bool playing = being_played(match);
    const Json& full = member(score, "fullTime");
    const auto shootout = duration == "PENALTY_SHOOTOUT" ? goals_of(score, "penalties") : std::nullopt;
    if (!is_null(full) && !is_null(member(full, "home"))) {
        const std::string label = playing ? tr("Score so far: ") : tr("Full time: ");
        if (const auto before = shootout ? shown_score(score) : std::nullopt)
            score_row(label, before->home, before->away);
        else
            score_row(label, member(full, "home"), member(full, "away"));
    }
    if (shootout) score_row(tr("Penalties: "), shootout->home, shootout->away);
    if (playing) return rows;
    const Json& winner = member(score, "winner");
    if (winner == "HOME_TEAM") rows.push_back(tr("Winners: ") + home);
    if (winner == "AWAY_TEAM") rows.push_back(tr("Winners: ") + away);
    return rows;
}

}  // namespace scorvane
