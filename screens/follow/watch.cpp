#include "screens/follow/watch.hpp"
#include "format/words.hpp"

#include <algorithm>

#include "screens/follow/news.hpp"
#include "screens/model/match.hpp"
#include "screens/today/rows.hpp"  // the rows of the Followed screen are those of Today's matches
#include "service/paths.hpp"

namespace scorvane {

namespace {

bool listed(const Json& list, const Json& id) { return find_by_id(list, id) != nullptr; }

void unlist(Json& list, const Json& id) {
    list.erase(std::remove_if(list.begin(), list.end(), [&id](const Json& entry) { return member(entry, "id") == id; }),
               list.end());
}

bool plays_for(const Json& match, const Json& teams) {
    for (const char* key : {"homeTeam", "awayTeam"}) {
        const Json& id = member(member(match, key), "id");
        if (!is_null(id) && listed(teams, id)) return true;
    }
    return false;
}

std::string team_name(const Json& team) {
    const Json& name = member(team, "name");
    return is_null(name) ? tr("this team") : text_form(name);
}

bool on_day(const Json& match, LocalDay day) {
    const auto kickoff = kickoff_of(match);
    return kickoff && kickoff->day == day;
}

}  // namespace

Watch::Watch(Followed followed) : followed_(std::move(followed)), known_(followed_.matches) {}

std::optional<Watch::Check> Watch::next_request(LocalDay today) const {
    if (!followed_.teams.empty() && teams_day_ != today) {
        const auto [from, to] = utc_dates_of(today);
        return Check{day_matches_path(from, to), true};
    }
    Json ids = Json::array();
    for (const Json& match : known_) ids.push_back(member(match, "id"));
    if (ids.empty()) return std::nullopt;
    return Check{matches_by_ids_path(ids), false};
}

Watch::Heard Watch::take(const Check& check, const Json& answer, LocalDay today) {
    failures_ = 0;
    failure_told_ = false;
    Json after = Json::array();
    if (check.day) {
        // The day's matches of the followed teams join the watch, those over
        // already untold; those of an earlier day leave it.
        Json day = day_matches(answer, today);
        for (const Json& match : day) {
            const Json& id = member(match, "id");
            if (is_null(id)) continue;
            if (listed(known_, id) || (plays_for(match, followed_.teams) && !match_over(match)))
                after.push_back(match);
        }
        known_.erase(std::remove_if(known_.begin(), known_.end(),
                                    [&](const Json& match) {
                                        const Json& id = member(match, "id");
                                        return !listed(followed_.matches, id) && !listed(after, id);
                                    }),
                     known_.end());
        teams_day_ = today;
    } else {
        // Only what is watched now: a match unfollowed while the check was
        // under way is in its answer still.
        for (const Json& match : items(answer, "matches"))
            if (listed(known_, member(match, "id"))) after.push_back(match);
    }
    News news = news_between(known_, after);
    known_ = std::move(news.known);
    Heard heard;
    heard.texts = std::move(news.texts);
    for (const Json& id : news.over)
        if (listed(followed_.matches, id)) {
            unlist(followed_.matches, id);
            heard.followed_changed = true;
        }
    // What is kept of a followed match is what has been told of it: the next
    // start compares its first check with that, and tells nothing twice.
    for (Json& kept : followed_.matches)
        if (const Json* match = seen(member(kept, "id"))) {
            Json latest = match_kept(*match);
            if (latest != kept) {
                kept = std::move(latest);
                heard.followed_changed = true;
            }
        }
    return heard;
}

std::optional<std::string> Watch::failed() {
    if (++failures_ < failures_before_telling || failure_told_) return std::nullopt;
    failure_told_ = true;
    return tr(cannot_follow_text);
}

std::optional<Moment> Watch::next(Moment now, const Pace& pace) const {
    auto due = next_check(known_, now, pace);
    if (followed_.teams.empty()) return due;
    const LocalDay today = local_day_of(now);
    if (teams_day_ != today) return now;
    const Moment tomorrow = start_of(add_days(today, 1));
    return due ? std::min(*due, tomorrow) : tomorrow;
}

bool Watch::toggle_team(const Json& team) {
    const bool now = scorvane::toggle_team(followed_, team);
    if (now) {
        // The team's matches are found by the next check.
        teams_day_.reset();
    } else {
        known_.erase(std::remove_if(known_.begin(), known_.end(),
                                    [this](const Json& match) {
                                        return !listed(followed_.matches, member(match, "id")) &&
                                               !plays_for(match, followed_.teams);
                                    }),
                     known_.end());
    }
    return now;
}

bool Watch::toggle_match(const Json& match) {
    const bool now = scorvane::toggle_match(followed_, match);
    const Json& id = member(match, "id");
    if (now) {
        if (!listed(known_, id)) known_.push_back(match);
    } else if (!plays_for(match, followed_.teams)) {
        unlist(known_, id);
    }
    return now;
}

const Json* Watch::seen(const Json& id) const { return find_by_id(known_, id); }

const Json* Watch::latest(const Json& id) const {
    if (const Json* match = seen(id)) return match;
    return find_by_id(followed_.matches, id);
}

std::string team_follow_text(const Json& team, bool now_followed) {
    if (!now_followed) return fill(tr("You no longer follow %s."), {team_name(team)});
    return fill(tr("You now follow %s. Scorvane tells you of its matches while it runs."), {team_name(team)});
}

std::string match_follow_text(const Json& match, bool now_followed) {
    return fill(now_followed ? tr("You now follow %s.") : tr("You no longer follow %s."), {pairing(match, false)});
}

std::string match_ended_text(const Json& match) {
    return fill(tr("%s has ended: there is nothing more to tell of it."), {pairing(match, false)});
}

std::vector<FollowedRow> followed_rows(const Watch& watch, LocalDay today) {
    std::vector<FollowedRow> rows;
    Json teams = watch.followed().teams;
    std::stable_sort(teams.begin(), teams.end(),
                     [](const Json& a, const Json& b) { return team_name(a) < team_name(b); });
    for (const Json& team : teams) rows.push_back({true, team, tr("Team: ") + team_name(team)});
    Json matches = Json::array();
    for (const Json& kept : watch.followed().matches) {
        const Json* latest = watch.latest(member(kept, "id"));
        matches.push_back(latest ? *latest : kept);
    }
    for (const Json& match : in_kickoff_order(std::move(matches)))
        rows.push_back({false, match, on_day(match, today) ? day_match_row(match) : team_match_row(match)});
    return rows;
}

}  // namespace scorvane
