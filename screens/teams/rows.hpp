#pragma once
// Row texts of the team screen and the person screen, worked out from the
// decoded team document and person records alone.
#include <string>
#include <vector>

#include "service/json.hpp"

namespace scorvane {

// "Founded: ", "Club colours: ", "Venue: ", "Coach: ", one "Player: " row each.
std::vector<std::string> team_rows(const Json& team);
// The first squad entry whose row is `row`, or nullptr.
const Json* find_player(const Json& team, const std::string& row);

// "Name: ", "Date of birth: ", "Nationality: ", "Position: ", "Contract started: ", "Contract ends: ".
std::vector<std::string> person_rows(const Json& person);

}  // namespace scorvane
