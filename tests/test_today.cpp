// Today's matches, a team's matches and the menu bar, walked in-process
// against the stand-in with one matchday moved onto today: the menu's
// commands, the rows, a day move, a match's details and its team from
// there, and where each Back lands.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <regex>

#include "format/dates.hpp"
#include "gui_support.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"
#include "support.hpp"

using namespace scorvane;

using testing_support::Boxes;
using testing_support::pump;

namespace {

const std::filesystem::path demo = SCORVANE_DEMO_DATA;

int exit_status = -1;
void record_exit(int status) { exit_status = status; }

std::vector<std::string> rows_of(const ListRef& list) {
    std::vector<std::string> rows;
    for (long i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->GetRowText(i).utf8_string());
    return rows;
}

// The caption as it shows, mnemonic markers taken as such.
std::string caption_of(wxPanel* panel) {
    for (wxWindow* child : panel->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) return label->GetLabelText().utf8_string();
    return "(no caption)";
}

bool has_keyboard_focus(const ListRef& list) { return gtk_widget_is_focus(list->GtkGetTreeView()); }

bool starts(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class TodayWalk : public testing::Test {
protected:
    static inline std::unique_ptr<standin::Server> server;
    static inline std::string token = testing_support::random_token();
    Boxes boxes;
    Mywin* win = nullptr;

    static void SetUpTestSuite() {
        standin::Options options;
        options.data = demo;
        options.token = token;
        options.today = std::chrono::system_clock::now();
        server = std::make_unique<standin::Server>(options);
        server->bind(0);
        server->start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        client().baseurl = server->base_url();
        client().headers = {{"X-Auth-Token", token}};
        scorvane::competitions = request(competitions_path());
        ASSERT_TRUE(scorvane::competitions->is_object());
        win = new Mywin(nullptr, "Scorvane. By Tellurim");
        win->quit = record_exit;
        exit_status = -1;
        pump();
    }
    void TearDown() override {
        win->Destroy();
        pump();
    }

    void activate(ListRef& list, long row) {
        ASSERT_TRUE(list) << "no such list";
        ASSERT_LT(row, list->GetRowCount());
        list->Focus(row);
        list->Select(row);
        list->ActivateRow(row);
        pump();
    }
    long row_of(ListRef& list, const std::string& text) {
        const long row = testing_support::find_row(list.get(), text);
        if (row < 0) ADD_FAILURE() << "no row " << text;
        return std::max(row, 0L);
    }
    long row_starting(ListRef& list, const std::string& start) {
        for (long i = 0; i < list->GetRowCount(); ++i)
            if (starts(list->GetRowText(i).utf8_string(), start)) return i;
        ADD_FAILURE() << "no row starting " << start;
        return 0;
    }
    void activate(ListRef& list, const std::string& text) { activate(list, row_of(list, text)); }
    void back(ListRef& list) { activate(list, list->GetRowCount() - 1); }

    // The menu command as the menu bar (or its key) gives it.
    int command(const std::string& menu, const std::string& item) {
        return win->GetMenuBar()->FindMenuItem(wxString::FromUTF8(menu), wxString::FromUTF8(item));
    }
    void choose(const std::string& menu, const std::string& item) {
        const int id = command(menu, item);
        ASSERT_NE(id, wxNOT_FOUND) << item;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(win);
        win->ProcessWindowEvent(event);
        pump();
    }
    bool enabled(const std::string& menu, const std::string& item) {
        return win->GetMenuBar()->IsEnabled(command(menu, item));
    }

    void expect_in_front(const PanelRef& panel, const ListRef& list, long row) {
        ASSERT_TRUE(panel && list);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_TRUE(panel->IsEnabled());
        EXPECT_EQ(list->GetSelectedRow(), row);
        EXPECT_TRUE(has_keyboard_focus(list));
    }

    // The competition's road down to the details of its first match.
    void open_first_match() {
        activate(win->competitions, "Premier Example League");
        const Json& seasons = items(*win->comp, "seasons");
        for (size_t i = 0; i < seasons.size(); ++i)
            if (starts(seasons[i]["startDate"].get<std::string>(), "2023"))
                activate(win->seasons, static_cast<long>(i));
        activate(win->choices2, "Matches");
        activate(win->choices3, 0);
        ASSERT_TRUE(win->choices4);
    }
};

TEST_F(TodayWalk, MenuBarHasItsCommands) {
    wxMenuBar* bar = win->GetMenuBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "File");
    EXPECT_EQ(bar->GetMenuLabelText(1), "Go");
    EXPECT_EQ(bar->GetMenuLabelText(2), "Help");
    struct Item {
        const char *menu, *label, *accel;
    };
    for (const Item& item :
         {Item{"File", "Settings…", ""}, Item{"File", "Exit", ""}, Item{"Go", "Today's matches", "Ctrl+T"},
          Item{"Go", "Team's matches", "Ctrl+M"}, Item{"Go", "Followed", "Ctrl+L"}, Item{"Help", "Keys", "F1"},
          Item{"Help", "About Scorvane", ""}}) {
        const int id = command(item.menu, item.label);
        ASSERT_NE(id, wxNOT_FOUND) << item.label;
        wxMenuItem* found = bar->FindItem(id);
        EXPECT_EQ(found->GetItemLabelText().utf8_string(), item.label);
        wxAcceleratorEntry* accel = found->GetAccel();
        EXPECT_EQ(accel ? accel->ToString().utf8_string() : std::string(), item.accel) << item.label;
        delete accel;
    }
    // Team's matches are there on the team screen only.
    EXPECT_FALSE(enabled("Go", "Team's matches"));
    open_first_match();
    EXPECT_FALSE(enabled("Go", "Team's matches"));
    activate(win->choices4, row_starting(win->choices4, "Home Team: "));
    EXPECT_TRUE(enabled("Go", "Team's matches"));
    back(win->choices5);
    EXPECT_FALSE(enabled("Go", "Team's matches"));

    // About tells the version and the terms; Exit ends as "Exit." does.
    choose("Help", "About Scorvane");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "About Scorvane");
    EXPECT_TRUE(starts(boxes.shown[0].message, "Scorvane, version ")) << boxes.shown[0].message;
    EXPECT_NE(boxes.shown[0].message.find("all rights are reserved"), std::string::npos);
    EXPECT_EQ(exit_status, -1);
    choose("File", "Exit");
    EXPECT_EQ(exit_status, 0);
}

TEST_F(TodayWalk, TodayFromADeepScreenAndBackThroughEveryScreen) {
    open_first_match();
    wxPanel* details = win->cpanel2.get();
    const long asked = server->requests();
    choose("Go", "Today's matches");
    EXPECT_EQ(server->requests(), asked + 1);  // the local day's UTC dates, in one request
    ASSERT_TRUE(win->daypanel && win->daylist);
    EXPECT_EQ(caption_of(win->daypanel.get()), "Today's matches.");
    EXPECT_EQ(win->daylist->GetHeading().utf8_string(), "Today's matches.");
    EXPECT_EQ(win->daylist->GetName().utf8_string(), "Today's matches.");
    EXPECT_FALSE(details->IsShown());

    // The moved matchday: ten matches of the league, in every state.
    const std::vector<std::string> rows = rows_of(win->daylist);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0], "Earlier day.");
    EXPECT_EQ(rows[1], "Later day.");
    EXPECT_EQ(rows.back(), "Back.");
    const std::regex to_come(R"(\d\d:\d\d: .+ verses .+\. Premier Example League)");
    const std::regex played(R"((Full time|In play|Half time): .+ \d+, .+ \d+\. Premier Example League)");
    const std::regex postponed(R"(Postponed: .+ verses .+\. Premier Example League)");
    int seen_to_come = 0, seen_played = 0, seen_postponed = 0;
    for (size_t i = 2; i + 1 < rows.size(); ++i) {
        seen_to_come += std::regex_match(rows[i], to_come);
        seen_played += std::regex_match(rows[i], played);
        seen_postponed += std::regex_match(rows[i], postponed);
    }
    EXPECT_EQ(seen_to_come + seen_played + seen_postponed, 10) << testing::PrintToString(rows);
    EXPECT_EQ(seen_postponed, 1);
    // The first match being played is selected.
    const long first = win->daylist->GetSelectedRow();
    ASSERT_GE(first, 2);
    EXPECT_TRUE(starts(rows[first], "Half time: ") || starts(rows[first], "In play: ")) << rows[first];
    expect_in_front(win->daypanel, win->daylist, first);

    // A day later and back: the list in place, the day-move row still selected.
    activate(win->daylist, "Later day.");
    const LocalDay today = local_day_of(std::chrono::system_clock::now());
    EXPECT_EQ(caption_of(win->daypanel.get()), "Matches on " + day_in_words(add_days(today, 1)) + ".");
    EXPECT_EQ(win->daylist->GetName().utf8_string(), "Matches on " + day_in_words(add_days(today, 1)) + ".");
    EXPECT_EQ(rows_of(win->daylist),
              (std::vector<std::string>{"Earlier day.", "Later day.", "No matches on this day.", "Back."}));
    expect_in_front(win->daypanel, win->daylist, 1);
    activate(win->daylist, "Earlier day.");
    EXPECT_EQ(caption_of(win->daypanel.get()), "Today's matches.");
    EXPECT_EQ(rows_of(win->daylist), rows);
    expect_in_front(win->daypanel, win->daylist, 0);

    // The match in play: the score so far and no winners; its home team for the match's season.
    const long live = row_starting(win->daylist, "In play: ");
    activate(win->daylist, live);
    ASSERT_TRUE(win->cpanel2 && win->choices4);
    EXPECT_NE(win->cpanel2.get(), details);
    EXPECT_EQ(caption_of(win->cpanel2.get()), "Information.");
    const std::vector<std::string> facts = rows_of(win->choices4);
    EXPECT_EQ(std::count_if(facts.begin(), facts.end(), [](auto& r) { return starts(r, "Score so far: "); }), 1);
    EXPECT_EQ(std::count_if(facts.begin(), facts.end(),
                            [](auto& r) { return starts(r, "Full time: ") || starts(r, "Winners: "); }),
              0);
    expect_in_front(win->cpanel2, win->choices4, 0);
    const std::string home = facts[row_starting(win->choices4, "Home Team: ")].substr(11);
    activate(win->choices4, row_starting(win->choices4, "Home Team: "));
    ASSERT_TRUE(win->cpanel3);
    EXPECT_EQ(caption_of(win->cpanel3.get()), home);
    EXPECT_EQ(win->season, "2023");
    back(win->choices5);
    expect_in_front(win->cpanel2, win->choices4, row_starting(win->choices4, "Home Team: "));
    back(win->choices4);
    expect_in_front(win->daypanel, win->daylist, live);

    // F5 keeps the row; Ctrl+T there stays in place.
    win->daylist->Focus(live);
    win->daylist->Select(live);
    wxKeyEvent f5(wxEVT_CHAR_HOOK);
    f5.m_keyCode = WXK_F5;
    win->daylist->GetEventHandler()->ProcessEvent(f5);
    pump();
    expect_in_front(win->daypanel, win->daylist, live);
    choose("Go", "Today's matches");
    EXPECT_EQ(win->jumps.size(), 1u);

    // Back to the details where Ctrl+T was pressed, their row still selected.
    back(win->daylist);
    EXPECT_FALSE(win->daypanel);
    EXPECT_TRUE(win->jumps.empty());
    EXPECT_EQ(win->cpanel2.get(), details);
    expect_in_front(win->cpanel2, win->choices4, 0);
    // And their own Back still leads down the competition's road.
    back(win->choices4);
    expect_in_front(win->cpanel, win->choices3, 0);
}

TEST_F(TodayWalk, TeamsMatchesFromTheTeamScreen) {
    open_first_match();
    activate(win->choices4, row_starting(win->choices4, "Home Team: "));
    ASSERT_TRUE(win->team);
    const std::string name = (*win->team)["name"];
    const long asked = server->requests();
    choose("Go", "Team's matches");
    EXPECT_EQ(server->requests(), asked + 1);
    ASSERT_TRUE(win->teammatchespanel && win->teammatcheslist);
    EXPECT_EQ(caption_of(win->teammatchespanel.get()), name + ": matches.");
    EXPECT_EQ(win->teammatcheslist->GetName().utf8_string(), name + ": matches.");
    const std::vector<std::string> rows = rows_of(win->teammatcheslist);
    ASSERT_GE(rows.size(), 39u);  // the league's 38 at least, then "Back."
    EXPECT_EQ(rows.back(), "Back.");
    const std::regex finished(R"([A-Z][a-z]+ \d+(st|nd|rd|th), \d{4}: .+ \d+, .+ \d+\. .+)");
    EXPECT_TRUE(std::regex_match(rows[0], finished)) << rows[0];
    // The next match not played is selected: those before it are over.
    const long next = win->teammatcheslist->GetSelectedRow();
    ASSERT_GT(next, 0);
    const Json& matches = *win->team_matches_doc;
    ASSERT_EQ(matches.size() + 1, rows.size());
    for (long i = 0; i < next; ++i)
        EXPECT_TRUE(matches[i]["status"] == "FINISHED" || matches[i]["status"] == "POSTPONED" ||
                    matches[i]["status"] == "AWARDED")
            << rows[i];
    EXPECT_NE(matches[next]["status"], "FINISHED") << rows[next];
    expect_in_front(win->teammatchespanel, win->teammatcheslist, next);

    // A match from there, its Back, then the team's matches' Back to the team.
    wxPanel* team_panel = win->cpanel3.get();
    activate(win->teammatcheslist, 0);
    ASSERT_TRUE(win->choices4);
    EXPECT_TRUE(starts(rows_of(win->choices4)[0], "Date: "));
    back(win->choices4);
    expect_in_front(win->teammatchespanel, win->teammatcheslist, 0);
    back(win->teammatcheslist);
    EXPECT_FALSE(win->teammatchespanel);
    EXPECT_EQ(win->cpanel3.get(), team_panel);
    expect_in_front(win->cpanel3, win->choices5, 0);
}

TEST_F(TodayWalk, KeysAndFollowedComeBackToTheirScreen) {
    activate(win->competitions, "Premier Example League");
    const long season = win->seasons->GetSelectedRow();
    choose("Help", "Keys");
    ASSERT_TRUE(win->helppanel && win->helplist);
    EXPECT_EQ(caption_of(win->helppanel.get()), "Keys.");
    EXPECT_EQ(rows_of(win->helplist).front(), "Up and Down arrows: the row above or below.");
    EXPECT_EQ(rows_of(win->helplist).back(), "Back.");
    choose("Help", "Keys");  // F1 on the keys: nothing more
    EXPECT_EQ(win->jumps.size(), 1u);
    back(win->helplist);
    expect_in_front(win->seasonpanel, win->seasons, season);
    choose("Go", "Followed");
    EXPECT_EQ(caption_of(win->helppanel.get()), "Followed.");
    EXPECT_EQ(rows_of(win->helplist), std::vector<std::string>{"Back."});
    back(win->helplist);
    expect_in_front(win->seasonpanel, win->seasons, season);
}

// File, Settings… opens the settings dialog with the values in use; Cancel
// changes nothing.
TEST_F(TodayWalk, SettingsOpensTheDialogWithTheCurrentValues) {
    struct Answer : wxModalDialogHook {
        std::string title;
        std::vector<std::string> fields;
        Answer() { Register(); }
        ~Answer() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            title = dialog->GetTitle().utf8_string();
            for (wxWindow* child : dialog->GetChildren())
                if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field->GetValue().utf8_string());
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
    } answer;
    // Both values from the environment: no keyring is asked.
    setenv("SCORVANE_BASE_URL", client().baseurl.c_str(), 1);
    setenv("SCORVANE_TOKEN", token.c_str(), 1);
    const std::string before = client().baseurl;
    choose("File", "Settings…");
    unsetenv("SCORVANE_BASE_URL");
    unsetenv("SCORVANE_TOKEN");
    EXPECT_EQ(answer.title, "Scorvane settings");
    ASSERT_EQ(answer.fields.size(), 2u);
    EXPECT_EQ(answer.fields[0], before);
    EXPECT_TRUE(answer.fields[1] == token);  // never printed
    EXPECT_EQ(client().baseurl, before);
    EXPECT_TRUE(boxes.shown.empty());
}

// Jumps laid over jumps come back one by one, each to the screen it was
// made from, and leave no screen behind.
TEST_F(TodayWalk, NestedJumpsUnwindInOrder) {
    auto panels = [&] {
        pump();
        int n = 0;
        for (wxWindow* child : win->GetChildren())
            if (dynamic_cast<wxPanel*>(child) && child != win->dropped.get()) ++n;
        return n;
    };
    const long start = win->competitions->GetSelectedRow();
    choose("Go", "Today's matches");
    const long live = row_starting(win->daylist, "In play: ");
    activate(win->daylist, live);
    const long home = row_starting(win->choices4, "Home Team: ");
    activate(win->choices4, home);
    choose("Go", "Team's matches");
    activate(win->teammatcheslist, 0);
    wxPanel* inner_details = win->cpanel2.get();
    choose("Go", "Today's matches");
    const long first = win->daylist->GetSelectedRow();
    choose("Help", "Keys");
    EXPECT_EQ(win->jumps.size(), 5u);  // Today's, its match, the team's match, Today's again, the keys

    back(win->helplist);
    expect_in_front(win->daypanel, win->daylist, first);
    back(win->daylist);
    EXPECT_EQ(win->cpanel2.get(), inner_details);
    expect_in_front(win->cpanel2, win->choices4, 0);
    back(win->choices4);
    expect_in_front(win->teammatchespanel, win->teammatcheslist, 0);
    back(win->teammatcheslist);
    expect_in_front(win->cpanel3, win->choices5, 0);
    back(win->choices5);
    expect_in_front(win->cpanel2, win->choices4, home);
    back(win->choices4);
    expect_in_front(win->daypanel, win->daylist, live);
    back(win->daylist);
    EXPECT_TRUE(win->jumps.empty());
    expect_in_front(win->panel, win->competitions, start);
    EXPECT_EQ(panels(), 1);
}

// Service texts show as they are in a caption: "&" is no mnemonic marker.
TEST(TodayCaption, AmpersandShowsAsItIs) {
    testing_support::TempDir dir;
    dir.write("competitions.json", R"({"competitions": []})");
    dir.write("teams/5/season=2023.json",
              R"({"id": 5, "name": "Brighton & Hove Albion FC", "founded": 1901, "clubColors": "Blue / White",
                  "venue": "A & B Stadium", "squad": []})");
    testing_support::RunningStandin standin(dir.path);
    Boxes boxes;
    scorvane::competitions = request(competitions_path());
    auto* win = new Mywin(nullptr, "Scorvane. By Tellurim");
    win->season = "2023";
    win->view_team(Json(5));
    pump();
    ASSERT_TRUE(win->cpanel3);
    EXPECT_EQ(caption_of(win->cpanel3.get()), "Brighton & Hove Albion FC");
    EXPECT_EQ(win->choices5->GetName().utf8_string(), "Brighton & Hove Albion FC");
    EXPECT_TRUE(boxes.shown.empty());
    win->Destroy();
    pump();
}

}  // namespace
