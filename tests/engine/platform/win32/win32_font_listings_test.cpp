// The font list's listings of faces and sizes over GDI, as the display gives them once it is
// open, against the system's own enumeration.
#include "platform/win32/win32-font-listings.h"

#include "base/font-services.h"
#include "controls/host-printer.h"
#include "controls/printer.h"
#include "engine_test_support.h"
#include "platform/win32/win32-fonts.h"
#include "system/win32-strings.h"
#include "text/font-list.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, whose types it uses:
#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every logical font EnumFontFamiliesExW gives for a query, in its order.
struct Enumerated {
    std::wstring face;
    LONG height;
    DWORD type;
};

int CALLBACK AddEnumerated(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
    reinterpret_cast<std::vector<Enumerated>*>(data)->push_back(
        {font->lfFaceName, font->lfHeight, type});
    return 1;
}

std::vector<Enumerated> Enumerate(HDC dc, const std::wstring& face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    query.lfPitchAndFamily = DEFAULT_PITCH;
    face.copy(query.lfFaceName, LF_FACESIZE - 1);
    std::vector<Enumerated> fonts;
    EnumFontFamiliesExW(dc, &query, AddEnumerated, LPARAM(&fonts), 0);
    return fonts;
}

// The faces of the device's enumeration, the first time each is seen (caselessly), a line each.
std::wstring FirstSeenFaces(const std::vector<Enumerated>& fonts) {
    std::vector<std::wstring> seen;
    std::wstring lines;
    for (const Enumerated& font : fonts)
        if (std::none_of(seen.begin(), seen.end(), [&](const std::wstring& face) {
                return _wcsicmp(face.c_str(), font.face.c_str()) == 0;
            })) {
            seen.push_back(font.face);
            lines += (lines.empty() ? L"" : L"\n") + font.face;
        }
    return lines;
}

std::wstring WideOf(KwStringRef string) {
    std::u16string text;
    EXPECT_TRUE(KwStringToUTF16(string, text));
    return std::wstring(text.begin(), text.end());
}

std::wstring ListedNames(const char* kind) {
    KwStringRef names = nullptr;
    EXPECT_TRUE(KwFontListCopyNames(Owned<__KwString>(MakeString(kind)).get(), names));
    std::wstring listed = WideOf(names);
    KwValueRelease(names);
    return listed;
}

std::wstring ListedSizes(const std::wstring& name) {
    KwStringRef string = nullptr, sizes = nullptr;
    EXPECT_TRUE(KwStringCreateWithSystemWideChars(name.data(), name.size(), string));
    EXPECT_TRUE(KwFontListCopySizes(string, sizes));
    std::wstring listed = WideOf(sizes);
    KwValueRelease(sizes);
    KwValueRelease(string);
    return listed;
}

// The first face of the screen's enumeration of the type (TrueType or raster).
std::wstring FirstFaceOfType(DWORD type) {
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<Enumerated> fonts = Enumerate(dc, L"");
    DeleteDC(dc);
    for (const Enumerated& font : fonts)
        if ((font.type & type) != 0 && font.face[0] != L'@')
            return font.face;
    return {};
}

class Win32FontListings : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        Kwfontservices.listsPlatformFonts = [] { return true; };
        Kwfontservices.copyPlatformFontNames = KwWin32CopyFontNames;
        Kwfontservices.copyPlatformFontSizes = KwWin32CopyFontSizes;
    }
    static void TearDownTestSuite() { Kwfontservices = {}; }
};

TEST_F(Win32FontListings, NamesAreTheScreensFacesOnceEachInTheirOrder) {
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<Enumerated> fonts = Enumerate(dc, L"");
    DeleteDC(dc);
    std::wstring expected = FirstSeenFaces(fonts);
    ASSERT_FALSE(expected.empty());
    // A face comes once for each character set it covers: the listing must drop the repeats.
    ASSERT_GT(fonts.size(), size_t(std::count(expected.begin(), expected.end(), L'\n') + 1));
    EXPECT_EQ(ListedNames(""), expected);
    EXPECT_EQ(ListedNames("screen"), expected) << "any kind but the printer's is the screen's";
}

TEST_F(Win32FontListings, PrinterNamesAreThoseOfTheSystemPrintersDevice) {
    KwPrinter* printer = KwHostPrinterCreate();
    ASSERT_NE(printer, nullptr);
    printer->initialize();
    Kwsystemprinter = printer;
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    std::wstring expected;
    if (length > 0) {
        std::wstring name(length, L'\0');
        ASSERT_TRUE(GetDefaultPrinterW(name.data(), &length));
        HDC device = CreateICW(nullptr, name.c_str(), nullptr, nullptr);
        ASSERT_NE(device, nullptr);
        expected = FirstSeenFaces(Enumerate(device, L""));
        DeleteDC(device);
    }
    // Without a printer there is no device and no face.
    EXPECT_EQ(ListedNames("Printer"), expected);
    Kwsystemprinter = nullptr;
    EXPECT_EQ(ListedNames("printer"), L"");
    printer->finalize();
    delete printer;
}

TEST_F(Win32FontListings, SizesOfScalableAndRasterFaces) {
    std::wstring scalable = FirstFaceOfType(TRUETYPE_FONTTYPE);
    ASSERT_FALSE(scalable.empty());
    EXPECT_EQ(ListedSizes(scalable), L"0");
    EXPECT_EQ(ListedSizes(scalable + L",unicode"), L"0");
    // An interface font name lists the sizes of the system's face for it.
    std::wstring message = KwWin32InterfaceFace(KwInterfaceFont::kMessage);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(ListedSizes(L"(Text)"), ListedSizes(message));
    EXPECT_EQ(ListedSizes(std::wstring(32, L'x')), L"") << "no logical font holds the face";
    EXPECT_EQ(ListedSizes(L"No Such Face Here"), L"");

    std::wstring raster = FirstFaceOfType(RASTER_FONTTYPE);
    if (raster.empty())
        GTEST_SKIP() << "the system has no raster face";
    // Each enumerated cell height is the size whose cell it fills at 96 dots an inch.
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<Enumerated> fonts = Enumerate(dc, raster);
    DeleteDC(dc);
    std::vector<LONG> sizes;
    std::wstring expected;
    for (const Enumerated& font : fonts) {
        LONG size = font.height * 72 / 96 * 8 / 7;
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
            sizes.push_back(size);
            expected += (expected.empty() ? L"" : L"\n") + std::to_wstring(size);
        }
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ListedSizes(raster), expected);
}

} // namespace
