// What only Windows has: the zone found from Windows' own zone through the
// CLDR table, the zone data beside the program, the settings file in
// %APPDATA%, the token in Credential Manager, the service client on Windows'
// sockets and TLS, the way the user's proxy settings give it, and what MSAA
// reads of the list and the settings dialog.
#include <gtest/gtest.h>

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
#include <wx/textctrl.h>

#include <windows.h>

#include <oleacc.h>
#include <wincred.h>

#include <date/tz.h>

#include "format/dates.hpp"
#include "format/zone_data.hpp"
#include "service/client.hpp"
#include "service/keyring.hpp"
#include "service/waiting.hpp"
#include "service/request.hpp"
#include "service/paths.hpp"
#include "shell/mywin.hpp"
#include "shell/screenlist.hpp"
#include "shell/settings_dialog.hpp"
#include "shell/startup.hpp"
#include "support.hpp"
#include "zone_keeper.hpp"

using namespace scorvane;

namespace {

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

TEST(WindowsListName, TheListsNameReachesMSAA) {
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "MSAA");
        auto* list = new ScreenList(frame, -1, wxLC_REPORT, "Screen Selection.");
        list->InsertColumn(0, "Heading.");
        list->SetRows({"First row", "Back."});
        frame->Show();

        auto accessible_name = [&]() -> std::string {
            IAccessible* acc = nullptr;
            HRESULT hr = AccessibleObjectFromWindow(static_cast<HWND>(list->GetHWND()),
                                                    static_cast<DWORD>(OBJID_CLIENT), accessible_iid,
                                                    reinterpret_cast<void**>(&acc));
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
        };
        EXPECT_EQ(accessible_name(), "Screen Selection.");
        for (const char* screen : {"Competition List.", "Seasons.", "Which table would you like?."}) {
            list->SetName(screen);
            EXPECT_EQ(accessible_name(), screen);
        }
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
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    {
        Client own;
        UseClient use(own);
        own.baseurl = *url;
        own.headers = {{"X-Auth-Token", *token}};
        competitions = request(competitions_path());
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
        ASSERT_TRUE(win->daylist);
        EXPECT_EQ(win->daylist->GetName(), "Today's matches.");
        std::vector<std::string> rows;
        for (long i = 0; i < win->daylist->GetRowCount(); ++i) rows.push_back(win->daylist->GetRowText(i).utf8_string());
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
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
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
