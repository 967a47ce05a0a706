// Windows: the program's own zone data, and Windows' zone mapped to its
// database name through CLDR's table.
#include "format/zone_data.hpp"

#include <sstream>
#include <stdexcept>

#include <date/tz.h>

#include <windows.h>

namespace scorvane {

namespace {

// The folder of the module (program.dll, or a test program) holding this code.
std::wstring own_folder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&use_own_zone_data), &self))
        return {};
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::string to_code_page(UINT page, const std::wstring& w, bool& lossy) {
    BOOL defaulted = FALSE;
    BOOL* check = page == CP_UTF8 ? nullptr : &defaulted;
    DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(page, flags, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, check);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(page, flags, w.c_str(), static_cast<int>(w.size()), out.data(), n, nullptr, check);
    lossy = defaulted != FALSE;
    return out;
}

// The date library opens its files by narrow names, which Windows reads in
// the ANSI code page. A folder whose name that code page cannot spell (a
// user name in another script, say) is given by its short name instead.
std::string narrow_path(const std::wstring& wide) {
    bool lossy = false;
    std::string ansi = to_code_page(CP_ACP, wide, lossy);
    if (!lossy) return ansi;
    std::wstring shorter(32768, L'\0');
    DWORD n = GetShortPathNameW(wide.c_str(), shorter.data(), static_cast<DWORD>(shorter.size()));
    if (n == 0 || n >= shorter.size()) return ansi;
    shorter.resize(n);
    return to_code_page(CP_ACP, shorter, lossy);
}

// The user's country as an ISO 3166 code ("NL"), or empty.
std::string user_country() {
    GEOID nation = GetUserGeoID(GEOCLASS_NATION);
    if (nation == GEOID_NOT_AVAILABLE) return {};
    wchar_t code[16] = {};
    if (GetGeoInfoW(nation, GEO_ISO2, code, 16, 0) <= 0) return {};
    bool lossy = false;
    return to_code_page(CP_UTF8, code, lossy);
}

}  // namespace

void use_own_zone_data() {
    static const bool done = [] {
        date::set_install(narrow_path(own_folder() + L"tzdata"));
        return true;
    }();
    (void)done;
}

std::string windows_zone_to_iana(const std::string& windows_name, const std::string& territory) {
    use_own_zone_data();
    std::string world;
    for (const auto& entry : date::get_tzdb().mappings) {
        if (entry.other != windows_name) continue;
        // A country's entry may list several zones; its first is the main one.
        std::string first;
        std::istringstream(entry.type) >> first;
        if (!territory.empty() && entry.territory == territory) return first;
        if (entry.territory == "001") world = first;
    }
    return world;
}

std::string machine_zone_name() {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
        throw std::runtime_error("Windows does not say which time zone it is in");
    bool lossy = false;
    std::string windows_name = to_code_page(CP_UTF8, zone.TimeZoneKeyName, lossy);
    if (windows_name.empty()) throw std::runtime_error("Windows' time zone has no name");
    std::string name = windows_zone_to_iana(windows_name, user_country());
    if (name.empty()) throw std::runtime_error("no database zone for Windows' zone " + windows_name);
    return name;
}

}  // namespace scorvane
