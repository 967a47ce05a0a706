/*
 * Turns decoded competition and season documents into the strings the list screens show, with no
 * state of its own. Dates pass through date_or_text, so text that is no date still gives a row.
 * The list builders give one row per entry, in the document's order, which lets a screen use a
 * row's index to find its entry again. A chosen season travels on as its start year alone, made by
 * season_year and looked up again by shown_season.
 */
#include "screens/competitions/rows.hpp"
#include "format/words.hpp"

#include "format/dates.hpp"

namespace scorvane {

std::string date_or_text(const Json& value) {
    if (!value.is_string()) return text_form(value);
    // Only bad_date is caught here: the text then appears as it came, and other exceptions pass
    // through.
    try {
        return nice_date(value.get_ref<const std::string&>());
    } catch (const bad_date&) {
        return value.get_ref<const std::string&>();
    }
}

std::vector<std::string> competition_rows(const Json& competition_list) {
    std::vector<std::string> rows;
    // An entry without a name still gets its row; skipping it would shift the later indexes that
    // opencompetition looks up in the same list.
    for (const auto& entry : items(competition_list, "competitions")) rows.push_back(text_form(member(entry, "name")));
    return rows;
}

// Both branches share their English text, but the first is looked up under a context, so a
// language can word it differently inside a sentence.
std::string season_span(const Json& season, bool within) {
    if (within)
        return fill(tr_in("within a sentence", "%1$s until %2$s"),
                    {date_or_text(member(season, "startDate")), date_or_text(member(season, "endDate"))});
    // TRANSLATORS: a season's first and last day.
    return fill(tr("%1$s until %2$s"), {date_or_text(member(season, "startDate")), date_or_text(member(season, "endDate"))});
}

std::string season_row(const Json& season) {
    std::string row = season_span(season) + tr(". Day ") + text_form(member(season, "currentMatchday"));
    const Json& winner = member(season, "winner");
    // The winner itself may be null, so it is tested before its name; without a name the row ends
    // after the match day.
    if (!is_null(winner) && !is_null(member(winner, "name"))) row += tr(". Winner: ") + text_form(member(winner, "name"));
    return row;
}

std::vector<std::string> season_rows(const Json& competition) {
    std::vector<std::string> rows;
    for (const auto& season : items(competition, "seasons")) rows.push_back(season_row(season));
    return rows;
}

std::string season_year(const Json& season) {
    std::string start = text_form(member(season, "startDate"));
    // "2021-08-13" gives "2021"; text without a "-" stays whole, as find then returns npos.
    return start.substr(0, start.find('-'));
}

std::vector<std::string> menu_rows() { return {tr("Information."), tr("Table."), tr("Matches")}; }

const Json& shown_season(const Json& competition, const std::string& year) {
    // The current season stands unless a start date begins with `year`. The loop doesn't stop at a
    // match, so of two seasons starting in the same year the later in the list is shown.
    const Json* shown = &member(competition, "currentSeason");
    for (const auto& season : items(competition, "seasons")) {
        const Json& start = member(season, "startDate");
        if (start.is_string() && start.get_ref<const std::string&>().rfind(year, 0) == 0) shown = &season;
    }
    return *shown;
}

std::vector<std::string> info_rows(const Json& competition, const std::string& year) {
    std::vector<std::string> rows{
        tr("Country: ") + text_form(member(member(competition, "area"), "name")),
        tr("Competition: ") + text_form(member(competition, "name")),
        tr("type: ") + text_form(member(competition, "type")),
    };
    if (has(competition, "plan")) {
        // A plan code ("TIER_ONE") reads as words; anything else in its text form.
        const Json& value = member(competition, "plan");
        std::string plan = text_form(value);
        if (value.is_string()) {
            plan = lower(plan);
            for (char& c : plan)
                if (c == '_') c = ' ';
        }
        rows.push_back(tr("Plan: ") + plan);
    }
    const Json& season = shown_season(competition, year);
    rows.push_back(tr("Season start date: ") + date_or_text(member(season, "startDate")));
    rows.push_back(tr("Season end date: ") + date_or_text(member(season, "endDate")));
    rows.push_back(tr("Current match day: ") + text_form(member(season, "currentMatchday")));
    const Json& winner = member(season, "winner");
    if (!is_null(winner)) rows.push_back(tr("Winner: ") + text_form(member(winner, "name")));
    return rows;
}

std::string members_line(const Json& competition) {
    Json names = Json::array();
    if (competition.is_object())
        for (auto it = competition.begin(); it != competition.end(); ++it) names.push_back(it.key());
    // Indent -1 keeps the array on one line, and the replace handler substitutes invalid UTF-8
    // where dump would otherwise throw. A document that is no object gives "[]".
    return tr("Competition members: ") + names.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace scorvane
