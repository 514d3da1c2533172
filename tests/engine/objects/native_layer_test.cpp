// A native layer's state: shown only while its control is visible under the browse or help
// tool, its moves waiting while it can be neither seen nor drawn and applied, viewport first, as
// soon as it can; opening and closing attach and detach its view.
#include "stacks/stack_test_support.h"

#include "objects/control.h"
#include "objects/native-layer.h"

#include <string>
#include <vector>

namespace {

std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// A layer whose window work is a log of what it was asked.
class LoggingLayer : public KwNativeLayer {
  public:
    using KwNativeLayer::KwNativeLayer;
    std::vector<std::string> log;
    KwNativeLayerView getNativeView() const override { return nullptr; }

  protected:
    void doAttach() override { log.push_back("attach"); }
    void doDetach() override { log.push_back("detach"); }
    bool doPaint(KwContext&) override {
        log.push_back("paint");
        return true;
    }
    void doSetVisible(bool visible) override { log.push_back(visible ? "show" : "hide"); }
    void doSetGeometry(KwRectangle r) override { log.push_back("geometry " + Text(r)); }
    void doSetViewportGeometry(KwRectangle r) override { log.push_back("viewport " + Text(r)); }
    void doRelayer() override { log.push_back("relayer"); }
};

class NativeLayer : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        stack.setMode(kKwWindowModeTopLevel);
        card = AddCard(stack);
        card->setOwner(&stack);
        control = AddControl(stack);
        control->setOwner(card);
    }
    std::vector<std::string> take(LoggingLayer& layer) { return std::exchange(layer.log, {}); }

    KwStack stack;
    KwCard* card = nullptr;
    TestControl* control = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(NativeLayer, APointerToolHidesTheLayerAndItsMovesWaitForBrowse) {
    LoggingLayer layer(*control);
    layer.setCanRenderToContext(false);
    layer.onToolChanged(kKwToolPointer);
    layer.onVisibilityChanged(true);
    EXPECT_FALSE(layer.shouldShow());
    take(layer);
    // Hidden and not drawn: the moves only wait.
    layer.onViewportGeometryChanged(KwRectangleMake(0, 0, 100, 50));
    layer.onGeometryChanged(KwRectangleMake(10, 20, 30, 40));
    EXPECT_EQ(take(layer), Log{});
    // Browsing shows it where it was put meanwhile: the viewport, then the geometry.
    layer.onToolChanged(kKwToolBrowse);
    EXPECT_TRUE(layer.shouldShow());
    EXPECT_EQ(take(layer), (Log{"viewport 0,0,100,50", "geometry 10,20,30,40", "show"}));
    EXPECT_EQ(Text(layer.getGeometry()), "10,20,30,40");
    // Now moves are made at once; the help tool shows the layer too.
    layer.onGeometryChanged(KwRectangleMake(12, 20, 30, 40));
    layer.onToolChanged(kKwToolHelp);
    EXPECT_EQ(take(layer), Log{"geometry 12,20,30,40"});
    // Hidden again, it waits again, from where it is.
    layer.onVisibilityChanged(false);
    layer.onGeometryChanged(KwRectangleMake(50, 50, 30, 40));
    layer.onVisibilityChanged(true);
    EXPECT_EQ(take(layer), (Log{"hide", "viewport 0,0,100,50", "geometry 50,50,30,40", "show"}));
}

TEST_F(NativeLayer, ALayerThatRendersIntoTheContextMovesWhileHidden) {
    LoggingLayer layer(*control);
    EXPECT_TRUE(layer.getCanRenderToContext());
    layer.onVisibilityChanged(true); // under no tool yet: not shown
    EXPECT_FALSE(layer.shouldShow());
    take(layer);
    layer.onGeometryChanged(KwRectangleMake(1, 2, 3, 4));
    EXPECT_EQ(take(layer), Log{});
    // Told to draw itself, it is no longer deferred even hidden.
    layer.setCanRenderToContext(false);
    layer.setCanRenderToContext(true);
    EXPECT_EQ(take(layer), (Log{"hide", "viewport 0,0,0,0", "geometry 1,2,3,4", "hide"}));
    layer.onGeometryChanged(KwRectangleMake(5, 6, 7, 8));
    EXPECT_EQ(take(layer), (Log{"geometry 5,6,7,8"}));
}

TEST_F(NativeLayer, OpeningAttachesClosingDetachesAndRelayeringPassesToTheHost) {
    LoggingLayer layer(*control);
    layer.onOpen();
    EXPECT_TRUE(layer.isAttached());
    layer.onRelayer();
    layer.onClose();
    EXPECT_FALSE(layer.isAttached());
    EXPECT_EQ(take(layer), (Log{"attach", "relayer", "detach"}));
}

} // namespace
