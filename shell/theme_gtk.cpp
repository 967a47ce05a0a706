// GTK: a high-contrast mode is a high-contrast theme (GTK's own HighContrast
// and HighContrastInverse, or one named like them), whether chosen in the
// desktop's settings or for this program alone with GTK_THEME.
#include "shell/colours.hpp"

#ifndef __WXMSW__

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

namespace scorvane {

bool high_contrast_on() {
    std::string theme;
    if (const char* forced = std::getenv("GTK_THEME"); forced && *forced) {
        theme = forced;
    } else if (GtkSettings* settings = gtk_settings_get_default()) {
        gchar* name = nullptr;
        g_object_get(settings, "gtk-theme-name", &name, nullptr);
        if (name) theme = name;
        g_free(name);
    }
    gchar* folded = g_ascii_strdown(theme.c_str(), -1);
    const bool high = std::string(folded).find("highcontrast") != std::string::npos;
    g_free(folded);
    return high;
}

}  // namespace scorvane

#endif
