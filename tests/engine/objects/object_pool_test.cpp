// Object handles and the object pool: holders, deletion, frames, the spare and nested waits.
#include "objects/object-pool.h"

#include "base/pending-updates.h"
#include "object_test_support.h"

#include <gtest/gtest.h>

namespace {
struct ObjectPoolTest : testing::Test {
    KwObjectPoolFrame* base = nullptr; // the frame current when the test starts
    void SetUp() override {
        base = Kwpoolcurrent;
        TestObject::destroyed = 0;
        Kwpendingupdates = 0;
    }
    void TearDown() override {
        EXPECT_EQ(Kwpoolcurrent, base) << "a test left a frame pushed";
        Kwpendingupdates = 0;
    }
};

TEST_F(ObjectPoolTest, HoldersShareTheRecordAndReadEmptyOnceDeleted) {
    auto* object = new TestObject;
    KwObjectHandleRecord* record = object->getHandleRecord();
    KwObjectHandle first(object);
    KwObjectHandle second = first;
    EXPECT_EQ(record->count, 3u);
    second.setObject(object); // the record already held
    second = first;
    EXPECT_EQ(record->count, 3u);
    KwObjectPartHandle part(object, 7);
    uint32_t part_number;
    EXPECT_EQ(part.getObjectAndPart(part_number), object);
    EXPECT_EQ(part_number, 7u);

    object->scheduleDeletion(false);
    EXPECT_FALSE(first.isValid()); // before any drain
    EXPECT_EQ(second.getObject(), nullptr);
    EXPECT_EQ(part.getObjectAndPart(part_number), nullptr);
    EXPECT_EQ(part_number, 0u);
    EXPECT_EQ(TestObject::destroyed, 0);
    EXPECT_NE(Kwpendingupdates & kKwPendingUpdateDrainPool, 0u);
    KwObjectPoolDrain();
    EXPECT_EQ(TestObject::destroyed, 1);
    EXPECT_EQ(record->count, 3u); // first, second and part still hold the record
}

TEST_F(ObjectPoolTest, AsChildQueuesNothing) {
    TestObject child;
    child.scheduleDeletion(true);
    EXPECT_TRUE(KwObjectHandle(&child).isValid());
    EXPECT_EQ(Kwpoolcurrent->deletion_queue, nullptr);
}

TEST_F(ObjectPoolTest, EmptyFrameBecomesTheSpareAndIsReused) {
    uint32_t base_count = base->count;
    KwObjectPoolPush(true);
    KwObjectPoolFrame* pushed = Kwpoolcurrent;
    EXPECT_EQ(pushed->outer, base);
    EXPECT_EQ(base->count, base_count + 1);
    KwObjectPoolPop(true);
    EXPECT_EQ(Kwpoolspare, pushed);
    EXPECT_EQ(base->count, base_count);
    KwObjectPoolPush(true);
    EXPECT_EQ(Kwpoolcurrent, pushed);
    EXPECT_EQ(Kwpoolspare, nullptr);
    KwObjectPoolPush(false); // a wait told not to push
    EXPECT_EQ(Kwpoolcurrent, pushed);
    KwObjectPoolPop(true);
}

// A handler deletes the object its message was sent to: the object lives until the delivery has
// returned, even across the drain that follows every statement.
TEST_F(ObjectPoolTest, ObjectDeletedInItsOwnHandlerOutlivesTheDelivery) {
    KwObjectPoolPush(true); // the wait that dispatches
    auto* button = new TestObject(kKwObjectTypeButton, "button");
    KwObjectPoolFrame* saved;
    button->redirectPoolFrame(saved);
    {
        KwObjectPoolFrame* nested_saved; // a second delivery to the same object moves nothing
        button->redirectPoolFrame(nested_saved);
        EXPECT_EQ(nested_saved, nullptr);
        button->scheduleDeletion(false); // the handler deletes its own object
        KwObjectPoolDrain();             // the screen update after the statement
        EXPECT_EQ(TestObject::destroyed, 0);
        button->restorePoolFrame(nested_saved);
    }
    button->restorePoolFrame(saved);
    EXPECT_EQ(TestObject::destroyed, 0);
    KwObjectPoolPop(true); // the wait ends: the frame outside is drained
    EXPECT_EQ(TestObject::destroyed, 1);
}

TEST_F(ObjectPoolTest, NestedWaitsKeepTheirFrames) {
    KwObjectPoolPush(true);
    KwObjectPoolFrame* outer_wait = Kwpoolcurrent;
    auto* object = new TestObject;
    KwObjectPoolPush(true); // a nested wait runs while the object is deleted
    object->scheduleDeletion(false);
    EXPECT_EQ(Kwpendingupdates & kKwPendingUpdateDrainPool, 0u); // queued outside the current
    KwObjectPoolDrain();
    KwObjectPoolPush(true);
    KwObjectPoolPop(true);
    EXPECT_EQ(TestObject::destroyed, 0);
    KwObjectPoolPop(true); // back in the outer wait's frame, which is drained
    EXPECT_EQ(TestObject::destroyed, 1);
    EXPECT_EQ(Kwpoolcurrent, outer_wait);
    KwObjectPoolPop(true);
}

TEST_F(ObjectPoolTest, PoppedFrameLivesUntilItsLastObjectDies) {
    uint32_t base_count = base->count;
    KwObjectPoolPush(true);
    KwObjectPoolFrame* frame = Kwpoolcurrent;
    auto* kept = new TestObject;
    auto* queued = new TestObject;
    KwObjectPoolPop(true);
    EXPECT_EQ(frame->closed, KwObjectPoolFrame::kClosed);
    EXPECT_EQ(frame->count, 2u);
    EXPECT_NE(Kwpoolspare, frame);
    EXPECT_EQ(base->count, base_count + 1);

    queued->scheduleDeletion(false); // queued in the first open frame outside
    EXPECT_EQ(base->deletion_queue, queued);
    EXPECT_NE(Kwpendingupdates & kKwPendingUpdateDrainPool, 0u);
    KwObjectPoolDrain();
    EXPECT_EQ(TestObject::destroyed, 1);
    EXPECT_EQ(frame->count, 1u);

    delete kept; // the last one: the frame goes and its outer frame is told
    EXPECT_EQ(base->count, base_count);
    EXPECT_EQ(Kwpoolspare, frame); // the push took the spare, so the freed frame is the spare
}

TEST_F(ObjectPoolTest, RunningHandlerGuardCountsWhileTheObjectLives) {
    auto* object = new TestObject;
    {
        KwRunningHandlerGuard guard(object);
        EXPECT_EQ(object->getRunningHandlers(), 1u);
        object->scheduleDeletion(false);
        EXPECT_EQ(guard.getObject(), nullptr);
        KwObjectPoolDrain();
    } // the guard touches nothing once the object is gone
    EXPECT_EQ(TestObject::destroyed, 1);
}
} // namespace

namespace {
// A pool of its own, finalized with frames still pushed and objects queued in two of them.
TEST(ObjectPoolFinalize, FreesQueuedObjectsOfEveryFrame) {
    KwObjectPoolFrame* saved_current = std::exchange(Kwpoolcurrent, nullptr);
    KwObjectPoolFrame* saved_root = std::exchange(Kwpoolroot, nullptr);
    KwObjectPoolFrame* saved_spare = std::exchange(Kwpoolspare, nullptr);
    TestObject::destroyed = 0;
    ASSERT_TRUE(KwObjectPoolInitialize());
    EXPECT_EQ(Kwpoolroot->count, 2u);
    EXPECT_EQ(Kwpoolcurrent->outer, Kwpoolroot);
    KwObjectPoolPush(true);
    auto* outer_object = new TestObject;
    KwObjectPoolPush(true);
    auto* inner_object = new TestObject;
    outer_object->scheduleDeletion(false);
    inner_object->scheduleDeletion(false);
    KwObjectPoolFinalize();
    EXPECT_EQ(TestObject::destroyed, 2);
    EXPECT_EQ(Kwpoolcurrent, nullptr);
    EXPECT_EQ(Kwpoolroot, nullptr);
    EXPECT_EQ(Kwpoolspare, nullptr);
    Kwpoolcurrent = saved_current;
    Kwpoolroot = saved_root;
    Kwpoolspare = saved_spare;
    Kwpendingupdates = 0;
}
} // namespace
