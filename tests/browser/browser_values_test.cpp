// The browser library's typed lists and dictionaries.
#include "browser.h"
#include "foundation-memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Exercises lists and dictionaries of typed values through their public calls, covering types,
// growth, ownership and key lookup. Containers are created, filled, read back and released within
// each test, so the tests share no state. String getters hand over text that the caller must free;
// Taken copies it into a std::string and deallocates the original, with a visible marker in place
// of null.
std::string Taken(char* text) {
    std::string copy = text != nullptr ? text : "<none>";
    KwMemoryDeallocate(text);
    return copy;
}
} // namespace

TEST(BrowserValues, ListSlotsTypesAndGrowth) {
    KwBrowserListRef list = nullptr;
    ASSERT_TRUE(KwBrowserListCreate(list, 3));
    uint32_t size = 0;
    ASSERT_TRUE(KwBrowserListGetSize(list, size));
    EXPECT_EQ(size, 3u);
    for (uint32_t i = 0; i < 3; i++) {
        // Starts as a different type, so reading None proves that the call wrote it and that new
        // slots are empty.
        KwBrowserValueType type = kKwBrowserValueTypeDouble;
        ASSERT_TRUE(KwBrowserListGetType(list, i, type));
        EXPECT_EQ(type, kKwBrowserValueTypeNone);
    }
    bool flag = false;
    EXPECT_FALSE(KwBrowserListGetBoolean(list, 0, flag));
    KwBrowserValueType type;
    EXPECT_FALSE(KwBrowserListGetType(list, 3, type));
    // Index 3 is one past the last of three slots. Setting never grows a list; only the append
    // calls do.
    EXPECT_FALSE(KwBrowserListSetInteger(list, 3, 1));

    // A string replaced by an integer: the size stays, the string goes (the sanitizer sees it).
    ASSERT_TRUE(KwBrowserListSetUTF8String(list, 1, "text"));
    char* text = nullptr;
    ASSERT_TRUE(KwBrowserListGetUTF8String(list, 1, text));
    EXPECT_EQ(Taken(text), "text");
    int32_t number = 0;
    // Getters do not convert: a slot holding a string refuses to be read as an integer.
    EXPECT_FALSE(KwBrowserListGetInteger(list, 1, number));
    ASSERT_TRUE(KwBrowserListSetInteger(list, 1, -7));
    ASSERT_TRUE(KwBrowserListGetInteger(list, 1, number));
    EXPECT_EQ(number, -7);
    ASSERT_TRUE(KwBrowserListGetSize(list, size));
    EXPECT_EQ(size, 3u);
    // A failed string set keeps what was there.
    EXPECT_FALSE(KwBrowserListSetUTF8String(list, 1, nullptr));
    ASSERT_TRUE(KwBrowserListGetInteger(list, 1, number));
    EXPECT_EQ(number, -7);
    KwBrowserListRelease(list);

    // A list made with no slots grows by appending, and the first value lands at index 0.
    ASSERT_TRUE(KwBrowserListCreate(list, 0));
    ASSERT_TRUE(KwBrowserListAppendDouble(list, 2.5));
    ASSERT_TRUE(KwBrowserListGetSize(list, size));
    EXPECT_EQ(size, 1u);
    double real = 0;
    ASSERT_TRUE(KwBrowserListGetDouble(list, 0, real));
    EXPECT_EQ(real, 2.5);
    KwBrowserListRelease(list);

    EXPECT_FALSE(KwBrowserListGetSize(nullptr, size));
    EXPECT_FALSE(KwBrowserListAppendBoolean(nullptr, true));
}

TEST(BrowserValues, NestedValuesAreHeldByTheirContainer) {
    KwBrowserListRef outer = nullptr, inner = nullptr;
    KwBrowserDictionaryRef dictionary = nullptr;
    ASSERT_TRUE(KwBrowserListCreate(outer, 0));
    ASSERT_TRUE(KwBrowserListCreate(inner, 0));
    ASSERT_TRUE(KwBrowserDictionaryCreate(dictionary, 0));
    ASSERT_TRUE(KwBrowserListAppendBoolean(inner, true));
    // Builds a chain in which outer holds the dictionary and the dictionary holds inner. Each
    // container takes its own reference.
    ASSERT_TRUE(KwBrowserDictionarySetList(dictionary, "items", inner));
    ASSERT_TRUE(KwBrowserListAppendDictionary(outer, dictionary));
    // The container's references keep them alive after the creators let go.
    KwBrowserListRelease(inner);
    KwBrowserDictionaryRelease(dictionary);
    KwBrowserDictionaryRef read_dictionary = nullptr;
    KwBrowserListRef read_list = nullptr;
    // The test does not release what these two getters return; the containers' references keep
    // both alive until outer goes.
    ASSERT_TRUE(KwBrowserListGetDictionary(outer, 0, read_dictionary));
    ASSERT_TRUE(KwBrowserDictionaryGetList(read_dictionary, "ITEMS", read_list));
    bool flag = false;
    ASSERT_TRUE(KwBrowserListGetBoolean(read_list, 0, flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(KwBrowserListAppendList(outer, nullptr));
    // Outer is the last holder, so this release lets go of the dictionary and, through it, the
    // inner list.
    KwBrowserListRelease(outer);
}

TEST(BrowserValues, DictionaryKeysAreCaselessAndKeepTheirFirstSpelling) {
    KwBrowserDictionaryRef dictionary = nullptr;
    ASSERT_TRUE(KwBrowserDictionaryCreate(dictionary, 0));
    ASSERT_TRUE(KwBrowserDictionarySetUTF8String(dictionary, "Name", "first"));
    // Differs from "Name" only in case, so it replaces the value and adds no key. Four set calls
    // therefore leave three keys.
    ASSERT_TRUE(KwBrowserDictionarySetUTF8String(dictionary, "name", "second"));
    ASSERT_TRUE(KwBrowserDictionarySetInteger(dictionary, "count", 3));
    ASSERT_TRUE(KwBrowserDictionarySetBoolean(dictionary, "flag", false));
    uint32_t count = 0;
    ASSERT_TRUE(KwBrowserDictionaryGetKeyCount(dictionary, count));
    EXPECT_EQ(count, 3u);
    char** keys = nullptr;
    ASSERT_TRUE(KwBrowserDictionaryGetKeys(dictionary, keys, count));
    // Keys come back in the order they were first added, with the first spelling: "Name", "count",
    // "flag".
    EXPECT_STREQ(keys[0], "Name");
    EXPECT_STREQ(keys[2], "flag");
    char* text = nullptr;
    ASSERT_TRUE(KwBrowserDictionaryGetUTF8String(dictionary, "NAME", text));
    EXPECT_EQ(Taken(text), "second");
    ASSERT_TRUE(KwBrowserDictionaryGetKey(dictionary, 1, text));
    EXPECT_EQ(Taken(text), "count");
    EXPECT_FALSE(KwBrowserDictionaryGetKey(dictionary, 3, text));
    KwBrowserValueType type = kKwBrowserValueTypeNone;
    ASSERT_TRUE(KwBrowserDictionaryGetType(dictionary, "Count", type));
    EXPECT_EQ(type, kKwBrowserValueTypeInteger);
    EXPECT_FALSE(KwBrowserDictionaryGetType(dictionary, "absent", type));
    double real = 0;
    // The stored integer 3 is not widened to a double; the type must match exactly.
    EXPECT_FALSE(KwBrowserDictionaryGetDouble(dictionary, "count", real));
    EXPECT_FALSE(KwBrowserDictionarySetInteger(dictionary, nullptr, 1));
    KwBrowserDictionaryRelease(dictionary);
}
