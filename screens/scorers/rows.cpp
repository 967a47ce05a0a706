#include "screens/scorers/rows.hpp"
#include "format/words.hpp"

#include <optional>

#include "screens/competitions/rows.hpp"
#include "screens/counted.hpp"

namespace scorvane {

namespace {

// ", 1 of them a penalty", ", 2 of them penalties"; nothing for none or untold.
std::string penalty_words(const Json& penalties) {
    if (is_null(penalties)) return {};
    if (penalties.is_number_integer()) {
        const long long n = penalties.get<long long>();
        if (n == 0) return {};
        if (n > 0) return fill(trn(", %s of them a penalty", ", %s of them penalties", static_cast<unsigned long>(n)), {text_form(penalties)});
    }
    return fill(trn(", %s of them a penalty", ", %s of them penalties", 100), {text_form(penalties)});
}

// "Tom Venning, Northfield United FC", or as much of it as is known.
std::string who(const Json& scorer) {
    const Json& name = member(member(scorer, "player"), "name");
    const Json& team = member(member(scorer, "team"), "name");
    if (!is_null(name) && !is_null(team)) return text_form(name) + ", " + text_form(team);
    if (!is_null(name)) return text_form(name);
    if (!is_null(team)) return fill(tr("A player of %s"), {text_form(team)});
    return tr("A player");
}

}  // namespace

std::string scorers_caption(const Json& doc) {
    const Json& name = member(member(doc, "competition"), "name");
    const Json& season = member(doc, "season");
    std::string caption = is_null(name) ? std::string() : text_form(name);
    if (!is_null(season)) caption += caption.empty() ? season_span(season) : ", " + season_span(season, true);
    return caption + (caption.empty() ? tr("Top scorers.") : tr(": top scorers."));
}

std::string scorer_row(const Json& scorer, long rank) {
    std::vector<std::string> counts;
    const Json& goals = member(scorer, "goals");
    const Json& penalties = member(scorer, "penalties");
    if (auto text = counted(goals, "%s goal", "%s goals")) {
        counts.push_back(*text + penalty_words(penalties));
    } else if (penalties != 0) {
        // Goals untold, penalties told: those are goals too.
        if (auto spot = counted(penalties, "%s penalty goal", "%s penalty goals")) counts.push_back(*spot);
    }
    if (auto text = counted(member(scorer, "assists"), "%s assist", "%s assists")) counts.push_back(*text);
    if (auto text = counted(member(scorer, "playedMatches"), "%s match", "%s matches")) counts.push_back(*text);
    std::string row = std::to_string(rank) + ". " + who(scorer);
    if (counts.empty()) return row + ".";
    row += ": " + counts[0];
    for (size_t i = 1; i < counts.size(); ++i) row += "; " + counts[i];
    return row + ".";
}

std::vector<long> scorer_ranks(const Json& scorers) {
    std::vector<long> ranks;
    if (!scorers.is_array()) return ranks;
    for (size_t i = 0; i < scorers.size(); ++i) {
        const Json& goals = member(scorers[i], "goals");
        const bool shared = i > 0 && goals.is_number_integer() && goals == member(scorers[i - 1], "goals");
        ranks.push_back(shared ? ranks.back() : static_cast<long>(i) + 1);
    }
    return ranks;
}

Json scorer_as_person(const Json& player) {
    Json person = player;
    const Json& section = member(player, "section");
    if (person.is_object() && is_null(member(player, "position")) && !is_null(section)) person["position"] = section;
    return person;
}

std::vector<std::string> scorer_rows(const Json& doc) {
    const Json& scorers = items(doc, "scorers");
    const std::vector<long> ranks = scorer_ranks(scorers);
    std::vector<std::string> rows;
    for (size_t i = 0; i < scorers.size(); ++i) rows.push_back(scorer_row(scorers[i], ranks[i]));
    if (rows.empty()) rows.push_back(tr(no_scorers_row));
    return rows;
}

}  // namespace scorvane
