#include "screens/follow/news.hpp"

#include <algorithm>
#include <optional>

#include "screens/matches/rows.hpp"
#include "screens/today/rows.hpp"

namespace scorvane {

namespace {

// "Two", "Three" … for a count of goals; figures from 10 on.
std::string count_in_words(long count) {
    static const char* const words[] = {"No", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
    return count < 10 ? words[count] : std::to_string(count);
}

std::string with_score(const Json& match) { return pairing(match, true) + "."; }

// The goals text for the change from `was` to `now`, or empty when no goal
// is to be told.
std::string goals_text(const Json& match, Goals was, Goals now) {
    const long home = now.home - was.home, away = now.away - was.away;
    if (home < 0 || away < 0) return "Score corrected: " + with_score(match);
    if (home > 0 && away > 0)
        return "Goals for " + side(match, "homeTeam") + " and " + side(match, "awayTeam") + ": " + with_score(match);
    if (home == 0 && away == 0) return {};
    const long goals = home + away;
    const std::string scorer = side(match, home > 0 ? "homeTeam" : "awayTeam");
    const std::string what = goals == 1 ? "Goal for " : count_in_words(goals) + " goals for ";
    return what + scorer + ": " + with_score(match);
}

// The score a check saw: before kick-off nothing has been scored, whatever
// the service fills in; nothing when it is not known.
std::optional<Goals> score_seen(const Json& match) {
    if (to_come(match)) return Goals{};
    return shown_score(member(match, "score"));
}

// Whether the match has begun: it is being played or has been played.
bool begun(const Json& match) { return being_played(match) || member(match, "status") == "FINISHED"; }

// The text of the state `now` is in, when it is news after `was`.
std::string state_text(const Json& was, const Json& now) {
    const std::string said = state_words(was), says = state_words(now);
    if (says.empty() || says == said) return {};
    if (says == "In play") {
        if (said == "Half time") return "Second half: " + with_score(now);
        // Kick-off has told it; after a suspension the match is on again.
        if (said != "Suspended") return {};
    }
    return says + ": " + with_score(now);
}

void tell_changes(const Json& was, const Json& now, std::vector<std::string>& texts) {
    if (to_come(was) && begun(now)) texts.push_back("Kick-off: " + pairing(now, false) + ".");
    const auto scored_before = score_seen(was), scored_now = score_seen(now);
    if (scored_before && scored_now && begun(now)) {
        std::string goals = goals_text(now, *scored_before, *scored_now);
        if (!goals.empty()) texts.push_back(std::move(goals));
    }
    std::string state = state_text(was, now);
    if (!state.empty()) texts.push_back(std::move(state));
}

const Json* find_match(const Json& matches, const Json& id) {
    for (const Json& match : matches)
        if (member(match, "id") == id) return &match;
    return nullptr;
}

}  // namespace

bool match_over(const Json& match) {
    const Json& status = member(match, "status");
    return status == "FINISHED" || status == "CANCELLED" || status == "AWARDED";
}

News news_between(const Json& before, const Json& after) {
    static const Json none = Json::array();
    News news;
    const Json& answered = after.is_array() ? after : none;
    for (const Json& now : answered) {
        const Json& id = member(now, "id");
        if (is_null(id)) continue;  // nothing to know it by at the next check
        const Json* was = before.is_array() ? find_match(before, id) : nullptr;
        if (was)
            tell_changes(*was, now, news.texts);
        else if (match_over(now))
            news.texts.push_back(state_words(now) + ": " + with_score(now));
        if (match_over(now))
            news.over.push_back(id);
        else
            news.known.push_back(now);
    }
    if (before.is_array())
        for (const Json& was : before)
            if (!find_match(answered, member(was, "id"))) news.known.push_back(was);
    return news;
}

}  // namespace scorvane
