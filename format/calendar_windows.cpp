// Windows: the day written by the system's own locale data (GetDateFormatEx),
// with the locale's long date less its weekday.
#include "format/calendar.hpp"

#include <string>

#include <windows.h>

#include "format/wide_windows.hpp"

namespace scorvane {

namespace {

// The Windows locale for a catalogue's language: "pt_BR" -> "pt-BR", a
// language alone resolved to its usual country. Arabic takes Egypt's, whose
// calendar is the Gregorian one (Saudi Arabia's counts in the Hijri years).
std::wstring locale_of(const std::string& language) {
    if (language == "ar") return L"ar-EG";
    std::wstring name = widen(language);
    for (wchar_t& c : name)
        if (c == L'_') c = L'-';
    if (name.find(L'-') != std::wstring::npos) return name;
    wchar_t resolved[LOCALE_NAME_MAX_LENGTH];
    if (ResolveLocaleName(name.c_str(), resolved, LOCALE_NAME_MAX_LENGTH) > 0) return resolved;
    return name;
}

// The locale's long date with the weekday ("dddd", "ddd") and what joins it taken out.
std::wstring without_weekday(std::wstring picture) {
    for (;;) {
        const auto at = picture.find(L"ddd");
        if (at == std::wstring::npos) break;
        auto end = at;
        while (end < picture.size() && picture[end] == L'd') ++end;
        // The separator after it (", " or " "), else the one before it.
        auto after = end;
        while (after < picture.size() && (picture[after] == L',' || picture[after] == L' ' || picture[after] == L'\x060C'))
            ++after;
        if (after > end) {
            picture.erase(at, after - at);
        } else {
            auto before = at;
            while (before > 0 && (picture[before - 1] == L',' || picture[before - 1] == L' ' || picture[before - 1] == L'\x060C'))
                --before;
            picture.erase(before, end - before);
        }
    }
    return picture;
}

}  // namespace

std::string written_day(int year, unsigned month, unsigned day, const std::string& language) {
    // The system's dates start in 1601.
    if (year < 1601 || year > 9999) return {};
    const std::wstring locale = locale_of(language);
    wchar_t picture[128];
    if (GetLocaleInfoEx(locale.c_str(), LOCALE_SLONGDATE, picture, 128) <= 0) return {};
    const std::wstring format = without_weekday(picture);
    SYSTEMTIME when{};
    when.wYear = static_cast<WORD>(year);
    when.wMonth = static_cast<WORD>(month);
    when.wDay = static_cast<WORD>(day);
    wchar_t text[256];
    const int n = GetDateFormatEx(locale.c_str(), 0, &when, format.c_str(), text, 256, nullptr);
    if (n <= 1) return {};
    return narrow(text);
}

}  // namespace scorvane
