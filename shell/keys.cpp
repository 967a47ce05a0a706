#include "shell/keys.hpp"

#include <wx/defs.h>

namespace scorvane {

ListKey list_key(int key_code, int modifiers) {
    // Shift, Ctrl, Alt (and the Windows key) count; a held Caps or Num Lock does not.
    const int mods = modifiers & (wxMOD_SHIFT | wxMOD_CONTROL | wxMOD_ALT | wxMOD_META);
    switch (key_code) {
        case WXK_ESCAPE:
        case WXK_BACK:
            return mods == wxMOD_NONE ? ListKey::back : ListKey::none;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return mods == wxMOD_ALT ? ListKey::back : ListKey::none;
        case WXK_F5:
            return mods == wxMOD_NONE ? ListKey::refresh : ListKey::none;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return mods == wxMOD_NONE ? ListKey::remove : ListKey::none;
        case 'C':
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT:
            return mods == wxMOD_CONTROL ? ListKey::copy : ListKey::none;
        default:
            return ListKey::none;
    }
}

}  // namespace scorvane
