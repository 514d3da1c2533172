// The native theme: controls that take the platform's look describe what they are in a widget
// description and ask the theme to draw it, to measure it and to say which part lies under the
// mouse. The base is the look of a platform without native theming: it draws nothing, and the
// controls then draw their own look. A host derives its theme from it.
#pragma once

#include "base/rectangle.h"
#include "base/stack-window-services.h"

#include <cstdint>

class KwContext;

// Widget types.
enum : uint32_t {
    kKwThemeWidgetCheckBox = 2,
    kKwThemeWidgetPushButton = 3,
    kKwThemeWidgetRadioButton = 5,
    kKwThemeWidgetOptionMenu = 6,
    kKwThemeWidgetComboBox = 9,
    kKwThemeWidgetTabPane = 14,
    kKwThemeWidgetTabItem = 15,
    kKwThemeWidgetTextFieldFrame = 17,
    kKwThemeWidgetLittleArrows = 19,
    kKwThemeWidgetScrollbar = 24,
    kKwThemeWidgetProgressBar = 44,
    kKwThemeWidgetListBoxFrame = 40,
    kKwThemeWidgetSlider = 49,
    kKwThemeWidgetGroupBox = 56,
    kKwThemeWidgetGroupBoxLast = 59,
};

// State flags of a widget description.
enum : uint32_t {
    kKwThemeStateDisabled = 1 << 0,
    kKwThemeStatePressed = 1 << 1,
    kKwThemeStateChecked = 1 << 2,
    kKwThemeStateDefault = 1 << 3,
    kKwThemeStateHot = 1 << 4,
    kKwThemeStateFocused = 1 << 5,
    kKwThemeStateControlHot = 1 << 6,
    kKwThemeStateReadOnly = 1 << 6, // of fields
};

// Attribute flags: the orientation of scrollbars; a tab item's place among the tabs.
enum : uint32_t {
    kKwThemeAttributeVertical = 0x4000,
    kKwThemeAttributeTabSelected = 0x2000,
    kKwThemeAttributeTabBeforeSelected = 0x4000,
    kKwThemeAttributeTabFirst = 0x208000,
    kKwThemeAttributeTabLast = 0x400000,
};

// The parts of a composite widget, as asked about, pressed or hit.
enum : uint32_t {
    kKwThemePartNone = 0,
    kKwThemePartWhole = 1,
    kKwThemePartFirstArrow = 2,
    kKwThemePartSecondArrow = 3,
    kKwThemePartTrackBefore = 4,
    kKwThemePartTrackAfter = 5,
    kKwThemePartThumb = 6,
};

// What the widget-rectangle operation measures: the widget's true size and its drawing size
// (each placed at the rectangle's origin), its content inside the border, and the rectangle of
// the description's part.
enum : uint32_t {
    kKwThemeRectTrueSize = 7,
    kKwThemeRectDrawSize = 8,
    kKwThemeRectContent = 9,
    kKwThemeRectPart = 10,
};

// What the metric operation measures: the tabs' overlap, extra width, text inset, the drop of an
// unselected tab, the tab row's start offset and height, and the arrow strip of an option menu.
enum : uint32_t {
    kKwThemeMetricTabOverlap = 0,
    kKwThemeMetricTabExtraWidth = 1,
    kKwThemeMetricTabTextInset = 2,
    kKwThemeMetricTabDrop = 3,
    kKwThemeMetricTabStart = 4,
    kKwThemeMetricOptionArrowWidth = 12,
    kKwThemeMetricTabRowHeight = 17,
};

// The range of a scrollbar, a slider or a progress bar.
struct KwThemeRange {
    double minimum, value, thumb_size, maximum;
};

// A widget description, filled by the control that asks.
struct KwThemeWidget {
    uint32_t type = 0;
    uint32_t state = 0;
    uint32_t attributes = 0;
    uint32_t part = kKwThemePartNone;
    KwThemeRange range{};
    // Left out of the drawing: a group box's label gap, a field frame's text area.
    KwRectangle excluded{};
};

class KwTheme {
  public:
    virtual ~KwTheme() = default;
    // True when the platform's theme is there to draw.
    virtual bool load() { return false; }
    virtual void unload() {}
    // The theme's kind, and the look whose rules stand beside it where it does not draw.
    virtual uint32_t getId() { return 0; }
    virtual uint16_t getLookAndFeel() { return 0; }
    // Whether it draws widgets of the type.
    virtual bool isSupported(uint32_t) { return false; }
    // A size the controls lay out their themed parts by (pixels).
    virtual int32_t getMetric(uint32_t) { return 0; }
    // False when it could not draw the widget; the control then draws its own look.
    virtual bool drawWidget(KwContext&, const KwThemeWidget&, KwRectangle) { return false; }
    // A rectangle the widget-rectangle kind asks of the widget in the rectangle; false for none.
    virtual bool getWidgetRect(const KwThemeWidget&, uint32_t, KwRectangle, KwRectangle&) {
        return false;
    }
    // The part under the point: for scrollbars a part number, else whole or none.
    virtual uint32_t hitTest(const KwThemeWidget&, int16_t, int16_t, KwRectangle) { return 0; }
    // A tooltip's background, and the colour its text then takes; false when it draws none.
    virtual bool drawTooltipBackground(KwContext&, KwRectangle) { return false; }
    virtual bool setTooltipTextColor(KwContext&) { return false; }
    // A button menu's background over its card (with the gutter of the check marks), and one of
    // its items (or separators) in the state flags (disabled, hot); false when it draws none.
    virtual bool drawMenuBackground(KwContext&, KwRectangle, bool) { return false; }
    virtual bool drawMenuItem(KwContext&, KwRectangle, bool, uint32_t) { return false; }
    // A window's menu bar (active: its window is the one in front), and one of its items in the
    // state flags (disabled, hot, pressed while its menu is open); false when it draws none.
    virtual bool drawMenuBarBackground(KwContext&, KwRectangle, bool) { return false; }
    virtual bool drawMenuBarItem(KwContext&, KwRectangle, uint32_t) { return false; }
    // The background of a window with the metal decoration, in the rectangle; false for none.
    virtual bool drawMetalBackground(KwContext&, KwRectangle) { return false; }
    // A group box's filled background, its frame and label drawn after its children; false when
    // it draws none.
    virtual bool drawGroupBoxBackground(KwContext&, const KwThemeWidget&, KwRectangle) {
        return false;
    }
    // Cuts the tooltip's window to the theme's outline of a tip of the size; false for none.
    virtual bool shapeTooltipWindow(KwWindowRef, KwRectangle) { return false; }
    // A control's keyboard focus around the rectangle; false when it draws none.
    virtual bool drawFocusBorder(KwContext&, KwRectangle) { return false; }
};

// The loaded theme, or null (the controls draw their own look).
extern KwTheme* Kwtheme;

// The theme when it is in force: the look is the one it imitates, so a script that chose another
// look gets that one; else null.
KwTheme* KwThemeInForce();
// The theme when it is in force and it draws widgets of the type; else null.
KwTheme* KwThemeForWidget(uint32_t type);
