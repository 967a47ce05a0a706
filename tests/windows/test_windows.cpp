// What only Windows has: the zone found from Windows' own zone through the
// CLDR table, the zone data beside the program, the settings file in
// %APPDATA%, and the service client on Windows' sockets and TLS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

// wxWidgets first: it brings Windows' headers in the order they need.
#include <wx/init.h>

#include <windows.h>

#include <date/tz.h>

#include "format/dates.hpp"
#include "format/zone_data.hpp"
#include "service/request.hpp"
#include "shell/startup.hpp"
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
        saved_base_ = baseurl;
        saved_headers_ = headers;
        baseurl = *url;
        headers = {{"X-Auth-Token", *token}};
    }
    void TearDown() override {
        baseurl = saved_base_;
        headers = saved_headers_;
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
    headers = {{"X-Auth-Token", std::string(32, '0')}};
    testing::internal::CaptureStdout();
    Doc doc = request("competitions");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(doc->is_string());
    EXPECT_EQ(doc->get<std::string>(), service_error_text);
    EXPECT_EQ(out, baseurl + "competitions\n");
}

TEST_F(WindowsService, NoServiceGivesTheNotSentText) {
    baseurl = "http://127.0.0.1:9/v4/";
    testing::internal::CaptureStdout();
    Doc doc = request("competitions");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(doc->is_string());
    EXPECT_EQ(doc->get<std::string>(), not_sent_text);
    EXPECT_EQ(out, "");
}
