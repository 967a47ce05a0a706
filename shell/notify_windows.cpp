// Windows: the toolkit's notification message (a toast where the system has
// them, else a balloon of the notification area).
#include "shell/notify.hpp"

#include <wx/log.h>
#include <wx/notifmsg.h>

namespace scorvane {

void start_notifications() {}

bool tell_desktop(wxWindow* window, const std::string& text) {
    wxLogNull quiet;
    wxNotificationMessage message("Scorvane", wxString::FromUTF8(text), window);
    return message.Show(wxNotificationMessage::Timeout_Auto);
}

}  // namespace scorvane
