#pragma once
// Row texts of a competition's top scorers in a season, worked out from the
// decoded scorers document alone. Every member may be missing or null: a
// row then says what is known, and a count the service does not tell is
// left out rather than written as 0.
#include <string>
#include <vector>

#include "format/words.hpp"
#include "service/json.hpp"

namespace scorvane {

// The one row of a season without scorers.
inline const char* const no_scorers_row = N_("No scorers in this season yet.");

// "Premier Example League, August 11th, 2023 until May 19th, 2024: top
// scorers.": the competition's name and the season as the season list
// writes it, each left out when the answer lacks it.
std::string scorers_caption(const Json& doc);

// "1. Tom Venning, Northfield United FC: 19 goals, 1 of them a penalty; 4
// assists; 18 matches." `rank` is the place the row shows.
std::string scorer_row(const Json& scorer, long rank);

// The ranks of the scorers in the service's order: those with as many goals
// share a rank, and the next rank counts them all ("3.", "3.", "5.").
std::vector<long> scorer_ranks(const Json& scorers);

// One row per scorer in the service's order, or no_scorers_row.
std::vector<std::string> scorer_rows(const Json& doc);

// A scorer's `player` as the person screen shows it. The scorers' answer
// tells where a player plays as the section of the team ("Offence", the word
// a squad gives as the position) and leaves the position null: the section
// stands in for a position that is null or missing.
Json scorer_as_person(const Json& player);

}  // namespace scorvane
