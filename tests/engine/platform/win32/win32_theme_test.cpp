// The visual styles' theme under the system's own library: it loads exactly when the system opens
// the "Button" styles, else it answers as no theme and the controls draw their own look. With
// styles on, a push button and a scrollbar draw pixels into a bitmap, states reach the system,
// a field's frame leaves its text area alone, a press lands on the piece drawn there, and a piece
// is captured only where the clip shows it.
#include "platform/win32/win32-theme.h"

#include "base/drawing-services.h"
#include "render/graphics-context.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <versionhelpers.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The system's own answer, apart from the theme's: whether the styles of a class open.
bool SystemOpensStyles(const wchar_t* style_class) {
    HMODULE library = LoadLibraryW(L"uxtheme.dll");
    if (library == nullptr)
        return false;
    using Open = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using Close = HRESULT(WINAPI*)(HTHEME);
    auto open =
        reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(library, "OpenThemeData")));
    auto close =
        reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(library, "CloseThemeData")));
    HTHEME styles = open != nullptr ? open(nullptr, style_class) : nullptr;
    if (styles != nullptr && close != nullptr)
        close(styles);
    FreeLibrary(library);
    return styles != nullptr;
}

constexpr uint32_t kWidth = 120, kHeight = 120;

class Win32Theme : public testing::Test {
  protected:
    void SetUp() override {
        saved_render_ = Kwdrawingservices.drawThemeIntoGContext;
        Kwdrawingservices.drawThemeIntoGContext = KwWin32ThemeRenderPiece;
        loaded_ = theme_.load();
    }
    void TearDown() override {
        theme_.unload();
        Kwdrawingservices.drawThemeIntoGContext = saved_render_;
    }

    // A clear context, and what a widget drawn into it leaves.
    static std::unique_ptr<KwGraphicsContext> ClearContext() {
        std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(kWidth, kHeight, true));
        std::fill_n(Pixels(*context), kWidth * kHeight, 0u);
        return context;
    }
    static uint32_t* Pixels(KwGraphicsContext& context) {
        return static_cast<uint32_t*>(KwGContextGetBasePixels(context.getGContext()));
    }
    struct Drawn {
        bool answered;
        std::vector<uint32_t> pixels;
    };
    // A widget drawn into a clear context under a scale and, when one is given, a clip in the
    // widget's coordinates.
    Drawn draw(const KwThemeWidget& widget, KwRectangle rect, float scale = 1,
               KwRectangle clip = {}) {
        auto context = ClearContext();
        KwGContextScaleCTM(context->getGContext(), scale, scale);
        if (!KwRectangleIsEmpty(clip))
            context->clipToRect(clip);
        bool answered = theme_.drawWidget(*context, widget, rect);
        uint32_t* pixels = Pixels(*context);
        return {answered, std::vector<uint32_t>(pixels, pixels + kWidth * kHeight)};
    }
    // The pixels with some coverage inside the rectangle, and outside it.
    static uint32_t CoveredIn(const Drawn& drawn, KwRectangle rect, bool inside) {
        uint32_t count = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                if ((drawn.pixels[y * kWidth + x] >> 24) != 0 &&
                    KwRectangleContainsPoint(rect, int32_t(x), int32_t(y)) == inside)
                    ++count;
        return count;
    }
    static KwThemeWidget Widget(uint32_t type, uint32_t state = 0, uint32_t attributes = 0) {
        KwThemeWidget widget;
        widget.type = type;
        widget.state = state;
        widget.attributes = attributes;
        return widget;
    }
    static KwThemeWidget FieldFrame(KwRectangle frame) {
        KwThemeWidget field = Widget(kKwThemeWidgetTextFieldFrame);
        field.excluded = KwRectangleInset(frame, 3);
        return field;
    }
    static KwThemeWidget VerticalScrollbar() {
        KwThemeWidget bar = Widget(kKwThemeWidgetScrollbar, 0, kKwThemeAttributeVertical);
        bar.range = {0, 30, 25, 100};
        return bar;
    }
    void requireStyles() {
        if (!loaded_)
            GTEST_SKIP() << "visual styles are off on this system";
    }

    KwWin32Theme theme_;
    bool loaded_ = false;
    decltype(Kwdrawingservices.drawThemeIntoGContext) saved_render_ = nullptr;
};

TEST_F(Win32Theme, LoadsExactlyWhenTheSystemHasStylesAndElseDrawsNothing) {
    EXPECT_EQ(loaded_, SystemOpensStyles(L"Button"));
    // The kind, the look and the sizes answer either way.
    EXPECT_EQ(theme_.getId(), 6u);
    EXPECT_EQ(theme_.getLookAndFeel(), 5u);
    EXPECT_EQ(theme_.getMetric(kKwThemeMetricOptionArrowWidth), 20);
    EXPECT_EQ(theme_.getMetric(kKwThemeMetricTabOverlap), -1);
    KwRectangle inside = KwRectangleMake(10, 10, 40, 20);
    EXPECT_EQ(theme_.hitTest(Widget(kKwThemeWidgetPushButton), 20, 20, inside), kKwThemePartWhole);
    EXPECT_EQ(theme_.hitTest(Widget(kKwThemeWidgetPushButton), 60, 20, inside), kKwThemePartNone);
    if (loaded_)
        return;
    EXPECT_FALSE(theme_.isSupported(kKwThemeWidgetPushButton));
    EXPECT_FALSE(theme_.isSupported(kKwThemeWidgetScrollbar));
    Drawn button = draw(Widget(kKwThemeWidgetPushButton), inside);
    EXPECT_FALSE(button.answered) << "the control draws its own look";
    EXPECT_EQ(CoveredIn(button, inside, true), 0u);
    KwThemeDrawInfo piece{nullptr, 1, 1, inside, {}};
    auto context = ClearContext();
    EXPECT_FALSE(KwWin32ThemeRenderPiece(context->getGContext(), 3, &piece));
    EXPECT_FALSE(theme_.drawMenuBarBackground(*context, inside, true));
}

TEST_F(Win32Theme, APushButtonDrawsInItsRectangleInTheStateGiven) {
    requireStyles();
    ASSERT_TRUE(theme_.isSupported(kKwThemeWidgetPushButton));
    KwRectangle face = KwRectangleMake(10, 20, 80, 26);
    Drawn normal = draw(Widget(kKwThemeWidgetPushButton), face);
    ASSERT_TRUE(normal.answered);
    EXPECT_GT(CoveredIn(normal, face, true), uint32_t(face.width * face.height / 2));
    EXPECT_EQ(CoveredIn(normal, face, false), 0u);
    Drawn pressed =
        draw(Widget(kKwThemeWidgetPushButton, kKwThemeStatePressed | kKwThemeStateHot), face);
    ASSERT_TRUE(pressed.answered);
    EXPECT_NE(pressed.pixels, normal.pixels) << "a pressed button looks pressed";
}

TEST_F(Win32Theme, AScrollbarDrawsItsPiecesAndAPressLandsOnTheThumbDrawn) {
    requireStyles();
    ASSERT_TRUE(theme_.isSupported(kKwThemeWidgetScrollbar));
    KwRectangle bar = KwRectangleMake(50, 5, 17, 110);
    KwThemeWidget widget = VerticalScrollbar();
    Drawn drawn = draw(widget, bar);
    ASSERT_TRUE(drawn.answered);
    EXPECT_GT(CoveredIn(drawn, bar, true), uint32_t(bar.width * bar.height / 2));
    EXPECT_EQ(CoveredIn(drawn, bar, false), 0u);

    // The thumb has the styles' own length, or a longer proportional one, between the arrows.
    KwThemeWidget thumb = widget;
    thumb.part = kKwThemePartThumb;
    KwRectangle thumb_rect;
    ASSERT_TRUE(theme_.getWidgetRect(thumb, kKwThemeRectPart, bar, thumb_rect));
    EXPECT_GT(thumb_rect.height, 0);
    EXPECT_GE(thumb_rect.y, bar.y + bar.width);
    EXPECT_LE(thumb_rect.y + thumb_rect.height, bar.y + bar.height - bar.width);
    int16_t middle = int16_t(thumb_rect.y + thumb_rect.height / 2);
    EXPECT_EQ(theme_.hitTest(widget, 58, middle, bar), kKwThemePartThumb);
    EXPECT_EQ(theme_.hitTest(widget, 58, 6, bar), kKwThemePartFirstArrow);
    EXPECT_EQ(theme_.hitTest(widget, 58, 114, bar), kKwThemePartSecondArrow);

    // A scrollbar no longer than twice its width is two spin halves, drawn too.
    KwRectangle short_bar = KwRectangleMake(50, 5, 17, 30);
    Drawn halves = draw(widget, short_bar);
    ASSERT_TRUE(halves.answered);
    EXPECT_GT(CoveredIn(halves, short_bar, true), 0u);
    EXPECT_EQ(theme_.hitTest(widget, 58, 6, short_bar), kKwThemePartSecondArrow);
}

TEST_F(Win32Theme, PartsMeasureAndAFieldFrameLeavesItsTextAreaClear) {
    requireStyles();
    KwRectangle size;
    ASSERT_TRUE(theme_.getWidgetRect(Widget(kKwThemeWidgetCheckBox), kKwThemeRectTrueSize,
                                     KwRectangleMake(7, 9, 100, 100), size));
    EXPECT_EQ(size.x, 7);
    EXPECT_EQ(size.y, 9);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);

    ASSERT_TRUE(theme_.isSupported(kKwThemeWidgetTextFieldFrame));
    KwRectangle frame = KwRectangleMake(10, 10, 90, 40);
    KwThemeWidget field = Widget(kKwThemeWidgetTextFieldFrame);
    field.excluded = KwRectangleInset(frame, 2);
    Drawn drawn = draw(field, frame);
    ASSERT_TRUE(drawn.answered);
    EXPECT_EQ(CoveredIn(drawn, field.excluded, true), 0u);
    EXPECT_GT(CoveredIn(drawn, frame, true), 0u);
}

TEST_F(Win32Theme, APieceUnderASmallClipDrawsThereWhatTheWholePieceDoes) {
    requireStyles();
    KwRectangle rect = KwRectangleMake(5, 10, 50, 40);
    struct Case {
        const char* what;
        KwThemeWidget widget;
        float scale;
        KwRectangle clip;
    } cases[] = {
        // Each clip starts inside the piece and crosses one of its corners, so that a window
        // shifted wrongly along either axis shows.
        {"push button", Widget(kKwThemeWidgetPushButton), 1, KwRectangleMake(40, 35, 30, 30)},
        {"push button at twice the size", Widget(kKwThemeWidgetPushButton), 2,
         KwRectangleMake(40, 35, 30, 30)},
        // Across the frame's top left corner into the text area left out of it.
        {"field frame", FieldFrame(rect), 1, KwRectangleMake(6, 11, 20, 20)},
        {"field frame at twice the size", FieldFrame(rect), 2, KwRectangleMake(6, 11, 20, 20)},
    };
    for (const Case& c : cases) {
        Drawn whole = draw(c.widget, rect, c.scale);
        Drawn clipped = draw(c.widget, rect, c.scale, c.clip);
        ASSERT_TRUE(whole.answered && clipped.answered) << c.what;
        auto device = [&](int32_t v) { return int32_t(v * c.scale); };
        KwRectangle shown = KwRectangleMake(device(c.clip.x), device(c.clip.y),
                                            device(c.clip.width), device(c.clip.height));
        uint32_t differing = 0, outside = 0, covered = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                uint32_t at = y * kWidth + x;
                if (!KwRectangleContainsPoint(shown, int32_t(x), int32_t(y)))
                    outside += clipped.pixels[at] != 0;
                else if (clipped.pixels[at] != whole.pixels[at])
                    ++differing;
                else
                    covered += (clipped.pixels[at] >> 24) != 0;
            }
        EXPECT_EQ(differing, 0u) << c.what;
        EXPECT_EQ(outside, 0u) << c.what;
        EXPECT_GT(covered, 0u) << c.what << ": the clip shows some of the piece";
    }
}

TEST_F(Win32Theme, APieceFarLargerThanAnyCaptureDrawsCrisplyWhereTheClipShowsIt) {
    requireStyles();
    // Each large frame ends where a small one does, at (90 or 100, 100): the context shows only
    // its end, which must be the small frame's to the pixel, not a stretched capture's blur.
    struct Case {
        const char* what;
        KwRectangle large, small;
    } cases[] = {
        {"20000 pixels tall", KwRectangleMake(10, -19900, 80, 20000),
         KwRectangleMake(10, 40, 80, 60)},
        {"20000 pixels tall and wide", KwRectangleMake(-19900, -19900, 20000, 20000),
         KwRectangleMake(40, 40, 60, 60)},
    };
    for (const Case& c : cases) {
        Drawn large = draw(FieldFrame(c.large), c.large);
        Drawn small = draw(FieldFrame(c.small), c.small);
        ASSERT_TRUE(large.answered) << c.what;
        ASSERT_TRUE(small.answered) << c.what;
        uint32_t differing = 0, covered = 0;
        for (uint32_t y = 70; y < kHeight; ++y)
            for (uint32_t x = 70; x < kWidth; ++x) {
                uint32_t at = y * kWidth + x;
                differing += large.pixels[at] != small.pixels[at];
                covered += (large.pixels[at] >> 24) != 0;
            }
        EXPECT_EQ(differing, 0u) << c.what;
        EXPECT_GT(covered, 0u) << c.what;
    }
}

TEST_F(Win32Theme, MenusAndTooltipsTakeTheStylesFromVistaOn) {
    requireStyles();
    if (!IsWindowsVistaOrGreater())
        GTEST_SKIP() << "menus and tooltips keep their own look before Vista";
    KwRectangle rect = KwRectangleMake(10, 10, 100, 22);
    struct Case {
        const char* what;
        bool (*draw)(KwWin32Theme&, KwContext&, KwRectangle);
    } cases[] = {
        {"menu", [](KwWin32Theme& t, KwContext& c,
                    KwRectangle r) { return t.drawMenuBackground(c, r, true); }},
        {"menu item", [](KwWin32Theme& t, KwContext& c,
                         KwRectangle r) { return t.drawMenuItem(c, r, false, kKwThemeStateHot); }},
        {"menu bar", [](KwWin32Theme& t, KwContext& c,
                        KwRectangle r) { return t.drawMenuBarBackground(c, r, true); }},
        {"tooltip", [](KwWin32Theme& t, KwContext& c,
                       KwRectangle r) { return t.drawTooltipBackground(c, r); }},
    };
    for (const Case& c : cases) {
        auto context = ClearContext();
        ASSERT_TRUE(c.draw(theme_, *context, rect)) << c.what;
        Drawn drawn{true,
                    std::vector<uint32_t>(Pixels(*context), Pixels(*context) + kWidth * kHeight)};
        EXPECT_GT(CoveredIn(drawn, rect, true), 0u) << c.what;
        EXPECT_EQ(CoveredIn(drawn, rect, false), 0u) << c.what;
    }
}

} // namespace
