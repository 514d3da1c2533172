// Custom property sets: the set list behind the four managing properties, stored values, getprop
// and setprop messages, and the set records of stack files before and from 7000.
#include "objects/custom-property-set.h"

#include "../script/script_run_support.h"
#include "../stacks/stack_io_test_support.h"
#include "object_test_support.h"
#include "objects/interface-state.h"
#include "objects/object-record.h"

#include <algorithm>

namespace {

struct CustomPropertiesTest : testing::Test {
    void TearDown() override { Kwexecutionerrors.clear(); }
};

std::string SetNames(const KwObject& object) {
    Owned<__KwString> names;
    EXPECT_TRUE(object.copyCustomPropertySetNames(names.out()));
    return TextOf(names.get());
}

std::string Keys(const KwObject& object, const char* set = "") {
    Owned<__KwString> keys;
    EXPECT_TRUE(object.copyCustomKeys(KwNAME(set), keys.out()));
    return TextOf(keys.get());
}

std::string Stored(const KwObject& object, const char* set, const char* property) {
    Owned<__KwValue> value;
    EXPECT_TRUE(object.fetchCustomProperty(KwNAME(set), KwNAME(property), false, value.out()));
    return KwValueGetTypeCode(value.get()) == kKwValueTypeCodeString
               ? TextOf(static_cast<KwStringRef>(value.get()))
               : "<not text>";
}

void Store(KwObject& object, const char* set, const char* property, KwValueRef value) {
    ASSERT_TRUE(object.storeCustomProperty(KwNAME(set), KwNAME(property), false, value));
}

void StoreText(KwObject& object, const char* set, const char* property, const char* text) {
    Owned<__KwString> string(MakeString(text));
    Store(object, set, property, string.get());
}

std::string CurrentSet(const KwObject& object) {
    return TextOf(KwNameGetString(object.getCustomPropertySetName()));
}

TEST_F(CustomPropertiesTest, ANewObjectHasNoSets) {
    TestObject object;
    EXPECT_FALSE(object.hasCustomPropertySets());
    EXPECT_EQ(CurrentSet(object), "");
    EXPECT_EQ(SetNames(object), "");
    EXPECT_EQ(Keys(object), "");
    EXPECT_EQ(Stored(object, "", "missing"), "");
}

TEST_F(CustomPropertiesTest, MakingASetCurrentAndBackKeepsTheDefaultSet) {
    TestObject object;
    StoreText(object, "", "colour", "red");
    ASSERT_TRUE(object.setCustomPropertySetName(KwNAME("Extra")));
    EXPECT_EQ(CurrentSet(object), "Extra");
    EXPECT_EQ(Keys(object), ""); // the current set is the new, empty one
    StoreText(object, "Extra", "size", "3");
    ASSERT_TRUE(object.setCustomPropertySetName(KwNAME("extra"))); // the same set, any case
    EXPECT_EQ(CurrentSet(object), "Extra");
    ASSERT_TRUE(object.setCustomPropertySetName(kKwEmptyName));
    EXPECT_EQ(Keys(object), "colour");
    EXPECT_EQ(Stored(object, "", "colour"), "red");
    EXPECT_EQ(Keys(object, "Extra"), "size");
    EXPECT_EQ(SetNames(object), "Extra");
}

TEST_F(CustomPropertiesTest, SettingTheKeysKeepsKnownValuesAndEmptiesNewOnes) {
    TestObject object;
    StoreText(object, "", "a", "1");
    StoreText(object, "", "b", "2");
    Owned<__KwString> keys(MakeString("B\nc"));
    ASSERT_TRUE(object.setCustomKeys(kKwEmptyName, keys.get()));
    EXPECT_EQ(Stored(object, "", "b"), "2");
    EXPECT_EQ(Stored(object, "", "c"), "");
    EXPECT_EQ(Stored(object, "", "a"), ""); // dropped
    Owned<__KwValue> properties;
    ASSERT_TRUE(object.copyCustomProperties(kKwEmptyName, properties.out()));
    EXPECT_EQ(KwArrayGetCount(static_cast<KwArrayRef>(properties.get())), 2u);
    // Text that is no array empties the set; an array replaces its contents.
    ASSERT_TRUE(object.setCustomProperties(kKwEmptyName, kKwEmptyString));
    EXPECT_EQ(Keys(object), "");
    ASSERT_TRUE(object.setCustomProperties(KwNAME("Other"), properties.get()));
    EXPECT_EQ(Keys(object, "Other"), Keys(object, "other"));
    EXPECT_EQ(Stored(object, "Other", "b"), "2");
}

TEST_F(CustomPropertiesTest, SettingTheListOfSetsDropsTheSetsLeftOut) {
    TestObject object;
    StoreText(object, "", "kept", "yes");
    StoreText(object, "One", "x", "1");
    StoreText(object, "Two", "y", "2");
    ASSERT_TRUE(object.setCustomPropertySetName(KwNAME("Two")));
    Owned<__KwString> names(MakeString("Three\ntwo"));
    ASSERT_TRUE(object.setCustomPropertySetNames(names.get()));
    EXPECT_EQ(SetNames(object), "Three\nTwo");
    EXPECT_EQ(CurrentSet(object), ""); // the default set survives and is current
    EXPECT_EQ(Stored(object, "", "kept"), "yes");
    EXPECT_EQ(Stored(object, "Two", "y"), "2");
    EXPECT_EQ(Keys(object, "One"), "");
    // A copy of the object has sets of its own.
    TestObject copy(object);
    StoreText(copy, "Two", "y", "changed");
    EXPECT_EQ(Stored(object, "Two", "y"), "2");
    EXPECT_EQ(SetNames(copy), "Three\nTwo");
}

// An object with a default set, a named current set holding a nested array, and another set.
void FillSets(KwObject& object) {
    StoreText(object, "", "", "empty key");
    StoreText(object, "", "plain", "text");
    Owned<__KwArray> nested;
    ASSERT_TRUE(KwArrayCreateMutable(nested.out()));
    Owned<__KwString> inner(MakeString("deep"));
    ASSERT_TRUE(KwArrayStoreValue(nested.get(), false, KwNAME("k"), inner.get()));
    Store(object, "Nest", "tree", nested.get());
    StoreText(object, "Nest", "leaf", "1");
    StoreText(object, "Last", "z", "26");
    ASSERT_TRUE(object.setCustomPropertySetName(KwNAME("Nest")));
}

// The record and the set records after it, then a byte that is no set record.
Bytes SavedWithSets(KwObject& object, uint32_t version) {
    return WrittenBy([&](KwFileHandle* handle) {
        KwIOStatus status = object.save(handle, 0, false, version);
        if (status == kKwIOStatusNormal)
            status = object.saveCustomPropertySets(handle, version);
        return status != kKwIOStatusNormal ? status : KwIOWriteUInt8(7, handle);
    });
}

KwIOStatus LoadWithSets(KwObject& object, const Bytes& bytes, uint32_t version) {
    BytesReader reader(bytes);
    KwIOStatus status = object.load(reader.handle(), version);
    if (status == kKwIOStatusNormal)
        status = object.loadCustomPropertySets(reader.handle(), version);
    uint8_t next = 0;
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt8(next, reader.handle());
    if (status == kKwIOStatusNormal) {
        EXPECT_EQ(next, 7); // the byte after the sets is given back
    }
    return status;
}

TEST_F(CustomPropertiesTest, SetsReadBackAtEveryVersion) {
    for (uint32_t version : {2400u, 2700u, 5500u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        TestObject object;
        FillSets(object);
        TestObject copy;
        Bytes saved = SavedWithSets(object, version);
        ASSERT_EQ(LoadWithSets(copy, saved, version), kKwIOStatusNormal);
        EXPECT_EQ(Stored(copy, "", ""), "empty key");
        EXPECT_EQ(Stored(copy, "", "plain"), "text");
        EXPECT_EQ(Stored(copy, "Nest", "leaf"), "1");
        EXPECT_EQ(Stored(copy, "Last", "z"), "26");
        Owned<__KwValue> tree;
        ASSERT_TRUE(copy.fetchCustomProperty(KwNAME("Nest"), KwNAME("tree"), false, tree.out()));
        ASSERT_EQ(KwValueGetTypeCode(tree.get()), kKwValueTypeCodeArray);
        KwValueRef deep;
        ASSERT_TRUE(
            KwArrayFetchValue(static_cast<KwArrayRef>(tree.get()), false, KwNAME("k"), deep));
        EXPECT_EQ(TextOf(static_cast<KwStringRef>(deep)), "deep");
        // From 7000 the list keeps its order, so the current set stays current; older files
        // rebuild it from the default set.
        EXPECT_EQ(CurrentSet(copy), version >= 7000 ? "Nest" : "");
        EXPECT_EQ(SetNames(copy), "Nest\nLast");
        EXPECT_EQ(SavedWithSets(copy, version).size(), saved.size());
    }
}

TEST_F(CustomPropertiesTest, BeforeVersion7000TheDefaultSetLiesInTheRecord) {
    TestObject object;
    object.assignId(1);
    StoreText(object, "", "", "v");
    // Extended flags 0x8110: sets, the script elsewhere and a block; the default set's flat array
    // with its empty key 01 00; the block holds the empty script, the sub-record of nested sets
    // (only its closing 0) and the end mark.
    EXPECT_EQ(SavedWithSets(object, 5500),
              Concat(Hex("00000001 0000 00000960 0000 0000 8110 0000 0000 0000 0000"
                         " 00000001 0100 0001 76"
                         " 0000000A 00 00000401 00000000 00"),
                     Bytes{KwObjectRecordCheckByte(1, 0x960), 7}));
}

TEST_F(CustomPropertiesTest, ALongValueWidensTheLegacySetRecord) {
    TestObject object;
    StoreText(object, "Big", "v", std::string(70000, 'x').c_str());
    Bytes saved = SavedWithSets(object, 5500);
    // The named set's record follows the object's: tag 24, "Big" with its zero, the header word.
    Bytes head = Hex("18 0004 42696700 40000001");
    auto found = std::search(saved.begin(), saved.end(), head.begin(), head.end());
    EXPECT_NE(found, saved.end());
    TestObject copy;
    ASSERT_EQ(LoadWithSets(copy, saved, 5500), kKwIOStatusNormal);
    EXPECT_EQ(Stored(copy, "Big", "v").size(), 70000u);
}

TEST_F(CustomPropertiesTest, ASetRecordWithoutAnArrayIsRefused) {
    // 8100: tag 24, the name "S", then a typed string in place of an array.
    Bytes record = Hex("00000001 0000 00000960 0000 0000 8000 0000 0000 0000 0000 00");
    TestObject object;
    {
        BytesReader reader(record);
        ASSERT_EQ(object.load(reader.handle(), 8100), kKwIOStatusNormal);
    }
    Bytes sets = Hex("18 0001 53");
    Bytes text = WrittenBy([](KwFileHandle* handle) {
        Owned<__KwString> string(MakeString("no array"));
        return KwIOWriteValue(string.get(), handle);
    });
    BytesReader reader(Concat(sets, text));
    EXPECT_EQ(object.loadCustomPropertySets(reader.handle(), 8100), kKwIOStatusError);
    EXPECT_EQ(SetNames(object), "S"); // the sets read so far stay
}

class CustomPropertyMessagesTest : public ScriptRunTest {};

std::string Read(KwObject& object, const char* set, const char* property,
                 KwExecContext* context = nullptr) {
    KwExecContext outside(nullptr, nullptr, nullptr);
    KwExecContext& ctxt = context != nullptr ? *context : outside;
    KwExecValue value;
    if (!object.getCustomProperty(ctxt, KwNAME(set), KwNAME(property), nullptr, value))
        return "<failed>";
    Owned<__KwString> text;
    KwValueRef held = value.payload.valueRef;
    EXPECT_TRUE(ctxt.convertToString(held, text.out()));
    KwExecValueRelease(value);
    return TextOf(text.get());
}

bool Write(KwObject& object, const char* set, const char* property, const char* text) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString(text));
    return object.setCustomProperty(ctxt, KwNAME(set), KwNAME(property), nullptr, value);
}

TEST_F(CustomPropertyMessagesTest, AGetpropHandlerAnswersInPlaceOfTheStoredValue) {
    ScriptObject object("getprop size k\n  keepResult 42\nend size\n"
                        "getprop Extra[which]\n  keepResult which\nend Extra");
    StoreText(object, "", "size", "stored");
    EXPECT_EQ(Read(object, "", "size"), "42");
    // A named set's handler is named by the set and given the property.
    EXPECT_EQ(Read(object, "Extra", "colour"), "colour");
    // Without messages, and inside the handler itself, the stored value is read.
    Kwlockmessages = true;
    EXPECT_EQ(Read(object, "", "size"), "stored");
    Kwlockmessages = false;
    KwHandler* handler;
    ASSERT_TRUE(object.findHandler(kKwHandlerKindGetProp, KwNAME("size"), handler));
    KwExecContext inside(&object, nullptr, handler);
    EXPECT_EQ(Read(object, "", "size", &inside), "stored");
    // A path into the value is refused.
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwExecValue value;
    KwNameRef path = KwNAME("k");
    EXPECT_FALSE(object.getCustomProperty(ctxt, kKwEmptyName, KwNAME("size"), &path, value));
}

TEST_F(CustomPropertyMessagesTest, ASetpropHandlerStoresOnlyWhenItPasses) {
    ScriptObject keeps("setprop size v\nend size");
    ASSERT_TRUE(Write(keeps, "", "size", "9"));
    EXPECT_EQ(Stored(keeps, "", "size"), "");
    ScriptObject passes("setprop size v\n  pass size\nend size");
    ASSERT_TRUE(Write(passes, "", "size", "9"));
    EXPECT_EQ(Stored(passes, "", "size"), "9");
    TestObject plain;
    ASSERT_TRUE(Write(plain, "Extra", "size", "10"));
    EXPECT_EQ(Stored(plain, "Extra", "size"), "10");
    EXPECT_EQ(Read(plain, "Extra", "size"), "10");
}

} // namespace
