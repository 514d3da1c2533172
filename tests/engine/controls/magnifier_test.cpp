// The magnifier control: its record, its place as the open magnifier and the focus it refuses.
#include "../stacks/stack_io_test_support.h"
#include "controls/magnifier.h"

namespace {

TEST(Magnifier, TheRecordIsTheCommonRecordAlone) {
    KwMagnifier m;
    m.assignId(9);
    m.applyRect(KwRectangleMake(1, 2, 300, 200));
    Bytes bytes = SavedRecord(m, 8100);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], kKwMagnifierRecordTag);
    KwMagnifier read;
    ASSERT_EQ(LoadRecord(bytes, read, 8100, 0), kKwIOStatusNormal);
    EXPECT_EQ(read.getId(), 9u);
    EXPECT_EQ(read.getRect().width, 300);
    EXPECT_EQ(SavedRecord(read, 8100), bytes);
}

TEST(Magnifier, OpenIsTheMagnifierAndTabbingPassesItBy) {
    {
        KwMagnifier m;
        EXPECT_FALSE(m.focusNext(true));
        EXPECT_FALSE(m.focusPrevious(false));
        m.open();
        EXPECT_TRUE(Kwmagnifier.refersTo(&m));
        m.close();
        EXPECT_FALSE(Kwmagnifier.isValid());
        m.open();
    }
    EXPECT_FALSE(Kwmagnifier.isValid()) << "a deleted magnifier is no longer the open one";
}

} // namespace
