#pragma once
// A calendar day written as a language writes it, from the locale data of the
// system's own library: the month's name and the order of day, month and year
// ("1. Januar 2026", "1 de enero de 2026"). One file a platform:
// calendar_linux.cpp (ICU), calendar_windows.cpp (the system's locales).
#include <string>

namespace scorvane {

// The day in the language `language` names as the catalogues' folders do
// ("de", "pt_BR"); empty when the platform's data cannot write it. Digits are
// the Latin ones the rest of the rows use.
std::string written_day(int year, unsigned month, unsigned day, const std::string& language);

}  // namespace scorvane
