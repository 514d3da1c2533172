// Object pickles: the chunks written for one or more objects, the copy a reader keeps, and
// refusals that leave nothing behind.
#include "stacks/object-pickle.h"

#include "../engine_test_support.h"
#include "controls/control-services.h"
#include "controls/graphic.h"
#include "stacks/card.h"
#include "stacks/group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A group that only the newest file version can hold.
class NewestOnlyGroup : public KwGroup {
  public:
    // 8100 lies above 7000, the newest of the versions a legacy pickle writes, so no legacy copy
    // can hold this group.
    uint32_t getMinimumFileVersion() const override { return 8100; }
};

// Copies the bytes out and leaves the reference with its caller, so a test can edit the result
// without touching the pickle.
std::vector<uint8_t> BytesOf(KwDataRef data) {
    const uint8_t* bytes = KwDataGetBytePtr(data);
    return std::vector<uint8_t>(bytes, bytes + KwDataGetLength(data));
}

// Reads four bytes with the high byte first: 00 00 01 2C gives 300. Nothing checks the range, so
// offset + 3 must lie inside the vector; the tests assert a size before they call this.
uint32_t LengthAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
           uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

// The reference returned is the caller's to release, which the callers do by putting it straight
// into an Owned.
KwDataRef DataOf(const std::vector<uint8_t>& bytes) {
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwDataCreateWithBytes(bytes.data(), uindex_t(bytes.size()), data));
    return data;
}

// The objects a pickle gives, taken off their ring in order (the caller deletes them).
std::vector<KwObject*> Unpickled(KwDataRef data) {
    std::vector<KwObject*> objects;
    // The loop has no step of its own: remove takes the ring by reference and moves it on, leaving
    // null after the last node. A refused pickle gives null at once and so an empty vector.
    for (KwListNode* ring = KwObjectUnpickle(data, nullptr); ring != nullptr;)
        objects.push_back(static_cast<KwObject*>(ring->remove(ring)));
    return objects;
}

struct ObjectPickleTest : testing::Test {
    void SetUp() override { KwControlsInstallServices(); } // the graphic's record
    // A group named name holding one graphic.
    void Fill(KwGroup& group, const std::u16string& name) {
        group.assignId(1004);
        Owned<__KwString> text(MakeUnicodeString(name));
        KwNameRef as_name = nullptr;
        // An ASSERT in a helper returns from the helper alone; the test that called Fill carries
        // on after the failure is recorded.
        ASSERT_TRUE(KwNameCreate(text.get(), as_name));
        group.assignName(as_name);
        KwValueRelease(as_name);
        auto* graphic = new KwGraphic;
        graphic->assignId(1005);
        // The third argument is the width; the legacy test looks for this 30 after reading back.
        graphic->applyRect(KwRectangleMake(10, 20, 30, 40));
        group.appendAndOpenControl(graphic);
    }
};

TEST_F(ObjectPickleTest, ALegacyChunkHoldsThreeCopiesAndTheReaderKeepsTheNewest) {
    KwGroup group;
    Fill(group, u"\u03A9mega"); // only the 7000 copy keeps a character outside the native set
    KwObjectPickle* pickle = KwObjectPickleBegin(true);
    KwObjectPickleAppend(pickle, &group, 0);
    Owned<__KwData> data;
    KwObjectPickleEnd(pickle, data.out());
    ASSERT_NE(data.get(), nullptr);
    std::vector<uint8_t> bytes = BytesOf(data.get());
    ASSERT_GT(bytes.size(), 12u);
    // A chunk opens with eight characters, the last four being the version, then a four-byte
    // length at offset 8. The body starts at 12, and the length counts the body alone.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QRLN2700");
    EXPECT_EQ(LengthAt(bytes, 8), bytes.size() - 12); // one chunk
    // Three sequences, each opening with the character-set byte and ending with 0: the single
    // newest copy of the same group is shorter than the three.
    Owned<__KwData> single;
    KwObjectPickleSingle(&group, 0, single.out());
    std::vector<uint8_t> newest = BytesOf(single.get());
    EXPECT_EQ(std::string(newest.begin(), newest.begin() + 8), "QRLN8100");
    // The copies differ in size from version to version, so an exact factor of three cannot be
    // expected. More than twice the newest still rules out a chunk of one copy.
    EXPECT_GT(LengthAt(bytes, 8), 2 * LengthAt(newest, 8));

    std::vector<KwObject*> objects = Unpickled(data.get());
    // The three copies describe one group, so the reader must give one object and drop the copies
    // it does not keep.
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0]->getType(), kKwObjectTypeGroup);
    EXPECT_EQ(UnitsOf(KwNameGetString(objects[0]->getName())), u"\u03A9mega");
    auto* read = static_cast<KwGroup*>(objects[0]);
    ASSERT_NE(read->getControls(), nullptr);
    EXPECT_EQ(read->getControls()->getType(), kKwObjectTypeGraphic);
    EXPECT_EQ(read->getControls()->getRect().width, 30);
    delete read;
}

TEST_F(ObjectPickleTest, AnObjectBeyondVersion7000GetsTheNewestChunkEvenWhenLegacy) {
    NewestOnlyGroup group;
    Fill(group, u"New");
    KwObjectPickle* pickle = KwObjectPickleBegin(true);
    KwObjectPickleAppend(pickle, &group, 0);
    Owned<__KwData> data;
    KwObjectPickleEnd(pickle, data.out());
    std::vector<uint8_t> bytes = BytesOf(data.get());
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QRLN8100");
    // The length reaches the end of the data, so no legacy chunk follows the newest one.
    EXPECT_EQ(LengthAt(bytes, 8), bytes.size() - 12);
}

TEST_F(ObjectPickleTest, TwoObjectsAreTwoChunksReadBackInOrder) {
    KwGroup group;
    Fill(group, u"First");
    KwGraphic graphic;
    graphic.assignId(1010);
    ASSERT_TRUE(graphic.assignNameFromCString("Second"));
    KwObjectPickle* pickle = KwObjectPickleBegin(false);
    KwObjectPickleAppend(pickle, &group, 0);
    KwObjectPickleAppend(pickle, &graphic, 0);
    Owned<__KwData> data;
    KwObjectPickleEnd(pickle, data.out());
    std::vector<uint8_t> bytes = BytesOf(data.get());
    // The second chunk starts after the first header and body: a body of 100 bytes would put it at
    // 112. The next check makes sure that its whole header is there before it is read.
    size_t second = 12 + LengthAt(bytes, 8);
    ASSERT_LT(second + 12, bytes.size());
    EXPECT_EQ(std::string(bytes.begin() + long(second), bytes.begin() + long(second) + 8),
              "QRLN8100");
    EXPECT_EQ(second + 12 + LengthAt(bytes, second + 8), bytes.size());

    std::vector<KwObject*> objects = Unpickled(data.get());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_STREQ(objects[0]->getNameAsCString(), "First");
    EXPECT_STREQ(objects[1]->getNameAsCString(), "Second");
    for (KwObject* object : objects)
        delete object;
}

TEST_F(ObjectPickleTest, ACardCarriesTheControlsItsEntriesName) {
    KwCard card;
    card.assignId(1002);
    KwGraphic graphic;
    graphic.assignId(1003);
    // The entry names the graphic by id and is also given the object itself. Pickling the card
    // alone must therefore yield two objects, the card first.
    card.appendEntryForId(1003)->setObject(&graphic);
    Owned<__KwData> data;
    KwObjectPickleSingle(&card, 0, data.out());
    std::vector<KwObject*> objects = Unpickled(data.get());
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_EQ(objects[0]->getType(), kKwObjectTypeCard);
    EXPECT_EQ(objects[1]->getType(), kKwObjectTypeGraphic);
    EXPECT_EQ(objects[1]->getOwner(), objects[0]); // the card's until it is pasted
    EXPECT_EQ(static_cast<KwCard*>(objects[0])->getEntries()->getObject(), objects[1]);
    // The control goes first, while the card that its owner names still exists.
    delete objects[1];
    delete objects[0];
}

// Every cut, a header outside the versions, a length past the data and an appended chunk whose
// write failed (length 0) refuse the whole pickle; the sanitizers see that nothing leaks.
TEST_F(ObjectPickleTest, MalformedDataGivesNothing) {
    KwGroup group;
    Fill(group, u"Cut");
    Owned<__KwData> data;
    KwObjectPickleSingle(&group, 0, data.out());
    std::vector<uint8_t> bytes = BytesOf(data.get());
    std::vector<std::vector<uint8_t>> bad;
    // Cuts fall at 1, 8, 15 and so on: inside the header characters, just before the length, then
    // within the body. The empty input is tried on its own at the end.
    for (size_t cut = 1; cut < bytes.size(); cut += 7)
        bad.emplace_back(bytes.begin(), bytes.begin() + long(cut));
    std::vector<uint8_t> older = bytes;
    older[4] = '2', older[5] = '6'; // 2600
    bad.push_back(older);
    std::vector<uint8_t> longer = bytes;
    // Byte 11 is the low byte of the length, so while it is below 0xFF adding one claims a byte
    // more than the data holds.
    longer[11]++;
    bad.push_back(longer);
    std::vector<uint8_t> empty_chunk(bytes.begin(), bytes.begin() + 12);
    empty_chunk[8] = empty_chunk[9] = empty_chunk[10] = empty_chunk[11] = 0;
    bad.push_back(empty_chunk);
    std::vector<uint8_t> two = bytes;
    // The first chunk is whole and the second lacks its last byte, so objects already read from
    // the first must be given up too.
    two.insert(two.end(), bytes.begin(), bytes.end() - 1);
    bad.push_back(two);
    for (const std::vector<uint8_t>& malformed : bad) {
        Owned<__KwData> input(DataOf(malformed));
        EXPECT_EQ(KwObjectUnpickle(input.get(), nullptr), nullptr) << malformed.size();
    }
    Owned<__KwData> none(DataOf({}));
    EXPECT_EQ(KwObjectUnpickle(none.get(), nullptr), nullptr);
}
} // namespace
