#include "screens/follow/news.hpp"
#include "format/words.hpp"

#include <optional>

#include "screens/model/match.hpp"

namespace scorvane {

namespace {

// "Two", "Three" … for a count of goals; figures from 10 on.
std::string count_in_words(long count) {
    // TRANSLATORS: a count of goals at the start of a sentence ("Two goals for Example FC").
    static const char* const words[] = {N_("No"),   N_("One"), N_("Two"),   N_("Three"), N_("Four"),
                                        N_("Five"), N_("Six"), N_("Seven"), N_("Eight"), N_("Nine")};
    return count < 10 ? tr(words[count]) : std::to_string(count);
}

std::string with_score(const Json& match) { return pairing(match, true) + "."; }

// Of the match's goals (its member "goals", when the answer has them), the
// one that made the score `now`, scored for the side `key`: the last whose
// score is `now`, else the last of that side's team; nullptr when none is.
const Json* goal_that_made(const Json& match, const char* key, Goals now) {
    const Json& goals = items(match, "goals");
    for (auto goal = goals.rbegin(); goal != goals.rend(); ++goal)
        if (goals_of(*goal, "score") == now) return &*goal;
    const Json& team = member(member(match, key), "id");
    if (is_null(team)) return nullptr;
    for (auto goal = goals.rbegin(); goal != goals.rend(); ++goal)
        if (member(member(*goal, "team"), "id") == team) return &*goal;
    return nullptr;
}

// "Ann Example 34'", "Ann Example 45+2' (penalty)": who scored the goal and
// when; empty when its scorer is not known.
std::string scorer_of(const Json& goal) {
    const Json& name = member(member(goal, "scorer"), "name");
    if (is_null(name)) return {};
    std::string text = text_form(name);
    const Json &minute = member(goal, "minute"), &added = member(goal, "injuryTime");
    if (minute.is_number_integer()) {
        text += " " + text_form(minute);
        if (added.is_number_integer() && added.get<long>() > 0) text += "+" + text_form(added);
        text += "'";
    }
    const Json& type = member(goal, "type");
    if (type == "OWN") text += tr(" (own goal)");
    if (type == "PENALTY") text += tr(" (penalty)");
    return text;
}

// The goals text for the change from `was` to `now`, or empty when no goal
// is to be told.
std::string goals_text(const Json& match, Goals was, Goals now) {
    const long home = now.home - was.home, away = now.away - was.away;
    if (home < 0 || away < 0) return tr("Score corrected: ") + with_score(match);
    if (home > 0 && away > 0)
        // TRANSLATORS: both sides scored since the last check; the score follows.
        return fill(tr("Goals for %1$s and %2$s: "), {side(match, "homeTeam"), side(match, "awayTeam")}) + with_score(match);
    if (home == 0 && away == 0) return {};
    const long goals = home + away;
    const char* key = home > 0 ? "homeTeam" : "awayTeam";
    std::string scored_for = side(match, key);
    if (goals == 1)
        if (const Json* goal = goal_that_made(match, key, now)) {
            const std::string scorer = scorer_of(*goal);
            if (!scorer.empty()) scored_for += ", " + scorer;
        }
    // TRANSLATORS: the side that scored (with the scorer and minute of a single goal); the score follows.
    if (goals == 1) return fill(tr("Goal for %s: "), {scored_for}) + with_score(match);
    // TRANSLATORS: a count of goals in words ("Two"), and the side that scored them; the score follows.
    return fill(trn("%1$s goal for %2$s: ", "%1$s goals for %2$s: ", static_cast<unsigned long>(goals)),
                {count_in_words(goals), scored_for}) +
           with_score(match);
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
    if (says == tr("In play")) {
        if (said == tr("Half time")) return tr("Second half: ") + with_score(now);
        // Kick-off has told it; after a suspension the match is on again.
        if (said != tr("Suspended")) return {};
    }
    return says + ": " + with_score(now);
}

void tell_changes(const Json& was, const Json& now, std::vector<std::string>& texts) {
    if (to_come(was) && begun(now)) texts.push_back(tr("Kick-off: ") + pairing(now, false) + ".");
    const auto scored_before = score_seen(was), scored_now = score_seen(now);
    if (scored_before && scored_now && begun(now)) {
        std::string goals = goals_text(now, *scored_before, *scored_now);
        if (!goals.empty()) texts.push_back(std::move(goals));
    }
    std::string state = state_text(was, now);
    if (!state.empty()) texts.push_back(std::move(state));
}

}  // namespace

News news_between(const Json& before, const Json& after) {
    static const Json none = Json::array();
    News news;
    const Json& answered = after.is_array() ? after : none;
    for (const Json& now : answered) {
        const Json& id = member(now, "id");
        if (is_null(id)) continue;  // nothing to know it by at the next check
        const Json* was = find_by_id(before, id);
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
            if (!find_by_id(answered, member(was, "id"))) news.known.push_back(was);
    return news;
}

}  // namespace scorvane
