// The system's visual styles: each widget the controls describe is drawn as the pieces the styles
// draw it with, each piece by DrawThemeBackground into a capture of the part of it the drawing
// context's clip shows, at the context's device scale, whose pixels then go into the context.
#include "platform/win32/win32-theme.h"

#include "base/engine-settings.h"
#include "images/image-bitmap.h"
#include "platform/theme-piece-pixels.h"
#include "platform/theme-scrollbar-layout.h"
#include "platform/visual-style-rules.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-stack-window.h"
#include "render/context.h"

#include <versionhelpers.h>

#include <string>

namespace {
// The library's calls, looked up by name when it loads; a missing one stays null and what needs
// it is not drawn. The theme renderer, which a recording may call later, reads them here.
struct StyleCalls {
    decltype(&OpenThemeData) open = nullptr;
    decltype(&CloseThemeData) close = nullptr;
    decltype(&DrawThemeBackground) draw = nullptr;
    decltype(&GetThemeBackgroundContentRect) content = nullptr;
    decltype(&GetThemePartSize) part_size = nullptr;
    decltype(&GetThemeBackgroundRegion) region = nullptr;
};
StyleCalls s_calls;

template <typename Call> void LookUp(HMODULE library, const char* name, Call& r_call) {
    r_call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The device context the styles measure parts against, made once and kept.
HDC MeasuringContext() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

RECT ToRect(KwRectangle r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

KwRectangle FromRect(const RECT& r) {
    return KwRectangleMake(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool IsVertical(const KwThemeWidget& widget) {
    return (widget.attributes & kKwThemeAttributeVertical) != 0;
}

KwThemeWidget PieceOf(uint32_t type, uint32_t state, uint32_t part = kKwThemePartNone) {
    KwThemeWidget piece;
    piece.type = type;
    piece.state = state;
    piece.part = part;
    return piece;
}

// The description's state goes to the piece its part names; the others share only its disabled
// state and, from Vista on, the mouse being over the control.
uint32_t PieceState(const KwThemeWidget& widget, uint32_t part, bool vista) {
    if (widget.part == part)
        return widget.state;
    uint32_t shared = kKwThemeStateDisabled | (vista ? uint32_t(kKwThemeStateControlHot) : 0u);
    return widget.state & shared;
}

// One capture of a piece: the system draws the whole piece shifted so that the capture holds
// just the window of it, leaving out the excluded rectangle. A part the styles do not draw fails
// the capture, so that the control draws its own look in its place.
struct Capture {
    const KwThemeDrawInfo* info;
    KwThemePieceWindow window;
    bool failed = false;
};

void DrawCapturedPiece(HDC dc, void* context) {
    auto* capture = static_cast<Capture*>(context);
    const KwThemeDrawInfo& info = *capture->info;
    const KwThemePieceBox& box = capture->window.box;
    int saved = SaveDC(dc);
    if (!KwRectangleIsEmpty(info.excluded)) {
        KwThemePieceBox excluded =
            KwThemePieceBoxOf(info.rect, capture->window.whole, info.excluded);
        ExcludeClipRect(dc, excluded.left - box.left, excluded.top - box.top,
                        excluded.right - box.left, excluded.bottom - box.top);
    }
    RECT whole{-box.left, -box.top, LONG(capture->window.whole.width) - box.left,
               LONG(capture->window.whole.height) - box.top};
    RECT seen{0, 0, box.right - box.left, box.bottom - box.top};
    if (s_calls.draw(info.theme, dc, info.part, info.state, &whole, &seen) != S_OK)
        capture->failed = true;
    RestoreDC(dc, saved);
}
} // namespace

KwWin32Theme::~KwWin32Theme() {
    unload();
}

bool KwWin32Theme::load() {
    if (library_ != nullptr)
        return stylesOf(kKwThemeWidgetPushButton) != nullptr;
    // From the system's own folder by its full path: a library of that name beside the program
    // must not be the one whose code runs.
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    library_ = LoadLibraryW((std::wstring(folder, length) + L"\\uxtheme.dll").c_str());
    if (library_ == nullptr)
        return false;
    LookUp(library_, "OpenThemeData", s_calls.open);
    LookUp(library_, "CloseThemeData", s_calls.close);
    LookUp(library_, "DrawThemeBackground", s_calls.draw);
    LookUp(library_, "GetThemeBackgroundContentRect", s_calls.content);
    LookUp(library_, "GetThemePartSize", s_calls.part_size);
    LookUp(library_, "GetThemeBackgroundRegion", s_calls.region);
    vista_ = IsWindowsVistaOrGreater();
    if (vista_ && s_calls.open != nullptr)
        menu_ = s_calls.open(nullptr, L"Menu");
    return stylesOf(kKwThemeWidgetPushButton) != nullptr;
}

void KwWin32Theme::unload() {
    if (library_ == nullptr)
        return;
    for (HTHEME& styles : styles_) {
        if (styles != nullptr && s_calls.close != nullptr)
            s_calls.close(styles);
        styles = nullptr;
    }
    for (bool& opened : opened_)
        opened = false;
    if (menu_ != nullptr && s_calls.close != nullptr)
        s_calls.close(menu_);
    menu_ = nullptr;
    s_calls = StyleCalls();
    FreeLibrary(library_);
    library_ = nullptr;
}

HTHEME KwWin32Theme::stylesOf(uint32_t type) {
    KwStyleClass style_class = KwStyleClassOf(type, vista_);
    if (style_class == KwStyleClass::kNone || s_calls.open == nullptr)
        return nullptr;
    auto index = uint32_t(style_class);
    if (!opened_[index]) {
        opened_[index] = true;
        std::string name = KwStyleClassName(style_class);
        styles_[index] = s_calls.open(nullptr, std::wstring(name.begin(), name.end()).c_str());
    }
    return styles_[index];
}

bool KwWin32Theme::isSupported(uint32_t type) {
    return stylesOf(type) != nullptr;
}

int32_t KwWin32Theme::getMetric(uint32_t which) {
    return KwThemeWindowsMetric(which);
}

bool KwWin32Theme::drawPart(KwContext& context, uint32_t type, HTHEME theme, KwStylePart part,
                            KwRectangle rect, KwRectangle excluded) {
    if (theme == nullptr || s_calls.draw == nullptr)
        return false;
    if (KwRectangleIsEmpty(rect))
        return true;
    KwThemeDrawInfo info{theme, part.part, part.state, rect, excluded};
    return context.drawTheme(type, &info);
}

bool KwWin32Theme::drawPiece(KwContext& context, const KwThemeWidget& widget, KwRectangle rect,
                             KwRectangle excluded) {
    KwStylePart part;
    return KwStylePartOf(widget, part) &&
           drawPart(context, widget.type, stylesOf(widget.type), part, rect, excluded);
}

bool KwWin32Theme::drawWidget(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    switch (widget.type) {
    case kKwThemeWidgetScrollbar:
    case kKwThemeWidgetLittleArrows:
        return drawScrollbar(context, widget, rect);
    case kKwThemeWidgetSlider:
        return drawSlider(context, widget, rect);
    case kKwThemeWidgetProgressBar:
        return drawProgressBar(context, widget, rect);
    case kKwThemeWidgetOptionMenu:
        return drawOptionMenu(context, widget, rect);
    case kKwThemeWidgetComboBox:
        return drawComboBox(context, widget, rect);
    case kKwStylePieceComboFace:
    case kKwThemeWidgetTextFieldFrame: {
        // Only the frame: what lies inside it is the field's own (the caller's text area, else
        // the styles' content grown by a pixel).
        KwRectangle inside = widget.excluded, content;
        if (KwRectangleIsEmpty(inside) && getWidgetRect(widget, kKwThemeRectContent, rect, content))
            inside = KwRectangleInset(content, -1);
        return drawPiece(context, widget, rect, inside);
    }
    case 18: {
        KwRectangle content;
        return getWidgetRect(widget, kKwThemeRectContent, rect, content) &&
               drawPiece(context, widget, content, {});
    }
    case kKwThemeWidgetTabItem:
        return drawPiece(context, widget, KwStyleTabItemRect(rect, widget.state, widget.attributes),
                         {});
    default:
        // A group box leaves out its label's gap.
        return drawPiece(context, widget, rect, widget.excluded);
    }
}

bool KwWin32Theme::partSize(uint32_t type, uint32_t state, int kind, SIZE& r_size) {
    KwStylePart part;
    HTHEME theme = stylesOf(type);
    return theme != nullptr && s_calls.part_size != nullptr &&
           KwStylePartOf(PieceOf(type, state), part) &&
           s_calls.part_size(theme, MeasuringContext(), part.part, part.state, nullptr,
                             THEMESIZE(kind), &r_size) == S_OK;
}

int32_t KwWin32Theme::thumbLength(const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = IsVertical(widget);
    uint32_t type;
    if (widget.type == kKwThemeWidgetSlider)
        type = vertical ? kKwStylePieceSliderThumbVertical : kKwStylePieceSliderThumbHorizontal;
    else
        type = vertical ? kKwStylePieceScrollThumbVertical : kKwStylePieceScrollThumbHorizontal;
    SIZE size{};
    if (partSize(type, 0, TS_TRUE, size) && (vertical ? size.cy : size.cx) > 0)
        return vertical ? size.cy : size.cx;
    // Styles that give no size: a scrollbar's thumb as long as the bar is thick.
    return widget.type == kKwThemeWidgetSlider ? 0 : vertical ? rect.width : rect.height;
}

KwThemeScrollbarPieces KwWin32Theme::layout(const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = IsVertical(widget);
    int32_t thumb = thumbLength(widget, rect);
    if (widget.type == kKwThemeWidgetSlider)
        return KwThemeSliderLayout(rect, vertical, widget.range, thumb);
    return KwThemeScrollbarLayout(rect, vertical, (widget.state & kKwThemeStateDisabled) != 0,
                                  widget.range, thumb, Kwproportionalthumbs);
}

bool KwWin32Theme::drawScrollbar(KwContext& context, const KwThemeWidget& widget,
                                 KwRectangle rect) {
    bool vertical = IsVertical(widget);
    KwThemeScrollbarPieces pieces = layout(widget, rect);
    auto piece = [&](uint32_t type, uint32_t part, KwRectangle r, uint32_t spin_part = 0) {
        KwThemeWidget one = PieceOf(type, PieceState(widget, part, vista_));
        if (spin_part != 0)
            one.part = kKwStyleSpinPartBase + spin_part;
        return KwRectangleIsEmpty(r) || drawWidget(context, one, r);
    };
    if (pieces.halves) {
        // Two spin buttons, each answering the other arrow's part, as the hit test says.
        return piece(kKwStylePieceSpinPart, kKwThemePartSecondArrow, pieces.first_arrow,
                     vertical ? kKwStyleSpinUp : kKwStyleSpinLeft) &&
               piece(kKwStylePieceSpinPart, kKwThemePartFirstArrow, pieces.second_arrow,
                     vertical ? kKwStyleSpinDown : kKwStyleSpinRight);
    }
    uint32_t track =
        vertical ? kKwStylePieceScrollTrackVertical : kKwStylePieceScrollTrackHorizontal;
    uint32_t thumb =
        vertical ? kKwStylePieceScrollThumbVertical : kKwStylePieceScrollThumbHorizontal;
    uint32_t gripper =
        vertical ? kKwStylePieceScrollGripperVertical : kKwStylePieceScrollGripperHorizontal;
    bool drawn = piece(vertical ? kKwStylePieceScrollArrowUp : kKwStylePieceScrollArrowLeft,
                       kKwThemePartFirstArrow, pieces.first_arrow) &&
                 piece(track, kKwThemePartTrackBefore, pieces.track_before) &&
                 piece(track, kKwThemePartTrackAfter, pieces.track_after) &&
                 piece(thumb, kKwThemePartThumb, pieces.thumb) &&
                 piece(vertical ? kKwStylePieceScrollArrowDown : kKwStylePieceScrollArrowRight,
                       kKwThemePartSecondArrow, pieces.second_arrow);
    SIZE size{};
    KwRectangle grip;
    if (drawn && !KwRectangleIsEmpty(pieces.thumb) && partSize(gripper, 0, TS_TRUE, size) &&
        KwStyleGripperRect(pieces.thumb, size.cx, size.cy, grip))
        drawn = piece(gripper, kKwThemePartThumb, grip);
    return drawn;
}

bool KwWin32Theme::drawSlider(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    bool vertical = IsVertical(widget);
    KwThemeScrollbarPieces pieces = layout(widget, rect);
    uint32_t track =
        vertical ? kKwStylePieceSliderTrackVertical : kKwStylePieceSliderTrackHorizontal;
    SIZE size{};
    int32_t thickness = partSize(track, 0, TS_TRUE, size) ? (vertical ? size.cx : size.cy) : 0;
    // The thumb takes the state of a description that names no part.
    uint32_t thumb_state = widget.part == kKwThemePartNone
                               ? widget.state
                               : PieceState(widget, kKwThemePartThumb, vista_);
    return drawWidget(context, PieceOf(track, PieceState(widget, kKwThemePartTrackBefore, vista_)),
                      KwThemeCentredAcross(rect, vertical, thickness)) &&
           (KwRectangleIsEmpty(pieces.thumb) ||
            drawWidget(context,
                       PieceOf(vertical ? kKwStylePieceSliderThumbVertical
                                        : kKwStylePieceSliderThumbHorizontal,
                               thumb_state),
                       pieces.thumb));
}

bool KwWin32Theme::drawProgressBar(KwContext& context, const KwThemeWidget& widget,
                                   KwRectangle rect) {
    bool vertical = IsVertical(widget);
    KwRectangle fill = KwThemeProgressFill(rect, vertical, widget.range);
    return drawWidget(context,
                      PieceOf(vertical ? kKwStylePieceProgressBarVertical
                                       : kKwStylePieceProgressBarHorizontal,
                              widget.state),
                      rect) &&
           (KwRectangleIsEmpty(fill) ||
            drawWidget(context,
                       PieceOf(vertical ? kKwStylePieceProgressChunkVertical
                                        : kKwStylePieceProgressChunkHorizontal,
                               widget.state),
                       fill));
}

bool KwWin32Theme::drawOptionMenu(KwContext& context, const KwThemeWidget& widget,
                                  KwRectangle rect) {
    return drawWidget(context, PieceOf(kKwStylePieceOptionMenuFace, widget.state), rect) &&
           drawWidget(context, PieceOf(kKwStylePieceOptionMenuButton, widget.state),
                      KwStyleOptionMenuButton(rect));
}

// The field's frame around the whole control, the button over its right end.
bool KwWin32Theme::drawComboBox(KwContext& context, const KwThemeWidget& widget, KwRectangle rect) {
    KwThemeWidget face =
        PieceOf(kKwStylePieceComboFace, PieceState(widget, kKwThemePartNone, vista_));
    face.excluded = KwStyleComboText(rect);
    return drawWidget(context, face, rect) &&
           drawWidget(context,
                      PieceOf(kKwStylePieceComboButton,
                              PieceState(widget, kKwThemePartSecondArrow, vista_)),
                      KwStyleComboButton(rect));
}

bool KwWin32Theme::getWidgetRect(const KwThemeWidget& widget, uint32_t which, KwRectangle rect,
                                 KwRectangle& r_rect) {
    if (which == kKwThemeRectPart && widget.type == kKwThemeWidgetComboBox) {
        r_rect = widget.part == kKwThemePartSecondArrow ? KwStyleComboButton(rect)
                                                        : KwStyleComboText(rect);
        return true;
    }
    if (which == kKwThemeRectPart && KwThemeHasPieces(widget.type)) {
        r_rect = KwThemeScrollbarPiece(layout(widget, rect), widget.part);
        return true;
    }
    KwStylePart part;
    HTHEME theme = stylesOf(widget.type);
    if (theme == nullptr || !KwStylePartOf(widget, part))
        return false;
    RECT bounds = ToRect(rect);
    if (which == kKwThemeRectContent) {
        RECT content{};
        if (s_calls.content == nullptr || s_calls.content(theme, MeasuringContext(), part.part,
                                                          part.state, &bounds, &content) != S_OK)
            return false;
        r_rect = FromRect(content);
        return true;
    }
    int kind = which == kKwThemeRectTrueSize   ? TS_TRUE
               : which == kKwThemeRectDrawSize ? TS_DRAW
                                               : TS_MIN;
    SIZE size{};
    if (!partSize(widget.type, widget.state, kind, size))
        return false;
    r_rect = KwRectangleMake(rect.x, rect.y, size.cx, size.cy);
    return true;
}

uint32_t KwWin32Theme::hitTest(const KwThemeWidget& widget, int16_t x, int16_t y,
                               KwRectangle rect) {
    if (KwThemeHasPieces(widget.type))
        return KwThemeScrollbarHitTest(layout(widget, rect), x, y);
    return KwRectangleContainsPoint(rect, x, y) ? kKwThemePartWhole : kKwThemePartNone;
}

bool KwWin32Theme::drawTooltipBackground(KwContext& context, KwRectangle rect) {
    return vista_ && drawWidget(context, PieceOf(kKwStylePieceTooltip, 0), rect);
}

bool KwWin32Theme::shapeTooltipWindow(KwWindowRef window, KwRectangle rect) {
    HWND handle = KwWin32StackWindow::handleOf(window);
    HTHEME theme = vista_ ? stylesOf(kKwStylePieceTooltip) : nullptr;
    if (handle == nullptr || theme == nullptr || s_calls.region == nullptr)
        return false;
    RECT bounds{0, 0, rect.width, rect.height};
    HRGN region = nullptr;
    if (s_calls.region(theme, nullptr, 1, 1, &bounds, &region) != S_OK || region == nullptr)
        return false;
    // The window owns the region once it takes it.
    if (SetWindowRgn(handle, region, TRUE) != 0)
        return true;
    DeleteObject(region);
    return false;
}

bool KwWin32Theme::drawMenuBackground(KwContext& context, KwRectangle rect, bool with_gutter) {
    KwStyleMenuBackground background = KwStyleMenuBackgroundOf(rect);
    return drawPart(context, 0, menu_, background.whole, rect) &&
           drawPart(context, 0, menu_, background.inner, background.inner_rect) &&
           (!with_gutter || drawPart(context, 0, menu_, background.gutter, background.gutter_rect));
}

bool KwWin32Theme::drawMenuItem(KwContext& context, KwRectangle rect, bool separator,
                                uint32_t state) {
    return drawPart(context, 0, menu_, KwStyleMenuItemPart(separator, state), rect);
}

bool KwWin32Theme::drawMenuBarBackground(KwContext& context, KwRectangle rect, bool active) {
    return drawPart(context, 0, menu_, KwStyleMenuBarPart(active), rect);
}

bool KwWin32Theme::drawMenuBarItem(KwContext& context, KwRectangle rect, uint32_t state) {
    return drawPart(context, 0, menu_, KwStyleMenuBarItemPart(state), rect);
}

bool KwWin32ThemeRenderPiece(KwGContextRef context, uint32_t, const KwThemeDrawInfo* info) {
    if (s_calls.draw == nullptr || info == nullptr || info->theme == nullptr ||
        KwRectangleIsEmpty(info->rect))
        return false;
    Capture capture{info, KwThemePieceWindowOf(KwGContextGetDeviceTransform(context),
                                               KwGContextGetDeviceClipBounds(context), info->rect)};
    // Nothing of the piece shows: drawn, with nothing to do.
    if (KwThemePieceWindowIsEmpty(capture.window))
        return true;
    const KwThemePieceBox& box = capture.window.box;
    KwImageBitmap* picture =
        KwWin32RenderGDIDrawingToImage(uint32_t(box.right - box.left),
                                       uint32_t(box.bottom - box.top), DrawCapturedPiece, &capture);
    if (picture == nullptr || capture.failed) {
        KwImageBitmapDestroy(picture);
        return false;
    }
    KwGRaster raster{kKwGRasterFormatPremultipliedARGB, picture->width, picture->height,
                     picture->stride, picture->data};
    KwGContextDrawPixels(context, raster, KwThemePieceWindowRect(info->rect, capture.window),
                         kKwGImageFilterMedium);
    KwImageBitmapDestroy(picture);
    return true;
}
