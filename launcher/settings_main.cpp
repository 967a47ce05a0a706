// scorvane-settings (ScorvaneSettings.exe on Windows): the settings dialog of
// Scorvane on its own, to change the service address or the access token.
// It is built from the program's own code, linked in.
#include "shell/startup.hpp"

int main() { return scorvane::settings_program(); }
