// A popup widget's stack opened natively: sized to its widget's preferred size at the screen point,
// everything but the widget's own painting transparent (compared with a stored picture; regenerate
// it with ORVANE_WRITE_GOLDEN=<folder> set and look at what it wrote), and a press outside the
// widget closing it with no result.
#include "../golden_image_support.h"
#include "../stacks/card_fixture.h"
#include "../text/fonts_fixture.h"
#include "app/event-queue.h"
#include "app/widget-popup.h"
#include "base/engine-settings.h"
#include "controls/widget-event-manager.h"
#include "controls/widget.h"
#include "render/stack-view.h"
#include "widget-module-fixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// Opens a popup by its widget's name, draws it and checks its pixels, then presses the mouse
// outside it. The module is loaded once for the suite under the name below, and the test opens the
// popup by that same name. Around each test the fixture sets the browse tool and makes a widget
// event manager, then undoes both. The pixels are read only after the view is marked dirty and a
// screen update has run.
constexpr const char* kPainting = "com.orvane.tests.popup-painting";

// Takes the pending error and returns its text, or an empty string when there is none. The text is
// copied out before the error is released. As the message of an assertion it is evaluated only
// when that assertion fails.
std::string CaughtMessage() {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return "";
    std::string message = TextOf(KwErrorGetMessage(error));
    KwValueRelease(error);
    return message;
}

struct WidgetPopupTest : StackServicesFixture {
    static void SetUpTestSuite() {
        StartFonts();
        ModuleFile file = widget_fixture::TestWidgetModuleFile(kPainting, "", true);
        KwDataRef data;
        ASSERT_TRUE(KwDataCreateWithBytes(file.data(), uindex_t(file.size()), data));
        EXPECT_TRUE(KwScriptCreateModuleFromData(data, s_module));
        // The loaded module stays in s_module until the suite is torn down; only the bytes it was
        // read from are given up here.
        KwValueRelease(data);
    }
    static void TearDownTestSuite() {
        KwScriptReleaseObject(s_module);
        StopFonts();
    }
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_tool_ = std::exchange(Kwtool, uint16_t(kKwToolBrowse));
        KwWidgetEventManagerCreate();
    }
    void TearDown() override {
        KwWidgetEventManagerDelete();
        Kwtool = saved_tool_;
        // Drops any redraw request a test raised, so that it does not carry over into the next
        // one.
        Kwpendingupdates = 0;
        StackServicesFixture::TearDown();
    }

    static inline KwScriptModuleRef s_module = nullptr;
    uint16_t saved_tool_ = 0;
};

TEST_F(WidgetPopupTest, AnOpenPopupShowsOnlyItsWidgetAndClosesAtAPressOutside) {
    KwArrayRef properties, size;
    KwNumberRef width, height;
    ASSERT_TRUE(KwArrayCreateMutable(properties) && KwArrayCreateMutable(size) &&
                KwNumberCreateWithReal(100, width) && KwNumberCreateWithReal(60, height));
    // The size is a list counted from 1, width first and height second, so the popup should come
    // out 100 by 60.
    ASSERT_TRUE(KwArrayStoreValueAtIndex(size, 1, width) && KwArrayStoreValueAtIndex(size, 2, height) &&
                KwArrayStoreValue(properties, false, KwNAME("preferredSize"), size));
    for (KwValueRef held : {KwValueRef(width), KwValueRef(height), KwValueRef(size)})
        KwValueRelease(held);

    // The owner keeps the stack object alive after the popup closes, because the open state and
    // the result are still asked for then.
    auto owned = std::make_unique<KwPopupWidgetStack>();
    KwPopupWidgetStack* popup = owned.get();
    ASSERT_TRUE(popup->openAt(KwNAME(kPainting), KwPoint{30, 40}, properties)) << CaughtMessage();
    KwValueRelease(properties);
    EXPECT_TRUE(popup->isOpen());
    EXPECT_EQ(popup->getMode(), kKwWindowModePopup);
    EXPECT_EQ(popup->getRect().x, 30);
    EXPECT_EQ(popup->getRect().y, 40);
    ASSERT_NE(popup->getWidget(), nullptr);
    EXPECT_EQ(popup->getWidget()->getRect().width, 100);
    EXPECT_EQ(popup->getWidget()->getRect().height, 60);

    KwStackGetView(*popup)->dirtyAll();
    Kwpendingupdates |= kKwPendingUpdateRedraw;
    KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
    const KwGRaster& raster = KwStackGetView(*popup)->getSurfacePixels();
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels), raster.width,
                                               raster.height, raster.stride);
    // The picture is written before the comparison, so one that no longer matches the stored
    // picture can still be looked at.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/popup-widget.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/popup-widget.png", stored, error)) << error;
    PngDifference difference = PngCompare(drawn, stored);
    // A small difference per pixel is allowed, up to 2; the first argument of the comparison is
    // the fresh drawing.
    EXPECT_LE(difference.worst, 2) << "pixel (" << difference.x << ", " << difference.y << ")";

    // The widget's far edges are outside it.
    int32_t saved_x = std::exchange(Kwmousex, 100), saved_y = std::exchange(Kwmousey, 10);
    // The position counts from the popup's own corner: with a width of 100 the columns run from 0
    // to 99, so x = 100 is the first one outside, while y = 10 is well inside the height of 60.
    EXPECT_TRUE(popup->mouseDown(1));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(popup->getResult(), kKwNull);
    Kwmousex = saved_x;
    Kwmousey = saved_y;
}

} // namespace
