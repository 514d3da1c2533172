// The logical font table: lookup defaults, finding and growing, and its stored form.
#include "objects/font-table.h"
#include "stack_io_test_support.h"

namespace {

// Every test starts and ends with the global table empty.
class FontTable : public testing::Test {
  protected:
    void SetUp() override { KwLogicalFontTableInit(); }
    void TearDown() override { KwLogicalFontTableClear(); }
};

// One logical font with the four parts the table stores, compared member by member, so that one
// check covers a whole entry.
struct Font {
    std::string name;
    uint16_t style, size;
    bool unicode;
    bool operator==(const Font&) const = default;
};

// Lookup answers through its four out-parameters. They start uninitialised, so the table has to
// fill them all, for an index past the count too.
Font LookedUp(uint16_t index) {
    KwNameRef name;
    uint16_t style, size;
    bool unicode;
    KwLogicalFontTableLookup(index, name, style, size, unicode);
    return {UTF8Of(KwNameGetString(name)), style, size, unicode};
}

// Lets a failed check print both fonts. The numbers come out in decimal, so style 0x55 shows as
// 85, as in "Arial,85,12".
std::ostream& operator<<(std::ostream& out, const Font& font) {
    return out << font.name << "," << font.style << "," << font.size
               << (font.unicode ? ",unicode" : "");
}

const Font kDefault = {"Helvetica", 0x55, 14, false};

TEST_F(FontTable, IndexesPastTheCountReadAsTheDefaultFont) {
    // Nothing has been added yet, so even index 0 lies past the count.
    EXPECT_EQ(LookedUp(0), kDefault);
    EXPECT_EQ(LookedUp(65535), kDefault);
    KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, false, true);
    EXPECT_EQ(LookedUp(0), (Font{"Arial", 0x55, 12, false}));
    // With one entry the count is 1, which makes 1 the first index past it.
    EXPECT_EQ(LookedUp(1), kDefault);
    EXPECT_EQ(LookedUp(65535), kDefault);
}

TEST_F(FontTable, FindMatchesAllFourPartsAndAnswersTheLastIndexWhenAbsent) {
    // The last index is the count less one; with no entries that is -1, which in 16 bits reads as
    // 65535.
    EXPECT_EQ(KwLogicalFontTableFind(KwNAME("Arial"), 0x55, 12, false), 65535); // empty: -1
    EXPECT_EQ(KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, false, true), 0);
    EXPECT_EQ(KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, true, true),
              1); // Unicode: another
    EXPECT_EQ(KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, false, true), 0);
    // The top bit of the size is left out: 0x800C becomes 12, so the first entry matches and
    // nothing is added.
    EXPECT_EQ(KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 0x8000 | 12, false, true),
              0); // 15 bits
    EXPECT_EQ(KwLogicalFontTableFindOrAdd(KwNAME("Courier"), 0x55, 10, false, true), 2);
    // Entry 2 is Courier, so this 2 is no match. The index alone does not tell a miss from a hit
    // on the last entry.
    EXPECT_EQ(KwLogicalFontTableFind(KwNAME("Arial"), 0x155, 12, false), 2); // absent: the last
    EXPECT_EQ(KwLogicalFontTableFind(KwNAME("arial"), 0x55, 12, false), 2);  // exact spelling only
    EXPECT_EQ(KwLogicalFontTableFind(KwNAME("Arial"), 0x55, 12, true), 1);
    // Five calls to FindOrAdd left three entries, since two of them met a font already listed.
    EXPECT_EQ(KwLogicalFontTableGet().count, 3u);
}

TEST_F(FontTable, TheThirtyThirdFontDoublesTheCapacity) {
    // Sizes 1 to 32 differ, so each call adds an entry and the last one fills the table without
    // growing it.
    for (uint16_t size = 1; size <= 32; size++)
        KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, size, false, true);
    EXPECT_EQ(KwLogicalFontTableGet().capacity, 32u);
    EXPECT_EQ(KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 33, false, true), 32);
    EXPECT_EQ(KwLogicalFontTableGet().capacity, 64u);
    EXPECT_EQ(KwLogicalFontTableGet().count, 33u);
}

TEST_F(FontTable, SavesInTheFormOfItsVersion) {
    KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, false, true);
    KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, true, true); // a text block's entry
    struct SaveCase {
        uint32_t version;
        const char* bytes;
    };
    // Both forms hold the count, then size, style, name length and name for each entry. At 2700
    // the name ends in a zero byte that its length includes: 6 against 5 for the first entry, 0x0E
    // against 0x0D for the second.
    const SaveCase cases[] = {
        {7000, "00 02  00 0C 00 55 00 05 417269616C  00 0C 00 55 00 0D 417269616C2C756E69636F6465"},
        {2700,
         "00 02  00 0C 00 55 00 06 417269616C00  00 0C 00 55 00 0E 417269616C2C756E69636F646500"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(WrittenBy([&](KwFileHandle* h) { return KwLogicalFontTableSave(h, c.version); }),
                  Hex(c.bytes));
    }
}

TEST_F(FontTable, LoadReplacesTheTableAndReadsTheUnicodeMark) {
    KwLogicalFontTableFindOrAdd(KwNAME("Old"), 0, 9, false, true);
    // "Times,anything" and "Arial": Unicode from the comma on, whatever follows it.
    BytesReader reader(
        Hex("00 02  80 0A 01 23 00 0E 54696D65732C616E797468696E67  00 0C 00 55 00 05 417269616C"));
    ASSERT_EQ(KwLogicalFontTableLoad(reader.handle(), 7000), kKwIOStatusNormal);
    EXPECT_EQ(KwLogicalFontTableGet().count, 2u);
    // Loading made room for just the two stored entries, not the 32 that adding begins with.
    EXPECT_EQ(KwLogicalFontTableGet().capacity, 2u);
    // The stored size 80 0A comes back as 10, without its top bit.
    EXPECT_EQ(LookedUp(0), (Font{"Times", 0x123, 10, true}));
    EXPECT_EQ(LookedUp(1), (Font{"Arial", 0x55, 12, false}));
    // Index 1 was just seen to be Arial, so this answer is the last index given for an absent
    // font.
    EXPECT_EQ(KwLogicalFontTableFind(KwNAME("Old"), 0, 9, false), 1); // gone
}

TEST_F(FontTable, SavedTablesLoadBackAtEitherVersion) {
    KwLogicalFontTableFindOrAdd(KwNAME("Arial"), 0x55, 12, false, true);
    KwLogicalFontTableFindOrAdd(KwNAME("Gill Sans"), 0x155, 18, true, true);
    // An entry whose parts are all empty or zero must survive as an entry of its own.
    KwLogicalFontTableFindOrAdd(kKwEmptyName, 0, 0, false, true);
    // Each load replaces the global table, so the second round saves what the first one read.
    for (uint32_t version : {2700u, 7000u}) {
        SCOPED_TRACE(version);
        Bytes bytes =
            WrittenBy([&](KwFileHandle* h) { return KwLogicalFontTableSave(h, version); });
        BytesReader reader(bytes);
        ASSERT_EQ(KwLogicalFontTableLoad(reader.handle(), version), kKwIOStatusNormal);
        // The load must stop exactly at the end of the table, leaving whatever follows it in a
        // file unread.
        EXPECT_EQ(reader.position(), int64_t(bytes.size()));
        EXPECT_EQ(LookedUp(0), (Font{"Arial", 0x55, 12, false}));
        EXPECT_EQ(LookedUp(1), (Font{"Gill Sans", 0x155, 18, true}));
        EXPECT_EQ(LookedUp(2), (Font{"", 0, 0, false}));
    }
}

TEST_F(FontTable, DamagedTablesFailAndKeepOnlyWholeEntries) {
    Bytes valid = Hex("00 02  00 0C 00 55 00 05 417269616C  00 0A 00 00 00 02 4142");
    // Tries every proper prefix of the 21 bytes, the empty one included. Each load starts the
    // table afresh, so entries from the previous cut do not add up.
    for (size_t cut = 0; cut < valid.size(); cut++) {
        SCOPED_TRACE(cut);
        BytesReader reader(Bytes(valid.begin(), valid.begin() + cut));
        EXPECT_EQ(KwLogicalFontTableLoad(reader.handle(), 7000), kKwIOStatusError);
        const KwLogicalFontTable& table = KwLogicalFontTableGet();
        // The count takes 2 bytes and the first entry 6 + 5, so that entry is whole from 13 bytes
        // on. The second never is.
        EXPECT_EQ(table.count, cut >= 13 ? 1u : 0u);
        for (uint32_t i = 0; i < table.count; i++)
            EXPECT_NE(table.entries[i].name, nullptr);
    }
    // A count far beyond the input ends at the input's end, claiming no room for it.
    BytesReader reader(Hex("FF FF  00 0C 00 55 00 01 41"));
    LargestAllocation watch;
    EXPECT_EQ(KwLogicalFontTableLoad(reader.handle(), 7000), kKwIOStatusError);
    // The limit is the size of an array for all 65535 entries that the stored count announces.
    EXPECT_LT(watch.largest(), 65535 * sizeof(KwLogicalFontEntry));
    EXPECT_EQ(KwLogicalFontTableGet().count, 1u);
}

} // namespace
