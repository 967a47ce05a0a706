// The window walked in-process against the stand-in service with the demo
// data: every screen's caption, heading, names, rows, focus and selection,
// which panels are shown, and where each back move lands.
#include <gtest/gtest.h>

#include <fstream>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include "format/dates.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"
#include "shell/language.hpp"
#include "shell/settings_dialog.hpp"
#include "format/words.hpp"
#include "gui_support.hpp"
#include "support.hpp"

using namespace scorvane;

using testing_support::Boxes;
using testing_support::caption_of;
using testing_support::exit_status;
using testing_support::has_keyboard_focus;
using testing_support::pump;
using testing_support::rows_of;

namespace {

const std::filesystem::path demo = SCORVANE_DEMO_DATA;

Json load(const std::string& relative) {
    std::ifstream in(demo / relative);
    return Json::parse(in);
}

std::string accessible_name(ScreenList* list) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(list->GtkGetTreeView()));
    return name ? name : "";
}

std::vector<std::string> with_back(std::vector<std::string> rows, const char* trailing = "Back.") {
    rows.push_back(trailing);
    return rows;
}

class Walk : public testing_support::WindowTest {
protected:
    static inline std::unique_ptr<testing_support::RunningStandin> standin;
    Boxes boxes;

    static void SetUpTestSuite() { standin = std::make_unique<testing_support::RunningStandin>(demo); }
    static void TearDownTestSuite() { standin.reset(); }

    void SetUp() override { start(standin->server.base_url(), standin->token); }

    // A freshly opened screen: its texts, its rows, row 0 focused and selected, keyboard focus.
    void expect_new_screen(PanelRef& panel, ListRef& list, const std::string& caption, const std::string& heading,
                           const std::string& name, const std::vector<std::string>& rows) {
        ASSERT_TRUE(panel && list);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_EQ(caption_of(panel.get()), caption);
        EXPECT_EQ(list->GetHeading().utf8_string(), heading);
        EXPECT_EQ(list->GetName().utf8_string(), name);
        EXPECT_EQ(accessible_name(list.get()), name);
        EXPECT_EQ(rows_of(list.get()), rows);
        EXPECT_EQ(list->GetSelectedRow(), 0);
        EXPECT_EQ(list->GetFocusedRow(), 0);
        EXPECT_TRUE(has_keyboard_focus(list.get()));
    }
    void open_competition(const std::string& name) { activate(win->competitions, name); }
};

}  // namespace

TEST_F(Walk, StartsOnTheCompetitionList) {
    EXPECT_EQ(win->GetTitle(), "Scorvane. By Tellurim");
    EXPECT_EQ(win->GetName(), "Scorvane.");
    EXPECT_TRUE(win->IsShown());
    std::vector<std::string> names;
    Json doc = load("competitions.json");
    for (const auto& entry : doc["competitions"]) names.push_back(entry["name"]);
    expect_new_screen(win->panel, win->competitions, "Competition list.", "Competition list.", "Competition List.",
                      with_back(names, "Exit."));

    // Caption to the left of the list, in one row, each with a border of 5.
    auto* hbox1 = win->panel->GetSizer()->GetItem(size_t{0})->GetSizer();
    ASSERT_NE(hbox1, nullptr);
    ASSERT_EQ(hbox1->GetItemCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(hbox1->GetItem(i)->GetBorder(), 5);
        EXPECT_EQ(hbox1->GetItem(i)->GetFlag() & (wxEXPAND | wxALL), wxEXPAND | wxALL);
        EXPECT_EQ(hbox1->GetItem(i)->GetProportion(), static_cast<int>(i));
    }
    EXPECT_TRUE(dynamic_cast<wxStaticText*>(hbox1->GetItem(size_t{0})->GetWindow()));
    EXPECT_EQ(hbox1->GetItem(1)->GetWindow(), win->competitions.get());
    EXPECT_LT(hbox1->GetItem(size_t{0})->GetWindow()->GetRect().GetRight(), win->competitions->GetRect().GetLeft());
}

TEST_F(Walk, ExitEndsWithStatusZeroAndAsksNothing) {
    int before = standin->server.requests();
    back(win->competitions);
    EXPECT_EQ(exit_status, 0);
    EXPECT_EQ(standin->server.requests(), before);
}

TEST_F(Walk, BrowsingSeasonsMenuAndInformationAndBackAgain) {
    long pel = row_of(win->competitions, "Premier Example League");
    testing::internal::CaptureStdout();
    open_competition("Premier Example League");
    std::string printed = testing::internal::GetCapturedStdout();

    // The season list, in words; the competition list hidden, not destroyed.
    Json pel_doc = load("competitions/PEL.json");
    std::string members;
    for (auto it = pel_doc.begin(); it != pel_doc.end(); ++it) members += std::string(members.empty() ? "" : ",") + "\"" + it.key() + "\"";
    EXPECT_EQ(printed, "Competition members: [" + members + "]\n");
    EXPECT_FALSE(win->panel->IsShown());
    ASSERT_TRUE(win->seasons);
    auto season_rows = rows_of(win->seasons.get());
    ASSERT_EQ(season_rows.size(), pel_doc["seasons"].size() + 1);
    EXPECT_EQ(season_rows[0], "August 11th, 2023 until May 19th, 2024. Day 12");
    EXPECT_EQ(season_rows[2], "August 13th, 2021 until May 22nd, 2022. Day 38. Winner: Northfield United FC");
    expect_new_screen(win->seasonpanel, win->seasons, "Choose a season.", "Seasons.", "Seasons.", season_rows);

    // The menu for the season of 2021.
    activate(win->seasons, 2);
    EXPECT_EQ(win->season, "2021");
    EXPECT_FALSE(win->seasonpanel->IsShown());
    expect_new_screen(win->coursespanel, win->choices2, "Premier Example League", "Premier Example League",
                      "Premier Example League", {"Information.", "Table.", "Matches", "Back."});

    // Information stays above the menu, which remains shown.
    activate(win->choices2, "Information.");
    expect_new_screen(win->cpanel, win->choices3, "Information.", "Information.", "Information.",
                      {"Country: Examplia", "Competition: Premier Example League", "type: LEAGUE", "Plan: tier one",
                       "Season start date: August 13th, 2021", "Season end date: May 22nd, 2022",
                       "Current match day: 38", "Winner: Northfield United FC", "Back."});
    EXPECT_TRUE(win->coursespanel->IsShown());
    activate(win->choices3, 0);  // information rows do nothing
    EXPECT_TRUE(win->cpanel && win->cpanel->IsShown());

    back(win->choices3);
    expect_on(win->coursespanel, win->choices2, 0);
    back(win->choices2);
    expect_on(win->seasonpanel, win->seasons, 2);
    EXPECT_EQ(win->season, "2021");
    back(win->seasons);
    expect_on(win->panel, win->competitions, pel);
    EXPECT_EQ(panels(), 1);

    // Another competition after coming back.
    open_competition("Founders Trophy");
    expect_new_screen(win->seasonpanel, win->seasons, "Choose a season.", "Seasons.", "Seasons.", {"Back."});
    back(win->seasons);
    EXPECT_EQ(panels(), 1);
}

TEST_F(Walk, AFailedRequestLeavesTheScreenAsItWas) {
    open_competition("Examplia Second Division");
    Doc esd = win->comp;
    back(win->seasons);
    long row = row_of(win->competitions, "Premier Example League");
    break_network();
    activate(win->competitions, row);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Oh, no!");
    EXPECT_EQ(boxes.shown[0].message, not_sent_text);
    EXPECT_EQ(boxes.shown[0].style & (wxOK | wxICON_INFORMATION), wxOK | wxICON_INFORMATION);
    EXPECT_EQ(win->comp, esd);
    expect_on(win->panel, win->competitions, row);
    EXPECT_EQ(panels(), 1);

    // A season without data: the service answers with an error document.
    mend_network();
    open_menu("Examplia Women's League", "20");
    testing::internal::CaptureStdout();
    activate(win->choices2, "Table.");
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].message, service_error_text);
    EXPECT_NE(printed.find("/standings/?season=" + win->season), std::string::npos);
    EXPECT_TRUE(win->standings->is_string());
    expect_on(win->coursespanel, win->choices2, 1);
}

TEST_F(Walk, StandingsGroupsTableAndPosition) {
    open_menu("Premier Example League", "2022");
    activate(win->choices2, "Table.");
    Json doc = load("competitions/2021/standings/season=2022.json");
    expect_new_screen(win->cpanel, win->choices3, "Which table would you like?.", "Which table would you like?.",
                      "Which table would you like?.",
                      {"total table for None, REGULAR_SEASON", "home table for None, REGULAR_SEASON",
                       "away table for None, REGULAR_SEASON", "Back."});
    EXPECT_TRUE(win->coursespanel->IsShown());

    // The table replaces the group list.
    activate(win->choices3, "home table for None, REGULAR_SEASON");
    EXPECT_EQ(win->what, 1);
    std::vector<std::string> table;
    for (const auto& row : doc["standings"][1]["table"])
        table.push_back(std::to_string(row["position"].get<int>()) + ": " + row["team"]["name"].get<std::string>());
    expect_new_screen(win->cpanel, win->choices3, "Table.", "Table.", "Table.", with_back(table));
    EXPECT_EQ(panels(), 4);  // competitions and seasons (hidden), the menu and the table
    EXPECT_EQ(shown_panels(), 2);

    // One team's figures; the table is hidden beneath.
    activate(win->choices3, 3);
    EXPECT_EQ(win->what2, 3);
    const Json& team = doc["standings"][1]["table"][3];
    auto figure = [&](const char* key) { return std::to_string(team[key].get<int>()); };
    expect_new_screen(win->cpanel2, win->choices4, "Information.", "Information.", "Information.",
                      {"Position: " + figure("position"), "Team: " + team["team"]["name"].get<std::string>(),
                       "Games played: " + figure("playedGames"), "Games won: " + figure("won"),
                       "Games Lost: " + figure("lost"), "Games Drawn: " + figure("draw"),
                       "Points: " + figure("points"), "Goals For: " + figure("goalsFor"),
                       "Goals Against: " + figure("goalsAgainst"), "Goal Difference: " + figure("goalDifference"),
                       "Back."});
    EXPECT_FALSE(win->cpanel->IsShown());
    activate(win->choices4, "Games won: " + figure("won"));  // information only
    EXPECT_TRUE(win->cpanel2);

    // Back to the table, not rebuilt and not asked for again.
    int before = standin->server.requests();
    back(win->choices4);
    expect_on(win->cpanel, win->choices3, 3);
    EXPECT_EQ(standin->server.requests(), before);

    // Back on the table asks for the groups anew.
    back(win->choices3);
    EXPECT_EQ(standin->server.requests(), before + 1);
    expect_new_screen(win->cpanel, win->choices3, "Which table would you like?.", "Which table would you like?.",
                      "Which table would you like?.",
                      {"total table for None, REGULAR_SEASON", "home table for None, REGULAR_SEASON",
                       "away table for None, REGULAR_SEASON", "Back."});
    back(win->choices3);
    expect_on(win->coursespanel, win->choices2, 1);
    EXPECT_EQ(panels(), 3);
}

TEST_F(Walk, AwkwardStandingsOpenTheFirstOfEqualGroups) {
    open_menu("Examplia Second Division", "2020");
    activate(win->choices2, "Table.");
    auto rows = rows_of(win->choices3.get());
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[1], rows[2]);
    EXPECT_EQ(rows[3], "away table for Group North, Regular_Season");
    activate(win->choices3, 2);
    EXPECT_EQ(win->what, 1);  // the first of the two equal rows
    back(win->choices3);
    activate(win->choices3, 4);  // an empty table: only "Back."
    expect_new_screen(win->cpanel, win->choices3, "Table.", "Table.", "Table.", {"Back."});
    back(win->choices3);
    ASSERT_TRUE(win->choices3);
    EXPECT_EQ(rows_of(win->choices3.get()), rows);
}

TEST_F(Walk, WhenTheGroupsCannotBeFetchedAgainTheMenuHasTheFocus) {
    open_menu("Premier Example League", "2022");
    activate(win->choices2, "Table.");
    activate(win->choices3, 0);
    break_network();
    back(win->choices3);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, not_sent_text);
    EXPECT_FALSE(win->cpanel);
    expect_on(win->coursespanel, win->choices2, 1);
    EXPECT_EQ(panels(), 3);
    EXPECT_EQ(shown_panels(), 1);
}

TEST_F(Walk, MatchesAndOneMatch) {
    open_menu("Continental Example Cup", "2023");
    activate(win->choices2, "Matches");
    Json doc = load("competitions/2001/matches/season=2023.json");
    std::vector<std::string> expected;
    Json kept = Json::array();
    for (const auto& m : doc["matches"])
        if (!m["homeTeam"]["name"].is_null() && !m["awayTeam"]["name"].is_null()) {
            expected.push_back(m["homeTeam"]["name"].get<std::string>() + " verses " +
                               m["awayTeam"]["name"].get<std::string>());
            kept.push_back(m);
        }
    ASSERT_LT(kept.size(), doc["matches"].size());
    expect_new_screen(win->cpanel, win->choices3, "Matches.", "Matches.", "Matches.", with_back(expected));
    EXPECT_EQ((*win->matches)["matches"], kept);
    EXPECT_TRUE(win->coursespanel->IsShown());

    // The last shown match: a knock-out tie whose teams are known.
    long last = static_cast<long>(kept.size()) - 1;
    activate(win->choices3, last);
    EXPECT_EQ(win->what, last);
    ASSERT_TRUE(win->match);
    EXPECT_EQ(*win->match, kept[static_cast<size_t>(last)]);
    EXPECT_FALSE(win->cpanel->IsShown());
    ASSERT_TRUE(win->choices4);
    auto rows = rows_of(win->choices4.get());
    EXPECT_EQ(rows[0], "Date: " + nice_date2(kept[static_cast<size_t>(last)]["utcDate"]));
    EXPECT_EQ(rows[1], "Stage: LAST_16");
    EXPECT_EQ(rows[2], "Group: None");
    EXPECT_EQ(rows[3], "Home Team: " + kept[static_cast<size_t>(last)]["homeTeam"]["name"].get<std::string>());
    expect_new_screen(win->cpanel2, win->choices4, "Information.", "Information.", "Information.", rows);

    // The record stays whole when the matches are fetched again.
    Doc chosen = win->match;
    back(win->choices4);
    expect_on(win->cpanel, win->choices3, last);
    back(win->choices3);
    expect_on(win->coursespanel, win->choices2, 2);
    activate(win->choices2, "Matches");
    EXPECT_EQ(*chosen, kept[static_cast<size_t>(last)]);
    back(win->choices3);
    EXPECT_EQ(panels(), 3);
}

TEST_F(Walk, TheWholeRoadToAPlayerAndBack) {
    long pel = row_of(win->competitions, "Premier Example League");
    open_menu("Premier Example League", "2022");
    activate(win->choices2, "Table.");
    activate(win->choices3, 0);
    activate(win->choices3, 0);  // the leader of the total table
    Json standings = load("competitions/2021/standings/season=2022.json");
    int team_id = standings["standings"][0]["table"][0]["team"]["id"];
    Json team = load("teams/" + std::to_string(team_id) + "/season=2022.json");

    int before = standin->server.requests();
    activate(win->choices4, 1);  // "Team: ..."
    EXPECT_EQ(standin->server.requests(), before + 1);
    std::string name = team["name"];
    std::vector<std::string> rows = rows_of(win->choices5.get());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Founded: " + std::to_string(team["founded"].get<int>()));
    EXPECT_EQ(rows[rows.size() - 2], "Player: " + team["squad"].back()["name"].get<std::string>());
    expect_new_screen(win->cpanel3, win->choices5, name, name, name, rows);
    EXPECT_TRUE(win->cpanel2->IsShown());  // the details stay beneath

    // A player, then any row returns to the team.
    long player = row_of(win->choices5, "Player: " + team["squad"][0]["name"].get<std::string>());
    activate(win->choices5, player);
    ASSERT_TRUE(win->choices6);
    EXPECT_EQ(win->num, 1);
    EXPECT_EQ(rows_of(win->choices6.get())[0], "Name: " + team["squad"][0]["name"].get<std::string>());
    expect_new_screen(win->cpanel4, win->choices6, "Member.", "Member.", "Person", rows_of(win->choices6.get()));
    activate(win->choices6, 0);
    EXPECT_FALSE(win->cpanel4);
    expect_on(win->cpanel3, win->choices5, player);

    // The coach.
    activate(win->choices5, "Coach: " + team["coach"]["name"].get<std::string>());
    ASSERT_TRUE(win->choices6);
    EXPECT_EQ(rows_of(win->choices6.get())[0], "Name: " + team["coach"]["name"].get<std::string>());
    back(win->choices6);
    expect_on(win->cpanel3, win->choices5, 3);

    // Founded, colours and venue rows do nothing.
    activate(win->choices5, 0);
    EXPECT_FALSE(win->cpanel4);

    // Back down the road to the competition list.
    back(win->choices5);
    EXPECT_FALSE(win->cpanel3);
    expect_on(win->cpanel2, win->choices4, 1);
    back(win->choices4);
    expect_on(win->cpanel, win->choices3, 0);
    back(win->choices3);
    back(win->choices3);
    expect_on(win->coursespanel, win->choices2, 1);
    back(win->choices2);
    back(win->seasons);
    expect_on(win->panel, win->competitions, pel);
    EXPECT_EQ(panels(), 1);
}

TEST_F(Walk, RefereeRoadAndAFailedTeamRequest) {
    open_menu("Premier Example League", "2022");
    activate(win->choices2, "Matches");
    Json doc = load("competitions/2021/matches/season=2022.json");
    const Json& first = doc["matches"][0];
    activate(win->choices3, 0);
    const Json& referee = first["referees"][1];
    std::string row = "Referee: " + referee["name"].get<std::string>() + ", nationality: " +
                      referee["nationality"].get<std::string>();
    long at = row_of(win->choices4, row);
    activate(win->choices4, at);
    EXPECT_NE(win->num, 1);
    expect_new_screen(win->cpanel4, win->choices6, "Member.", "Member.", "Person",
                      {"Name: " + referee["name"].get<std::string>(),
                       "Nationality: " + referee["nationality"].get<std::string>(), "Back."});
    EXPECT_TRUE(win->cpanel2->IsShown());
    activate(win->choices6, 1);
    expect_on(win->cpanel2, win->choices4, at);

    // The team request fails: the details stay as they were.
    long away = row_of(win->choices4, "Away Team: " + first["awayTeam"]["name"].get<std::string>());
    break_network();
    activate(win->choices4, away);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(win->cpanel3);
    EXPECT_TRUE(win->team->is_string());
    expect_on(win->cpanel2, win->choices4, away);

    mend_network();
    activate(win->choices4, away);
    ASSERT_TRUE(win->choices5);
    EXPECT_EQ(win->choices5->GetName(), first["awayTeam"]["name"].get<std::string>());
    back(win->choices5);
    back(win->choices4);
    expect_on(win->cpanel, win->choices3, 0);
}

TEST(IsError, ShowsTheBoxForTextsOnly) {
    Boxes boxes;
    EXPECT_FALSE(is_error(std::make_shared<Json>(Json::object())));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(is_error(std::make_shared<Json>(service_error_text)));
    EXPECT_TRUE(is_error(std::make_shared<Json>("hello")));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].caption, "Oh, no!");
    EXPECT_EQ(boxes.shown[0].message, service_error_text);
    EXPECT_EQ(boxes.shown[1].message, "hello");
}

// The settings dialog's language: the system's first, then each language by
// its own name; the one chosen is kept in the settings file for the next start.
TEST(SettingsLanguage, TheChoiceIsKeptForTheNextStart) {
    testing_support::TempDir dir;
    const std::string file = (dir.path / "scorvane.ini").string();
    scorvane::SettingsQuestion question;
    question.current = scorvane::load_settings([](const std::string&) { return std::optional<std::string>(); }, file);
    std::vector<std::string> offered;
    bool label_says_when = false;
    wxTheApp->CallAfter([&] {
        wxDialog* dialog = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal()) dialog = d;
        ASSERT_TRUE(dialog);
        std::vector<wxTextCtrl*> fields;
        wxChoice* language = nullptr;
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
            if (auto* choice = dynamic_cast<wxChoice*>(child)) language = choice;
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                label_says_when |= label->GetLabel().Contains("next start");
        }
        if (fields.size() == 2 && language) {
            fields[0]->SetValue("https://api.example.org/v4/");
            fields[1]->SetValue(std::string(32, 'a'));
            for (unsigned i = 0; i < language->GetCount(); ++i) offered.push_back(language->GetString(i).utf8_string());
            language->SetSelection(language->FindString(wxString::FromUTF8("Português (Brasil)")));
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    });
    const auto given = scorvane::ask_settings(nullptr, question, file, nullptr);
    ASSERT_TRUE(given);
    EXPECT_EQ(offered, (std::vector<std::string>{"The system's language", "Deutsch", "Español", "Français",
                                                 "Italiano", "Português (Brasil)", "العربية"}));
    EXPECT_TRUE(label_says_when) << "the dialog says the language is taken at the next start";
    EXPECT_EQ(scorvane::chosen_language(file), "pt_BR");
    EXPECT_EQ(given->base_url, "https://api.example.org/v4/");
}

// The language taken at start: the settings file's choice wins over the
// locale; a language without a catalogue leaves every text English, and says
// nothing of it (no box, no error).
TEST(StartLanguage, TheChosenCatalogueOrEnglishSilently) {
    struct Case {
        std::string chosen;
        std::string language;  // the catalogue put in use, empty for English
    };
    const std::vector<Case> cases = {{"nl", ""}, {"de", "de"}, {"ar", "ar"}, {"en", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        testing_support::TempDir dir;
        dir.write("scorvane.ini", "language = " + c.chosen + "\n");
        testing_support::Boxes boxes;
        wxLog::FlushActive();
        scorvane::use_language((dir.path / "scorvane.ini").string());
        wxLog::FlushActive();
        testing_support::pump();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().message;
        EXPECT_EQ(scorvane::words_language(), c.language);
        if (c.language.empty()) {
            EXPECT_EQ(scorvane::tr("Back."), "Back.");
            EXPECT_EQ(scorvane::nice_date("2026-01-01"), "January 1st, 2026");
        } else {
            EXPECT_NE(scorvane::tr("Back."), "Back.");
            EXPECT_EQ(scorvane::nice_date("2026-01-01").find("January"), std::string::npos);
        }
        scorvane::use_catalogue({});
        wxTranslations::Set(nullptr);
        gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);  // Arabic's, for this process alone
    }
}
