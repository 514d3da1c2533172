// Names as native text: characters, comparisons, lookups that create nothing, and object names.
#include "base/name-text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Holds one reference to a name made from a C string.
class Name {
  public:
    explicit Name(const char* text) {
        EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                                uindex_t(strlen(text)), name_));
    }
    ~Name() { KwValueRelease(name_); }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    operator KwNameRef() const { return name_; }

  private:
    KwNameRef name_ = nullptr;
};

TEST(NameText, CharactersAndCString) {
    Name name("Caf\xe9");
    EXPECT_STREQ(KwNameGetCString(name), "Caf\xe9");
    EXPECT_EQ(KwNameGetCharAtIndex(name, 3), 0xe9);
    EXPECT_EQ(KwNameGetCharAtIndex(name, 4), 0);

    const unichar_t units[] = {'a', 0xE9};
    KwNameRef from_units;
    ASSERT_TRUE(KwNameCreateWithChars(units, 2, from_units));
    EXPECT_STREQ(KwNameGetCString(from_units), "a\xe9"); // UTF-16 text with a native form
    KwValueRelease(from_units);

    const unichar_t han[] = {0x4E2D};
    KwNameRef wide;
    ASSERT_TRUE(KwNameCreateWithChars(han, 1, wide));
    EXPECT_EQ(KwNameGetCString(wide), nullptr); // no native form to lend
    EXPECT_EQ(KwNameGetCharAtIndex(wide, 0), '?');
    KwValueRelease(wide);
}

TEST(NameText, Comparisons) {
    Name upper("Field"), lower("field"), other("fields");
    ASSERT_NE(static_cast<KwNameRef>(upper), static_cast<KwNameRef>(lower));
    EXPECT_FALSE(KwNameIsEqualToCaseless(upper, lower, kKwStringOptionExact));
    EXPECT_FALSE(KwNameIsEqualToCaseless(upper, lower, kKwStringOptionCaseless));
    EXPECT_TRUE(KwNameIsEqualToCaseless(upper, lower, kKwStringOptionFolded));
    EXPECT_FALSE(KwNameIsEqualToCaseless(upper, other, kKwStringOptionFolded));
    EXPECT_TRUE(KwNameIsEqualToCaseless(upper, upper, kKwStringOptionExact));

    EXPECT_TRUE(KwNameIsEqualToCString(upper, "Field", kKwStringOptionExact));
    EXPECT_FALSE(KwNameIsEqualToCString(upper, "FIELD", kKwStringOptionExact));
    EXPECT_TRUE(KwNameIsEqualToCString(upper, "FIELD", kKwStringOptionFolded));
    EXPECT_FALSE(KwNameIsEqualToCString(upper, nullptr, kKwStringOptionFolded));
}

TEST(NameText, LookupNeverCreates) {
    Name existing("lookupProbeName");
    KwNameRef found = KwNameLookupCString("LOOKUPPROBENAME");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(KwNameIsEqualTo(found, existing));

    EXPECT_EQ(KwNameLookupCString("noNameWasEverMadeOfThis"), nullptr);
    EXPECT_EQ(KwNameLookupCString("noNameWasEverMadeOfThis"), nullptr);
    EXPECT_EQ(KwNameLookupCString(nullptr), nullptr);
}

TEST(NameText, SearchNamesMatchObjectNames) {
    const struct {
        const char* search;
        uint8_t type;
        const char* object;
        bool matches;
    } cases[] = {
        {"button \"OK\"", 0x32, "ok", true},
        {"button \"OK\"", 0x3c, "OK", false}, // a field is not a button
        {"OK", 0x32, "ok", true},             // the plain name
        {"player \"P1\"", 0x35, "P1", true},
        {"scrollbar \"P1\"", 0x35, "P1", false},
        {"BUTTON\"OK\"", 0x32, "OK", true},     // only the word and the quotes are looked at
        {"button \"OK", 0x32, "OK", false},     // no closing quote
        {"button \"OKAY\"", 0x32, "OK", false}, // the quote must follow the name directly
        {"\"OK\"", 0x32, "OK", false},          // the quote lies inside the type word's length
        {"\"OK\"", 0x31, "OK", true},           // any control: the empty word
        {"stack \"\"", 0x29, "", false},        // an unnamed object matches nothing
        {"", 0x29, "x", false},
    };
    for (const auto& c : cases) {
        Name search(c.search), object(c.object);
        EXPECT_EQ(KwNameMatchesObjectName(search, c.type, object), c.matches)
            << c.search << " / " << c.object;
    }
    Name search("card \"x\"");
    EXPECT_FALSE(KwNameMatchesObjectName(search, 0x2e, nullptr));
}

} // namespace
