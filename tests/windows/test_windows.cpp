// What only Windows has: the zone found from Windows' own zone through the
// CLDR table, the zone data beside the program, the settings file in
// %APPDATA%, the token in Credential Manager, the service client on Windows'
// sockets and TLS, the way the user's proxy settings give it, and what MSAA
// reads of the list and the settings dialog, and how the news of followed
// matches reach the desktop (toast, balloon, UI Automation).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// wxWidgets first: it brings Windows' headers in the order they need.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <windows.h>

#include <msxml2.h>
#include <oleacc.h>
#include <propsys.h>
#include <shobjidl.h>
#include <uiautomationcore.h>
#include <wincred.h>

#include <date/tz.h>

#include "format/dates.hpp"
#include "format/words.hpp"
#include "format/zone_data.hpp"
#include "service/client.hpp"
#include "service/keyring.hpp"
#include "service/waiting.hpp"
#include "service/request.hpp"
#include "service/paths.hpp"
#include "screens/scorers/screens.hpp"
#include "screens/today/screens.hpp"
#include "shell/language.hpp"
#include "shell/mywin.hpp"
#include "shell/notify.hpp"
#include "shell/notify_windows.hpp"
#include "shell/screenlist.hpp"
#include "shell/settings_dialog.hpp"
#include "shell/startup.hpp"
#include "support.hpp"
#include "zone_keeper.hpp"

using namespace scorvane;

namespace {

// The toolkit started for one test, as the program starts it; the test ends
// it with wxEntryCleanup().
bool start_toolkit() {
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv);
}

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// Removes TZ from this process for the life of the object.
struct NoTZ {
    std::optional<std::string> saved = env("TZ");
    NoTZ() {
        _putenv("TZ=");
        SetEnvironmentVariableW(L"TZ", nullptr);
    }
    ~NoTZ() {
        if (saved) _putenv(("TZ=" + *saved).c_str());
    }
};

// The run's client, against the stand-in at `url`, for the life of the
// object; the competition list fetched from it, as the program does at start.
struct StandinClient {
    Client own;
    UseClient use{own};
    StandinClient(const std::string& url, const std::string& token) {
        own.baseurl = url;
        own.headers = {{"X-Auth-Token", token}};
        competitions = request(competitions_path());
    }
};

}  // namespace

TEST(WindowsZones, WindowsNamesMapToTheDatabaseByCountry) {
    struct Case {
        std::string windows, territory, expected;
    };
    const std::vector<Case> cases = {
        {"W. Europe Standard Time", "", "Europe/Berlin"},
        {"W. Europe Standard Time", "NL", "Europe/Amsterdam"},
        {"W. Europe Standard Time", "US", "Europe/Berlin"},  // no entry for that country: the zone's own
        {"GMT Standard Time", "", "Europe/London"},
        {"GMT Standard Time", "IE", "Europe/Dublin"},
        {"Eastern Standard Time", "US", "America/New_York"},  // the first of the country's list
        {"Tokyo Standard Time", "JP", "Asia/Tokyo"},
        {"AUS Eastern Standard Time", "", "Australia/Sydney"},
        {"UTC", "", "Etc/UTC"},
        {"No Such Standard Time", "", ""},
        {"w. europe standard time", "", ""},  // Windows' key names are exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows + " / " + c.territory);
        EXPECT_EQ(windows_zone_to_iana(c.windows, c.territory), c.expected);
    }
}

class WindowsLocalZone : public ZoneKeeper {};

TEST_F(WindowsLocalZone, EveryMappedZoneIsInTheShippedZoneData) {
    // Kick-off in Berlin summer time and in Tokyo, through the names the table gives.
    use_zone(windows_zone_to_iana("W. Europe Standard Time", ""));
    EXPECT_EQ(nice_date2("2022-06-30T23:30:00Z"), "July 1st, 2022 at 01:30 Europe/Berlin time.");
    use_zone(windows_zone_to_iana("Tokyo Standard Time", "JP"));
    EXPECT_EQ(nice_date2("2022-06-30T23:30:00Z"), "July 1st, 2022 at 08:30 Asia/Tokyo time.");
    use_zone(windows_zone_to_iana("Eastern Standard Time", "US"));
    EXPECT_EQ(nice_date2("2022-03-13T06:59:00Z"), "March 13th, 2022 at 01:59 America/New_York time.");
    EXPECT_EQ(nice_date2("2022-03-13T07:00:00Z"), "March 13th, 2022 at 03:00 America/New_York time.");
}

TEST_F(WindowsLocalZone, WithoutTZTheMachinesOwnZoneIsUsed) {
    // The zone Windows is in, as the test's runner set it up, by its database name.
    auto expected = env("SCORVANE_EXPECT_MACHINE_ZONE");
    if (!expected) GTEST_SKIP() << "SCORVANE_EXPECT_MACHINE_ZONE names the zone Windows is in";
    NoTZ no_tz;
    EXPECT_EQ(machine_zone_name(), *expected);
    find_local_zone();
    EXPECT_EQ(scorvane::clock, *expected);
    ASSERT_NE(scorvane::tz, nullptr);
    EXPECT_EQ(scorvane::tz->name(), *expected);
}

TEST_F(WindowsLocalZone, TZStillWinsOverWindowsZone) {
    std::optional<std::string> saved = env("TZ");
    _putenv("TZ=Asia/Kolkata");
    find_local_zone();
    EXPECT_EQ(scorvane::clock, "Asia/Kolkata");
    EXPECT_EQ(nice_date2("2022-01-09T09:05:59Z"), "January 9th, 2022 at 14:35 Asia/Kolkata time.");
    _putenv(("TZ=" + saved.value_or("")).c_str());
}

TEST(WindowsSettings, TheSettingsFileIsInAppData) {
    wxInitializer init;
    ASSERT_TRUE(init.IsOk());
    auto appdata = env("APPDATA");
    ASSERT_TRUE(appdata);
    std::string expected = *appdata;
    if (expected.back() != '\\') expected += '\\';
    expected += "scorvane.ini";
    EXPECT_EQ(settings_file(), expected);
}

// The service client on Windows: a stand-in service on this machine, named
// by the runner (SCORVANE_TEST_SERVICE, SCORVANE_TEST_TOKEN).
class WindowsService : public ::testing::Test {
protected:
    void SetUp() override {
        auto url = env("SCORVANE_TEST_SERVICE");
        auto token = env("SCORVANE_TEST_TOKEN");
        if (!url || !token) GTEST_SKIP() << "SCORVANE_TEST_SERVICE and SCORVANE_TEST_TOKEN name a stand-in service";
        saved_base_ = client().baseurl;
        saved_headers_ = client().headers;
        client().baseurl = *url;
        client().headers = {{"X-Auth-Token", *token}};
    }
    void TearDown() override {
        client().baseurl = saved_base_;
        client().headers = saved_headers_;
    }

private:
    std::string saved_base_;
    std::map<std::string, std::string> saved_headers_;
};

TEST_F(WindowsService, ADocumentComesBackDecoded) {
    testing::internal::CaptureStdout();
    Doc doc = request("competitions");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(doc->is_object()) << doc->dump();
    ASSERT_TRUE(doc->contains("competitions"));
    EXPECT_GT((*doc)["competitions"].size(), 0u);
    EXPECT_EQ(out, "");
}

TEST_F(WindowsService, AnErrorAnswerGivesTheServiceErrorAndItsURL) {
    client().headers = {{"X-Auth-Token", std::string(32, '0')}};
    testing::internal::CaptureStdout();
    Doc doc = request("competitions");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(doc->is_string());
    EXPECT_EQ(doc->get<std::string>(), service_error_text);
    EXPECT_EQ(out, client().baseurl + "competitions\n");
}

TEST_F(WindowsService, NoServiceGivesTheNotSentText) {
    client().baseurl = "http://127.0.0.1:9/v4/";
    testing::internal::CaptureStdout();
    Doc doc = request("competitions");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(doc->is_string());
    EXPECT_EQ(doc->get<std::string>(), not_sent_text);
    EXPECT_EQ(out, "");
}

// A request through the network as the user's settings shape it. The runner
// sets the proxy settings of Windows and the environment, names a service
// that only its proxy can reach (SCORVANE_TEST_PROXIED_SERVICE, with
// SCORVANE_TEST_TOKEN) and what must come back: "document" when the request
// goes through that proxy, "not sent" when it goes direct to a name that no
// resolver knows (SCORVANE_TEST_PROXIED_EXPECT). The proxy itself counts
// what it was asked for.
TEST(WindowsNetwork, TheUsersProxySettingsDecideTheWay) {
    auto url = env("SCORVANE_TEST_PROXIED_SERVICE");
    auto token = env("SCORVANE_TEST_TOKEN");
    auto expect = env("SCORVANE_TEST_PROXIED_EXPECT");
    if (!url || !token || !expect) GTEST_SKIP() << "the runner names a service behind a proxy";
    auto saved_base = client().baseurl;
    auto saved_headers = client().headers;
    client().baseurl = *url;
    client().headers = {{"X-Auth-Token", *token}};
    testing::internal::CaptureStdout();
    Doc first = request("competitions");
    Doc second = request("competitions");  // the choice kept for the origin serves the second
    std::string out = testing::internal::GetCapturedStdout();
    client().baseurl = saved_base;
    client().headers = saved_headers;
    EXPECT_EQ(out, "");
    for (const Doc& doc : {first, second}) {
        if (*expect == "document") {
            ASSERT_TRUE(doc->is_object()) << doc->dump();
            EXPECT_GT((*doc)["competitions"].size(), 0u);
        } else {
            ASSERT_TRUE(doc->is_string()) << doc->dump().substr(0, 200);
            EXPECT_EQ(doc->get<std::string>(), not_sent_text);
        }
    }
}

// Cancel while the system looks for the way to the service (a configuration
// script on a server that never answers, which WinHTTP's lookup waits for):
// the request ends at once for its caller, and the lookup is left to end on
// the exchange thread by itself.
TEST(WindowsNetwork, CancelIsAtOnceWhileTheProxyLookupHangs) {
    auto url = env("SCORVANE_TEST_HANGING_SERVICE");
    if (!url) GTEST_SKIP() << "the runner names a service behind a configuration script that never comes";
    Client own;
    UseClient use(own);
    own.baseurl = *url;
    own.headers = {{"X-Auth-Token", std::string(32, '0')}};
    using Clock = std::chrono::steady_clock;
    Clock::time_point cancelled_at;
    set_wait_hook([&](Wait&) {
        // The user waits a little, then cancels.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        cancelled_at = Clock::now();
        return false;
    });
    Answer answer = own.fetch("competitions");
    const auto given_back = Clock::now() - cancelled_at;
    set_wait_hook(nullptr);
    EXPECT_EQ(answer.kind, AnswerKind::cancelled);
    const double ms = std::chrono::duration<double, std::milli>(given_back).count();
    std::printf("cancel given back in %.1f ms\n", ms);
    EXPECT_LE(ms, 100.0);
}

// The list's name as a screen reader asks for it through MSAA: the window
// name the screen gives the list, not only wxWidgets' own name. (Asked from
// inside the process: wine cannot hand an IAccessible to another process.)
// IAccessible's interface id, spelled out: wxWidgets brings its own definition
// of IID_IAccessible, which would clash with the system library's.
const IID accessible_iid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The list's MSAA name (accName of the list's client object), with " (not a
// list)" after it when its role is not the list's.
static std::string msaa_list_name(ScreenList* list) {
    IAccessible* acc = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(static_cast<HWND>(list->GetHWND()), static_cast<DWORD>(OBJID_CLIENT),
                                            accessible_iid, reinterpret_cast<void**>(&acc));
    if (FAILED(hr) || !acc) return "(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::string out = "(no name)";
    if (acc->get_accName(self, &text) == S_OK && text) {
        out = wxString(text, SysStringLen(text)).utf8_string();
        SysFreeString(text);
    }
    VARIANT role;
    VariantInit(&role);
    if (acc->get_accRole(self, &role) != S_OK || role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_LIST)
        out += " (not a list)";
    acc->Release();
    return out;
}

TEST(WindowsListName, TheListsNameReachesMSAA) {
    ASSERT_TRUE(start_toolkit());
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "MSAA");
        auto* list = new ScreenList(frame, -1, wxLC_REPORT, "Screen Selection.");
        list->InsertColumn(0, "Heading.");
        list->SetRows({"First row", "Back."});
        frame->Show();

        EXPECT_EQ(msaa_list_name(list), "Screen Selection.");
        for (const char* screen : {"Competition List.", "Seasons.", "Which table would you like?."}) {
            list->SetName(screen);
            EXPECT_EQ(msaa_list_name(list), screen);
        }
        frame->Destroy();
    }
    wxEntryCleanup();
}

// One row is selected at a time, as on Linux: selecting another row (as
// Shift or Ctrl with the arrows or a click would) gives up the one before.
TEST(WindowsList, OneRowIsSelectedAtATime) {
    ASSERT_TRUE(start_toolkit());
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Selection");
        auto* list = new ScreenList(frame, -1, wxLC_REPORT, "Screen Selection.");
        list->InsertColumn(0, "Heading.");
        list->SetRows({"First row", "Second row", "Back."});
        frame->Show();

        list->Select(0);
        list->Select(2);
        EXPECT_EQ(list->GetSelectedItemCount(), 1);
        EXPECT_EQ(list->GetFirstSelected(), 2);
        frame->Destroy();
    }
    wxEntryCleanup();
}

// The menu bar under Windows' own menus, and Today's matches chosen from it:
// the commands with their keys, the screen's names and its rows from the
// stand-in's day.
TEST(WindowsToday, TheMenusAndTodaysMatches) {
    auto url = env("SCORVANE_TEST_TODAY_SERVICE");
    auto token = env("SCORVANE_TEST_TOKEN");
    if (!url || !token) GTEST_SKIP() << "the runner names a stand-in with a matchday moved onto today";
    // The zone of TZ, as the program finds it at start: the stand-in's
    // "today" is in that zone, and around midnight UTC's day is another.
    find_local_zone();
    ASSERT_TRUE(start_toolkit());
    {
        StandinClient service(*url, *token);
        ASSERT_TRUE(competitions->is_object()) << competitions->dump();
        auto* win = new Mywin(nullptr, "Scorvane. By Tellurim");
        wxMenuBar* bar = win->GetMenuBar();
        ASSERT_TRUE(bar);
        ASSERT_EQ(bar->GetMenuCount(), 3u);
        EXPECT_EQ(bar->GetMenuLabelText(0), "File");
        EXPECT_EQ(bar->GetMenuLabelText(1), "Go");
        EXPECT_EQ(bar->GetMenuLabelText(2), "Help");
        const int today = bar->FindMenuItem("Go", "Today's matches");
        ASSERT_NE(today, wxNOT_FOUND);
        wxAcceleratorEntry* key = bar->FindItem(today)->GetAccel();
        ASSERT_TRUE(key);
        EXPECT_EQ(key->ToString(), "Ctrl+T");
        delete key;

        wxCommandEvent chosen(wxEVT_MENU, today);
        chosen.SetEventObject(win);
        win->ProcessWindowEvent(chosen);
        auto* shown = win->nav.front_as<TodayScreen>();
        ASSERT_TRUE(shown);
        ScreenList* daylist = win->nav.list_of(*shown);
        ASSERT_TRUE(daylist);
        EXPECT_EQ(daylist->GetName(), "Today's matches.");
        std::vector<std::string> rows;
        for (long i = 0; i < daylist->GetRowCount(); ++i) rows.push_back(daylist->GetRowText(i).utf8_string());
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0], "Earlier day.");
        EXPECT_EQ(rows[1], "Later day.");
        EXPECT_EQ(rows.back(), "Back.");
        // The moved matchday: one match in every state, each row naming its league.
        std::string matches;
        for (size_t i = 2; i + 1 < rows.size(); ++i) matches += rows[i] + "\n";
        for (const char* state : {"In play: ", "Half time: ", "Full time: ", "Postponed: ", " verses "})
            EXPECT_NE(matches.find(state), std::string::npos) << state << " in\n" << matches;
        for (size_t i = 2; i + 1 < rows.size(); ++i)
            EXPECT_NE(rows[i].find(". Premier Example League"), std::string::npos) << rows[i];
        win->Destroy();
    }
    wxEntryCleanup();
}

// The top scorers of a competition's season, chosen from the Go menu on the
// season's menu, against the stand-in: the caption, the list's name (also
// through MSAA) and heading, and the first rows, each written here from the
// stand-in's own answer; "Back." brings the menu back with its row.
namespace {

// The row of `list` whose text is `text`, or -1.
long row_with(ScreenList* list, const std::string& text) {
    for (long i = 0; i < list->GetRowCount(); ++i)
        if (list->GetRowText(i).utf8_string() == text) return i;
    return -1;
}

// The cursor to `row`, as the arrow keys move it: that row alone selected
// (the list view would keep another row selected beside it).
void cursor_to(ScreenList* list, long row) {
    for (long i = 0; i < list->GetRowCount(); ++i)
        if (i != row) list->Select(i, false);
    list->Focus(row);
    list->Select(row);
}

// The cursor to `row` and Enter, as the keys do.
void enter_row(ScreenList* list, long row) {
    cursor_to(list, row);
    list->ActivateRow(row);
}

// The caption beside a screen's list: the panel's one static text.
std::string caption_beside(wxWindow* panel) {
    for (wxWindow* child : panel->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) return label->GetLabelText().utf8_string();
    return "(no caption)";
}

// "3 goals", "1 assist": the counts of a scorer as a row says them.
std::string count(const Json& n, const char* one, const char* many) {
    return n == 1 ? "1 " + std::string(one) : std::to_string(n.get<long>()) + " " + many;
}

}  // namespace

// The program in German, as the settings file chooses it: the catalogue
// beside the program, the competition list and a league's seasons in its
// words as MSAA reads them, the dates from Windows' own locale data.
TEST(WindowsInGerman, TheCompetitionListAndTheSeasons) {
    auto url = env("SCORVANE_TEST_SERVICE");
    auto token = env("SCORVANE_TEST_TOKEN");
    if (!url || !token) GTEST_SKIP() << "SCORVANE_TEST_SERVICE and SCORVANE_TEST_TOKEN name a stand-in service";
    ASSERT_TRUE(start_toolkit());
    {
        testing_support::TempDir dir;
        dir.write("scorvane.ini", "language = de\n");
        use_language((dir.path / "scorvane.ini").string());
        EXPECT_EQ(words_language(), "de");
        // Windows' long date of Germany, less its weekday.
        EXPECT_EQ(nice_date("2026-01-01"), "1. Januar 2026");
        EXPECT_EQ(nice_date("2022-03-05"), "5. März 2022");

        StandinClient service(*url, *token);
        ASSERT_TRUE(competitions->is_object()) << competitions->dump();
        auto* win = new Mywin(nullptr, wxString::FromUTF8(tr("Scorvane. By Tellurim")));
        ScreenList* list = win->competitions.get();
        ASSERT_TRUE(list);
        EXPECT_NE(tr("Competition List."), "Competition List.");
        EXPECT_EQ(list->GetName().utf8_string(), tr("Competition List."));
        EXPECT_EQ(msaa_list_name(list), tr("Competition List."));
        EXPECT_EQ(list->GetRowText(list->GetRowCount() - 1).utf8_string(), tr("Exit."));
        EXPECT_EQ(win->GetMenuBar()->GetMenuLabelText(0).utf8_string(), "Datei");

        enter_row(list, 0);
        ASSERT_TRUE(win->seasons);
        EXPECT_EQ(msaa_list_name(win->seasons.get()), tr("Seasons."));
        const std::vector<std::string> german = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
        for (long i = 0; i + 1 < win->seasons->GetRowCount(); ++i) {
            const std::string row = win->seasons->GetRowText(i).utf8_string();
            EXPECT_TRUE(std::any_of(german.begin(), german.end(),
                                    [&](const std::string& m) { return row.find(m) != std::string::npos; }))
                << row;
            EXPECT_EQ(row.find(" until "), std::string::npos) << row;
        }
        win->Destroy();
        use_catalogue({});
        wxTranslations::Set(nullptr);
    }
    wxEntryCleanup();
}

TEST(WindowsWho, TheTopScorersFromACompetitionsMenu) {
    auto url = env("SCORVANE_TEST_SERVICE");
    auto token = env("SCORVANE_TEST_TOKEN");
    if (!url || !token) GTEST_SKIP() << "SCORVANE_TEST_SERVICE and SCORVANE_TEST_TOKEN name a stand-in service";
    ASSERT_TRUE(start_toolkit());
    // A failed check of the toolkit's is this test's failure, told with its
    // place, rather than a breakpoint that ends every test of the run.
    const wxAssertHandler_t before = wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
            ADD_FAILURE() << "the toolkit's check " << cond << " failed in " << func << " (" << file << ":" << line
                          << "): " << msg;
        });
    {
        StandinClient service(*url, *token);
        ASSERT_TRUE(competitions->is_object()) << competitions->dump();
        Json league;
        for (const Json& c : (*competitions)["competitions"])
            if (c["code"] == "PEL") league = c;
        ASSERT_TRUE(league.is_object()) << "the demo data's league";
        auto* win = new Mywin(nullptr, "Scorvane. By Tellurim");

        // Down the road to the menu of the league's first season.
        const long row = row_with(win->competitions.get(), league["name"].get<std::string>());
        ASSERT_GE(row, 0);
        enter_row(win->competitions.get(), row);
        ASSERT_TRUE(win->seasons && win->comp);
        const Json season = (*win->comp)["seasons"][0];
        enter_row(win->seasons.get(), 0);
        ASSERT_TRUE(win->choices2);
        ASSERT_EQ(win->front.get(), win->coursespanel.get());
        cursor_to(win->choices2.get(), 1);
        ASSERT_EQ(win->choices2->GetSelectedRow(), 1);

        wxMenuBar* bar = win->GetMenuBar();
        ASSERT_TRUE(bar);
        const int scorers = bar->FindMenuItem("Go", "Top scorers");
        ASSERT_NE(scorers, wxNOT_FOUND);
        EXPECT_TRUE(bar->IsEnabled(scorers));
        wxAcceleratorEntry* key = bar->FindItem(scorers)->GetAccel();
        ASSERT_TRUE(key);
        EXPECT_EQ(key->ToString(), "Ctrl+S");
        delete key;
        wxCommandEvent chosen(wxEVT_MENU, scorers);
        chosen.SetEventObject(win);
        win->ProcessWindowEvent(chosen);

        auto* shown = win->nav.front_as<ScorersScreen>();
        ASSERT_TRUE(shown) << "the top scorers are not in front";
        ScreenList* list = win->nav.list_of(*shown);
        ASSERT_TRUE(list);

        // What the stand-in says of the season.
        const std::string year = season["startDate"].get<std::string>().substr(0, 4);
        const std::string path =
            "competitions/" + std::to_string(league["id"].get<long>()) + "/scorers?season=" + year + "&limit=30";
        Doc answer = request(path);
        ASSERT_TRUE(answer->is_object() && (*answer)["scorers"].size() >= 3) << answer->dump().substr(0, 300);
        const std::string caption = league["name"].get<std::string>() + ", " +
                                    nice_date(season["startDate"].get<std::string>()) + " until " +
                                    nice_date(season["endDate"].get<std::string>()) + ": top scorers.";
        EXPECT_EQ(caption_beside(win->nav.panel_of(*shown)), caption);
        EXPECT_EQ(list->GetName().utf8_string(), caption);
        EXPECT_EQ(msaa_list_name(list), caption);
        EXPECT_EQ(list->GetHeading().utf8_string(), caption);

        const Json& listed = (*answer)["scorers"];
        ASSERT_EQ(list->GetRowCount(), static_cast<long>(listed.size()) + 1);
        EXPECT_EQ(list->GetRowText(list->GetRowCount() - 1), "Back.");
        EXPECT_EQ(list->GetSelectedRow(), 0);
        EXPECT_EQ(win->FindFocus(), list);
        long rank = 0;
        for (size_t i = 0; i < 3; ++i) {
            const Json& s = listed[i];
            if (i == 0 || s["goals"] != listed[i - 1]["goals"]) rank = static_cast<long>(i) + 1;
            std::string want = std::to_string(rank) + ". " + s["player"]["name"].get<std::string>() + ", " +
                               s["team"]["name"].get<std::string>() + ": " + count(s["goals"], "goal", "goals");
            if (s["penalties"].is_number() && s["penalties"] != 0)
                want += s["penalties"] == 1 ? ", 1 of them a penalty"
                                            : ", " + std::to_string(s["penalties"].get<long>()) + " of them penalties";
            if (s["assists"].is_number()) want += "; " + count(s["assists"], "assist", "assists");
            want += "; " + count(s["playedMatches"], "match", "matches") + ".";
            EXPECT_EQ(list->GetRowText(static_cast<long>(i)).utf8_string(), want) << "row " << i;
        }

        // "Back.": the menu again, its row still selected.
        enter_row(list, list->GetRowCount() - 1);
        EXPECT_EQ(win->nav.front(), nullptr);
        EXPECT_EQ(win->front.get(), win->coursespanel.get());
        EXPECT_EQ(win->choices2->GetSelectedRow(), 1);
        win->Destroy();
    }
    wxSetAssertHandler(before);
    wxEntryCleanup();
}

// The token in Windows Credential Manager: a generic credential with the
// target "Scorvane", written, read back, replaced and forgotten.
TEST(WindowsCredentials, TheTokenMakesTheRoundTrip) {
    auto& store = scorvane::system_credential_store();
    ASSERT_TRUE(store.erase());
    EXPECT_TRUE(store.available());
    EXPECT_FALSE(store.read());
    std::string why;
    const std::string first = testing_support::random_token(), second = testing_support::random_token();
    ASSERT_TRUE(store.write(first, why)) << why;
    EXPECT_EQ(store.read(), first);
    // As another program of the user finds it.
    PCREDENTIALW found = nullptr;
    ASSERT_TRUE(CredReadW(L"Scorvane", CRED_TYPE_GENERIC, 0, &found));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->CredentialBlob), found->CredentialBlobSize), first);
    CredFree(found);
    ASSERT_TRUE(store.write(second, why)) << why;
    EXPECT_EQ(store.read(), second);
    EXPECT_TRUE(store.erase());
    EXPECT_FALSE(store.read());
    EXPECT_FALSE(CredReadW(L"Scorvane", CRED_TYPE_GENERIC, 0, &found));
}

// Each field of the settings dialog is named by its label when a screen
// reader asks its edit control through MSAA; the token's is masked.
TEST(WindowsSettingsDialog, FieldsAreNamedByTheirLabels) {
    ASSERT_TRUE(start_toolkit());
    {
        scorvane::SettingsQuestion question;
        question.current.base_url = {"https://api.example.org/v4/", scorvane::Source::file, "the file"};
        wxDialog* dialog = scorvane::make_settings_dialog(nullptr, question, "scorvane.ini", nullptr);
        dialog->Show();
        std::vector<wxTextCtrl*> fields;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
        ASSERT_EQ(fields.size(), 2u);
        struct Seen {
            std::string name;
            long role = 0, state = 0;
        };
        auto seen = [](wxWindow* field) {
            Seen out;
            IAccessible* acc = nullptr;
            HRESULT hr = AccessibleObjectFromWindow(static_cast<HWND>(field->GetHWND()),
                                                    static_cast<DWORD>(OBJID_CLIENT), accessible_iid,
                                                    reinterpret_cast<void**>(&acc));
            if (FAILED(hr) || !acc) return out;
            VARIANT self;
            VariantInit(&self);
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR text = nullptr;
            if (acc->get_accName(self, &text) == S_OK && text) {
                out.name = wxString(text, SysStringLen(text)).utf8_string();
                SysFreeString(text);
            }
            VARIANT value;
            VariantInit(&value);
            if (acc->get_accRole(self, &value) == S_OK && value.vt == VT_I4) out.role = value.lVal;
            VariantInit(&value);
            if (acc->get_accState(self, &value) == S_OK && value.vt == VT_I4) out.state = value.lVal;
            acc->Release();
            return out;
        };
        Seen address = seen(fields[0]), token = seen(fields[1]);
        EXPECT_EQ(address.name, "Service address:");
        EXPECT_EQ(token.name, "Access token:");
        EXPECT_EQ(address.role, ROLE_SYSTEM_TEXT);
        EXPECT_EQ(token.role, ROLE_SYSTEM_TEXT);
        EXPECT_TRUE(token.state & STATE_SYSTEM_PROTECTED) << "the token's field is not masked";
        EXPECT_FALSE(address.state & STATE_SYSTEM_PROTECTED);
        // The address kept is shown.
        EXPECT_EQ(fields[0]->GetValue(), "https://api.example.org/v4/");
        dialog->Destroy();
    }
    wxEntryCleanup();
}

// ---- The news of followed matches on the desktop ----------------------------

namespace {

namespace wn = scorvane::windows_notify;

// One piece of news with a letter beyond ASCII and an ampersand, as the
// service's team names have them.
const std::string news = "Goal for 1. FC K\xc3\xb6ln: 1. FC K\xc3\xb6ln 2, Brighton & Hove Albion FC 1.";
const std::wstring news_wide = L"Goal for 1. FC K\u00f6ln: 1. FC K\u00f6ln 2, Brighton & Hove Albion FC 1.";

// A UI Automation provider that only counts its references: handed out in
// the place of the window's own, so that the test sees what the
// notification is raised on and that it is given back.
class CountedProvider : public IRawElementProviderSimple {
public:
    LONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IRawElementProviderSimple) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* out) override {
        VariantInit(out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        *out = nullptr;
        return S_OK;
    }
};

// What reached the system, call by call.
struct Raised {
    IRawElementProviderSimple* provider;
    int kind, processing;
    std::wstring text, activity;
};
struct SystemSeen {
    std::vector<HWND> hosts;
    std::vector<Raised> raised;
    std::vector<std::pair<std::wstring, std::wstring>> toasts;  // identity, XML
    std::vector<std::pair<std::string, std::string>> balloons;  // title, text
    CountedProvider provider;
    HWND front = nullptr;
    std::optional<HRESULT> toast_answer;  // none: no toasts on this system
    bool balloon_answer = true;
};
SystemSeen* system_seen = nullptr;

HRESULT WINAPI record_host(HWND window, IRawElementProviderSimple** provider) {
    system_seen->hosts.push_back(window);
    system_seen->provider.AddRef();
    *provider = &system_seen->provider;
    return S_OK;
}

HRESULT WINAPI record_raise(IRawElementProviderSimple* provider, int kind, int processing, BSTR text, BSTR activity) {
    system_seen->raised.push_back({provider, kind, processing, std::wstring(text, SysStringLen(text)),
                                   std::wstring(activity, SysStringLen(activity))});
    return S_OK;
}

HWND WINAPI front_window() { return system_seen->front; }

// The text of an XML document as a real parser (MSXML) reads it; "(not
// XML)" when it does not load.
std::wstring xml_text(const std::wstring& xml) {
    const CLSID dom_document60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
    const IID xml_dom_document = {0x2933bf81, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
    IXMLDOMDocument* document = nullptr;
    if (FAILED(CoCreateInstance(dom_document60, nullptr, CLSCTX_INPROC_SERVER, xml_dom_document,
                                reinterpret_cast<void**>(&document))))
        return L"(no XML parser)";
    std::wstring out = L"(not XML)";
    BSTR source = SysAllocStringLen(xml.data(), static_cast<UINT>(xml.size()));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    IXMLDOMElement* root = nullptr;
    if (SUCCEEDED(document->loadXML(source, &loaded)) && loaded == VARIANT_TRUE &&
        SUCCEEDED(document->get_documentElement(&root)) && root) {
        BSTR text = nullptr;
        if (SUCCEEDED(root->get_text(&text)) && text) out = std::wstring(text, SysStringLen(text));
        SysFreeString(text);
        root->Release();
    }
    SysFreeString(source);
    document->Release();
    return out;
}

// The identity a shortcut carries, read from its file; "(none)" without.
std::wstring shortcut_identity(const std::wstring& link) {
    const PROPERTYKEY app_user_model_id = {{0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}}, 5};
    IShellLinkW* shortcut = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shortcut))))
        return L"(no shell link)";
    std::wstring out = L"(unreadable)";
    IPersistFile* file = nullptr;
    IPropertyStore* properties = nullptr;
    if (SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(shortcut->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&properties))) &&
        SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
        PROPVARIANT value;
        PropVariantInit(&value);
        out = L"(none)";
        if (SUCCEEDED(properties->GetValue(app_user_model_id, &value)) && value.vt == VT_LPWSTR && value.pwszVal)
            out = value.pwszVal;
        PropVariantClear(&value);
    }
    if (properties) properties->Release();
    if (file) file->Release();
    shortcut->Release();
    return out;
}

// Makes the shortcut `link` to `target`, carrying `identity` unless empty.
bool make_shortcut(const std::wstring& link, const std::wstring& target, const std::wstring& identity) {
    const PROPERTYKEY app_user_model_id = {{0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}}, 5};
    IShellLinkW* shortcut = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shortcut))))
        return false;
    bool ok = SUCCEEDED(shortcut->SetPath(target.c_str()));
    if (ok && !identity.empty()) {
        IPropertyStore* properties = nullptr;
        ok = SUCCEEDED(shortcut->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&properties)));
        if (ok) {
            PROPVARIANT value;
            PropVariantInit(&value);
            value.vt = VT_LPWSTR;
            value.pwszVal = const_cast<wchar_t*>(identity.c_str());
            ok = SUCCEEDED(properties->SetValue(app_user_model_id, value)) && SUCCEEDED(properties->Commit());
            properties->Release();
        }
    }
    IPersistFile* file = nullptr;
    ok = ok && SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
         SUCCEEDED(file->Save(link.c_str(), TRUE));
    if (file) file->Release();
    shortcut->Release();
    return ok;
}

std::wstring this_program() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

}  // namespace

TEST(WindowsNotifyToast, TheToastCarriesTheTitleAndTheTextAsXML) {
    const std::wstring head = L"<toast><visual><binding template=\"ToastText02\"><text id=\"1\">Scorvane</text><text id=\"2\">";
    const std::wstring tail = L"</text></binding></visual></toast>";
    struct Case {
        std::string text;
        std::wstring in_xml, read_back;
    };
    const std::vector<Case> cases = {
        {"Kick-off: Alpha FC verses Beta FC.", L"Kick-off: Alpha FC verses Beta FC.", L"Kick-off: Alpha FC verses Beta FC."},
        {news, L"Goal for 1. FC K\u00f6ln: 1. FC K\u00f6ln 2, Brighton &amp; Hove Albion FC 1.", news_wide},
        {"Full time: <A> 1, \"B\" 'C' 2.", L"Full time: &lt;A&gt; 1, &quot;B&quot; &apos;C&apos; 2.",
         L"Full time: <A> 1, \"B\" 'C' 2."},
        // A control character would make the whole document fail to load.
        {"Half time:\x01 A 0,\nB 0.", L"Half time:  A 0, B 0.", L"Half time:  A 0, B 0."},
        // Beyond the basic plane: a surrogate pair, kept whole.
        {"Goal for \xf0\x9f\x8f\x86 FC.", L"Goal for \U0001F3C6 FC.", L"Goal for \U0001F3C6 FC."},
    };
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::wstring xml = wn::toast_xml("Scorvane", c.text);
        EXPECT_EQ(xml, head + c.in_xml + tail);
        EXPECT_EQ(xml_text(xml), L"Scorvane" + c.read_back);
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

// The news as tell_desktop() gives them to the system: the calls themselves
// are recorders (system_calls()), everything before them is the program's.
class WindowsNotify : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = wn::system_calls();
        ASSERT_TRUE(start_toolkit());
        frame_ = new wxFrame(nullptr, wxID_ANY, "Scorvane. By Tellurim");
        inner_ = new wxPanel(frame_);
        frame_->Show();
        system_seen = &seen_;
        auto& calls = wn::system_calls();
        calls.host_provider = record_host;
        calls.raise_notification = record_raise;
        calls.foreground = front_window;
        calls.toast = [](const wchar_t* app, const std::wstring& xml) -> HRESULT {
            system_seen->toasts.emplace_back(app, xml);
            return system_seen->toast_answer.value_or(E_UNEXPECTED);
        };
        calls.balloon = [](wxWindow*, const wxString& title, const wxString& text) {
            system_seen->balloons.emplace_back(title.utf8_string(), text.utf8_string());
            return system_seen->balloon_answer;
        };
    }
    void TearDown() override {
        wn::system_calls() = saved_;
        system_seen = nullptr;
        if (frame_) frame_->Destroy();
        wxEntryCleanup();
    }
    HWND frame_window() const { return static_cast<HWND>(frame_->GetHWND()); }
    // No toasts on this system, as before Windows 8.
    void without_toasts() { wn::system_calls().toast = nullptr; }

    SystemSeen seen_;
    wxFrame* frame_ = nullptr;
    wxPanel* inner_ = nullptr;

private:
    wn::SystemCalls saved_;
};

TEST_F(WindowsNotify, InFrontTheNewsIsRaisedForScreenReadersOnTheMainWindow) {
    without_toasts();
    seen_.front = frame_window();
    // Given a window inside the main window, as a screen's list is.
    EXPECT_TRUE(tell_desktop(inner_, news));
    ASSERT_EQ(seen_.hosts.size(), 1u);
    EXPECT_EQ(seen_.hosts[0], frame_window());
    ASSERT_EQ(seen_.raised.size(), 1u);
    const Raised& raised = seen_.raised[0];
    EXPECT_EQ(raised.provider, &seen_.provider);
    EXPECT_EQ(raised.kind, 4) << "NotificationKind_Other";
    EXPECT_EQ(raised.processing, 0) << "NotificationProcessing_ImportantAll: every piece of news spoken, none dropped";
    EXPECT_EQ(raised.text, news_wide);
    EXPECT_FALSE(raised.activity.empty());
    EXPECT_EQ(seen_.provider.refs, 1) << "the window's provider was not given back";
    // And on the desktop as well, for when the user looks away.
    ASSERT_EQ(seen_.balloons.size(), 1u);
    EXPECT_EQ(seen_.balloons[0].first, "Scorvane");
    EXPECT_EQ(seen_.balloons[0].second, news);
}

TEST_F(WindowsNotify, TheScreenReaderNotificationOnlyWhileScorvaneIsInFront) {
    without_toasts();
    auto* box = new wxFrame(nullptr, wxID_ANY, "Scorvane");  // a message box of Scorvane's, say
    box->Show();
    // The desktop's own window belongs to another process (the shell).
    HWND desktop = GetDesktopWindow();
    DWORD desktop_process = 0;
    GetWindowThreadProcessId(desktop, &desktop_process);
    ASSERT_NE(desktop_process, GetCurrentProcessId());
    struct Case {
        const char* what;
        HWND front;
        bool raised;
    };
    const std::vector<Case> cases = {
        {"the main window in front", frame_window(), true},
        {"another window of Scorvane's in front", static_cast<HWND>(box->GetHWND()), true},
        {"another program's window in front", desktop, false},
        {"no window in front", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen_.raised.clear();
        seen_.balloons.clear();
        seen_.front = c.front;
        EXPECT_TRUE(tell_desktop(frame_, news));
        EXPECT_EQ(seen_.raised.size(), c.raised ? 1u : 0u);
        EXPECT_EQ(seen_.balloons.size(), 1u) << "the desktop's notification goes out in front or not";
    }
    box->Destroy();
}

TEST_F(WindowsNotify, WithoutUIAutomationsNotificationTheNewsStillGoOut) {
    // Before Windows 10 version 1709, and under wine, the call is missing.
    without_toasts();
    seen_.front = frame_window();
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "the host provider alone" : "neither call");
        seen_.balloons.clear();
        seen_.hosts.clear();
        wn::system_calls().host_provider = host ? record_host : nullptr;
        wn::system_calls().raise_notification = nullptr;
        EXPECT_TRUE(tell_desktop(frame_, news));
        EXPECT_EQ(seen_.balloons.size(), 1u);
        EXPECT_TRUE(seen_.raised.empty());
        EXPECT_EQ(seen_.provider.refs, 1);
    }
}

TEST_F(WindowsNotify, AToastFirstThenABalloonElseTheWindowTellsIt) {
    struct Case {
        const char* what;
        std::optional<HRESULT> toast;  // none: no toasts on this system
        bool balloon;
        bool told;
        size_t toasts, balloons;
    };
    const std::vector<Case> cases = {
        {"a toast shown", S_OK, true, true, 1, 0},
        {"no toasts here, a balloon shown", std::nullopt, true, true, 0, 1},
        {"the toast failed, a balloon shown", E_FAIL, true, true, 1, 1},
        {"the toast failed, no notification area", E_FAIL, false, false, 1, 1},
        {"no toasts, no notification area", std::nullopt, false, false, 0, 1},
        // The user turned Scorvane's notifications off: no balloon against it.
        {"notifications turned off", wn::toasts_turned_off, true, false, 1, 0},
    };
    seen_.front = nullptr;
    const auto toast_call = wn::system_calls().toast;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen_.toasts.clear();
        seen_.balloons.clear();
        seen_.toast_answer = c.toast;
        seen_.balloon_answer = c.balloon;
        wn::system_calls().toast = c.toast ? toast_call : nullptr;
        EXPECT_EQ(tell_desktop(frame_, news), c.told);
        ASSERT_EQ(seen_.toasts.size(), c.toasts);
        ASSERT_EQ(seen_.balloons.size(), c.balloons);
        if (c.toasts) {
            EXPECT_EQ(seen_.toasts[0].first, L"Tellurim.Scorvane");
            EXPECT_EQ(seen_.toasts[0].second, wn::toast_xml("Scorvane", news));
        }
        if (c.balloons) {
            EXPECT_EQ(seen_.balloons[0], std::make_pair(std::string("Scorvane"), news));
        }
    }
}

// The Start-menu shortcut's identity, which Windows needs to show the
// program's toasts: written into a shortcut to this program that lacks it,
// never into another program's.
TEST(WindowsNotifyShortcut, AShortcutToThisProgramIsGivenTheIdentity) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"scorvane-shortcuts-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    wchar_t system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring other_program = std::wstring(system) + L"\\notepad.exe";
    struct Case {
        const wchar_t* name;
        std::wstring target, identity;
        bool has;
        std::wstring after;
    };
    const std::vector<Case> cases = {
        {L"ours without", this_program(), L"", true, L"Tellurim.Scorvane"},
        {L"ours with another", this_program(), L"Someone.Else", true, L"Tellurim.Scorvane"},
        {L"ours with it", this_program(), L"Tellurim.Scorvane", true, L"Tellurim.Scorvane"},
        {L"another program's", other_program, L"", false, L"(none)"},
        {L"another program's with another", other_program, L"Someone.Else", false, L"Someone.Else"},
    };
    // Wine's shortcuts accept the property and do not keep it: there no
    // shortcut carries the identity, and none must be taken to (the toasts
    // would go nowhere).
    const std::wstring probe = folder + L"\\probe.lnk";
    const bool kept = make_shortcut(probe, other_program, L"Probe.Identity") && shortcut_identity(probe) == L"Probe.Identity";
    DeleteFileW(probe.c_str());
    std::printf("this system's shortcuts %s the identity\n", kept ? "keep" : "do not keep");
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        const std::wstring link = folder + L"\\" + c.name + L".lnk";
        ASSERT_TRUE(make_shortcut(link, c.target, c.identity));
        EXPECT_EQ(wn::shortcut_has_identity(link, this_program()), kept && c.has);
        if (kept) {
            EXPECT_EQ(shortcut_identity(link), c.after);
        }
        DeleteFileW(link.c_str());
    }
    EXPECT_FALSE(wn::shortcut_has_identity(folder + L"\\none.lnk", this_program()));
    RemoveDirectoryW(folder.c_str());
    if (SUCCEEDED(com)) CoUninitialize();
}

// The program's own start and notification on whatever this system offers
// (under wine: no toasts, no UI Automation notification, a balloon of the
// notification area): nothing crashes, nothing waits, something is shown.
// With SCORVANE_TEST_NOTIFY_HOLD (seconds) the balloon is kept up that long,
// for the runner to take a picture of the screen.
TEST(WindowsNotifyHere, StartAndTellNeitherCrashNorBlock) {
    ASSERT_TRUE(start_toolkit());
    {
        const wn::SystemCalls saved = wn::system_calls();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Scorvane. By Tellurim");
        frame->Show();
        const auto started = std::chrono::steady_clock::now();
        start_notifications();
        const auto& calls = wn::system_calls();
        std::printf("notifications here: toasts %s, UI Automation notification %s, host provider %s\n",
                    calls.toast ? "yes" : "no", calls.raise_notification ? "yes" : "no",
                    calls.host_provider ? "yes" : "no");
        // The process's own identity (wine keeps none: its call is a stub).
        PWSTR identity = nullptr;
        const HRESULT asked = GetCurrentProcessExplicitAppUserModelID(&identity);
        if (asked == E_NOTIMPL) {
            std::printf("this system keeps no identity of the process\n");
        } else {
            ASSERT_TRUE(SUCCEEDED(asked) && identity) << std::hex << asked;
            EXPECT_STREQ(identity, L"Tellurim.Scorvane");
        }
        CoTaskMemFree(identity);
        const bool told = tell_desktop(frame, news);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("told: %s in %.2f s\n", told ? "yes" : "no", seconds);
        std::fflush(stdout);
        EXPECT_TRUE(told) << "neither a toast nor a balloon could be shown";
        EXPECT_LT(seconds, 10.0) << "the notification held the program up";
        if (auto hold = env("SCORVANE_TEST_NOTIFY_HOLD")) {
            std::printf("notification up\n");
            std::fflush(stdout);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(hold->c_str()));
            while (std::chrono::steady_clock::now() < until) {
                wxTheApp->Yield(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        wn::system_calls() = saved;
        frame->Destroy();
    }
    wxEntryCleanup();
}

// The system's own provider of the main window (UiaHostProviderFromHwnd, as
// start_notifications() finds it), with Scorvane really in front: the
// notification is raised on it, with the text, and the provider is given
// back. Only the raising itself is recorded (wine has none to call).
TEST(WindowsNotifyHere, TheSystemsProviderOfTheWindowCarriesTheNotification) {
    ASSERT_TRUE(start_toolkit());
    {
        const wn::SystemCalls saved = wn::system_calls();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Scorvane. By Tellurim");
        auto* inner = new wxPanel(frame);
        frame->Show();
        HWND window = static_cast<HWND>(frame->GetHWND());
        SetForegroundWindow(window);
        ASSERT_EQ(GetForegroundWindow(), window) << "the window could not be brought in front";
        start_notifications();
        auto& calls = wn::system_calls();
        ASSERT_TRUE(calls.host_provider) << "UiaHostProviderFromHwnd was not found";
        SystemSeen seen;
        system_seen = &seen;
        calls.raise_notification = record_raise;
        calls.toast = nullptr;
        calls.balloon = [](wxWindow*, const wxString&, const wxString&) { return true; };
        EXPECT_TRUE(tell_desktop(inner, news));
        ASSERT_EQ(seen.raised.size(), 1u);
        EXPECT_NE(seen.raised[0].provider, nullptr);
        EXPECT_EQ(seen.raised[0].text, news_wide);
        // Another program in front: nothing raised.
        seen.raised.clear();
        calls.foreground = GetDesktopWindow;
        EXPECT_TRUE(tell_desktop(inner, news));
        EXPECT_TRUE(seen.raised.empty());
        system_seen = nullptr;
        wn::system_calls() = saved;
        frame->Destroy();
    }
    wxEntryCleanup();
}
