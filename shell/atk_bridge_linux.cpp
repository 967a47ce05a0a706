// A workaround for two components of the Linux desktop's accessibility, which
// together leave the first window of a run, and a list's first row, unsaid:
//
// - The AT-SPI bridge (atk-bridge, of at-spi2-core) adds its listeners for
//   the toolkit's events only once the accessibility registry has answered
//   it, a moment after start, once the event loop runs. A window shown and
//   activated before that (the program's first window, or the box of a
//   refused start) is activated unheard, and the user does not hear where
//   they are. So when the bridge adds its listener for window activations,
//   a window that is active already is announced then, as the toolkit
//   announces one just activated: the window, then the focus in its
//   focused control.
// - GTK 3's tree-view accessible (GtkTreeViewAccessible) tells of its active
//   row ("active-descendant-changed") as soon as the tree view takes the
//   focus, which a window gives its list inside gtk_window_show (by
//   gtk_widget_grab_focus), before the window is created and activated. A
//   screen reader that hears that row from a window not yet active speaks it
//   in the window it had in front, then takes the new window's activation
//   for one it has seen and leaves the window and the list unsaid. So the
//   bridge's row listener gets a filter in front: a row passes on only from
//   the active window; once it is activated, the toolkit announces the
//   window and its focused list.
//
// Both hooks sit where the bridge adds its listeners: ATK's
// add_global_event_listener, which the bridge calls for each kind of event
// it passes on, all at once, when it starts to listen.
//
// Checked with GTK 3.24.38, atk-bridge and at-spi2-core 2.46.0 and Orca 43.1
// (Debian 12). It can go when the bridge passes on a row's events only from
// the active window and adds its listeners before the first window is
// shown, or with GTK 4, whose own accessibility has no atk-bridge.
#include "shell/atk_bridge.hpp"

#include <string_view>

#include <gtk/gtk.h>

namespace {

// The toolkit's own way to add a listener for accessibility events. The
// bridge calls it for each kind of event it passes on, all at once, when it
// starts to listen.
guint (*toolkit_add_listener)(GSignalEmissionHook, const gchar*) = nullptr;

// Announces a window as the toolkit does when it is activated: the window,
// then the focus in its focused control.
gboolean announce(gpointer window) {
    if (!gtk_window_has_toplevel_focus(GTK_WINDOW(window))) return G_SOURCE_REMOVE;  // left meanwhile
    g_signal_emit_by_name(gtk_widget_get_accessible(GTK_WIDGET(window)), "activate");
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window)))
        atk_object_notify_state_change(gtk_widget_get_accessible(focus), ATK_STATE_FOCUSED, TRUE);
    return G_SOURCE_REMOVE;
}

// The bridge's listener for a list's active row.
GSignalEmissionHook row_listener = nullptr;

// The filter in front of the bridge's row listener: a row passes on only
// from the active window.
gboolean row_in_active_window(GSignalInvocationHint* hint, guint count, const GValue* params, gpointer data) {
    if (count > 0 && G_VALUE_HOLDS_OBJECT(&params[0])) {
        GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
        GtkWidget* widget = GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr;
        GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
        if (GTK_IS_WINDOW(top) && !gtk_window_is_active(GTK_WINDOW(top))) return TRUE;  // stay installed
    }
    return row_listener(hint, count, params, data);
}

guint add_listener(GSignalEmissionHook listener, const gchar* event_type) {
    const std::string_view type = event_type ? event_type : "";
    if (type.ends_with(":active-descendant-changed") && (!row_listener || row_listener == listener)) {
        row_listener = listener;
        return toolkit_add_listener(row_in_active_window, event_type);
    }
    const guint id = toolkit_add_listener(listener, event_type);
    if (id && (type.ends_with("AtkWindow:activate") || type == "window:activate")) {
        // From now on activations are heard. A window active already was
        // activated unheard: announce it once the bridge has added the rest
        // of its listeners and this dispatch is over.
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (gtk_window_has_toplevel_focus(GTK_WINDOW(w->data)))
                g_idle_add_full(G_PRIORITY_HIGH, announce, g_object_ref(w->data), g_object_unref);
        g_list_free(windows);
    }
    return id;
}

}  // namespace

void announce_windows_shown_early() {
    auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));  // kept: the toolkit set it up at start
    if (!util->add_global_event_listener || util->add_global_event_listener == add_listener) return;
    toolkit_add_listener = util->add_global_event_listener;
    util->add_global_event_listener = add_listener;
}
