#pragma once
// The decoded form of the service's answers, and the tolerant way every
// screen reads them: a member that is missing reads as null, a list that is
// missing or not a list reads as empty, and any value can be written as text.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "service/text.hpp"  // lower, which the screens use on the service's codes

namespace scorvane {

// Member order is kept as the service sent it.
using Json = nlohmann::ordered_json;
// A decoded document, held by shared ownership.
using Doc = std::shared_ptr<Json>;

// The member `key` of `value`, or null when `value` is no object or lacks it.
const Json& member(const Json& value, const std::string& key);
// Whether `value` is an object that has the member `key` (whatever its value).
bool has(const Json& value, const std::string& key);
// The member `key` of `value` when it is a list, else an empty list.
const Json& items(const Json& value, const std::string& key);
// Null, or missing (which reads as null).
inline bool is_null(const Json& value) { return value.is_null(); }

// The text form of a value: a text unchanged, a whole number in decimal,
// null (or missing) as "None", anything else as its JSON text.
std::string text_form(const Json& value);

// The text before the first ":" of a row, or the whole row when it has none.
std::string first_piece(const std::string& row);

}  // namespace scorvane
