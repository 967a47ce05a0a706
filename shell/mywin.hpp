#pragma once
// The one top-level window. Every screen is a list screen inside it, built by
// one of its operations (a builder) and served by another (a handler).
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "service/json.hpp"
#include "shell/screenlist.hpp"

namespace scorvane {

// The competition list document fetched at start.
extern Doc competitions;

using PanelRef = wxWeakRef<wxPanel>;
using ListRef = wxWeakRef<ScreenList>;

class Mywin;
using Handler = void (Mywin::*)(wxListEvent&);
// Fetches a screen's document again and, when that succeeds, builds the
// screen anew from it; a failed fetch (the error box shown) changes nothing.
using Refetch = void (Mywin::*)();

// What differs from one list screen to the next.
struct ScreenSpec {
    PanelRef& panel;
    ListRef& list;
    std::string caption;
    std::string heading;
    std::vector<std::string> rows;  // the screen's own rows, in order
    std::string trailing;           // "Back." or "Exit."
    Handler handler;
    std::string name;  // the list's name for assistive technology
    Refetch refresh = nullptr;  // F5; none on screens without a fetch of their own
};

class Mywin : public wxFrame {
public:
    Mywin(wxWindow* parent, const wxString& title);

    void showpanel(wxPanel* panel);
    void setup_main();
    void endit(int event);
    void opencompetition(wxListEvent& event);
    void highlight_season();
    void preshow(wxListEvent& event);
    void courseshow(int event = 0);
    void managecomp(wxListEvent& event);
    void info();
    void table();
    void Vmatches();
    void viewtable(long what);
    void viewpos(wxListEvent& event);
    void back2(wxListEvent& event);
    void managecomp2(wxListEvent& event);
    void viewmatch(wxListEvent& event);
    void viewinfo2(wxListEvent& event);
    void view_team(const Json& id);
    void vmember(wxListEvent& event);
    void view_member(const Json& person, int num);
    void leave(wxListEvent& event);

    // F5 on the screens that fetch: the competition (seasons), the standings
    // (groups and a table), the matches (the list and one match's details), the team.
    void refresh_seasons();
    void refresh_groups();
    void refresh_table();
    void refresh_matches();
    void refresh_match();
    void refresh_team();

    // Screens by level: panel and list.
    PanelRef panel, seasonpanel, coursespanel, cpanel, cpanel2, cpanel3, cpanel4;
    ListRef competitions, seasons, choices2, choices3, choices4, choices5, choices6;

    // What the screens hand to one another.
    Doc comp;
    std::string season;
    Doc standings;
    Doc matches;
    long what = 0;
    long what2 = 0;
    Doc match;
    Doc team;
    int num = 0;

    // The panel of the screen left last by a back move: hidden, and destroyed
    // only by the next back move (or with the window). A screen reader
    // handles the focus's return to the screen below a moment after the
    // move; while the screen left still exists, it tells the user which
    // list the focus came back to, not just the row.
    PanelRef dropped;

    // How "Exit." ends the process; replaceable so that tests can watch it.
    void (*quit)(int status);

private:
    // The construction every screen follows.
    void build_screen(ScreenSpec spec);
    // The keys every list screen answers (see shell/keys.hpp).
    void list_key(wxKeyEvent& event, ScreenList& list, ListRef& listref, PanelRef& panel, bool has_back,
                  Refetch refresh);
    // Runs `refresh` for the screen of `panel` in front; the screen it builds
    // takes the old one's place and keeps its selected row's position.
    void reload(PanelRef& panel, ListRef& list, Refetch refresh);
    // Screens built from what the window holds already (their fetching
    // operations and F5 share them).
    void groups_screen();
    void matches_screen();
    void details_screen(std::vector<std::string> rows, Refetch refresh);
    void team_screen();
    // Paints every screen in the theme's colours again.
    void recolour(wxSysColourChangedEvent& event);

    // While a screen is rebuilt by F5: the panel it replaces and the row to select.
    struct Reload {
        wxPanel* old;
        long row;
    };
    std::optional<Reload> reloading;
    // Hides the panel at once and keeps it as `dropped`, destroying the one
    // dropped before (never the list whose event is being handled). The
    // reference is cleared.
    void drop(PanelRef& panel);
    void drop(wxPanel* panel);
    // Gives the keyboard focus to the list, when it still exists.
    static void focus(ListRef& list);
};

}  // namespace scorvane
