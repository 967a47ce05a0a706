// The menu bar, made from the command table: each command also on its key,
// which works on every screen. The keys are the menu's accelerators, so they
// never reach a list: its own keys (arrows, type-ahead, the back keys, F5,
// Ctrl+C) stay as they are.
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "shell/commands.hpp"
#include "format/words.hpp"
#include "shell/mywin.hpp"
#include "shell/screenlist.hpp"
#include "shell/startup.hpp"

#ifndef SCORVANE_VERSION
#define SCORVANE_VERSION "unknown"
#endif

namespace scorvane {

namespace {
// A command's menu id: its place in the table.
int id_of(const Command& command) { return wxID_HIGHEST + 1 + static_cast<int>(&command - command_table().data()); }

const Provides settings_command("settings", {[](Mywin& win) { win.settings(); }});
const Provides exit_command("exit", {[](Mywin& win) { win.endit(0); }});
const Provides about_command("about", {[](Mywin& win) { win.about(); }});
}  // namespace

void Mywin::make_menu_bar() {
    auto* bar = new wxMenuBar;
    const std::pair<Menu, const char*> menus[] = {{Menu::file, N_("&File")}, {Menu::go, N_("&Go")}, {Menu::help, N_("&Help")}};
    for (const auto& [which, title] : menus) {
        auto* menu = new wxMenu;
        for (const Command& c : command_table()) {
            if (c.menu != which) continue;
            wxString label = wxString::FromUTF8(tr(c.label));
            if (*c.key) label += "\t" + wxString(c.key);
            menu->Append(id_of(c), label);
            Bind(wxEVT_MENU, [this, name = std::string(c.name)](wxCommandEvent&) { command(name); }, id_of(c));
        }
        bar->Append(menu, wxString::FromUTF8(tr(title)));
    }
    SetMenuBar(bar);
    name_menu_bar(*bar, wxString::FromUTF8(tr("Scorvane menu")));
    screen_in_front(nullptr);
}

void Mywin::command(const std::string& name) {
    const Action* action = action_of(name);
    if (!action || !action->run) return;
    if (action->enabled && !action->enabled(*this)) return;
    action->run(*this);
}

void Mywin::screen_in_front(wxWindow* panel) {
    front = dynamic_cast<wxPanel*>(panel);
    if (wxMenuBar* bar = GetMenuBar())
        for (const Command& c : command_table())
            if (c.menu != Menu::none) {
                const Action* action = action_of(c.name);
                bar->Enable(id_of(c), action && action->run && (!action->enabled || action->enabled(*this)));
            }
}

void Mywin::settings() {
    if (auto kept = change_settings(this)) use_settings(*kept);
}

void Mywin::about() {
    // TRANSLATORS: the program's version number.
    wxMessageBox(wxString::FromUTF8(fill(tr("Scorvane, version %s.\nNo licence has been granted for Scorvane yet: all "
                                            "rights are reserved by its developers."),
                                         {SCORVANE_VERSION})),
                 wxString::FromUTF8(tr("About Scorvane")), wxOK | wxICON_INFORMATION, this);
}

}  // namespace scorvane
