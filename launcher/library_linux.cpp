// Linux: libprogram.so beside the launcher in a build folder; in an
// installed tree in the program's own library folder, found from the
// launcher's folder (for /usr/bin/Scorvane: /usr/lib/<triplet>/scorvane/).
#include "launcher/library.hpp"

#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

// Where an installed tree keeps the library, relative to the launcher's folder.
#ifndef SCORVANE_INSTALLED_LIBRARY_FOLDER
#define SCORVANE_INSTALLED_LIBRARY_FOLDER "../lib/scorvane"
#endif

namespace {

std::string own_folder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    auto cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

bool load_program(const char* entry_name, entry_fn& entry) {
    void* lib = nullptr;
    std::string why;
    for (const char* place : {"", SCORVANE_INSTALLED_LIBRARY_FOLDER "/"}) {
        std::string file = own_folder() + place + "libprogram.so";
        if (access(file.c_str(), F_OK) != 0) continue;
        lib = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (lib) break;
        const char* error = dlerror();
        why = error ? error : "unknown error";
    }
    if (!lib) {
        if (why.empty()) why = "libprogram.so is neither beside the launcher nor in " SCORVANE_INSTALLED_LIBRARY_FOLDER;
        std::fprintf(stderr, "Scorvane: cannot load the library program: %s\n", why.c_str());
        return false;
    }
    entry = reinterpret_cast<entry_fn>(dlsym(lib, entry_name));
    return true;
}
