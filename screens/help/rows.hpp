#pragma once
// Rows of the keys screen (F1) and of the followed teams and matches.
#include <string>
#include <vector>

namespace scorvane {

// One row a key or group of keys, with what it does on every screen.
std::vector<std::string> key_rows();

}  // namespace scorvane
