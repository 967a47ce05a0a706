#include "screens/follow/followed.hpp"
#include "format/words.hpp"

#include <algorithm>

#include "screens/model/match.hpp"
#include "service/ini.hpp"
#include "service/settings.hpp"

namespace scorvane {

namespace {

const char* const team_key = "team";
const char* const match_key = "match";

// The members of `value` named in `keys`, those it has.
Json cut_to(const Json& value, std::initializer_list<const char*> keys) {
    Json kept = Json::object();
    for (const char* key : keys)
        if (has(value, key)) kept[key] = member(value, key);
    return kept;
}

// A kept entry: an object with an id.
bool usable(const Json& entry) { return entry.is_object() && !is_null(member(entry, "id")); }

Json::iterator find_id(Json& list, const Json& id) {
    return std::find_if(list.begin(), list.end(), [&id](const Json& entry) { return member(entry, "id") == id; });
}

bool listed(const Json& list, const Json& id) { return find_by_id(list, id) != nullptr; }

// An entry as one line's value: compact JSON, any broken text mended.
std::string as_value(const Json& entry) { return entry.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool toggle(Json& list, Json entry) {
    const Json id = member(entry, "id");
    if (auto found = find_id(list, id); found != list.end()) {
        list.erase(found);
        return false;
    }
    list.push_back(std::move(entry));
    return true;
}

}  // namespace

Json team_kept(const Json& team) { return cut_to(team, {"id", "name"}); }

Json match_kept(const Json& match) {
    Json kept = cut_to(match, {"id", "utcDate", "status", "competition", "season", "score"});
    for (const char* side : {"homeTeam", "awayTeam"})
        if (has(match, side)) kept[side] = team_kept(member(match, side));
    if (has(kept, "competition")) kept["competition"] = cut_to(kept["competition"], {"id", "name"});
    return kept;
}

Followed read_followed(const std::string& ini_text) {
    Followed followed;
    for (const auto& [key, value] : ini_section(ini_text, followed_section)) {
        const bool team = same_text(key, team_key), match = same_text(key, match_key);
        if (!team && !match) continue;
        Json entry = Json::parse(value, nullptr, false);
        if (!usable(entry)) continue;
        Json& list = team ? followed.teams : followed.matches;
        // A repeated entry is one entry; the later line wins.
        if (auto found = find_id(list, member(entry, "id")); found != list.end())
            *found = std::move(entry);
        else
            list.push_back(std::move(entry));
    }
    return followed;
}

std::string write_followed(const std::string& ini_text, const Followed& followed) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Json& team : followed.teams) keys.emplace_back(team_key, as_value(team));
    for (const Json& match : followed.matches) keys.emplace_back(match_key, as_value(match));
    return rewrite_ini_section(ini_text, followed_section, keys);
}

Followed load_followed(const std::string& ini_file) { return read_followed(read_file(ini_file).value_or("")); }

std::string save_followed(const std::string& ini_file, const Followed& followed) {
    return rewrite_file(ini_file, [&](const std::string& text) { return write_followed(text, followed); });
}

bool follows_team(const Followed& followed, const Json& id) { return listed(followed.teams, id); }
bool follows_match(const Followed& followed, const Json& id) { return listed(followed.matches, id); }

bool toggle_team(Followed& followed, const Json& team) { return toggle(followed.teams, team_kept(team)); }
bool toggle_match(Followed& followed, const Json& match) { return toggle(followed.matches, match_kept(match)); }

}  // namespace scorvane
