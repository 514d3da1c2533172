// Strings: equality, ordering, hashing, search and delimited regions under every compare option.
#include "foundation.h"
#include "name-internal.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using test_values::MakeUnits;


// The same text kept as UTF-16, although every character has a native form.
KwStringRef MakeConverted(const char* text) {
    // The string starts from C text; asking for its character pointer is what makes it hold UTF-16
    // from then on.
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    EXPECT_NE(KwStringGetCharPtr(string), nullptr);
    return string;
}

using test_values::MakeNative;

} // namespace

TEST(StringEquality, ExactAcrossForms) {
    // Each row owns the two strings created in its initialiser, and the loop releases them after
    // use, so a string must not be shared between rows.
    struct {
        KwStringRef left, right;
        bool equal;
        const char* what;
    } cases[] = {
        {MakeNative("abc"), MakeNative("abc"), true, "native pair"},
        {MakeNative("abc"), MakeNative("abd"), false, "native pair, one byte differs"},
        {MakeNative("abc"), MakeNative("ab"), false, "native pair, lengths differ"},
        {MakeNative("ABC"), MakeNative("abc"), false, "case matters"},
        {MakeNative("a\x80"), MakeConverted("a\x80"), true, "native and UTF-16 of the same text"},
        {MakeConverted("a\x80"), MakeNative("a\x81"), false, "native and UTF-16, one unit differs"},
        {MakeUnits(u"a\u03A9"), MakeUnits(u"a\u03A9"), true, "UTF-16 pair"},
        {MakeUnits(u"a\u03A9"), MakeUnits(u"a\u03A8"), false, "UTF-16 pair, one unit differs"},
        {MakeNative("a?"), MakeUnits(u"a\u03A9"), false,
         "no native form, so no native text equals it"},
        {MakeNative("\xE9"), MakeUnits(u"e\u0301"), false, "exact comparison does not normalise"},
        {MakeNative(""), MakeUnits(u""), true, "both empty"},
        {MakeNative(""), MakeNative("a"), false, "one empty"},
    };
    for (const auto& c : cases) {
        // Each pair is compared both ways round, because with mixed forms the native string may be
        // on either side and the answer must not depend on it.
        EXPECT_EQ(KwStringIsEqualTo(c.left, c.right, kKwStringOptionExact), c.equal) << c.what;
        EXPECT_EQ(KwStringIsEqualTo(c.right, c.left, kKwStringOptionExact), c.equal) << c.what;
        // The generic value comparison must agree with the exact string comparison, since strings
        // also meet as plain values.
        EXPECT_EQ(KwValueIsEqualTo(c.left, c.right), c.equal) << c.what;
        // Hashes are compared only for equal pairs; unequal texts are free to share a hash.
        if (c.equal) {
            EXPECT_EQ(KwStringHash(c.left, kKwStringOptionExact),
                      KwStringHash(c.right, kKwStringOptionExact))
                << c.what;
        }
        KwValueRelease(c.left);
        KwValueRelease(c.right);
    }
}

TEST(StringEquality, NullCountsAsEmpty) {
    EXPECT_TRUE(KwStringIsEqualTo(nullptr, kKwEmptyString, kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsEqualTo(nullptr, nullptr, kKwStringOptionExact));
    // A null counts as empty and not as a wildcard, so it differs from any string that has text.
    EXPECT_FALSE(KwStringIsEqualTo(kKwTrueString, nullptr, kKwStringOptionExact));
}

TEST(StringEquality, MutableStringsCompareByTheirText) {
    KwStringRef source = MakeNative("abc");
    KwStringRef mutable_copy;
    // The copy can be edited but holds the same text; equality and hash must go by that text and
    // not by mutability.
    ASSERT_TRUE(KwStringMutableCopy(source, mutable_copy));
    EXPECT_TRUE(KwStringIsEqualTo(mutable_copy, source, kKwStringOptionExact));
    EXPECT_EQ(KwStringHash(mutable_copy, kKwStringOptionExact),
              KwStringHash(source, kKwStringOptionExact));
    KwValueRelease(mutable_copy);
    KwValueRelease(source);
}

// Each UTF-16 unit feeds two bytes into the hash, low byte first. The native byte 0x80 stands for
// U+20AC, so it goes in as 0xAC and then 0x20, which turns 0x811C9DC5 into 0x8892CC71. The empty
// string feeds nothing and keeps the FNV starting value 0x811C9DC5. These fixed numbers pin the
// function itself, not just agreement between the two forms.
TEST(StringHash, IsFnv1aOverTheUnicodeUnits) {
    struct {
        KwStringRef string;
        hash_t hash;
    } cases[] = {
        {MakeNative(""), 0x811C9DC5u},
        {MakeNative("abc"), 0xAE1E997Du},
        {MakeConverted("abc"), 0xAE1E997Du},
        {MakeNative("\x80"), 0x8892CC71u}, // hashed as U+20AC, not as the byte
        {MakeUnits(u"\u20AC"), 0x8892CC71u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KwStringHash(c.string, kKwStringOptionExact), c.hash)
            << KwStringGetLength(c.string);
        // The generic value hash of a string must be its exact hash.
        EXPECT_EQ(KwValueHash(c.string), c.hash);
        KwValueRelease(c.string);
    }
}

TEST(StringHash, CodepointsBeyondTheBasicPlaneAreCutTo16Bits) {
    // A surrogate pair is joined before it is hashed: U+1F600 loses its upper bits and goes in as
    // 0xF600, the same as the single unit U+F600. Hashing the first surrogate alone would match
    // the lone 0xD83D instead.
    KwStringRef pair = MakeUnits(u"a\U0001F600");
    KwStringRef cut = MakeUnits(u"a\uF600");
    KwStringRef lone = MakeUnits(u"a\xD83D");
    EXPECT_EQ(KwStringHash(pair, kKwStringOptionExact), KwStringHash(cut, kKwStringOptionExact));
    EXPECT_NE(KwStringHash(pair, kKwStringOptionExact), KwStringHash(lone, kKwStringOptionExact));
    // The shared hash is a collision only. Equality must still look at the full text.
    EXPECT_FALSE(KwStringIsEqualTo(pair, cut, kKwStringOptionExact));
    for (KwStringRef s : {pair, cut, lone})
        KwValueRelease(s);
}

namespace {

// A UTF-16 string whose flags have been settled by the analysis.
KwStringRef MakeAnalysed(std::u16string_view units) {
    KwStringRef string = MakeUnits(units);
    // Called for the flags it settles, so its result is dropped. Rows built with MakeUnits skip
    // this step, which lets the tests cover both starting states.
    KwStringIsTrivial(string);
    return string;
}

// Takes one reference per entry, so a string belongs in the list once for each reference held.
void ReleaseAll(std::initializer_list<KwStringRef> strings) {
    for (KwStringRef s : strings)
        KwValueRelease(s);
}

} // namespace

TEST(StringEquality, UnderEveryOptionAndAlwaysWithMatchingHashes) {
    // The less obvious rows rest on Unicode mappings. U+212B normalises to U+00C5, which has a
    // native byte, so it matches under normalisation alone; caseless alone also works because both
    // fold to U+00E5. The micro sign U+00B5 and capital mu U+039C both fold to U+03BC, so a native
    // character can fold to one outside the native set. Folding maps one character to one
    // character, so sharp s cannot become two letters.
    struct {
        KwStringRef left, right;
        // The index is the option's number: 0 exact, 1 normalised, 2 caseless, 3 both. The native
        // 0xC9 against e with U+0301 shows the difference: composing gives a small e acute, which
        // still needs folding to match the capital, so only entry 3 is true.
        bool equal[4]; // options 0 to 3
        const char* what;
    } cases[] = {
        {MakeNative("ABC"), MakeNative("abc"), {false, false, true, true}, "native case"},
        {MakeNative("\xC9t\xE9"), MakeNative("\xE9T\xC9"), {false, false, true, true},
         "native Latin-1 letters"},
        {MakeNative("\x8A"), MakeConverted("\x9A"), {false, false, true, true}, "S caron, mixed"},
        {MakeNative("\xE9"), MakeUnits(u"e\u0301"), {false, true, false, true},
         "normalisation joins e and its mark"},
        {MakeNative("\xE9"), MakeAnalysed(u"e\u0301"), {false, true, false, true},
         "the same after the analysis ran"},
        {MakeNative("\xC9"), MakeAnalysed(u"e\u0301"), {false, false, false, true},
         "caseless and normalised"},
        {MakeNative("k"), MakeAnalysed(u"\u212A"), {false, false, true, true},
         "Kelvin sign folds to k"},
        {MakeNative("\xC5"), MakeAnalysed(u"\u212B"), {false, true, true, true},
         "Angstrom sign normalises to A ring and folds to its lower case"},
        {MakeNative("\xB5"), MakeUnits(u"\u039C"), {false, false, true, true},
         "micro sign and Greek capital mu"},
        {MakeNative("\xB5"), MakeConverted("\xB5"), {true, true, true, true}, "micro, mixed"},
        {MakeUnits(u"Stra\u00DFe\u03A9"), MakeUnits(u"STRASSE\u03A9"), {false, false, false, false},
         "sharp s does not fold to ss"},
        {MakeNative("a\r\n"), MakeAnalysed(u"a\r\n"), {true, true, true, true},
         "a multi-unit grapheme of native characters"},
    };
    for (const auto& c : cases) {
        // The numbers are cast straight to KwStringOptions, so this loop and the four-entry tables
        // depend on the enum values being 0 to 3 in that order.
        for (uint32_t option = 0; option < 4; option++) {
            KwStringOptions o = KwStringOptions(option);
            EXPECT_EQ(KwStringIsEqualTo(c.left, c.right, o), c.equal[option])
                << c.what << ", option " << option;
            EXPECT_EQ(KwStringIsEqualTo(c.right, c.left, o), c.equal[option])
                << c.what << ", option " << option;
            // Ordering must return 0 for exactly the pairs that equality accepts; otherwise a
            // sorted lookup and a hashed one could disagree about the same key.
            EXPECT_EQ(KwStringCompareTo(c.left, c.right, o) == 0, c.equal[option])
                << c.what << ", option " << option;
            // Equality under an option is usable for keys only if the hash under that same option
            // agrees, whichever form each side has.
            if (c.equal[option]) {
                EXPECT_EQ(KwStringHash(c.left, o), KwStringHash(c.right, o))
                    << c.what << ", option " << option;
            }
        }
        ReleaseAll({c.left, c.right});
    }
}

TEST(StringEquality, CannotEqualNativeOnlyWhereFoldingCannotHelp) {
    KwStringRef omega = MakeUnits(u"a\u03A9");
    KwStringRef kelvin = MakeAnalysed(u"\u212A");
    KwStringRef converted = MakeConverted("abc");
    // True is a promise that no native string can match, so it needs proof: omega has no native
    // form, and exact comparison cannot change that.
    EXPECT_TRUE(KwStringCantBeEqualToNative(omega, kKwStringOptionExact));
    // The Kelvin sign is not native either, but it folds to k and normalises to K, so under both
    // options a native text might match and the shortcut must not rule it out.
    EXPECT_FALSE(KwStringCantBeEqualToNative(kelvin, kKwStringOptionCaseless));
    EXPECT_FALSE(KwStringCantBeEqualToNative(kelvin, kKwStringOptionNormalized));
    // UTF-16 storage alone proves nothing: the text "abc" has a native form.
    EXPECT_FALSE(KwStringCantBeEqualToNative(converted, kKwStringOptionExact));
    ReleaseAll({omega, kelvin, converted});
}

TEST(StringEquality, SubstringsAndNativeChars) {
    KwStringRef text = MakeNative("Hello World");
    KwStringRef world = MakeUnits(u"WORLD");
    // A count of UINT32_MAX means up to the end of the string: offset 6 leaves the five characters
    // of "World".
    EXPECT_TRUE(KwStringSubstringIsEqualTo(text, 6, UINT32_MAX, world, kKwStringOptionCaseless));
    EXPECT_FALSE(KwStringSubstringIsEqualTo(text, 6, UINT32_MAX, world, kKwStringOptionExact));
    // Compares 'H' at 0 with 'D' at 4, one character each.
    EXPECT_FALSE(KwStringSubstringIsEqualToSubstring(text, 0, 1, world, 4, 1,
                                                     kKwStringOptionExact));
    // Offset 10 is the last of 11 characters, so the count of 5 is cut to 1 and 'd' is compared
    // with 'D'.
    EXPECT_TRUE(KwStringSubstringIsEqualToSubstring(text, 10, 5, world, 4, 1,
                                                    kKwStringOptionCaseless));
    EXPECT_TRUE(KwStringIsEqualToCString(world, "world", kKwStringOptionCaseless));
    EXPECT_FALSE(KwStringIsEqualToCString(world, "world", kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsEqualToCString(kKwEmptyString, "", kKwStringOptionExact));
    ReleaseAll({text, world});
}

TEST(StringOrdering, NativeByByteUnicodeByCodepoint) {
    KwStringRef a = MakeNative("a"), ab = MakeNative("ab");
    KwStringRef euro = MakeNative("\x80"), e_acute = MakeNative("\xE9");
    KwStringRef euro_units = MakeConverted("\x80");
    // When one text is a prefix of the other, the shorter one comes first.
    EXPECT_LT(KwStringCompareTo(a, ab, kKwStringOptionExact), 0);
    // Two native strings are ordered by byte, and 0x80 is below 0xE9.
    EXPECT_LT(KwStringCompareTo(euro, e_acute, kKwStringOptionExact), 0);
    // The same two texts come out the other way once one is UTF-16, because now U+20AC is compared
    // with U+00E9. The order of strings therefore depends on their form, while equality does not.
    EXPECT_GT(KwStringCompareTo(euro_units, e_acute, kKwStringOptionExact), 0);
    KwStringRef upper = MakeNative("ABC"), abd = MakeNative("abd");
    // The result is the difference of the first characters that differ after folding, here 'c' -
    // 'd' = -1, and not just a sign.
    EXPECT_EQ(KwStringCompareTo(upper, abd, kKwStringOptionCaseless), 'c' - 'd');
    ReleaseAll({a, ab, euro, e_acute, euro_units, upper, abd});
}

TEST(StringHash, CaselessAndAcrossForms) {
    KwStringRef upper = MakeNative("ABC"), lower = MakeNative("abc");
    KwStringRef units = MakeUnits(u"abc"), greek = MakeUnits(u"\u00C4rger \u03A3\u03B1");
    KwStringRef greek_upper = MakeUnits(u"\u00C4RGER \u03A3\u0391");
    EXPECT_EQ(KwStringHash(lower, kKwStringOptionExact), KwStringHash(units, kKwStringOptionExact));
    EXPECT_NE(KwStringHash(upper, kKwStringOptionExact), KwStringHash(lower, kKwStringOptionExact));
    EXPECT_EQ(KwStringHash(upper, kKwStringOptionCaseless),
              KwStringHash(lower, kKwStringOptionCaseless));
    EXPECT_EQ(KwStringHash(upper, kKwStringOptionCaseless),
              KwStringHash(units, kKwStringOptionCaseless));
    // The two texts differ in the case of "rger" and of the last letter, alpha, so Latin and Greek
    // letters must both be folded before hashing in UTF-16 text.
    EXPECT_EQ(KwStringHash(greek, kKwStringOptionCaseless),
              KwStringHash(greek_upper, kKwStringOptionCaseless));
    ReleaseAll({upper, lower, units, greek, greek_upper});
}

// Under the names' option, texts that differ only in their last character hash to values that
// differ by those characters (tables place keys made in order near each other), in either form;
// a difference before the last character spreads the hash as ever.
TEST(StringHash, NamesKeepTheirLastCharacterApart) {
    KwStringRef k10 = MakeNative("k10"), k11 = MakeNative("K11"), k19 = MakeUnits(u"k19");
    KwStringRef k20 = MakeNative("k20"), sigma = MakeUnits(u"k1\u03A3");
    KwStringRef sigma_lower = MakeUnits(u"K1\u03C3");
    // "k10" is the reference point: the other expected values are this hash with '0' exchanged for
    // another last character.
    hash_t base = KwStringHash(k10, kKwNameKeyOption);
    // The names' option folds case, so "K11" counts as "k11", and '1' - '0' = 1. For "k19" the
    // step is 9, although that string is UTF-16.
    EXPECT_EQ(KwStringHash(k11, kKwNameKeyOption), base + 1);
    EXPECT_EQ(KwStringHash(k19, kKwNameKeyOption), base + 9);
    // Capital sigma folds to U+03C3, so that value takes the place of '0'. Capital and small sigma
    // land on the same hash.
    EXPECT_EQ(KwStringHash(sigma, kKwNameKeyOption), base - '0' + 0x03C3);
    EXPECT_EQ(KwStringHash(sigma_lower, kKwNameKeyOption), base - '0' + 0x03C3);
    // Here the change is in the middle character. The subtraction wraps around, so the smaller of
    // apart and its negation is the distance in either direction. Exchanging a last character of
    // 16 bits moves the hash by less than 0x10000, so a larger distance shows that this difference
    // was mixed in.
    hash_t apart = KwStringHash(k20, kKwNameKeyOption) - base;
    EXPECT_GT(std::min(apart, 0u - apart), 0x10000u);
    ReleaseAll({k10, k11, k19, k20, sigma, sigma_lower});
}

// The last character is the last one after folding and normalisation: a decomposed accent is not
// kept apart on its own, so every form and case of a key hashes as its native text does.
TEST(StringHash, NamesKeepApartTheLastNormalisedCharacter) {
    // The decomposed forms end in the unit U+0301, the composed ones in an e acute. If the last
    // raw unit were the one kept apart, the same name would hash differently in the two spellings
    // and a lookup with the other spelling would miss.
    KwStringRef native = MakeNative("caf\xe9"), decomposed = MakeUnits(u"cafe\u0301");
    KwStringRef upper = MakeUnits(u"CAF\u00c9"), upper_decomposed = MakeUnits(u"CAFE\u0301");
    hash_t hash = KwStringHash(native, kKwNameKeyOption);
    for (KwStringRef other : {decomposed, upper, upper_decomposed})
        EXPECT_EQ(KwStringHash(other, kKwNameKeyOption), hash) << KwStringGetLength(other);
    ReleaseAll({native, decomposed, upper, upper_decomposed});
}

TEST(StringSearch, NativeKernel) {
    struct {
        const char* haystack;
        const char* needle;
        KwStringOptions option;
        // Matches are counted without overlap: "aaaa" holds "aa" twice, at 0 and 2.
        uindex_t count;
        uindex_t first; // UINT32_MAX: not found
        // The last match is found from the end and need not be one of those counted from the
        // front: in "aaa" the count is 1 with the first match at 0, yet the last is at 1.
        uindex_t last;
    } cases[] = {
        {"aaaa", "aa", kKwStringOptionExact, 2, 0, 2},
        {"aaa", "aa", kKwStringOptionExact, 1, 0, 1},
        {"Hello WORLD world", "world", kKwStringOptionCaseless, 2, 6, 12},
        {"Hello WORLD world", "world", kKwStringOptionExact, 1, 12, 12},
        {"a,b;c", ";", kKwStringOptionCaseless, 1, 3, 3},
        {"x\xC9X\xE9", "\xE9", kKwStringOptionCaseless, 2, 1, 3},
        {"AaAa", "aa", kKwStringOptionCaseless, 2, 0, 2}, // each case of the first letter
        {"wxWoRlD", "world", kKwStringOptionCaseless, 1, 2, 2},
        {"abcAB", "ab", kKwStringOptionCaseless, 2, 0, 3},
        {"\x9Fx\xFF", "\xFF", kKwStringOptionCaseless, 2, 0, 2}, // y with diaeresis
        {"nnNeedle", "needle", kKwStringOptionCaseless, 1, 2, 2},
        {"abc", "abcd", kKwStringOptionExact, 0, UINT32_MAX, UINT32_MAX},
    };
    for (const auto& c : cases) {
        KwStringRef haystack = MakeNative(c.haystack), needle = MakeNative(c.needle);
        EXPECT_EQ(KwStringCount(haystack, 0, UINT32_MAX, needle, c.option), c.count) << c.haystack;
        // Preset to the not-found mark, as the calls' own results are not checked here. It is set
        // again before the backward search, so that an offset left by the first search cannot pass
        // for its answer.
        uindex_t offset = UINT32_MAX;
        KwStringFirstIndexOf(haystack, needle, 0, c.option, offset);
        EXPECT_EQ(offset, c.first) << c.haystack;
        offset = UINT32_MAX;
        KwStringLastIndexOf(haystack, needle, UINT32_MAX, c.option, offset);
        EXPECT_EQ(offset, c.last) << c.haystack;
        ReleaseAll({haystack, needle});
    }
}

// Text and needle have opposite case in all 70 characters, and the last letter differs from the 69
// before it. A caseless match must therefore compare right to the end, and an exact search has
// nothing to find.
TEST(StringSearch, LongCaselessNeedles) {
    std::string word(70, 'x');
    word[69] = 'Y';
    std::string text = "--" + word + "--";
    std::string lowered(70, 'X');
    lowered[69] = 'y';
    KwStringRef haystack = MakeNative(text.c_str()), needle = MakeNative(lowered.c_str());
    KwRange found;
    ASSERT_TRUE(KwStringFind(haystack, 0, UINT32_MAX, needle, kKwStringOptionCaseless, &found));
    // The match begins after the two dashes.
    EXPECT_EQ(found.offset, 2u);
    EXPECT_EQ(found.length, 70u);
    EXPECT_FALSE(KwStringFind(haystack, 0, UINT32_MAX, needle, kKwStringOptionExact, &found));
    ReleaseAll({haystack, needle});
}

TEST(StringSearch, EdgeCases) {
    KwStringRef abc = MakeNative("abc"), bc = MakeNative("bc"), empty = MakeNative("");
    uindex_t offset = 0;
    // An empty needle is never found, not even in an empty string, and null behaves as an empty
    // needle. Callers that want "empty matches" must test for it themselves.
    EXPECT_FALSE(KwStringContains(abc, empty, kKwStringOptionExact));
    EXPECT_FALSE(KwStringContains(empty, empty, kKwStringOptionExact));
    EXPECT_FALSE(KwStringContains(abc, nullptr, kKwStringOptionExact));
    // The number is an exclusive end that the whole match must fit under. "bc" covers 1 and 2, so
    // it fits under 3 but not under 2, which is why the later search with 2 fails.
    EXPECT_TRUE(KwStringLastIndexOf(abc, bc, 3, kKwStringOptionExact, offset));
    EXPECT_EQ(offset, 1u);
    EXPECT_TRUE(KwStringLastIndexOf(abc, abc, 3, kKwStringOptionExact, offset));
    EXPECT_EQ(offset, 0u);
    EXPECT_FALSE(KwStringLastIndexOf(abc, bc, 2, kKwStringOptionExact, offset));
    EXPECT_TRUE(KwStringFirstIndexOfChar(abc, 'C', 0, kKwStringOptionCaseless, offset));
    EXPECT_EQ(offset, 2u);
    // A character beyond 16 bits has no native form, so native text cannot contain it.
    EXPECT_FALSE(KwStringFirstIndexOfChar(abc, 0x1F600, 0, kKwStringOptionExact, offset));
    KwStringRef xk = MakeNative("xk");
    EXPECT_TRUE(KwStringFirstIndexOfChar(xk, 0x212A, 0, kKwStringOptionCaseless, offset));
    EXPECT_EQ(offset, 1u); // the Kelvin sign folds to a native letter
    KwValueRelease(xk);
    EXPECT_EQ(KwStringCountChar(abc, 0, UINT32_MAX, 'B', kKwStringOptionCaseless), 1u);
    ReleaseAll({abc, bc, empty});
}

// Characters below "A" are searched byte by byte in native text under every option, and in the
// clamped range only; the same searches over UTF-16 text agree.
TEST(StringSearch, UncasedCharactersInRanges) {
    // Both texts are 7 units long, with commas at 1, 3 and 6 and the line feed at 5. Each is
    // released at the end of its own pass.
    for (KwStringRef text : {MakeNative("a,b,c\n,"), MakeUnits(u"a,b,c\n,")}) {
        const struct {
            codepoint_t unit;
            // start and count select a range that is cut to the text. Start 2 with count 3 covers
            // units 2 to 4 and finds the comma at 3; start 4 with count 2 covers 4 and 5 and
            // misses the one at 6. A start at or past the end gives an empty range and a plain
            // false.
            uindex_t start, count;
            KwStringOptions option;
            bool found;
            uindex_t offset;
        } cases[] = {
            {',', 0, UINT32_MAX, kKwStringOptionCaseless, true, 1},
            {',', 2, 3, kKwStringOptionExact, true, 3},
            {',', 4, 2, kKwStringOptionCaseless, false, 0},
            {'\n', 0, UINT32_MAX, kKwStringOptionExact, true, 5},
            {',', 6, UINT32_MAX, kKwStringOptionCaseless, true, 6},
            {',', 7, 5, kKwStringOptionExact, false, 0}, // the range starts at the end
            {',', 40, 5, kKwStringOptionExact, false, 0},
        };
        for (const auto& c : cases) {
            uindex_t offset = 99;
            EXPECT_EQ(KwStringFirstIndexOfCharInRange(text, c.unit, c.start, c.count, c.option,
                                                      offset),
                      c.found)
                << c.start << " native " << KwStringIsNative(text);
            // The offset has a meaning only after a hit, so failed rows leave it unchecked.
            if (c.found) {
                EXPECT_EQ(offset, c.offset) << c.start;
            }
        }
        KwValueRelease(text);
    }
}

TEST(StringSearch, UnicodeFindReportsUnitsOfTheSearchedText) {
    struct {
        std::u16string_view haystack;
        std::u16string_view needle;
        KwStringOptions option;
        bool found;
        KwRange range;
    } cases[] = {
        {u"a,b\u03A9,c", u",", kKwStringOptionCaseless, true, {1, 1}},
        {u"Masse\u03A9", u"ss", kKwStringOptionExact, true, {2, 2}},
        {u"x\u03A9WORLD", u"world", kKwStringOptionCaseless, true, {2, 5}},
        {u"xe\u0301y", u"\u00E9", kKwStringOptionNormalized, true, {1, 2}}, // 2 text units
        {u"xe\u0301y", u"e", kKwStringOptionNormalized, false, {0, 0}},
        {u"a\u0344", u"\u0308\u0301", kKwStringOptionNormalized, true, {1, 1}}, // not past the end
        {u"\U0001F600", u"\xDE00", kKwStringOptionExact, true, {1, 1}}, // every unit is a start
    };
    for (const auto& c : cases) {
        KwStringRef haystack = MakeUnits(c.haystack), needle = MakeUnits(c.needle);
        KwRange range = {0, 0};
        EXPECT_EQ(KwStringFind(haystack, 0, UINT32_MAX, needle, c.option, &range), c.found);
        if (c.found) {
            EXPECT_EQ(range.offset, c.range.offset);
            EXPECT_EQ(range.length, c.range.length);
            // Using the needle's length for the U+0344 row would give 1 + 2 = 3 in a text of 2
            // units; this check catches such a range.
            EXPECT_LE(range.offset + range.length, KwStringGetLength(haystack));
        }
        ReleaseAll({haystack, needle});
    }
}

TEST(StringSearch, MixedFormsCount) {
    KwStringRef text = MakeNative("e\xE9 \xE9");
    KwStringRef composed = MakeUnits(u"e\u0301");
    KwStringRef omega = MakeUnits(u"\u03A9");
    // Normalised, the needle is one e acute, which stands at 1 and 3 of the native text. The plain
    // e at 0 does not count.
    EXPECT_EQ(KwStringCount(text, 0, UINT32_MAX, composed, kKwStringOptionNormalized), 2u);
    EXPECT_EQ(KwStringCount(text, 0, UINT32_MAX, omega, kKwStringOptionExact), 0u);
    // The needle is longer than the text it is sought in, so the count is 0.
    EXPECT_EQ(KwStringCount(composed, 0, UINT32_MAX, text, kKwStringOptionExact), 0u);
    ReleaseAll({text, composed, omega});
}

TEST(StringAffix, PrefixesSuffixesAndSharedRuns) {
    KwStringRef text = MakeNative("Hello World"), hello = MakeUnits(u"HELLO");
    KwStringRef composed = MakeUnits(u"e\u0301x"), e_acute = MakeNative("\xE9");
    uindex_t length = 0;
    EXPECT_TRUE(KwStringBeginsWith(text, hello, kKwStringOptionCaseless, &length));
    EXPECT_EQ(length, 5u);
    // The length output is optional and may be null.
    EXPECT_FALSE(KwStringBeginsWith(text, hello, kKwStringOptionExact, nullptr));
    EXPECT_TRUE(KwStringEndsWithCString(text, "WORLD", kKwStringOptionCaseless));
    EXPECT_TRUE(KwStringBeginsWithCString(hello, "HEL", kKwStringOptionExact));
    EXPECT_TRUE(KwStringBeginsWith(composed, e_acute, kKwStringOptionNormalized, &length));
    // The length is how much of the text was matched, e and its mark, so it is 2 although the
    // prefix itself has one character. Cutting the text by the prefix's length would leave the
    // mark behind.
    EXPECT_EQ(length, 2u);
    // The result is true only when the whole second string is shared, but the length is reported
    // either way: 'H' agrees and 'e' against 'E' does not, so 1.
    EXPECT_FALSE(KwStringSharedPrefix(text, 0, UINT32_MAX, hello, kKwStringOptionExact, length));
    EXPECT_EQ(length, 1u);
    // The range limits the text to "Hello", and the suffix is measured from the end of that range,
    // not of the string.
    EXPECT_TRUE(KwStringSharedSuffix(text, 0, 5, hello, kKwStringOptionCaseless, length));
    EXPECT_EQ(length, 5u);
    ReleaseAll({text, hello, composed, e_acute});
}

TEST(StringDelimited, RegionsAndOffsetsInBothForms) {
    for (bool utf16 : {false, true}) {
        // The same expectations run on native and on UTF-16 text, while the delimiter stays
        // native, so the second pass also covers mixed forms.
        KwStringRef text = utf16 ? MakeConverted("a,b,c,d") : MakeNative("a,b,c,d");
        KwStringRef comma = MakeNative(",");
        KwRange range;
        // The text splits into a, b, c and d at offsets 0, 2, 4 and 6. Skipping 1 and taking 2
        // gives "b,c", which is {2, 3} with the inner comma included. Taking 9 after 3 stops at
        // the end with "d". Skipping more pieces than exist gives an empty range at the end, {7,
        // 0}, and taking 0 gives {0, 0} whatever is skipped.
        struct {
            uindex_t skip, take;
            KwRange expected;
        } regions[] = {{1, 2, {2, 3}}, {5, 1, {7, 0}}, {0, 1, {0, 1}}, {3, 9, {6, 1}}, {1, 0, {0, 0}}};
        for (const auto& r : regions) {
            ASSERT_TRUE(KwStringForwardDelimitedRegion(text, 0, UINT32_MAX, comma, r.skip, r.take,
                                                       kKwStringOptionExact, range));
            EXPECT_EQ(range.offset, r.expected.offset) << r.skip << "," << r.take << " " << utf16;
            EXPECT_EQ(range.length, r.expected.length) << r.skip << "," << r.take << " " << utf16;
        }
        KwStringRef c = MakeNative("c");
        uindex_t delimiters = 0;
        KwRange found, before, after;
        // The search sees only "a,b,c". The needle is at 4 with two commas before it, the nearer
        // one at 3. The comma at 5 lies outside the range, so after is an empty range at the
        // range's end.
        ASSERT_TRUE(KwStringDelimitedOffset(text, 0, 5, c, comma, 0, kKwStringOptionExact,
                                            &delimiters, &found, &before, &after));
        EXPECT_EQ(delimiters, 2u);
        EXPECT_EQ(found.offset, 4u);
        EXPECT_EQ(found.length, 1u);
        EXPECT_EQ(before.offset, 3u);
        EXPECT_EQ(before.length, 1u);
        EXPECT_EQ(after.offset, 5u);
        EXPECT_EQ(after.length, 0u);
        // Skipping past the delimiter before the needle leaves that delimiter as the one before.
        ASSERT_TRUE(KwStringDelimitedOffset(text, 0, UINT32_MAX, c, comma, 2, kKwStringOptionExact,
                                            &delimiters, nullptr, &before, &after));
        EXPECT_EQ(delimiters, 2u);
        EXPECT_EQ(before.offset, 3u);
        EXPECT_EQ(after.offset, 5u);
        EXPECT_EQ(after.length, 1u);
        // Skipping three delimiters leaves only "d" to search, so the needle is not found. It also
        // shows that all four outputs may be null.
        EXPECT_FALSE(KwStringDelimitedOffset(text, 0, UINT32_MAX, c, comma, 3,
                                             kKwStringOptionExact, nullptr, nullptr, nullptr,
                                             nullptr));
        ReleaseAll({text, comma, c});
    }
}

TEST(StringWildcard, MatchesRangesOfEitherForm) {
    KwStringRef text = MakeNative("xABBBCx"), pattern = MakeUnits(u"a*c");
    // Start 1 and count 5 select "ABBBC", which the pattern must cover from end to end. Over the
    // whole text the surrounding x characters make the same pattern fail, so a match somewhere
    // inside is not enough.
    EXPECT_TRUE(KwStringWildcardMatch(text, 1, 5, pattern, kKwStringOptionCaseless));
    EXPECT_FALSE(KwStringWildcardMatch(text, 1, 5, pattern, kKwStringOptionExact));
    EXPECT_FALSE(KwStringWildcardMatch(text, 0, UINT32_MAX, pattern, kKwStringOptionCaseless));
    ReleaseAll({text, pattern});
}
