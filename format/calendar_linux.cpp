// Linux: the day written by ICU, from its CLDR data.
#include "format/calendar.hpp"

#include <map>
#include <memory>

#include <date/date.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/ustring.h>

namespace scorvane {

namespace {

struct Closer {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using Format = std::unique_ptr<UDateFormat, Closer>;

// A formatter of day, month in words and year in the language's order, in
// UTC, with the Gregorian calendar for every year as the rest of the program
// counts them.
Format day_format(const std::string& language) {
    const std::string locale = language + "@numbers=latn";
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(locale.c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    UChar pattern[128];
    const UChar skeleton[] = u"dMMMMy";
    const int32_t length = udatpg_getBestPattern(generator, skeleton, -1, pattern, 128, &status);
    udatpg_close(generator);
    if (U_FAILURE(status) || length >= 128) return nullptr;
    Format format(udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), u"UTC", -1, pattern, length, &status));
    if (U_FAILURE(status)) return nullptr;
    UCalendar* calendar = ucal_open(u"UTC", -1, locale.c_str(), UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) return nullptr;
    ucal_setGregorianChange(calendar, -1e300, &status);
    udat_setCalendar(format.get(), calendar);
    ucal_close(calendar);
    if (U_FAILURE(status)) return nullptr;
    return format;
}

}  // namespace

std::string written_day(int year, unsigned month, unsigned day, const std::string& language) {
    // One formatter a language and thread: opening one reads the locale's data.
    thread_local std::map<std::string, Format> formats;
    auto found = formats.find(language);
    if (found == formats.end()) found = formats.emplace(language, day_format(language)).first;
    if (!found->second) return {};
    const auto days = date::sys_days(date::year_month_day{date::year(year), date::month(month), date::day(day)});
    const UDate noon = (static_cast<double>(days.time_since_epoch().count()) * 86400.0 + 43200.0) * 1000.0;
    UErrorCode status = U_ZERO_ERROR;
    UChar text[256];
    const int32_t length = udat_format(found->second.get(), noon, text, 256, nullptr, &status);
    if (U_FAILURE(status) || length >= 256) return {};
    char utf8[1024];
    int32_t written = 0;
    u_strToUTF8(utf8, sizeof utf8, &written, text, length, &status);
    if (U_FAILURE(status) || written >= static_cast<int32_t>(sizeof utf8)) return {};
    return std::string(utf8, static_cast<size_t>(written));
}

}  // namespace scorvane
