// Windows: a new file takes the access list of its folder, the user's own
// configuration folder, which other users cannot read; CREATE_NEW fails on
// anything already there under that name.
#include "service/private_file.hpp"
#include "format/words.hpp"

#include <windows.h>

namespace scorvane {

namespace {
std::string error_text(DWORD code) { return fill(tr("Windows error %s"), {std::to_string(code)}); }
}  // namespace

NewFile write_new_private_file(const std::filesystem::path& file, std::string_view text, std::string& why) {
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return NewFile::exists;
        why = error_text(code);
        return NewFile::failed;
    }
    const char* at = text.data();
    size_t left = text.size();
    bool ok = true;
    while (ok && left > 0) {
        DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD wrote = 0;
        ok = WriteFile(out, at, chunk, &wrote, nullptr) && wrote > 0;
        at += wrote;
        left -= wrote;
    }
    if (ok) ok = FlushFileBuffers(out) != 0;
    if (!ok) why = error_text(GetLastError());
    CloseHandle(out);
    if (!ok) DeleteFileW(file.c_str());
    return ok ? NewFile::made : NewFile::failed;
}

}  // namespace scorvane
