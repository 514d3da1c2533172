// The entries part of a card's record: tag 7 and a big-endian id per entry, no count, ended by
// the next record's tag.
#include "stack_io_test_support.h"
#include "stack_test_support.h"

namespace {
TEST(CardEntriesRecordTest, EntriesAreWrittenInLayerOrder) {
    KwCard card;
    card.appendEntryForId(0x01020304);
    card.appendEntryForId(1005);
    EXPECT_EQ(WrittenBy([&](KwFileHandle* h) { return card.saveEntries(h); }),
              Hex("07 01020304 07 000003ED"));
    KwCard empty;
    EXPECT_TRUE(WrittenBy([&](KwFileHandle* h) { return empty.saveEntries(h); }).empty());
}

TEST(CardEntriesRecordTest, ReadingStopsBeforeTheNextRecordsTag) {
    BytesReader reader(Hex("07 01020304 07 000003ED 05 0000"));
    KwCard card;
    ASSERT_EQ(card.loadEntries(reader.handle()), kKwIOStatusNormal);
    EXPECT_EQ(reader.position(), 10); // the group's tag is read again by the stack reader
    ASSERT_NE(card.getEntries(), nullptr);
    EXPECT_EQ(card.getEntries()->getId(), 0x01020304u);
    EXPECT_EQ(card.getEntries()->nextEntry()->getId(), 1005u);
    EXPECT_EQ(card.getEntries()->nextEntry()->nextEntry(), card.getEntries());
    EXPECT_EQ(card.getEntries()->getOwner(), &card);
}

TEST(CardEntriesRecordTest, ACutEntryFailsAndIsNotKept) {
    const char* cases[] = {"07 0000", "07 00000001 07", ""};
    const int kept[] = {0, 1, 0};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(cases[i]);
        BytesReader reader(Hex(cases[i]));
        KwCard card;
        EXPECT_NE(card.loadEntries(reader.handle()), kKwIOStatusNormal);
        int count = 0;
        if (KwObjectPointer* first = card.getEntries())
            for (KwObjectPointer* e = first; count == 0 || e != first; e = e->nextEntry())
                count++;
        EXPECT_EQ(count, kept[i]);
    }
}
} // namespace
