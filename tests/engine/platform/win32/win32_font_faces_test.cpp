// The engine's text in the fonts GDI chooses: the face a request gets, its metrics, and where its
// glyphs put ink, each read back from GDI itself.
#include "platform/win32/win32-font-faces.h"

#include "base/font-services.h"
#include "platform/win32/win32-fonts.h"
#include "text/font-list.h"
#include "text/fonts_fixture.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();

// What GDI says of a font: its face, its metrics and the extent of a text.
struct GdiReading {
    std::wstring face;
    TEXTMETRICW metrics{};
    LOGFONTW logical{};
    SIZE extent{};
};

GdiReading ReadGdi(void* font, const std::wstring& text) {
    GdiReading reading;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, static_cast<HFONT>(font));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    reading.face = face;
    GetTextMetricsW(dc, &reading.metrics);
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &reading.extent);
    SelectObject(dc, previous);
    DeleteDC(dc);
    GetObjectW(static_cast<HFONT>(font), sizeof reading.logical, &reading.logical);
    return reading;
}

// The smallest rectangle of pixels that are not white (right and bottom exclusive).
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
constexpr int kWidth = 240, kHeight = 48, kX = 4, kBaseline = 32;

Ink InkOf(const uint32_t* pixels) {
    Ink ink;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if ((pixels[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// The text drawn black on white with its baseline at (kX, kBaseline), by the engine and by GDI.
Ink EngineInk(KwFont* font, const char* text) {
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xFFFFFFFF);
    KwGContextRef context;
    EXPECT_TRUE(KwGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, pixels.data(), false, context));
    KwGContextSetFillRGBAColor(context, 0, 0, 0, 1);
    Owned<__KwString> string(MakeString(text));
    KwFontDrawText(context, kX, kBaseline, string.get(), font, false, true);
    KwGContextRelease(context);
    return InkOf(pixels.data());
}

Ink GdiInk(void* font, const std::wstring& text) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return Ink{};
    }
    HGDIOBJ previous_bitmap = SelectObject(dc, bitmap);
    std::fill_n(static_cast<uint32_t*>(bits), kWidth * kHeight, 0xFFFFFFFF);
    HGDIOBJ previous_font = SelectObject(dc, static_cast<HFONT>(font));
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, kX, kBaseline, text.c_str(), int(text.size()));
    GdiFlush();
    Ink ink = InkOf(static_cast<const uint32_t*>(bits));
    SelectObject(dc, previous_font);
    SelectObject(dc, previous_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

// The font list over GDI's fonts, as the display gives it once it is open.
class Win32FontFaces : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        Kwfontservices.makePlatformFont = KwWin32MakePlatformFont;
        Kwfontservices.releasePlatformFont = KwWin32ReleasePlatformFont;
        StartFonts();
        KwFontRemapAll();
    }
    static void TearDownTestSuite() {
        StopFonts();
        Kwfontservices = {};
    }
};

TEST_F(Win32FontFaces, HelveticaIsDrawnInTheFaceGdiChoseForIt) {
    TestFont helvetica("Helvetica", 0, 12);
    KwPlatformFont* platform = KwFontGetPlatformFont(helvetica.get());
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(platform->system_font, nullptr) << "the face of a GDI font";
    ASSERT_NE(platform->face, nullptr);
    GdiReading gdi = ReadGdi(platform->system_font, L"Hamburgefonts");
    KwWin32Font arial = KwWin32MakeFont(L"Arial", 12, 0x55, false);
    std::wstring arial_face = arial.face;
    DeleteObject(arial.handle);
    EXPECT_EQ(gdi.face, arial_face);
    EXPECT_TRUE(gdi.face == L"Arial" || gdi.face == L"Liberation Sans") << std::string(gdi.face.begin(), gdi.face.end());
    // The face is drawn at GDI's em, and its advances are GDI's within its rounding.
    EXPECT_EQ(gdi.logical.lfHeight, 15);
    EXPECT_EQ(platform->size, gdi.metrics.tmHeight - gdi.metrics.tmInternalLeading);
    Owned<__KwString> text(MakeString("Hamburgefonts"));
    float width = KwFontMeasureTextFloat(helvetica.get(), text.get(), kIdentity);
    EXPECT_NEAR(width, float(gdi.extent.cx), 2.0f);
}

TEST_F(Win32FontFaces, ATwelvePointLineTakesItsAscentAndDescentFromGdi) {
    // Faces of different proportions, each as GDI names it.
    for (const char* name : {"Liberation Sans", "Liberation Serif", "DejaVu Sans Mono"}) {
        TestFont font(name, 0, 12);
        KwPlatformFont* platform = KwFontGetPlatformFont(font.get());
        ASSERT_NE(platform->system_font, nullptr) << name;
        GdiReading gdi = ReadGdi(platform->system_font, L"x");
        EXPECT_EQ(gdi.face, std::wstring(name, name + strlen(name)));
        EXPECT_EQ(gdi.logical.lfHeight, 15) << name;
        const TEXTMETRICW& m = gdi.metrics;
        EXPECT_EQ(KwFontGetAscent(font.get()), float(m.tmAscent + (m.tmInternalLeading + 1) / 2)) << name;
        EXPECT_EQ(KwFontGetDescent(font.get()), float(m.tmDescent + m.tmInternalLeading / 2)) << name;
        EXPECT_EQ(KwFontGetLeading(font.get()), float(m.tmExternalLeading)) << name;
        EXPECT_EQ(KwFontGetAverageCharWidth(font.get()), float(m.tmAveCharWidth)) << name;
    }
}

// The glyphs land where the engine measured them and where GDI draws them.
TEST_F(Win32FontFaces, TextPutsInkWhereMeasuredAndWhereGdiDrawsIt) {
    for (uint16_t size : {12, 24}) {
        TestFont font("Arial", 0, size);
        KwPlatformFont* platform = KwFontGetPlatformFont(font.get());
        ASSERT_NE(platform->system_font, nullptr);
        Owned<__KwString> text(MakeString("HHxH"));
        float width = KwFontMeasureTextFloat(font.get(), text.get(), kIdentity);
        Ink engine = EngineInk(font.get(), "HHxH"), gdi = GdiInk(platform->system_font, L"HHxH");
        // Capitals stand on the baseline and reach no higher than the ascent.
        EXPECT_EQ(engine.bottom, kBaseline) << size;
        EXPECT_GE(engine.top, kBaseline - int(KwFontGetAscent(font.get()))) << size;
        EXPECT_GE(engine.left, kX) << size;
        EXPECT_LE(engine.right, kX + int(width) + 1) << size;
        EXPECT_GE(engine.right, kX + int(width) - 3) << size; // the last H's side bearing
        EXPECT_NEAR(engine.left, gdi.left, 1) << size;
        EXPECT_NEAR(engine.right, gdi.right, 1) << size;
        EXPECT_NEAR(engine.top, gdi.top, 1) << size;
        EXPECT_NEAR(engine.bottom, gdi.bottom, 1) << size;
    }
}

// A name too long for a logical font gets no GDI font, and the record is left to the font list.
TEST_F(Win32FontFaces, ANameGdiCannotTakeIsLeftToTheFontList) {
    KwPlatformFont untouched{};
    Owned<__KwString> too_long(MakeString(std::string(32, 'x').c_str()));
    EXPECT_FALSE(KwWin32MakePlatformFont(too_long.get(), 12, 0x55, false, untouched));
    EXPECT_EQ(untouched.face, nullptr);
    EXPECT_EQ(untouched.system_font, nullptr);
}

} // namespace
