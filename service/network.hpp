#pragma once
// How this system reaches the network, where that differs by platform: the
// user's proxy settings and the checks made on certificates. One file a
// platform: network_linux.cpp, network_windows.cpp.
#include <string>

#include <curl/curl.h>

namespace scorvane {

// Applies the system's network settings for `url` to the handle, before a
// transfer. Where libcurl follows the system's conventions itself (the proxy
// variables of the environment on Linux), there is nothing to add.
void use_system_network(CURL* handle, const std::string& url);

}  // namespace scorvane
