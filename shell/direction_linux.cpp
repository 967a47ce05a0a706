// GTK: every widget made from now on lays itself out right to left.
#include <gtk/gtk.h>

#include "shell/language.hpp"

namespace scorvane {

void lay_out_right_to_left() { gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL); }

}  // namespace scorvane
