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
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, whose types it uses:
#include <winspool.h>

#include <algorithm>
#include <cstring>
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

// The first scalable face of the screen's enumeration.
std::wstring FirstScalableFace() {
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<Enumerated> fonts = Enumerate(dc, L"");
    DeleteDC(dc);
    for (const Enumerated& font : fonts)
        if ((font.type & TRUETYPE_FONTTYPE) != 0 && font.face[0] != L'@')
            return font.face;
    return {};
}

// A raster font file of one blank character, the space, in cells of the height: a font resource
// as the system's raster fonts hold them (version 2).
constexpr char kRasterFace[] = "Kw Raster Test";
std::vector<uint8_t> RasterFont(uint16_t height) {
    constexpr uint32_t kHeader = 118, kCharTable = 2 * 4;
    const uint32_t bits = kHeader + kCharTable, face = bits + 2 * height;
    std::vector<uint8_t> font(face + sizeof kRasterFace, 0);
    auto word = [&](size_t at, uint32_t value) {
        font[at] = uint8_t(value);
        font[at + 1] = uint8_t(value >> 8);
    };
    auto dword = [&](size_t at, uint32_t value) {
        word(at, value & 0xFFFF);
        word(at + 2, value >> 16);
    };
    word(0, 0x200);
    dword(2, uint32_t(font.size()));
    word(68, height * 72 / 96); // points
    word(70, 96);
    word(72, 96);
    word(74, height - 2); // ascent
    word(83, 400);        // weight
    word(86, 8);          // every character 8 pixels wide
    word(88, height);
    font[90] = 0x30; // modern, fixed pitch
    word(91, 8);
    word(93, 8);
    font[95] = font[96] = ' '; // first and last character
    word(99, 2);               // bytes a row of the strike
    dword(105, face);
    dword(113, bits);
    // The space and the sentinel after the last character, each a column of height bytes.
    for (uint32_t entry = 0; entry < 2; entry++) {
        word(kHeader + 4 * entry, 8);
        word(kHeader + 4 * entry + 2, bits + entry * height);
    }
    std::memcpy(&font[face], kRasterFace, sizeof kRasterFace);
    return font;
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
    std::wstring scalable = FirstScalableFace();
    ASSERT_FALSE(scalable.empty());
    EXPECT_EQ(ListedSizes(scalable), L"0");
    EXPECT_EQ(ListedSizes(scalable + L",unicode"), L"0");
    // An interface font name lists the sizes of the system's face for it.
    std::wstring message = KwWin32InterfaceFace(KwInterfaceFont::kMessage);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(ListedSizes(L"(Text)"), ListedSizes(message));
    EXPECT_EQ(ListedSizes(std::wstring(32, L'x')), L"") << "no logical font holds the face";
    EXPECT_EQ(ListedSizes(L"No Such Face Here"), L"");

    // Two strikes of one raster face, for the process alone.
    std::vector<std::string> files;
    for (uint16_t height : {13, 16}) {
        std::string path = WriteTemporary(("kw-raster-" + std::to_string(height) + ".fnt").c_str(),
                                          RasterFont(height));
        std::replace(path.begin(), path.end(), '/', '\\');
        ASSERT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1) << path;
        files.push_back(path);
    }
    std::wstring raster(kRasterFace, kRasterFace + strlen(kRasterFace));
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
    EXPECT_EQ(sizes.size(), 2u) << "the sizes of cells of 13 and 16 pixels: 10 and 13";
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 13), sizes.end());
    EXPECT_EQ(ListedSizes(raster), expected);
    for (const std::string& path : files) {
        RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr);
        DeleteFileA(path.c_str());
    }
}

} // namespace
