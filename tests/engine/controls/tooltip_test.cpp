// The tooltip: its size for a text, the waits it queues to show and hide itself, when a tip
// opens, stays and opens again, and its drawing (a golden image; regenerate with
// ORVANE_WRITE_GOLDEN=<folder> set).
#include "../stacks/stack_test_support.h"
#include "control_draw_support.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "controls/tooltip.h"

#include <string>
#include <vector>

namespace {

TEST(TooltipSize, EachLineAddsItsHeightAndThreeAndWidensToItsWidthAndEight) {
    Owned<__KwString> text(MakeString("one\ntwo words\nx"));
    std::vector<uindex_t> lengths;
    // Ascent 10 and descent 3: 3 x 16 = 48, plus the theme's extra height.
    for (int32_t extra : {0, 3}) {
        KwPoint size = KwTooltip::sizeFor(text.get(), 10, 3, extra, [&](uindex_t, uindex_t length) {
            lengths.push_back(length);
            return int32_t(length) * 6;
        });
        EXPECT_EQ(size.y, 48 + extra);
        EXPECT_EQ(size.x, 9 * 6 + 8);
    }
    EXPECT_EQ(lengths, (std::vector<uindex_t>{3, 9, 1, 3, 9, 1}));
}

// Records the waits the tooltip queues and cancels, in place of the display connection.
struct TooltipTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_display_ = Kwdisplayservices;
        saved_delay_ = Kwtooltipdelay;
        // The tip's face and size of start-up, whatever an earlier test's system start chose (the
        // Windows system picks the face of its version).
        saved_font_ = Kwtooltipfont;
        saved_size_ = Kwtooltipsize;
        Kwtooltipfont = "Helvetica";
        Kwtooltipsize = 12;
        waits_ = &waits;
        Kwdisplayservices.delayMessage = [](KwObject*, KwNameRef name, double milliseconds) {
            waits_->push_back(std::string(KwNameGetCString(name)) + " " +
                              std::to_string(int(milliseconds)));
        };
        Kwdisplayservices.cancelMessage = [](KwObject*, KwNameRef, KwValueRef) {
            waits_->push_back("cancel");
        };
        Name(stack, "S");
        card = AddCard(stack, "C");
        card->applyRect(KwRectangleMake(0, 0, 200, 100));
        tooltip = new KwTooltip;
    }
    void TearDown() override {
        delete tooltip;
        Kwdisplayservices = saved_display_;
        Kwtooltipdelay = saved_delay_;
        Kwtooltipfont = saved_font_;
        Kwtooltipsize = saved_size_;
        StackServicesFixture::TearDown();
    }
    void setTip(const char* text) { tooltip->setTip(Owned<__KwString>(MakeString(text)).get()); }

    KwStack stack;
    KwCard* card = nullptr;
    KwTooltip* tooltip = nullptr;
    std::vector<std::string> waits;
    static inline std::vector<std::string>* waits_ = nullptr;
    KwDisplayServices saved_display_{};
    uint32_t saved_delay_ = 0;
    const char* saved_font_ = nullptr;
    uint16_t saved_size_ = 0;
};

TEST_F(TooltipTest, ADelayOfZeroNeverShowsATip) {
    Kwtooltipdelay = 0;
    setTip("Help");
    tooltip->track(10, 10, card);
    EXPECT_EQ(waits, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(tooltip->isShown());
}

TEST_F(TooltipTest, TheTipWaitsForTheDelayAndEveryMoveStartsTheWaitAgain) {
    Kwtooltipdelay = 500;
    setTip("Help");
    setTip("Help"); // the same text again queues nothing
    tooltip->track(10, 10, card);
    EXPECT_EQ(waits, (std::vector<std::string>{"internal 500", "cancel", "internal 500"}));
    waits.clear();
    setTip("");
    EXPECT_EQ(TextOf(tooltip->getTipText()), "");
    tooltip->track(12, 10, card);
    EXPECT_EQ(waits, (std::vector<std::string>{"cancel", "cancel"})) << "no text, no wait";
}

// Over a stack without the focus (and no palette) nothing opens; over the focused one the tip
// opens, each move restarts the wait to hide it, and once hidden it does not open again for
// the same text.
TEST_F(TooltipTest, AShownTipHidesAfterTheHideDelayAndShowsOnceForItsText) {
    Kwtooltipdelay = 500;
    setTip("Help\nmore");
    tooltip->track(10, 10, card);
    tooltip->timer(KwN_internal, nullptr);
    EXPECT_FALSE(tooltip->isShown()) << "the stack has no focus";
    stack.setState(true, kKwStackStateFocused);
    tooltip->timer(KwN_internal, nullptr);
    ASSERT_TRUE(tooltip->isShown());
    EXPECT_TRUE(tooltip->isOpen());
    EXPECT_GT(tooltip->getRect().height, 0);
    EXPECT_EQ(tooltip->getRect().y, 10 + 16) << "under the pointer's square";
    waits.clear();
    tooltip->track(11, 10, card);
    EXPECT_EQ(waits, (std::vector<std::string>{"cancel", "internal2 5000"}));
    tooltip->timer(KwN_internal2, nullptr);
    EXPECT_FALSE(tooltip->isOpen());
    waits.clear();
    tooltip->track(12, 10, card);
    EXPECT_EQ(waits, (std::vector<std::string>{"cancel"})) << "shown once for this text";
    // A pointer outside the target shows nothing.
    setTip("Other");
    tooltip->track(500, 10, card);
    tooltip->timer(KwN_internal, nullptr);
    EXPECT_FALSE(tooltip->isOpen());
}

TEST_F(TooltipTest, ANewTextReplacesAShownTipAtOnce) {
    stack.setState(true, kKwStackStateFocused);
    Kwtooltipdelay = 500;
    setTip("One");
    tooltip->track(10, 10, card);
    tooltip->timer(KwN_internal, nullptr);
    ASSERT_TRUE(tooltip->isOpen());
    uint16_t narrow = tooltip->getRect().width;
    setTip("A much longer text");
    EXPECT_TRUE(tooltip->isOpen());
    EXPECT_GT(tooltip->getRect().width, narrow);
    tooltip->forgetTarget(card);
    EXPECT_EQ(tooltip->getTarget(), nullptr);
    tooltip->clearTip();
    EXPECT_FALSE(tooltip->isOpen());
}

// The tip's colour, its lines from 4 pixels in and a frame.
TEST_F(TooltipTest, DrawsItsLinesOnTheTipColourInAFrame) {
    stack.setState(true, kKwStackStateFocused);
    Kwtooltipdelay = 500;
    setTip("Save the stack\nCtrl+S");
    tooltip->track(10, 10, card);
    tooltip->timer(KwN_internal, nullptr);
    ASSERT_TRUE(tooltip->isOpen());
    KwRectangle r = tooltip->getRect();
    auto context = WhiteContext(r.width, r.height);
    tooltip->drawTip(*context);
    Compare(*context, r.width, r.height, "tooltip.png");
}

} // namespace
