#include "demo/matchdata.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <vector>

namespace standin {

namespace fs = std::filesystem;

namespace {

// "2023-11-10T20:00:00Z" to seconds since 1970, or nothing.
std::optional<std::time_t> parse_utc(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    std::tm t{};
    const std::string& text = value.get_ref<const std::string&>();
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6)
        return std::nullopt;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return timegm(&t);
}

std::string utc_text(std::time_t when) {
    std::tm t{};
    gmtime_r(&when, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &t);
    return text;
}

// A "YYYY-MM-DD" date as days since 1970, or nothing.
std::optional<long> parse_day(const std::string& text) {
    std::tm t{};
    char rest = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &rest) != 3)
        return std::nullopt;
    if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31) return std::nullopt;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long>(timegm(&t) / 86400);
}

// The start of the local day of `when`, and of the day after it.
std::pair<std::time_t, std::time_t> local_day(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    t.tm_isdst = -1;
    std::tm next = t;
    next.tm_mday += 1;
    return {std::mktime(&t), std::mktime(&next)};
}

Json refusal(const std::string& message) { return Json{{"message", message}, {"errorCode", 400}}; }

std::string season_year(const Json& match) {
    const Json& start = match.contains("season") ? match["season"].value("startDate", Json()) : Json();
    return start.is_string() ? start.get<std::string>().substr(0, 4) : std::string();
}

void by_kickoff(std::vector<Json>& matches) {
    std::stable_sort(matches.begin(), matches.end(), [](const Json& a, const Json& b) {
        return a.value("utcDate", std::string()) < b.value("utcDate", std::string());
    });
}

// The result set the service sends with matches across competitions.
Json result_set(const std::vector<Json>& matches) {
    std::vector<std::string> codes;
    int played = 0;
    for (const Json& m : matches) {
        const std::string code = m.contains("competition") ? m["competition"].value("code", std::string()) : "";
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
        if (m.value("status", std::string()) == "FINISHED") ++played;
    }
    std::string joined;
    for (const auto& code : codes) joined += (joined.empty() ? "" : ",") + code;
    Json set{{"count", matches.size()}, {"competitions", joined}};
    if (!matches.empty()) {
        set["first"] = matches.front().value("utcDate", std::string()).substr(0, 10);
        set["last"] = matches.back().value("utcDate", std::string()).substr(0, 10);
    }
    set["played"] = played;
    return set;
}

Json score(const char* winner, const char* duration, Json full, Json half) {
    return Json{{"winner", winner ? Json(winner) : Json()},
                {"duration", duration},
                {"fullTime", std::move(full)},
                {"halfTime", std::move(half)}};
}

Json goals(Json home, Json away) { return Json{{"home", std::move(home)}, {"away", std::move(away)}}; }

const char* ahead(const Json& so_far) {
    auto goals_of = [&](const char* side) {
        const Json& n = so_far.is_object() && so_far.contains(side) ? so_far[side] : Json();
        return n.is_number_integer() ? n.get<int>() : 0;
    };
    const int home = goals_of("home"), away = goals_of("away");
    return home > away ? "HOME_TEAM" : home < away ? "AWAY_TEAM" : "DRAW";
}

}  // namespace

MatchData::MatchData(const fs::path& data, std::optional<std::chrono::system_clock::time_point> today,
                     std::optional<LivePlay> live) {
    std::error_code ec;
    for (const auto& competition : fs::directory_iterator(data / "competitions", ec)) {
        std::error_code inner;
        for (const auto& entry : fs::directory_iterator(competition.path() / "matches", inner)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            Json doc = Json::parse(in, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) continue;
            std::string name = fs::relative(entry.path(), data).replace_extension().generic_string();
            files_.emplace(std::move(name), std::move(doc));
        }
    }
    if (today) move_matchday(*today);
    if (!today || !live) return;
    // The first match to come of the moved matchday: move_matchday marks the
    // matches it sets with the moment as their lastUpdated.
    for (auto& [name, doc] : files_)
        for (Json& match : doc["matches"])
            if (!live_ && match.value("status", std::string()) == "TIMED" &&
                match.value("lastUpdated", std::string()) == utc_text(std::chrono::system_clock::to_time_t(*today)))
                live_ = &match;
    if (!live_) return;
    live_first_ = *live_;
    play_ = live;
    play_to(live->start);
}

void MatchData::play_to(std::chrono::system_clock::time_point now) {
    if (!live_) return;
    const auto passed = std::chrono::duration_cast<std::chrono::seconds>(now - play_->start);
    const long step = passed.count() < 0 ? 0 : static_cast<long>(passed / play_->step);
    const std::time_t kickoff = std::chrono::system_clock::to_time_t(play_->start + play_->step);
    *live_ = live_step(live_first_, step, utc_text(kickoff));
}

Json live_step(Json match, long step, const std::string& kickoff) {
    struct State {
        const char* status;
        int home, away;
    };
    static const State timeline[] = {{"TIMED", 0, 0},  {"IN_PLAY", 0, 0}, {"IN_PLAY", 1, 0},
                                     {"IN_PLAY", 1, 1}, {"PAUSED", 1, 1},  {"IN_PLAY", 1, 1},
                                     {"IN_PLAY", 2, 1}, {"IN_PLAY", 1, 1}, {"FINISHED", 1, 1}};
    const long last = static_cast<long>(std::size(timeline)) - 1;
    const State& now = timeline[std::clamp(step, 0L, last)];
    match["utcDate"] = kickoff;
    match["status"] = now.status;
    const Json nothing = goals(nullptr, nullptr);
    const Json so_far = step == 0 ? nothing : goals(now.home, now.away);
    // The half-time score is known from half time on.
    const Json half = step >= 4 ? goals(1, 1) : nothing;
    const char* winner = step >= last ? ahead(so_far) : nullptr;
    match["score"] = score(winner, "REGULAR", so_far, half);
    return match;
}

const Json* MatchData::file(const std::string& path, const std::string& query) const {
    std::string name = path;
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (!query.empty()) name += "/" + query;
    auto found = files_.find(name);
    return found == files_.end() ? nullptr : &found->second;
}

Answer MatchData::by_date(const std::string& from, const std::string& to) const {
    const auto first = parse_day(from), last = parse_day(to);
    if (from.empty() || to.empty())
        return {400, refusal("Both dateFrom and dateTo are needed when one of them is given.")};
    if (!first || !last) return {400, refusal("The dates need the form YYYY-MM-DD.")};
    if (*last < *first || *last - *first > 10)
        return {400, refusal("The range from dateFrom to dateTo can be ten days at most.")};
    std::vector<Json> found;
    for (const auto& [name, doc] : files_)
        for (const Json& match : doc.value("matches", Json::array())) {
            auto kickoff = parse_utc(match.value("utcDate", Json()));
            if (!kickoff) continue;
            const long day = static_cast<long>(*kickoff / 86400);
            if (day >= *first && day <= *last) found.push_back(match);
        }
    by_kickoff(found);
    Json body{{"filters", {{"dateFrom", from}, {"dateTo", to}, {"permission", "TIER_ONE"}}},
              {"resultSet", result_set(found)},
              {"matches", found}};
    return {200, std::move(body)};
}

Answer MatchData::by_ids(const std::string& ids) const {
    std::set<std::string> wanted;
    for (std::size_t start = 0; start <= ids.size();) {
        std::size_t comma = ids.find(',', start);
        if (comma == std::string::npos) comma = ids.size();
        const std::string id = ids.substr(start, comma - start);
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            return {400, refusal("The ids need to be whole numbers, separated by commas.")};
        wanted.insert(id);
        start = comma + 1;
    }
    std::vector<Json> found;
    for (const auto& [name, doc] : files_)
        for (const Json& match : doc.value("matches", Json::array()))
            if (wanted.count(match.value("id", Json()).dump())) found.push_back(match);
    by_kickoff(found);
    Json body{{"filters", {{"ids", ids}, {"permission", "TIER_ONE"}}},
              {"resultSet", result_set(found)},
              {"matches", found}};
    return {200, std::move(body)};
}

Answer MatchData::of_team(const std::string& id, const std::string& season) const {
    auto plays = [&](const Json& match) {
        for (const char* side : {"homeTeam", "awayTeam"})
            if (match.contains(side) && match[side].is_object() && match[side].value("id", Json()).dump() == id)
                return true;
        return false;
    };
    std::string wanted = season;
    std::vector<Json> found;
    std::set<std::string> seasons;
    for (const auto& [name, doc] : files_)
        for (const Json& match : doc.value("matches", Json::array()))
            if (plays(match)) seasons.insert(season_year(match));
    if (seasons.empty())
        return {404, Json{{"message", "The resource you are looking for does not exist."}, {"errorCode", 404}}};
    if (wanted.empty()) wanted = *seasons.rbegin();
    for (const auto& [name, doc] : files_)
        for (const Json& match : doc.value("matches", Json::array()))
            if (plays(match) && season_year(match) == wanted) found.push_back(match);
    by_kickoff(found);
    Json set = result_set(found);
    int wins = 0, draws = 0, losses = 0;
    for (const Json& m : found) {
        if (m.value("status", std::string()) != "FINISHED" || !m.contains("score") || !m["score"].is_object()) continue;
        const Json winner = m["score"].value("winner", Json());
        const bool home = m["homeTeam"].value("id", Json()).dump() == id;
        if (winner == "DRAW")
            ++draws;
        else if (winner == (home ? "HOME_TEAM" : "AWAY_TEAM"))
            ++wins;
        else if (winner.is_string())
            ++losses;
    }
    set["wins"] = wins;
    set["draws"] = draws;
    set["losses"] = losses;
    Json body{{"filters", {{"season", wanted}, {"limit", 100}, {"permission", "TIER_ONE"}}},
              {"resultSet", std::move(set)},
              {"matches", found}};
    return {200, std::move(body)};
}

void MatchData::move_matchday(std::chrono::system_clock::time_point now_point) {
    // The league whose snapshot is in the middle of a matchday.
    Json* doc = nullptr;
    long matchday = 0;
    for (auto& [name, candidate] : files_) {
        const Json& matches = candidate.value("matches", Json::array());
        if (matches.empty() || !matches[0].contains("season")) continue;
        const Json current = matches[0]["season"].value("currentMatchday", Json());
        if (!current.is_number_integer() || candidate.value("competition", Json()).value("type", "") != "LEAGUE")
            continue;
        bool unfinished = false;
        for (const Json& m : matches)
            if (m.value("matchday", Json()) == current && m.value("status", std::string()) != "FINISHED")
                unfinished = true;
        if (unfinished) {
            doc = &candidate;
            matchday = current.get<long>();
            break;
        }
    }
    if (!doc) return;
    std::vector<Json*> day;
    for (Json& match : (*doc)["matches"])
        if (match.value("matchday", Json()) == matchday) day.push_back(&match);
    std::stable_sort(day.begin(), day.end(), [](const Json* a, const Json* b) {
        return a->value("utcDate", std::string()) < b->value("utcDate", std::string());
    });
    if (day.empty()) return;

    // The whole season moves by whole days, so that the matchdays before
    // and after keep their places around the moved one.
    const std::time_t now = std::chrono::system_clock::to_time_t(now_point);
    const auto [day_start, day_end] = local_day(now);
    const auto first = parse_utc(day.front()->value("utcDate", Json()));
    if (!first) return;
    const std::time_t shift = ((day_start - *first) / 86400 + ((day_start - *first) % 86400 > 0 ? 1 : 0)) * 86400;
    for (Json& match : (*doc)["matches"])
        if (auto kickoff = parse_utc(match.value("utcDate", Json()))) match["utcDate"] = utc_text(*kickoff + shift);

    // The moved matchday, all on the day: kick-offs on the quarter hour,
    // kept inside the day however close to its ends `now` is.
    auto at = [&, day_start = day_start, day_end = day_end](long minutes) {
        std::time_t t = now + minutes * 60;
        t -= t % 900;
        return std::clamp(t, day_start, day_end - 900);
    };
    const Json nothing = goals(nullptr, nullptr);
    for (std::size_t i = 0; i < day.size(); ++i) {
        Json& match = *day[i];
        const Json played = match.value("score", Json());
        const Json half =
            played.is_object() && played.value("halfTime", Json()).is_object() ? played["halfTime"] : goals(1, 0);
        const Json full =
            played.is_object() && played.value("fullTime", Json()).is_object() ? played["fullTime"] : goals(2, 1);
        match["lastUpdated"] = utc_text(now);
        switch (i) {
            case 0:
            case 1:
            case 4:
                match["utcDate"] = utc_text(at(-180 + static_cast<long>(i) * 15));
                match["status"] = "FINISHED";
                match["score"] = score(ahead(full), "REGULAR", full, half);
                break;
            case 2:  // the interval: the score so far is the half-time score
                match["utcDate"] = utc_text(at(-55));
                match["status"] = "PAUSED";
                match["score"] = score(ahead(half), "REGULAR", half, half);
                break;
            case 3:  // the first half: no half-time score yet
                match["utcDate"] = utc_text(at(-30));
                match["status"] = "IN_PLAY";
                match["score"] = score(ahead(half), "REGULAR", half, nothing);
                break;
            case 5:
                match["utcDate"] = utc_text(at(60));
                match["status"] = "POSTPONED";
                match["score"] = score(nullptr, "REGULAR", nothing, nothing);
                match["referees"] = Json::array();
                break;
            default:
                match["utcDate"] = utc_text(at(90 + static_cast<long>(i - 6) * 30));
                match["status"] = "TIMED";
                match["score"] = score(nullptr, "REGULAR", nothing, nothing);
                match["referees"] = Json::array();
                break;
        }
    }
}

}  // namespace standin
