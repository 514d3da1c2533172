// Locales and their shared break iterators.
#include "foundation.h"
#include "value-test-helpers.h"
#include "locale-internal.h"

#include <gtest/gtest.h>

namespace {

using test_values::MakeNative;

} // namespace

TEST(Locale, BasicLocaleNames) {
    EXPECT_TRUE(KwStringIsEqualToCString(KwLocaleGetName(kKwBasicLocale), "en_US",
                                         kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsEqualToCString(KwLocaleGetLanguage(kKwBasicLocale), "en",
                                         kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsEqualToCString(KwLocaleGetCountry(kKwBasicLocale), "US",
                                         kKwStringOptionExact));
    // The name "en_US" has no script part, and the getter then gives an empty string rather than
    // failing.
    EXPECT_TRUE(KwStringIsEmpty(KwLocaleGetScript(kKwBasicLocale)));
    EXPECT_EQ(KwLocaleGetCharacterOrientation(kKwBasicLocale), kKwLocaleOrientationLeftToRight);
    EXPECT_EQ(KwLocaleGetLineOrientation(kKwBasicLocale), kKwLocaleOrientationTopToBottom);
}

TEST(Locale, CreateByNameAndId) {
    KwStringRef name = MakeNative("de_DE");
    KwLocaleRef german, by_id;
    ASSERT_TRUE(KwLocaleCreateWithName(name, german));
    // 0x0409 is the Windows language identifier for English as used in the United States.
    ASSERT_TRUE(KwLocaleCreateWithLCID(0x0409, by_id));
    EXPECT_TRUE(KwStringIsEqualToCString(KwLocaleGetName(by_id), "en_US", kKwStringOptionExact));
    KwStringRef display;
    // The second locale is the language the answer is written in, so German shown for the basic
    // locale is "German", while its country shown for itself is "Deutschland".
    ASSERT_TRUE(KwLocaleCopyDisplayLanguage(german, kKwBasicLocale, display));
    EXPECT_TRUE(KwStringIsEqualToCString(display, "German", kKwStringOptionExact));
    // The variable receives another string next, so the first is released here.
    KwValueRelease(display);
    ASSERT_TRUE(KwLocaleCopyDisplayCountry(german, german, display));
    EXPECT_TRUE(KwStringIsEqualToCString(display, "Deutschland", kKwStringOptionExact));
    KwValueRelease(display);
    // Retaining returns the same locale with one more reference, which is why it is released twice
    // below.
    EXPECT_EQ(KwLocaleRetain(german), german);
    KwLocaleRelease(german);
    KwLocaleRelease(german);
    KwLocaleRelease(by_id);
    KwValueRelease(name);
}

TEST(BreakIterator, MadeOnceAndShared) {
    KwLocaleRef locale;
    KwStringRef name = MakeNative("en_GB");
    ASSERT_TRUE(KwLocaleCreateWithName(name, locale));
    KwBreakIteratorRef first, second;
    ASSERT_TRUE(KwLocaleGetBreakIterator(locale, kKwBreakIteratorTypeWord, first));
    // Looks into the locale's own cache, which has a slot for each kind of iterator, to check that
    // the second request doesn't replace the one already made.
    icu::BreakIterator* made = locale->iterators[kKwBreakIteratorTypeWord];
    ASSERT_TRUE(KwLocaleGetBreakIterator(locale, kKwBreakIteratorTypeWord, second));
    EXPECT_EQ(locale->iterators[kKwBreakIteratorTypeWord], made);
    // The two requests may hand out separate references, but both lead to one underlying iterator,
    // so text and position set through one are seen through the other.
    EXPECT_EQ(first->iterator, second->iterator);
    // A kind out of range is refused. The variable still holds the earlier reference, which the
    // failed call has to leave alone because it is released below.
    EXPECT_FALSE(KwLocaleGetBreakIterator(locale, KwBreakIteratorType(5), second));
    KwBreakIteratorRelease(first);
    KwBreakIteratorRelease(second);
    KwLocaleRelease(locale); // frees the cached iterator (the leak checker watches)
    KwValueRelease(name);
}

TEST(BreakIterator, FindNextWordSkipsSpacesAndPunctuation) {
    KwStringRef text = MakeNative("  hello, world");
    KwBreakIteratorRef words;
    ASSERT_TRUE(KwLocaleGetBreakIterator(kKwBasicLocale, kKwBreakIteratorTypeWord, words));
    // The iterator works on the text set here, and the search below is given the same string, so
    // the offsets agree.
    ASSERT_TRUE(KwBreakIteratorSetText(words, text));
    // The range is both input and output: each search goes on from the end of the range it is
    // given, so an empty range at 0 starts at the beginning of the text.
    KwRange range = {0, 0};
    ASSERT_TRUE(KwBreakIteratorFindNextWord(text, words, range));
    // Two spaces come first, so "hello" covers 2 to 6. The comma at 7 and the space at 8 are
    // skipped, and "world" begins at 9.
    EXPECT_EQ(range.offset, 2u);
    EXPECT_EQ(range.length, 5u);
    ASSERT_TRUE(KwBreakIteratorFindNextWord(text, words, range));
    EXPECT_EQ(range.offset, 9u);
    EXPECT_EQ(range.length, 5u);
    // Nothing is left after "world", which ends at 14, the length of the text.
    EXPECT_FALSE(KwBreakIteratorFindNextWord(text, words, range));
    KwBreakIteratorRelease(words);
    KwValueRelease(text);
}

TEST(BreakIterator, BoundaryQueries) {
    KwStringRef text = MakeNative("One two. Three.");
    struct {
        KwBreakIteratorType type;
        // The first boundary after the start of "One two. Three.": 1 ends the first character, 3
        // ends "One", 4 is where a line may break or the next titled word begins, and 9 starts the
        // second sentence.
        index_t first;
    } kinds[] = {{kKwBreakIteratorTypeCharacter, 1},
                 {kKwBreakIteratorTypeWord, 3},
                 {kKwBreakIteratorTypeLine, 4},
                 {kKwBreakIteratorTypeSentence, 9},
                 {kKwBreakIteratorTypeTitle, 4}};
    for (const auto& kind : kinds) {
        KwBreakIteratorRef iterator;
        ASSERT_TRUE(KwLocaleGetBreakIterator(kKwBasicLocale, kind.type, iterator));
        ASSERT_TRUE(KwBreakIteratorSetText(iterator, text));
        // Setting the text puts the iterator at its start, so the first step gives the first
        // boundary after 0.
        EXPECT_EQ(KwBreakIteratorNext(iterator), kind.first) << kind.type;
        KwBreakIteratorRelease(iterator);
    }
    KwBreakIteratorRef words;
    // A locale shares one iterator per kind, so this is the word iterator that the loop has
    // already moved. Its text is set again rather than relied upon.
    ASSERT_TRUE(KwLocaleGetBreakIterator(kKwBasicLocale, kKwBreakIteratorTypeWord, words));
    ASSERT_TRUE(KwBreakIteratorSetText(words, text));
    // "two" covers 4 to 6, so 4 is a boundary and 5 is inside the word. From 5 the nearest
    // boundaries are 7 after it and 4 before it.
    EXPECT_TRUE(KwBreakIteratorIsBreak(words, 4));
    EXPECT_FALSE(KwBreakIteratorIsBreak(words, 5));
    EXPECT_EQ(KwBreakIteratorFollowing(words, 5), 7);
    EXPECT_EQ(KwBreakIteratorPreceding(words, 5), 4);
    // Offset 15 is the end of the text, and this query leaves the iterator standing there, which
    // the two steps below depend on.
    EXPECT_EQ(KwBreakIteratorFollowing(words, 14), 15);
    EXPECT_EQ(KwBreakIteratorNext(words), -1); // at the end
    EXPECT_EQ(KwBreakIteratorAdvance(words, 1), -1);
    KwBreakIteratorRelease(words);
    KwValueRelease(text);
}
