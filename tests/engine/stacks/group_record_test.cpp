// The group's stack-file record: its fields, unscrolled children, own scrollbars, nested groups,
// the fix-ups of reading, and refusals; controls' records are a small stand-in.
#include "stacks/group.h"

#include "group_record_standin.h"
#include "stack_io_test_support.h"
#include "stack_test_support.h"

namespace {
constexpr uint32_t kVersion = 8100;

struct GroupRecordTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        InstallRecordStandins();
    }
    TestControl* Child(KwGroup& owner, KwRectangle rect) {
        auto* control = new TestControl(kKwObjectTypeButton);
        control->assignId(next_id++);
        control->applyRect(rect);
        owner.appendAndOpenControl(control);
        return control;
    }
    Bytes Save(KwGroup& group, uint32_t version = kVersion) {
        return WrittenBy([&](KwFileHandle* handle) { return group.save(handle, 0, false, version); });
    }
    // Reads the record back after its tag, which must be the group's.
    KwIOStatus Load(const Bytes& bytes, KwGroup& r_group, uint32_t version = kVersion,
                    int64_t* r_position = nullptr) {
        BytesReader reader(bytes);
        uint8_t tag = 0;
        EXPECT_EQ(KwIOReadUInt8(tag, reader.handle()), kKwIOStatusNormal);
        EXPECT_EQ(tag, kKwGroupRecordTag);
        KwIOStatus status = r_group.load(reader.handle(), version);
        if (r_position != nullptr)
            *r_position = reader.position();
        return status;
    }

    uint32_t next_id = 2000;
    KwGroup group;
};

TEST_F(GroupRecordTest, AScrolledGroupStoresItsChildrenUnscrolledAndComesBackAtZero) {
    group.assignId(1500);
    Child(group, KwRectangleMake(0, 0, 150, 10));
    Child(group, KwRectangleMake(150, 0, 150, 10));
    group.setFlag(true, kKwGroupFlagLockLoc | kKwGroupFlagHScrollbar);
    group.applyRect(KwRectangleMake(0, 0, 100, 40));
    group.setMargins(0);
    Owned<__KwString> label(MakeString("Box"));
    group.assignLabel(label.get());
    group.hScroll(30, false);
    group.setBoundingRect(KwRectangleMake(-30, 0, 300, 10)); // where the scrolled content lies
    Bytes bytes = Save(group);
    EXPECT_EQ(Kwsaveoffset.x, 0); // put back after the children

    KwGroup read;
    ASSERT_EQ(Load(bytes, read), kKwIOStatusNormal);
    EXPECT_EQ(read.getId(), 1500u);
    EXPECT_EQ(TextOf(read.getLabel()), "Box");
    EXPECT_EQ(read.getLeftMargin(), 0);
    EXPECT_TRUE(read.getFlag(kKwGroupFlagMarginsStored));
    EXPECT_EQ(read.getContentRectangle().x, 0);
    EXPECT_EQ(read.getHScroll(), 0);
    ASSERT_NE(read.getControls(), nullptr);
    EXPECT_EQ(read.getControls()->getRect().x, 0);
    EXPECT_EQ(static_cast<KwObject*>(read.getControls()->next())->getRect().x, 150);
    EXPECT_EQ(read.getControls()->getOwner(), &read);
}

TEST_F(GroupRecordTest, DefaultMarginsAreNotStoredAndStoredDefaultsClearTheFlag) {
    Bytes plain = Save(group);
    group.setFlag(true, kKwGroupFlagMarginsStored); // margins of 4 stored all the same
    Bytes with_margins = Save(group);
    EXPECT_EQ(with_margins.size(), plain.size() + 8);
    KwGroup read;
    ASSERT_EQ(Load(with_margins, read), kKwIOStatusNormal);
    EXPECT_FALSE(read.getFlag(kKwGroupFlagMarginsStored));
    EXPECT_TRUE(read.hasDefaultMargins());
}

TEST_F(GroupRecordTest, ANestedGroupIsNeverABackgroundAndATopGroupMayBe) {
    auto* nested = new KwGroup;
    nested->setFlag(false, kKwGroupFlagNotBackground); // stored as a background
    nested->setFlag(true, kKwGroupFlagShared);
    group.appendAndOpenControl(nested);
    Child(*nested, KwRectangleMake(1, 1, 5, 5));
    group.setFlag(false, kKwGroupFlagNotBackground);
    KwGroup read;
    ASSERT_EQ(Load(Save(group), read), kKwIOStatusNormal);
    EXPECT_TRUE(read.isShared());
    EXPECT_TRUE(read.isBackground());
    KwGroup* read_nested = KwGroupFromObject(read.getControls());
    ASSERT_NE(read_nested, nullptr);
    EXPECT_FALSE(read_nested->isShared());
    EXPECT_FALSE(read_nested->isBackground());
    ASSERT_NE(read_nested->getControls(), nullptr);
    EXPECT_EQ(read_nested->getControls()->getRect().x, 1);
}

TEST_F(GroupRecordTest, AScrollbarRecordBecomesTheMissingOwnScrollbar) {
    auto* bar = new StandinScrollbar;
    group.setVScrollbar(bar);
    group.setScrollbarWidth(16);
    Child(group, KwRectangleMake(0, 0, 10, 10));
    KwGroup read;
    ASSERT_EQ(Load(Save(group), read), kKwIOStatusNormal);
    ASSERT_NE(read.getVScrollbar(), nullptr);
    EXPECT_TRUE(read.getVScrollbar()->isEmbedded());
    EXPECT_EQ(read.getScrollbarWidth(), 16);
    EXPECT_EQ(read.getControls()->getType(), kKwObjectTypeButton);
    EXPECT_EQ(read.getControls()->next(), read.getControls()); // the only child
}

TEST_F(GroupRecordTest, AVersion1000GroupThatFitsItsChildrenLosesBorderAndOpacity) {
    Child(group, KwRectangleMake(10, 10, 20, 20));
    group.setMargins(0);
    group.setFlag(true, kKwObjectFlagShowBorder | kKwObjectFlagOpaque);
    group.applyRect(KwRectangleMake(10, 10, 20, 20));
    for (uint32_t version : {1000u, 2400u}) {
        KwGroup read;
        ASSERT_EQ(Load(Save(group, version), read, version), kKwIOStatusNormal);
        EXPECT_EQ(read.getFlag(kKwObjectFlagShowBorder), version != 1000) << version;
        EXPECT_EQ(read.getFlag(kKwObjectFlagOpaque), version != 1000) << version;
    }
}

TEST_F(GroupRecordTest, AnUnknownTagEndsTheRecordAndIsLeftForTheCaller) {
    Child(group, KwRectangleMake(0, 0, 5, 5));
    Bytes bytes = Save(group);
    bytes.back() = 99; // in place of the end tag
    KwGroup read;
    int64_t position = 0;
    EXPECT_EQ(Load(bytes, read, kVersion, &position), kKwIOStatusNormal);
    EXPECT_EQ(position, int64_t(bytes.size()) - 1);
    EXPECT_NE(read.getControls(), nullptr);
}

TEST_F(GroupRecordTest, ATruncatedChildIsNotKeptAndItsStatusIsAnswered) {
    Child(group, KwRectangleMake(0, 0, 5, 5));
    Child(group, KwRectangleMake(9, 0, 5, 5));
    Bytes bytes = Save(group);
    bytes.resize(bytes.size() - 4); // into the second child
    KwGroup read;
    EXPECT_NE(Load(bytes, read), kKwIOStatusNormal);
    ASSERT_NE(read.getControls(), nullptr);
    EXPECT_EQ(read.getControls()->next(), read.getControls()); // the first stays
}

// Groups nested deeper than any stack holds are refused rather than read by ever deeper recursion.
TEST_F(GroupRecordTest, NestingBeyondTheLimitIsRefused) {
    auto nested_records = [&](int depth) {
        KwGroup outer;
        KwGroup* inner = &outer;
        for (int i = 0; i < depth; i++) {
            auto* nested = new KwGroup;
            inner->appendAndOpenControl(nested);
            inner = nested;
        }
        return Save(outer);
    };
    KwGroup shallow, deep;
    EXPECT_EQ(Load(nested_records(256), shallow), kKwIOStatusNormal);
    EXPECT_EQ(Load(nested_records(257), deep), kKwIOStatusError);
}

// A hundred thousand group records opened inside one another, as a crafted file could hold
// them, are refused at the limit without reading further in.
TEST_F(GroupRecordTest, AHundredThousandNestedGroupsAreRefused) {
    KwGroup empty;
    Bytes one = Save(empty); // tag 5, the record, tag 6
    ASSERT_EQ(one.back(), 6);
    one.pop_back();
    constexpr int kDepth = 100000;
    Bytes bytes;
    for (int i = 0; i < kDepth; i++)
        bytes.insert(bytes.end(), one.begin(), one.end());
    bytes.insert(bytes.end(), kDepth, 6);
    KwGroup read;
    int64_t position = 0;
    EXPECT_EQ(Load(bytes, read, kVersion, &position), kKwIOStatusError);
    EXPECT_LT(position, int64_t(300 * one.size())) << "stopped near the limit";
}

TEST_F(GroupRecordTest, WithoutTheObjectOrControlRecordsNothingIsWritten) {
    Child(group, KwRectangleMake(0, 0, 5, 5));
    Kwstackservices.saveControlRecord = nullptr;
    KwIOStatus status;
    Bytes bytes = WrittenBy([&](KwFileHandle* handle) { return group.save(handle, 0, false, kVersion); },
                            &status);
    EXPECT_EQ(status, kKwIOStatusError);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(GroupRecordTest, ClipsToRectTravelsInTheExtensionBlock) {
    Child(group, KwRectangleMake(0, 0, 5, 5));
    Bytes plain = Save(group);
    group.setOption(true, kKwGroupOptionClipsToRect); // asks for the block
    Bytes clipping = Save(group);
    EXPECT_GT(clipping.size(), plain.size());
    for (const Bytes* bytes : {&plain, &clipping}) {
        KwGroup read;
        ASSERT_EQ(Load(*bytes, read), kKwIOStatusNormal);
        EXPECT_EQ(read.getOption(kKwGroupOptionClipsToRect), bytes == &clipping);
        ASSERT_NE(read.getControls(), nullptr);
    }
}

// Keys that differ only in case share a slot of the array's table, and the writer lists them in
// table order, which reading them back may reverse: what must survive every round trip is each
// key with its own value.
TEST_F(GroupRecordTest, CustomKeysThatDifferOnlyInCaseKeepTheirValuesOverRoundTrips) {
    Bytes record = Hex("05 00000001 0000 00000000" // tag, id, empty name, flags
                       "0000 0000 0000"            // slot mask, colour count, extended flags
                       "0000 0000 0000 0000 00"    // rectangle, check byte
                       "18 0000 0D 00000002"       // the default set: a keyed array of two
                       "0001 64 08 0001 31"        // "d": "1"
                       "0001 44 08 0001 32"        // "D": "2"
                       "06");
    Bytes bytes = record;
    for (int round = 0; round < 3; round++) {
        KwGroup read;
        ASSERT_EQ(Load(bytes, read), kKwIOStatusNormal) << round;
        Owned<__KwValue> lower, upper;
        ASSERT_TRUE(read.fetchCustomProperty(kKwEmptyName, KwNAME("d"), true, lower.out()));
        ASSERT_TRUE(read.fetchCustomProperty(kKwEmptyName, KwNAME("D"), true, upper.out()));
        EXPECT_TRUE(KwValueIsEqualTo(lower.get(), KwSTR("1"))) << round;
        EXPECT_TRUE(KwValueIsEqualTo(upper.get(), KwSTR("2"))) << round;
        bytes = Save(read);
        EXPECT_EQ(bytes.size(), record.size()) << round;
    }
}

} // namespace
