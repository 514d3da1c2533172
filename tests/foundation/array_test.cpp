// Arrays: caseless keys, key paths with nested arrays, copy on first change, table sizing.
#include "array-internal.h"
#include "foundation-array-key.h"
#include "foundation.h"
#include "memory-internal.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

KwNameRef Name(const char* text) {
    KwStringRef string;
    KwNameRef name;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    EXPECT_TRUE(KwNameCreateAndRelease(string, name));
    return name;
}

using test_values::CatchMessage;
using test_values::MakeNative;
using test_values::Text;

// Owns the names, strings and arrays a test makes.
class Array : public testing::Test {
  protected:
    KwNameRef key(const char* text) { return keep(Name(text)); }
    // The name of the native characters, which may hold NUL.
    KwNameRef key(const std::string& chars) {
        KwNameRef name;
        EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(chars.data()),
                                                uindex_t(chars.size()), name));
        return keep(name);
    }
    KwValueRef text(const char* text) { return keep(MakeNative(text)); }
    KwArrayRef mutable_array(bool case_sensitive = false, bool form_sensitive = false) {
        KwArrayRef array;
        EXPECT_TRUE(KwArrayCreateMutableWithOptions(array, case_sensitive, form_sensitive));
        return keep(array);
    }
    KwArrayRef copy(KwArrayRef array) {
        KwArrayRef result;
        EXPECT_TRUE(KwArrayCopy(array, result));
        return keep(result);
    }
    KwArrayRef mutable_copy(KwArrayRef array) {
        KwArrayRef result;
        EXPECT_TRUE(KwArrayMutableCopy(array, result));
        return keep(result);
    }
    KwValueRef fetch(KwArrayRef array, const char* name) {
        KwValueRef value = nullptr;
        KwArrayFetchValue(array, false, key(name), value);
        return value;
    }
    void store(KwArrayRef array, const char* name, KwValueRef value) {
        ASSERT_TRUE(KwArrayStoreValue(array, false, key(name), value));
    }
    template <typename T> T* keep(T* value) {
        owned.push_back(value);
        return value;
    }
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            KwValueRelease(*it);
        EXPECT_FALSE(KwErrorIsPending());
    }
    std::vector<KwValueRef> owned;
};

uindex_t Capacity(KwArrayRef array) {
    return KwArrayIndexCapacity(KwArrayResolve(KwArrayRecordOf(array)));
}

} // namespace

TEST_F(Array, CaselessStoreKeepsTheFirstKey) {
    KwArrayRef array = mutable_array();
    KwValueRef first = text("first"), second = text("second");
    KwNameRef lower = key("a");
    ASSERT_TRUE(KwArrayStoreValue(array, false, lower, first));
    ASSERT_TRUE(KwArrayStoreValue(array, false, key("A"), second));
    EXPECT_EQ(KwArrayGetCount(array), 1u);
    uindex_t iterator = 0;
    KwNameRef stored_key;
    KwValueRef stored_value;
    ASSERT_TRUE(KwArrayIterate(array, iterator, stored_key, stored_value));
    EXPECT_EQ(stored_key, lower);
    EXPECT_EQ(stored_value, second);
    EXPECT_FALSE(KwArrayIterate(array, iterator, stored_key, stored_value));
}

TEST_F(Array, CaseSensitiveStoresKeepBothKeys) {
    KwArrayRef array = mutable_array(true);
    EXPECT_TRUE(KwArrayIsCaseSensitive(array));
    ASSERT_TRUE(KwArrayStoreValue(array, true, key("a"), text("lower")));
    ASSERT_TRUE(KwArrayStoreValue(array, true, key("A"), text("upper")));
    EXPECT_EQ(KwArrayGetCount(array), 2u);
    KwValueRef value;
    ASSERT_TRUE(KwArrayFetchValue(array, true, key("A"), value));
    EXPECT_TRUE(
        KwStringIsEqualTo(static_cast<KwStringRef>(value), KwSTR("upper"), kKwStringOptionExact));
    EXPECT_TRUE(KwArrayFetchValue(array, false, key("A"), value));
}

TEST_F(Array, AbsentKeysAreNotErrors) {
    KwArrayRef array = mutable_array();
    KwValueRef value;
    EXPECT_FALSE(KwArrayFetchValue(array, false, key("missing"), value));
    store(array, "n", kKwTrue);
    KwNameRef through_boolean[] = {key("n"), key("deeper")};
    EXPECT_FALSE(KwArrayFetchValueOnPath(array, false, through_boolean, 2, value));
    KwNameRef missing_path[] = {key("x"), key("y")};
    EXPECT_TRUE(KwArrayRemoveValueOnPath(array, false, missing_path, 2));
    EXPECT_TRUE(KwArrayRemoveValue(array, false, key("missing")));
    EXPECT_EQ(KwArrayGetCount(array), 1u);
    EXPECT_FALSE(KwErrorIsPending());
}

TEST_F(Array, PathStoreNestsMutableArraysAndCopyFreezesThem) {
    KwArrayRef outer = mutable_array();
    KwNameRef path[] = {key("x"), key("y")};
    KwValueRef value = text("deep");
    ASSERT_TRUE(KwArrayStoreValueOnPath(outer, false, path, 2, value));
    KwValueRef nested = fetch(outer, "x");
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(KwValueGetTypeCode(nested), kKwValueTypeCodeArray);
    EXPECT_TRUE(KwArrayIsMutable(static_cast<KwArrayRef>(nested)));

    KwArrayRef frozen = copy(outer);
    EXPECT_FALSE(KwArrayIsMutable(frozen));
    KwValueRef frozen_nested = fetch(frozen, "x");
    EXPECT_FALSE(KwArrayIsMutable(static_cast<KwArrayRef>(frozen_nested)));
    KwValueRef found;
    ASSERT_TRUE(KwArrayFetchValueOnPath(frozen, false, path, 2, found));
    EXPECT_EQ(found, value);

    // A later store along the path thaws the original's copy of the nested array, not the frozen
    // one.
    KwNameRef sibling[] = {key("x"), key("z")};
    ASSERT_TRUE(KwArrayStoreValueOnPath(outer, false, sibling, 2, kKwTrue));
    EXPECT_EQ(KwArrayGetCount(static_cast<KwArrayRef>(frozen_nested)), 1u);
    EXPECT_EQ(KwArrayGetCount(static_cast<KwArrayRef>(fetch(outer, "x"))), 2u);
}

TEST_F(Array, PathStoreReplacesAValueThatIsNotAnArray) {
    KwArrayRef array = mutable_array();
    KwNumberRef number;
    ASSERT_TRUE(KwNumberCreateWithInteger(7, number));
    keep(number);
    store(array, "x", number);
    KwNameRef path[] = {key("x"), key("y")};
    ASSERT_TRUE(KwArrayStoreValueOnPath(array, false, path, 2, kKwFalse));
    KwValueRef found;
    ASSERT_TRUE(KwArrayFetchValueOnPath(array, false, path, 2, found));
    EXPECT_EQ(found, kKwFalse);
    EXPECT_EQ(KwValueGetRetainCount(number), 1u);
}

TEST_F(Array, PathRemoveReachesIntoAFrozenNestedArray) {
    KwArrayRef array = mutable_array();
    KwNameRef path[] = {key("x"), key("y")};
    ASSERT_TRUE(KwArrayStoreValueOnPath(array, false, path, 2, kKwTrue));
    KwArrayRef frozen = copy(array);
    ASSERT_TRUE(KwArrayRemoveValueOnPath(array, false, path, 2));
    KwValueRef found;
    EXPECT_FALSE(KwArrayFetchValueOnPath(array, false, path, 2, found));
    EXPECT_TRUE(KwArrayFetchValueOnPath(frozen, false, path, 2, found));
}

TEST_F(Array, CopyIsUnchangedByLaterStores) {
    KwArrayRef original = mutable_array();
    KwValueRef before = text("before");
    store(original, "k", before);
    KwArrayRef snapshot = copy(original);
    store(original, "k", text("after"));
    store(original, "other", kKwTrue);
    EXPECT_EQ(KwArrayGetCount(snapshot), 1u);
    EXPECT_EQ(fetch(snapshot, "k"), before);
    EXPECT_EQ(KwArrayGetCount(original), 2u);
    // A second copy of an unchanged array is the same record.
    KwArrayRef again = copy(original);
    EXPECT_EQ(copy(original), again);
}

TEST_F(Array, MutableCopySharesUntilChangedAndStealsWhenAlone) {
    KwArrayRef source = mutable_array();
    store(source, "k", kKwTrue);
    KwArrayRef frozen = copy(source);
    KwArrayRef changed = mutable_copy(frozen);
    EXPECT_EQ(fetch(changed, "k"), kKwTrue);
    store(changed, "k", kKwFalse);
    EXPECT_EQ(fetch(frozen, "k"), kKwTrue);
    EXPECT_EQ(fetch(changed, "k"), kKwFalse);

    // With the only reference handed over, the record itself becomes mutable.
    KwArrayRef alone;
    ASSERT_TRUE(KwArrayCreate(false, nullptr, nullptr, 0, alone));
    EXPECT_EQ(alone, kKwEmptyArray);
    KwValueRelease(alone);
    KwNameRef keys[] = {key("a")};
    KwValueRef values[] = {kKwTrue};
    ASSERT_TRUE(KwArrayCreateWithOptions(true, true, keys, values, 1, alone));
    EXPECT_TRUE(KwArrayIsCaseSensitive(alone) && KwArrayIsFormSensitive(alone));
    KwArrayRef same;
    ASSERT_TRUE(KwArrayMutableCopyAndRelease(alone, same));
    keep(same);
    EXPECT_EQ(same, alone);
    EXPECT_TRUE(KwArrayIsMutable(same));
}

TEST_F(Array, InternedArrayIsNeverThawedInPlace) {
    KwNameRef keys[] = {key("a")};
    KwValueRef values[] = {kKwTrue};
    KwArrayRef array, unique;
    ASSERT_TRUE(KwArrayCreate(false, keys, values, 1, array));
    ASSERT_TRUE(KwValueInterAndRelease(array, unique));
    ASSERT_EQ(KwValueGetRetainCount(unique), 1u);
    KwArrayRef thawed;
    ASSERT_TRUE(KwArrayMutableCopyAndRelease(KwValueRetain(unique), thawed));
    keep(thawed);
    keep(unique);
    EXPECT_NE(thawed, unique);
    store(thawed, "b", kKwFalse);
    EXPECT_FALSE(KwArrayIsMutable(unique));
    EXPECT_EQ(KwArrayGetCount(unique), 1u);
}

// The unique table finds an interned array by its contents, so a view must never empty it: the
// dying array would leave the table by the wrong hash and a later lookup would read freed memory.
TEST_F(Array, ViewOfAnInternedArrayCopiesRatherThanSteals) {
    KwNameRef keys[] = {key("a")};
    KwValueRef values[] = {kKwTrue};
    KwArrayRef array, unique, view;
    ASSERT_TRUE(KwArrayCreate(false, keys, values, 1, array));
    ASSERT_TRUE(KwValueInterAndRelease(array, unique));
    ASSERT_TRUE(KwArrayMutableCopy(unique, view));
    keep(view);
    KwValueRelease(unique); // the view now holds the only reference

    // With the record pool full, the dying array's memory is really freed.
    std::vector<KwArrayRef> spares(64);
    for (KwArrayRef& spare : spares)
        ASSERT_TRUE(KwArrayCreateMutable(spare));
    for (KwArrayRef spare : spares)
        KwValueRelease(spare);
    store(view, "b", kKwFalse);
    EXPECT_EQ(KwArrayGetCount(view), 2u);

    KwArrayRef twin, found;
    ASSERT_TRUE(KwArrayCreate(false, keys, values, 1, twin));
    ASSERT_TRUE(KwValueInterAndRelease(twin, found));
    keep(found);
    EXPECT_EQ(KwArrayGetCount(found), 1u);
}

TEST_F(Array, TableGrowsPastItsMaximumAndShrinksBack) {
    KwArrayRef array = mutable_array();
    EXPECT_EQ(Capacity(array), 0u);
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++)
        names.push_back("key " + std::to_string(i));
    for (int i = 0; i < 4; i++) {
        store(array, names[i].c_str(), kKwTrue);
        EXPECT_EQ(Capacity(array), i < 3 ? 3u : 7u) << i;
    }
    for (int i = 4; i < 40; i++)
        store(array, names[i].c_str(), kKwTrue);
    uindex_t grown = Capacity(array);
    for (int i = 0; i < 38; i++)
        ASSERT_TRUE(KwArrayRemoveValue(array, false, key(names[i].c_str())));
    EXPECT_LT(Capacity(array), grown);
    EXPECT_EQ(KwArrayGetCount(array), 2u);
    for (int i = 38; i < 40; i++)
        EXPECT_EQ(fetch(array, names[i].c_str()), kKwTrue);
}

// A table of the largest size with every slot live has no room left: a new entry is refused as
// out of memory before any slot is taken. The record stands for such a table without its 9 GB of
// slots, which the refusal must not touch.
TEST_F(Array, TheLargestTableRefusesAnEntryPastItsMaximum) {
    const uindex_t top = kKwHashTableSizeCount - 1, most = KwHashTableMaxCount(top);
    KwArrayRecord* full;
    ASSERT_TRUE(KwArrayCreateRecord(kKwArrayFlagMutable | top, full));
    full->count = full->used = most;
    uindex_t slot = 7;
    EXPECT_FALSE(KwArrayTakeNewSlot(full, 0, slot));
    EXPECT_EQ(CatchMessage(), "out of memory");
    EXPECT_EQ(full->count, most);
    EXPECT_EQ(full->used, most);
    EXPECT_EQ(full->slots, nullptr);
    full->count = full->used = 0;
    full->flags &= ~kKwArrayFlagCapacityMask;
    KwValueRelease(static_cast<KwArrayRef>(full));
}

// Used as a queue (drop the oldest key, add a new one), the table's index keeps empty marks, so
// that a lookup of a missing key ends within a few marks instead of walking every removed entry.
TEST_F(Array, QueueAtASteadySizeKeepsMissingKeysProbesShort) {
    KwArrayRef array = mutable_array();
    const int live = 20;
    std::vector<hash_t> missing;
    for (int i = 0; i < 200; i++)
        missing.push_back(
            KwStringHash(keep(MakeNative("absent " + std::to_string(i))), kKwNameKeyOption));
    // The mean number of marks a missing key's probe reads before an empty one.
    auto missing_probes = [&] {
        const KwArrayRecord* table = KwArrayResolve(KwArrayRecordOf(array));
        const uint32_t* marks = KwArrayIndexOf(table);
        uindex_t capacity = Capacity(array), step = KwArrayProbeStep(capacity), total = 0;
        for (hash_t hash : missing) {
            uindex_t position = hash % capacity;
            for (total += 1; marks[position] != kKwArrayIndexEmpty; total += 1)
                position = KwArrayNextMark(position, step, capacity);
        }
        return double(total) / double(missing.size());
    };
    double longest = 0;
    for (int step = 0; step < 2000; step++) {
        store(array, ("key " + std::to_string(step)).c_str(), kKwTrue);
        if (step >= live) {
            std::string oldest = "key " + std::to_string(step - live);
            ASSERT_TRUE(KwArrayRemoveValue(array, false, key(oldest.c_str())));
            longest = std::max(longest, missing_probes());
        }
    }
    EXPECT_EQ(KwArrayGetCount(array), uindex_t(live));
    // A full table's index is at most about four fifths taken: about five marks, at worst six
    // here, where an index filled with removed marks would be walked whole.
    EXPECT_LT(longest, 8.0);
    EXPECT_EQ(fetch(array, "key 1999"), kKwTrue);
    EXPECT_EQ(fetch(array, "key 0"), nullptr);
}

// A full table kept full by removing one entry and adding another is rebuilt once with room to
// spare, not at its own size at every addition: later additions take the slots after the last.
TEST_F(Array, ChurnInAFullTableDoesNotRebuildAtEveryAddition) {
    KwArrayRef array = mutable_array();
    const uindex_t full = KwHashTableMaxCount(7);
    auto name = [](uindex_t i) { return "k" + std::to_string(i); };
    for (uindex_t i = 0; i < full; i++)
        store(array, name(i).c_str(), kKwTrue);
    const KwArrayRecord* table = KwArrayRecordOf(array);
    ASSERT_EQ(table->used, full);
    for (uindex_t turn = 0; turn < 20; turn++) {
        ASSERT_TRUE(KwArrayRemoveValue(array, false, key(name(turn).c_str())));
        store(array, name(full + turn).c_str(), kKwTrue);
        EXPECT_EQ(table->used, full + turn) << turn; // a rebuild would have packed the holes
    }
    EXPECT_EQ(KwArrayGetCount(array), full);
    EXPECT_EQ(fetch(array, name(full + 19).c_str()), kKwTrue);
    EXPECT_EQ(fetch(array, name(19).c_str()), nullptr);
}

TEST_F(Array, EqualityComparesValueRecords) {
    KwArrayRef left = mutable_array(), right = mutable_array(), same = mutable_array();
    KwValueRef shared = text("v");
    store(left, "k", shared);
    store(right, "k", text("v"));
    store(same, "k", shared);
    EXPECT_FALSE(KwValueIsEqualTo(left, right));
    EXPECT_TRUE(KwValueIsEqualTo(left, same));
    EXPECT_EQ(KwValueHash(left), 1u);
}

TEST_F(Array, Description) {
    KwArrayRef array = mutable_array();
    KwStringRef description;
    ASSERT_TRUE(KwValueCopyDescription(array, description));
    EXPECT_TRUE(KwStringIsEqualTo(description, KwSTR("{}"), kKwStringOptionExact));
    KwValueRelease(description);
    store(array, "colour", text("red"));
    ASSERT_TRUE(KwValueCopyDescription(array, description));
    EXPECT_TRUE(KwStringIsEqualTo(description, KwSTR("{colour: red}"), kKwStringOptionExact));
    KwValueRelease(description);
}

TEST_F(Array, IndexKeysAreDecimalNames) {
    KwArrayRef array = mutable_array();
    ASSERT_TRUE(KwArrayStoreValueAtIndex(array, -12, kKwTrue));
    EXPECT_EQ(fetch(array, "-12"), kKwTrue);
    KwValueRef value;
    EXPECT_TRUE(KwArrayFetchValueAtIndex(array, -12, value));
    EXPECT_FALSE(KwArrayFetchValueAtIndex(array, 12, value));
    ASSERT_TRUE(KwArrayRemoveValueAtIndex(array, -12));
    EXPECT_TRUE(KwArrayIsEmpty(array));
}

TEST_F(Array, ApplyStopsWhenTheCallbackDoes) {
    KwArrayRef array = mutable_array();
    for (const char* name : {"a", "b", "c"})
        store(array, name, kKwTrue);
    int visits = 0;
    auto count_all = [](void* context, KwArrayRef, KwNameRef, KwValueRef) {
        *static_cast<int*>(context) += 1;
        return true;
    };
    EXPECT_TRUE(KwArrayApply(array, count_all, &visits));
    EXPECT_EQ(visits, 3);
    visits = 0;
    auto stop_at_once = [](void* context, KwArrayRef, KwNameRef, KwValueRef) {
        *static_cast<int*>(context) += 1;
        return false;
    };
    EXPECT_FALSE(KwArrayApply(array, stop_at_once, &visits));
    EXPECT_EQ(visits, 1);
}

// A fetch by text, or by its native characters, finds what a fetch by the name of that text
// finds, under every comparison, in the array's own table and through a view; an absent text makes
// no name.
TEST_F(Array, FetchByTextMatchesFetchByName) {
    auto utf16 = [this](std::u16string units) {
        KwStringRef string;
        EXPECT_TRUE(KwStringCreateWithChars(units.data(), uindex_t(units.size()), string));
        return keep(string);
    };
    auto name_of = [this](KwStringRef string) {
        KwNameRef name;
        EXPECT_TRUE(KwNameCreate(string, name));
        return keep(name);
    };
    // "e" with an acute accent, composed and decomposed, in both cases, the euro sign (a native
    // character above 0x7F that is no Latin-1 one) and plain texts; each with its native bytes
    // where it has them, and whether it equals a stored key (those at 0, 3, 6 and 8) only when
    // the fetch is caseless, only when the array normalises, or never.
    struct Key {
        KwStringRef text;
        const char* native;
        bool stored_in_some_form;
        bool differs_in_case;
        bool differs_in_form;
    };
    std::vector<Key> keys = {
        {utf16(u"a"), "a", true, false, false},
        {utf16(u"A"), "A", true, true, false},
        {utf16(u"\u00e9"), "\xe9", true, false, true},
        {utf16(u"e\u0301"), nullptr, true, false, false},
        {utf16(u"\u00c9"), "\xc9", true, true, true},
        {utf16(u"E\u0301"), nullptr, true, true, false},
        {utf16(u"k12"), "k12", true, false, false},
        {utf16(u"K12"), "K12", true, true, false},
        {utf16(u"\u20ac1"), "\x80" "1", true, false, false},
        {utf16(u""), "", false, false, false}};
    for (bool array_case : {false, true})
        for (bool form : {false, true}) {
            KwArrayRef array = mutable_array(array_case, form);
            for (size_t stored : {0, 3, 6, 8})
                ASSERT_TRUE(KwArrayStoreValue(array, array_case, name_of(keys[stored].text),
                                              keys[stored].text));
            for (KwArrayRef table : {array, copy(array), mutable_copy(array)}) {
                EXPECT_EQ(KwArrayIsCaseSensitive(table), array_case);
                EXPECT_EQ(KwArrayIsFormSensitive(table), form);
                for (bool fetch_case : {false, true})
                    for (const Key& key : keys) {
                        SCOPED_TRACE(testing::Message()
                                     << "array case " << array_case << ", form " << form
                                     << ", fetch case " << fetch_case << ", key length "
                                     << KwStringGetLength(key.text));
                        KwValueRef by_name = nullptr, by_text = nullptr;
                        bool named =
                            bool(KwArrayFetchValue(table, fetch_case, name_of(key.text), by_name));
                        EXPECT_EQ(named, key.stored_in_some_form &&
                                             !(fetch_case && key.differs_in_case) &&
                                             !(form && key.differs_in_form));
                        EXPECT_EQ(
                            bool(KwArrayFetchValueWithText(table, fetch_case, key.text, by_text)),
                            named);
                        EXPECT_EQ(by_text, by_name);
                        if (key.native == nullptr)
                            continue;
                        KwValueRef by_chars = nullptr;
                        EXPECT_EQ(
                            bool(KwArrayFetchValueWithNativeChars(
                                table, fetch_case, reinterpret_cast<const char_t*>(key.native),
                                uindex_t(std::strlen(key.native)), by_chars)),
                            named);
                        EXPECT_EQ(by_chars, by_name);
                    }
            }
        }
    KwStringRef absent = utf16(u"never named");
    KwValueRef value;
    EXPECT_FALSE(KwArrayFetchValueWithText(mutable_array(), false, absent, value));
    EXPECT_FALSE(KwArrayFetchValueWithNativeChars(
        mutable_array(), false, reinterpret_cast<const char_t*>("never named"), 11, value));
    EXPECT_EQ(KwNameLookup(absent), nullptr);
}

namespace {

// The keys and values of an array in its iteration order, keys as handed out.
std::vector<std::pair<KwNameRef, KwValueRef>> Entries(KwArrayRef array) {
    std::vector<std::pair<KwNameRef, KwValueRef>> entries;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value))
        entries.emplace_back(key, value);
    return entries;
}

const char_t* Chars(const std::string& text) {
    return reinterpret_cast<const char_t*>(text.data());
}

} // namespace

// The same stores and removes, with keys given by name in one array and by native characters in
// its twin, leave the same table: the same entries in the same order, found alike by name, text
// and characters, under every comparison, and equal before and after their keys are handed out.
// The keys include case and accent pairs, a numeric pair that must stay apart, the empty key, keys
// starting with NUL, pairs on either side of the longest key a slot holds itself and one too long
// to share a block with its name.
TEST_F(Array, StoresByNativeCharsMatchStoresByName) {
    std::string long_key(60, 'x');
    std::vector<std::string> keys = {"a",        "A",         "\xe9",      "\xc9",
                                     "k12",      "K12",       "01",        "1",
                                     "",         long_key,    "\x80" "1", "abcdefgh",
                                     "ABCDEFGH", "abcdefghi", "ABCDEFGHI", "\xe9" "1234567",
                                     "\xc9" "1234567", std::string(1, '\0'),
                                     std::string("\0" "1", 2)};
    for (bool array_case : {false, true})
        for (bool form : {false, true})
            for (bool store_case : {false, true}) {
                SCOPED_TRACE(testing::Message() << "array case " << array_case << ", form "
                                                << form << ", store case " << store_case);
                KwArrayRef by_name = mutable_array(array_case, form);
                KwArrayRef by_chars = mutable_array(array_case, form);
                for (size_t i = 0; i < keys.size(); i++) {
                    KwValueRef value = text(std::to_string(i).c_str());
                    ASSERT_TRUE(KwArrayStoreValue(by_name, store_case, key(keys[i]), value));
                    ASSERT_TRUE(KwArrayStoreValueWithNativeChars(
                        by_chars, store_case, Chars(keys[i]), uindex_t(keys[i].size()), value));
                }
                ASSERT_TRUE(KwArrayRemoveValue(by_name, store_case, key("k12")));
                ASSERT_TRUE(KwArrayRemoveValue(by_chars, store_case, key("k12")));
                EXPECT_EQ(KwArrayGetCount(by_chars), KwArrayGetCount(by_name));
                for (bool fetch_case : {false, true})
                    for (const std::string& each : keys) {
                        KwValueRef named = nullptr, from_name = nullptr, from_text = nullptr,
                                   from_chars = nullptr;
                        KwArrayFetchValue(by_name, fetch_case, key(each), named);
                        KwArrayFetchValue(by_chars, fetch_case, key(each), from_name);
                        KwArrayFetchValueWithText(by_chars, fetch_case, keep(MakeNative(each)),
                                                  from_text);
                        KwArrayFetchValueWithNativeChars(by_chars, fetch_case, Chars(each),
                                                         uindex_t(each.size()), from_chars);
                        EXPECT_EQ(from_name, named) << each;
                        EXPECT_EQ(from_text, named) << each;
                        EXPECT_EQ(from_chars, named) << each;
                    }
                EXPECT_TRUE(KwValueIsEqualTo(by_chars, by_name));
                EXPECT_EQ(Entries(by_chars), Entries(by_name));
                EXPECT_TRUE(KwValueIsEqualTo(by_chars, by_name));
            }
}

// Past several doublings, with every other key removed and new ones stored into the freed and
// deleted slots, the twin tables stay alike.
TEST_F(Array, StoresByNativeCharsGrowAndReuseDeletedSlotsLikeStoresByName) {
    KwArrayRef by_name = mutable_array(), by_chars = mutable_array();
    auto store_both = [&](const std::string& each, KwValueRef value) {
        ASSERT_TRUE(KwArrayStoreValue(by_name, false, key(each.c_str()), value));
        ASSERT_TRUE(KwArrayStoreValueWithNativeChars(by_chars, false, Chars(each),
                                                     uindex_t(each.size()), value));
    };
    for (int i = 0; i < 3000; i++)
        store_both("k" + std::to_string(i), kKwTrue);
    for (int i = 0; i < 3000; i += 2) {
        ASSERT_TRUE(KwArrayRemoveValue(by_name, false, key(("k" + std::to_string(i)).c_str())));
        ASSERT_TRUE(KwArrayRemoveValue(by_chars, false, key(("K" + std::to_string(i)).c_str())));
    }
    for (int i = 0; i < 3000; i += 3)
        store_both("K" + std::to_string(i), kKwFalse);
    EXPECT_EQ(Capacity(by_chars), Capacity(by_name));
    EXPECT_EQ(KwArrayGetCount(by_chars), 2000u);
    EXPECT_EQ(Entries(by_chars), Entries(by_name));
}

// Entries come in the order they were made, removed ones left out, through the rebuilds that
// pack the table as it grows and shrinks; every key left is still found.
TEST_F(Array, EntriesKeepTheirOrderThroughRemovalsAndRebuilds) {
    KwArrayRef array = mutable_array();
    std::vector<std::string> expected;
    for (int i = 0; i < 300; i++) {
        std::string each = "key " + std::to_string(i);
        store(array, each.c_str(), kKwTrue);
        if (i % 3 == 0)
            ASSERT_TRUE(KwArrayRemoveValue(array, false, key(each.c_str())));
        else
            expected.push_back(each);
    }
    for (int i = 0; i < 300; i += 2)
        if (i % 3 != 0) {
            std::string each = "key " + std::to_string(i);
            ASSERT_TRUE(KwArrayRemoveValue(array, false, key(each.c_str())));
            expected.erase(std::find(expected.begin(), expected.end(), each));
        }
    ASSERT_TRUE(KwArrayStoreValueWithNativeChars(array, false, Chars("last"), 4, kKwFalse));
    expected.push_back("last");
    std::vector<std::string> keys;
    for (const auto& [name, value] : Entries(array)) {
        keys.push_back(test_values::Text(KwNameGetString(name)));
        EXPECT_EQ(fetch(array, keys.back().c_str()), value);
    }
    EXPECT_EQ(keys, expected);
}

// Keys made in order hash to neighbouring marks of the index: probes must still be as short as
// from a hash that spreads every key, on every common kind of key set, in a table at its fullest.
TEST_F(Array, ProbesStayShortOnEveryKindOfKeySet) {
    const uindex_t count = KwHashTableMaxCount(19); // a table about to grow
    auto in_order = [](uindex_t i) { return "k" + std::to_string(i); };
    auto numbers = [](uindex_t i) { return std::to_string(i); };
    auto strided = [](uindex_t i) { return "k" + std::to_string(i * 7); };
    auto first_characters = [](uindex_t i) { return std::to_string(i) + "-item"; };
    auto long_keys = [](uindex_t i) {
        return "a long key with a common prefix " + std::to_string(i);
    };
    auto grid = [](uindex_t i) { return std::to_string(i / 150) + "," + std::to_string(i % 150); };
    auto letters = [](uindex_t i) {
        return std::string{char('a' + i / 17576 % 26), char('a' + i / 676 % 26),
                           char('a' + i / 26 % 26), char('a' + i % 26)};
    };
    const std::pair<const char*, std::string (*)(uindex_t)> sets[] = {
        {"in order", in_order}, {"numbers", numbers},
        {"strided", strided},   {"first characters", first_characters},
        {"long", long_keys},    {"grid", grid},
        {"letters", letters}};
    for (const auto& [what, make] : sets) {
        KwArrayRef array = mutable_array();
        std::vector<std::string> keys;
        for (uindex_t i = 1; i <= count; i++) {
            keys.push_back(make(i));
            ASSERT_TRUE(KwArrayStoreValueWithNativeChars(array, false, Chars(keys.back()),
                                                         uindex_t(keys.back().size()), kKwTrue));
        }
        const KwArrayRecord* table = KwArrayResolve(KwArrayRecordOf(array));
        ASSERT_EQ(table->count, count) << what; // no two keys of a set are equal
        ASSERT_EQ(Capacity(array), KwHashTableCapacity(19)) << what;
        // A found key's probe length: the marks read until the one naming its slot.
        uindex_t step = KwArrayProbeStep(Capacity(array));
        const uint32_t* marks = KwArrayIndexOf(table);
        double total = 0;
        for (uindex_t slot = 0; slot < count; slot++) {
            uindex_t position = table->slots[slot].hash % Capacity(array), probes = 1;
            while (marks[position] != slot + 1) {
                position = KwArrayNextMark(position, step, Capacity(array));
                probes++;
            }
            total += probes;
        }
        EXPECT_LT(total / count, 2.2) << what; // 1.8 expected at this load
    }
}

// A key stored by its characters costs the global name table nothing until the array hands it
// out; then it is the table's one name of its text: the one that existed already, or the key
// itself, in every array that shares it.
TEST_F(Array, KeysStoredByCharsBecomeTheTablesNamesWhenHandedOut) {
    uindex_t names_before = KwNameTableKeyCount();
    {
        // Keys never handed out leave the table as they found it when their array dies.
        KwArrayRef dying;
        ASSERT_TRUE(KwArrayCreateMutableWithOptions(dying, false, false));
        for (std::string each : {"never named one", "never named two"})
            ASSERT_TRUE(KwArrayStoreValueWithNativeChars(dying, false, Chars(each),
                                                         uindex_t(each.size()), kKwTrue));
        KwValueRelease(dying);
        EXPECT_EQ(KwNameTableKeyCount(), names_before);
    }
    KwArrayRef array = mutable_array();
    for (std::string each : {"unnamed one", "unnamed two", "Named"})
        ASSERT_TRUE(KwArrayStoreValueWithNativeChars(array, false, Chars(each),
                                                     uindex_t(each.size()), kKwTrue));
    EXPECT_EQ(KwNameTableKeyCount(), names_before);
    EXPECT_EQ(KwNameLookup(keep(MakeNative("unnamed one"))), nullptr);

    // Made after the store: caselessly the key's run, exactly another name.
    KwNameRef named_later = key("named");
    KwNameRef named_exactly = key("unnamed two");
    KwArrayRef shared = copy(array);
    KwArrayRef changed = mutable_copy(shared);
    ASSERT_TRUE(KwArrayStoreValue(changed, false, key("extra"), kKwFalse));

    auto handed_out = Entries(shared);
    ASSERT_EQ(handed_out.size(), 3u);
    for (auto& [handed, value] : handed_out) {
        KwNameRef same;
        ASSERT_TRUE(KwNameCreate(KwNameGetString(handed), same));
        EXPECT_EQ(same, handed);
        KwValueRelease(same);
    }
    EXPECT_TRUE(std::any_of(handed_out.begin(), handed_out.end(),
                            [&](auto& entry) { return entry.first == named_exactly; }));
    KwValueRef found = nullptr;
    EXPECT_TRUE(KwArrayFetchValue(changed, false, named_later, found));
    EXPECT_FALSE(KwArrayFetchValue(changed, true, named_later, found));
    for (auto& [handed, value] : Entries(changed))
        EXPECT_EQ(KwNameLookup(KwNameGetString(handed)), KwNameRecordOf(handed)->key);
}

namespace {

// The real an element gives when read by its characters as the join's read does, or NaN with the
// element's value when it is one.
double RealOf(KwArrayRef array, const std::string& key, KwValueRef& r_value) {
    double real = 0;
    r_value = nullptr;
    EXPECT_TRUE(KwArrayFetchValueOrRealWithNativeChars(array, false, Chars(key),
                                                       uindex_t(key.size()), r_value, real));
    return r_value == nullptr ? real : std::nan("");
}

bool StoreReal(KwArrayRef array, const std::string& key, double real) {
    uindex_t count = uindex_t(key.size());
    return KwArrayStoreRealWithNativeKey(array, false, Chars(key), count,
                                         KwArrayPrefetchNativeKey(array, Chars(key), count), real);
}

bool SameBits(double left, double right) {
    return std::memcmp(&left, &right, sizeof(double)) == 0;
}

} // namespace

// Reals stored by characters are held in their slots through growth, removals and refills (zero,
// whose bits are those of no value, among them); taken as a value, an element becomes the real
// number value a store of a number would have held, in every table that shares it, and copies
// of the table stay equal whichever of them made values of it.
TEST_F(Array, RealsHeldInSlotsBecomeNumberValuesWhenTakenAsValues) {
    KwArrayRef array = mutable_array();
    for (int i = 0; i < 3000; i++)
        ASSERT_TRUE(StoreReal(array, "k" + std::to_string(i), i == 1 ? 0.0 : i / 4.0));
    for (int i = 0; i < 3000; i += 2)
        ASSERT_TRUE(KwArrayRemoveValue(array, false, key(("K" + std::to_string(i)).c_str())));
    for (int i = 0; i < 3000; i += 4)
        ASSERT_TRUE(StoreReal(array, "k" + std::to_string(i), -double(i)));
    EXPECT_EQ(KwArrayGetCount(array), 2250u);
    KwValueRef value;
    EXPECT_TRUE(SameBits(RealOf(array, "k0", value), -0.0));
    EXPECT_TRUE(SameBits(RealOf(array, "k1", value), 0.0));
    EXPECT_EQ(RealOf(array, "K2999", value), 2999 / 4.0);
    EXPECT_EQ(fetch(array, "k2"), nullptr);

    KwArrayRef shared = copy(array);
    KwArrayRef changed = mutable_copy(shared);
    ASSERT_TRUE(StoreReal(changed, "k3", 9));
    KwValueRef taken = fetch(shared, "k5");
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(KwNumberIsReal(static_cast<KwNumberRef>(taken)));
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(taken)), 5 / 4.0);
    EXPECT_TRUE(std::isnan(RealOf(array, "k5", value)));
    EXPECT_EQ(value, taken);
    EXPECT_EQ(RealOf(changed, "k3", value), 9);
    EXPECT_EQ(RealOf(array, "k3", value), 3 / 4.0);

    KwArrayRef twin = mutable_copy(array);
    ASSERT_TRUE(KwArrayStoreValue(twin, false, key("k9"), fetch(array, "k9")));
    EXPECT_NE(fetch(twin, "k7"), nullptr); // made in the twin's own table only
    EXPECT_TRUE(KwValueIsEqualTo(twin, array));
    EXPECT_NE(fetch(array, "k7"), nullptr); // and now a value of its own in each table
    EXPECT_TRUE(KwValueIsEqualTo(twin, array));
    EXPECT_TRUE(KwValueIsEqualTo(array, twin));
    ASSERT_TRUE(StoreReal(twin, "k7", 7 / 4.0 + 1));
    EXPECT_FALSE(KwValueIsEqualTo(twin, array));

    // A real replaced by a value, by a nested array and back, then released with its table.
    ASSERT_TRUE(KwArrayStoreValue(array, false, key("k11"), text("v")));
    KwNameRef path[] = {key("k13"), key("q")};
    ASSERT_TRUE(KwArrayStoreValueOnPath(array, false, path, 2, kKwTrue));
    ASSERT_TRUE(StoreReal(array, "k11", 1));
    EXPECT_EQ(RealOf(array, "k11", value), 1);
    KwValueRef nested = fetch(array, "k13");
    ASSERT_EQ(KwValueGetTypeCode(nested), kKwValueTypeCodeArray);
    EXPECT_EQ(fetch(static_cast<KwArrayRef>(nested), "q"), kKwTrue);
    EXPECT_EQ(Entries(array).size(), 2250u);
}

bool CountEntry(void* context, KwArrayRef, KwNameRef, KwValueRef) {
    *static_cast<int*>(context) += 1;
    return true;
}

// A read that cannot hand an entry out says so itself: the fetch fails rather than finding the
// key absent, and the iteration stops at the failed iterator, where it stays.
TEST_F(Array, AReadThatCannotHandOutAnEntrySaysSo) {
    KwArrayRef array = mutable_array();
    ASSERT_TRUE(StoreReal(array, "k1", 0.5));
    KwValueRef value = nullptr;
    KwArrayFetchResult absent = KwArrayFetchValue(array, false, key("k2"), value);
    EXPECT_FALSE(absent);
    EXPECT_FALSE(absent.failed());
    EXPECT_FALSE(KwErrorIsPending());

    KwNameRef k1 = key("k1");
    KwMemoryFailAllocation(1);
    KwArrayFetchResult failed = KwArrayFetchValue(array, false, k1, value);
    EXPECT_TRUE(KwMemoryDisarmFailure());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(CatchMessage(), "out of memory");

    uindex_t iterator = 0;
    KwNameRef entry_key;
    KwMemoryFailAllocation(1);
    EXPECT_FALSE(KwArrayIterate(array, iterator, entry_key, value));
    EXPECT_TRUE(KwMemoryDisarmFailure());
    EXPECT_TRUE(KwArrayIterationFailed(iterator));
    EXPECT_EQ(CatchMessage(), "out of memory");
    EXPECT_FALSE(KwArrayIterate(array, iterator, entry_key, value)); // no restart from there
    EXPECT_TRUE(KwArrayIterationFailed(iterator));

    iterator = 0;
    ASSERT_TRUE(KwArrayIterate(array, iterator, entry_key, value));
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(value)), 0.5);
    EXPECT_FALSE(KwArrayIterate(array, iterator, entry_key, value));
    EXPECT_FALSE(KwArrayIterationFailed(iterator)); // the end
}

// An error left pending by earlier work has nothing to do with a read: every entry held in its
// slot is handed out, fetched, described and visited, and the error stays as it was.
TEST_F(Array, AnErrorPendingFromEarlierWorkStopsNoRead) {
    auto held_reals = [&] {
        KwArrayRef array = mutable_array();
        for (int i = 1; i <= 5; i++)
            EXPECT_TRUE(StoreReal(array, "k" + std::to_string(i), i));
        return array;
    };
    KwErrorThrowGeneric(KwNameGetString(KwNAME("earlier")));
    int visited = 0;
    EXPECT_TRUE(KwArrayApply(held_reals(), CountEntry, &visited));
    EXPECT_EQ(visited, 5);
    KwValueRef value = nullptr;
    EXPECT_TRUE(KwArrayFetchValue(held_reals(), false, key("k3"), value));
    KwStringRef description = nullptr;
    ASSERT_TRUE(KwValueCopyDescription(held_reals(), description));
    std::string described = Text(keep(description));
    EXPECT_EQ(std::count(described.begin(), described.end(), ':'), 5) << described;
    EXPECT_EQ(Entries(held_reals()).size(), 5u);
    EXPECT_EQ(CatchMessage(), "earlier");
}
