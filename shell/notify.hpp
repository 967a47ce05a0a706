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

// Once at start, on the toolkit's main thread, before the first window
// shows (Windows takes the process's identity only then). Windows: gives the
// process the application identity that toasts are shown under (the one the
// installer's Start-menu shortcut carries, written into that shortcut when it
// lacks it) and finds what the system offers (toasts, UI Automation's
// notification); without this call only balloons of the notification area
// go out.
void start_notifications();

// Tells `text` (one sentence, "Goal for Alpha FC: Alpha FC 1, Beta FC 0.")
// through the desktop's notifications, titled "Scorvane"; `window` is the
// program's main window. Gives false when the desktop has nothing to show it
// with (no notification service runs; on Windows also when the user turned
// Scorvane's notifications off): the caller then shows it inside the window.
// On Windows, while Scorvane is in front, screen readers are also told at
// once through UI Automation; that alone does not count as shown.
bool tell_desktop(wxWindow* window, const std::string& text);

}  // namespace scorvane
