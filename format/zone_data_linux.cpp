// Linux: the system's zone files, and the machine's zone by its database name.
#include "format/zone_data.hpp"

#include <date/tz.h>

namespace scorvane {

void use_own_zone_data() {}

std::string machine_zone_name() { return std::string(date::current_zone()->name()); }

}  // namespace scorvane
