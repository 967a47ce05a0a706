#pragma once
// Row texts of the competition list, season list, menu and information
// screens, worked out from the decoded documents alone.
#include <string>
#include <vector>

#include "service/json.hpp"

namespace scorvane {

// A date of the service in words, or the service's text as it came when it
// is no date (a null or missing one as "None").
std::string date_or_text(const Json& value);

// One row per competition: its name.
std::vector<std::string> competition_rows(const Json& competition_list);

// "August 13th, 2021 until May 22nd, 2022": a season as its row names it.
// `within`: for the middle of a sentence (the top scorers' caption), where a
// language may write it otherwise than at the start of a row.
std::string season_span(const Json& season, bool within = false);
// "August 13th, 2021 until May 22nd, 2022. Day 38. Winner: Northfield United FC"
std::string season_row(const Json& season);
std::vector<std::string> season_rows(const Json& competition);

// The chosen season's start year: the start date up to its first "-".
std::string season_year(const Json& season);

// The menu: "Information.", "Table.", "Matches".
std::vector<std::string> menu_rows();

// The season the information screen shows for the chosen year.
const Json& shown_season(const Json& competition, const std::string& year);
std::vector<std::string> info_rows(const Json& competition, const std::string& year);

// The diagnostic line of the season list: the competition's member names.
std::string members_line(const Json& competition);

}  // namespace scorvane
