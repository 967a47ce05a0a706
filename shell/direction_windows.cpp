// Windows: every window the process makes from now on is mirrored.
#include <windows.h>

#include "shell/language.hpp"

namespace scorvane {

void lay_out_right_to_left() { SetProcessDefaultLayout(LAYOUT_RTL); }

}  // namespace scorvane
