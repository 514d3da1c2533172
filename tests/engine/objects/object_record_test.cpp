// The common object record: exact bytes by version, what each field needs, round trips at every
// version, the extension block, and damaged records.
#include "objects/object-record.h"

#include "../stacks/stack_io_test_support.h"
#include "object_test_support.h"
#include "objects/behavior-table.h"
#include "objects/font-table.h"
#include "objects/object-globals.h"

#include <algorithm>

namespace {

struct RecordCase {
    const char* label;
    uint32_t version;
    uint8_t bytes[160];
    size_t size;
    const char* script;
};
#include "../../fixtures/object_record_cases.inc"

constexpr uint32_t kVersions[] = {2400, 2700, 5500, 7000, 8100};

struct ObjectRecordTest : testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        KwLogicalFontTableClear();
        Kwexecutionerrors.clear();
        Kwbehaviorsloaded = false;
        Kwsaveoffset = {0, 0};
        Kwdefaultstack.reset();
    }
};

Bytes Saved(KwObject& object, uint32_t version, uint32_t part = 0, bool force = false) {
    return WrittenBy(
        [&](KwFileHandle* handle) { return object.save(handle, part, force, version); });
}

// Loads the record and answers the status; the whole input must be used when it loads.
KwIOStatus Load(KwObject& object, const Bytes& bytes, uint32_t version) {
    BytesReader reader(bytes);
    KwIOStatus status = object.load(reader.handle(), version);
    if (status == kKwIOStatusNormal) {
        EXPECT_EQ(reader.position(), int64_t(bytes.size()));
    }
    return status;
}

Bytes CheckByte(uint32_t id, uint32_t flags) {
    return {KwObjectRecordCheckByte(id, flags)};
}

// A record of version 8100 with every optional field: script, a named colour, a pattern,
// border, shadow, tooltip, alternate id, ink 30, blend 50 and cantSelect.
const Bytes kRichRecord8100 = Hex("00000007 0001 42 00000970 0004 6F6E2078"
                                  " 0101 0001 FFFF00008000 0004 70696E6B"
                                  " 7E21 000000C8 000A 0014 0064 0032"
                                  " 05 FD 0003 746970 0009 1E 32 00");

TEST_F(ObjectRecordTest, DefaultObjectWritesOnlyTheFixedFields) {
    TestObject object;
    object.assignId(1234);
    SetName(object, "Obj");
    EXPECT_EQ(Saved(object, 8100), Concat(Hex("000004D2 0003 4F626A 00000960 0000 0000 0000"
                                              " 0000 0000 0000 0000"),
                                          CheckByte(1234, 0x960)));
    // A part writes the id as 0; before 7000 the name is native with its zero byte, and before
    // 2700 there is no check byte.
    EXPECT_EQ(Saved(object, 2400, 1),
              Hex("00000000 0004 4F626A00 00000960 0000 0000 0000 0000 0000 0000 0000"));
}

TEST_F(ObjectRecordTest, ARecordReadsAndWritesBackByteForByteApartFromTheCheckByte) {
    TestObject object;
    ASSERT_EQ(Load(object, kRichRecord8100, 8100), kKwIOStatusNormal);
    EXPECT_EQ(object.getId(), 7u);
    EXPECT_EQ(TextOf(KwNameGetString(object.getName())), "B");
    EXPECT_EQ(TextOf(object.getScript()), "on x");
    EXPECT_EQ(TextOf(object.getColorNameAt(0)), "pink");
    EXPECT_EQ(object.getColorAt(0).red, 0xFFFF);
    EXPECT_EQ(object.getPatternAt(0).id, 200u);
    EXPECT_EQ(object.getRect().x, 10);
    EXPECT_EQ(object.getRect().height, 50);
    EXPECT_EQ(object.getBorderWidth(), 5);
    EXPECT_EQ(object.getShadowOffset(), -3);
    EXPECT_EQ(TextOf(object.getTooltip()), "tip");
    EXPECT_EQ(object.getAltId(), 9);
    EXPECT_EQ(object.getInk(), 30);
    EXPECT_EQ(object.getBlendValue(), 50);
    EXPECT_TRUE(object.getExtraFlags() & kKwObjectExtraCantSelect);
    Bytes saved = Saved(object, 8100);
    Bytes expected(kRichRecord8100.begin(), kRichRecord8100.end() - 1);
    EXPECT_EQ(saved, Concat(expected, CheckByte(7, 0x970)));
}

// Records of the reference writer (tests/fixtures/object_record.py) read, and come back byte for
// byte apart from the check byte.
TEST_F(ObjectRecordTest, RecordsOfTheReferenceWriterReadAndWriteBack) {
    KwLogicalFontTableFindOrAdd(KwNAME("Helvetica"), 0, 14, false, true); // the default font
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(testing::Message() << c.label << " " << c.version);
        Bytes record(c.bytes, c.bytes + c.size);
        TestObject object;
        ASSERT_EQ(Load(object, record, c.version), kKwIOStatusNormal);
        EXPECT_EQ(TextOf(object.getScript()), c.script);
        Bytes saved = Saved(object, c.version);
        ASSERT_EQ(saved.size(), record.size());
        size_t compared = c.version >= 2700 ? record.size() - 1 : record.size();
        EXPECT_TRUE(std::equal(record.begin(), record.begin() + long(compared), saved.begin()));
    }
}

TEST_F(ObjectRecordTest, EveryVersionReadsBackWhatItWrote) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(version);
        TestObject source;
        ASSERT_EQ(Load(source, kRichRecord8100, 8100), kKwIOStatusNormal);
        Bytes first = Saved(source, version);
        TestObject copy;
        ASSERT_EQ(Load(copy, first, version), kKwIOStatusNormal);
        Bytes second = Saved(copy, version);
        // Before 2700 the first copy still flags the ink it writes as 3; its copy no longer does.
        if (version >= 2700) {
            EXPECT_EQ(second, first);
        }
        TestObject again;
        ASSERT_EQ(Load(again, second, version), kKwIOStatusNormal);
        EXPECT_EQ(Saved(again, version), second);
        EXPECT_EQ(TextOf(copy.getScript()), "on x");
        EXPECT_EQ(TextOf(copy.getTooltip()), "tip");
        EXPECT_EQ(TextOf(copy.getColorNameAt(0)), "pink");
        EXPECT_EQ(copy.getPatternAt(0).id, 200u);
        EXPECT_EQ(copy.getShadowOffset(), -3);
        // Files before 2700 know no ink from 25 on, nor blending.
        EXPECT_EQ(copy.getInk(), version < 2700 ? 3 : 30);
        EXPECT_EQ(copy.getBlendValue(), version < 2700 ? 100 : 50);
    }
}

TEST_F(ObjectRecordTest, InkThirtyIsWrittenAsThreeBefore2700) {
    TestObject object;
    ASSERT_EQ(
        Load(object, Hex("00000001 0000 00000960 0000 0000 0400 0000 0000 0000 0000 1E 00"), 8100),
        kKwIOStatusNormal);
    EXPECT_EQ(Saved(object, 2400),
              Hex("00000001 0000 00000960 0000 0000 0400 0000 0000 0000 0000 03"));
}

// The offset of the extended flags in a record whose name and script are given.
uint16_t ExtendedFlagsOf(const Bytes& record, size_t offset) {
    return uint16_t(record[offset] << 8 | record[offset + 1]);
}

TEST_F(ObjectRecordTest, ALongScriptBefore7000GoesAfterTheFieldsOrIntoTheBlock) {
    Owned<__KwString> script(MakeString(std::string(70000, 's').c_str()));
    TestObject object;
    object.assignScript(script.get());
    // id, empty name (2 bytes), flags, slot mask and colour count: the extended flags at 14.
    Bytes saved = Saved(object, 5500);
    EXPECT_EQ(ExtendedFlagsOf(saved, 14), 0x100);
    EXPECT_EQ(saved[9] & 0x10, 0); // the flags written: no script at its usual place
    ASSERT_EQ(saved.size(), 14u + 2 + 8 + 4 + 70001 + 1);
    TestObject copy;
    ASSERT_EQ(Load(copy, saved, 5500), kKwIOStatusNormal);
    EXPECT_EQ(KwStringGetLength(copy.getScript()), 70000u);
    EXPECT_TRUE(copy.getFlag(kKwObjectFlagScript));

    // With a block written anyway the script lies inside it.
    object.assignBehavior(1005, KwNAME("Library"));
    saved = Saved(object, 5500);
    EXPECT_EQ(ExtendedFlagsOf(saved, 14), 0x110);
    TestObject with_block;
    ASSERT_EQ(Load(with_block, saved, 5500), kKwIOStatusNormal);
    EXPECT_EQ(KwStringGetLength(with_block.getScript()), 70000u);
    EXPECT_EQ(with_block.getBehaviorId(), 1005u);
    EXPECT_TRUE(Kwbehaviorsloaded);
    // The loaded object uses the behaviour's entry, which its stack resolves once read.
    ASSERT_NE(with_block.getBehaviorEntry(), nullptr);
    EXPECT_EQ(with_block.getBehaviorEntry()->getId(), 1005u);
    EXPECT_EQ(with_block.getBehaviorEntry()->getObject(), nullptr);

    // From 7000 a script of any length has its usual place.
    saved = Saved(object, 8100);
    EXPECT_EQ(saved[9] & 0x10, 0x10);
}

TEST_F(ObjectRecordTest, AScriptInALegacyBlockEndsAtAZeroByte) {
    // The block holds the script as text up to a zero byte, so a zero inside is where it ends.
    Owned<__KwString> script(MakeUnicodeString(u"on x\u0000rest"));
    TestObject object;
    object.assignScript(script.get());
    object.assignBehavior(0, KwNAME("Lib"));
    TestObject copy;
    ASSERT_EQ(Load(copy, Saved(object, 5500), 5500), kKwIOStatusNormal);
    EXPECT_EQ(TextOf(copy.getScript()), "on x");
    EXPECT_EQ(TextOf(KwNameGetString(copy.getBehaviorStackName())), "Lib");
}

TEST_F(ObjectRecordTest, ATextHeightAloneWritesAFontRecordAndTheAttributeByte) {
    KwLogicalFontTableFindOrAdd(KwNAME("Courier"), 0, 10, false, true);
    KwLogicalFontTableFindOrAdd(KwNAME("Helvetica"), 0, 14, false, true); // the default font
    // flags 0x968: font index 1 and height 20; a block with the sub-record of font bits 0.
    Bytes record = Hex("00000001 0000 00000968 0001 0014 0000 0000 0010 0000 0000 0000 0000"
                       " 00000005 00000110 00 00");
    TestObject object;
    ASSERT_EQ(Load(object, record, 8100), kKwIOStatusNormal);
    EXPECT_EQ(object.getTextHeight(), 20);
    EXPECT_FALSE(object.hasFontAttributes());
    EXPECT_FALSE(object.getFlag(kKwObjectFlagFontRecord));
    Bytes expected(record.begin(), record.end() - 1);
    EXPECT_EQ(Saved(object, 8100), Concat(expected, CheckByte(1, 0x968)));

    // A font index with all three attributes sets them from the table and needs no block.
    TestObject font;
    ASSERT_EQ(Load(font,
                   Hex("00000001 0000 00000968 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                       " 00"),
                   8100),
              kKwIOStatusNormal);
    ASSERT_TRUE(font.hasFontAttributes());
    EXPECT_EQ(TextOf(KwNameGetString(font.getFontAttributes()->name)), "Courier");
    EXPECT_EQ(font.getFontAttributes()->size, 10);
    EXPECT_EQ(font.getFontIndex(), 0);
}

TEST_F(ObjectRecordTest, TheExtensionBlockFrom7000MaySayMoreThanItsReaderKnows) {
    // A sub-record of font bits 0, then three bytes of something newer.
    Bytes record = Hex("00000001 0000 00000960 0000 0000 0010 0000 0000 0000 0000"
                       " 00000008 00000110 00 AABBCC 00");
    TestObject object;
    EXPECT_EQ(Load(object, record, 7000), kKwIOStatusNormal);
    // Before 7000 the block ends with a zero end mark, which must be there.
    Bytes legacy = Hex("00000001 0000 00000960 0000 0000 0110 0000 0000 0000 0000"
                       " 00000002 00 07 00");
    TestObject old;
    EXPECT_EQ(Load(old, legacy, 5500), kKwIOStatusError);
    legacy[legacy.size() - 2] = 0;
    TestObject fixed;
    EXPECT_EQ(Load(fixed, legacy, 5500), kKwIOStatusNormal);
}

// A class without extension data of its own: an empty class record before the base's.
class PlainClassObject : public TestObject {
  public:
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part,
                            uint32_t version) override {
        return saveWithEmptyClassRecord(stream, part, version);
    }
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override {
        return loadSkippingClassRecord(stream, version, remaining);
    }
};

TEST_F(ObjectRecordTest, AClassRecordOfItsOwnComesBeforeTheBases) {
    PlainClassObject object;
    object.assignBehavior(9, KwNAME("Lib"));
    Bytes saved = Saved(object, 8100, 0, true);
    // The block: its length, the empty class record, then the base's behaviour part.
    Bytes head = Hex("0000 0000 0010 0000 0000 0000 0000 00000019 00000000 00001102 0180 00000009");
    ASSERT_GE(saved.size(), 10 + head.size());
    EXPECT_EQ(Bytes(saved.begin() + 10, saved.begin() + 10 + long(head.size())), head);
    PlainClassObject copy;
    ASSERT_EQ(Load(copy, saved, 8100), kKwIOStatusNormal);
    EXPECT_EQ(copy.getBehaviorId(), 9u);
}

TEST_F(ObjectRecordTest, AStackKeepsItsFontIndexForItsOwnLoading) {
    TestStack stack;
    Bytes record = Hex("00000001 0000 00000968 0003 0000 0000 0000 0000 0000 0000 0000 0000 00");
    ASSERT_EQ(Load(stack, record, 8100), kKwIOStatusNormal);
    EXPECT_EQ(Kwstackfontindex, 3);
    EXPECT_TRUE(stack.getFlag(kKwObjectFlagFontRecord));
}

TEST_F(ObjectRecordTest, BehaviourThemeAndFontBitsTravelInTheBlock) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(version);
        TestObject source;
        ASSERT_EQ(Load(source,
                       Hex("00000001 0000 00000960 0000 0000 0010 0000 0000 0000 0000"
                           " 00000018 00001420 00000006 6E6174697665 00000006 627574746F6E"
                           " 00"),
                       8100),
                  kKwIOStatusNormal);
        EXPECT_EQ(source.getTheme(), 1u);      // "native"
        EXPECT_EQ(source.getThemeClass(), 1u); // "button"
        source.assignBehavior(0, KwNAME("Lib"));
        Kwbehaviorsloaded = false;
        TestObject copy;
        ASSERT_EQ(Load(copy, Saved(source, version), version), kKwIOStatusNormal);
        EXPECT_EQ(copy.getTheme(), 1u);
        EXPECT_EQ(copy.getThemeClass(), 1u);
        EXPECT_EQ(TextOf(KwNameGetString(copy.getBehaviorStackName())), "Lib");
        EXPECT_TRUE(Kwbehaviorsloaded);
    }
}

TEST_F(ObjectRecordTest, AThemeAloneAsksForTheBlockThatHoldsIt) {
    // A record whose block holds only the theme part: "legacy" and the empty class.
    Bytes record = Hex("00000001 0000 00000960 0000 0000 0010 0000 0000 0000 0000"
                       " 00000012 00000E20 00000006 6C6567616379 00000000 00");
    TestObject object;
    ASSERT_EQ(Load(object, record, 8100), kKwIOStatusNormal);
    ASSERT_EQ(object.getTheme(), 2u);
    Bytes expected(record.begin(), record.end() - 1);
    EXPECT_EQ(Saved(object, 8100), Concat(expected, CheckByte(1, 0x960)));
}

TEST_F(ObjectRecordTest, TheSaveOffsetIsAddedOnWritingOnly) {
    TestObject object;
    ASSERT_EQ(Load(object, kRichRecord8100, 8100), kKwIOStatusNormal);
    Kwsaveoffset = {5, -4};
    TestObject copy;
    ASSERT_EQ(Load(copy, Saved(object, 8100), 8100), kKwIOStatusNormal);
    EXPECT_EQ(copy.getRect().x, 15);
    EXPECT_EQ(copy.getRect().y, 16);
}

TEST_F(ObjectRecordTest, EveryTruncationAndAMismatchedSlotCountAreRefused) {
    for (uint32_t version : kVersions) {
        TestObject source;
        ASSERT_EQ(Load(source, kRichRecord8100, 8100), kKwIOStatusNormal);
        source.assignBehavior(3, KwNAME("Lib"));
        Bytes saved = Saved(source, version);
        for (size_t length = 0; length < saved.size(); length++) {
            SCOPED_TRACE(testing::Message() << version << " cut at " << length);
            TestObject object;
            EXPECT_NE(Load(object, Bytes(saved.begin(), saved.begin() + long(length)), version),
                      kKwIOStatusNormal);
        }
    }
    // Two colour slots in the mask and one colour.
    TestObject object;
    EXPECT_EQ(Load(object,
                   Hex("00000001 0000 00000960 0003 0001 000000000000 0000 0000 0000 0000"
                       " 0000 0000 00"),
                   8100),
              kKwIOStatusError);
}

} // namespace
