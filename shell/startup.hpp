#pragma once
#include <string>

namespace scorvane {

// The application object: default settings, and a failed action ends that
// action only, never the program.
int main();

// The settings file's path: scorvane.ini in the user's configuration folder.
std::string settings_file();

}  // namespace scorvane

extern "C" {
// The library's one entry point: sets up the shared state and runs the application.
#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
void scorvane_program_init();
}
