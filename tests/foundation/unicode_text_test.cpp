// Unicode text operations: filtered comparison and search, hashing, wildcards, normalisation,
// case mapping, folding and collation.
#include "foundation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

// The raw result is passed on rather than reduced to a sign, so a table can pin the exact value as
// well as the order.
int32_t Compare(std::u16string_view left, std::u16string_view right, KwStringOptions option) {
    return KwUnicodeCompare(left.data(), uindex_t(left.size()), false, right.data(),
                            uindex_t(right.size()), false, option);
}

// Copies exactly count units and then frees the buffer, so units dangles once this returns.
// Anything else to be read from the buffer, such as the zero at units[count], has to be checked
// before this call.
std::u16string Take(unichar_t* units, uindex_t count) {
    std::u16string text(units, count);
    KwMemoryDeallocate(units);
    return text;
}

} // namespace

// The result is the difference between the first two codepoints that differ, not just a sign.
// Caselessly, sharp s meets the first S of SS there, and that S counts as its lower-case form,
// giving 0xDF - 0x73 = 108. Sharp s is therefore not expanded to "ss". When one text is a prefix
// of the other, the longer one gives 1 or -1.
TEST(UnicodeCompare, ThreeWayByCodepoint) {
    struct {
        std::u16string_view left, right;
        KwStringOptions option;
        int32_t result;
    } cases[] = {
        {u"abc", u"abd", kKwStringOptionExact, -1},
        {u"abc", u"ab", kKwStringOptionExact, 1},
        {u"ab", u"abc", kKwStringOptionExact, -1},
        {u"abc", u"abc", kKwStringOptionExact, 0},
        {u"Stra\u00DFe", u"STRASSE", kKwStringOptionCaseless, 0x00DF - 's'},
        {u"\u00C4rger", u"\u00E4rger", kKwStringOptionCaseless, 0},
        {u"e\u0301", u"\u00E9", kKwStringOptionNormalized, 0},
        {u"e\u0301", u"\u00E9", kKwStringOptionExact, 'e' - 0xE9},
        {u"\U0001F600", u"\xD83D", kKwStringOptionExact, 0x1F600 - 0xD83D}, // a pair is one
        {u"\xD83D" u"a", u"\xD83D" u"a", kKwStringOptionExact, 0},          // a lone one itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compare(c.left, c.right, c.option), c.result);
}

TEST(UnicodeSearch, PrefixesAndFind) {
    // The text spells the accented letter as two units and the prefix spells it as one, so they
    // can meet only under a normalising option.
    std::u16string_view text = u"e\u0301x", prefix = u"\u00E9";
    uindex_t length = 0;
    EXPECT_TRUE(KwUnicodeBeginsWith(text.data(), 3, false, prefix.data(), 1, false,
                                    kKwStringOptionNormalized, &length));
    // The matched length counts units of the text, not of the prefix: two here, although the
    // prefix has one.
    EXPECT_EQ(length, 2u);
    // The out-parameter for the length is optional, and null is passed here.
    EXPECT_FALSE(KwUnicodeBeginsWith(text.data(), 3, false, prefix.data(), 1, false,
                                     kKwStringOptionExact, nullptr));

    // Left uninitialised, so the offset and length may be read only after the asserted search has
    // succeeded.
    KwRange found;
    std::u16string_view masse = u"Masse", ss = u"ss";
    ASSERT_TRUE(KwUnicodeFind(masse.data(), 5, false, ss.data(), 2, false, kKwStringOptionExact,
                              found));
    EXPECT_EQ(found.offset, 2u);
    EXPECT_EQ(found.length, 2u);
    EXPECT_FALSE(KwUnicodeFind(ss.data(), 2, false, masse.data(), 5, false,
                               kKwStringOptionExact, found)); // needle longer than the text
    // An empty needle is reported as not found rather than as a match at offset 0.
    EXPECT_FALSE(KwUnicodeFind(masse.data(), 5, false, ss.data(), 0, false,
                               kKwStringOptionExact, found));

    uindex_t offset = 0;
    // Offsets count UTF-16 units: a is at 0, the first pair at 1 and 2, b at 3, the second pair at
    // 4 and 5.
    std::u16string_view text2 = u"a\U0001F600b\U0001F600", smile = u"\U0001F600";
    EXPECT_TRUE(KwUnicodeLastIndexOf(text2.data(), 6, false, smile.data(), 2, false,
                                     kKwStringOptionExact, offset));
    EXPECT_EQ(offset, 4u);
    // The character searches take a codepoint, so one value stands for both units of the pair and
    // the offset is that of its lead unit.
    EXPECT_TRUE(KwUnicodeFirstIndexOfChar(text2.data(), 6, 0x1F600, kKwStringOptionExact, offset));
    EXPECT_EQ(offset, 1u);
    EXPECT_TRUE(KwUnicodeLastIndexOfChar(text2.data(), 6, 'B', kKwStringOptionCaseless, offset));
    EXPECT_EQ(offset, 3u);
}

// Every search answers as matching the needle at each position in turn would, forward and backward,
// over pairs, lone surrogates and case.
TEST(UnicodeSearch, FindAgreesWithAMatchAtEveryPosition) {
    // The lone trail surrogate at offset 10 is the same unit as the second half of both emoji, at
    // offsets 2 and 30. A needle of that one unit therefore matches at 2, 10 and 30, but only 10
    // is outside a pair.
    std::u16string_view text = u"x\U0001F600Stra\u00DFE \xDE00 STRASSE \u03A3\u03C3 stra\u00DFe\U0001F600";
    // Some needles have no match, which covers the not-found path: "missing" under both options,
    // and "e " under the exact one, since the text has only a capital E before a space.
    std::u16string_view needles[] = {u"stra\u00DFe", u"\u03C3", u"\U0001F600", u"\xDE00", u"e ",
                                     u"\u00DF", u"missing"};
    for (KwStringOptions option : {kKwStringOptionExact, kKwStringOptionCaseless}) {
        for (size_t n = 0; n < std::size(needles); n++) {
            std::u16string_view needle = needles[n];
            std::vector<uindex_t> starts, ends, whole_starts; // whole: not inside a pair
            for (uindex_t i = 0; i < text.size(); i++) {
                uindex_t length = 0;
                if (KwUnicodeBeginsWith(text.data() + i, uindex_t(text.size() - i), false,
                                        needle.data(), uindex_t(needle.size()), false, option,
                                        &length)) {
                    starts.push_back(i);
                    ends.push_back(i + length);
                    // A start counts as whole unless it splits a lead surrogate from its trail.
                    // For the lone trail needle this keeps 10 and drops 2 and 30.
                    if (i == 0 || !KwUnicodeIsLeadSurrogate(text[i - 1]) ||
                        !KwUnicodeIsTrailSurrogate(text[i]))
                        whole_starts.push_back(i);
                }
            }
            std::string shown =
                "option " + std::to_string(int(option)) + " needle " + std::to_string(n);
            KwRange found{};
            bool any = KwUnicodeFind(text.data(), uindex_t(text.size()), false, needle.data(),
                                     uindex_t(needle.size()), false, option, found);
            // Asserted because front() and back() below need non-empty vectors. A new needle must
            // also match at least once outside a pair if it matches at all, or whole_starts.back()
            // would read an empty vector.
            ASSERT_EQ(any, !starts.empty()) << shown;
            uindex_t last = 0;
            EXPECT_EQ(KwUnicodeLastIndexOf(text.data(), uindex_t(text.size()), false, needle.data(),
                                           uindex_t(needle.size()), false, option, last),
                      any)
                << shown;
            if (any) {
                EXPECT_EQ(found.offset, starts.front()) << shown;
                EXPECT_EQ(found.offset + found.length, ends.front()) << shown;
                EXPECT_EQ(last, whole_starts.back()) << shown; // backward reads whole pairs
            }
        }
    }
}

TEST(UnicodeHash, CaselessHashIgnoresCase) {
    // The upper-case text keeps sharp s instead of using SS, because caseless matching pairs
    // single characters and never equates sharp s with two letters.
    std::u16string_view text = u"Stra\u00DFe \u03C3\u00E9", upper = u"STRA\u00DFE \u03A3\u00C9";
    EXPECT_EQ(KwUnicodeHash(text.data(), uindex_t(text.size()), kKwStringOptionCaseless),
              KwUnicodeHash(upper.data(), uindex_t(upper.size()), kKwStringOptionCaseless));
    // Unequal texts may share a hash in principle, so this holds for these particular texts and is
    // not a general rule.
    EXPECT_NE(KwUnicodeHash(text.data(), uindex_t(text.size()), kKwStringOptionExact),
              KwUnicodeHash(upper.data(), uindex_t(upper.size()), kKwStringOptionExact));
    std::u16string_view composed = u"e\u0301", precomposed = u"\u00E9";
    EXPECT_EQ(KwUnicodeHash(composed.data(), 2, kKwStringOptionNormalized),
              KwUnicodeHash(precomposed.data(), 1, kKwStringOptionNormalized));
}

// What ICU's normaliser says of two texts: equal once both are composed (and, for the folding
// option, folded and composed again).
static bool IcuCallsEqual(std::u16string_view left, std::u16string_view right, bool fold) {
    auto key = [fold](std::u16string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        // Composing before folding matters for marks out of order. Alpha, U+0345, U+0301 is first
        // reordered and composed to U+1FB4. Folded first, U+0345 would become the letter iota and
        // the accent would attach to it instead of to alpha.
        icu::UnicodeString key = nfc->normalize(icu::UnicodeString(text.data(), int32_t(text.size())), status);
        if (fold)
            key = nfc->normalize(key.foldCase(), status);
        // One check covers every step, since ICU calls do nothing once the status holds a failure
        // and leave it set.
        EXPECT_TRUE(U_SUCCESS(status));
        return key;
    };
    return key(left) == key(right);
}

// Decomposed Hangul and the iota subscript U+0345 (a mark whose case folding is a letter) meet
// their composed forms under both normalising options, as ICU's normaliser has it.
TEST(UnicodeCompare, NormalisingOptionsAgreeWithIcu) {
    struct {
        std::u16string_view left, right;
    } pairs[] = {
        {u"\u1112\u1161\u11AB", u"\uD55C"},                  // conjoining jamo, LVT
        {u"\u1100\u1161", u"\uAC00"},                         // LV
        {u"\uAC00\u11A8", u"\uAC01"},                         // LV syllable and a trailing T
        {u"\u1112\u1161\u11AB\uAE00", u"\uD55C\u1100\u1173\u11AF"}, // two syllables, mixed
        {u"\u03B1\u0345", u"\u1FB3"},                         // alpha, iota subscript
        {u"\u0391\u0345", u"\u1FB3"},                         // caselessly only
        {u"\u03B1\u0345\u0301", u"\u1FB4"},                  // marks in another order
        {u"\u03B1\u0301\u0345", u"\u1FB4"},
        {u"\u0345", u"\u03B9"},                                // unequal until folded
    };
    for (const auto& pair : pairs) {
        for (KwStringOptions option : {kKwStringOptionNormalized, kKwStringOptionFolded}) {
            bool fold = option == kKwStringOptionFolded;
            bool expected = IcuCallsEqual(pair.left, pair.right, fold);
            // The index comes from the element's address, so the loop variable must stay a
            // reference into the array.
            std::string shown = "pair " + std::to_string(&pair - pairs) + " option " +
                                std::to_string(int(option));
            EXPECT_EQ(Compare(pair.left, pair.right, option) == 0, expected) << shown;
            // Hashes are compared only for equal pairs, because unequal texts are allowed to
            // collide.
            if (expected) {
                EXPECT_EQ(KwUnicodeHash(pair.left.data(), uindex_t(pair.left.size()), option),
                          KwUnicodeHash(pair.right.data(), uindex_t(pair.right.size()), option))
                    << shown;
            }
        }
    }
}

// A star takes any run of characters, even none, and a question mark takes exactly one codepoint,
// so a surrogate pair counts once. A closing bracket directly after the opening one is a member of
// the set, not its end.
TEST(UnicodeWildcard, Patterns) {
    // The star has to retry later positions: for "*ab?" on "abcabd", the first "ab" lets the
    // question mark take c but leaves "abd" over, so the match succeeds only with the star
    // covering "abc".
    struct {
        std::u16string_view text, pattern;
        KwStringOptions option;
        bool matches;
    } cases[] = {
        {u"abbbc", u"a*c", kKwStringOptionExact, true},
        {u"ac", u"a*c", kKwStringOptionExact, true},
        {u"abbbd", u"a*c", kKwStringOptionExact, false},
        {u"ac", u"a?c", kKwStringOptionExact, false},
        {u"abc", u"a?c", kKwStringOptionExact, true},
        {u"dx", u"[!a-c]x", kKwStringOptionExact, true},
        {u"bx", u"[!a-c]x", kKwStringOptionExact, false},
        {u"]", u"[]]", kKwStringOptionExact, true},
        {u"a", u"[a", kKwStringOptionExact, false}, // a set without its end matches nothing
        {u"", u"*", kKwStringOptionExact, true},
        {u"", u"?", kKwStringOptionExact, false},
        {u"abc", u"a**", kKwStringOptionExact, true},
        {u"ABC", u"a*c", kKwStringOptionCaseless, true},
        {u"e\u0301t\u00E9", u"\u00E9t*", kKwStringOptionNormalized, true},
        {u"abcabd", u"*ab?", kKwStringOptionExact, true},
        {u"\U0001F600", u"?", kKwStringOptionExact, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KwUnicodeWildcardMatch(c.text.data(), uindex_t(c.text.size()), false,
                                         c.pattern.data(), uindex_t(c.pattern.size()), false,
                                         c.option),
                  c.matches)
            << std::string(c.pattern.begin(), c.pattern.end());
}

TEST(UnicodeTransform, NormalisationForms) {
    // The second character is the fi ligature, which has only a compatibility decomposition. NFC
    // and NFD leave it alone, while NFKC and NFKD split it into two letters.
    std::u16string_view composed = u"\u00E9\uFB01", decomposed = u"e\u0301\uFB01";
    // Each successful call hands over a new buffer in units, so every result goes through Take
    // before the next call overwrites the pointer.
    unichar_t* units;
    uindex_t count;
    ASSERT_TRUE(KwUnicodeNormalizeNFD(composed.data(), 2, units, count));
    EXPECT_EQ(Take(units, count), decomposed);
    ASSERT_TRUE(KwUnicodeNormalizeNFC(decomposed.data(), 3, units, count));
    EXPECT_EQ(Take(units, count), composed);
    ASSERT_TRUE(KwUnicodeNormalizeNFKC(composed.data(), 2, units, count));
    EXPECT_EQ(Take(units, count), u"\u00E9fi");
    ASSERT_TRUE(KwUnicodeNormalizeNFKD(composed.data(), 2, units, count));
    EXPECT_EQ(Take(units, count), u"e\u0301fi");
    EXPECT_TRUE(KwUnicodeIsNormalizedNFC(composed.data(), 2));
    EXPECT_FALSE(KwUnicodeIsNormalizedNFD(composed.data(), 2));
    // The ligature alone makes this false, since the accented letter is already composed.
    EXPECT_FALSE(KwUnicodeIsNormalizedNFKC(composed.data(), 2));
    EXPECT_TRUE(KwUnicodeIsNormalizedNFKD(u"e\u0301", 2));
}

TEST(UnicodeTransform, CaseMappingAndFolding) {
    std::u16string_view text = u"Stra\u00DFe \u03A3\u03C3";
    unichar_t* units;
    uindex_t count;
    ASSERT_TRUE(KwUnicodeUppercase(nullptr, text.data(), uindex_t(text.size()), units, count));
    // The result is zero-terminated and count leaves the terminator out. This must be read before
    // Take frees the buffer.
    EXPECT_EQ(units[count], 0);
    // Full upper-casing turns sharp s into SS, so nine units become ten and the result can be
    // longer than the input.
    EXPECT_EQ(Take(units, count), u"STRASSE \u03A3\u03A3");
    ASSERT_TRUE(KwUnicodeLowercase(kKwBasicLocale, text.data(), uindex_t(text.size()), units,
                                   count));
    EXPECT_EQ(units[count], 0);
    // The capital sigma is followed by another letter, so it becomes the ordinary small sigma and
    // not the word-final form.
    EXPECT_EQ(Take(units, count), u"stra\u00DFe \u03C3\u03C3");
    ASSERT_TRUE(KwUnicodeTitlecase(nullptr, u"hello world", 11, units, count));
    EXPECT_EQ(Take(units, count), u"Hello World");
    // Folding is the simple upper-case mapping: sharp s keeps its width.
    ASSERT_TRUE(KwUnicodeFold(text.data(), uindex_t(text.size()), units, count));
    EXPECT_EQ(Take(units, count), u"STRA\u00DFE \u03A3\u03A3");
}

TEST(UnicodeCollate, OptionsOrderAndSortKeys) {
    EXPECT_EQ(KwUnicodeCollateOptionFromCompareOption(kKwStringOptionExact), 15u);
    EXPECT_EQ(KwUnicodeCollateOptionFromCompareOption(kKwStringOptionNormalized), 0x1Fu);
    EXPECT_EQ(KwUnicodeCollateOptionFromCompareOption(kKwStringOptionCaseless), 3u);
    EXPECT_EQ(KwUnicodeCollateOptionFromCompareOption(kKwStringOptionFolded), 0x12u);

    std::u16string_view a = u"apple", b = u"Banana", a_upper = u"APPLE";
    // Plain codepoint order would put "Banana" first, as B is 0x42 and a is 0x61. Collation ranks
    // by letter before case.
    EXPECT_EQ(KwUnicodeCollate(nullptr, 3, a.data(), 5, b.data(), 6), -1);
    EXPECT_EQ(KwUnicodeCollate(nullptr, 3, b.data(), 6, a.data(), 5), 1);
    EXPECT_NE(KwUnicodeCollate(nullptr, 3, a.data(), 5, a_upper.data(), 5), 0);
    EXPECT_EQ(KwUnicodeCollate(nullptr, 2, a.data(), 5, a_upper.data(), 5), 0); // secondary
    // With the numeric option digit runs compare as numbers, so 10 follows 9. Without it the first
    // digits decide, and 1 comes before 9.
    EXPECT_EQ(KwUnicodeCollate(nullptr, 3 | kKwUnicodeCollateOptionNumeric, u"a10", 3, u"a9", 2),
              1);
    EXPECT_EQ(KwUnicodeCollate(nullptr, 3, u"a10", 3, u"a9", 2), -1);

    uint8_t *key_a, *key_b;
    uindex_t length_a, length_b;
    ASSERT_TRUE(KwUnicodeCollateSortKey(nullptr, 3, a.data(), 5, key_a, length_a));
    ASSERT_TRUE(KwUnicodeCollateSortKey(nullptr, 3, b.data(), 6, key_b, length_b));
    // Sort keys are ordered as unsigned bytes, and std::string compares its chars that way even
    // where char is signed. Passing the lengths keeps zero bytes in the comparison. The result
    // must agree with the -1 that collating the same two texts gave above.
    EXPECT_LT(std::string(reinterpret_cast<char*>(key_a), length_a),
              std::string(reinterpret_cast<char*>(key_b), length_b));
    // The caller owns both keys, and the strings compared above were copies.
    KwMemoryDeallocate(key_a);
    KwMemoryDeallocate(key_b);
}
