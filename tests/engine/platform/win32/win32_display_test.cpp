// The Windows display platform under the system's own calls: the frame styles of stack windows,
// window regions from shapes, layered opacity, and the relaunch message's checks.
#include "images/image-bitmap.h"
#include "platform/instance-relaunch.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-relaunch.h"
#include "platform/win32/win32-stack-window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

KwStackWindowSpec Spec(int32_t mode, bool decorations_set, uint16_t decorations, bool resizable) {
    KwStackWindowSpec spec{};
    spec.mode = mode;
    spec.kind = KwStackWindowKindForMode(mode);
    spec.rect = KwRectangle{10, 10, 200, 100};
    spec.decorations = decorations;
    spec.decorations_set = decorations_set;
    spec.resizable = resizable;
    spec.max_width = spec.max_height = 65535;
    return spec;
}

TEST(Win32WindowStyles, FramesFollowTheModeAndTheDecorations) {
    struct Case {
        const char* what;
        KwStackWindowSpec spec;
        uint8_t alpha;
        DWORD style_on, style_off, extended_on, extended_off;
    } cases[] = {
        {"a document", Spec(1, false, 0, true), 255, WS_OVERLAPPEDWINDOW, 0, 0,
         WS_EX_TOOLWINDOW | WS_EX_LAYERED},
        {"a document of fixed size", Spec(1, false, 0, false), 255, WS_CAPTION | WS_SYSMENU,
         WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0},
        {"decorations without a frame part", Spec(1, true, kKwDecorationClose, true), 255,
         WS_POPUP, WS_CAPTION, WS_EX_TOOLWINDOW, 0},
        {"a modeless stack with a taskbar button", Spec(3, true, kKwDecorationTitle |
                                                                     kKwDecorationForceTaskbar,
                                                        false),
         255, WS_POPUP | WS_CAPTION, WS_THICKFRAME, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW},
        {"a palette", Spec(4, false, 0, false), 255, WS_CAPTION, 0, WS_EX_TOOLWINDOW, 0},
        {"a modal dialog", Spec(5, false, 0, true), 255, WS_POPUP | WS_CAPTION | WS_THICKFRAME,
         0, WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW, 0},
        {"a menu", Spec(8, false, 0, false), 255, WS_POPUP, WS_CAPTION,
         WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0},
        {"kept above all", Spec(1, true, kKwDecorationTitle | kKwDecorationSystem, false), 255,
         WS_CAPTION, 0, WS_EX_TOPMOST, 0},
        {"half blended", Spec(1, false, 0, true), 127, 0, 0, WS_EX_LAYERED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwWin32WindowStyles styles = KwWin32WindowStylesFor(c.spec, false, c.alpha);
        EXPECT_EQ(styles.style & c.style_on, c.style_on);
        EXPECT_EQ(styles.style & c.style_off, 0u);
        EXPECT_EQ(styles.extended & c.extended_on, c.extended_on);
        EXPECT_EQ(styles.extended & c.extended_off, 0u);
    }
    // A soft shape makes a layered popup whatever the frame asked.
    KwWin32WindowStyles soft = KwWin32WindowStylesFor(Spec(1, false, 0, true), true, 255);
    EXPECT_EQ(soft.style & WS_CAPTION, 0u);
    EXPECT_NE(soft.style & WS_POPUP, 0u);
    EXPECT_NE(soft.extended & WS_EX_LAYERED, 0u);
}

KwImageBitmap* Filled(uint32_t width, uint32_t height, uint32_t pixel) {
    KwImageBitmap* bitmap = nullptr;
    if (!KwImageBitmapCreate(width, height, bitmap))
        return nullptr;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            KwImageBitmapRow(bitmap, y)[x] = pixel;
    return bitmap;
}

TEST(Win32Bitmaps, ShapeRegionsHoldThePixelsThatAreNotClear) {
    KwImageBitmap* clear = Filled(3, 2, 0x00FFFFFF);
    KwImageBitmap* opaque = Filled(3, 2, 0xFF000000);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(opaque, nullptr);
    RECT box{};
    HRGN none = KwWin32RegionFromShape(clear);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
    HRGN whole = KwWin32RegionFromShape(opaque);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(GetRgnBox(whole, &box), SIMPLEREGION) << "the rows unite into one rectangle";
    EXPECT_EQ(box.right - box.left, 3);
    EXPECT_EQ(box.bottom - box.top, 2);
    DeleteObject(none);
    DeleteObject(whole);
    KwImageBitmapDestroy(clear);
    KwImageBitmapDestroy(opaque);
    EXPECT_EQ(KwWin32RegionFromShape(nullptr), nullptr);
}

TEST(Win32Bitmaps, SectionsAreTopDownWithTheirPixels) {
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = KwWin32CreateDIBSection32(nullptr, 4, 2, pixels);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(pixels, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    // The top-left pixel drawn is the first in memory: the rows run top down.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(0x12, 0x34, 0x56));
    GdiFlush();
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(pixels[4] & 0xFFFFFF, 0u) << "the second row";
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    EXPECT_EQ(KwWin32CreateDIBSection32(nullptr, 0, 2, pixels), nullptr);
}

// A placeable metafile of a black rectangle filling its one inch, played over a white bitmap.
TEST(Win32Bitmaps, PlaceableMetafilesPlayIntoTheirRectangle) {
    HDC recorder = CreateMetaFileW(nullptr);
    ASSERT_NE(recorder, nullptr);
    SetWindowExtEx(recorder, 1440, 1440, nullptr);
    SelectObject(recorder, GetStockObject(BLACK_BRUSH));
    Rectangle(recorder, 0, 0, 1440, 1440);
    HMETAFILE recorded = CloseMetaFile(recorder);
    ASSERT_NE(recorded, nullptr);
    UINT size = GetMetaFileBitsEx(recorded, 0, nullptr);
    std::vector<uint8_t> data(22 + size);
    GetMetaFileBitsEx(recorded, size, data.data() + 22);
    DeleteMetaFile(recorded);
    const uint16_t header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 1440, 1440, 0, 0, 0};
    std::memcpy(data.data(), header, 22);

    uint32_t* pixels = nullptr;
    HBITMAP bitmap = KwWin32CreateDIBSection32(nullptr, 16, 16, pixels);
    ASSERT_NE(bitmap, nullptr);
    std::memset(pixels, 0xFF, 16 * 16 * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT whole{0, 0, 16, 16};
    EXPECT_TRUE(KwWin32PlayMetafileData(dc, nullptr, data.data(), data.size(), whole));
    GdiFlush();
    EXPECT_EQ(pixels[8 * 16 + 8] & 0xFFFFFF, 0u) << "the middle is the rectangle's";
    const uint8_t other[48] = {1, 2, 3};
    EXPECT_FALSE(KwWin32PlayMetafileData(dc, nullptr, other, sizeof other, whole));
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Only a hand-over marked 1027 from an engine's hidden window of this user is heard; what a
// refused one carries reaches no script.
TEST(Win32Relaunch, HandOversAreCheckedBeforeTheyAreHeard) {
    wchar_t line[] = L"\"C:\\a b\\app.exe\" -x";
    COPYDATASTRUCT wrong_mark{1026, sizeof line - 2, line};
    EXPECT_EQ(KwWin32ReceiveRelaunch(nullptr, &wrong_mark), 0);
    COPYDATASTRUCT marked{kKwRelaunchMark, sizeof line - 2, line};
    EXPECT_EQ(KwWin32ReceiveRelaunch(nullptr, &marked), 0) << "no sender";
    EXPECT_EQ(KwWin32ReceiveRelaunch(GetDesktopWindow(), &marked), 0)
        << "a window that is no engine's hidden window";
    COPYDATASTRUCT too_long{kKwRelaunchMark, kKwRelaunchMaxCommandLineBytes + 2, line};
    EXPECT_EQ(KwWin32ReceiveRelaunch(nullptr, &too_long), 0);
    EXPECT_EQ(KwWin32ReceiveRelaunch(nullptr, nullptr), 0);
}

} // namespace
