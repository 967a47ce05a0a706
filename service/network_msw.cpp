// Windows: the user's proxy configuration and Schannel's certificate checks.
#include "service/network.hpp"

#ifdef _WIN32

namespace scorvane {

void use_system_network(CURL*, const std::string&) {}

}  // namespace scorvane

#endif
