#pragma once
// Row texts of what happened in a match (its goals, bookings, substitutions,
// shoot-out, line-ups and referees), worked out from the decoded match alone.
// Every member may be missing or null: a row then says what is known.
#include <optional>
#include <string>
#include <vector>

#include "format/words.hpp"
#include "service/json.hpp"

namespace scorvane {

// The one row of a match the service tells nothing of.
inline const char* const no_events_row = N_("The service tells no events of this match.");

// "Arsenal FC verses Chelsea FC: events."
std::string events_caption(const Json& match);

// An event's minute as the rows write it, "34'" or "45+2'"; empty when the
// event has none.
std::string minute_words(const Json& event);

// "Goal for Arsenal FC by Bukayo Saka, assisted by Martin Ødegaard. Arsenal
// FC 1, Chelsea FC 0.", "Own goal by Levi Colwill, Chelsea FC. …" (an own
// goal counts for the goal's team: its scorer plays for the other),
// "Penalty goal for Arsenal FC by Bukayo Saka. …"; the score after the goal
// when the goal tells it. Without the minute.
std::string goal_text(const Json& goal, const Json& match);
// "Yellow card for Cole Palmer, Chelsea FC.", "Red card …", "Second yellow card …".
std::string booking_text(const Json& booking);
// "Chelsea FC bring on Noni Madueke for Raheem Sterling."
std::string substitution_text(const Json& substitution);
// "Penalty shoot-out: Bukayo Saka, Arsenal FC, scores." (or "misses.")
std::string shootout_row(const Json& kick);

// The match's goals, bookings and substitutions by minute (equal minutes in
// that order, events without a minute last), each with its minute ("34': …").
std::vector<std::string> timeline_rows(const Json& match);

// "Arsenal FC start with: David Raya, …." (`list` "lineup") or "Arsenal FC
// on the bench: …." (`list` "bench") for the side `side_key`; nothing when
// the service lists nobody there.
std::optional<std::string> players_row(const Json& match, const char* side_key, const char* list);

// "Referees: Michael Oliver (Referee), Dan Cook (Assistant referee)."; the
// referees without a name are left out, as on the match details.
std::optional<std::string> referees_row(const Json& match);

// The timeline, the shoot-out's kicks, each side's line-up, each side's
// bench and the referees; no_events_row when there is none of them.
std::vector<std::string> event_rows(const Json& match);

}  // namespace scorvane
