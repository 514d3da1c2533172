// The button's stack-file record beyond what the reference files hold: a copy for one card, the
// two icons of old files, the reading of card hilites up to the next record, and cut records.
#include "../stacks/stack_io_test_support.h"
#include "../system/system_test_support.h"
#include "controls/button.h"
#include "text/card-data.h"

namespace {

using ButtonRecordTest = SystemTest;

KwIOStatus Load(const Bytes& bytes, KwButton& button, uint32_t version, uint8_t next_tag = 0) {
    return LoadRecord(bytes, button, version, next_tag);
}

// The card ids and hilites of the button's nodes, in order.
std::vector<std::pair<uint32_t, uint8_t>> Hilites(const KwButton& button) {
    std::vector<std::pair<uint32_t, uint8_t>> nodes;
    KwCardData* first = button.getCardDataRing();
    for (KwCardData* node = first; node != nullptr;) {
        nodes.push_back({node->getId(), node->getHiliteValue()});
        node = node->nextNode();
        if (node == first)
            break;
    }
    return nodes;
}

// A button with hilites on two cards (mixed on one, which files keep as true).
void TwoCards(KwButton& b, bool shared) {
    b.setFlag(shared, kKwButtonFlagSharedHilite);
    b.setHiliteValueForCard(1003, kKwButtonHiliteTrue);
    b.setHiliteValueForCard(1004, kKwButtonHiliteMixed);
}

TEST_F(ButtonRecordTest, ACopyForOneCardWritesThatCardsHiliteAsCardZero) {
    struct Case {
        bool shared;
        uint32_t part;
        std::vector<std::pair<uint32_t, uint8_t>> read;
    };
    for (const Case& c : {Case{false, 0, {{1003, 1}, {1004, 1}}}, Case{false, 1004, {{0, 1}}},
                          Case{true, 0, {{0, 1}}}, Case{true, 1004, {}}}) {
        SCOPED_TRACE(std::to_string(c.shared) + " part " + std::to_string(c.part));
        KwButton b;
        TwoCards(b, c.shared);
        Bytes bytes = WrittenBy([&](KwFileHandle* h) { return b.save(h, c.part, false, 8100); });
        KwButton read;
        ASSERT_EQ(Load(bytes, read, 8100), kKwIOStatusNormal);
        EXPECT_EQ(Hilites(read), c.read);
    }
}

TEST_F(ButtonRecordTest, ReadingStopsAtTheFirstByteThatIsNoHilite) {
    KwButton b;
    TwoCards(b, false);
    Bytes bytes = SavedRecord(b, 7000);
    bytes.push_back(18); // a graphic's record follows
    bytes.push_back(9);
    Bytes record(bytes.begin() + 1, bytes.end());
    BytesReader reader(record);
    KwButton read;
    ASSERT_EQ(read.load(reader.handle(), 7000), kKwIOStatusNormal);
    uint8_t next = 0;
    ASSERT_EQ(KwIOReadUInt8(next, reader.handle()), kKwIOStatusNormal);
    EXPECT_EQ(next, 18);
    EXPECT_EQ(Hilites(read).size(), 2u);
}

// Files up to 2300 hold the plain icon always and the hilite icon after it with the icons flag,
// at the place the five icons have later.
TEST_F(ButtonRecordTest, OldFilesHoldOnlyThePlainAndHiliteIcons) {
    // What follows the icons is the same at 2300 as at 2400: taken from a button without icons.
    KwButton base;
    Bytes full = SavedRecord(base, 2400);
    Bytes common = WrittenBy([&](KwFileHandle* h) { return base.KwCardControl::save(h, 0, false, 2400); });
    Bytes tail(full.begin() + 1 + long(common.size()), full.end());
    for (auto [flag, ids, plain_id, hilite_id] :
         {std::tuple{false, Hex("00 00 07 D1"), 2001u, 0u},
          std::tuple{true, Hex("00 00 07 D1 00 00 07 D2"), 2001u, 2002u},
          std::tuple{true, Hex("00 00 00 00 00 00 00 00"), 0u, 0u}}) {
        KwButton source;
        source.setFlag(true, kKwButtonFlagDefaultMargins);
        source.setFlag(flag, kKwButtonFlagIcons);
        Bytes head = Concat({kKwButtonRecordTag}, WrittenBy([&](KwFileHandle* h) {
                                return source.KwCardControl::save(h, 0, false, 2300);
                            }));
        KwButton read;
        ASSERT_EQ(Load(Concat(Concat(head, ids), tail), read, 2300), kKwIOStatusNormal);
        EXPECT_EQ(read.getIconId(kKwButtonIconPlain), plain_id);
        EXPECT_EQ(read.getIconId(kKwButtonIconHilite), hilite_id);
        EXPECT_EQ(read.getFlag(kKwButtonFlagIcons), plain_id != 0 || hilite_id != 0);
    }
}

TEST_F(ButtonRecordTest, EveryCutOfARecordIsRefused) {
    KwButton b;
    TwoCards(b, false);
    Owned<__KwString> label(MakeString("label"));
    b.assignLabel(label.get());
    b.setIconId(kKwButtonIconHover, 9);
    b.icon_gravity_ = 3;
    Bytes bytes = SavedRecord(b, 8100);
    for (size_t length = 2; length < bytes.size(); length++) {
        Bytes cut(bytes.begin() + 1, bytes.begin() + long(length));
        BytesReader reader(cut);
        KwButton read;
        EXPECT_NE(read.load(reader.handle(), 8100), kKwIOStatusNormal) << length;
    }
}

} // namespace
