#include "screens/standings/rows.hpp"
#include "format/words.hpp"

namespace scorvane {

std::string group_row(const Json& entry) {
    // TRANSLATORS: the service's codes of a table's kind ("total"), its group and its stage.
    return fill(tr("%1$s table for %2$s, %3$s"),
                {lower(text_form(member(entry, "type"))), text_form(member(entry, "group")), text_form(member(entry, "stage"))});
}

std::vector<std::string> group_rows(const Json& standings) {
    std::vector<std::string> rows;
    for (const auto& entry : items(standings, "standings")) rows.push_back(group_row(entry));
    return rows;
}

long find_group(const Json& standings, const std::string& row) {
    const Json& entries = items(standings, "standings");
    for (size_t k = 0; k < entries.size(); ++k)
        if (group_row(entries[k]) == row) return static_cast<long>(k);
    return -1;
}

const Json& table_of(const Json& standings, long what) {
    static const Json none;
    const Json& entries = items(standings, "standings");
    if (what < 0 || static_cast<size_t>(what) >= entries.size()) return items(none, "table");
    return items(entries[static_cast<size_t>(what)], "table");
}

std::vector<std::string> table_rows(const Json& table) {
    std::vector<std::string> rows;
    for (const auto& element : table)
        rows.push_back(text_form(member(element, "position")) + ": " + text_form(member(member(element, "team"), "name")));
    return rows;
}

std::vector<std::string> position_rows(const Json& element) {
    static const std::pair<const char*, const char*> figures[] = {
        {N_("Games played: "), "playedGames"}, {N_("Games won: "), "won"},         {N_("Games Lost: "), "lost"},
        {N_("Games Drawn: "), "draw"},         {N_("Points: "), "points"},         {N_("Goals For: "), "goalsFor"},
        {N_("Goals Against: "), "goalsAgainst"}, {N_("Goal Difference: "), "goalDifference"},
    };
    std::vector<std::string> rows{
        tr("Position: ") + text_form(member(element, "position")),
        tr("Team: ") + text_form(member(member(element, "team"), "name")),
    };
    for (const auto& [label, key] : figures) rows.push_back(tr(label) + text_form(member(element, key)));
    return rows;
}

}  // namespace scorvane
