#pragma once
// Row texts of Today's matches (the matches of one local day across all
// competitions) and of a team's matches, worked out from the decoded
// documents alone. Every member may be missing or null: a row then says
// what is known. The pieces of a row (kick-off, state, sides and score) are
// the match model's (screens/model/match.hpp).
#include <optional>
#include <string>
#include <vector>

#include "format/words.hpp"
#include "format/dates.hpp"
#include "screens/model/match.hpp"
#include "service/json.hpp"

namespace scorvane {

// The rows before the matches of a day, and the one in their place on a day without any.
inline const char* const earlier_day_row = N_("Earlier day.");
inline const char* const later_day_row = N_("Later day.");
inline const char* const no_matches_row = N_("No matches on this day.");
// A team's matches when it has none in the season.
inline const char* const no_team_matches_row = N_("No matches in this season.");
inline constexpr long day_rows_before = 2;

// "Today's matches." for the current local day, else "Matches on December 18th, 2026.".
std::string day_caption(LocalDay day, LocalDay today);

// The matches of `doc` (an answer for the UTC dates the day spans) that kick
// off on the local day, by kick-off. A match whose kick-off is no timestamp
// is kept too, after the others: the service gave it for these dates.
Json day_matches(const Json& doc, LocalDay day);
// The matches of a team's answer by date, those without a date last.
Json dated_matches(const Json& doc);

// "20:00: Alpha FC verses Beta FC. Example League", "In play: Alpha FC 2,
// Beta FC 1. Example League", "Full time: …", "Postponed: …" and so on.
std::string day_match_row(const Json& match);
// "December 27th, 2025: Alpha FC 2, Beta FC 1. Example League", "January
// 3rd, 2026 at 18:30: Alpha FC verses Beta FC. Example League"; other
// states as on a day's list, after the date.
std::string team_match_row(const Json& match);

std::vector<std::string> day_rows(const Json& matches);
std::vector<std::string> team_match_rows(const Json& matches);

// The row selected first on a day's list: the first match in play, else the
// next to kick off, else the first match, else "Earlier day.".
long first_day_row(const Json& matches);
// The row selected first on a team's matches: the next match not played
// yet, else the last (the only row, "Back.", when there is none).
long first_team_row(const Json& matches);

// "Alpha FC: matches."
std::string team_matches_caption(const Json& team);

}  // namespace scorvane
