#pragma once
// Windows shown at start reach a screen reader: the first window, or the box
// of a refused start, is announced even when it was activated before the
// screen reader could hear it, and a list's row is never told before its
// window. On Linux this works around the desktop's accessibility bridge
// (atk_bridge_linux.cpp tells what, and until when); Windows announces its
// windows itself (atk_bridge_windows.cpp).

// Called once, at start, before any window is shown; a second call changes nothing.
void announce_windows_shown_early();
