#pragma once
// The one top-level window. Every screen is a list screen inside it, built by
// one of its operations (a builder) and served by another (a handler).
#include <optional>
#include <string>
#include <vector>

#include "format/dates.hpp"
#include "screens/follow/watch.hpp"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "service/json.hpp"
#include "shell/screenlist.hpp"

namespace scorvane {

// The competition list document fetched at start.
extern Doc competitions;

using PanelRef = wxWeakRef<wxPanel>;
using ListRef = wxWeakRef<ScreenList>;

struct Answer;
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
    long selected = 0;          // the row selected first
    Refetch remove = nullptr;   // Delete on a row; none on most screens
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

    // The menu bar's commands (shell/menu.cpp): also what their keys do on every screen.
    void settings();
    void about();
    // Today's matches and a team's matches (screens/today/screens.cpp).
    void today_matches();  // Ctrl+T
    void team_matches();   // Ctrl+M, on the team screen
    void view_day(wxListEvent& event);
    void view_team_match(wxListEvent& event);
    void refresh_day();
    void refresh_team_matches();
    void refresh_jumped_match();
    // The keys (screens/help/screens.cpp).
    void keys();  // F1
    void leave_help(wxListEvent& event);
    // Following teams and matches (screens/follow/screens.cpp).
    void follow();    // Ctrl+F: the team or match in front, or no longer
    void followed();  // Ctrl+L
    void view_followed(wxListEvent& event);
    void unfollow_row();  // Delete on the Followed screen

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

    // The screens of the road in front that a jump (Ctrl+T, F1, Ctrl+L, a
    // match of Today's matches or of a team's matches) can open, and what
    // they are built from. The Parts' screens of the same slots are above.
    PanelRef daypanel, teammatchespanel, helppanel;
    ListRef daylist, teammatcheslist, helplist;
    LocalDay day;            // the day Today's matches shows
    Doc day_matches_doc;     // its matches, in row order
    Doc team_matches_doc;    // the team's matches, in row order
    std::string team_matches_source;  // the path they came from
    // The path a match opened by a jump came from (F5 on its details asks it
    // again); empty on the details of the competition's road.
    std::string match_source;
    // The season a team's matches are asked for: none on the competition's
    // road (its season), empty from Today's matches (the service's current one).
    std::optional<std::string> matches_season;

    // A jump lays a new road over the screen in front; the road below keeps
    // its screens, hidden, and what they were built from, and comes back
    // with the jump's Back.
    struct Road {
        PanelRef cpanel2, cpanel3, cpanel4, daypanel, teammatchespanel, helppanel;
        ListRef choices4, choices5, choices6, daylist, teammatcheslist, helplist;
        Doc match, team, day_matches_doc, team_matches_doc;
        std::string season, team_matches_source, match_source;
        std::optional<std::string> matches_season;
        LocalDay day;
        int num = 0;
        bool match_details_shown = false;
    };
    struct Jump {
        Road below;
        PanelRef from;  // the screen the jump was made from
        ListRef from_list;
    };
    std::vector<Jump> jumps;
    // The screen in front: the last one shown or given the focus.
    PanelRef front;

    // The panel of the screen left last by a back move: hidden, and destroyed
    // only by the next back move (or with the window). A screen reader
    // handles the focus's return to the screen below a moment after the
    // move; while the screen left still exists, it tells the user which
    // list the focus came back to, not just the row.
    PanelRef dropped;

    // How "Exit." ends the process; replaceable so that tests can watch it.
    void (*quit)(int status);

    // The watch over the followed teams and matches, the file they are kept
    // in, and how often it looks while something happens.
    Watch watch;
    std::string followed_file;
    Pace pace;
    // How a change is told: the desktop's notifications (false: none could
    // show it); replaceable so that tests can watch it.
    bool (*notify)(wxWindow* window, const std::string& text);
    // The texts told inside the window, the last one showing: where the
    // desktop has no notification service.
    std::vector<std::string> notices;

private:
    // The construction every screen follows.
    void build_screen(ScreenSpec spec);
    // The keys every list screen answers (see shell/keys.hpp).
    void list_key(wxKeyEvent& event, ScreenList& list, ListRef& listref, PanelRef& panel, bool has_back,
                  Refetch refresh, Refetch remove);
    // Runs `refresh` for the screen of `panel` in front; the screen it builds
    // takes the old one's place and keeps its selected row's position.
    void reload(PanelRef& panel, ListRef& list, Refetch refresh);
    // The watch's checks: one at a time, by the client's background requests.
    wxTimer watch_timer;
    std::optional<Moment> watch_due;
    bool checking = false;
    void start_watching();
    void schedule_check(std::optional<Moment> when);
    void check_followed();
    void checked(const Watch::Check& check, const Answer& answer);
    // Tells one change: as a notification, else inside the window.
    void tell(const std::string& text);
    // The rows of the road in front that show a watched match, as it is now.
    void show_latest();
    // The Followed screen, its rows, and the team or match of each.
    std::vector<FollowedRow> followed_shown;
    void followed_screen(long selected);
    void followed_in_place(long row);
    // Follows or no longer follows, with the box that says so.
    void toggle_follow(const Json& what, bool team);
    void keep_followed();
    // What Ctrl+F acts on in front: a team or a match; nothing for other screens.
    std::optional<std::pair<Json, bool>> followable() const;
    // Whether Ctrl+F works on the screen of `panel`: a team's or matches'.
    bool follows_on(const wxWindow* panel) const;
    bool match_details_shown = false;  // the details screen is a match's, not a position's

    // Screens built from what the window holds already (their fetching
    // operations and F5 share them).
    void groups_screen();
    void matches_screen();
    void details_screen(std::vector<std::string> rows, Refetch refresh);
    void team_screen();
    // Today's list of `day_matches_doc`, and a team's of `team_matches_doc`.
    void day_screen(long selected);
    void team_matches_screen(long selected);
    // Fetches the matches of a local day; nothing (the error box shown) when that fails.
    Doc fetch_day(LocalDay wanted);
    // Opens a match's details on a road of their own, their Back leading to
    // the screen in front now.
    void jump_to_match(const Json& chosen, const std::string& source);
    // Saves the road in front and starts a new one over the screen in front.
    void jump();
    // Ends the road in front: its screens go, the one below comes back with
    // the screen the jump was made from in front.
    void jump_back();
    // The menu bar, and the state of its commands for the screen in front.
    void make_menu_bar();
    void screen_in_front(wxWindow* panel);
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
    void focus(ListRef& list);
};

}  // namespace scorvane
