#pragma once
// The language the program speaks: the user's choice in the settings file,
// else the system's; its catalogue read by the toolkit's own loader, and the
// window's layout turned right to left for a language written that way. A
// language without a catalogue leaves the program in English, its source.
#include <string>
#include <utility>
#include <vector>

namespace scorvane {

// Puts the language in use for this run. Call once, after the toolkit has
// started and before the first window.
void use_language(const std::string& settings_file);

// The languages the settings offer: a catalogue's name ("de", "pt_BR") and
// the language's own name ("Deutsch"); the system's language first, with an
// empty name.
std::vector<std::pair<std::string, std::string>> offered_languages();

// The window's layout mirrored for a language written right to left; one
// file a platform (direction_linux.cpp, direction_windows.cpp).
void lay_out_right_to_left();

}  // namespace scorvane
