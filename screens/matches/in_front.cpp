#include "screens/matches/in_front.hpp"
#include "format/words.hpp"

#include "shell/mywin.hpp"

namespace scorvane {

std::optional<Followable> in_front(const Mywin& win) {
    const wxPanel* shown = win.front.get();
    if (!shown) return std::nullopt;
    if (Screen* screen = win.nav.front()) {
        const ScreenList* list = win.nav.list_of(*screen);
        return screen->followable(list ? list->GetSelectedRow() : -1);
    }
    if (shown == win.cpanel3.get() && win.team) return Followable{*win.team, true};
    if (shown == win.cpanel2.get() && win.match_details_shown && win.match) return Followable{*win.match, false};
    if (shown == win.cpanel.get() && win.matches && win.choices3 && win.choices3->GetName() == wxString::FromUTF8(tr("Matches."))) {
        const Json& listed = items(*win.matches, "matches");
        const long i = win.choices3->GetSelectedRow();
        if (i >= 0 && static_cast<size_t>(i) < listed.size()) return Followable{listed[static_cast<size_t>(i)], false};
    }
    return std::nullopt;
}

std::optional<Json> match_in_front(const Mywin& win) {
    auto thing = in_front(win);
    if (!thing || thing->team) return std::nullopt;
    return thing->entry;
}

}  // namespace scorvane
