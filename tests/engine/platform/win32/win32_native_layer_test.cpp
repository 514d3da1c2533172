// A control's native layer in a real stack window: a container child window of the stack's window
// at the control's rectangle, hidden with the control and under an editing tool, moved with it,
// cut by a group, stacked in the controls' layer order, carried into a new stack window, printed
// into a drawing context, and gone with the control. A player's video window sits in its layer.
// The windows need a screen: the test "windows_native_layers" runs these on an X server of its
// own; without one they skip.
#include "stacks/layered_stack_support.h"

#include "base/native-layer-services.h"
#include "base/platform-player.h"
#include "controls/player.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-native-layer.h"
#include "platform/win32/win32-player.h"
#include "render/graphics-context.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <vector>

namespace {

struct Geometry {
    int x, y, width, height; // in the parent's client area
    bool shown;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.x << "," << g.y << " " << g.width << "x" << g.height
               << (g.shown ? " shown" : " hidden");
}

Geometry GeometryOf(HWND window) {
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return {-1, -1, 0, 0, false};
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
            IsWindowVisible(window) != FALSE};
}

// The window's children, front first.
std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> list;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        list.push_back(child);
    return list;
}

// A view that paints itself in one colour, on the screen and when printed.
const wchar_t kColouredViewClass[] = L"KwTestColouredView";
LRESULT CALLBACK ColouredViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto fill = [window](HDC dc) {
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrW(window, GWLP_USERDATA)));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    };
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        fill(BeginPaint(window, &paint));
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_PRINTCLIENT) {
        fill(reinterpret_cast<HDC>(wparam));
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class Win32NativeLayer : public testing::Test {
  protected:
    void SetUp() override {
        display_ = new KwWin32Display();
        if (!display_->open() || GetSystemMetrics(SM_CXSCREEN) < 320)
            GTEST_SKIP() << "no screen to show windows on";
        saved_screen_ = Kwscreen;
        Kwscreen = display_;
        saved_layers_ = Kwnativelayerservices;
        KwWin32NativeLayerInstall();
        saved_tool_ = Kwtool;
        Kwtool = kKwToolBrowse;

        ASSERT_TRUE(layered_.open(KwRectangleMake(10, 10, 200, 150)));
        stack_ = layered_.stack;
        card_ = layered_.card;
    }
    void TearDown() override {
        if (Kwscreen == display_) {
            layered_.close();
            Kwtool = saved_tool_;
            Kwnativelayerservices = saved_layers_;
            Kwscreen = saved_screen_;
        }
        delete display_;
    }

    TestControl* layeredControl(KwRectangle rect, KwGroup* group = nullptr, HWND view = nullptr) {
        return layered_.layeredControl(rect, group, view);
    }
    static KwWindowsNativeLayer& layerOf(KwObject* control) {
        return *static_cast<KwWindowsNativeLayer*>(control->getNativeLayer());
    }
    HWND stackWindow() { return static_cast<HWND>(display_->getNativeView(stack_)); }
    // A child window of the coloured class, as its owner makes it before a layer takes it.
    HWND colouredView(COLORREF colour) {
        static ATOM registered = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = ColouredViewProcedure;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = kColouredViewClass;
            return RegisterClassW(&description);
        }();
        EXPECT_NE(registered, 0);
        HWND view = CreateWindowExW(0, kColouredViewClass, L"", WS_CHILD, 0, 0, 10, 10,
                                    display_->getHiddenWindow(), nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(view, GWLP_USERDATA, LONG_PTR(colour));
        return view;
    }

    KwWin32Display* display_ = nullptr;
    KwDisplayBase* saved_screen_ = nullptr;
    KwNativeLayerServices saved_layers_{};
    uint16_t saved_tool_ = 0;
    LayeredStack layered_;
    KwStack* stack_ = nullptr;
    KwCard* card_ = nullptr;
};

TEST_F(Win32NativeLayer, TheLayerShowsAtTheControlAndHidesAndMovesWithIt) {
    TestControl* control = layeredControl(KwRectangleMake(20, 30, 80, 50));
    KwWindowsNativeLayer& layer = layerOf(control);
    HWND container = layer.getContainerWindow();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(ChildrenOf(stackWindow()), std::vector<HWND>{container});
    EXPECT_EQ(ChildrenOf(container), std::vector<HWND>{layer.getViewWindow()});
    EXPECT_EQ(GeometryOf(container), (Geometry{20, 30, 80, 50, true}));
    EXPECT_EQ(GeometryOf(layer.getViewWindow()), (Geometry{0, 0, 80, 50, true}));
    void* view = nullptr;
    ASSERT_TRUE(control->getNativeLayerView(view));
    EXPECT_EQ(static_cast<HWND>(view), layer.getViewWindow());

    control->setVisible(false);
    EXPECT_FALSE(GeometryOf(container).shown);
    // Moved while hidden, it shows where it was put.
    control->setRect(KwRectangleMake(60, 70, 40, 30));
    control->setVisible(true);
    EXPECT_EQ(GeometryOf(container), (Geometry{60, 70, 40, 30, true}));
    EXPECT_EQ(GeometryOf(layer.getViewWindow()), (Geometry{0, 0, 40, 30, true}));

    // An editing tool hides it; the help tool shows it where it went meanwhile.
    Kwtool = kKwToolPointer;
    stack_->nativeLayerToolChanged();
    EXPECT_FALSE(GeometryOf(container).shown);
    control->setRect(KwRectangleMake(30, 40, 50, 20));
    Kwtool = kKwToolHelp;
    stack_->nativeLayerToolChanged();
    EXPECT_EQ(GeometryOf(container), (Geometry{30, 40, 50, 20, true}));

    // Dropped, the layer leaves nothing in the stack's window, and its own view is gone.
    HWND own_view = layer.getViewWindow();
    control->dropNativeLayer();
    EXPECT_EQ(ChildrenOf(stackWindow()), std::vector<HWND>{});
    EXPECT_FALSE(IsWindow(own_view));
    EXPECT_FALSE(IsWindow(container));
}

TEST_F(Win32NativeLayer, AGroupCutsTheLayerToWhatShowsThroughIt) {
    auto* group = AddControl<KwGroup>(*stack_);
    group->setFlag(true, kKwGroupFlagLockLoc); // the group keeps its rectangle
    card_->insertObject(group);
    group->setRect(KwRectangleMake(40, 40, 100, 60));
    // The control reaches out of the group at its top and left.
    TestControl* control = layeredControl(KwRectangleMake(20, 30, 80, 50), group);
    KwWindowsNativeLayer& layer = layerOf(control);
    EXPECT_EQ(GeometryOf(layer.getContainerWindow()), (Geometry{40, 40, 60, 40, true}));
    EXPECT_EQ(GeometryOf(layer.getViewWindow()), (Geometry{-20, -10, 80, 50, true}));
    // Scrolled wholly out of the group, the control shows nothing.
    control->setRect(KwRectangleMake(150, 30, 80, 50));
    Geometry out = GeometryOf(layer.getContainerWindow());
    EXPECT_TRUE(out.width == 0 || out.height == 0) << out;
    control->setRect(KwRectangleMake(60, 50, 20, 20));
    EXPECT_EQ(GeometryOf(layer.getContainerWindow()), (Geometry{60, 50, 20, 20, true}));
}

TEST_F(Win32NativeLayer, LayersStackInTheControlsOrderAndFollowANewWindow) {
    TestControl* lower = layeredControl(KwRectangleMake(10, 10, 50, 50));
    TestControl* upper = layeredControl(KwRectangleMake(30, 30, 50, 50));
    HWND lower_container = layerOf(lower).getContainerWindow();
    HWND upper_container = layerOf(upper).getContainerWindow();
    // Relayered to the top, the lower control's container goes in front of the other; and
    // back to the bottom, behind it.
    ASSERT_TRUE(card_->relayer(lower, 3));
    EXPECT_EQ(ChildrenOf(stackWindow()), (std::vector<HWND>{lower_container, upper_container}));
    ASSERT_TRUE(card_->relayer(lower, 1));
    EXPECT_EQ(ChildrenOf(stackWindow()), (std::vector<HWND>{upper_container, lower_container}));

    // The stack's window made again: the layers leave the old one, which would destroy them,
    // and come into the new one.
    stack_->destroyWindow();
    ASSERT_TRUE(IsWindow(lower_container));
    EXPECT_TRUE(layerOf(lower).isAttached());
    ASSERT_TRUE(stack_->realizeWindow());
    stack_->showWindow();
    EXPECT_EQ(GetParent(lower_container), stackWindow());
    EXPECT_EQ(GeometryOf(upper_container), (Geometry{30, 30, 50, 50, true}));
}

TEST_F(Win32NativeLayer, AGivenViewIsPrintedOpaqueAndGivenBackWithTheLayer) {
    HWND view = colouredView(RGB(0xC0, 0x30, 0x20));
    ASSERT_NE(view, nullptr);
    TestControl* control = layeredControl(KwRectangleMake(20, 20, 40, 30), nullptr, view);
    EXPECT_EQ(GetParent(view), layerOf(control).getContainerWindow());
    std::vector<uint32_t> pixels(40 * 30, 0);
    KwGContextRef gcontext = nullptr;
    ASSERT_TRUE(KwGContextCreateWithPixels(40, 30, 40 * 4, pixels.data(), true, gcontext));
    {
        KwGraphicsContext context(gcontext);
        // Under an editing tool the view is hidden, and printed where the control is drawn:
        // GDI's fill leaves no alpha, which the picture must not take for clear.
        Kwtool = kKwToolPointer;
        stack_->nativeLayerToolChanged();
        EXPECT_FALSE(IsWindowVisible(view));
        EXPECT_TRUE(layerOf(control).onPaint(context));
    }
    KwGContextRelease(gcontext);
    EXPECT_EQ(pixels[0], 0xFFC03020u);
    EXPECT_EQ(pixels[29 * 40 + 39], 0xFFC03020u);

    // The view is its owner's: dropping the layer hands it back, out of the stack's window.
    control->dropNativeLayer();
    ASSERT_TRUE(IsWindow(view));
    EXPECT_NE(GetAncestor(view, GA_ROOT), stackWindow());
    DestroyWindow(view);
}

// The player's video window is a child of the view of its layer, fills it, shows in it, and goes
// with it. The player makes it before it opens the movie, and keeps it when the movie cannot
// open: the movie named is one that does not exist, for Wine renders no video here (without its
// 32-bit GStreamer plugins no movie opens, and with them its renderer faults).
TEST_F(Win32NativeLayer, APlayersVideoWindowFillsItsLayer) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    KwPlatformPlayerFactory saved_factory = Kwplatformplayerfactory;
    KwWin32PlayerInstall();
    KwPlayerInstallEvents();
    auto* player = AddControl<KwPlayer>(*stack_);
    player->setFlag(false, kKwPlayerFlagShowController);
    player->setFlag(false, kKwObjectFlagShowBorder);
    player->setFlag(true, kKwObjectFlagLockLocation); // the player keeps its rectangle
    player->setRect(KwRectangleMake(30, 20, 64, 48));
    card_->insertObject(player);
    player->setFileName(Owned<__KwString>(MakeString("C:/nowhere/movie.avi")).get());
    ASSERT_NE(player->getNativeLayer(), nullptr);
    KwWindowsNativeLayer& layer = layerOf(player);
    HWND container = layer.getContainerWindow();
    std::vector<HWND> videos = ChildrenOf(layer.getViewWindow());
    ASSERT_EQ(videos.size(), 1u) << "no video window in the layer";
    HWND video = videos[0];
    EXPECT_EQ(GetParent(container), stackWindow());
    EXPECT_EQ(GeometryOf(container), (Geometry{30, 20, 64, 48, true}));
    EXPECT_TRUE(PumpUntil([&] { return GeometryOf(video) == Geometry{0, 0, 64, 48, true}; }, 2000))
        << GeometryOf(video);

    player->setRect(KwRectangleMake(50, 40, 32, 24));
    EXPECT_EQ(GeometryOf(container), (Geometry{50, 40, 32, 24, true}));
    EXPECT_TRUE(PumpUntil([&] { return GeometryOf(video) == Geometry{0, 0, 32, 24, true}; }, 2000))
        << GeometryOf(video);

    // Closed, the player takes its video window and its layer with it.
    player->close();
    EXPECT_FALSE(IsWindow(video));
    EXPECT_FALSE(IsWindow(container));
    EXPECT_EQ(ChildrenOf(stackWindow()), std::vector<HWND>{});
    Kwplatformplayerfactory = saved_factory;
}

} // namespace
