#pragma once
// What the kernel says about a process's memory.
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

// VmRSS of the process `pid` ("self" for this one) in KiB, or -1.
inline long resident_kib(const std::string& pid = "self") {
    std::FILE* f = std::fopen(("/proc/" + pid + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kib;
}

}  // namespace bench
