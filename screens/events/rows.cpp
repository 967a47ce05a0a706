#include "screens/events/rows.hpp"
#include "format/words.hpp"

#include <algorithm>

#include "screens/matches/rows.hpp"
#include "screens/today/rows.hpp"

namespace scorvane {

namespace {

const Json& name_of(const Json& holder, const char* key) { return member(member(holder, key), "name"); }

// The key of the match's side that `team` is ("homeTeam" or "awayTeam"): by
// its id, else by its name; nullptr when it is neither.
const char* side_of(const Json& match, const Json& team) {
    for (const char* by : {"id", "name"}) {
        const Json& value = member(team, by);
        if (is_null(value)) continue;
        for (const char* key : {"homeTeam", "awayTeam"})
            if (member(member(match, key), by) == value) return key;
    }
    return nullptr;
}

// " for Cole Palmer, Chelsea FC", " for Cole Palmer", " for a player of Chelsea FC", or nothing.
std::string for_whom(const Json& player, const Json& team) {
    if (!is_null(player) && !is_null(team)) return fill(tr(" for %1$s, %2$s"), {text_form(player), text_form(team)});
    if (!is_null(player)) return fill(tr(" for %s"), {text_form(player)});
    if (!is_null(team)) return fill(tr(" for a player of %s"), {text_form(team)});
    return {};
}

// "Referee", "Assistant referee", "Fourth official", "Video assistant
// referee": the service's code of a referee's role in words, without the
// number of a numbered role ("ASSISTANT_REFEREE_N2").
std::string role_words(const Json& type) {
    if (!type.is_string()) return is_null(type) ? std::string() : text_form(type);
    std::string text = lower(type.get_ref<const std::string&>());
    const size_t n = text.size();
    if (n > 3 && text[n - 3] == '_' && text[n - 2] == 'n' && text[n - 1] >= '0' && text[n - 1] <= '9')
        text.resize(n - 3);
    std::replace(text.begin(), text.end(), '_', ' ');
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    // The roles the service names; another code stays as it is written.
    static const char* const known[] = {N_("Referee"), N_("Assistant referee"), N_("Fourth official"),
                                        N_("Video assistant referee"), N_("Assistant video assistant referee")};
    for (const char* role : known)
        if (text == role) return tr(role);
    return text;
}

std::string not_named(size_t n) {
    return fill(trn("%s player the service does not name", "%s players the service does not name", n), {std::to_string(n)});
}

// Where an event falls in the match: events with a whole minute by it and
// then by the time added to it; those without one after them.
struct When {
    bool known;
    long long minute, added;
};

When when_of(const Json& event) {
    const Json& minute = member(event, "minute");
    const Json& added = member(event, "injuryTime");
    if (!minute.is_number_integer()) return {false, 0, 0};
    return {true, minute.get<long long>(), added.is_number_integer() ? added.get<long long>() : 0};
}

bool earlier(const When& a, const When& b) {
    if (a.known != b.known) return a.known;
    if (a.minute != b.minute) return a.minute < b.minute;
    return a.added < b.added;
}

}  // namespace

std::string events_caption(const Json& match) { return pairing(match, false) + tr(": events."); }

std::string minute_words(const Json& event) {
    const Json& minute = member(event, "minute");
    if (is_null(minute)) return {};
    std::string text = text_form(minute);
    const Json& added = member(event, "injuryTime");
    if (!is_null(added) && !(added.is_number_integer() && added.get<long long>() == 0)) text += "+" + text_form(added);
    return text + "'";
}

std::string goal_text(const Json& goal, const Json& match) {
    const Json& team = name_of(goal, "team");
    const Json& scorer = name_of(goal, "scorer");
    std::string text;
    if (member(goal, "type") == "OWN") {
        // The scorer plays for the side the goal does not count for.
        const char* key = side_of(match, member(goal, "team"));
        const Json& other = key ? name_of(match, std::string(key) == "homeTeam" ? "awayTeam" : "homeTeam") : Json();
        if (!is_null(scorer) && !is_null(other))
            // TRANSLATORS: the player who scored against his own side, and his side.
            text = fill(tr("Own goal by %1$s, %2$s"), {text_form(scorer), text_form(other)});
        else if (!is_null(scorer) && !is_null(team))
            // TRANSLATORS: the player who scored against his own side, and the side the goal counts for.
            text = fill(tr("Own goal by %1$s for %2$s"), {text_form(scorer), text_form(team)});
        else if (!is_null(scorer))
            text = fill(tr("Own goal by %s"), {text_form(scorer)});
        else if (!is_null(other))
            text = fill(tr("Own goal by a player of %s"), {text_form(other)});
        else
            text = is_null(team) ? tr("Own goal") : fill(tr("Own goal for %s"), {text_form(team)});
    } else {
        const bool penalty = member(goal, "type") == "PENALTY";
        if (!is_null(team) && !is_null(scorer))
            // TRANSLATORS: the side a goal counts for, and its scorer.
            text = fill(penalty ? tr("Penalty goal for %1$s by %2$s") : tr("Goal for %1$s by %2$s"),
                        {text_form(team), text_form(scorer)});
        else if (!is_null(team))
            text = fill(penalty ? tr("Penalty goal for %s") : tr("Goal for %s"), {text_form(team)});
        else if (!is_null(scorer))
            text = fill(penalty ? tr("Penalty goal by %s") : tr("Goal by %s"), {text_form(scorer)});
        else
            text = penalty ? tr("Penalty goal") : tr("Goal");
        const Json& assist = name_of(goal, "assist");
        if (!is_null(assist)) text += fill(tr(", assisted by %s"), {text_form(assist)});
    }
    text += ".";
    if (const auto score = goals_of(goal, "score"))
        text += " " + side(match, "homeTeam") + " " + std::to_string(score->home) + ", " + side(match, "awayTeam") +
                " " + std::to_string(score->away) + ".";
    return text;
}

std::string booking_text(const Json& booking) {
    const Json& card = member(booking, "card");
    const std::string what = card == "YELLOW" ? tr("Yellow card") : card == "RED" ? tr("Red card") : card == "YELLOW_RED" ? tr("Second yellow card") : tr("Booking");
    return what + for_whom(name_of(booking, "player"), name_of(booking, "team")) + ".";
}

std::string substitution_text(const Json& substitution) {
    const Json& team = name_of(substitution, "team");
    const Json& on = name_of(substitution, "playerIn");
    const Json& off = name_of(substitution, "playerOut");
    if (!is_null(team)) {
        const std::string who = text_form(team);
        // TRANSLATORS: a side, the player it brings on and the one he replaces.
        if (!is_null(on) && !is_null(off)) return fill(tr("%1$s bring on %2$s for %3$s."), {who, text_form(on), text_form(off)});
        if (!is_null(on)) return fill(tr("%1$s bring on %2$s."), {who, text_form(on)});
        if (!is_null(off)) return fill(tr("%1$s take off %2$s."), {who, text_form(off)});
        return fill(tr("Substitution for %s."), {who});
    }
    if (!is_null(on) && !is_null(off)) return fill(tr("Substitution: %1$s on for %2$s."), {text_form(on), text_form(off)});
    if (!is_null(on)) return fill(tr("Substitution: %s on."), {text_form(on)});
    if (!is_null(off)) return fill(tr("Substitution: %s off."), {text_form(off)});
    return tr("Substitution.");
}

std::string shootout_row(const Json& kick) {
    const Json& player = name_of(kick, "player");
    const Json& team = name_of(kick, "team");
    const Json& scored = member(kick, "scored");
    if (!is_null(player) && !is_null(team)) {
        const std::initializer_list<std::string> both{text_form(player), text_form(team)};
        // TRANSLATORS: the player who took a kick of the penalty shoot-out, and his side.
        if (scored == true) return fill(tr("Penalty shoot-out: %1$s, %2$s, scores."), both);
        if (scored == false) return fill(tr("Penalty shoot-out: %1$s, %2$s, misses."), both);
        return fill(tr("Penalty shoot-out: %1$s, %2$s."), both);
    }
    std::string who;
    if (!is_null(player))
        who = text_form(player);
    else
        who = is_null(team) ? tr("A player") : fill(tr("A player of %s"), {text_form(team)});
    // TRANSLATORS: who took a kick of the penalty shoot-out: a player's name, or "A player of Example FC".
    if (scored == true) return fill(tr("Penalty shoot-out: %s scores."), {who});
    if (scored == false) return fill(tr("Penalty shoot-out: %s misses."), {who});
    return fill(tr("Penalty shoot-out: %s."), {who});
}

std::vector<std::string> timeline_rows(const Json& match) {
    struct Entry {
        When when;
        std::string row;
    };
    std::vector<Entry> entries;
    auto add = [&](const Json& event, const std::string& text) {
        const std::string minute = minute_words(event);
        entries.push_back({when_of(event), (minute.empty() ? "" : minute + ": ") + text});
    };
    for (const Json& goal : items(match, "goals")) add(goal, goal_text(goal, match));
    for (const Json& booking : items(match, "bookings")) add(booking, booking_text(booking));
    for (const Json& change : items(match, "substitutions")) add(change, substitution_text(change));
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return earlier(a.when, b.when); });
    std::vector<std::string> rows;
    for (auto& entry : entries) rows.push_back(std::move(entry.row));
    return rows;
}

std::optional<std::string> players_row(const Json& match, const char* side_key, const char* list) {
    const Json& players = items(member(match, side_key), list);
    if (players.empty()) return std::nullopt;
    std::string names;
    size_t unnamed = 0;
    for (const Json& player : players) {
        const Json& name = member(player, "name");
        if (is_null(name))
            ++unnamed;
        else
            names += (names.empty() ? "" : ", ") + text_form(name);
    }
    if (unnamed) names += (names.empty() ? "" : tr(" and ")) + not_named(unnamed);
    // TRANSLATORS: a side, and the names of its players.
    if (std::string(list) == "bench") return fill(tr("%1$s on the bench: %2$s."), {side(match, side_key), names});
    return fill(tr("%1$s start with: %2$s."), {side(match, side_key), names});
}

std::optional<std::string> referees_row(const Json& match) {
    std::string names;
    for (const Json& referee : items(match, "referees")) {
        const Json& name = member(referee, "name");
        if (is_null(name)) continue;
        const std::string role = role_words(member(referee, "type"));
        names += (names.empty() ? "" : ", ") + text_form(name) + (role.empty() ? "" : " (" + role + ")");
    }
    if (names.empty()) return std::nullopt;
    return fill(tr("Referees: %s."), {names});
}

std::vector<std::string> event_rows(const Json& match) {
    std::vector<std::string> rows = timeline_rows(match);
    for (const Json& kick : items(match, "penalties")) rows.push_back(shootout_row(kick));
    for (const char* list : {"lineup", "bench"})
        for (const char* key : {"homeTeam", "awayTeam"})
            if (auto row = players_row(match, key, list)) rows.push_back(*row);
    if (auto row = referees_row(match)) rows.push_back(*row);
    if (rows.empty()) rows.push_back(tr(no_events_row));
    return rows;
}

}  // namespace scorvane
