// GTK: a high-contrast mode is a high-contrast theme (GTK's own HighContrast
// and HighContrastInverse, or one named like them), whether chosen in the
// desktop's settings or for this program alone with GTK_THEME.
#include "shell/colours.hpp"

#include <cstdio>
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

// GTK's own themes draw a list's column heading in their faint "insensitive"
// colour (2.8:1 under Adwaita), and Adwaita's selected row white on a light
// blue (3.8:1). The heading here takes the theme's text colour; the selected
// row's background is darkened (or lightened) just enough for its text.
void readable_lists() {
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return;
    if (!provider) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    // The theme's own colours, as any tree view would take them.
    GtkWidget* view = gtk_tree_view_new();
    g_object_ref_sink(view);
    GtkStyleContext* style = gtk_widget_get_style_context(view);
    auto named = [style](const char* name, Rgb fallback) {
        GdkRGBA c;
        if (!gtk_style_context_lookup_color(style, name, &c)) return fallback;
        auto channel = [](double v) { return static_cast<std::uint8_t>(v * 255.0 + 0.5); };
        return Rgb{channel(c.red), channel(c.green), channel(c.blue)};
    };
    const Rgb selected_text = named("theme_selected_fg_color", white);
    const Rgb selected = readable_background(named("theme_selected_bg_color", Rgb{53, 132, 228}), selected_text);
    g_object_unref(view);

    char css[512];
    std::snprintf(css, sizeof css,
                  "treeview.view header button, treeview.view header button label { color: @theme_text_color; }\n"
                  "treeview.view:selected, treeview.view:selected:focus "
                  "{ background-color: #%02x%02x%02x; color: #%02x%02x%02x; }\n",
                  selected.r, selected.g, selected.b, selected_text.r, selected_text.g, selected_text.b);
    // Loading restyles every widget: only when the theme has changed what is needed.
    static std::string loaded;
    if (loaded == css) return;
    loaded = css;
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
}

}  // namespace scorvane
