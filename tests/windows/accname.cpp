// Reads what a screen reader reads through MSAA from a window of another
// program: for every visible list view in it, the list's accessible name and
// role, its rows as accessible children, and which row has the focus.
//
//   accname.exe            answers one query per line of standard input: the
//                          line is a window title; the answer is one line of
//                          JSON (a list per visible list view; [] when no
//                          such window exists)
//   accname.exe --icon T   prints "1" when window T has a big and a small icon
#include <windows.h>

#include <oleacc.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Null gives an empty string. With the default length of -1 the text must end in a zero, which
// Windows then counts and converts too, so it is cut off at the end; with an explicit length no
// terminator is written and nothing may be cut.
std::string utf8(const wchar_t* text, int length = -1) {
    if (!text) return {};
    // The first call, without a buffer, only asks for the size; the second one converts. A size of
    // 0, from a failure or empty input, leaves the result empty.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();  // the terminating zero
    return out;
}

std::wstring wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    if (!out.empty()) out.pop_back();
    return out;
}

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

VARIANT child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// accName of `id`, or null in JSON when it has none.
std::string name_of(IAccessible* acc, long id) {
    BSTR name = nullptr;
    if (acc->get_accName(child(id), &name) != S_OK || !name) return "null";
    // The length comes from the BSTR itself, so a name that is present but empty is written as ""
    // and stays distinct from null. The caller owns the string and frees it once copied.
    std::string text = utf8(name, static_cast<int>(SysStringLen(name)));
    SysFreeString(name);
    return json_text(text);
}

std::string describe(HWND list, HWND focus) {
    std::string out = "{\"hwnd\":" + std::to_string(reinterpret_cast<std::uintptr_t>(list)) +
                      ",\"focused\":" + std::string(list == focus ? "true" : "false");
    IAccessible* acc = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&acc));
    std::string how = "AccessibleObjectFromWindow";
    if (FAILED(hr) || !acc) {
        // The same exchange by hand, as Windows itself makes it (flags 0).
        DWORD_PTR result = 0;
        // A timeout, or an answer of zero or less, leaves hr and acc as the first attempt left
        // them, so the check below reports the error.
        if (SendMessageTimeoutW(list, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG, 5000,
                                &result) &&
            static_cast<LRESULT>(result) > 0)
            hr = ObjectFromLresult(static_cast<LRESULT>(result), IID_IAccessible, 0, reinterpret_cast<void**>(&acc));
        how = "WM_GETOBJECT";
        if (FAILED(hr) || !acc) {
            char why[96];
            std::snprintf(why, sizeof why, "no accessible object: WM_GETOBJECT %lld, %08lx",
                          static_cast<long long>(result), static_cast<unsigned long>(hr));
            return out + ",\"error\":" + json_text(why) + "}";
        }
    }
    out += ",\"how\":\"" + how + "\"";
    out += ",\"name\":" + name_of(acc, CHILDID_SELF);
    VARIANT role;
    VariantInit(&role);
    long role_id = -1;
    if (acc->get_accRole(child(CHILDID_SELF), &role) == S_OK && role.vt == VT_I4) role_id = role.lVal;
    out += ",\"role\":" + std::to_string(role_id);
    // If the count can't be read, -1 keeps the loop from running, and the rows come out as [] just
    // as for an empty list.
    long count = -1;
    if (acc->get_accChildCount(&count) != S_OK) count = -1;
    out += ",\"rows\":[";
    // Child ids start at 1, as 0 is CHILDID_SELF, the list itself. A nameless row still adds null,
    // so positions in the array keep matching focused_row.
    for (long i = 1; i <= count; ++i) {
        if (i > 1) out += ",";
        out += name_of(acc, i);
    }
    out += "]";
    VARIANT focused;
    VariantInit(&focused);
    long focused_row = -1;
    // Turns the 1-based child id into a 0-based row: child 3 gives 2. Focus on the list itself
    // (0), or an answer that is no number, leaves -1.
    if (acc->get_accFocus(&focused) == S_OK && focused.vt == VT_I4 && focused.lVal > 0) focused_row = focused.lVal - 1;
    VariantClear(&focused);
    out += ",\"focused_row\":" + std::to_string(focused_row) + "}";
    acc->Release();
    return out;
}

struct Found {
    std::vector<HWND> lists;
};

// Called for each descendant window; param carries the address of query()'s Found. Returning TRUE
// keeps the enumeration going, so a window with several lists yields them all.
BOOL CALLBACK collect(HWND window, LPARAM param) {
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (std::wstring(cls) == L"SysListView32" && IsWindowVisible(window))
        reinterpret_cast<Found*>(param)->lists.push_back(window);
    return TRUE;
}

std::string query(const std::wstring& title) {
    HWND top = FindWindowW(nullptr, title.c_str());
    if (!top) return "[]";
    GUITHREADINFO gui{};
    // GetGUIThreadInfo fails unless the size is set first. It is asked about the other window's
    // thread, since the focus belongs to that program; on failure every list reports focused as
    // false.
    gui.cbSize = sizeof gui;
    HWND focus = nullptr;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &gui)) focus = gui.hwndFocus;
    Found found;
    EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&found));
    std::string out = "[";
    for (size_t i = 0; i < found.lists.size(); ++i) {
        if (i) out += ",";
        out += describe(found.lists[i], focus);
    }
    return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc == 3 && std::string(argv[1]) == "--icon") {
        HWND top = FindWindowW(nullptr, wide(argv[2]).c_str());
        DWORD_PTR big = 0, small = 0;
        if (top) {
            SendMessageTimeoutW(top, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 5000, &big);
            SendMessageTimeoutW(top, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 5000, &small);
        }
        // A message that times out leaves its handle 0, which counts as a missing icon.
        std::printf("%d\n", top && big && small ? 1 : 0);
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        // With a CRLF line ending the '\r' would stay in the title, and no window would match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string answer = query(wide(line)) + "\n";
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        // Output to a pipe is buffered, so without the flush a caller waiting for this answer
        // before its next query would hang.
        std::fflush(stdout);
    }
    CoUninitialize();
    return 0;
}
