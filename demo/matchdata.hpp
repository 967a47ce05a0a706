#pragma once
// The matches of the stand-in's data folder, read once: the competitions'
// match files, and from the same matches the two other ways the service
// offers them, by date across all competitions and by team.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {

using Json = nlohmann::ordered_json;

// A document and the HTTP status it is served with.
struct Answer {
    int status = 200;
    Json body;
};

class MatchData {
public:
    // Reads every competitions/*/matches/*.json below `data`. With `today`,
    // one matchday is moved onto that moment's local day (see move_matchday).
    MatchData(const std::filesystem::path& data, std::optional<std::chrono::system_clock::time_point> today);

    // A competition's match file as served (its request path without the
    // query, the query, as data_file takes them), or nullptr when there is none.
    const Json* file(const std::string& path, const std::string& query) const;
    // `matches?dateFrom=…&dateTo=…`: every match whose UTC date lies in the
    // range, both ends included, by kick-off. Either missing, a date that is
    // no date, or more than ten days: the service's refusal (400).
    Answer by_date(const std::string& from, const std::string& to) const;
    // `matches?ids=1,2,3`: the matches of those ids in every competition, by
    // kick-off (an id of no match is passed over). An id that is no number,
    // or none at all: the service's refusal (400).
    Answer by_ids(const std::string& ids) const;
    // `teams/{id}/matches?season=YYYY`: the team's matches of that season in
    // every competition, by kick-off; an empty season: the latest season the
    // team plays in. 404 for a team in no match.
    Answer of_team(const std::string& id, const std::string& season) const;

private:
    // Keyed by the file's path below the data folder, without ".json".
    std::map<std::string, Json> files_;
    // Moves the season of the first league whose current matchday is not
    // all played by whole days so that its current matchday is on the local day of `now`,
    // and sets that matchday's kick-offs around `now`: finished, at half
    // time, in play, postponed and to come.
    void move_matchday(std::chrono::system_clock::time_point now);
};

}  // namespace standin
