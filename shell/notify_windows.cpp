// Windows: the news go out as a toast under the application identity that
// the Start-menu shortcut carries (Windows 8 and later), else as a balloon of
// the notification area (the toolkit's notification message). While Scorvane
// is in front, each piece of news is also raised as a UI Automation
// notification, which NVDA and Narrator speak at once. Whatever is newer than
// Windows 7 is looked up at run time, so that the program still starts where
// it is missing (older Windows, wine).
#include "shell/notify.hpp"
#include "shell/notify_windows.hpp"

#include <wx/log.h>
#include <wx/notifmsg.h>
#include <wx/string.h>
#include <wx/window.h>

#include <windows.h>

#include <hstring.h>
#include <inspectable.h>
#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>
#include <utility>
#include <vector>

namespace scorvane {
namespace windows_notify {
namespace {

// --- the Windows Runtime's toasts, declared here (MinGW's headers lack them).
// Only the methods used, in the order of the interfaces' tables
// (Windows.UI.Notifications, Windows.Data.Xml.Dom); each begins after
// IInspectable's own three.

struct IXmlDocumentIO : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
};
struct IToastNotifier : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Show(IInspectable* toast) = 0;
    virtual HRESULT STDMETHODCALLTYPE Hide(IInspectable* toast) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Setting(int* setting) = 0;
};
struct IToastNotificationFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(IInspectable* xml_document, IInspectable** toast) = 0;
};
struct IToastNotificationManagerStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(IToastNotifier** notifier) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING app, IToastNotifier** notifier) = 0;
};

const IID iid_manager_statics = {0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};
const IID iid_notification_factory = {0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};
const IID iid_xml_document = {0xf7f3a506, 0x1e87, 0x42d6, {0xbc, 0xfb, 0xb8, 0xc8, 0x09, 0xfa, 0x54, 0x94}};
const IID iid_xml_document_io = {0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};
// The shortcut's System.AppUserModel.ID.
const PROPERTYKEY key_app_user_model_id = {{0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}}, 5};
// NotificationSetting_Enabled: the user lets Scorvane's toasts through.
constexpr int notifications_enabled = 0;

// A COM pointer that releases what it holds.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_) p_->Release();
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** put() { return &p_; }
    void** put_void() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// combase.dll's Windows Runtime entry points (Windows 8 and later).
struct Runtime {
    HRESULT(WINAPI* get_factory)(HSTRING, REFIID, void**) = nullptr;
    HRESULT(WINAPI* activate)(HSTRING, IInspectable**) = nullptr;
    HRESULT(WINAPI* create_string)(LPCWSTR, UINT32, HSTRING*) = nullptr;
    HRESULT(WINAPI* delete_string)(HSTRING) = nullptr;
    bool ok() const { return get_factory && activate && create_string && delete_string; }
};

template <class F>
void look_up(HMODULE module, const char* name, F& into) {
    into = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Windows' own copy of a system library, never one lying beside the program.
HMODULE system_library(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += name;
    return LoadLibraryW(path.c_str());
}

const Runtime& runtime() {
    static const Runtime found = [] {
        Runtime rt;
        HMODULE combase = system_library(L"combase.dll");
        look_up(combase, "RoGetActivationFactory", rt.get_factory);
        look_up(combase, "RoActivateInstance", rt.activate);
        look_up(combase, "WindowsCreateString", rt.create_string);
        look_up(combase, "WindowsDeleteString", rt.delete_string);
        return rt;
    }();
    return found;
}

// A Windows Runtime string, deleted again.
class HString {
public:
    HString(const Runtime& rt, const std::wstring& text) : rt_(rt) {
        if (FAILED(rt.create_string(text.c_str(), static_cast<UINT32>(text.size()), &s_))) s_ = nullptr;
    }
    HString(const HString&) = delete;
    HString& operator=(const HString&) = delete;
    ~HString() {
        if (s_) rt_.delete_string(s_);
    }
    HSTRING get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    const Runtime& rt_;
    HSTRING s_ = nullptr;
};

bool toasts_exist(const Runtime& rt) {
    if (!rt.ok()) return false;
    HString name(rt, L"Windows.UI.Notifications.ToastNotificationManager");
    Com<IToastNotificationManagerStatics> manager;
    return name && SUCCEEDED(rt.get_factory(name.get(), iid_manager_statics, manager.put_void())) && manager;
}

HRESULT show_toast(const Runtime& rt, const wchar_t* app, const std::wstring& xml) {
    HString manager_name(rt, L"Windows.UI.Notifications.ToastNotificationManager");
    HString document_name(rt, L"Windows.Data.Xml.Dom.XmlDocument");
    HString toast_name(rt, L"Windows.UI.Notifications.ToastNotification");
    HString app_name(rt, app);
    HString content(rt, xml);
    if (!manager_name || !document_name || !toast_name || !app_name || !content) return E_OUTOFMEMORY;

    Com<IToastNotificationManagerStatics> manager;
    HRESULT hr = rt.get_factory(manager_name.get(), iid_manager_statics, manager.put_void());
    if (FAILED(hr)) return hr;
    Com<IToastNotifier> notifier;
    if (FAILED(hr = manager->CreateToastNotifierWithId(app_name.get(), notifier.put()))) return hr;
    int setting = notifications_enabled;
    if (SUCCEEDED(notifier->get_Setting(&setting)) && setting != notifications_enabled) return toasts_turned_off;

    Com<IInspectable> document;
    if (FAILED(hr = rt.activate(document_name.get(), document.put()))) return hr;
    Com<IXmlDocumentIO> io;
    if (FAILED(hr = document->QueryInterface(iid_xml_document_io, io.put_void()))) return hr;
    if (FAILED(hr = io->LoadXml(content.get()))) return hr;
    Com<IInspectable> as_document;
    if (FAILED(hr = document->QueryInterface(iid_xml_document, as_document.put_void()))) return hr;

    Com<IToastNotificationFactory> factory;
    if (FAILED(hr = rt.get_factory(toast_name.get(), iid_notification_factory, factory.put_void()))) return hr;
    Com<IInspectable> toast;
    if (FAILED(hr = factory->CreateToastNotification(as_document.get(), toast.put()))) return hr;
    return notifier->Show(toast.get());
}

bool show_balloon(wxWindow* window, const wxString& title, const wxString& text) {
    // A notification area that will not take the icon is no error to show
    // in a box: the window's own notice takes the text instead.
    wxLogNull quiet;
    wxNotificationMessage message(title, text, window);
    return message.Show(wxNotificationMessage::Timeout_Auto);
}

std::wstring own_program() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
}

// COM for the shell's objects, for as long as the object lives, when the
// thread has none yet (the toolkit has set it up on its main thread).
struct ComHere {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~ComHere() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

// Whether Scorvane (any window of its own: the main window, a message box)
// is what the user has in front.
bool in_front(const SystemCalls& calls) {
    HWND front = calls.foreground ? calls.foreground() : nullptr;
    if (!front) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(front, &process);
    return process == GetCurrentProcessId();
}

void raise_uia_notification(const SystemCalls& calls, HWND window, const wxString& text) {
    if (!calls.host_provider || !calls.raise_notification || !window) return;
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(calls.host_provider(window, &provider)) || !provider) return;
    BSTR said = SysAllocStringLen(text.wc_str(), static_cast<UINT>(text.length()));
    BSTR activity = SysAllocString(L"Scorvane.News");
    if (said && activity) calls.raise_notification(provider, uia_kind_other, uia_processing_important_all, said, activity);
    SysFreeString(said);
    SysFreeString(activity);
    reinterpret_cast<IUnknown*>(provider)->Release();
}

}  // namespace

SystemCalls& system_calls() {
    static SystemCalls calls = [] {
        SystemCalls c;
        c.balloon = show_balloon;
        return c;
    }();
    return calls;
}

std::wstring toast_xml(const std::string& title, const std::string& text) {
    auto escaped = [](const std::string& utf8) {
        const wxString wide = wxString::FromUTF8(utf8);
        std::wstring out;
        for (wchar_t c : wide.ToStdWstring()) {
            switch (c) {
                case L'&': out += L"&amp;"; break;
                case L'<': out += L"&lt;"; break;
                case L'>': out += L"&gt;"; break;
                case L'"': out += L"&quot;"; break;
                case L'\'': out += L"&apos;"; break;
                default:
                    // Control characters have no place in an XML document:
                    // one would make the whole toast fail to load.
                    out += (c < 0x20 && c != L'\t') ? L' ' : c;
            }
        }
        return out;
    };
    // ToastText02: a bold first line and the text beneath, wrapped (Windows 8
    // and later alike).
    return L"<toast><visual><binding template=\"ToastText02\"><text id=\"1\">" + escaped(title) +
           L"</text><text id=\"2\">" + escaped(text) + L"</text></binding></visual></toast>";
}

bool shortcut_has_identity(const std::wstring& link, const std::wstring& exe) {
    if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    ComHere com;
    Com<IShellLinkW> shortcut;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shortcut.put_void())))
        return false;
    Com<IPersistFile> file;
    Com<IPropertyStore> properties;
    if (FAILED(shortcut->QueryInterface(IID_IPersistFile, file.put_void())) ||
        FAILED(shortcut->QueryInterface(IID_IPropertyStore, properties.put_void())) ||
        FAILED(file->Load(link.c_str(), STGM_READ)))
        return false;

    PROPVARIANT value;
    PropVariantInit(&value);
    bool carries = SUCCEEDED(properties->GetValue(key_app_user_model_id, &value)) && value.vt == VT_LPWSTR &&
                   value.pwszVal && std::wcscmp(value.pwszVal, app_id) == 0;
    PropVariantClear(&value);
    if (carries) return true;

    // Only a shortcut to this very program is given the identity: another's
    // is not Scorvane's to change.
    wchar_t target[MAX_PATH] = {};
    if (FAILED(shortcut->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) || exe.empty() ||
        CompareStringOrdinal(target, -1, exe.c_str(), -1, TRUE) != CSTR_EQUAL)
        return false;
    PROPVARIANT identity;
    PropVariantInit(&identity);
    identity.vt = VT_LPWSTR;
    identity.pwszVal = const_cast<wchar_t*>(app_id);  // copied by SetValue
    if (FAILED(properties->SetValue(key_app_user_model_id, identity)) || FAILED(properties->Commit()) ||
        FAILED(file->Save(link.c_str(), TRUE)))
        return false;
    // Read back from the file: a shell that accepts the value but does not
    // keep it gives no toasts either.
    Com<IShellLinkW> again;
    Com<IPersistFile> again_file;
    Com<IPropertyStore> again_properties;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, again.put_void())) ||
        FAILED(again->QueryInterface(IID_IPersistFile, again_file.put_void())) ||
        FAILED(again->QueryInterface(IID_IPropertyStore, again_properties.put_void())) ||
        FAILED(again_file->Load(link.c_str(), STGM_READ)))
        return false;
    PropVariantInit(&value);
    carries = SUCCEEDED(again_properties->GetValue(key_app_user_model_id, &value)) && value.vt == VT_LPWSTR &&
              value.pwszVal && std::wcscmp(value.pwszVal, app_id) == 0;
    PropVariantClear(&value);
    return carries;
}

std::wstring start_menu_shortcut() {
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &folder)) && folder)
        path = std::wstring(folder) + L"\\Scorvane.lnk";
    CoTaskMemFree(folder);
    return path;
}

}  // namespace windows_notify

void start_notifications() {
    using namespace windows_notify;
    SystemCalls& calls = system_calls();
    // The taskbar groups Scorvane's windows, and Windows files its toasts,
    // under the same identity as the Start-menu shortcut's.
    SetCurrentProcessExplicitAppUserModelID(app_id);

    static HMODULE uia = system_library(L"UIAutomationCore.dll");
    look_up(uia, "UiaHostProviderFromHwnd", calls.host_provider);
    look_up(uia, "UiaRaiseNotificationEvent", calls.raise_notification);

    // The installer gives its shortcut the identity; one that lacks it (an
    // older installer's, or one whose writing failed) is given it here.
    ComHere com;
    const Runtime& rt = runtime();
    if (toasts_exist(rt) && shortcut_has_identity(start_menu_shortcut(), own_program()))
        calls.toast = [&rt](const wchar_t* app, const std::wstring& xml) { return show_toast(rt, app, xml); };
    else
        calls.toast = nullptr;
}

bool tell_desktop(wxWindow* window, const std::string& text) {
    using namespace windows_notify;
    const SystemCalls& calls = system_calls();
    const wxString title = "Scorvane";
    const wxString message = wxString::FromUTF8(text);

    // A screen reader speaks a UI Automation notification at once, but only
    // of the program in front; the toast it may read too comes later, when
    // Windows shows it.
    HWND top = window ? GetAncestor(static_cast<HWND>(window->GetHWND()), GA_ROOT) : nullptr;
    if (top && in_front(calls)) raise_uia_notification(calls, top, message);

    if (calls.toast) {
        const HRESULT hr = calls.toast(app_id, toast_xml("Scorvane", text));
        if (SUCCEEDED(hr)) return true;
        // The user turned Scorvane's notifications off: a balloon would
        // either be dropped as well or go against that choice.
        if (hr == toasts_turned_off) return false;
    }
    return calls.balloon && calls.balloon(window, title, message);
}

}  // namespace scorvane
