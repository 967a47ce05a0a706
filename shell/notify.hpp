#pragma once
// The desktop's notifications: how the news of the followed matches reaches
// a user whose focus is anywhere, in Scorvane or in another program. Screen
// readers speak them as they come. One file per platform:
// notify_linux.cpp (the freedesktop notification service, through the
// toolkit's notification message), notify_windows.cpp (a toast, and a UI
// Automation notification while Scorvane's window is in front).
#include <string>

class wxWindow;

namespace scorvane {

// Once at start, before the first notification (Windows: the application
// identity that toasts are shown under, as the Start-menu shortcut carries it).
void start_notifications();

// Tells `text` (one sentence, "Goal for Alpha FC: Alpha FC 1, Beta FC 0.")
// through the desktop's notifications, titled "Scorvane"; `window` is the
// program's main window. Gives false when the desktop has nothing to show it
// with (no notification service runs): the caller then shows it inside the
// window.
bool tell_desktop(wxWindow* window, const std::string& text);

}  // namespace scorvane
