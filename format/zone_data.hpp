#pragma once
// Where the time-zone database and the machine's own zone come from: the one
// place where Linux and Windows differ in finding the local zone. Linux has
// the system's zone files and names its zone in the database's terms.
// Windows has neither: the program carries the zone data (the folder
// "tzdata" beside its library, with CLDR's table from Windows' zone names to
// the database's names) and maps Windows' own zone through that table.
// One file a platform: zone_data_linux.cpp, zone_data_windows.cpp.
#include <string>

namespace scorvane {

// Points the time-zone database at the program's own zone data where the
// system has none; does nothing elsewhere. Safe to call more than once; must
// run before the first zone is looked up.
void use_own_zone_data();

// The database name of the machine's zone ("Europe/Berlin"); throws when it
// cannot be found.
std::string machine_zone_name();

#ifdef _WIN32
// The database name for Windows' zone `windows_name` ("W. Europe Standard
// Time") in the country `territory` (ISO 3166 code, "NL"), or the zone's
// name for the whole world when the table has none for that country; empty
// when the table does not know the Windows zone at all.
std::string windows_zone_to_iana(const std::string& windows_name, const std::string& territory);
#endif

}  // namespace scorvane
