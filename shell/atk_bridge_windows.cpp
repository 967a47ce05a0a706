// Windows: MSAA and UI Automation tell of a window when it is activated,
// whenever the screen reader started, and of a list's row only from the
// focused window; there is no bridge to work around.
#include "shell/atk_bridge.hpp"

void announce_windows_shown_early() {}
