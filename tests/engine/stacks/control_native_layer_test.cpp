// A control's native layer follows the control: it is made for a view and set up as the control
// stands, opened and closed with it, shown and hidden with it and with the groups that hold it,
// moved with it (and with a group that moves it), seen through its groups, hidden under a tool
// that edits, and told when the control changes layer.
#include "stack_test_support.h"

#include "base/engine-settings.h"
#include "objects/recording_native_layer.h"
#include "stacks/group.h"

#include <string>

namespace {

std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// A control whose layer leaves out a band at its top, as a player's leaves out its controller.
class BandedControl : public TestControl {
  public:
    KwRectangle mapNativeLayerRect(KwRectangle r) const override {
        return KwRectangleMake(r.x, r.y + 10, r.width, r.height - 10);
    }
};

struct ControlNativeLayer : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_tool = Kwtool;
        Kwtool = kKwToolBrowse;
        stack.setMode(kKwWindowModeTopLevel);
        outer.setOwner(&stack);
        outer.assignId(stack.newObjectId());
        outer.open();
        inner = new KwGroup;
        inner->assignId(stack.newObjectId());
        outer.appendAndOpenControl(inner);
        control = new BandedControl;
        control->assignId(stack.newObjectId());
        control->applyRect(KwRectangleMake(20, 30, 100, 60));
        inner->appendAndOpenControl(control);
    }
    void TearDown() override {
        Kwtool = saved_tool;
        StackServicesFixture::TearDown();
    }
    RecordingNativeLayer& layer() {
        return *static_cast<RecordingNativeLayer*>(control->getNativeLayer());
    }

    RecordingNativeLayersInstalled layers;
    uint16_t saved_tool = 0;
    KwStack stack;
    KwGroup outer; // owns the inner group, which owns the control
    KwGroup* inner = nullptr;
    BandedControl* control = nullptr;
};

TEST_F(ControlNativeLayer, ALayerIsSetUpAsTheControlStandsAndGoesWithIt) {
    int view = 0;
    ASSERT_TRUE(control->setNativeLayer(&view));
    void* got = nullptr;
    ASSERT_TRUE(control->getNativeLayerView(got));
    EXPECT_EQ(got, &view);
    EXPECT_TRUE(layer().isAttached());
    EXPECT_TRUE(layer().shouldShow());
    EXPECT_EQ(Text(layer().getGeometry()), "20,40,100,50"); // through mapNativeLayerRect
    EXPECT_EQ(Text(layer().getViewport()), Text(inner->getRect()));
    control->close();
    EXPECT_FALSE(layer().isAttached());
    control->open();
    EXPECT_TRUE(layer().isAttached());
    // Without a platform no layer is made, and the old one stays.
    Kwnativelayerservices.create = nullptr;
    EXPECT_FALSE(control->setNativeLayer(nullptr)); // the installer puts the slot back
    EXPECT_EQ(layer().view, &view);
    control->dropNativeLayer();
    EXPECT_EQ(control->getNativeLayer(), nullptr);
    EXPECT_FALSE(control->getNativeLayerView(got));
}

TEST_F(ControlNativeLayer, TheLayerHidesWithTheControlAndWithEveryGroupAroundIt) {
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    control->setVisible(false);
    EXPECT_FALSE(layer().shouldShow());
    control->setVisible(true);
    EXPECT_TRUE(layer().shouldShow());
    outer.setVisible(false);
    EXPECT_FALSE(layer().shouldShow());
    // Shown again inside a hidden group, it stays hidden.
    control->setVisible(false);
    control->setVisible(true);
    EXPECT_FALSE(layer().shouldShow());
    outer.setVisible(true);
    EXPECT_TRUE(layer().shouldShow());
    // A layer made inside a hidden group starts hidden.
    inner->setVisible(false);
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    EXPECT_FALSE(layer().shouldShow());
}

TEST_F(ControlNativeLayer, TheLayerMovesWithTheControlAndIsSeenThroughItsGroups) {
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    control->setRect(KwRectangleMake(25, 35, 100, 60));
    EXPECT_EQ(Text(layer().getGeometry()), "25,45,100,50");
    // The inner group moved by the outer's move carries the control; both groups bound the view.
    KwRectangle before = outer.getRect();
    outer.setRect(KwRectangleOffset(before, 5, 7));
    EXPECT_EQ(Text(layer().getGeometry()), "30,52,100,50");
    EXPECT_EQ(Text(layer().getViewport()),
              Text(KwRectangleIntersect(outer.getRect(), inner->getRect())));
    // Scrolled, the inner group cuts the control.
    inner->setOption(true, kKwGroupOptionLockUpdates);
    inner->setRect(KwRectangleMake(inner->getRect().x, inner->getRect().y, 40, 30));
    EXPECT_EQ(Text(layer().getViewport()),
              Text(KwRectangleIntersect(outer.getRect(), inner->getRect())));
    EXPECT_EQ(layer().getViewport().width, 40);
}

TEST_F(ControlNativeLayer, AnEditingToolHidesTheLayerAndBrowsingShowsIt) {
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    Kwtool = kKwToolPointer;
    outer.nativeLayerToolChanged();
    EXPECT_FALSE(layer().shouldShow());
    Kwtool = kKwToolHelp;
    outer.nativeLayerToolChanged();
    EXPECT_TRUE(layer().shouldShow());
    // A layer made under an editing tool starts hidden.
    Kwtool = kKwToolPointer;
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    EXPECT_FALSE(layer().shouldShow());
}

TEST_F(ControlNativeLayer, ContainersPassRelayeringAndAttachingToTheirControls) {
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    outer.nativeLayerRelayer();
    EXPECT_EQ(layer().relayered, 1);
    // The stack's window goes and comes: the layer stays open throughout.
    outer.nativeLayerDetach();
    EXPECT_TRUE(layer().isAttached());
    outer.nativeLayerAttach();
    EXPECT_TRUE(layer().isAttached());
}

} // namespace
