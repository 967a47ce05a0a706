#include "shell/program_icon.hpp"

#ifdef __WXMSW__
#include <wx/iconbndl.h>
#endif

namespace scorvane {

void give_program_icon([[maybe_unused]] wxTopLevelWindow& window) {
#ifdef __WXMSW__
    // Every size of the icon resource of Scorvane.exe (see windows/scorvane.rc.in).
    wxIconBundle icons(wxString("AAAA_SCORVANE"), nullptr);
    if (icons.IsOk()) window.SetIcons(icons);
#endif
}

}  // namespace scorvane
