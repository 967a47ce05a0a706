// Linux: the desktop finds the program's icon by the program's name (its
// desktop entry), not from the window.
#include "shell/program_icon.hpp"

namespace scorvane {

void give_program_icon(wxTopLevelWindow&) {}

}  // namespace scorvane
