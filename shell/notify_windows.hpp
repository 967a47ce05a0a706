#pragma once
// The Windows side of the desktop's notifications, as far as its tests need
// to see into it: the calls it makes to the system, gathered in one table so
// that a test can put a recorder in the place of a call and see exactly what
// reached the system; the toast's XML; the identity of the Start-menu
// shortcut. Only notify_windows.cpp and the Windows tests include this.
#include <functional>
#include <string>

#include <windows.h>
#include <oleauto.h>

struct IRawElementProviderSimple;
class wxString;
class wxWindow;

namespace scorvane::windows_notify {

// The application identity (AppUserModelID) that toasts are shown under and
// that the installer's Start-menu shortcut "Scorvane.lnk" carries. Windows
// shows a desktop program's toasts only when a shortcut in the Start menu
// carries the identity they are sent with.
inline constexpr wchar_t app_id[] = L"Tellurim.Scorvane";

// UI Automation's NotificationKind_Other and NotificationProcessing_ImportantAll
// (MinGW's headers lack both): a notification of its own kind, every one of
// them spoken in turn, none dropped for a later one.
inline constexpr int uia_kind_other = 4;
inline constexpr int uia_processing_important_all = 0;

// What the user's "notifications off" gives back from the toast call: no
// balloon then either, the window's own notice tells the news instead.
inline constexpr HRESULT toasts_turned_off = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

struct SystemCalls {
    // UIAutomationCore.dll's, looked up at run time by start_notifications():
    // null where the system lacks them (the notification event came with
    // Windows 10 version 1709; wine has none).
    HRESULT(WINAPI* host_provider)(HWND window, IRawElementProviderSimple** provider) = nullptr;
    HRESULT(WINAPI* raise_notification)(IRawElementProviderSimple* provider, int kind, int processing, BSTR text,
                                        BSTR activity_id) = nullptr;
    // The window in front, whichever program's it is.
    HWND(WINAPI* foreground)() = GetForegroundWindow;
    // Shows a toast of `xml` under the identity `app`; empty when toasts
    // cannot be shown (before Windows 8, under wine, or when no Start-menu
    // shortcut carries the identity).
    std::function<HRESULT(const wchar_t* app, const std::wstring& xml)> toast;
    // A balloon of the notification area (the toolkit's notification message).
    std::function<bool(wxWindow* window, const wxString& title, const wxString& text)> balloon;
};

// The calls in use; start_notifications() fills in what the system offers.
SystemCalls& system_calls();

// The toast of one piece of news: `title` and `text` (UTF-8) as its two lines.
std::wstring toast_xml(const std::string& title, const std::string& text);

// Whether the shortcut `link` carries app_id. A shortcut to the program `exe`
// that lacks it (an installer that could not write it, an older version's
// shortcut) is given it first.
bool shortcut_has_identity(const std::wstring& link, const std::wstring& exe);

// The Start-menu shortcut the installer makes: the user's Programs folder's
// Scorvane.lnk.
std::wstring start_menu_shortcut();

}  // namespace scorvane::windows_notify
