// The keys every list screen answers besides the list's own: Escape,
// Backspace and Alt+Left go back as "Back." does, F5 fetches the screen's
// document again and rebuilds the screen in place, Ctrl+C copies the
// selected row; and the screens' colours when the theme changes.
#include <gtest/gtest.h>

#include <fstream>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/colours.hpp"
#include "shell/mywin.hpp"
#include "gui_support.hpp"
#include "support.hpp"

using namespace scorvane;

using testing_support::Boxes;
using testing_support::pump;

namespace {

const std::filesystem::path demo = SCORVANE_DEMO_DATA;

int exit_status = -1;
void record_exit(int status) { exit_status = status; }

std::vector<std::string> rows_of(ScreenList* list) {
    std::vector<std::string> rows;
    for (long i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->GetRowText(i).utf8_string());
    return rows;
}

wxStaticText* caption_of(wxPanel* panel) {
    for (wxWindow* child : panel->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) return label;
    return nullptr;
}

bool has_keyboard_focus(ScreenList* list) { return gtk_widget_is_focus(list->GtkGetTreeView()); }

// The walk over a copy of the demo data, which a test may change while the
// program runs, as the service's data changes.
class Keys : public testing::Test {
protected:
    static inline std::unique_ptr<testing_support::TempDir> data;
    static inline std::unique_ptr<testing_support::RunningStandin> standin;
    Boxes boxes;
    Mywin* win = nullptr;
    std::string good_baseurl;
    std::vector<std::pair<std::string, std::string>> changed;  // documents as they were

    static void SetUpTestSuite() {
        data = std::make_unique<testing_support::TempDir>();
        std::filesystem::copy(demo, data->path, std::filesystem::copy_options::recursive);
        standin = std::make_unique<testing_support::RunningStandin>(data->path);
    }
    static void TearDownTestSuite() {
        standin.reset();
        data.reset();
    }

    void SetUp() override {
        client().baseurl = standin->server.base_url();
        client().headers = {{"X-Auth-Token", standin->token}};
        good_baseurl = client().baseurl;
        scorvane::competitions = request(competitions_path());
        ASSERT_TRUE(scorvane::competitions->is_object());
        exit_status = -1;
        win = new Mywin(nullptr, "Scorvane. By Tellurim");
        win->quit = record_exit;
        pump();
    }
    void TearDown() override {
        client().baseurl = good_baseurl;
        win->Destroy();
        pump();
        for (auto& [path, text] : changed) std::ofstream(data->path / path, std::ios::binary) << text;
    }

    Json load(const std::string& relative) {
        std::ifstream in(data->path / relative);
        return Json::parse(in);
    }
    // Changes a document of the service until the end of the test.
    void change(const std::string& relative, const std::function<void(Json&)>& how) {
        std::ifstream in(data->path / relative, std::ios::binary);
        std::string before((std::istreambuf_iterator<char>(in)), {});
        changed.emplace_back(relative, before);
        Json doc = Json::parse(before);
        how(doc);
        std::ofstream(data->path / relative, std::ios::binary) << doc.dump();
    }

    // A key press as the list in front gets it.
    void press(ListRef& list, int code, int modifiers = wxMOD_NONE) {
        ASSERT_TRUE(list) << "no such list";
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetControlDown(modifiers & wxMOD_CONTROL);
        key.SetAltDown(modifiers & wxMOD_ALT);
        key.SetShiftDown(modifiers & wxMOD_SHIFT);
        key.SetEventObject(list.get());
        list->GetEventHandler()->ProcessEvent(key);
        pump();
    }
    void select(ListRef& list, long row) {
        list->Focus(row);
        list->Select(row);
    }
    void activate(ListRef& list, long row) {
        ASSERT_TRUE(list) << "no such list";
        ASSERT_LT(row, list->GetRowCount());
        select(list, row);
        list->ActivateRow(row);
        pump();
    }
    long row_of(ListRef& list, const std::string& text) {
        long row = testing_support::find_row(list.get(), text);
        if (row >= 0) return row;
        ADD_FAILURE() << "no row " << text;
        return 0;
    }
    void activate(ListRef& list, const std::string& text) { activate(list, row_of(list, text)); }
    void open_menu(const std::string& competition, const std::string& year) {
        activate(win->competitions, competition);
        ASSERT_TRUE(win->seasons);
        const Json& seasons = items(*win->comp, "seasons");
        for (size_t i = 0; i < seasons.size(); ++i)
            if (seasons[i]["startDate"].get<std::string>().rfind(year, 0) == 0) {
                activate(win->seasons, static_cast<long>(i));
                return;
            }
        FAIL() << "no season " << year;
    }
    void expect_on(PanelRef& panel, ListRef& list, long row) {
        ASSERT_TRUE(panel && list);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_TRUE(panel->IsEnabled());
        EXPECT_EQ(list->GetSelectedRow(), row);
        EXPECT_EQ(list->GetFocusedRow(), row);
        EXPECT_TRUE(has_keyboard_focus(list.get()));
    }
    int panels() {
        pump();
        int n = 0;
        for (wxWindow* child : win->GetChildren())
            if (dynamic_cast<wxPanel*>(child) && child != win->dropped.get()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Keys, EscapeBackspaceAndAltLeftGoBackAsBackDoes) {
    const long pel = row_of(win->competitions, "Premier Example League");
    open_menu("Premier Example League", "2022");
    const long season = win->seasons->GetSelectedRow();
    activate(win->choices2, "Information.");

    // Each key on each kind of screen: the screen goes, the one below is back
    // with its row, exactly as "Back." leaves it.
    press(win->choices3, WXK_ESCAPE);
    EXPECT_FALSE(win->cpanel);
    expect_on(win->coursespanel, win->choices2, 0);
    press(win->choices2, WXK_BACK);
    EXPECT_FALSE(win->coursespanel);
    expect_on(win->seasonpanel, win->seasons, season);
    press(win->seasons, WXK_LEFT, wxMOD_ALT);
    EXPECT_FALSE(win->seasonpanel);
    expect_on(win->panel, win->competitions, pel);
    EXPECT_EQ(panels(), 1);

    // Not on the competition list: "Exit." stays a deliberate act.
    for (int code : {WXK_ESCAPE, WXK_BACK}) press(win->competitions, code);
    press(win->competitions, WXK_LEFT, wxMOD_ALT);
    EXPECT_EQ(exit_status, -1);
    expect_on(win->panel, win->competitions, pel);

    // Left alone, or Escape with Shift, is not a back move.
    open_menu("Premier Example League", "2022");
    press(win->choices2, WXK_LEFT);
    press(win->choices2, WXK_ESCAPE, wxMOD_SHIFT);
    expect_on(win->coursespanel, win->choices2, 0);

    // The screens laid over others: person -> team -> match details -> matches.
    activate(win->choices2, "Matches");
    const long match = 2;
    activate(win->choices3, match);
    long home = -1;
    for (long i = 0; i < win->choices4->GetRowCount(); ++i)
        if (win->choices4->GetRowText(i).StartsWith("Home Team: ")) home = i;
    ASSERT_GE(home, 0);
    activate(win->choices4, home);
    ASSERT_TRUE(win->cpanel3);
    activate(win->choices5, win->choices5->GetRowCount() - 2);  // the last player
    ASSERT_TRUE(win->cpanel4);
    press(win->choices6, WXK_ESCAPE);
    EXPECT_FALSE(win->cpanel4);
    expect_on(win->cpanel3, win->choices5, win->choices5->GetRowCount() - 2);
    press(win->choices5, WXK_BACK);
    EXPECT_FALSE(win->cpanel3);
    expect_on(win->cpanel2, win->choices4, home);
    press(win->choices4, WXK_LEFT, wxMOD_ALT);
    EXPECT_FALSE(win->cpanel2);
    expect_on(win->cpanel, win->choices3, match);
    press(win->choices3, WXK_ESCAPE);
    expect_on(win->coursespanel, win->choices2, 2);
    EXPECT_EQ(panels(), 3);
}

TEST_F(Keys, F5FetchesAgainAndRebuildsInPlaceKeepingTheRow) {
    open_menu("Premier Example League", "2022");
    const std::string standings_doc = "competitions/2021/standings/season=2022.json";
    activate(win->choices2, "Table.");
    select(win->choices3, 2);
    wxPanel* before = win->cpanel.get();
    const int requests = standin->server.requests();
    const int count = panels();

    change(standings_doc, [](Json& doc) { doc["standings"][2]["stage"] = "RELEGATION_ROUND"; });
    press(win->choices3, WXK_F5);
    EXPECT_EQ(standin->server.requests(), requests + 1);
    ASSERT_TRUE(win->cpanel);
    EXPECT_NE(win->cpanel.get(), before);
    EXPECT_EQ(rows_of(win->choices3.get()),
              (std::vector<std::string>{"total table for None, REGULAR_SEASON", "home table for None, REGULAR_SEASON",
                                        "away table for None, RELEGATION_ROUND", "Back."}));
    expect_on(win->cpanel, win->choices3, 2);
    EXPECT_EQ(panels(), count);  // the old group list is gone, not left beneath
    EXPECT_TRUE(win->coursespanel->IsShown());
    EXPECT_EQ(caption_of(win->cpanel.get())->GetLabel(), "Which table would you like?.");

    // A table: the same group, asked for anew, the row kept; the last row
    // when the table has become shorter.
    activate(win->choices3, "away table for None, RELEGATION_ROUND");
    const long last_team = win->choices3->GetRowCount() - 2;
    select(win->choices3, last_team);
    change(standings_doc, [](Json& doc) {
        doc["standings"].erase(0);  // the group moves up a place
        doc["standings"][1]["table"].erase(0);
        doc["standings"][1]["table"].erase(0);
    });
    press(win->choices3, WXK_F5);
    EXPECT_EQ(win->what, 1);
    EXPECT_EQ(win->choices3->GetName(), "Table.");
    const Json shorter = load(standings_doc)["standings"][1]["table"];
    ASSERT_EQ(win->choices3->GetRowCount(), static_cast<long>(shorter.size()) + 1);
    expect_on(win->cpanel, win->choices3, static_cast<long>(shorter.size()));  // "Back."
    EXPECT_EQ(win->choices3->GetRowText(0).utf8_string(),
              std::to_string(shorter[0]["position"].get<int>()) + ": " + shorter[0]["team"]["name"].get<std::string>());

    // A failed fetch: the box, and the screen exactly as it was, still working.
    select(win->choices3, 1);
    before = win->cpanel.get();
    Doc held = win->standings;
    client().baseurl = "http://127.0.0.1:9/v4/";
    press(win->choices3, WXK_F5);
    client().baseurl = good_baseurl;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Oh, no!");
    EXPECT_EQ(win->cpanel.get(), before);
    EXPECT_EQ(win->standings, held);
    expect_on(win->cpanel, win->choices3, 1);
    activate(win->choices3, 1);
    EXPECT_TRUE(win->cpanel2);  // the position details open as before

    // A table whose group the service no longer has: the groups as it has them now.
    activate(win->choices4, win->choices4->GetRowCount() - 1);
    change(standings_doc, [](Json& doc) { doc["standings"].erase(1); });
    press(win->choices3, WXK_F5);
    EXPECT_EQ(win->choices3->GetName(), "Which table would you like?.");
    EXPECT_EQ(win->choices3->GetRowCount(), static_cast<long>(load(standings_doc)["standings"].size()) + 1);
    EXPECT_EQ(panels(), count);
}

TEST_F(Keys, F5OnEveryScreenThatFetchesAndNowhereElse) {
    // Screens without a fetch of their own, and the competition list, fetched
    // once at start: F5 asks nothing and changes nothing.
    auto unchanged = [&](ListRef& list, PanelRef& panel) {
        wxPanel* before = panel.get();
        const int requests = standin->server.requests();
        const long row = list->GetSelectedRow();
        press(list, WXK_F5);
        EXPECT_EQ(standin->server.requests(), requests);
        EXPECT_EQ(panel.get(), before);
        expect_on(panel, list, row);
    };
    // Screens that fetch: a failed fetch shows the box and changes nothing,
    // not even the documents held; then one request, a new panel in the old
    // one's place, the row kept.
    auto rebuilt = [&](ListRef& list, PanelRef& panel, long row) {
        select(list, row);
        wxPanel* before = panel.get();
        const std::vector<Doc> held{win->comp, win->standings, win->matches, win->match, win->team};
        const size_t boxes_before = boxes.shown.size();
        client().baseurl = "http://127.0.0.1:9/v4/";
        press(list, WXK_F5);
        client().baseurl = good_baseurl;
        EXPECT_EQ(boxes.shown.size(), boxes_before + 1);
        EXPECT_EQ(panel.get(), before);
        expect_on(panel, list, row);
        EXPECT_EQ((std::vector<Doc>{win->comp, win->standings, win->matches, win->match, win->team}), held);

        const int requests = standin->server.requests();
        const int count = panels();
        press(list, WXK_F5);
        EXPECT_EQ(standin->server.requests(), requests + 1);
        EXPECT_NE(panel.get(), before);
        expect_on(panel, list, row);
        EXPECT_EQ(panels(), count);
    };

    select(win->competitions, 3);
    unchanged(win->competitions, win->panel);

    activate(win->competitions, "Premier Example League");
    change("competitions/PEL.json", [](Json& doc) { doc["seasons"][0]["currentMatchday"] = 13; });
    rebuilt(win->seasons, win->seasonpanel, 1);
    EXPECT_EQ(win->seasons->GetRowText(0), "August 11th, 2023 until May 19th, 2024. Day 13");
    EXPECT_EQ((*win->comp)["seasons"][0]["currentMatchday"], 13);
    activate(win->seasons, 1);
    unchanged(win->choices2, win->coursespanel);
    activate(win->choices2, "Information.");
    unchanged(win->choices3, win->cpanel);
    press(win->choices3, WXK_ESCAPE);

    activate(win->choices2, "Matches");
    const std::string matches_doc = "competitions/2021/matches/season=2022.json";
    rebuilt(win->choices3, win->cpanel, 4);
    activate(win->choices3, 4);
    ASSERT_TRUE(win->match);
    const Json id = (*win->match)["id"];
    // The match's details as the service has them now; the list beneath keeps its matches.
    change(matches_doc, [&](Json& doc) {
        for (Json& m : doc["matches"])
            if (m["id"] == id) m["stage"] = "REPLAY";
    });
    const long match_rows = win->choices4->GetRowCount();
    rebuilt(win->choices4, win->cpanel2, match_rows - 1);
    EXPECT_EQ(win->choices4->GetRowText(1), "Stage: REPLAY");
    EXPECT_EQ((*win->match)["id"], id);
    EXPECT_FALSE(win->cpanel->IsShown());

    long home = 0;
    while (!win->choices4->GetRowText(home).StartsWith("Home Team: ")) ++home;
    activate(win->choices4, home);
    ASSERT_TRUE(win->cpanel3);
    rebuilt(win->choices5, win->cpanel3, 2);
    EXPECT_TRUE(win->cpanel2->IsShown());  // the details stay shown beneath
    activate(win->choices5, win->choices5->GetRowCount() - 2);
    unchanged(win->choices6, win->cpanel4);

    // Back down: every screen below still in its place.
    press(win->choices6, WXK_ESCAPE);
    press(win->choices5, WXK_ESCAPE);
    expect_on(win->cpanel2, win->choices4, home);
    press(win->choices4, WXK_ESCAPE);
    expect_on(win->cpanel, win->choices3, 4);
    EXPECT_EQ(boxes.shown.size(), 4u);  // one for each failed F5
}

TEST_F(Keys, ACompetitionWithoutACodeIsOpenedAndFetchedAgainByItsId) {
    // The service lists some competitions without a code and takes the id in its place.
    Json pel = load("competitions/PEL.json");
    pel["code"] = nullptr;
    data->write("competitions/" + std::to_string(pel["id"].get<int>()) + ".json", pel.dump());
    for (Json& listed : (*scorvane::competitions)["competitions"])
        if (listed["code"] == "PEL") listed["code"] = nullptr;
    const int requests = standin->server.requests();

    activate(win->competitions, "Premier Example League");
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_TRUE(win->seasons);
    EXPECT_EQ(standin->server.requests(), requests + 1);
    ASSERT_TRUE(win->comp);
    EXPECT_TRUE(is_null(member(*win->comp, "code")));

    press(win->seasons, WXK_F5);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(standin->server.requests(), requests + 2);
    ASSERT_TRUE(win->seasons);
    EXPECT_EQ(win->seasons->GetName(), "Seasons.");
}

TEST_F(Keys, CtrlCCopiesTheSelectedRow) {
    select(win->competitions, 2);
    for (int code : {int('C'), int(WXK_INSERT)}) {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject("something else"));
        wxTheClipboard->Close();
        press(win->competitions, code, wxMOD_CONTROL);
        wxTextDataObject text;
        ASSERT_TRUE(wxTheClipboard->Open());
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        wxTheClipboard->Close();
        EXPECT_EQ(text.GetText(), win->competitions->GetRowText(2));
    }
    EXPECT_EQ(exit_status, -1);
    expect_on(win->panel, win->competitions, 2);
}

TEST_F(Keys, ScreensFollowTheThemeWhileRunning) {
    if (std::getenv("GTK_THEME")) GTEST_SKIP() << "GTK_THEME fixes the theme";
    GtkSettings* settings = gtk_settings_get_default();
    gchar* was = nullptr;
    g_object_get(settings, "gtk-theme-name", &was, nullptr);
    const std::string theme = was ? was : "Adwaita";
    g_free(was);

    auto colours = [](wxPanel* panel) {
        const wxColour bg = panel->GetBackgroundColour(), fg = caption_of(panel)->GetForegroundColour();
        return std::pair{Rgb{bg.Red(), bg.Green(), bg.Blue()}, Rgb{fg.Red(), fg.Green(), fg.Blue()}};
    };
    auto wait_for = [](const std::function<bool()>& condition) {
        for (int i = 0; i < 400 && !condition(); ++i) {
            pump();
            wxMilliSleep(10);
        }
        return condition();
    };
    auto set_theme = [&](const char* name) { g_object_set(settings, "gtk-theme-name", name, nullptr); };

    set_theme("Adwaita");
    ASSERT_TRUE(wait_for([&] { return colours(win->panel.get()).first == white; }));
    activate(win->competitions, "Premier Example League");  // a second screen, hidden beneath later

    for (const char* name : {"HighContrastInverse", "HighContrast"}) {
        SCOPED_TRACE(name);
        set_theme(name);
        auto theme_bg = [] {
            const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
            return Rgb{face.Red(), face.Green(), face.Blue()};
        };
        // Every screen, shown or hidden, takes the theme's own background.
        for (wxPanel* p : {win->panel.get(), win->seasonpanel.get()}) {
            EXPECT_TRUE(wait_for([&] { return colours(p).first == theme_bg() && theme_bg() != white; }));
            EXPECT_NE(colours(p).first, white);
            EXPECT_GE(contrast(colours(p).first, colours(p).second), 4.5);
        }
    }
    // A screen built under a dark theme is dark from the start.
    set_theme("HighContrastInverse");
    ASSERT_TRUE(wait_for([&] { return !is_light(colours(win->seasonpanel.get()).first); }));
    activate(win->seasons, 0);
    EXPECT_FALSE(is_light(colours(win->coursespanel.get()).first));
    EXPECT_GE(contrast(colours(win->coursespanel.get()).first, colours(win->coursespanel.get()).second), 4.5);

    // And white again on a light theme.
    set_theme("Adwaita");
    for (wxPanel* p : {win->panel.get(), win->seasonpanel.get(), win->coursespanel.get()})
        EXPECT_TRUE(wait_for([&] { return colours(p).first == white; }));
    set_theme(theme.c_str());
}
