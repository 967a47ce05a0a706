#pragma once
// The watch over the followed teams and matches: what the next check asks
// the service for, when it is due, and what its answer tells. Pure: no
// clock, window or network of its own; the window runs it (screens.cpp).
//
// One request a check, never one per match:
// - the local day's matches (`matches?dateFrom=…&dateTo=…`) once a day while
//   teams are followed, which finds the day's matches of those teams;
// - else the watched matches by their ids (`matches?ids=…`): the followed
//   matches and the day's matches of the followed teams.
#include <optional>
#include <string>
#include <vector>

#include "format/words.hpp"
#include "format/dates.hpp"
#include "screens/follow/followed.hpp"
#include "screens/follow/pacing.hpp"
#include "service/json.hpp"

namespace scorvane {

// Told once after this many failed checks in a row.
inline constexpr int failures_before_telling = 5;
inline const char* const cannot_follow_text = N_("Scorvane cannot reach the service to follow your matches.");

class Watch {
public:
    explicit Watch(Followed followed = {});

    // A request of a check: its path, and whether it asks for a day's matches.
    struct Check {
        std::string path;
        bool day = false;
    };
    // What the next check asks for on the local day `today`; nothing when
    // nothing is followed.
    std::optional<Check> next_request(LocalDay today) const;

    // What a check's answer tells, each change once. A followed match whose
    // end has been told is no longer followed, and one that changed is kept
    // as it is now (either: `followed_changed`, the list to be written).
    struct Heard {
        std::vector<std::string> texts;
        bool followed_changed = false;
    };
    Heard take(const Check& check, const Json& answer, LocalDay today);
    // A check failed: the text to tell after the fifth failure in a row,
    // once until a check succeeds again; else nothing.
    std::optional<std::string> failed();

    // When the next check is due after one at `now` (see next_check), and at
    // the start of each day while teams are followed; nothing when no check
    // is due at all.
    std::optional<Moment> next(Moment now, const Pace& pace) const;

    // Follows, or no longer follows, the team or the match; gives whether it
    // is followed now.
    bool toggle_team(const Json& team);
    bool toggle_match(const Json& match);

    const Followed& followed() const { return followed_; }
    // The watched matches as the last check left them.
    const Json& known() const { return known_; }
    // A match as the last check saw it; nothing for a match not watched.
    const Json* seen(const Json& id) const;
    // The latest of a match: as the last check saw it, else as it was kept;
    // nothing for a match not watched.
    const Json* latest(const Json& id) const;

private:
    Followed followed_;
    Json known_ = Json::array();
    std::optional<LocalDay> teams_day_;  // the day whose matches of followed teams are known
    int failures_ = 0;
    bool failure_told_ = false;
};

// The texts of the boxes that confirm a follow or an unfollow.
std::string team_follow_text(const Json& team, bool now_followed);
std::string match_follow_text(const Json& match, bool now_followed);
// The box for a match that has ended already, which is not followed.
std::string match_ended_text(const Json& match);

// The rows of the Followed screen: "Team: Alpha FC" per team, by name, then
// the followed matches by kick-off, each as its row in Today's matches
// (with its date before it when it is not on `today`).
struct FollowedRow {
    bool team = false;
    Json entry;  // the team kept, or the match at its latest
    std::string text;
};
std::vector<FollowedRow> followed_rows(const Watch& watch, LocalDay today);

}  // namespace scorvane
