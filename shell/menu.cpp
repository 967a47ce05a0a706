// The menu bar: the commands beyond the screens, each also on a key that
// works on every screen. The keys are the menu's accelerators, so they never
// reach a list: its own keys (arrows, type-ahead, the back keys, F5, Ctrl+C)
// stay as they are.
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "shell/mywin.hpp"
#include "shell/screenlist.hpp"
#include "shell/startup.hpp"

#ifndef SCORVANE_VERSION
#define SCORVANE_VERSION "unknown"
#endif

namespace scorvane {

namespace {
enum MenuId {
    id_settings = wxID_HIGHEST + 1,
    id_exit,
    id_today,
    id_team_matches,
    id_follow,
    id_followed,
    id_keys,
    id_about,
};
}  // namespace

void Mywin::make_menu_bar() {
    auto* file = new wxMenu;
    file->Append(id_settings, wxString::FromUTF8("&Settings…"));
    file->Append(id_exit, "E&xit");
    auto* go = new wxMenu;
    go->Append(id_today, "&Today's matches\tCtrl+T");
    go->Append(id_team_matches, "Team's &matches\tCtrl+M");
    go->Append(id_follow, "F&ollow\tCtrl+F");
    go->Append(id_followed, "&Followed\tCtrl+L");
    auto* help = new wxMenu;
    help->Append(id_keys, "&Keys\tF1");
    help->Append(id_about, "&About Scorvane");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(go, "&Go");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
    name_menu_bar(*bar, "Scorvane menu");
    bar->Enable(id_team_matches, false);
    bar->Enable(id_follow, false);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { settings(); }, id_settings);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { endit(0); }, id_exit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { today_matches(); }, id_today);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { team_matches(); }, id_team_matches);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { follow(); }, id_follow);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { followed(); }, id_followed);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { keys(); }, id_keys);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { about(); }, id_about);
}

void Mywin::screen_in_front(wxWindow* panel) {
    front = dynamic_cast<wxPanel*>(panel);
    // A team's matches are those of the team screen in front.
    if (wxMenuBar* bar = GetMenuBar()) {
        bar->Enable(id_team_matches, panel && panel == cpanel3.get());
        bar->Enable(id_follow, follows_on(panel));
    }
}

void Mywin::settings() {
    if (auto kept = change_settings(this)) use_settings(*kept);
}

void Mywin::about() {
    wxMessageBox(wxString::FromUTF8("Scorvane, version " SCORVANE_VERSION
                                    ".\nNo licence has been granted for Scorvane yet: all rights are reserved by "
                                    "its developers."),
                 "About Scorvane", wxOK | wxICON_INFORMATION, this);
}

}  // namespace scorvane
