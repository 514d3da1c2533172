// Names: interning by exact text, shared caseless keys, comparison options and the name table.
#include "foundation.h"
#include "value-test-helpers.h"
#include "name-internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using test_values::MakeNative;

// Makes a name from native text, giving up the temporary string in the same call. The caller owns
// the returned reference.
KwNameRef Name(const char* text) {
    KwNameRef name;
    EXPECT_TRUE(KwNameCreateAndRelease(MakeNative(text), name));
    return name;
}

KwNameRef NameWithChars(std::u16string text) {
    KwNameRef name;
    EXPECT_TRUE(KwNameCreateWithChars(text.data(), uindex_t(text.size()), name));
    return name;
}

// Finds the key name that matches the text without regard to case, or null if there is none. No
// reference comes with the result, so callers don't release it, and a lookup doesn't keep a name
// alive.
KwNameRef Lookup(const char* text) {
    KwStringRef string = MakeNative(text);
    KwNameRef key = KwNameLookup(string);
    KwValueRelease(string);
    return key;
}

// Compares exactly, so it can tell apart names that are equal under the names' own caseless
// comparison.
bool SpelledAs(KwNameRef name, const char* text) {
    KwStringRef string = MakeNative(text);
    bool equal = KwStringIsEqualTo(KwNameGetString(name), string, kKwStringOptionExact);
    KwValueRelease(string);
    return equal;
}

} // namespace

// Three spellings give three separate names with one search key, that of the first made. The
// releases that follow show that a key lives as long as any of its variants does.
TEST(Name, CaselessVariantsShareTheFirstAsKey) {
    KwNameRef foo = Name("Foo");
    KwNameRef lower = Name("foo");
    KwNameRef upper = Name("FOO");
    EXPECT_NE(foo, lower);
    EXPECT_NE(foo, upper);
    EXPECT_NE(lower, upper);
    for (KwNameRef name : {lower, upper})
        EXPECT_EQ(KwNameGetCaselessSearchKey(name), KwNameGetCaselessSearchKey(foo));
    EXPECT_TRUE(KwNameIsEqualTo(foo, lower));
    EXPECT_TRUE(KwNameIsEqualTo(lower, upper));
    EXPECT_TRUE(KwNameIsEqualTo(upper, foo));
    // This spelling was never made into a name. The lookup goes by the caseless key and so finds
    // Foo.
    EXPECT_EQ(Lookup("fOO"), foo);
    EXPECT_TRUE(SpelledAs(upper, "FOO"));

    KwValueRelease(lower);
    EXPECT_EQ(Lookup("foo"), foo);

    // FOO holds its key, so Foo outlives the caller's release.
    KwValueRelease(foo);
    EXPECT_EQ(Lookup("fOO"), foo);
    EXPECT_TRUE(SpelledAs(foo, "Foo"));
    // The search key is the address of the key name itself. Using foo after its release is valid
    // here only because upper still holds it.
    EXPECT_EQ(KwNameGetCaselessSearchKey(upper), reinterpret_cast<uintptr_t>(foo));

    // With the last variant gone nothing holds the key any more, so the whole run leaves the
    // table.
    KwValueRelease(upper);
    EXPECT_EQ(Lookup("fOO"), nullptr);
}

TEST(Name, ExactTextIsInternedOnce) {
    KwNameRef first = Name("Interned once");
    // The count is read first and compared afterwards, so the test doesn't depend on how many
    // references a new name starts with.
    uint32_t references = KwValueGetRetainCount(first);
    KwNameRef second = NameWithChars(u"Interned once");
    EXPECT_EQ(first, second);
    // Making a name that already exists returns the same object with one more reference, so each
    // creation needs a release of its own.
    EXPECT_EQ(KwValueGetRetainCount(first), references + 1);
    KwNameRef native;
    ASSERT_TRUE(
        KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("Interned once"), 13, native));
    EXPECT_EQ(native, first);
    KwValueRelease(native);
    KwValueRelease(second);
    KwValueRelease(first);
}

// Names made from native characters are found, and join runs, as names of the same text in
// UTF-16 are: the same name for the same text, the same caseless key for a caseless variant.
TEST(Name, NativeCharsFindTheNamesOfTheirText) {
    struct Case {
        // The text as UTF-16, made into a name first, so that the native spelling has something to
        // find.
        std::u16string first;
        const char* native;
        // True where the two spellings are the same text. Where it is false they differ in case
        // alone, so the names differ but the search key is still shared.
        bool same_name;
    };
    const Case cases[] = {
        {u"k123", "k123", true},
        {u"k123", "K123", false},
        {u"\u00e9t\u00c9", "\xe9t\xc9", true},
        {u"\u00e9t\u00c9", "\xc9T\xe9", false},
        {u"\u20acuro", "\x80uro", true}, // the euro sign, native 0x80
        {u"\u20acuro", "\x80URO", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.native);
        KwNameRef first = NameWithChars(each.first);
        KwNameRef native;
        ASSERT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(each.native),
                                                uindex_t(std::strlen(each.native)), native));
        EXPECT_EQ(native == first, each.same_name);
        EXPECT_EQ(KwNameGetCaselessSearchKey(native), KwNameGetCaselessSearchKey(first));
        EXPECT_TRUE(SpelledAs(native, each.native));
        KwValueRelease(native);
        KwValueRelease(first);
    }
}

// A short name made from characters shares its block with its text, which may outlive it, be
// made mutable in place and grow; a long one keeps a text of its own. The sanitizer's build sees
// any part used after the block went back, and its leak check a block never given back.
TEST(Name, TextOutlivesItsNameAtEveryLength) {
    for (uindex_t length : {1u, 31u, 32u, 40u}) {
        SCOPED_TRACE(length);
        std::string text(length, 'n');
        text[0] = 'K';
        const char_t* chars = reinterpret_cast<const char_t*>(text.data());
        KwNameRef name;
        ASSERT_TRUE(KwNameCreateWithNativeChars(chars, length, name));
        // The text gets a reference of its own, as releasing the name takes away the one it held.
        KwStringRef kept = KwValueRetain(KwNameGetString(name));
        KwValueRelease(name);
        // The name must leave the table when it is released, even though its text is still alive.
        EXPECT_EQ(KwNameLookup(kept), nullptr);
        // Makes the same name again while the old text is still held. The reference isn't kept in
        // a variable here, so the next statement finds the name by lookup and releases it.
        EXPECT_TRUE(SpelledAs(NameWithChars(std::u16string(text.begin(), text.end())),
                              text.c_str()));
        KwValueRelease(Lookup(text.c_str()));

        KwStringRef grown;
        // Consumes the kept reference, so from here on only the grown string is left to release.
        ASSERT_TRUE(KwStringMutableCopyAndRelease(kept, grown));
        ASSERT_TRUE(KwStringAppendNativeChars(
            grown, reinterpret_cast<const char_t*>(" and a tail beyond the record's own room"), 40));
        EXPECT_EQ(KwStringGetLength(grown), length + 40);
        EXPECT_EQ(KwStringGetNativeCharAtIndex(grown, 0), char_t('K'));
        KwValueRelease(grown);
    }
}

// The name holds its text, so the text's other references go first and the shared block goes
// back with the name itself.
TEST(Name, ShortNameTakesItsBlockWhenItsTextsOtherReferencesWentFirst) {
    const char_t* chars = reinterpret_cast<const char_t*>("k7");
    KwNameRef name;
    ASSERT_TRUE(KwNameCreateWithNativeChars(chars, 2, name));
    KwStringRef text = KwValueRetain(KwNameGetString(name));
    KwNameRef again;
    // Making a name from its own text must find that name and not build a second one, which leaves
    // three references to drop: the text, this one and the first.
    ASSERT_TRUE(KwNameCreate(text, again));
    EXPECT_EQ(again, name);
    KwValueRelease(text);
    KwValueRelease(again);
    EXPECT_TRUE(SpelledAs(name, "k7"));
    KwValueRelease(name);
    EXPECT_EQ(Lookup("k7"), nullptr);
}

TEST(Name, EmptyTextGivesTheEmptyName) {
    // Empty text gives the shared constant, but the caller still receives a reference and must
    // release it.
    KwNameRef empty = Name("");
    EXPECT_EQ(empty, kKwEmptyName);
    EXPECT_TRUE(KwNameIsEmpty(empty));
    EXPECT_FALSE(KwNameIsEmpty(kKwTrueName));
    KwValueRelease(empty);
    EXPECT_TRUE(SpelledAs(kKwTrueName, "true"));
    EXPECT_TRUE(SpelledAs(kKwFalseName, "false"));
}

TEST(Name, ComparisonOptions) {
    // The first two names show the same word in different code units: one has U+00E9, the other a
    // plain e followed by the combining accent U+0301. The third differs from the first in case
    // alone.
    KwNameRef composed = NameWithChars(u"caf\u00E9");
    KwNameRef decomposed = NameWithChars(u"cafe\u0301");
    KwNameRef upper = NameWithChars(u"CAF\u00C9");
    struct Case {
        KwNameRef left, right;
        // The two options work separately. The form option tells the composed and decomposed
        // spellings apart whatever the case option says, and the upper-case name is unequal only
        // when case counts.
        bool case_sensitive, form_sensitive, equal;
    } cases[] = {
        {composed, decomposed, false, false, true}, {composed, decomposed, true, false, true},
        {composed, decomposed, false, true, false}, {composed, decomposed, true, true, false},
        {composed, upper, false, false, true},      {composed, upper, true, false, false},
        {composed, upper, false, true, true},       {composed, composed, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwNameIsEqualToWithOptions(c.left, c.right, c.case_sensitive, c.form_sensitive),
                  c.equal)
            << c.case_sensitive << c.form_sensitive;
    // Search keys ignore both form and case, so the decomposed spelling joins the run of the
    // composed one.
    EXPECT_EQ(KwNameGetCaselessSearchKey(decomposed), KwNameGetCaselessSearchKey(composed));
    for (KwNameRef name : {composed, decomposed, upper})
        KwValueRelease(name);
}

TEST(Name, ValueBehaviour) {
    KwNameRef name = Name("Value Behaviour");
    // The hash is taken from the text under the key option and not from the name's address, so
    // names of one run hash alike.
    EXPECT_EQ(KwValueHash(name), KwStringHash(KwNameGetString(name), kKwNameKeyOption));
    KwValueRef copy;
    ASSERT_TRUE(KwValueCopy(name, copy));
    // A copy is the same name with another reference, and so is the unique value below, so this
    // one name is released three times in the final loop, along with its description.
    EXPECT_EQ(copy, name);
    KwStringRef description;
    ASSERT_TRUE(KwValueCopyDescription(name, description));
    EXPECT_TRUE(KwStringIsEqualTo(description, KwNameGetString(name), kKwStringOptionExact));
    KwValueRef unique;
    ASSERT_TRUE(KwValueInter(name, unique));
    EXPECT_EQ(unique, name);
    for (KwValueRef value :
         {copy, static_cast<KwValueRef>(description), unique, static_cast<KwValueRef>(name)})
        KwValueRelease(value);
}

// A literal name can be used repeatedly without adding references, so its users don't release it.
TEST(Name, LiteralNamesKeepOneReference) {
    KwNameRef first = KwNAME("literal name");
    ASSERT_NE(first, nullptr);
    uint32_t references = KwValueGetRetainCount(first);
    EXPECT_EQ(KwNAME("literal name"), first);
    EXPECT_EQ(KwValueGetRetainCount(first), references);
}

// Creates distinct runs until the table holds the given number of keys.
class NameTable : public testing::Test {
  protected:
    // The table also holds keys that this fixture didn't make, so the loop goes by the table's own
    // count. The text takes its number from the size of the vector, which stays unique because
    // names are removed only from the end.
    void FillTo(uindex_t key_count) {
        while (KwNameTableKeyCount() < key_count)
            names.push_back(Name(("table run " + std::to_string(names.size())).c_str()));
    }
    // Stops when the fixture's own names run out, so asking for 0 releases all of them even though
    // other keys remain in the table.
    void ReleaseDownTo(uindex_t key_count) {
        while (!names.empty() && KwNameTableKeyCount() > key_count) {
            KwValueRelease(names.back());
            names.pop_back();
        }
    }
    void TearDown() override {
        // The normal resizer is put back before the names go, as releasing them may shrink the
        // table.
        KwNameTableSetResizer(nullptr);
        ReleaseDownTo(0);
    }
    // Holds one reference for each name, which keeps its key in the table until it is popped.
    std::vector<KwNameRef> names;
};

TEST_F(NameTable, DoublesWhenFullAndHalvesWhenSparse) {
    // The steps below count from 1024 buckets, so the test stops here if earlier tests left the
    // table at another size.
    ASSERT_EQ(KwNameTableBucketCount(), 1024u);
    FillTo(1024);
    EXPECT_EQ(KwNameTableBucketCount(), 1024u);
    // A table of 1024 buckets takes 1024 keys as it stands, and the next key doubles it.
    FillTo(1025);
    EXPECT_EQ(KwNameTableBucketCount(), 2048u);
    // Resizing moves the entries to new buckets, so every name is looked up again to show that
    // none was lost.
    for (KwNameRef name : names)
        ASSERT_EQ(KwNameLookup(KwNameGetString(name)), name);

    // With 2048 buckets, 640 keys are still enough and 639 are too few. The wide gap between this
    // point and the 1024 keys where the table grows keeps a few additions and releases from
    // resizing it back and forth.
    ReleaseDownTo(640);
    EXPECT_EQ(KwNameTableBucketCount(), 2048u);
    ReleaseDownTo(639);
    EXPECT_EQ(KwNameTableBucketCount(), 1024u);
    for (KwNameRef name : names)
        ASSERT_EQ(KwNameLookup(KwNameGetString(name)), name);
    // The table doesn't shrink below 1024 buckets, however few keys are left.
    ReleaseDownTo(0);
    EXPECT_EQ(KwNameTableBucketCount(), 1024u);
}

TEST_F(NameTable, FailedGrowthStillCreatesWithNothingPending) {
    FillTo(1024);
    // Stands in for a resize that runs out of memory. Growth only makes lookups faster, so the new
    // name must still be made and the error dropped rather than left for the caller.
    KwNameTableSetResizer(
        [](uindex_t, KwNameRecord**&, uindex_t&) { return KwErrorThrowOutOfMemory(); });
    KwNameRef crowded;
    ASSERT_TRUE(KwNameCreateAndRelease(MakeNative("crowded run"), crowded));
    // Added to the fixture's names so that the teardown releases it with the others.
    names.push_back(crowded);
    EXPECT_FALSE(KwErrorIsPending());
    EXPECT_EQ(KwNameTableBucketCount(), 1024u);
    EXPECT_EQ(Lookup("CROWDED RUN"), crowded);

    // The next new run grows the table once memory is back.
    KwNameTableSetResizer(nullptr);
    // The crowded name was key 1025, so this adds one more, and that new key brings on the growth
    // that failed before.
    FillTo(1026);
    EXPECT_EQ(KwNameTableBucketCount(), 2048u);
    EXPECT_EQ(Lookup("crowded run"), crowded);
}
