// The interface's global properties that reach the display connection: the status icon goes to it
// only when something changed, the backdrop only when it differs, and the screens' rectangles are
// read from its screen list.
#include "app_test_support.h"

#include "app/interface-global-properties.h"
#include "base/interface-services.h"
#include "exec/exec-context.h"
#include "images/image.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr uint32_t kPropertyStatusIcon = 198, kPropertyStatusIconTooltip = 200;
constexpr uint32_t kPropertyBackdrop = 133;

// Records what the properties hand to the connection.
class RecordingScreen : public KwDisplayBase {
  public:
    void setStatusIcon(uint32_t id, KwStringRef, KwStringRef tooltip) override {
        status_icons.push_back(std::to_string(id) + ":" + TextOf(tooltip));
    }
    void enableBackdrop(bool) override { backdrop.push_back("show"); }
    void disableBackdrop(bool) override { backdrop.push_back("hide"); }
    void configureBackdrop(const KwColor& color, uint32_t pattern, KwImageBitmap*) override {
        backdrop.push_back(std::to_string(color.red >> 8) + "," + std::to_string(pattern));
    }
    bool listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) override {
        r_displays =
            new KwDisplayInfo[2]{{0, {0, 0, 800, 600}, {0, 20, 800, 580}, 1.0f},
                                 {1, {800, -100, 1024, 768}, {800, -100, 1024, 740}, 2.0f}};
        r_count = 2;
        return true;
    }
    // Cursors are numbered as made; the record tells their size and hot spot.
    KwCursorRef createCursor(KwImageBitmap* bitmap, KwPoint hot, uint32_t) override {
        cursors.push_back(std::to_string(bitmap->width) + "x" + std::to_string(bitmap->height) +
                          "@" + std::to_string(hot.x) + "," + std::to_string(hot.y));
        return reinterpret_cast<KwCursorRef>(uintptr_t(cursors.size()));
    }
    void freeCursor(KwCursorRef cursor) override {
        freed.push_back(uint32_t(reinterpret_cast<uintptr_t>(cursor)));
    }
    std::vector<std::string> status_icons, backdrop, cursors;
    std::vector<uint32_t> freed;
};

class InterfaceGlobalProperties : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        KwInterfaceGlobalsInitialize();
        Kwscreen = &recording_;
    }
    void TearDown() override {
        KwInterfaceGlobalsFinalize();
        recording_.clearDisplayInfo();
        Kwexecutionerrors.clear();
        DisplayTest::TearDown();
    }
    // Stores the text through the global row; true when the store left no error.
    bool set(uint32_t property, const char* text) {
        const KwPropertyInfo* row = Kwinterfaceservices.findGlobalProperty(property, false, false);
        EXPECT_NE(row, nullptr);
        ctxt_.setStatus(kKwExecStatusNormal);
        KwExecValue value;
        KwExecValueSetValueRef(value, MakeString(text));
        KwExecStoreProperty(ctxt_, *row, nullptr, value);
        return !ctxt_.hasError();
    }
    RecordingScreen recording_;
    KwExecContext ctxt_{nullptr, nullptr, nullptr};
};

TEST_F(InterfaceGlobalProperties, TheStatusIconGoesToTheConnectionOnlyWhenItChanges) {
    EXPECT_TRUE(set(kPropertyStatusIcon, "7"));
    EXPECT_TRUE(set(kPropertyStatusIcon, "7"));
    EXPECT_TRUE(set(kPropertyStatusIconTooltip, "Ready"));
    EXPECT_TRUE(set(kPropertyStatusIconTooltip, "Ready"));
    EXPECT_TRUE(set(kPropertyStatusIcon, "0"));
    EXPECT_EQ(recording_.status_icons, (std::vector<std::string>{"7:", "7:Ready", "0:Ready"}));
}

TEST_F(InterfaceGlobalProperties, TheBackdropIsShownOnlyWhenItDiffers) {
    EXPECT_TRUE(set(kPropertyBackdrop, "red"));
    EXPECT_TRUE(set(kPropertyBackdrop, "RED")); // the same colour by name: nothing happens
    EXPECT_TRUE(set(kPropertyBackdrop, "none"));
    EXPECT_TRUE(set(kPropertyBackdrop, "0")); // still none
    EXPECT_FALSE(set(kPropertyBackdrop, "no such colour"));
    // Shown red, then hidden and given back the connection's own background (192, grey).
    EXPECT_EQ(recording_.backdrop, (std::vector<std::string>{"255,0", "show", "hide", "192,0"}));

    KwInterfaceBackdrop read{};
    KwInterfaceGetBackdrop(ctxt_, read);
    EXPECT_EQ(read.kind, kKwBackdropNone);
}

TEST_F(InterfaceGlobalProperties, ScreenRectanglesListEachScreenAsItsCorners) {
    struct Case {
        bool working;
        const char* text;
    } cases[] = {
        {false, "0,0,800,600\n800,-100,1824,668"},
        {true, "0,20,800,600\n800,-100,1824,640"},
    };
    for (const Case& c : cases) {
        Owned<__KwString> text;
        KwInterfaceGetScreenRects(ctxt_, c.working, false, text.out());
        EXPECT_EQ(TextOf(text.get()), c.text) << c.working;
    }
}

// An image made the cursor is fitted to the display's cursors; the one it replaces, and the last
// when a built-in cursor takes its place, are released; the default cursor is a slot of its own.
TEST_F(InterfaceGlobalProperties, AnImageCursorReplacesAndReleasesTheOneBefore) {
    KwImage big, small;
    for (auto [image, width, height] : {std::tuple{&big, 64u, 48u}, std::tuple{&small, 16u, 16u}}) {
        KwImageBitmap* bitmap = nullptr;
        ASSERT_TRUE(KwImageBitmapCreate(width, height, bitmap));
        std::fill(bitmap->data, bitmap->data + width * height, 0xFF00FF00);
        ASSERT_TRUE(image->setBitmap(bitmap, true));
        KwImageBitmapDestroy(bitmap);
    }
    big.x_hot_ = 40;
    big.y_hot_ = 10;
    big.setGlobalCursor(0);
    EXPECT_EQ(recording_.getGlobalCursor(0), reinterpret_cast<KwCursorRef>(uintptr_t(1)));
    small.setGlobalCursor(1);
    small.setGlobalCursor(0);
    EXPECT_EQ(recording_.cursors, (std::vector<std::string>{"32x24@20,5", "16x16@1,1", "16x16@1,1"}));
    EXPECT_EQ(recording_.freed, (std::vector<uint32_t>{1}));
    recording_.setGlobalCursor(0, nullptr); // a built-in cursor set in its place
    recording_.setGlobalCursor(1, nullptr);
    EXPECT_EQ(recording_.freed, (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_EQ(recording_.getGlobalCursor(0), nullptr);
}

} // namespace
