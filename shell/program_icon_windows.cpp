// Windows: the icon comes from the program's own resources.
#include "shell/program_icon.hpp"

#include <wx/iconbndl.h>

namespace scorvane {

void give_program_icon(wxTopLevelWindow& window) {
    // Every size of the icon resource of Scorvane.exe (see windows/scorvane.rc.in).
    wxIconBundle icons(wxString("AAAA_SCORVANE"), nullptr);
    if (icons.IsOk()) window.SetIcons(icons);
}

}  // namespace scorvane
