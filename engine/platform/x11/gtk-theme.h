// The native theme of this host: GTK's theme, drawn through its style contexts, for push buttons,
// check boxes, radio buttons, scrollbars, sliders, progress bars, tabs, group boxes, field
// frames, combo boxes, option menus, tooltips and button menus.
#pragma once

#include "base/color.h"
#include "render/theme.h"

#include "graphics.h"

// One piece a themed widget is drawn as, handed through the drawing context (which may record it
// and replay it later) to the theme renderer. Plain data: a recording copies it as bytes.
enum KwGtkThemePiece : uint32_t {
    kKwGtkThemePieceButton,
    kKwGtkThemePieceCheck,
    kKwGtkThemePieceRadio,
    kKwGtkThemePieceScrollTrack,
    kKwGtkThemePieceScrollThumb,
    kKwGtkThemePieceScrollArrow,
    kKwGtkThemePieceSliderTrack,
    kKwGtkThemePieceSliderFill,
    kKwGtkThemePieceSliderThumb,
    kKwGtkThemePieceProgressTrack,
    kKwGtkThemePieceProgressFill,
    kKwGtkThemePieceTabPane,
    kKwGtkThemePieceTabItem,
    kKwGtkThemePieceGroupBox,
    kKwGtkThemePieceEntry,
    kKwGtkThemePieceDropDownButton,
    kKwGtkThemePieceTooltip,
    kKwGtkThemePieceMenu,
    kKwGtkThemePieceMenuItem,
    kKwGtkThemePieceMenuSeparator,
    kKwGtkThemePieceSpinButton,
    kKwGtkThemePieceMenuBar,
    kKwGtkThemePieceMenuBarItem,
    kKwGtkThemePieceWindowBackground,
    kKwGtkThemePieceGroupBoxFill,
    kKwGtkThemePieceListFrame,
};

struct KwThemeDrawInfo {
    KwGtkThemePiece piece;
    uint32_t gtk_state;  // GtkStateFlags
    bool vertical;
    double arrow_angle;  // radians, 0 pointing up
    KwRectangle rect;
    KwRectangle excluded{}; // left clear, in the context's coordinates; empty for none
    bool is_default = false; // a push button that Return presses
};

class KwGtkTheme : public KwTheme {
  public:
    // True when GTK runs.
    bool load() override;
    // The kind and the look of the native theme: the rules of the Windows 95 look stand beside
    // it wherever it does not draw.
    uint32_t getId() override { return 6; }
    uint16_t getLookAndFeel() override { return 5; }
    bool isSupported(uint32_t type) override;
    // The sizes of the Windows theme, whose rules the controls follow beside it.
    int32_t getMetric(uint32_t which) override;
    bool drawWidget(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) override;
    bool getWidgetRect(const KwThemeWidget& widget, uint32_t which, KwRectangle rect,
                       KwRectangle& r_rect) override;
    uint32_t hitTest(const KwThemeWidget& widget, int16_t x, int16_t y, KwRectangle rect) override;
    bool drawTooltipBackground(KwContext& context, KwRectangle rect) override;
    bool setTooltipTextColor(KwContext& context) override;
    bool drawMenuBackground(KwContext& context, KwRectangle rect, bool with_gutter) override;
    bool drawMenuItem(KwContext& context, KwRectangle rect, bool separator,
                      uint32_t state) override;
    bool drawMenuBarBackground(KwContext& context, KwRectangle rect, bool active) override;
    bool drawMenuBarItem(KwContext& context, KwRectangle rect, uint32_t state) override;
    bool drawMetalBackground(KwContext& context, KwRectangle rect) override;
    bool drawGroupBoxBackground(KwContext& context, const KwThemeWidget& widget,
                                KwRectangle rect) override;
    // The tip's window loses the corners that the theme rounds.
    bool shapeTooltipWindow(KwWindowRef window, KwRectangle rect) override;
};

// The theme renderer that the drawing contexts call for each piece: draws the part of it the
// context's clip shows with GTK at the context's device resolution and puts the pixels into the
// context (nothing, answering true, when the clip shows none of it).
bool KwGtkThemeRenderPiece(KwGContextRef context, uint32_t control_type,
                           const KwThemeDrawInfo* info);

// The desktop's colour of a control part in GTK's theme: a colour kind (1 text, 3 background,
// 8 to 11 the edges) of the control kind in the state; false for none, or without GTK.
bool KwGtkSystemColor(uint32_t control_type, uint32_t part, uint32_t state, uint32_t color_kind,
                      KwColor& r_color);
