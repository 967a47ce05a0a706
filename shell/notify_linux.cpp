// The freedesktop notification service, through the toolkit's notification
// message (libnotify). Orca and other screen readers speak its notifications
// whichever window has the focus, so nothing more is needed.
#include "shell/notify.hpp"

#include <wx/log.h>
#include <wx/notifmsg.h>

namespace scorvane {

void start_notifications() {}

bool tell_desktop(wxWindow* window, const std::string& text) {
    // A desktop without a notification service is no error to show in a box:
    // the window's own notice takes the text instead.
    wxLogNull quiet;
    wxNotificationMessage message("Scorvane", wxString::FromUTF8(text), window);
    return message.Show(wxNotificationMessage::Timeout_Auto);
}

}  // namespace scorvane
