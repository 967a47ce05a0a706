// The keys screen and the followed teams and matches: list screens laid
// over the screen in front, which their Back brings back.
#include "screens/help/rows.hpp"
#include "shell/mywin.hpp"

namespace scorvane {

namespace {
bool shows(const ListRef& list, const PanelRef& front, const char* name) {
    return list.get() && front.get() && list->GetParent() == front.get() && list->GetName() == name;
}
}  // namespace

void Mywin::keys() {
    if (shows(helplist, front, "Keys.")) return;
    jump();
    build_screen({helppanel, helplist, "Keys.", "Keys.", key_rows(), "Back.", &Mywin::leave_help, "Keys."});
}

// The followed teams and matches come with the following itself; till then
// the screen has its Back only.
void Mywin::followed() {
    if (shows(helplist, front, "Followed.")) return;
    jump();
    build_screen({helppanel, helplist, "Followed.", "Followed.", {}, "Back.", &Mywin::leave_help, "Followed."});
}

void Mywin::leave_help(wxListEvent& event) {
    ScreenList* list = helplist.get();
    if (list && event.GetIndex() == list->GetRowCount() - 1) jump_back();
}

}  // namespace scorvane
