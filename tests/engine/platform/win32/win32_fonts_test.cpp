// GDI fonts made for the engine's requests, the listings of faces and sizes, and the system's
// interface fonts and colours, under the system's own calls.
#include "platform/win32/win32-fonts.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The face GDI gives a font handle, as an independent reading of what was made.
LOGFONTW LogicalFontOf(HFONT font) {
    LOGFONTW logical{};
    GetObjectW(font, sizeof logical, &logical);
    return logical;
}

TEST(Win32Fonts, TwelvePointsAreACellOfFifteenPixelsWithTheTextMetricsHalved) {
    KwWin32Font font = KwWin32MakeFont(L"Arial", 12, 0x57 | 0x100, false);
    ASSERT_NE(font.handle, nullptr);
    LOGFONTW logical = LogicalFontOf(font.handle);
    EXPECT_EQ(logical.lfHeight, 15);
    EXPECT_EQ(logical.lfWeight, 700);
    EXPECT_TRUE(logical.lfItalic);
    // The metrics are the font's own, each taking half the internal leading.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.handle);
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(font.metrics.ascent, metrics.tmAscent + (metrics.tmInternalLeading + 1) / 2);
    EXPECT_EQ(font.metrics.descent, metrics.tmDescent + metrics.tmInternalLeading / 2);
    EXPECT_GT(font.metrics.average_width, 0);
    DeleteObject(font.handle);
}

// The first face the system offers that scales: the one the tests make fonts of, as the
// faces installed differ from system to system.
std::wstring ScalableFace() {
    HDC dc = CreateCompatibleDC(nullptr);
    std::wstring names = KwWin32ListFontNames(dc) + L"\n", face;
    for (size_t start = 0, end; (end = names.find(L'\n', start)) != std::wstring::npos;
         start = end + 1) {
        face = names.substr(start, end - start);
        if (face[0] != L'@' && KwWin32ListFontSizes(dc, face) == L"0")
            break;
        face.clear();
    }
    DeleteDC(dc);
    return face;
}

// The face GDI answers a font request with.
std::wstring FaceMadeFor(const std::wstring& name, bool printer) {
    KwWin32Font font = KwWin32MakeFont(name, 12, 0x55, printer);
    EXPECT_NE(font.handle, nullptr) << name;
    DeleteObject(font.handle);
    return font.face;
}

TEST(Win32Fonts, FacesComeFromTheirNamesTheInterfaceAndSubstitutes) {
    std::wstring installed = ScalableFace();
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(FaceMadeFor(installed + L",unicode", false), installed);
    // The interface names take the face of the system's own fonts.
    std::wstring message = KwWin32InterfaceFace(KwInterfaceFont::kMessage);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(FaceMadeFor(L"(Text)", false), FaceMadeFor(message, false));
    EXPECT_EQ(FaceMadeFor(L"(Menu)", false),
              FaceMadeFor(KwWin32InterfaceFace(KwInterfaceFont::kMenu), false));
    // A classic name is made as its substitute, and a printer font of an unknown face as Arial.
    EXPECT_EQ(FaceMadeFor(L"Helvetica", false), FaceMadeFor(L"Arial", false));
    EXPECT_EQ(FaceMadeFor(L"No Such Face Here", true), FaceMadeFor(L"Arial", true));

    KwWin32Font too_long = KwWin32MakeFont(std::wstring(32, L'x'), 12, 0x55, false);
    EXPECT_EQ(too_long.handle, nullptr) << "a face name of 32 units fits no logical font";
    EXPECT_EQ(too_long.metrics.ascent, 0);
}

TEST(Win32Fonts, ListingsOfFacesAndSizes) {
    HDC dc = CreateCompatibleDC(nullptr);
    std::wstring names = KwWin32ListFontNames(dc);
    EXPECT_FALSE(names.empty());
    EXPECT_EQ(names.find(L"\n\n"), std::wstring::npos);
    EXPECT_EQ(KwWin32ListFontSizes(dc, ScalableFace()), L"0");
    EXPECT_EQ(KwWin32ListFontSizes(dc, std::wstring(32, L'x')), L"");
    DeleteDC(dc);
}

TEST(Win32Fonts, SystemFontsAndColours) {
    std::wstring face;
    uint16_t size = 0;
    KwWin32SystemFontOf(9, 0, face, size);
    EXPECT_EQ(face, KwWin32InterfaceFace(KwInterfaceFont::kMenu));
    EXPECT_GT(size, 0);
    KwWin32SystemFontOf(1, -1, face, size);
    EXPECT_EQ(face, L"Segoe UI");
    EXPECT_EQ(size, 12);

    KwColor color{};
    ASSERT_TRUE(KwWin32SystemColor(KwSystemColorRole::kButtonFace, color));
    COLORREF face_color = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(color.red, GetRValue(face_color) * 257);
    EXPECT_EQ(color.blue, GetBValue(face_color) * 257);
    ASSERT_TRUE(KwWin32SystemColor(KwSystemColorRole::kWhite, color));
    EXPECT_EQ(color.green, 65535);
    EXPECT_FALSE(KwWin32SystemColor(KwSystemColorRole::kNone, color));
}

} // namespace
