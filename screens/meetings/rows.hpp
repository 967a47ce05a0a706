#pragma once
// Row texts of the earlier meetings of a match's two teams, worked out from
// the match and the decoded head-to-head document alone. Every member may be
// missing or null: a row then says what is known.
#include <optional>
#include <string>
#include <vector>

#include "format/words.hpp"
#include "service/json.hpp"

namespace scorvane {

// The one row when the teams never met (as far as the service tells).
inline const char* const no_meetings_row = N_("No earlier meetings.");

// "Arsenal FC verses Chelsea FC: earlier meetings."
std::string meetings_caption(const Json& match);

// The tally of the answer's `aggregates`: "10 meetings, 27 goals. Arsenal
// FC: 4 wins, 3 draws, 3 defeats. Chelsea FC: 3 wins, 3 draws, 4 defeats."
// A count the service does not tell is left out; a team the tally does not
// name is named as in the match. Nothing when no count is told.
std::optional<std::string> aggregates_row(const Json& aggregates, const Json& match);

// The answer's matches, the newest first; those without a kick-off last.
Json meetings_newest_first(const Json& doc);

// The tally, then one row per meeting (newest first) as a team's matches
// write it; "No earlier meetings." when there is none.
std::vector<std::string> meeting_rows(const Json& doc, const Json& match);

}  // namespace scorvane
