#include "screens/model/match.hpp"
#include "format/words.hpp"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace scorvane {

namespace {

// The match's utcDate read by `read` (local_time, utc_moment); nothing when
// it is no text or no timestamp.
template <class Read>
auto read_kickoff(const Json& match, Read read) -> std::optional<decltype(read(std::string()))> {
    const Json& utc = member(match, "utcDate");
    if (!utc.is_string()) return std::nullopt;
    try {
        return read(utc.get_ref<const std::string&>());
    } catch (const bad_date&) {
        return std::nullopt;
    }
}

// What a match is ordered by: the service's timestamp, when it is one.
using KickoffKey = std::optional<std::string>;

KickoffKey kickoff_key(const Json& match) {
    if (!kickoff_of(match)) return std::nullopt;
    return member(match, "utcDate").get<std::string>();
}

bool key_before(const KickoffKey& a, const KickoffKey& b) {
    if (!a || !b) return a && !b;
    return *a < *b;
}

// Where a match stands, as its status says.
enum class Stage { to_come, being_played, halted, over, unknown };

Stage stage_of(const Json& match) {
    static const std::pair<const char*, Stage> stages[] = {
        {"SCHEDULED", Stage::to_come},       {"TIMED", Stage::to_come},
        {"IN_PLAY", Stage::being_played},    {"PAUSED", Stage::being_played},
        {"EXTRA_TIME", Stage::being_played}, {"PENALTY_SHOOTOUT", Stage::being_played},
        {"POSTPONED", Stage::halted},        {"SUSPENDED", Stage::halted},
        {"FINISHED", Stage::over},           {"CANCELLED", Stage::over},
        {"AWARDED", Stage::over},
    };
    const Json& status = member(match, "status");
    if (!status.is_string()) return Stage::unknown;
    for (const auto& [name, stage] : stages)
        if (status == name) return stage;
    return Stage::unknown;
}

bool status_is(const Json& match, const char* status) { return member(match, "status") == status; }

}  // namespace

std::optional<LocalTime> kickoff_of(const Json& match) {
    return read_kickoff(match, [](const std::string& text) { return local_time(text); });
}

std::optional<Moment> kickoff_moment(const Json& match) {
    return read_kickoff(match, [](const std::string& text) { return utc_moment(text); });
}

bool kicks_off_before(const Json& a, const Json& b) { return key_before(kickoff_key(a), kickoff_key(b)); }

Json in_kickoff_order(Json matches) {
    Json sorted = Json::array();
    if (!matches.is_array()) return sorted;
    // Each kick-off read once, not at every comparison.
    std::vector<KickoffKey> keys;
    keys.reserve(matches.size());
    for (const Json& match : matches) keys.push_back(kickoff_key(match));
    std::vector<size_t> order(matches.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return key_before(keys[a], keys[b]); });
    for (size_t k : order) sorted.push_back(std::move(matches[k]));
    return sorted;
}

bool to_come(const Json& match) { return stage_of(match) == Stage::to_come; }

bool being_played(const Json& match) { return stage_of(match) == Stage::being_played; }

bool may_still_be_played(const Json& match) {
    const Stage stage = stage_of(match);
    return stage == Stage::to_come || stage == Stage::being_played || stage == Stage::halted;
}

bool match_over(const Json& match) { return stage_of(match) == Stage::over; }

std::string state_words(const Json& match) {
    const Json& duration = member(member(match, "score"), "duration");
    if (status_is(match, "IN_PLAY")) {
        if (duration == "EXTRA_TIME") return tr("Extra time");
        if (duration == "PENALTY_SHOOTOUT") return tr("Penalties");
        return tr("In play");
    }
    if (status_is(match, "EXTRA_TIME")) return tr("Extra time");
    if (status_is(match, "PENALTY_SHOOTOUT")) return tr("Penalties");
    if (status_is(match, "PAUSED")) return tr("Half time");
    if (status_is(match, "FINISHED")) {
        if (duration == "EXTRA_TIME") return tr("After extra time");
        if (duration == "PENALTY_SHOOTOUT") return tr("After penalties");
        return tr("Full time");
    }
    if (status_is(match, "POSTPONED")) return tr("Postponed");
    if (status_is(match, "SUSPENDED")) return tr("Suspended");
    if (status_is(match, "CANCELLED")) return tr("Cancelled");
    if (status_is(match, "AWARDED")) return tr("Awarded");
    return {};
}

std::optional<Goals> goals_of(const Json& score, const std::string& key) {
    const Json& period = member(score, key);
    const Json &home = member(period, "home"), &away = member(period, "away");
    if (!home.is_number_integer() || !away.is_number_integer()) return std::nullopt;
    return Goals{home.get<long>(), away.get<long>()};
}

std::optional<Goals> shown_score(const Json& score) {
    auto full = goals_of(score, "fullTime");
    if (!full || member(score, "duration") != "PENALTY_SHOOTOUT") return full;
    const auto shootout = goals_of(score, "penalties");
    if (!shootout) return std::nullopt;
    return Goals{full->home - shootout->home, full->away - shootout->away};
}

std::string side(const Json& match, const char* key) {
    const Json& name = member(member(match, key), "name");
    return is_null(name) ? tr("To be decided") : text_form(name);
}

std::string pairing(const Json& match, bool with_score) {
    const std::string home = side(match, "homeTeam"), away = side(match, "awayTeam");
    const Json& score = member(match, "score");
    const auto goals = with_score ? shown_score(score) : std::nullopt;
    // TRANSLATORS: two teams that meet, home first.
    if (!goals) return fill(tr("%1$s verses %2$s"), {home, away});
    std::string text = home + " " + std::to_string(goals->home) + ", " + away + " " + std::to_string(goals->away);
    if (member(score, "duration") == "PENALTY_SHOOTOUT")
        if (auto shootout = goals_of(score, "penalties"))
            // TRANSLATORS: after a match's score: the goals of the penalty shoot-out, home first.
            text += fill(tr(", %1$s to %2$s on penalties"), {std::to_string(shootout->home), std::to_string(shootout->away)});
    return text;
}

std::string match_season(const Json& match) {
    const Json& start = member(member(match, "season"), "startDate");
    if (!start.is_string()) return {};
    const std::string& text = start.get_ref<const std::string&>();
    if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return text.substr(0, 4);
}

const Json* find_by_id(const Json& entries, const Json& id) {
    if (!entries.is_array() || is_null(id)) return nullptr;
    for (const Json& entry : entries)
        if (member(entry, "id") == id) return &entry;
    return nullptr;
}

const Json* find_match(const Json& answer, const Json& id) { return find_by_id(items(answer, "matches"), id); }

}  // namespace scorvane
