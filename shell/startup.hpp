#pragma once
#include <string>

namespace scorvane {

// The application object: default settings, and a failed action ends that
// action only, never the program.
int main();

// The program scorvane-settings: the settings dialog with the values kept
// now; OK keeps the new ones. Gives the exit status: 0 after OK or Cancel.
int settings_program();

// The settings file's path: scorvane.ini in the user's configuration folder.
std::string settings_file();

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
