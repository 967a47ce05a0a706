#pragma once
#include <optional>
#include <string>

#include "service/settings.hpp"

class wxWindow;

namespace scorvane {

// The application object: default settings, and a failed action ends that
// action only, never the program.
int main();

// The program scorvane-settings: the settings dialog with the values kept
// now; OK keeps the new ones. Gives the exit status: 0 after OK or Cancel.
int settings_program();

// The settings file's path: scorvane.ini in the user's configuration folder.
std::string settings_file();

// Makes the next requests go to the service with these settings.
void use_settings(const Settings& settings);
// The settings dialog with the values kept now (a wrong one named above the
// fields), as scorvane-settings shows it; gives the settings kept on OK.
std::optional<Settings> change_settings(wxWindow* parent);

}  // namespace scorvane

extern "C" {
// The library's one entry point: sets up the shared state and runs the application.
#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
void scorvane_program_init();
}
