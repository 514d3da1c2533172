// The screen lock and the pending-update rule: when a redraw becomes pending.
#include "objects/redraw.h"

#include "base/pending-updates.h"
#include "base/rectangle.h"
#include "objects/interface-state.h"

#include <gtest/gtest.h>

namespace {

struct RedrawLockTest : testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The lock count, dirty flag, suspension flag and pending bits are globals, so they are reset
    // on both sides of each test to keep one from leaking into the next.
    static void Reset() {
        Kwlockscreen = 0;
        Kwscreendirty = false;
        Kwscreenupdatesdisabled = false;
        Kwpendingupdates = 0;
    }
    static bool Pending() { return (Kwpendingupdates & kKwPendingUpdateRedraw) != 0; }
};

TEST_F(RedrawLockTest, TwoLocksNeedTwoUnlocksBeforeTheRedrawIsPending) {
    KwRedrawLockScreen();
    KwRedrawLockScreen();
    KwRedrawScheduleUpdate();
    EXPECT_FALSE(Pending());
    // The count goes from 2 to 1 here, so the redraw asked for under the lock still waits; the
    // second unlock brings it to 0 and releases it.
    KwRedrawUnlockScreen();
    EXPECT_TRUE(KwRedrawIsScreenLocked());
    EXPECT_FALSE(Pending());
    KwRedrawUnlockScreen();
    EXPECT_FALSE(KwRedrawIsScreenLocked());
    EXPECT_TRUE(Pending());
}

// An unlock at 0 must leave the count there; going one below would wrap the 16-bit count to 65535
// and leave the screen locked.
TEST_F(RedrawLockTest, UnlockingAnUnlockedScreenChangesNothing) {
    KwRedrawUnlockScreen();
    EXPECT_EQ(KwRedrawGetLockCount(), 0);
    EXPECT_FALSE(Pending());
    // Dirty but scheduled while locked: the unlock at 0 does not set the bit by itself either.
    Kwscreendirty = true;
    KwRedrawUnlockScreen();
    EXPECT_FALSE(Pending());
}

// Suspension and the lock are separate gates, and a redraw becomes pending only when both are
// open, whichever opens last.
TEST_F(RedrawLockTest, ResumingWhileLockedWaitsForTheUnlock) {
    KwRedrawSuspendUpdates();
    KwRedrawLockScreen();
    KwRedrawScheduleUpdate();
    KwRedrawResumeUpdates();
    EXPECT_FALSE(Pending());
    KwRedrawUnlockScreen();
    EXPECT_TRUE(Pending());
}

TEST_F(RedrawLockTest, SuspendedUpdatesHoldBackAnUnlockedScreen) {
    KwRedrawSuspendUpdates();
    KwRedrawScheduleUpdate();
    EXPECT_FALSE(Pending());
    KwRedrawResumeUpdates();
    EXPECT_TRUE(Pending());
}

TEST_F(RedrawLockTest, ALockCountThatWrapsIsUnlocked) {
    KwRedrawSetLockCount(UINT16_MAX);
    KwRedrawScheduleUpdate();
    EXPECT_FALSE(Pending());
    // 65535 plus one wraps to 0, so this lock call is what unlocks the screen, and the redraw
    // scheduled before it becomes pending.
    KwRedrawLockScreen();
    EXPECT_FALSE(KwRedrawIsScreenLocked());
    EXPECT_TRUE(Pending());
}

TEST_F(RedrawLockTest, TheInterfaceUnlockFollowsTheRule) {
    KwRedrawLockScreen();
    KwRedrawScheduleUpdate();
    KwInterfaceUnlockScreen();
    EXPECT_TRUE(Pending());
}

TEST(RectangleClamp, ThirtyTwoBitFieldsSaturateToSixteen) {
    // Positions clamp to the signed range, -32768 to 32767, and sizes to the unsigned one, 0 to
    // 65535, so a height of -5 becomes 0.
    KwRectangle r = KwRectangleMake(-40000, 40000, 70000, -5);
    EXPECT_EQ(r.x, -32768);
    EXPECT_EQ(r.y, 32767);
    EXPECT_EQ(r.width, 65535);
    EXPECT_EQ(r.height, 0);
}

} // namespace
