#pragma once
// The teams and matches the user follows, kept in the settings file in a
// section of their own, away from the program's settings and the token:
//   [followed]
//   team = {"id":57,"name":"Arsenal FC"}
//   match = {"id":501,"utcDate":"2026-12-17T19:00:00Z","status":"TIMED",…}
// A value is the JSON of what is needed to show the team or the match
// before any check (a match keeps its row's members), so that names of any
// characters survive. A line that does not read as such is dropped.
#include <string>

#include "service/json.hpp"

namespace scorvane {

inline const char* const followed_section = "followed";

struct Followed {
    Json teams = Json::array();    // {"id", "name"}
    Json matches = Json::array();  // match documents, cut to what a row shows
};

// The followed teams and matches of the settings file's text.
Followed read_followed(const std::string& ini_text);
// The text with the [followed] section holding `followed`, every other line kept.
std::string write_followed(const std::string& ini_text, const Followed& followed);

// The file's list; an empty one when there is no file.
Followed load_followed(const std::string& ini_file);
// Writes the list into the file at once (a new file renamed over the old);
// gives what went wrong, or nothing.
std::string save_followed(const std::string& ini_file, const Followed& followed);

// What of a team or a match is kept: its id and what its row shows.
Json team_kept(const Json& team);
Json match_kept(const Json& match);

// Whether the team or the match of `id` is followed.
bool follows_team(const Followed& followed, const Json& id);
bool follows_match(const Followed& followed, const Json& id);
// Follows the team or match when it is not followed, else no longer; gives
// whether it is followed now.
bool toggle_team(Followed& followed, const Json& team);
bool toggle_match(Followed& followed, const Json& match);

}  // namespace scorvane
