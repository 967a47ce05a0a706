#pragma once
// A count of the service's written with its noun, as the rows say it.
#include <optional>
#include <string>

#include "service/json.hpp"
#include "format/words.hpp"

namespace scorvane {

// "1 goal", "19 goals": the count put in the form of `one` ("%s goal") or
// `many` ("%s goals") that the language uses for it; a count that is no whole
// number in its text form, with the form for many. Nothing for a count the
// service did not tell (null or missing): such a count is left out, never
// written as 0.
inline std::optional<std::string> counted(const Json& value, const char* one, const char* many) {
    if (is_null(value)) return std::nullopt;
    unsigned long n = 100;  // a count of many in every language
    if (value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0)) {
        // A huge count keeps what the languages' forms look at: its last two figures.
        const unsigned long long v = value.get<unsigned long long>();
        n = static_cast<unsigned long>(v <= 1000000 ? v : 1000000 + v % 100);
    }
    return fill(trn(one, many, n), {text_form(value)});
}

}  // namespace scorvane
