// Reading the desktop's settings through GtkSettings into the engine's defaults.
#include "platform/x11/gtk-settings.h"

#include "app/interface-global-properties.h"
#include "base/engine-settings.h"
#include "text/font-list.h"

#include <gtk/gtk.h>

#include <string>

namespace {
// The integer setting when the desktop gives it a value of its own; false when it is GTK's
// default or not there.
bool DesktopInteger(GtkSettings* settings, const char* name, int& r_value) {
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(settings), name);
    if (spec == nullptr || G_PARAM_SPEC_VALUE_TYPE(spec) != G_TYPE_INT)
        return false;
    g_object_get(settings, name, &r_value, nullptr);
    return r_value != G_PARAM_SPEC_INT(spec)->default_value && r_value > 0;
}

// The family of the desktop's interface font ("Cantarell 11" gives "Cantarell").
std::string DesktopFontFamily(GtkSettings* settings) {
    gchar* name = nullptr;
    g_object_get(settings, "gtk-font-name", &name, nullptr);
    std::string family;
    if (name != nullptr) {
        PangoFontDescription* description = pango_font_description_from_string(name);
        if (const char* found = pango_font_description_get_family(description))
            family = found;
        pango_font_description_free(description);
    }
    g_free(name);
    return family;
}
} // namespace

void KwGtkApplyDesktopSettings() {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return;
    int value = 0;
    if (DesktopInteger(settings, "gtk-double-click-time", value))
        Kwdoubleclickinterval = uint32_t(value);
    if (DesktopInteger(settings, "gtk-double-click-distance", value))
        Kwclickdelta = uint16_t(value);
    if (DesktopInteger(settings, "gtk-dnd-drag-threshold", value))
        Kwdragdelta = uint16_t(value);
    // The desktop's blink time is a whole cycle, on and off; the engine's rate is one phase.
    if (DesktopInteger(settings, "gtk-cursor-blink-time", value) && value >= 2)
        Kwblinkrate = uint32_t(value / 2);
    std::string family = DesktopFontFamily(settings);
    if (!family.empty() && family != "Sans")
        KwFontListSetDesktopFace(family.c_str());
}
