// The keys screen: a list screen laid over the screen in front, which its
// Back brings back.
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

void Mywin::leave_help(wxListEvent& event) {
    ScreenList* list = helplist.get();
    if (list && event.GetIndex() == list->GetRowCount() - 1) jump_back();
}

}  // namespace scorvane
