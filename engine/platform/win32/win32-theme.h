// The native theme of the Windows build: the system's visual styles, drawn through UxTheme, which
// is loaded at run time so that the engine runs where visual styles are missing or switched off.
// Push buttons, check boxes, radio buttons, option menus, combo boxes, field frames, tabs,
// scrollbars, little arrows, sliders, progress bars, group boxes, tooltips and menus.
#pragma once

#include "platform/theme-scrollbar-layout.h"
#include "platform/visual-style-rules.h"
#include "render/theme.h"

#include "graphics.h"

#include <windows.h>

#include <uxtheme.h>

#include <cstdint>

// One piece a themed widget is drawn as, handed through the drawing context (which may record it
// and replay it later) to the theme renderer: the open style class, its part and state, the
// piece's rectangle and a rectangle left out of it (empty for none). Plain data: a recording
// copies it as bytes, and replays it while the theme is loaded.
struct KwThemeDrawInfo {
    HTHEME theme;
    int32_t part, state;
    KwRectangle rect;
    KwRectangle excluded;
};

// One is loaded at a time: the theme renderer draws with the library calls of the loaded one.
class KwWin32Theme : public KwTheme {
  public:
    ~KwWin32Theme() override;
    // True when the library loads and the "Button" styles open: visual styles are on.
    bool load() override;
    void unload() override;
    uint32_t getId() override { return 6; }
    uint16_t getLookAndFeel() override { return 5; }
    // True when the type's style class opens.
    bool isSupported(uint32_t type) override;
    int32_t getMetric(uint32_t which) override;
    bool drawWidget(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) override;
    bool getWidgetRect(const KwThemeWidget& widget, uint32_t which, KwRectangle rect,
                       KwRectangle& r_rect) override;
    uint32_t hitTest(const KwThemeWidget& widget, int16_t x, int16_t y, KwRectangle rect) override;
    // Tooltips and menus take the styles from Windows Vista on.
    bool drawTooltipBackground(KwContext& context, KwRectangle rect) override;
    bool shapeTooltipWindow(KwWindowRef window, KwRectangle rect) override;
    bool drawMenuBackground(KwContext& context, KwRectangle rect, bool with_gutter) override;
    bool drawMenuItem(KwContext& context, KwRectangle rect, bool separator,
                      uint32_t state) override;
    bool drawMenuBarBackground(KwContext& context, KwRectangle rect, bool active) override;
    bool drawMenuBarItem(KwContext& context, KwRectangle rect, uint32_t state) override;

  private:
    // The open styles of the widget type's class, opened on first use; null when it has none.
    HTHEME stylesOf(uint32_t type);
    // One piece of a single-piece type in its part and state, and one part of open styles,
    // handed to the context; the excluded rectangle is left out.
    bool drawPiece(KwContext& context, const KwThemeWidget& widget, KwRectangle rect,
                   KwRectangle excluded);
    bool drawPart(KwContext& context, uint32_t type, HTHEME theme, KwStylePart part,
                  KwRectangle rect, KwRectangle excluded = {});
    bool drawScrollbar(KwContext& context, const KwThemeWidget& widget, KwRectangle rect);
    bool drawSlider(KwContext& context, const KwThemeWidget& widget, KwRectangle rect);
    bool drawProgressBar(KwContext& context, const KwThemeWidget& widget, KwRectangle rect);
    bool drawOptionMenu(KwContext& context, const KwThemeWidget& widget, KwRectangle rect);
    bool drawComboBox(KwContext& context, const KwThemeWidget& widget, KwRectangle rect);
    // The size of a piece type's part of the kind (TS_TRUE, TS_DRAW, TS_MIN); false when the
    // styles give none.
    bool partSize(uint32_t type, uint32_t state, int kind, SIZE& r_size);
    // The length along the control of the thumb the styles give its scrollbar or slider.
    int32_t thumbLength(const KwThemeWidget& widget, KwRectangle rect);
    // Where the pieces of a scrollbar, little arrows or a slider lie.
    KwThemeScrollbarPieces layout(const KwThemeWidget& widget, KwRectangle rect);

    HMODULE library_ = nullptr;
    bool vista_ = false;
    HTHEME styles_[kKwStyleClassCount] = {};
    bool opened_[kKwStyleClassCount] = {};
    HTHEME menu_ = nullptr;
};

// The theme renderer that the drawing contexts call for each piece: the system draws the part of
// it the context's clip shows, at the context's device scale, once over black and once over white
// for its transparency, and the pixels go into the context. False without a loaded theme; true,
// drawing nothing, when the clip shows none of the piece.
bool KwWin32ThemeRenderPiece(KwGContextRef context, uint32_t control_type,
                             const KwThemeDrawInfo* info);
