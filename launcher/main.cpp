// Scorvane: loads the application library "program" from the folder of this
// executable (or, installed, from its library folder), calls its one
// initialisation entry point and ends when it returns.
#include <cstdio>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

// Where an installed tree keeps the library, relative to the launcher's folder.
#ifndef SCORVANE_INSTALLED_LIBRARY_FOLDER
#define SCORVANE_INSTALLED_LIBRARY_FOLDER "../lib/scorvane"
#endif
#endif

namespace {

constexpr const char* entry_name = "scorvane_program_init";
using entry_fn = void (*)();

#ifdef _WIN32
std::wstring own_folder() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    std::wstring path(buf, n);
    auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}
#else
std::string own_folder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    auto cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
#endif

}  // namespace

int main() {
#ifdef _WIN32
    // Windows' own DLLs only from the system folder, never from the current
    // folder; program.dll by its full path, with what it needs beside it.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    std::wstring file = own_folder() + L"program.dll";
    HMODULE lib = LoadLibraryExW(file.c_str(), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!lib) {
        unsigned long code = GetLastError();
        std::fprintf(stderr, "Scorvane: cannot load the library program.dll (error %lu)\n", code);
        // A GUI program has no console to show that line: say it in a box too.
        std::wstring text = L"Scorvane cannot load its library:\n" + file +
                            L"\n\nprogram.dll must stay in the same folder as Scorvane.exe. Error " +
                            std::to_wstring(code) + L".";
        MessageBoxW(nullptr, text.c_str(), L"Scorvane", MB_OK | MB_ICONERROR);
        return 1;
    }
    auto init = reinterpret_cast<entry_fn>(GetProcAddress(lib, entry_name));
#else
    // Beside the launcher in a build folder; in an installed tree in the
    // program's own library folder, found from the launcher's folder (for
    // /usr/bin/Scorvane: /usr/lib/<triplet>/scorvane/libprogram.so). Both are
    // fixed places relative to the launcher's own folder, never a search path.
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
        return 1;
    }
    auto init = reinterpret_cast<entry_fn>(dlsym(lib, entry_name));
#endif
    if (!init) {
        std::fprintf(stderr, "Scorvane: the library program has no entry point %s\n", entry_name);
        return 1;
    }
    init();
    return 0;
}
