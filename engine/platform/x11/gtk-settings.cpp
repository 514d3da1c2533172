// Reading the desktop's settings through GtkSettings into the engine's defaults.
#include "platform/x11/gtk-settings.h"

#include "app/interface-global-properties.h"
#include "base/engine-settings.h"
#include "platform/x11/gtk-host.h"
#include "text/font-list.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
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

// The desktop's interface font ("Cantarell 11" gives "Cantarell" and 11 points); an empty family
// when GTK's own default stands ("Sans"), which is no choice of the desktop's.
struct DesktopFont {
    std::string family;
    double points = 0;
};
DesktopFont DesktopFontOf(GtkSettings* settings) {
    gchar* name = nullptr;
    g_object_get(settings, "gtk-font-name", &name, nullptr);
    DesktopFont font;
    if (name != nullptr) {
        PangoFontDescription* description = pango_font_description_from_string(name);
        if (const char* found = pango_font_description_get_family(description);
            found != nullptr && std::string(found) != "Sans")
            font.family = found;
        double size = pango_font_description_get_size(description) / double(PANGO_SCALE);
        // An absolute size is in pixels at 96 dots an inch already.
        font.points =
            pango_font_description_get_size_is_absolute(description) ? size * 72 / 96 : size;
        pango_font_description_free(description);
    }
    g_free(name);
    return font;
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
    std::string family = DesktopFontOf(settings).family;
    if (!family.empty())
        KwFontListSetDesktopFace(family.c_str());
}

bool KwGtkSystemFont(uint32_t, uint32_t, uint32_t state, KwNameRef& r_name, uint16_t& r_size) {
    // Menus, tooltips and every other control share the desktop's one interface font; objects
    // of the legacy theme (the state's top bit) keep the engine's.
    GtkSettings* settings = KwGtkIsRunning() ? gtk_settings_get_default() : nullptr;
    if (settings == nullptr || int32_t(state) < 0)
        return false;
    DesktopFont font = DesktopFontOf(settings);
    if (font.family.empty() || !(font.points > 0))
        return false;
    // One name for each family the desktop has had, kept for the process.
    static std::string s_family;
    static KwNameRef s_name = nullptr;
    if (s_name == nullptr || font.family != s_family) {
        s_family = font.family;
        s_name = KwNAME(s_family.c_str());
    }
    if (s_name == nullptr)
        return false;
    r_name = s_name;
    r_size = uint16_t(std::clamp(std::lround(font.points * 96 / 72), 1L, 65535L));
    return true;
}
