// Linux: libcurl reads the proxy variables of the
// environment (https_proxy, no_proxy, ...) itself, and OpenSSL checks the
// certificates against the system's store.
#include "service/network.hpp"

namespace scorvane {

void use_system_network(CURL*, const std::string&) {}

}  // namespace scorvane
