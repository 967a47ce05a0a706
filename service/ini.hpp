#pragma once
// The settings file's format, read and rewritten by one parser, so that what
// is read is what a rewrite changes. The file is lines of text (UTF-8, with
// or without a byte-order mark; LF or CRLF):
//   key = value    blanks around key and value are not part of them; a
//                  value wholly in double quotes loses the quotes; nothing
//                  else in a value is special ("$HOME" is those five
//                  characters, "blue ; a note" is one value);
//   # or ; ...     a comment;
//   [name]         a section: the program's settings are the keys before the
//                  first section, and a section's keys belong to someone
//                  else, but for the sections the program keeps lists in
//                  (see ini_section), whose keys may repeat.
// Keys are the same whatever their ASCII case; of two lines of one key, the
// later wins. Any other line is kept but means nothing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scorvane {

// The value of `key` before the first section; nothing when no line sets it.
std::optional<std::string> ini_value(std::string_view text, std::string_view key);

// One change to the file: `key` set to `value`, or removed when there is no value.
struct IniChange {
    std::string key;
    std::optional<std::string> value;
};
// The file's text with the changes made and every other line (other keys,
// comments, blank lines, sections) kept as it was. A key is set where it
// stands (a later line of the same key, which would win, goes); a new key
// goes after the last key before the first section.
std::string rewrite_ini(const std::string& text, const std::vector<IniChange>& changes);

// The keys of section `name` (its case aside) as key and value, in the
// file's order, repeated keys and all; empty when there is no such section.
std::vector<std::pair<std::string, std::string>> ini_section(std::string_view text, std::string_view name);

// The file's text with section `name` holding `keys` alone: its old key
// lines go (its comments stay), the new ones stand where its first key
// stood, and a missing section is added at the end. With no keys, the
// section's heading goes too when nothing else is left in it. Every line
// outside the section is kept as it was.
std::string rewrite_ini_section(const std::string& text, std::string_view name,
                                const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace scorvane
