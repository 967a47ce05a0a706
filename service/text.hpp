#pragma once
// The few operations on plain text that the service's code shares: ASCII
// case (names, codes and keys here are ASCII; other letters are left as they
// are) and the blanks around a value.
#include <string>
#include <string_view>

namespace scorvane {

// ASCII lower case; the service's codes ("TOTAL", "TIER_ONE") are ASCII.
std::string lower(std::string_view text);

// Whether two texts are the same but for ASCII case: keys of the settings
// file, entries of proxy lists.
bool same_text(std::string_view a, std::string_view b);

// Blanks (spaces, tabs, line breaks) around a value removed.
std::string trimmed(std::string_view text);

}  // namespace scorvane
