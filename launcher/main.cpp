// Scorvane: loads the application library "program" from the folder of this
// executable (or, installed, from its library folder), calls its one
// initialisation entry point and ends when it returns.
#include <cstdio>

#include "launcher/library.hpp"

int main() {
    constexpr const char* entry_name = "scorvane_program_init";
    entry_fn init = nullptr;
    if (!load_program(entry_name, init)) return 1;
    if (!init) {
        std::fprintf(stderr, "Scorvane: the library program has no entry point %s\n", entry_name);
        return 1;
    }
    init();
    return 0;
}
