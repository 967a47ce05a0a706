#pragma once
// Row texts of the match list and the match details, worked out from the
// decoded matches document alone.
#include <optional>
#include <string>
#include <vector>

#include "service/json.hpp"

namespace scorvane {

// Whether a match gets a row: both team names are set.
bool match_shown(const Json& match);
// "Alpha verses Beta"
std::string match_row(const Json& match);
// The matches that get a row, in the service's order.
Json shown_matches(const Json& matches);
std::vector<std::string> match_rows(const Json& shown);

// A referee's row ("Referee: Jan", "Referee: Jan, nationality: Examplia"),
// or nothing when the referee has no name.
std::optional<std::string> referee_row(const Json& referee);
// The first referee of the match whose row is `row`, or nullptr.
const Json* find_referee(const Json& match, const std::string& row);

// Whether the match is being played (IN_PLAY, PAUSED, EXTRA_TIME or
// PENALTY_SHOOTOUT): its fullTime is the score so far.
bool being_played(const Json& match);
// Goals of the home and the away side.
struct Goals {
    long home = 0, away = 0;
};
// The score of `score`'s member `key` ("fullTime", "penalties"), when both
// sides have a whole number.
std::optional<Goals> goals_of(const Json& score, const std::string& key);
// The score to show for the match: fullTime, less the shoot-out's goals when
// `score.duration` is PENALTY_SHOOTOUT (the service counts them in fullTime).
// Nothing when it is not known (also on a shoot-out without its goals).
std::optional<Goals> shown_score(const Json& score);

// The kick-off in words and local time, or the service's text when it is no timestamp.
std::string kickoff(const Json& utc_date);
std::vector<std::string> match_detail_rows(const Json& match);

}  // namespace scorvane
