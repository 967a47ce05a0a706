#pragma once
// Row texts of the standings group list, a standings table and one team's
// position, worked out from the decoded standings document alone.
#include <string>
#include <vector>

#include "service/json.hpp"

namespace scorvane {

// "total table for None, REGULAR_SEASON"
std::string group_row(const Json& entry);
std::vector<std::string> group_rows(const Json& standings);
// The first entry whose group row is `row`, or -1.
long find_group(const Json& standings, const std::string& row);

// The table of entry `what` (an empty list when there is none).
const Json& table_of(const Json& standings, long what);
// "1: Northfield United FC"
std::vector<std::string> table_rows(const Json& table);
// "Position: ", "Team: ", ... "Goal Difference: "
std::vector<std::string> position_rows(const Json& element);

}  // namespace scorvane
