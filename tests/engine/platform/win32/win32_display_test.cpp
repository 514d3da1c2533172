// The Windows display platform under the system's own calls: the frame styles of stack windows,
// window regions from shapes, layered opacity, and the relaunch message's checks.
#include "images/image-bitmap.h"
#include "platform/instance-relaunch.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-relaunch.h"
#include "platform/win32/win32-stack-window.h"
#include "stacks/stack.h"
#include "system/system_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, whose types it uses:
#include <icm.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields not named here stay zero. The kind is derived from the mode, so the two agree in every
// row of the tests. Whether decorations were set is kept apart from which ones: with
// decorations_set false the mode alone gives the frame.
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

// Each row gives the bits that must be on and those that must be off, for the style and the
// extended style. Bits in neither mask go unchecked, so a zero mask asks nothing: the half-blended
// row looks at the layered bit alone.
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
        // Compared with the mask itself, since all its bits are required. WS_OVERLAPPEDWINDOW and
        // WS_CAPTION are each several bits, and a test for non-zero would pass with just one of
        // them.
        EXPECT_EQ(styles.style & c.style_on, c.style_on);
        EXPECT_EQ(styles.style & c.style_off, 0u);
        EXPECT_EQ(styles.extended & c.extended_on, c.extended_on);
        EXPECT_EQ(styles.extended & c.extended_off, 0u);
    }
    // A soft shape makes a layered popup whatever the frame asked.
    KwWin32WindowStyles soft = KwWin32WindowStylesFor(Spec(1, false, 0, true), true, 255);
    // The opacity passed was the full 255, so it is the soft shape alone that brings the layering
    // and takes the caption from a document that would have one.
    EXPECT_EQ(soft.style & WS_CAPTION, 0u);
    EXPECT_NE(soft.style & WS_POPUP, 0u);
    EXPECT_NE(soft.extended & WS_EX_LAYERED, 0u);
}

// Gives a bitmap with each pixel set to one value, or null when it can't be made; the caller
// destroys it. Rows are reached through KwImageBitmapRow, so their spacing in memory does not
// matter. Only pixels are written: a test that needs the transparency flags sets them itself.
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
    // Alpha decides, not colour: the clear picture is white with alpha 0 and the opaque one black
    // with alpha 255.
    KwImageBitmap* clear = Filled(3, 2, 0x00FFFFFF);
    KwImageBitmap* opaque = Filled(3, 2, 0xFF000000);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(opaque, nullptr);
    RECT box{};
    HRGN none = KwWin32RegionFromShape(clear);
    ASSERT_NE(none, nullptr);
    // A shape with no visible pixel gives an empty region, not a null handle. Null is kept for
    // having no shape, as the last check shows, and callers must tell the two apart.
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
    // GetObject fills the whole DIBSECTION only for a bitmap made as a section; for an ordinary
    // one it returns the smaller size of a BITMAP. The size returned thus proves the kind.
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    // The top-left pixel drawn is the first in memory: the rows run top down.
    HDC dc = CreateCompatibleDC(nullptr);
    // The previous bitmap is kept to be put back later: a bitmap must not be deleted while a
    // device context has it selected.
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(0x12, 0x34, 0x56));
    // GDI may hold drawing calls back in a batch, so they are flushed before the pixels are read
    // straight from memory.
    GdiFlush();
    // The top byte is masked off because GDI does not keep alpha there. In memory red is the high
    // byte of the colour, though RGB() puts it lowest.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x123456u);
    // Rows are four pixels wide, so index 4 starts the second one. Nothing was drawn there, and a
    // section's memory begins as zeros.
    EXPECT_EQ(pixels[4] & 0xFFFFFF, 0u) << "the second row";
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // A width of zero gives no bitmap, so callers have to check for null before they draw.
    EXPECT_EQ(KwWin32CreateDIBSection32(nullptr, 0, 2, pixels), nullptr);
}

// A placeable metafile of a black rectangle filling its one inch, played over a white bitmap.
TEST(Win32Bitmaps, PlaceableMetafilesPlayIntoTheirRectangle) {
    // A null name records the metafile in memory, so there is no file to remove afterwards.
    HDC recorder = CreateMetaFileW(nullptr);
    ASSERT_NE(recorder, nullptr);
    SetWindowExtEx(recorder, 1440, 1440, nullptr);
    SelectObject(recorder, GetStockObject(BLACK_BRUSH));
    Rectangle(recorder, 0, 0, 1440, 1440);
    HMETAFILE recorded = CloseMetaFile(recorder);
    ASSERT_NE(recorded, nullptr);
    // The first call, without a buffer, only tells the size. The bits then go in 22 bytes from the
    // start, leaving room for the placeable header, which is not part of what GDI records.
    UINT size = GetMetaFileBitsEx(recorded, 0, nullptr);
    std::vector<uint8_t> data(22 + size);
    GetMetaFileBitsEx(recorded, size, data.data() + 22);
    DeleteMetaFile(recorded);
    // Eleven 16-bit words: the placeable key with its low word first, an unused handle, the bounds
    // (0, 0, 1440, 1440), 1440 units to the inch, two reserved words and the checksum. 1440 units
    // at 1440 to the inch make the one inch. The checksum is left zero, and the data is expected
    // to play all the same.
    const uint16_t header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 1440, 1440, 0, 0, 0};
    std::memcpy(data.data(), header, 22);

    uint32_t* pixels = nullptr;
    HBITMAP bitmap = KwWin32CreateDIBSection32(nullptr, 16, 16, pixels);
    ASSERT_NE(bitmap, nullptr);
    // All bytes FF make the bitmap white, so a black pixel afterwards can only come from the
    // metafile.
    std::memset(pixels, 0xFF, 16 * 16 * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT whole{0, 0, 16, 16};
    EXPECT_TRUE(KwWin32PlayMetafileData(dc, nullptr, data.data(), data.size(), whole));
    GdiFlush();
    // Row 8, column 8 of 16. The inch was scaled to the 16 pixel rectangle; played at its natural
    // size it would depend on the resolution of the device.
    EXPECT_EQ(pixels[8 * 16 + 8] & 0xFFFFFF, 0u) << "the middle is the rectangle's";
    // Long enough to hold a placeable header, but without its key at the start: such data is
    // refused with false.
    const uint8_t other[48] = {1, 2, 3};
    EXPECT_FALSE(KwWin32PlayMetafileData(dc, nullptr, other, sizeof other, whole));
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// GDI draws without alpha: a half-transparent pixel meets it flattened onto white, and the mask
// keeps what is not clear.
TEST(Win32Bitmaps, ImagesMeetGDIFlattenedWithTheirMask) {
    // The width of 33 is chosen for the mask: one pixel more than 32 bits hold, so a wrong row
    // size or bit order shows. The colour is premultiplied, red 0x80 at alpha 0x80.
    KwImageBitmap* bitmap = Filled(33, 2, 0x80800000);
    ASSERT_NE(bitmap, nullptr);
    KwImageBitmapRow(bitmap, 1)[32] = 0;
    // The conversion goes by these flags, which filling the pixels did not set. Without them no
    // mask is made, as the end of this test shows.
    bitmap->has_transparency = bitmap->has_alpha = true;
    HBITMAP colour = nullptr, mask = nullptr;
    ASSERT_TRUE(KwWin32ImageBitmapToDIBs(nullptr, bitmap, colour, mask));
    ASSERT_NE(mask, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(colour, sizeof section, &section), int(sizeof section));
    const auto* pixels = static_cast<const uint32_t*>(section.dsBm.bmBits);
    // Over white each channel gains 255 - 128 = 127. Red is 128 + 127 = 255; green and blue are 0
    // + 127 = 0x7F.
    EXPECT_EQ(pixels[0], 0xFFFF7F7Fu);
    EXPECT_EQ(pixels[33 + 32], 0xFFFFFFFFu) << "clear is white";
    ASSERT_EQ(GetObjectW(mask, sizeof section, &section), int(sizeof section));
    const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    // 33 bits need two 32-bit units, which is eight bytes a row.
    EXPECT_EQ(section.dsBm.bmWidthBytes, 8) << "rows padded to 32 bits";
    EXPECT_EQ(bits[0], 0xFF);
    // The leftmost pixel is the highest bit of its byte. Bytes 0 to 3 hold 32 pixels, so the 33rd
    // is the top bit of byte 4; a set bit means not clear. The second row starts at byte 8, and
    // its 33rd pixel was made clear above.
    EXPECT_EQ(bits[4], 0x80) << "the 33rd pixel of the first row is not clear";
    EXPECT_EQ(bits[8 + 4], 0x00) << "the 33rd of the second is";
    DeleteObject(colour);
    DeleteObject(mask);

    bitmap->has_transparency = bitmap->has_alpha = false;
    ASSERT_TRUE(KwWin32ImageBitmapToDIBs(nullptr, bitmap, colour, mask));
    // The variable still held the handle deleted above, so this also shows that the call writes
    // null to it. A caller may go by null alone to know there is no mask.
    EXPECT_EQ(mask, nullptr) << "an opaque image needs no mask";
    DeleteObject(colour);
    KwImageBitmapDestroy(bitmap);
}

TEST(Win32Bitmaps, CapturedDrawingsKnowWhatTheyCovered) {
    // A drawing that touches nothing must come out wholly clear, whatever background it was
    // captured over.
    auto nothing = [](HDC, void*) {};
    KwImageBitmap* empty = KwWin32RenderGDIDrawingToImage(4, 4, nothing, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(KwImageBitmapRow(empty, 2)[2] >> 24, 0u);
    EXPECT_TRUE(empty->has_transparency);
    // The two flags differ: has_transparency says that some pixels are not opaque, has_alpha that
    // some lie between clear and opaque. Here the pixels are all fully clear, so only the first is
    // set.
    EXPECT_FALSE(empty->has_alpha);
    KwImageBitmapDestroy(empty);

    // The left half painted blue, the right half left alone.
    auto half = [](HDC dc, void*) {
        // The right and bottom edges of a RECT are left out, so this covers columns 0 and 1 of the
        // four.
        RECT left{0, 0, 2, 4};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &left, blue);
        DeleteObject(blue);
    };
    KwImageBitmap* painted = KwWin32RenderGDIDrawingToImage(4, 4, half, nullptr);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(KwImageBitmapRow(painted, 1)[0], 0xFF0000FFu);
    EXPECT_EQ(KwImageBitmapRow(painted, 1)[3] >> 24, 0u);
    KwImageBitmapDestroy(painted);

    // Black is the hard case, since memory that was never drawn on reads as zero too. Black that
    // was painted must come out opaque, as 0xFF000000, and not clear.
    auto whole = [](HDC dc, void*) { PatBlt(dc, 0, 0, 4, 4, BLACKNESS); };
    KwImageBitmap* covered = KwWin32RenderGDIDrawingToImage(4, 4, whole, nullptr);
    ASSERT_NE(covered, nullptr);
    EXPECT_EQ(KwImageBitmapRow(covered, 3)[3], 0xFF000000u);
    EXPECT_FALSE(covered->has_transparency);
    EXPECT_FALSE(covered->has_alpha);
    KwImageBitmapDestroy(covered);
}

// A filled quarter from three o'clock to twelve covers the top right of its box and nothing
// else; the font height scales by the factor over 256.
TEST(Win32Bitmaps, PiesFillTheirQuarterAndFontHeightsScale) {
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = KwWin32CreateDIBSection32(dc, 40, 40, pixels);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 40, 40, WHITENESS);
    // Stock objects belong to the system and are not deleted. The null pen leaves out the outline,
    // so that only the fill can blacken a pixel.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    KwWin32DrawArc(dc, nullptr, true, 0, 0, 40, 40, 0, 90);
    GdiFlush();
    // Pixels are read straight from the section, 40 to a row, without the byte GDI leaves
    // undefined.
    auto black = [&](int x, int y) { return (pixels[y * 40 + x] & 0xFFFFFF) == 0; };
    // The centre is (20, 20). This point lies 8 right of it and 8 above, about 11 away, well
    // within the radius of 20. The two points below are its mirror images in the neighbouring
    // quarters.
    EXPECT_TRUE(black(28, 12)) << "inside the quarter";
    EXPECT_FALSE(black(12, 12)) << "top left";
    EXPECT_FALSE(black(28, 28)) << "bottom right";
    // The last two arguments are start and end angles, not start and length: 180 to 180 is no arc
    // at all. It needs care because GDI's own arc calls take equal end points for the whole
    // ellipse, which would blacken the bottom left.
    KwWin32DrawArc(dc, nullptr, true, 0, 0, 40, 40, 180, 180);
    GdiFlush();
    EXPECT_FALSE(black(12, 28)) << "no sweep draws nothing";
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // A negative height asks GDI for the height of the characters without the internal leading,
    // here 12.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    // 12 x 512 / 256 = 24: the answer is positive although the font was made with a negative
    // height. Without a font the answer is 0.
    EXPECT_EQ(KwWin32ScaledFontHeight(512, font), 24);
    DeleteObject(font);
    EXPECT_EQ(KwWin32ScaledFontHeight(512, nullptr), 0);
}

// A font file loads for the process alone; a path with no file loads nothing. (Wine removes no
// font resource, so unloading is not checked here.)
class Win32FontFiles : public SystemTest {};

TEST_F(Win32FontFiles, LoadForTheProcess) {
    const char* file = "Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The path goes through the drive that Wine maps to the root of the host's files, so elsewhere
    // the test skips.
    if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no DejaVu Sans to load";
    // The display is not opened: loading font files must work without a connection to a screen.
    KwWin32Display display;
    KwStringRef path = nullptr, missing = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString(file, path));
    ASSERT_TRUE(KwStringCreateWithCString("Z:/usr/share/fonts/none-such.ttf", missing));
    void* handle = nullptr;
    EXPECT_TRUE(display.loadFontFile(path, false, handle));
    EXPECT_FALSE(display.loadFontFile(missing, false, handle));
    EXPECT_FALSE(display.unloadFontFile(missing, false, handle));
    display.unloadFontFile(path, false, handle);
    KwValueRelease(path);
    KwValueRelease(missing);
}

// Builds a colour space description: the kind as four bytes with the lowest first, then the body
// for that kind. Only the low byte of the kind is stored, so it must be below 256. The body may be
// null when its size is 0. The caller releases the result, which is null on failure.
KwDataRef DescriptionData(uint32_t kind, const void* rest, size_t size) {
    std::vector<uint8_t> bytes = {uint8_t(kind), 0, 0, 0};
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(rest),
                 static_cast<const uint8_t*>(rest) + size);
    KwDataRef data = nullptr;
    return KwDataCreateWithBytes(bytes.data(), uindex_t(bytes.size()), data) ? data : nullptr;
}

// sRGB described either way comes to the screen's sRGB nearly unchanged; a colour space of
// another kind needs no transform, and bytes that describe none make none.
TEST(Win32ColorTransforms, ImagesComeToTheScreensSRGB) {
    KwWin32Display display;
    // The x and y of the white point, then of red, green and blue, then the gamma as 1 / 2.2 =
    // 0.45455.
    const double srgb[9] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.45455};
    std::vector<uint8_t> profile;
    wchar_t path[MAX_PATH] = {};
    // This call counts the path's buffer in bytes, not characters, hence the size of the whole
    // array.
    DWORD size = sizeof path;
    if (GetStandardColorSpaceProfileW(nullptr, 0x73524742 /* sRGB */, path, &size)) {
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        // A file that did not open counts as length 0, which the check below treats like a short
        // read: the profile stays empty and the test skips rather than failing on half a profile.
        DWORD length = file != INVALID_HANDLE_VALUE ? GetFileSize(file, nullptr) : 0, read = 0;
        profile.resize(length);
        if (length == 0 || !ReadFile(file, profile.data(), length, &read, nullptr) || read != length)
            profile.clear();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    if (profile.empty())
        GTEST_SKIP() << "no sRGB profile on this system";
    struct Case {
        const char* what;
        KwDataRef data;
    } cases[] = {
        {"calibrated", DescriptionData(1, srgb, sizeof srgb)},
        {"a profile", DescriptionData(3, profile.data(), profile.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwColorTransformRef transform = display.createColorTransform(c.data);
        // Released before the transform is used: the transform may not lean on the description it
        // was made from.
        KwValueRelease(c.data);
        ASSERT_NE(transform, nullptr);
        // Fully opaque, so that premultiplied and plain colours are the same and only the
        // transform can change the channels.
        KwImageBitmap* bitmap = Filled(2, 1, 0xFF8040C0);
        ASSERT_TRUE(display.transformImageColors(transform, bitmap));
        uint32_t pixel = KwImageBitmapRow(bitmap, 0)[1];
        // Blue, green and red in turn; alpha is left out. Going through a profile rounds, so a
        // channel may be off by 6: red, 128, passes from 122 to 134.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((pixel >> shift) & 0xFF), int((0xFF8040C0u >> shift) & 0xFF), 6)
                << std::hex << pixel;
        KwImageBitmapDestroy(bitmap);
        display.freeColorTransform(transform);
    }
    // Kind 2 has no body here and still gives a transform object, but one that changes nothing and
    // says so with false. That differs from the null below, which means the description could not
    // be read.
    KwDataRef other = DescriptionData(2, nullptr, 0);
    KwColorTransformRef none = display.createColorTransform(other);
    KwValueRelease(other);
    ASSERT_NE(none, nullptr);
    KwImageBitmap* bitmap = Filled(1, 1, 0xFF8040C0);
    EXPECT_FALSE(display.transformImageColors(none, bitmap));
    KwImageBitmapDestroy(bitmap);
    display.freeColorTransform(none);
    // 8 bytes of the 72 the kind needs: the first number alone. A cut body must be refused by its
    // size, before the missing numbers are read.
    KwDataRef cut = DescriptionData(1, srgb, 8);
    EXPECT_EQ(display.createColorTransform(cut), nullptr);
    KwValueRelease(cut);
}

// Input queued while the engine could not take it waits for a dispatching wait; one that
// dispatches nothing sleeps meanwhile until new input or its time, rather than looking again and
// again.
TEST(Win32Wait, AWaitThatDispatchesNothingSleepsWhileInputIsQueued) {
    KwWin32Display display;
    if (!display.open())
        GTEST_SKIP() << "no display to open";
    // Put straight into the engine's own queue, as if it had arrived while no dispatch was
    // allowed. The wait below may not dispatch it, so it stays queued throughout.
    display.queueMessage(MSG{display.getHiddenWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0,
                             GetTickCount(), {}});
    int passes = 0;
    KwRunloopAction* action = nullptr;
    // Each pass of the wait runs the action, so the count tells how often the wait woke up.
    ASSERT_TRUE(display.addRunloopAction([](void* count) { ++*static_cast<int*>(count); }, &passes,
                                         action));
    display.wait(0.3, false, false);
    // Removed while the counter still exists, since the action holds a pointer to that local
    // variable.
    display.removeRunloopAction(action);
    // A wait that sleeps wakes a few times at most in 0.3 seconds. One that returned at once for
    // the queued click would make far more than ten passes; the bound leaves room for stray
    // wake-ups.
    EXPECT_LT(passes, 10) << "the wait looked again and again";
    display.flushEvents(0);
}

// A cursor made from an image is a cursor (not an icon) of the picture's size with its hot spot;
// the standard numbers are the system's shared cursors, which releasing leaves alone; a stack's
// window shows its cursor when the system asks over its content.
TEST(Win32Cursors, ImageCursorsKeepTheirHotSpotAndStandardOnesAreTheSystems) {
    KwWin32Display display;
    KwImageBitmap* bitmap = Filled(8, 6, 0xFF00FF00);
    ASSERT_NE(bitmap, nullptr);
    KwCursorRef image_cursor = display.createCursor(bitmap, KwPoint{3, 4}, 0);
    // The cursor must have its own copy of the pixels, as the bitmap goes before the cursor is
    // looked at.
    KwImageBitmapDestroy(bitmap);
    ASSERT_NE(image_cursor, nullptr);
    ICONINFO info{};
    // GetIconInfo hands out new copies of the cursor's bitmaps, which the caller must delete; the
    // same holds for the shared cursor below.
    ASSERT_TRUE(GetIconInfo(KwWin32Cursor::handleOf(image_cursor), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    BITMAP colour{};
    // A cursor of two colours has no colour bitmap and keeps both masks in one, so this shows a
    // real colour cursor.
    ASSERT_NE(info.hbmColor, nullptr);
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 8);
    EXPECT_EQ(colour.bmHeight, 6);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    HCURSOR beam = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)); // the text beam
    KwCursorRef text = display.createStandardCursor(9);
    EXPECT_EQ(KwWin32Cursor::handleOf(text), beam);
    EXPECT_EQ(KwWin32Cursor::handleOf(display.createStandardCursor(14)),
              LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // wait
    EXPECT_EQ(display.createStandardCursor(0), nullptr);
    // The display now keeps these as its standard cursors, and freeCursors lets them go together.
    display.setStandardCursor(9, text);
    display.setStandardCursor(14, display.createStandardCursor(14));
    display.freeCursors();
    ICONINFO shared{};
    // The beam is the system's own shared handle. Had freeCursors destroyed it, this query would
    // fail.
    EXPECT_TRUE(GetIconInfo(beam, &shared)) << "a shared cursor was destroyed";
    if (shared.hbmColor != nullptr)
        DeleteObject(shared.hbmColor);
    if (shared.hbmMask != nullptr)
        DeleteObject(shared.hbmMask);

    // The cursor checks above need no connection; the window checks below do. Skipping leaves the
    // test at once, so the image cursor is freed first.
    if (!display.open()) {
        display.freeCursor(image_cursor);
        GTEST_SKIP() << "no display to open";
    }
    // The window procedure answers for the connection in use, for as long as the test runs.
    Kwscreen = &display;
    // Puts the global back on every way out, including an ASSERT that fails. It is declared after
    // the display and so is destroyed before it: the global never points to a display that is
    // gone.
    struct InUse {
        ~InUse() { Kwscreen = nullptr; }
    } in_use;
    KwStack stack;
    KwStackWindowSpec spec = Spec(1, false, 0, true);
    // Spec leaves the title null, so an empty string is given before the window is made.
    spec.title = kKwEmptyString;
    KwWindowRef window = nullptr;
    ASSERT_TRUE(display.createStackWindow(&stack, spec, window));
    HWND handle = KwWin32StackWindow::handleOf(window);
    display.setCursor(window, image_cursor);
    // The low half of the last argument says the pointer is over the content, the high half names
    // the mouse message behind it. TRUE tells the system that the cursor is set, which keeps the
    // default handling from putting the class's cursor in its place.
    EXPECT_EQ(SendMessageW(handle, WM_SETCURSOR, WPARAM(handle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), KwWin32Cursor::handleOf(image_cursor));
    // Taken from the window before it is freed, so that the window never refers to a cursor that
    // no longer exists.
    display.setCursor(window, nullptr);
    display.destroyWindow(window);
    display.freeCursor(image_cursor);
}

// A process that holds its lock hears only a hand-over marked 1027 that carries the proof in its
// lock file and a ticket it can claim; a refused one runs nothing, so its ticket stays.
TEST(Win32Relaunch, HandOversAreHeardOnlyWithTheProofAndTheTicket) {
    wchar_t line[] = L"\"C:\\a b\\app.exe\" -x";
    // The size leaves out the terminator, two bytes on Windows: 19 characters make 38 bytes. It
    // has the right mark but neither proof nor ticket.
    COPYDATASTRUCT unproved{kKwRelaunchMark, sizeof line - 2, line};
    EXPECT_EQ(KwWin32ReceiveRelaunch(&unproved), 0) << "no lock held yet";

    KwStringRef name = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("Relaunch Proof Test", name));
    // False means that no other instance took the command line over. This process now holds the
    // lock, and the lock path below becomes known.
    EXPECT_FALSE(KwWin32RelaunchToRunningInstance(name)) << "the first instance";
    KwValueRelease(name);
    const std::wstring& lock = KwWin32RelaunchLockPath();
    ASSERT_FALSE(lock.empty());
    // Sharing for writing is allowed because the lock's holder may have the file open for writing;
    // without it such an open would fail.
    HANDLE file = CreateFileW(lock.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    uint8_t bytes[kKwInstanceRecordSize + kKwRelaunchTokenSize] = {};
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &count, nullptr));
    CloseHandle(file);
    ASSERT_EQ(count, sizeof bytes);
    KwRelaunchToken proof, wrong, ticket;
    // The proof comes right after the instance record in the lock file, which is how another
    // process able to read the file learns it.
    std::memcpy(proof.bytes, bytes + kKwInstanceRecordSize, kKwRelaunchTokenSize);
    wrong = proof;
    // One bit differs, in byte 15, so a comparison of only the leading bytes would wrongly accept
    // it.
    wrong.bytes[15] ^= 1;

    ASSERT_TRUE(KwRelaunchMakeToken(ticket));
    // The ticket is an empty file beside the lock, named after its token. The receiver looks for
    // it there, so the folder is taken from the lock's own path.
    std::wstring folder = lock.substr(0, lock.rfind(L'\\'));
    std::string ticket_name = KwRelaunchTicketName(ticket);
    // Widens the name one character at a time, which is right for plain ASCII only.
    std::wstring ticket_path = folder + L"\\" + std::wstring(ticket_name.begin(), ticket_name.end());
    // CREATE_NEW fails if the ticket exists already. The handle shares nothing, so it must be
    // closed before the receiver can claim the file.
    HANDLE made = CreateFileW(ticket_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    auto ticket_left = [&] { return GetFileAttributesW(ticket_path.c_str()) != INVALID_FILE_ATTRIBUTES; };

    // Each offer carries the same ticket and command line, so the mark and the token passed are
    // all that differ between the cases. The packet has to outlive the call, because the message
    // structure only points into it.
    auto offer = [&](uint32_t mark, const KwRelaunchToken& with, std::string* r_packet = nullptr) {
        std::string packet = KwRelaunchEncodePacket(
            with, ticket, reinterpret_cast<const unichar_t*>(line), std::wcslen(line));
        COPYDATASTRUCT data{mark, DWORD(packet.size()), packet.data()};
        if (r_packet != nullptr)
            *r_packet = packet;
        return KwWin32ReceiveRelaunch(&data);
    };
    // The same message as at the start, but now the lock is held: it is refused for its form and
    // no longer for the missing lock.
    EXPECT_EQ(KwWin32ReceiveRelaunch(&unproved), 0) << "a bare command line";
    EXPECT_EQ(offer(kKwRelaunchMark, wrong), 0) << "a wrong proof";
    // The proof is right here, so it is the mark alone that has the message refused.
    EXPECT_EQ(offer(kKwRelaunchMark + 1, proof), 0) << "another mark";
    EXPECT_EQ(KwWin32ReceiveRelaunch(nullptr), 0);
    // Checked before the accepted offer: a ticket serves once, and a refusal that used it up would
    // spoil the real hand-over.
    EXPECT_TRUE(ticket_left()) << "a refused hand-over ran nothing";

    // With the proof the ticket is claimed before the command line goes to the stacks (there
    // are none here, so the answer is still 0).
    offer(kKwRelaunchMark, proof);
    // The answer is 0 either way here, so the ticket's disappearance is the one sign that the
    // offer was accepted.
    EXPECT_FALSE(ticket_left());
}

} // namespace
