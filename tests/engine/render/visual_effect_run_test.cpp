// Playing queued visual effects on a stack's window (the view's surface, with no display): the
// screen locks that capture and play them, card changes, interruptions and effects that draw no
// frames.
#include "../stacks/card_fixture.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "exec/exec-context.h"
#include "objects/exec-interface-locks.h"
#include "objects/object-globals.h"
#include "objects/visual-effect-queue.h"
#include "render/stack-view.h"
#include "render/visual-effect-run.h"
#include "system/system-interface.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 40, kHeight = 30;

struct VisualEffectRunTest : CardFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        started_system = Kwsysteminterface == nullptr; // the effects' clock
        if (started_system) {
            ASSERT_TRUE(KwS_initialize());
        }
        current_test = this;
        saved_display = Kwdisplayservices;
        saved_rate = Kweffectrate;
        saved_sync = Kwsyncrate;
        Kweffectrate = 30; // effects of 10 ms
        Kwsyncrate = 0;
        // The frames shown, and a wait that answers at once, interrupted on the asked call.
        Kwdisplayservices.flushStackWindow = [](KwStackBase*) {
            current_test->frames.push_back(PixelsOf(current_test->View()->getSurfacePixels()));
            current_test->opacities.push_back(current_test->View()->getWindowOpacity());
        };
        Kwdisplayservices.wait = [](double, bool, bool) {
            return ++current_test->waits == current_test->interrupt_at;
        };
        Kwdisplayservices.abortKeyPressed = nullptr;
        SetUpCard(KwRectangleMake(0, 0, kWidth, kHeight));
        Paint(*card, 0xFFFF);
        second = AddCard(stack, "D");
        Paint(*second, 0);
        EXPECT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        Kwdefaultstack.setObject(&stack);
        first_look = Look(card);
        second_look = Look(second);
        EXPECT_TRUE(stack.goToCard(card, false, false));
    }
    void TearDown() override {
        KwPendingEffectsClear();
        Kwdefaultstack.reset();
        Kwdisplayservices = saved_display;
        Kweffectrate = saved_rate;
        Kwsyncrate = saved_sync;
        stack.close();
        CardFixture::TearDown();
        if (started_system)
            KwS_finalize();
    }

    static void Paint(KwCard& which, uint16_t level) {
        uint16_t index;
        if (which.getColorIndex(1, index) || which.createColorSlot(1, index))
            which.colorAt(index) = {level, level, level};
        which.setFlag(false, kKwObjectFlagShowBorder);
    }
    KwStackView* View() { return KwStackGetView(stack); }
    // The card as the window shows it.
    std::vector<uint32_t> Look(KwCard* which) {
        EXPECT_TRUE(stack.goToCard(which, false, false));
        KwGImageRef image = nullptr;
        EXPECT_TRUE(View()->renderEffectImage(KwGIntegerRectangleMake(0, 0, kWidth, kHeight),
                                              kKwVisualEffectCard, image));
        KwGRaster raster;
        EXPECT_TRUE(KwGImageGetRaster(image, raster));
        std::vector<uint32_t> pixels = PixelsOf(raster);
        KwGImageRelease(image);
        return pixels;
    }
    void Queue(int32_t type, int32_t image = kKwVisualEffectCard, KwStringRef sound = nullptr) {
        KwVisualEffect effect;
        ASSERT_TRUE(KwInterfaceEvalVisualEffect(ctxt, kKwEmptyString, sound, nullptr, 0, type, 0,
                                                kKwVisualEffectFast, image, effect));
        KwInterfaceExecVisualEffect(ctxt, effect);
        KwVisualEffectFree(effect);
    }

    static inline VisualEffectRunTest* current_test = nullptr;
    KwDisplayServices saved_display{};
    uint32_t saved_rate = 0, saved_sync = 0;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    KwCard* second = nullptr;
    std::vector<uint32_t> first_look, second_look;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<std::string> sounds;
    std::vector<uint8_t> opacities; // the window's at each frame
    int waits = 0;
    int interrupt_at = 0;
    bool started_system = false;
};

TEST_F(VisualEffectRunTest, LockingTwiceAndUnlockingOnceKeepsTheEffectForTheLastUnlock) {
    KwRectangle rect = KwRectangleMake(0, 0, kWidth, kHeight);
    KwInterfaceExecLockScreenForEffect(ctxt, &rect);
    ASSERT_NE(View()->getEffectSnapshot(), nullptr);
    // Already locked: no new start image, one lock more.
    KwGImageRef kept = View()->getEffectSnapshot();
    KwInterfaceExecLockScreenForEffect(ctxt, nullptr);
    EXPECT_EQ(View()->getEffectSnapshot(), kept);
    EXPECT_EQ(Kwlockscreen, 2);
    stack.setCurrentCard(second); // what the effect ends on
    Queue(kKwVisualEffectWipe);
    KwInterfaceExecUnlockScreen(ctxt);
    EXPECT_EQ(Kwlockscreen, 1);
    EXPECT_NE(Kwpendingeffects, nullptr);
    EXPECT_TRUE(frames.empty());
    KwInterfaceExecUnlockScreen(ctxt);
    EXPECT_EQ(Kwlockscreen, 0);
    EXPECT_EQ(Kwpendingeffects, nullptr);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front(), first_look);
    EXPECT_EQ(frames.back(), second_look);
    // An unlock more does nothing.
    KwInterfaceExecUnlockScreen(ctxt);
    EXPECT_EQ(Kwlockscreen, 0);
}

// The effect plays over the rectangle lock screen for visual effect recorded, and only there.
TEST_F(VisualEffectRunTest, TheEffectStaysInsideTheRecordedRectangle) {
    View()->prepareSurface();
    KwRectangle rect = KwRectangleMake(10, 5, 20, 15);
    KwInterfaceExecLockScreenForEffect(ctxt, &rect);
    stack.setCurrentCard(second);
    Queue(kKwVisualEffectReveal);
    std::vector<uint32_t> before = PixelsOf(View()->getSurfacePixels());
    KwInterfaceExecUnlockScreen(ctxt);
    ASSERT_FALSE(frames.empty());
    const std::vector<uint32_t>& last = frames.back();
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            size_t i = size_t(y) * kWidth + x;
            bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
            ASSERT_EQ(last[i], inside ? second_look[i] : before[i]) << x << ", " << y;
        }
}

TEST_F(VisualEffectRunTest, AGoToACardPlaysTheQueue) {
    Queue(kKwVisualEffectDissolve);
    ASSERT_TRUE(stack.goToCard(second, false, false));
    EXPECT_EQ(Kwpendingeffects, nullptr);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front(), first_look);
    EXPECT_EQ(frames.back(), second_look);
}

// Under an outer lock a card change drops the queue unplayed.
TEST_F(VisualEffectRunTest, AGoUnderALockedScreenDropsTheQueue) {
    Kwlockscreen = 1;
    Queue(kKwVisualEffectDissolve);
    ASSERT_TRUE(stack.goToCard(second, false, false));
    EXPECT_EQ(Kwpendingeffects, nullptr);
    EXPECT_TRUE(frames.empty());
}

TEST_F(VisualEffectRunTest, AnInterruptedWaitMakesEveryEffectJumpToItsEnd) {
    View()->snapshotForEffect(stack.getCardRect());
    stack.setCurrentCard(second);
    for (int32_t type : {kKwVisualEffectWipe, kKwVisualEffectZoom, kKwVisualEffectPush})
        Queue(type, type == kKwVisualEffectZoom ? kKwVisualEffectWhite : kKwVisualEffectCard);
    interrupt_at = 2; // the wait after the first frame of the first effect
    bool aborted = false;
    KwVisualEffectRun(stack, stack.getCardRect(), aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(Kwpendingeffects, nullptr);
    // Each effect: its first frame, then its last at once.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[1], second_look);
    EXPECT_EQ(frames[3], std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFFFFFFFF));
    EXPECT_EQ(frames[5], second_look);
}

TEST_F(VisualEffectRunTest, PlainDrawsNoFramesAndADroppedQueueNothing) {
    View()->snapshotForEffect(stack.getCardRect());
    Queue(kKwVisualEffectPlain);
    bool aborted = true;
    KwVisualEffectRun(stack, stack.getCardRect(), aborted);
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(Kwpendingeffects, nullptr);
    // No start image (the run keeps the last end image; the per-turn update drops it).
    View()->releaseEffectSnapshot();
    Queue(kKwVisualEffectWipe);
    KwVisualEffectRun(stack, stack.getCardRect(), aborted);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(Kwpendingeffects, nullptr);
}

// A plain effect draws no frames, except while the window's opacity changes: then it fades from
// the old opacity to the stack's blend level over the effect's time.
TEST_F(VisualEffectRunTest, APlainEffectFadesAChangingWindowOpacity) {
    View()->snapshotForEffect(stack.getCardRect());
    stack.setBlendLevel(50);
    Queue(kKwVisualEffectPlain);
    bool aborted;
    KwVisualEffectRun(stack, stack.getCardRect(), aborted);
    ASSERT_GE(opacities.size(), 2u);
    EXPECT_EQ(opacities.front(), 255);
    EXPECT_TRUE(std::is_sorted(opacities.rbegin(), opacities.rend()))
        << testing::PrintToString(std::vector<int>(opacities.begin(), opacities.end()));
    EXPECT_EQ(View()->getWindowOpacity(), 127);
}

TEST_F(VisualEffectRunTest, AnEffectsSoundStartsWithIt) {
    Kwstackservices.playEffectSound = [](KwObject* on, KwStringRef sound) {
        EXPECT_EQ(on, &current_test->stack);
        current_test->sounds.push_back(TextOf(sound));
    };
    View()->snapshotForEffect(stack.getCardRect());
    Owned<__KwString> boom(MakeString("boom"));
    Queue(kKwVisualEffectPlain, kKwVisualEffectCard, boom.get());
    Queue(kKwVisualEffectPlain, kKwVisualEffectCard, kKwEmptyString); // no sound
    bool aborted;
    KwVisualEffectRun(stack, stack.getCardRect(), aborted);
    EXPECT_EQ(sounds, std::vector<std::string>{"boom"});
}

} // namespace
