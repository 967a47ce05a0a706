#include "screens/teams/rows.hpp"
#include "format/words.hpp"

#include "screens/competitions/rows.hpp"

namespace scorvane {

namespace {
std::string player_row(const Json& player) { return tr("Player: ") + text_form(member(player, "name")); }
}  // namespace

std::vector<std::string> team_rows(const Json& team) {
    std::string colours = text_form(member(team, "clubColors"));
    for (char& c : colours)
        if (c == '/') c = ' ';
    std::vector<std::string> rows{
        tr("Founded: ") + text_form(member(team, "founded")),
        tr("Club colours: ") + colours,
    };
    const Json& venue = member(team, "venue");
    if (!is_null(venue)) rows.push_back(tr("Venue: ") + text_form(venue));
    const Json& coach = member(team, "coach");
    if (!is_null(coach) && !is_null(member(coach, "name"))) rows.push_back(tr("Coach: ") + text_form(member(coach, "name")));
    for (const auto& player : items(team, "squad")) rows.push_back(player_row(player));
    return rows;
}

const Json* find_player(const Json& team, const std::string& row) {
    for (const auto& player : items(team, "squad"))
        if (player_row(player) == row) return &player;
    return nullptr;
}

std::vector<std::string> person_rows(const Json& person) {
    std::vector<std::string> rows{tr("Name: ") + text_form(member(person, "name"))};
    const Json& born = member(person, "dateOfBirth");
    if (!is_null(born)) rows.push_back(tr("Date of birth: ") + date_or_text(born));
    const Json& nationality = member(person, "nationality");
    if (!is_null(nationality)) rows.push_back(tr("Nationality: ") + text_form(nationality));
    if (has(person, "position")) rows.push_back(tr_in("a person's", "Position: ") + text_form(member(person, "position")));
    if (has(person, "contract")) {
        const Json& contract = member(person, "contract");
        const Json& start = member(contract, "start");
        const Json& until = member(contract, "until");
        if (!is_null(start)) rows.push_back(tr("Contract started: ") + date_or_text(start));
        if (!is_null(until)) rows.push_back(tr("Contract ends: ") + date_or_text(until));
    }
    return rows;
}

}  // namespace scorvane
