// GTK's theme: each widget the controls describe is drawn as the pieces GTK draws it with, by
// style contexts made for the CSS nodes of GTK's own widgets, into an image at the drawing
// context's device resolution, so that scaled stacks keep sharp themed controls.
#include "platform/x11/gtk-theme.h"

#include "platform/system-colors.h"
#include "platform/theme-piece-pixels.h"
#include "platform/theme-scrollbar-layout.h"
#include "platform/visual-style-rules.h"
#include "platform/x11/gtk-host.h"
#include "platform/x11/stack-window.h"
#include "render/context.h"

#include "base/engine-settings.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {
// The style contexts of a run of nested CSS nodes, freed together.
class StyleChain {
  public:
    StyleChain() = default;
    StyleChain(const StyleChain&) = delete;
    StyleChain& operator=(const StyleChain&) = delete;
    ~StyleChain() {
        for (auto context = contexts_.rbegin(); context != contexts_.rend(); ++context)
            g_object_unref(*context);
    }

    // The node of the name and classes inside the last one, in the state given.
    GtkStyleContext* add(const char* name, std::initializer_list<const char*> classes = {},
                         GtkStateFlags state = GTK_STATE_FLAG_NORMAL) {
        GtkStyleContext* parent = contexts_.empty() ? nullptr : contexts_.back();
        GtkWidgetPath* path = parent != nullptr
                                  ? gtk_widget_path_copy(gtk_style_context_get_path(parent))
                                  : gtk_widget_path_new();
        gtk_widget_path_append_type(path, G_TYPE_NONE);
        gtk_widget_path_iter_set_object_name(path, -1, name);
        for (const char* style_class : classes)
            gtk_widget_path_iter_add_class(path, -1, style_class);
        GtkStyleContext* context = gtk_style_context_new();
        gtk_style_context_set_path(context, path);
        gtk_style_context_set_parent(context, parent);
        gtk_style_context_set_state(context, state);
        gtk_widget_path_unref(path);
        contexts_.push_back(context);
        return context;
    }

  private:
    std::vector<GtkStyleContext*> contexts_;
};

struct Box {
    double x, y, width, height;
};

KwColor ColorOf(const GdkRGBA& color) {
    auto channel = [](double value) {
        return uint16_t(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
    };
    return {channel(color.red), channel(color.green), channel(color.blue)};
}

// The node's text colour, or its background colour when that is not clear.
KwColor TextColor(GtkStyleContext* context) {
    GdkRGBA color{};
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &color);
    return ColorOf(color);
}
bool BackgroundColor(GtkStyleContext* context, const char* property, KwColor& r_color) {
    GdkRGBA* color = nullptr;
    gtk_style_context_get(context, gtk_style_context_get_state(context), property, &color,
                          nullptr);
    bool shown = color != nullptr && color->alpha > 0;
    if (shown)
        r_color = ColorOf(*color);
    if (color != nullptr)
        gdk_rgba_free(color);
    return shown;
}

void Face(GtkStyleContext* context, cairo_t* cr, Box b) {
    gtk_render_background(context, cr, b.x, b.y, b.width, b.height);
    gtk_render_frame(context, cr, b.x, b.y, b.width, b.height);
}

// The box less the node's margins.
Box WithinMargins(GtkStyleContext* context, Box b) {
    GtkBorder margin{};
    gtk_style_context_get_margin(context, gtk_style_context_get_state(context), &margin);
    double width = std::max(0.0, b.width - margin.left - margin.right);
    double height = std::max(0.0, b.height - margin.top - margin.bottom);
    return {b.x + margin.left, b.y + margin.top, width, height};
}

// The node's least size along the axis, with its border and padding.
int32_t LeastSize(GtkStyleContext* context, bool vertical) {
    GtkStateFlags state = gtk_style_context_get_state(context);
    int least = 0;
    gtk_style_context_get(context, state, vertical ? "min-height" : "min-width", &least, nullptr);
    GtkBorder border{}, padding{};
    gtk_style_context_get_border(context, state, &border);
    gtk_style_context_get_padding(context, state, &padding);
    return least + (vertical ? border.top + border.bottom + padding.top + padding.bottom
                             : border.left + border.right + padding.left + padding.right);
}

void DrawPiece(cairo_t* cr, const KwThemeDrawInfo& info, Box b) {
    auto state = GtkStateFlags(info.gtk_state);
    const char* orientation = info.vertical ? "vertical" : "horizontal";
    StyleChain chain;
    switch (info.piece) {
    case kKwGtkThemePieceButton:
        // GTK marks the button that Return presses with a class of its own.
        Face(info.is_default ? chain.add("button", {"default"}, state)
                             : chain.add("button", {}, state),
             cr, b);
        break;
    case kKwGtkThemePieceCheck: {
        chain.add("checkbutton", {}, state);
        GtkStyleContext* check = chain.add("check", {}, state);
        Face(check, cr, b);
        gtk_render_check(check, cr, b.x, b.y, b.width, b.height);
        break;
    }
    case kKwGtkThemePieceRadio: {
        chain.add("radiobutton", {}, state);
        GtkStyleContext* radio = chain.add("radio", {}, state);
        Face(radio, cr, b);
        gtk_render_option(radio, cr, b.x, b.y, b.width, b.height);
        break;
    }
    case kKwGtkThemePieceScrollTrack:
        gtk_render_background(chain.add("scrollbar", {orientation}, state), cr, b.x, b.y,
                              b.width, b.height);
        chain.add("contents", {}, state);
        Face(chain.add("trough", {}, state), cr, b);
        break;
    case kKwGtkThemePieceScrollThumb: {
        chain.add("scrollbar", {orientation});
        chain.add("contents");
        chain.add("trough");
        GtkStyleContext* slider = chain.add("slider", {}, state);
        Box s = WithinMargins(slider, b);
        gtk_render_slider(slider, cr, s.x, s.y, s.width, s.height,
                          info.vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
        break;
    }
    case kKwGtkThemePieceScrollArrow: {
        gtk_render_background(chain.add("scrollbar", {orientation}), cr, b.x, b.y, b.width,
                              b.height);
        chain.add("contents");
        GtkStyleContext* button = chain.add("button", {}, state);
        Face(button, cr, b);
        double size = std::max(1.0, std::floor(std::min(b.width, b.height) / 2));
        gtk_render_arrow(button, cr, info.arrow_angle, b.x + (b.width - size) / 2,
                         b.y + (b.height - size) / 2, size);
        break;
    }
    case kKwGtkThemePieceSpinButton: {
        // A half of a little-arrows control: a button of a spin button pointing along it.
        chain.add("spinbutton", {orientation}, state);
        bool up = info.arrow_angle == 0 || info.arrow_angle > G_PI;
        GtkStyleContext* button = chain.add("button", {up ? "up" : "down"}, state);
        Face(button, cr, b);
        double size = std::max(1.0, std::floor(std::min(b.width, b.height) / 2));
        gtk_render_arrow(button, cr, info.arrow_angle, b.x + (b.width - size) / 2,
                         b.y + (b.height - size) / 2, size);
        break;
    }
    case kKwGtkThemePieceSliderTrack:
    case kKwGtkThemePieceSliderFill:
    case kKwGtkThemePieceSliderThumb: {
        chain.add("scale", {orientation}, state);
        chain.add("contents", {}, state);
        GtkStyleContext* trough = chain.add("trough", {}, state);
        if (info.piece == kKwGtkThemePieceSliderTrack)
            Face(trough, cr, b);
        else if (info.piece == kKwGtkThemePieceSliderFill)
            Face(chain.add("highlight", {}, state), cr, b);
        else
            gtk_render_slider(chain.add("slider", {}, state), cr, b.x, b.y, b.width, b.height,
                              info.vertical ? GTK_ORIENTATION_VERTICAL
                                            : GTK_ORIENTATION_HORIZONTAL);
        break;
    }
    case kKwGtkThemePieceProgressTrack:
    case kKwGtkThemePieceProgressFill: {
        chain.add("progressbar", {orientation}, state);
        GtkStyleContext* trough = chain.add("trough", {}, state);
        Face(info.piece == kKwGtkThemePieceProgressTrack ? trough
                                                         : chain.add("progress", {}, state),
             cr, b);
        break;
    }
    case kKwGtkThemePieceTabPane:
        Face(chain.add("notebook", {"frame"}, state), cr, b);
        break;
    case kKwGtkThemePieceTabItem:
        chain.add("notebook", {"frame"});
        chain.add("header", {"top"});
        chain.add("tabs");
        Face(chain.add("tab", {}, state), cr, b);
        break;
    case kKwGtkThemePieceGroupBox:
        chain.add("frame", {}, state);
        gtk_render_frame(chain.add("border", {}, state), cr, b.x, b.y, b.width, b.height);
        break;
    case kKwGtkThemePieceEntry:
        Face(chain.add("entry", {}, state), cr, b);
        break;
    case kKwGtkThemePieceListFrame:
        // A list's frame is the one its scrolled window draws, over the list's background.
        gtk_render_background(chain.add("treeview", {"view"}, state), cr, b.x, b.y, b.width,
                              b.height);
        gtk_render_frame(chain.add("scrolledwindow", {"frame"}, state), cr, b.x, b.y, b.width,
                         b.height);
        break;
    case kKwGtkThemePieceTooltip:
        Face(chain.add("tooltip", {"background"}, state), cr, b);
        break;
    case kKwGtkThemePieceMenu:
        chain.add("window", {"popup"});
        Face(chain.add("menu", {}, state), cr, b);
        break;
    case kKwGtkThemePieceMenuItem:
        chain.add("window", {"popup"});
        chain.add("menu");
        Face(chain.add("menuitem", {}, state), cr, b);
        break;
    case kKwGtkThemePieceMenuSeparator: {
        // The line across the middle, as thick as the theme has it, in a colour that may come
        // from the window's text colour.
        chain.add("window", {"popup"});
        chain.add("menu");
        GtkStyleContext* separator = chain.add("separator", {"horizontal"}, state);
        Box line = WithinMargins(separator, b);
        // A separator thinner than the theme's margins still draws a line a pixel thick.
        double thickness = std::max(1.0, std::min(double(LeastSize(separator, true)), line.height));
        Face(separator, cr, {line.x, b.y + (b.height - thickness) / 2, line.width, thickness});
        break;
    }
    case kKwGtkThemePieceMenuBar:
        Face(chain.add("menubar", {}, state), cr, b);
        break;
    case kKwGtkThemePieceMenuBarItem:
        chain.add("menubar");
        Face(chain.add("menuitem", {}, state), cr, b);
        break;
    case kKwGtkThemePieceWindowBackground:
        gtk_render_background(chain.add("window", {"background"}, state), cr, b.x, b.y, b.width,
                              b.height);
        break;
    case kKwGtkThemePieceGroupBoxFill:
        // The window shows through a frame, which a theme may tint.
        gtk_render_background(chain.add("window", {"background"}), cr, b.x, b.y, b.width,
                              b.height);
        gtk_render_background(chain.add("frame", {}, state), cr, b.x, b.y, b.width, b.height);
        break;
    case kKwGtkThemePieceDropDownButton: {
        // The arrow in the strip at the right that a combo box's button takes.
        chain.add("combobox", {}, state);
        chain.add("box", {"linked", "horizontal"}, state);
        GtkStyleContext* button = chain.add("button", {"combo"}, state);
        Face(button, cr, b);
        double strip = std::min(b.width, 20.0);
        double size = std::max(1.0, std::floor(std::min(strip, b.height) / 2));
        gtk_render_arrow(button, cr, G_PI, b.x + b.width - strip + (strip - size) / 2,
                         b.y + (b.height - size) / 2, size);
        break;
    }
    }
}

// GTK's states of a description's flags, for the piece the flags are meant for; other pieces of
// a composite widget only share its disabled state.
GtkStateFlags StateOf(uint32_t flags, bool own_piece) {
    int state = GTK_STATE_FLAG_NORMAL;
    if (flags & kKwThemeStateDisabled)
        state |= GTK_STATE_FLAG_INSENSITIVE;
    if (!own_piece)
        return GtkStateFlags(state);
    if (flags & kKwThemeStatePressed)
        state |= GTK_STATE_FLAG_ACTIVE;
    if (flags & kKwThemeStateChecked)
        state |= GTK_STATE_FLAG_CHECKED;
    if (flags & kKwThemeStateHot)
        state |= GTK_STATE_FLAG_PRELIGHT;
    if (flags & kKwThemeStateFocused)
        state |= GTK_STATE_FLAG_FOCUSED;
    return GtkStateFlags(state);
}

// The control kinds whose text sits on a white background in the portable rule: fields and list
// boxes, option menus and combo boxes.
bool IsTextControl(uint32_t control_type) {
    return control_type == 7 || control_type == 8 || control_type == 11 || control_type == 13;
}

bool IsGroupBox(uint32_t type) {
    return type >= kKwThemeWidgetGroupBox && type <= kKwThemeWidgetGroupBoxLast;
}

bool DrawOne(KwContext& context, uint32_t type, KwThemeDrawInfo info) {
    if (info.rect.width == 0 || info.rect.height == 0)
        return true;
    return context.drawTheme(type, &info);
}

// The thumb's own length: the slider's least length in the theme, and never shorter than the
// control is thick.
int32_t ThumbLength(bool vertical, int32_t thickness) {
    StyleChain chain;
    chain.add("scrollbar", {vertical ? "vertical" : "horizontal"});
    chain.add("contents");
    chain.add("trough");
    GtkStyleContext* slider = chain.add("slider");
    int least = 0;
    gtk_style_context_get(slider, GTK_STATE_FLAG_NORMAL, vertical ? "min-height" : "min-width",
                          &least, nullptr);
    return std::max(least, thickness);
}

// A slider's thumb and track sizes in the theme: the thumb's length along the control and the
// track's thickness across it.
struct SliderSizes {
    int32_t thumb, track;
};
SliderSizes SliderSizesOf(bool vertical) {
    StyleChain chain;
    chain.add("scale", {vertical ? "vertical" : "horizontal"});
    chain.add("contents");
    GtkStyleContext* trough = chain.add("trough");
    int32_t track = LeastSize(trough, !vertical);
    return {std::max(1, LeastSize(chain.add("slider"), vertical)), std::max(1, track)};
}

KwThemeScrollbarPieces Layout(const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = (widget.attributes & kKwThemeAttributeVertical) != 0;
    if (widget.type == kKwThemeWidgetSlider)
        return KwThemeSliderLayout(rect, vertical, widget.range, SliderSizesOf(vertical).thumb);
    return KwThemeScrollbarLayout(rect, vertical, (widget.state & kKwThemeStateDisabled) != 0,
                                  widget.range,
                                  ThumbLength(vertical, vertical ? rect.width : rect.height),
                                  Kwproportionalthumbs);
}

bool DrawScrollbar(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = (widget.attributes & kKwThemeAttributeVertical) != 0;
    KwThemeScrollbarPieces pieces = Layout(widget, rect);
    auto piece = [&](KwGtkThemePiece kind, uint32_t part, KwRectangle r, double angle = 0) {
        KwThemeDrawInfo info{kind, StateOf(widget.state, widget.part == part), vertical, angle, r};
        return DrawOne(context, widget.type, info);
    };
    // The arrows point along the control: up and down, or left and right.
    double first = vertical ? 0 : 1.5 * G_PI, second = vertical ? G_PI : 0.5 * G_PI;
    if (pieces.halves) {
        // Little arrows: each half is a spin button that answers the other arrow's part, as the
        // hit test says, and shows that part's press.
        return piece(kKwGtkThemePieceSpinButton, kKwThemePartSecondArrow, pieces.first_arrow,
                     first) &&
               piece(kKwGtkThemePieceSpinButton, kKwThemePartFirstArrow, pieces.second_arrow,
                     second);
    }
    return piece(kKwGtkThemePieceScrollArrow, kKwThemePartFirstArrow, pieces.first_arrow, first) &&
           piece(kKwGtkThemePieceScrollTrack, kKwThemePartTrackBefore, pieces.track_before) &&
           piece(kKwGtkThemePieceScrollTrack, kKwThemePartTrackAfter, pieces.track_after) &&
           piece(kKwGtkThemePieceScrollThumb, kKwThemePartThumb, pieces.thumb) &&
           piece(kKwGtkThemePieceScrollArrow, kKwThemePartSecondArrow, pieces.second_arrow,
                 second);
}
// The track across the whole length with its filled part up to the thumb's centre, then the
// thumb, as wide as it is long where the control is thick enough.
bool DrawSlider(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = (widget.attributes & kKwThemeAttributeVertical) != 0;
    SliderSizes sizes = SliderSizesOf(vertical);
    KwThemeScrollbarPieces pieces = Layout(widget, rect);
    GtkStateFlags shared = StateOf(widget.state, false);
    KwRectangle track = KwThemeCentredAcross(rect, vertical, sizes.track);
    KwRectangle fill = KwThemeCentredAcross(pieces.track_before, vertical, sizes.track);
    if (!KwRectangleIsEmpty(pieces.thumb)) {
        if (vertical)
            fill.height = uint16_t(fill.height + pieces.thumb.height / 2);
        else
            fill.width = uint16_t(fill.width + pieces.thumb.width / 2);
    }
    return DrawOne(context, widget.type, {kKwGtkThemePieceSliderTrack, shared, vertical, 0, track}) &&
           DrawOne(context, widget.type, {kKwGtkThemePieceSliderFill, shared, vertical, 0, fill}) &&
           DrawOne(context, widget.type,
                   {kKwGtkThemePieceSliderThumb,
                    StateOf(widget.state, widget.part == kKwThemePartThumb || widget.part == 0),
                    vertical, 0, KwThemeCentredAcross(pieces.thumb, vertical, sizes.thumb)});
}

// The text area over the whole control, and the drop-down button in the strip at its right edge,
// as wide as the control is high less 2 and inset by 1.
bool DrawComboBox(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    KwRectangle button = rect;
    if (rect.width > rect.height && rect.height > 2) {
        button = KwRectangleMake(int16_t(rect.x + rect.width - rect.height + 1),
                                 int16_t(rect.y + 1), uint16_t(rect.height - 2),
                                 uint16_t(rect.height - 2));
    }
    GtkStateFlags face = StateOf(widget.state, false);
    return DrawOne(context, widget.type, {kKwGtkThemePieceEntry, face, false, 0, rect}) &&
           DrawOne(context, widget.type,
                   {kKwGtkThemePieceDropDownButton, StateOf(widget.state, true), false, 0, button});
}

// The track over the whole control, and the fill over the part of its length that the value
// has reached: from the left, or from the bottom of a vertical bar.
bool DrawProgressBar(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = (widget.attributes & kKwThemeAttributeVertical) != 0;
    GtkStateFlags state = StateOf(widget.state, false);
    KwRectangle fill = KwThemeProgressFill(rect, vertical, widget.range);
    return DrawOne(context, widget.type, {kKwGtkThemePieceProgressTrack, state, vertical, 0, rect}) &&
           DrawOne(context, widget.type, {kKwGtkThemePieceProgressFill, state, vertical, 0, fill});
}
} // namespace

bool KwGtkTheme::load() {
    return KwGtkIsRunning();
}

bool KwGtkTheme::isSupported(uint32_t type) {
    switch (type) {
    case kKwThemeWidgetCheckBox:
    case kKwThemeWidgetPushButton:
    case kKwThemeWidgetRadioButton:
    case kKwThemeWidgetTabPane:
    case kKwThemeWidgetTabItem:
    case kKwThemeWidgetScrollbar:
    case kKwThemeWidgetLittleArrows:
    case kKwThemeWidgetProgressBar:
    case kKwThemeWidgetSlider:
    case kKwThemeWidgetOptionMenu:
    case kKwThemeWidgetComboBox:
    case kKwThemeWidgetTextFieldFrame:
    case kKwThemeWidgetListBoxFrame:
        return true;
    default:
        return IsGroupBox(type);
    }
}

int32_t KwGtkTheme::getMetric(uint32_t which) {
    return KwThemeWindowsMetric(which);
}

bool KwGtkTheme::drawWidget(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    KwGtkThemePiece piece;
    switch (widget.type) {
    case kKwThemeWidgetScrollbar:
    case kKwThemeWidgetLittleArrows:
        return DrawScrollbar(context, widget, rect);
    case kKwThemeWidgetSlider:
        return DrawSlider(context, widget, rect);
    case kKwThemeWidgetProgressBar:
        return DrawProgressBar(context, widget, rect);
    case kKwThemeWidgetCheckBox:
        piece = kKwGtkThemePieceCheck;
        break;
    case kKwThemeWidgetPushButton:
        piece = kKwGtkThemePieceButton;
        break;
    case kKwThemeWidgetRadioButton:
        piece = kKwGtkThemePieceRadio;
        break;
    case kKwThemeWidgetOptionMenu:
        piece = kKwGtkThemePieceDropDownButton;
        break;
    case kKwThemeWidgetComboBox:
        return DrawComboBox(context, widget, rect);
    case kKwThemeWidgetTextFieldFrame:
        piece = kKwGtkThemePieceEntry;
        break;
    case kKwThemeWidgetListBoxFrame:
        piece = kKwGtkThemePieceListFrame;
        break;
    case kKwThemeWidgetTabPane:
        piece = kKwGtkThemePieceTabPane;
        break;
    case kKwThemeWidgetTabItem:
        piece = kKwGtkThemePieceTabItem;
        break;
    default:
        if (!IsGroupBox(widget.type))
            return false;
        piece = kKwGtkThemePieceGroupBox;
        break;
    }
    KwThemeDrawInfo info{piece, StateOf(widget.state, true), false, 0, rect, widget.excluded};
    info.is_default = (widget.state & kKwThemeStateDefault) != 0;
    return DrawOne(context, widget.type, info);
}

bool KwGtkTheme::getWidgetRect(const KwThemeWidget& widget, uint32_t which, KwRectangle rect,
                               KwRectangle& r_rect) {
    if (!KwThemeHasPieces(widget.type) || which != kKwThemeRectPart)
        return false;
    r_rect = KwThemeScrollbarPiece(Layout(widget, rect), widget.part);
    return true;
}

uint32_t KwGtkTheme::hitTest(const KwThemeWidget& widget, int16_t x, int16_t y, KwRectangle rect) {
    if (KwThemeHasPieces(widget.type))
        return KwThemeScrollbarHitTest(Layout(widget, rect), x, y);
    bool inside = x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
    return inside ? kKwThemePartWhole : kKwThemePartNone;
}

bool KwGtkTheme::drawTooltipBackground(KwContext& context, KwRectangle rect) {
    return DrawOne(context, 54, {kKwGtkThemePieceTooltip, GTK_STATE_FLAG_NORMAL, false, 0, rect});
}

bool KwGtkTheme::setTooltipTextColor(KwContext& context) {
    StyleChain chain;
    chain.add("tooltip", {"background"});
    context.setForeground(TextColor(chain.add("label")));
    return true;
}

bool KwGtkTheme::drawMenuBackground(KwContext& context, KwRectangle rect, bool) {
    return DrawOne(context, 0, {kKwGtkThemePieceMenu, GTK_STATE_FLAG_NORMAL, false, 0, rect});
}

bool KwGtkTheme::drawMenuItem(KwContext& context, KwRectangle rect, bool separator,
                              uint32_t state) {
    return DrawOne(context, 0,
                   {separator ? kKwGtkThemePieceMenuSeparator : kKwGtkThemePieceMenuItem,
                    StateOf(state, !separator), false, 0, rect});
}

bool KwGtkTheme::drawMenuBarBackground(KwContext& context, KwRectangle rect, bool active) {
    // A bar of a window behind others shows GTK's backdrop look.
    return DrawOne(context, 0,
                   {kKwGtkThemePieceMenuBar,
                    active ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_BACKDROP, false, 0, rect});
}

bool KwGtkTheme::drawMenuBarItem(KwContext& context, KwRectangle rect, uint32_t state) {
    // GTK shows an open item of the bar as it shows one under the pointer.
    if (state & kKwThemeStatePressed)
        state |= kKwThemeStateHot;
    return DrawOne(context, 0, {kKwGtkThemePieceMenuBarItem, StateOf(state, true), false, 0, rect});
}

bool KwGtkTheme::drawMetalBackground(KwContext& context, KwRectangle rect) {
    return DrawOne(context, 0,
                   {kKwGtkThemePieceWindowBackground, GTK_STATE_FLAG_NORMAL, false, 0, rect});
}

bool KwGtkTheme::drawGroupBoxBackground(KwContext& context, const KwThemeWidget& widget,
                                        KwRectangle rect) {
    return DrawOne(context, widget.type,
                   {kKwGtkThemePieceGroupBoxFill, StateOf(widget.state, true), false, 0, rect});
}

bool KwGtkTheme::shapeTooltipWindow(KwWindowRef window, KwRectangle rect) {
    StyleChain chain;
    GtkStyleContext* tip = chain.add("tooltip", {"background"});
    int radius = 0;
    gtk_style_context_get(tip, GTK_STATE_FLAG_NORMAL, GTK_STYLE_PROPERTY_BORDER_RADIUS, &radius,
                          nullptr);
    return window != nullptr && radius > 0 &&
           KwX11StackWindow::from(window)->shapeRounded(rect, radius);
}

bool KwGtkSystemColor(uint32_t control_type, uint32_t, uint32_t state, uint32_t color_kind,
                      KwColor& r_color) {
    using Role = KwSystemColorRole;
    Role role = KwSystemColorRoleOf(control_type, state, color_kind);
    if (!KwGtkIsRunning() || role == Role::kNone)
        return false;
    if (role == Role::kButtonHighlight) {
        r_color = {0xFFFF, 0xFFFF, 0xFFFF};
        return true;
    }
    // Under a window, whose text colour the nodes inherit (GTK's own is white).
    StyleChain chain;
    GtkStyleContext* window = chain.add("window", {"background"});
    // Fields, lists and the text of option menus and combo boxes sit on the theme's entry, whose
    // background and text colours belong together: a dark theme's light text must not fall on
    // white.
    if (role == Role::kWhite || (role == Role::kWindowText && IsTextControl(control_type))) {
        GtkStyleContext* entry = chain.add("entry");
        if (role == Role::kWindowText) {
            r_color = TextColor(entry);
        } else if (!BackgroundColor(entry, "background-color", r_color)) {
            r_color = {0xFFFF, 0xFFFF, 0xFFFF};
        }
        return true;
    }
    switch (role) {
    case Role::kGrayText:
        r_color = TextColor(chain.add("label", {}, GTK_STATE_FLAG_INSENSITIVE));
        return true;
    case Role::kHighlightText:
        chain.add("entry");
        r_color = TextColor(chain.add("selection", {}, GTK_STATE_FLAG_SELECTED));
        return true;
    case Role::kButtonText:
        r_color = TextColor(chain.add("button"));
        return true;
    case Role::kMenuText:
        chain.add("menu");
        r_color = TextColor(chain.add("menuitem"));
        return true;
    case Role::kWindowText:
        r_color = TextColor(window);
        return true;
    case Role::kMenuHighlight:
        chain.add("menu");
        return BackgroundColor(chain.add("menuitem", {}, GTK_STATE_FLAG_PRELIGHT),
                               "background-color", r_color);
    case Role::kHighlight:
        chain.add("entry");
        return BackgroundColor(chain.add("selection", {}, GTK_STATE_FLAG_SELECTED),
                               "background-color", r_color);
    case Role::kMenu:
        return BackgroundColor(chain.add("menu"), "background-color", r_color);
    case Role::kButtonFace:
        return BackgroundColor(window, "background-color", r_color);
    case Role::kButtonShadow:
        return BackgroundColor(chain.add("button"), "border-top-color", r_color);
    default:
        return false;
    }
}

bool KwGtkThemeRenderPiece(KwGContextRef context, uint32_t, const KwThemeDrawInfo* info) {
    if (!KwGtkIsRunning() || info == nullptr || info->rect.width == 0 || info->rect.height == 0)
        return false;
    KwThemePieceWindow window =
        KwThemePieceWindowOf(KwGContextGetDeviceTransform(context),
                             KwGContextGetDeviceClipBounds(context), info->rect);
    // Nothing of the piece shows: drawn, with nothing to do.
    if (KwThemePieceWindowIsEmpty(window))
        return true;
    int width = window.box.right - window.box.left, height = window.box.bottom - window.box.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    // The whole piece, shifted so that the surface holds just the window of it.
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -window.box.left, -window.box.top);
    cairo_scale(cr, double(window.whole.width) / info->rect.width,
                double(window.whole.height) / info->rect.height);
    DrawPiece(cr, *info, {0, 0, double(info->rect.width), double(info->rect.height)});
    if (!KwRectangleIsEmpty(info->excluded)) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, info->excluded.x - info->rect.x, info->excluded.y - info->rect.y,
                        info->excluded.width, info->excluded.height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Cairo's image pixels are the library's premultiplied 0xAARRGGBB words.
    KwGRaster raster{kKwGRasterFormatPremultipliedARGB, uint32_t(width), uint32_t(height),
                     uint32_t(cairo_image_surface_get_stride(surface)),
                     cairo_image_surface_get_data(surface)};
    KwGContextDrawPixels(context, raster, KwThemePieceWindowRect(info->rect, window),
                         kKwGImageFilterMedium);
    cairo_surface_destroy(surface);
    return true;
}
