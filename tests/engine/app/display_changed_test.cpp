// The display platform's report of changed screens: the screens are read again and each report
// queues its own "desktopChanged" for the default stack's card.
#include "app_test_support.h"

#include "app/display-changed.h"

namespace {

// Counts how often the screens are read.
class CountingScreen : public KwDisplayBase {
  public:
    bool listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) override {
        reads++;
        r_displays = nullptr;
        r_count = 0;
        return false;
    }
    int reads = 0;
};

class DisplayChanged : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Kwscreen = &counting_;
        SetName(card_, "Card");
        stack_.cards.push_back(&card_);
    }
    void TearDown() override {
        counting_.clearDisplayInfo();
        DisplayTest::TearDown();
    }
    CountingScreen counting_;
    TestStack stack_;
    TestStack card_; // any object serves as the card the message goes to
};

TEST_F(DisplayChanged, EachReportRereadsTheScreensAndQueuesItsOwnMessage) {
    Kwdefaultstack.setObject(&stack_);
    KwHandleDisplayChanged();
    KwHandleDisplayChanged();
    EXPECT_EQ(counting_.reads, 2);
    ExecContextFixture fixture;
    Owned<__KwString> text;
    ASSERT_TRUE(counting_.listPendingMessages(fixture.ctxt, text.out()));
    EXPECT_EQ(TextOf(text.get()),
              "1,1000,desktopChanged,stack \"Card\"\n2,1000,desktopChanged,stack \"Card\"");
}

TEST_F(DisplayChanged, WithoutAConnectionOrADefaultStackNothingIsQueued) {
    Kwscreen = nullptr;
    Kwdefaultstack.setObject(&stack_);
    KwHandleDisplayChanged();
    EXPECT_EQ(counting_.reads, 0);
    Kwscreen = &counting_;
    Kwdefaultstack.reset();
    KwHandleDisplayChanged();
    EXPECT_EQ(counting_.reads, 1);
    EXPECT_EQ(counting_.getPendingMessageCount(), 0u);
}

} // namespace
