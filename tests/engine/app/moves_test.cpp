// Move animation: the time a path takes at the move speed, the steps along it, the message at its
// end, replacing and stopping a move, a deleted object, and the time spent with moves locked.
#include "app_test_support.h"

#include "base/name-constants.h"

#include <cmath>

namespace {

// Records the messages it is sent.
class MovedObject : public TestObject {
  public:
    KwExecStatus handle(uint32_t, KwNameRef message, KwParameter*, KwObject*) override {
        messages.push_back(TextOf(KwNameGetString(message)));
        return kKwExecStatusNormal;
    }
    std::vector<std::string> messages;
    KwPoint centre() const {
        KwRectangle r = getRect();
        return KwPoint{int16_t(r.x + r.width / 2), int16_t(r.y + r.height / 2)};
    }
};

class Moves : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        saved_speed_ = Kwmovespeed;
        saved_sync_ = Kwsyncrate;
        Kwmovespeed = 200;
        Kwsyncrate = 20;
        object_.applyRect(KwRectangle{0, 0, 10, 10});
        object_.setOwner(&owner_); // messages go only to objects in a stack
    }
    void TearDown() override {
        Kwmovespeed = saved_speed_;
        Kwsyncrate = saved_sync_;
        DisplayTest::TearDown();
    }
    // One step at the time given.
    void stepAt(double time) {
        FakeClock::now = time;
        double next = time + 60;
        screen_->stepMoves(time, next);
    }
    TestStack owner_;
    MovedObject object_;
    uint32_t saved_speed_ = 0, saved_sync_ = 0;
};

// 0,0 to 300,400 to 300,0: 500 + 400 pixels.
constexpr KwPoint kPath[] = {{0, 0}, {300, 400}, {300, 0}};

TEST_F(Moves, ThreePointsAtTheMoveSpeedTakeTheLengthOverTheSpeedAndStopOnce) {
    double duration = 0;
    screen_->addMove(&object_, kPath, 3, duration, false);
    EXPECT_DOUBLE_EQ(duration, 900.0 / 200);
    EXPECT_EQ(object_.centre().x, 0);
    stepAt(1000 + 1.25); // halfway along the first segment
    EXPECT_EQ(object_.centre().x, 150);
    EXPECT_EQ(object_.centre().y, 200);
    stepAt(1000 + 3.5); // 700 pixels on: 200 into the second segment
    EXPECT_EQ(object_.centre().x, 300);
    stepAt(1000 + 3.6);
    // The second segment began a second late: its rest is run in the time left.
    EXPECT_EQ(object_.centre().y, 360);
    EXPECT_TRUE(object_.messages.empty());
    EXPECT_TRUE(screen_->isMoving(&object_));
    stepAt(1000 + 4.5);
    stepAt(1000 + 5);
    EXPECT_EQ(object_.centre().x, 300);
    EXPECT_EQ(object_.centre().y, 0);
    EXPECT_EQ(object_.messages, (std::vector<std::string>{"moveStopped"}));
    EXPECT_FALSE(screen_->isMoving(&object_));
}

TEST_F(Moves, AStepSetsTheNextEventAtTheSyncRateAndAQuietMoveSendsNothing) {
    double duration = 2;
    screen_->addMove(&object_, kPath, 2, duration, true);
    FakeClock::now = 1000.5;
    double next = 1000.6;
    screen_->stepMoves(1000.5, next);
    EXPECT_DOUBLE_EQ(next, 1000.52);
    EXPECT_EQ(object_.centre().x, 75);
    stepAt(1003);
    EXPECT_EQ(object_.centre().x, 300);
    EXPECT_TRUE(object_.messages.empty());
    EXPECT_FALSE(screen_->isMoving(&object_));
}

TEST_F(Moves, ASecondMoveReplacesTheFirstAndStopFinishesOnlyWhenAsked) {
    double duration = 1;
    screen_->addMove(&object_, kPath, 3, duration, false);
    const KwPoint other[] = {{50, 50}, {150, 50}};
    duration = 1;
    screen_->addMove(&object_, other, 2, duration, false);
    EXPECT_EQ(object_.centre().x, 50);
    stepAt(1000.5);
    EXPECT_EQ(object_.centre().x, 100);
    screen_->stopMove(&object_, false);
    EXPECT_EQ(object_.centre().x, 100);
    duration = 1;
    screen_->addMove(&object_, other, 2, duration, false);
    screen_->stopMove(&object_, true);
    EXPECT_EQ(object_.centre().x, 150);
    EXPECT_TRUE(object_.messages.empty());
    EXPECT_FALSE(screen_->isMoving(&object_));
}

TEST_F(Moves, AMoveWhoseObjectIsDeletedGoesAtTheNextStep) {
    auto* doomed = new MovedObject;
    doomed->applyRect(KwRectangle{0, 0, 10, 10});
    double duration = 1;
    screen_->addMove(doomed, kPath, 2, duration, false);
    delete doomed;
    stepAt(1002);
    KwStringRef list = nullptr;
    ASSERT_TRUE(screen_->listMovingControls(list));
    EXPECT_EQ(TextOf(list), "");
    KwValueRelease(list);
}

TEST_F(Moves, TimeSpentLockedIsAddedToTheMove) {
    double duration = 2;
    screen_->addMove(&object_, kPath, 2, duration, false);
    stepAt(1001); // one second left
    EXPECT_EQ(object_.centre().x, 150);
    screen_->setLockMoves(true);
    stepAt(1003); // nothing moves while locked
    EXPECT_EQ(object_.centre().x, 150);
    screen_->setLockMoves(false);
    stepAt(1003.5);
    EXPECT_EQ(object_.centre().x, 225);
    stepAt(1004);
    EXPECT_EQ(object_.centre().x, 300);
    EXPECT_EQ(object_.messages, (std::vector<std::string>{"moveStopped"}));
}

} // namespace
