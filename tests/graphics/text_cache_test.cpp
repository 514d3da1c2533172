// The text measuring cache: key layout, shared and distinct entries, eviction by count and by bytes, and the library's lifetime.
#include "blend-mode.h"
#include "context-test-support.h"
#include "platform-text.h"
#include "text-cache.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Measures text and looks at what that leaves in the cache, then drives caches with small limits
// directly, and last shuts the library down and starts it again. The measuring tests use the
// library's shared cache, which CachedFont flushes so that entry counts start from zero; the
// eviction tests create and destroy their own. Text lengths are given in bytes, two for each
// UTF-16 unit. The shutdown test has to initialise the library again, since tests running after it
// in the same process need it.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The key is on the heap because an insert takes it over: the caller must neither free it nor use
// it again. Lookups only read their key, so they can pass a local.
uint8_t* Key(uint32_t n) {
    uint8_t* key = static_cast<uint8_t*>(std::malloc(4));
    std::memcpy(key, &n, 4);
    return key;
}

struct CachedFont {
    KwGFontFaceRef face = nullptr;
    KwGFont font{};
    CachedFont() {
        EXPECT_TRUE(KwGFontFaceCreateWithFile(kDejaVuSans, 12, face));
        font = {face, 12, 0, 0, 0, 0, 0};
        // Drops what earlier tests measured, so that the counts below are exact.
        KwGTextCacheFlush();
    }
    ~CachedFont() { KwGFontFaceRelease(face); }
};
} // namespace

TEST(GraphicsTextCache, KeyHoldsTextLengthFaceSizeFlagsAndLinearPart) {
    CachedFont f;
    std::u16string text = u"ab";
    KwGAffineTransform t = {2, 0, 0, 3, 50, 60};
    float width = KwGMeasurePlatformText(nullptr, text.data(), 4, &f.font, t);
    // The key is the 4 text bytes, the byte length at 4, the face serial at 8, size and flags in
    // the two bytes from 12, and four floats from 14 to 30. The translation of 50 and 60 appears
    // nowhere in it.
    uint8_t key[4 + kKwGTextKeyOverhead] = {'a', 0, 'b', 0, 4, 0, 0, 0};
    uint32_t serial = KwGFontFaceSerial(f.face);
    std::memcpy(key + 8, &serial, 4);
    key[12] = 12; // size 12, neither printer nor fixed
    float linear[4] = {2, 0, 0, 3};
    // Offset 14 is not aligned for a float, so the bytes are copied in instead of written through
    // a float pointer.
    std::memcpy(key + 14, linear, 16);
    const uint32_t* found = KwGTextCacheFind(KwGTextCacheGet(), key, sizeof key);
    ASSERT_NE(found, nullptr);
    float cached;
    // The cache stores 32-bit words; the width is kept as the float's bits, not converted to an
    // integer.
    std::memcpy(&cached, found, 4);
    EXPECT_EQ(cached, width);
}

TEST(GraphicsTextCache, TranslationSharesAnEntryAndScaleOrPrinterDoNot) {
    CachedFont f;
    std::u16string text = u"cached";
    KwGTextCache* cache = KwGTextCacheGet();
    float first = KwGMeasurePlatformText(nullptr, text.data(), 12, &f.font, {1, 0, 0, 1, 0, 0});
    EXPECT_EQ(cache->entry_count, 1u);
    // Moving text does not change its width, so a translated call finds the first entry and adds
    // none.
    EXPECT_EQ(KwGMeasurePlatformText(nullptr, text.data(), 12, &f.font, {1, 0, 0, 1, 7.5f, 3}), first);
    EXPECT_EQ(cache->entry_count, 1u);
    KwGMeasurePlatformText(nullptr, text.data(), 12, &f.font, {2, 0, 0, 2, 0, 0});
    EXPECT_EQ(cache->entry_count, 2u);
    KwGFont printer = f.font;
    printer.flags = kKwGFontFlagPrinter;
    KwGMeasurePlatformText(nullptr, text.data(), 12, &printer, {1, 0, 0, 1, 0, 0});
    EXPECT_EQ(cache->entry_count, 3u);
}

TEST(GraphicsTextCache, LongTextsAndZeroWidthsAreNotKept) {
    CachedFont f;
    // 32768 units are 65536 bytes, one more than 16 bits can count. The text is still measured,
    // only not kept.
    std::u16string long_text(32768, u'x');
    KwGTextCache* cache = KwGTextCacheGet();
    EXPECT_GT(KwGMeasurePlatformText(nullptr, long_text.data(), 65536, &f.font, {1, 0, 0, 1, 0, 0}), 0);
    EXPECT_EQ(cache->entry_count, 0u);
    std::u16string empty_glyph = u"\u200B"; // zero width space: width 0 reads as a miss
    KwGMeasurePlatformText(nullptr, empty_glyph.data(), 2, &f.font, {1, 0, 0, 1, 0, 0});
    uint8_t key[2 + kKwGTextKeyOverhead] = {};
    EXPECT_EQ(KwGTextCacheFind(cache, key, sizeof key), nullptr);
    EXPECT_EQ(KwGMeasurePlatformText(nullptr, nullptr, 4, &f.font, {1, 0, 0, 1, 0, 0}), 0);
}

TEST(GraphicsTextCache, TheEntryLimitEvictsOne) {
    // The arguments are slots, entry limit and byte budget. The empty table already counts: 65535
    // · 16 + 24 = 1048584 bytes. The keys add only 4 bytes each, far below the budget, so the
    // entry limit alone is at work here.
    KwGTextCache* cache = KwGTextCacheCreate(65535, 32767, 0xFFFF00);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->bytes_in_use, 1048584u);
    // Values start at 1, because a stored 0 would read as a miss.
    for (uint32_t i = 0; i < 32767; i++)
        KwGTextCacheInsert(cache, Key(i), 4, i + 1);
    EXPECT_EQ(cache->entry_count, 32767u);
    KwGTextCacheInsert(cache, Key(99999), 4, 7);
    EXPECT_EQ(cache->entry_count, 32767u);
    uint32_t probe = 99999;
    // The key that was just added must not be the one evicted to make room for it.
    EXPECT_NE(KwGTextCacheFind(cache, reinterpret_cast<const uint8_t*>(&probe), 4), nullptr);
    KwGTextCacheDestroy(cache);
}

TEST(GraphicsTextCache, TheByteBudgetEvictsUntilBelowIt) {
    uint32_t base = 16 * 8 + 24;
    // Room for 10 bytes of keys at 4 bytes each. The budget is checked before a key joins, so the
    // third is let in at 8 bytes and takes usage to 12, past the limit.
    KwGTextCache* cache = KwGTextCacheCreate(8, 8, base + 10);
    ASSERT_NE(cache, nullptr);
    for (uint32_t i = 0; i < 3; i++)
        KwGTextCacheInsert(cache, Key(i), 4, 1); // the third passes the budget
    EXPECT_EQ(cache->bytes_in_use, base + 12);
    KwGTextCacheInsert(cache, Key(3), 4, 1); // one eviction brings it below, then the key joins
    EXPECT_EQ(cache->bytes_in_use, base + 12);
    EXPECT_EQ(cache->entry_count, 3u);
    KwGTextCacheInsert(cache, Key(3), 4, 9); // present: the value is overwritten
    // The literal spells the number 3 as it lies in memory on a little-endian machine, matching
    // what Key(3) copies.
    EXPECT_EQ(*KwGTextCacheFind(cache, reinterpret_cast<const uint8_t*>("\3\0\0\0"), 4), 9u);
    KwGTextCacheDestroy(cache);
    EXPECT_EQ(KwGTextCacheCreate(8, 8, base), nullptr); // the table alone fills the budget
}

TEST(GraphicsTextCache, ACacheWithoutSlotsKeepsNothing) {
    KwGTextCache* cache = KwGTextCacheCreate(0, 8, 100);
    ASSERT_NE(cache, nullptr);
    KwGTextCacheInsert(cache, Key(1), 4, 1); // takes the key over, and has no home slot to put it in
    EXPECT_EQ(cache->entry_count, 0u);
    EXPECT_EQ(KwGTextCacheFind(cache, reinterpret_cast<const uint8_t*>("\1\0\0\0"), 4), nullptr);
    KwGTextCacheDestroy(cache);
}

TEST(GraphicsLibrary, FinalisingLeavesNothingAndInitialisingMakesItAnew) {
    // From here until KwGInitialize, calls have to fail quietly with null, false or 0 and not
    // touch what was freed.
    KwGFinalize();
    EXPECT_EQ(KwGTextCacheGet(), nullptr);
    EXPECT_EQ(KwGBlendModeGetObject(kKwGBlendModeMultiply), nullptr);
    KwGFontFaceRef face;
    EXPECT_FALSE(KwGFontFaceCreateWithFile(kDejaVuSans, 12, face));
    std::u16string text = u"x";
    KwGFont font = {nullptr, 12, 0, 0, 0, 0, 0};
    EXPECT_EQ(KwGMeasurePlatformText(nullptr, text.data(), 2, &font, {1, 0, 0, 1, 0, 0}), 0);
    // Listing families would load the font configuration again, which nothing would then free.
    int families = 0;
    auto count = [](const char*, void* context) { ++*static_cast<int*>(context); };
    EXPECT_FALSE(KwGListFontFamilies(count, &families));
    // The refused listing must not have called back even once.
    EXPECT_EQ(families, 0);
    KwGInitialize();
    EXPECT_TRUE(KwGListFontFamilies(count, &families));
    EXPECT_GT(families, 0);
    KwGTransferMode* multiply = KwGBlendModeGetObject(kKwGBlendModeMultiply);
    EXPECT_NE(multiply, nullptr);
    // The lookup hands out a reference that the caller has to give back.
    multiply->unref();
    ASSERT_TRUE(KwGFontFaceCreateWithFile(kDejaVuSans, 12, face));
    // The cache's table is made by the first measure that needs it, flushed or not before.
    KwGTextCacheFlush();
    // The font was built with a null handle, as no face could be made then; it becomes usable only
    // now.
    font.handle = face;
    float width = KwGMeasurePlatformText(nullptr, text.data(), 2, &font, {1, 0, 0, 1, 0, 0});
    EXPECT_GT(width, 0);
    ASSERT_NE(KwGTextCacheGet(), nullptr);
    EXPECT_EQ(KwGTextCacheGet()->entry_count, 1u);
    // The same text, font and transform again: the width must equal the one first measured.
    EXPECT_EQ(KwGMeasurePlatformText(nullptr, text.data(), 2, &font, {1, 0, 0, 1, 0, 0}), width);
    KwGFontFaceRelease(face);
}
