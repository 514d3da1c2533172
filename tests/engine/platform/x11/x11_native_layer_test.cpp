// A control's native layer in a real stack window under the test's own X server: a container
// child window of the stack's window at the control's rectangle, hidden with the control and
// under an editing tool, moved with it, cut by a group, stacked in the controls' layer order,
// carried into a new stack window, and read back as a picture for a drawing context. The window
// with a cut layer is compared with a stored image; regenerate it with ORVANE_WRITE_GOLDEN=<folder>
// set, and look at what it wrote.
#include <gtest/gtest.h>

#include "stacks/layered_stack_support.h"
#include "x_test_server.h"

#include "base/engine-settings.h"
#include "base/native-layer-services.h"
#include "platform/x11/x11-display.h"
#include "platform/x11/x11-native-layer.h"
#include "png-file.h"
#include "render/graphics-context.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 240;

struct Geometry {
    int x, y, width, height;
    bool viewable;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.x << "," << g.y << " " << g.width << "x" << g.height
               << (g.viewable ? " shown" : " hidden");
}

class X11NativeLayer : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new XTestServer;
        started_ = server_->start(kScreenWidth, kScreenHeight);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started_) << server_->error();
        display_ = KwX11Display::connect(server_->displayName().c_str());
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(display_->open());
        saved_screen_ = Kwscreen;
        Kwscreen = display_;
        saved_layers_ = Kwnativelayerservices;
        KwX11NativeLayerInstall();
        saved_tool_ = Kwtool;
        Kwtool = kKwToolBrowse;
        peer_ = XOpenDisplay(server_->displayName().c_str());
        ASSERT_NE(peer_, nullptr);

        ASSERT_TRUE(layered_.open(KwRectangleMake(10, 10, 200, 150)));
        stack_ = layered_.stack;
        card_ = layered_.card;
    }
    void TearDown() override {
        layered_.close();
        Kwtool = saved_tool_;
        Kwnativelayerservices = saved_layers_;
        Kwscreen = saved_screen_;
        delete display_;
        if (peer_ != nullptr)
            XCloseDisplay(peer_);
    }

    TestControl* layeredControl(KwRectangle rect, KwGroup* group = nullptr) {
        return layered_.layeredControl(rect, group);
    }
    static KwX11NativeLayer& layerOf(KwObject* control) {
        return *static_cast<KwX11NativeLayer*>(control->getNativeLayer());
    }
    Window stackWindow() {
        return Window(reinterpret_cast<uintptr_t>(display_->getNativeView(stack_)));
    }
    Geometry geometryOf(Window window) {
        XSync(display_->getXDisplay(), False);
        XSync(peer_, False);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(peer_, window, &attributes))
            return {-1, -1, 0, 0, false};
        return {attributes.x, attributes.y, attributes.width, attributes.height,
                attributes.map_state == IsViewable};
    }
    // The window's children, bottom first.
    std::vector<Window> childrenOf(Window window) {
        XSync(peer_, False);
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> list;
        if (XQueryTree(peer_, window, &root, &parent, &children, &count)) {
            list.assign(children, children + count);
            XFree(children);
        }
        return list;
    }
    Window parentOf(Window window) {
        XSync(peer_, False);
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(peer_, window, &root, &parent, &children, &count) && children != nullptr)
            XFree(children);
        return parent;
    }
    // Fills the window with the colour, as the view's owner draws into it, once the server has
    // done what the engine asked before (a map would otherwise come after the fill).
    void paint(Window window, unsigned long rgb) {
        XSync(display_->getXDisplay(), False);
        XSetWindowBackground(peer_, window, rgb);
        XClearWindow(peer_, window);
        XSync(peer_, False);
    }

    static inline XTestServer* server_ = nullptr;
    static inline bool started_ = false;
    KwX11Display* display_ = nullptr;
    KwDisplayBase* saved_screen_ = nullptr;
    KwNativeLayerServices saved_layers_{};
    uint16_t saved_tool_ = 0;
    Display* peer_ = nullptr;
    LayeredStack layered_;
    KwStack* stack_ = nullptr;
    KwCard* card_ = nullptr;
};

TEST_F(X11NativeLayer, TheLayerShowsAtTheControlAndHidesAndMovesWithIt) {
    TestControl* control = layeredControl(KwRectangleMake(20, 30, 80, 50));
    KwX11NativeLayer& layer = layerOf(control);
    Window container = layer.getContainerWindow();
    ASSERT_NE(container, None);
    EXPECT_EQ(childrenOf(stackWindow()), std::vector<Window>{container});
    EXPECT_EQ(childrenOf(container), std::vector<Window>{layer.getViewWindow()});
    EXPECT_EQ(geometryOf(container), (Geometry{20, 30, 80, 50, true}));
    EXPECT_EQ(geometryOf(layer.getViewWindow()), (Geometry{0, 0, 80, 50, true}));
    void* view = nullptr;
    ASSERT_TRUE(control->getNativeLayerView(view));
    EXPECT_EQ(Window(reinterpret_cast<uintptr_t>(view)), layer.getViewWindow());

    control->setVisible(false);
    EXPECT_FALSE(geometryOf(container).viewable);
    // Moved while hidden, it shows where it was put.
    control->setRect(KwRectangleMake(60, 70, 40, 30));
    control->setVisible(true);
    EXPECT_EQ(geometryOf(container), (Geometry{60, 70, 40, 30, true}));
    EXPECT_EQ(geometryOf(layer.getViewWindow()), (Geometry{0, 0, 40, 30, true}));

    // An editing tool hides it; browsing shows it again.
    Kwtool = kKwToolPointer;
    stack_->nativeLayerToolChanged();
    EXPECT_FALSE(geometryOf(container).viewable);
    Kwtool = kKwToolBrowse;
    stack_->nativeLayerToolChanged();
    EXPECT_TRUE(geometryOf(container).viewable);

    // Dropped, the layer leaves nothing in the stack's window.
    control->dropNativeLayer();
    EXPECT_EQ(childrenOf(stackWindow()), std::vector<Window>{});
}

TEST_F(X11NativeLayer, AGroupCutsTheLayerToWhatShowsThroughIt) {
    auto* group = AddControl<KwGroup>(*stack_);
    group->setFlag(true, kKwGroupFlagLockLoc); // the group keeps its rectangle
    card_->insertObject(group);
    group->setRect(KwRectangleMake(40, 40, 100, 60));
    // The control reaches out of the group at its top and left.
    TestControl* control = layeredControl(KwRectangleMake(20, 30, 80, 50), group);
    KwX11NativeLayer& layer = layerOf(control);
    EXPECT_EQ(geometryOf(layer.getContainerWindow()), (Geometry{40, 40, 60, 40, true}));
    EXPECT_EQ(geometryOf(layer.getViewWindow()), (Geometry{-20, -10, 80, 50, true}));
    paint(layer.getViewWindow(), 0x2060C0);

    // What a person sees: the view's blue only inside the group.
    XSync(peer_, False);
    XImage* shot = XGetImage(peer_, stackWindow(), 0, 0, 200, 150, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 200; x++)
            pixels.push_back(0xFF000000u | uint32_t(XGetPixel(shot, x, y)));
    XDestroyImage(shot);
    EXPECT_EQ(pixels[50 * 200 + 50], 0xFF2060C0u); // inside the group and the control
    EXPECT_NE(pixels[35 * 200 + 25], 0xFF2060C0u); // the control's corner outside the group
    PngImage shown = PngImageFromPremultiplied(pixels.data(), 200, 150, 200 * 4);
    const char* golden = "x11-native-layer-cut.png";
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, shown));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(
        PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/platform/") + golden, stored, error))
        << error;
    EXPECT_EQ(stored.rgba, shown.rgba);

    // Scrolled wholly out of the group, the control shows nothing.
    control->setRect(KwRectangleMake(150, 30, 80, 50));
    EXPECT_FALSE(geometryOf(layer.getContainerWindow()).viewable);
    control->setRect(KwRectangleMake(60, 50, 20, 20));
    EXPECT_EQ(geometryOf(layer.getContainerWindow()), (Geometry{60, 50, 20, 20, true}));
}

TEST_F(X11NativeLayer, LayersStackInTheControlsOrderAndFollowANewWindow) {
    TestControl* lower = layeredControl(KwRectangleMake(10, 10, 50, 50));
    TestControl* upper = layeredControl(KwRectangleMake(30, 30, 50, 50));
    Window lower_container = layerOf(lower).getContainerWindow();
    Window upper_container = layerOf(upper).getContainerWindow();
    // Relayered to the top, the lower control's container goes above the other.
    ASSERT_TRUE(card_->relayer(lower, 3));
    EXPECT_EQ(childrenOf(stackWindow()), (std::vector<Window>{upper_container, lower_container}));
    ASSERT_TRUE(card_->relayer(lower, 1));
    EXPECT_EQ(childrenOf(stackWindow()), (std::vector<Window>{lower_container, upper_container}));

    // The stack's window made again: the layers go with the old and come into the new one.
    stack_->destroyWindow();
    EXPECT_NE(parentOf(lower_container), None);
    EXPECT_TRUE(layerOf(lower).isAttached());
    ASSERT_TRUE(stack_->realizeWindow());
    stack_->showWindow();
    EXPECT_EQ(parentOf(lower_container), stackWindow());
    EXPECT_EQ(geometryOf(upper_container), (Geometry{30, 30, 50, 50, true}));
}

TEST_F(X11NativeLayer, TheLayerPaintsWhatItsViewShowsIntoAContext) {
    TestControl* control = layeredControl(KwRectangleMake(20, 20, 40, 30));
    KwX11NativeLayer& layer = layerOf(control);
    std::vector<uint32_t> pixels(40 * 30, 0);
    KwGContextRef gcontext = nullptr;
    ASSERT_TRUE(KwGContextCreateWithPixels(40, 30, 40 * 4, pixels.data(), true, gcontext));
    {
        KwGraphicsContext context(gcontext);
        // Hidden before anything read it (as a tool change hides it before the control is
        // drawn), the view leaves the picture it showed as it goes.
        paint(layer.getViewWindow(), 0xC03020);
        control->setVisible(false);
        ASSERT_TRUE(layer.onPaint(context));
        control->setVisible(true);
        paint(layer.getViewWindow(), 0xC03020);
        ASSERT_TRUE(layer.onPaint(context));
        // Hidden once read, it paints what it showed last.
        control->setVisible(false);
        paint(layer.getViewWindow(), 0x000000);
        EXPECT_TRUE(layer.onPaint(context));
    }
    KwGContextRelease(gcontext);
    EXPECT_EQ(pixels[0], 0xFFC03020u);
    EXPECT_EQ(pixels[29 * 40 + 39], 0xFFC03020u);
}

} // namespace
