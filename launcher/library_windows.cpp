// Windows: program.dll beside Scorvane.exe, by its full path. Windows' own
// DLLs only from the system folder, never from the current folder.
#include "launcher/library.hpp"

#include <cstdio>
#include <iterator>
#include <string>

#include <windows.h>

namespace {

std::wstring own_folder() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    std::wstring path(buf, n);
    auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

}  // namespace

bool load_program(const char* entry_name, entry_fn& entry) {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    std::wstring file = own_folder() + L"program.dll";
    HMODULE lib = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!lib) {
        unsigned long code = GetLastError();
        std::fprintf(stderr, "Scorvane: cannot load the library program.dll (error %lu)\n", code);
        // A GUI program has no console to show that line: say it in a box too.
        std::wstring text = L"Scorvane cannot load its library:\n" + file +
                            L"\n\nprogram.dll must stay in the same folder as Scorvane.exe. Error " +
                            std::to_wstring(code) + L".";
        MessageBoxW(nullptr, text.c_str(), L"Scorvane", MB_OK | MB_ICONERROR);
        return false;
    }
    entry = reinterpret_cast<entry_fn>(GetProcAddress(lib, entry_name));
    return true;
}
