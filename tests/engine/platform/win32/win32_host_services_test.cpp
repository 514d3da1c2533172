// The Windows display's screen-wide services on the system's own screen: snapshots of areas,
// windows and points; the backdrop below the other windows; the taskbar and the working areas.
// Without a screen (a Wine with no display) the tests skip.
#include "app/display-base.h"
#include "images/image-bitmap.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-screen-services.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

constexpr int16_t kNoRectangle = -32768;

class Win32HostServices : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = new KwWin32Display();
        if (!display_->open() || GetSystemMetrics(SM_CXSCREEN) < 320)
            GTEST_SKIP() << "no screen to show windows on";
        Kwscreen = display_;
    }
    void TearDown() override {
        for (HWND window : windows_)
            DestroyWindow(window);
        Kwscreen = nullptr;
        delete display_;
    }

    // A shown top-level window filled with the colour, above the others.
    HWND colouredWindow(int x, int y, int width, int height, COLORREF colour) {
        static ATOM registered = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = DefWindowProcW;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"KwTestColouredWindow";
            return RegisterClassW(&description);
        }();
        EXPECT_NE(registered, 0);
        HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"KwTestColouredWindow",
                                      L"", WS_POPUP, x, y, width, height, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window, nullptr);
        SetClassLongPtrW(window, GCLP_HBRBACKGROUND, LONG_PTR(CreateSolidBrush(colour)));
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
        windows_.push_back(window);
        settle();
        return window;
    }
    // Lets the system finish what it draws.
    void settle() {
        MSG message;
        for (int pass = 0; pass < 20; ++pass) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(10);
        }
        GdiFlush();
    }
    static uint32_t pixel(const KwImageBitmap* bitmap, uint32_t x, uint32_t y) {
        return KwImageBitmapRow(bitmap, y)[x];
    }
    static COLORREF screenPixel(int x, int y) {
        HDC screen = GetDC(nullptr);
        COLORREF colour = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        return colour;
    }

    KwWin32Display* display_ = nullptr;
    std::vector<HWND> windows_;
};

TEST_F(Win32HostServices, SnapshotsOfAreasWindowsAndPoints) {
    HWND red = colouredWindow(40, 30, 40, 30, RGB(255, 0, 0));

    KwImageBitmap* strip = display_->snapshot(KwRectangle{42, 32, 4, 1}, 0, nullptr, nullptr);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width, 4u);
    EXPECT_EQ(strip->height, 1u);
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(strip, x, 0), 0xFFFF0000u) << x;
    KwImageBitmapDestroy(strip);

    // A size asked for stretches the area.
    KwPoint size{10, 5};
    KwImageBitmap* stretched = display_->snapshot(KwRectangle{50, 35, 20, 10}, 0, nullptr, &size);
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->width, 10u);
    EXPECT_EQ(stretched->height, 5u);
    EXPECT_EQ(pixel(stretched, 9, 4), 0xFFFF0000u);
    KwImageBitmapDestroy(stretched);

    // A window's inside, and the window under a point.
    KwImageBitmap* inside =
        display_->snapshot(KwRectangle{kNoRectangle, 0, 0, 0}, uintptr_t(red), nullptr, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->width, 40u);
    EXPECT_EQ(inside->height, 30u);
    KwImageBitmapDestroy(inside);
    KwImageBitmap* under = display_->snapshot(KwRectangle{45, 35, 0, 0}, 0, nullptr, nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->width, 40u);
    KwImageBitmapDestroy(under);

    // Off every screen there is nothing to take.
    EXPECT_EQ(display_->snapshot(KwRectangle{20000, 20000, 5, 5}, 0, nullptr, nullptr), nullptr);
}

TEST_F(Win32HostServices, TheBackdropIsOneWindowBelowTheOthersForEitherUse) {
    HWND above = colouredWindow(10, 10, 30, 30, RGB(0, 255, 0));
    display_->configureBackdrop(KwColor{0xFFFF, 0x8080, 0}, 0, nullptr);
    display_->enableBackdrop(false);
    KwWin32Backdrop* backdrop = display_->getBackdrop();
    ASSERT_NE(backdrop, nullptr);
    HWND window = backdrop->getWindow();
    ASSERT_NE(window, nullptr);
    display_->enableBackdrop(false);
    EXPECT_EQ(backdrop->getWindow(), window) << "showing it twice makes no second window";
    UpdateWindow(window);
    settle();
    EXPECT_EQ(screenPixel(200, 200), RGB(255, 128, 0));
    // Below the other window in the system's order of windows.
    bool below = false;
    for (HWND next = GetWindow(above, GW_HWNDNEXT); next != nullptr && !below;
         next = GetWindow(next, GW_HWNDNEXT))
        below = next == window;
    EXPECT_TRUE(below);

    // The other use never showed it: hiding that does nothing. Hiding the script's hides it.
    display_->disableBackdrop(true);
    EXPECT_TRUE(IsWindowVisible(window));
    display_->disableBackdrop(false);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(Win32HostServices, AHiddenTaskbarLeavesTheWholeScreenToWorkIn) {
    display_->hideTaskbar();
    EXPECT_TRUE(display_->isTaskbarHidden());
    const KwDisplayInfo* displays = nullptr;
    ASSERT_GT(display_->getDisplays(false, displays), 0u);
    EXPECT_EQ(displays[0].index, 0u);
    EXPECT_EQ(displays[0].work_area.width, displays[0].screen.width);
    EXPECT_EQ(displays[0].work_area.height, displays[0].screen.height);

    // The backdrop brings the taskbar back and covers the whole first screen.
    display_->enableBackdrop(false);
    EXPECT_FALSE(display_->isTaskbarHidden());
    RECT covered{};
    ASSERT_NE(display_->getBackdrop(), nullptr);
    GetWindowRect(display_->getBackdrop()->getWindow(), &covered);
    EXPECT_EQ(covered.right - covered.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(covered.bottom - covered.top, GetSystemMetrics(SM_CYSCREEN));
    display_->disableBackdrop(false);
}

} // namespace
