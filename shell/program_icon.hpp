#pragma once
// The program's icon on its window.
#include <wx/toplevel.h>

namespace scorvane {

// Gives the window the program's icon where the window system takes it from
// the window (Windows: title bar, Alt+Tab, taskbar, from the program's own
// resources). Elsewhere the desktop finds the icon by the program's name and
// this does nothing.
void give_program_icon(wxTopLevelWindow& window);

}  // namespace scorvane
