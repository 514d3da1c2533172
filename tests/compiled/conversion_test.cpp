// Conversion of script values to module types and of module values back to script values.
#include "run-support.h"

#include <cstdio>
#include <string>

namespace {

using test_values::CatchMessage;
using test_values::Owned;

// Reals as the engine's number format would give them, told apart by their three decimals.
bool FormatReal(void*, double value, KwStringRef& r_string) {
    // Longer text is cut to fit the buffer but still terminated. 2.5 becomes "2.500", which
    // differs from the six decimals that TextOf shows for numbers.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return KwStringCreateWithCString(text, r_string);
}

// The first member decides whether a leading zero means octal: "010" converts to 10 with this
// context and to 8 with the next.
const KwExtensionConversionContext kContext = {false, FormatReal, nullptr};
const KwExtensionConversionContext kOctalContext = {true, FormatReal, nullptr};

// The owner receives the only reference this helper holds, and the returned pointer is borrowed
// from it. An owner must therefore outlive every use of its array.
KwArrayRef ArrayOf(Owned& owner, std::initializer_list<std::pair<const char*, KwValueRef>> entries) {
    KwArrayRef array = nullptr;
    EXPECT_TRUE(KwArrayCreateMutable(array));
    for (const auto& [key, value] : entries)
        EXPECT_TRUE(KwArrayStoreValue(array, false, KwNAME(key), value));
    owner.value = array;
    return array;
}

// Ownership works as in ArrayOf: the owner keeps the type and the result is borrowed.
KwTypeInfoRef Optional(Owned& owner, KwTypeInfoRef base) {
    KwTypeInfoRef type = nullptr;
    EXPECT_TRUE(KwOptionalTypeInfoCreate(base, type));
    owner.value = type;
    return type;
}

// What converting gives: the value's text, or "no conversion".
std::string Converted(const KwExtensionConversionContext& context, KwTypeInfoRef type, KwValueRef value) {
    // Conversion replaces the value in place, so it works on a reference of its own and the
    // caller's value stays valid.
    KwValueRef converted = KwValueRetain(value);
    // Two outcomes have to be told apart: a false return is an error with a message, while success
    // with done still false means that the value has no form in that type.
    bool done = false;
    if (!KwExtensionTryToConvertValueToType(context, type, converted, done)) {
        KwValueRelease(converted);
        return "error " + CatchMessage();
    }
    std::string text = done ? TextOf(converted) : "no conversion";
    // The type is added only when the type code changed. "42" to int therefore shows its new type,
    // while a value that already is a foreign integer shows only its text.
    if (done && KwValueGetTypeCode(converted) != KwValueGetTypeCode(value))
        text += " (" + TextOf(KwValueGetTypeInfo(converted)) + ")";
    KwValueRelease(converted);
    return text;
}

TEST(Conversion, ScriptValuesBecomeModuleTypesByTheEnginesRules) {
    // The case table holds bare pointers, so these owners keep the values and types alive until
    // the test ends.
    Owned optional_number, optional_boolean, record_type, handler_type, two_and_a_half, seven, forty_two_int,
        listed, gapped, point, short_point, wrong_point, text_data, one, two;
    KwRecordTypeFieldInfo fields[] = {{KwNAME("x"), kKwNumberTypeInfo}, {KwNAME("y"), kKwNumberTypeInfo}};
    KwTypeInfoRef record, handler;
    ASSERT_TRUE(KwRecordTypeInfoCreate(fields, 2, kKwNullTypeInfo, record));
    record_type.value = record;
    ASSERT_TRUE(KwHandlerTypeInfoCreate(nullptr, 0, kKwNullTypeInfo, handler));
    handler_type.value = handler;
    int32_t forty_two = 42;
    KwForeignValueRef foreign;
    ASSERT_TRUE(KwForeignValueCreate(kKwIntTypeInfo, &forty_two, foreign));
    forty_two_int.value = foreign;
    KwDataRef data;
    // The count of 2 leaves out the terminating zero of the literal.
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("ab"), 2, data));
    text_data.value = data;
    test_values::Integer(one, 1);
    test_values::Integer(two, 2);
    // These arrays probe the shape rules. The first has the keys 1 to 3 without a gap and can
    // become a list; the second lacks key 2 and cannot.
    ArrayOf(listed, {{"1", KwSTR("a")}, {"2", KwSTR("b")}, {"3", KwSTR("c")}});
    ArrayOf(gapped, {{"1", KwSTR("a")}, {"3", KwSTR("c")}});
    // The key "X" must match the field "x" in spite of its case, and the string "2" must become a
    // number.
    ArrayOf(point, {{"X", one.value}, {"y", KwSTR("2")}});
    ArrayOf(short_point, {{"x", one.value}});
    // The number of elements is right here but "z" is not a field, so matching by count alone
    // would wrongly accept it.
    ArrayOf(wrong_point, {{"x", one.value}, {"z", two.value}});

    KwTypeInfoRef number = kKwNumberTypeInfo, boolean = kKwBooleanTypeInfo, string = kKwStringTypeInfo;
    KwTypeInfoRef maybe_number = Optional(optional_number, number), maybe_boolean = Optional(optional_boolean, boolean);
    // Entries use kContext unless they name another, as the second "010" does.
    struct Case {
        KwValueRef value;
        KwTypeInfoRef type;
        std::string expected;
        const KwExtensionConversionContext* context = &kContext;
    };
    // An empty string becomes null only where the type is optional; plain number and boolean
    // refuse it. Asking for an array or list from "text" gives an empty one, but an array with
    // gaps is refused as a list. An array turns into an empty string, whereas a proper list does
    // not convert to a string at all.
    const Case cases[] = {
        {KwSTR("3.50"), number, "3.500000 (<type: orvane.lang.number>)"},
        {KwSTR("abc"), number, "no conversion"},
        {KwSTR(""), number, "no conversion"},
        {KwSTR(""), maybe_number, "<null> (<type: orvane.lang.undefined>)"},
        {KwSTR("010"), number, "10.000000 (<type: orvane.lang.number>)"},
        {KwSTR("010"), number, "8.000000 (<type: orvane.lang.number>)", &kOctalContext},
        {KwSTR("TRUE"), boolean, "true (<type: orvane.lang.boolean>)"},
        {KwSTR("yes"), boolean, "no conversion"},
        {KwSTR(""), boolean, "no conversion"},
        {KwSTR(""), maybe_boolean, "<null> (<type: orvane.lang.undefined>)"},
        {test_values::Integer(seven, 7), string, "7 (<type: orvane.lang.string>)"},
        {test_values::Real(two_and_a_half, 2.5), string, "2.500 (<type: orvane.lang.string>)"},
        {kKwTrue, string, "true (<type: orvane.lang.string>)"},
        {KwNAME("Name"), string, "Name (<type: orvane.lang.string>)"},
        {text_data.value, string, "ab (<type: orvane.lang.string>)"},
        {listed.value, string, " (<type: orvane.lang.string>)"},
        {kKwNull, string, " (<type: orvane.lang.string>)"},
        {kKwEmptyProperList, string, "no conversion"},
        {KwSTR("ab"), kKwDataTypeInfo, TextOf(text_data.value) + " (<type: orvane.lang.data>)"},
        {KwSTR("text"), kKwArrayTypeInfo, "{} (<type: orvane.lang.array>)"},
        {listed.value, kKwProperListTypeInfo, "[\"a\", \"b\", \"c\"] (<type: orvane.lang.list>)"},
        {gapped.value, kKwProperListTypeInfo, "no conversion"},
        {KwSTR("text"), kKwProperListTypeInfo, "[] (<type: orvane.lang.list>)"},
        {short_point.value, record, "no conversion"},
        {wrong_point.value, record, "no conversion"},
        {KwSTR("42"), kKwIntTypeInfo, "<foreign integer 42> (<type: __builtin__.int>)"},
        {forty_two_int.value, kKwIntTypeInfo, "<foreign integer 42>"},
        {KwSTR("x"), handler, "no conversion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextOf(c.value) + " to " + TextOf(c.type));
        EXPECT_EQ(Converted(*c.context, c.type, c.value), c.expected);
    }

    // A record takes each field from the element of its name, converted to the field's type.
    KwValueRef converted = KwValueRetain(point.value);
    bool done = false;
    ASSERT_TRUE(KwExtensionTryToConvertValueToType(kContext, record, converted, done));
    ASSERT_TRUE(done);
    // The variable now refers to the new record, which this owner releases.
    Owned owner(converted);
    ASSERT_EQ(KwValueGetTypeCode(converted), kKwValueTypeCodeRecord);
    KwValueRef y;
    ASSERT_TRUE(KwRecordFetchValue(static_cast<KwRecordRef>(converted), KwNAME("y"), y));
    EXPECT_EQ(TextOf(y), "2.000000");

    // Where the trying form reports "no conversion" for "abc", this form turns the same outcome
    // into an error. The reference is still the caller's after the failure and has to be released.
    KwValueRef refused = KwValueRetain(KwSTR("abc"));
    EXPECT_FALSE(KwExtensionConvertValueToType(kContext, number, refused));
    EXPECT_EQ(CatchMessage(), "cannot convert value");
    KwValueRelease(refused);
}

// Lists become arrays with keys counted from 1, and the conversion descends into nested lists:
// ["a", ["b"]] becomes {1: a, 2: {1: b}}.
TEST(Conversion, ModuleValuesComeBackAsWhatScriptsHold) {
    KwValueRef b = KwSTR("b");
    KwProperListRef inner_list, outer_list;
    ASSERT_TRUE(KwProperListCreate(&b, 1, inner_list));
    Owned inner(inner_list);
    KwValueRef elements[] = {KwSTR("a"), inner_list};
    ASSERT_TRUE(KwProperListCreate(elements, 2, outer_list));
    Owned outer(outer_list);

    // The extra reference is the one the conversion replaces; the list itself stays with its
    // owner.
    KwValueRef value = KwValueRetain(outer.value);
    ASSERT_TRUE(KwExtensionConvertValueFromModule(value));
    Owned converted(value);
    ASSERT_EQ(KwValueGetTypeCode(value), kKwValueTypeCodeArray);
    KwValueRef first, second, nested;
    ASSERT_TRUE(KwArrayFetchValueAtIndex(static_cast<KwArrayRef>(value), 1, first));
    ASSERT_TRUE(KwArrayFetchValueAtIndex(static_cast<KwArrayRef>(value), 2, second));
    EXPECT_EQ(TextOf(first), "a");
    ASSERT_EQ(KwValueGetTypeCode(second), kKwValueTypeCodeArray);
    ASSERT_TRUE(KwArrayFetchValueAtIndex(static_cast<KwArrayRef>(second), 1, nested));
    EXPECT_EQ(TextOf(nested), "b");
    EXPECT_EQ(KwArrayGetCount(static_cast<KwArrayRef>(value)), 2u);

    // The field accepts any value, so the record can hold a list and show that its fields are
    // converted as well.
    KwRecordTypeFieldInfo fields[] = {{KwNAME("x"), kKwAnyTypeInfo}};
    KwTypeInfoRef record_type;
    ASSERT_TRUE(KwRecordTypeInfoCreate(fields, 1, kKwNullTypeInfo, record_type));
    Owned type_owner(record_type);
    KwValueRef field = inner_list;
    KwRecordRef record;
    ASSERT_TRUE(KwRecordCreate(record_type, &field, 1, record));
    value = record;
    ASSERT_TRUE(KwExtensionConvertValueFromModule(value));
    // A record becomes an array keyed by its field names, and the list inside it an array keyed
    // from 1.
    EXPECT_EQ(TextOf(value), "{x: {1: b}}");
    KwValueRelease(value);

    // What needs no change is the value itself; what scripts cannot hold is refused.
    value = KwValueRetain(KwSTR("same"));
    ASSERT_TRUE(KwExtensionConvertValueFromModule(value));
    // Pointers are compared, so an equal copy would fail here.
    EXPECT_EQ(value, KwSTR("same"));
    KwValueRelease(value);
    int32_t forty_two = 42;
    KwForeignValueRef foreign;
    ASSERT_TRUE(KwForeignValueCreate(kKwIntTypeInfo, &forty_two, foreign));
    value = foreign;
    // A refusal leaves the value with the caller, who still releases it below.
    EXPECT_FALSE(KwExtensionConvertValueFromModule(value));
    EXPECT_EQ(CatchMessage(), "unrepresentable value");
    KwValueRelease(value);
}

TEST(Conversion, NamesBecomeStringsAtAnyDepthOfArrays) {
    Owned inner, outer;
    // The inner array holds a name and the outer one a plain string, so the result must differ
    // from the input only one level down.
    ArrayOf(outer, {{"inner", ArrayOf(inner, {{"k", KwNAME("n")}})}, {"plain", KwSTR("s")}});
    KwValueRef replacement;
    ASSERT_TRUE(KwExtensionConvertNamesToStrings(KwNAME("n"), replacement));
    // A replacement is a new reference that belongs to the caller.
    Owned string(replacement);
    EXPECT_EQ(KwValueGetTypeCode(replacement), kKwValueTypeCodeString);
    ASSERT_TRUE(KwExtensionConvertNamesToStrings(outer.value, replacement));
    Owned copy(replacement);
    ASSERT_NE(replacement, nullptr);
    // The input array is left as it was; the strings are put into a separate array.
    EXPECT_NE(replacement, outer.value);
    // Two steps lead to the value: the element "inner" of the outer array, then "k" within it.
    const KwNameRef path[] = {KwNAME("inner"), KwNAME("k")};
    KwValueRef k;
    ASSERT_TRUE(KwArrayFetchValueOnPath(static_cast<KwArrayRef>(replacement), false, path, 2, k));
    EXPECT_EQ(KwValueGetTypeCode(k), kKwValueTypeCodeString);

    // Which is what converting to any does.
    KwValueRef converted = KwValueRetain(outer.value);
    bool done = false;
    ASSERT_TRUE(KwExtensionTryToConvertValueToType(kContext, kKwAnyTypeInfo, converted, done));
    Owned any(converted);
    // Done is set although the target is any, because the nested name still had to change.
    EXPECT_TRUE(done);
    ASSERT_TRUE(KwArrayFetchValueOnPath(static_cast<KwArrayRef>(converted), false, path, 2, k));
    EXPECT_EQ(KwValueGetTypeCode(k), kKwValueTypeCodeString);
    // Success with a null replacement means that nothing had to change and the original can be
    // kept. The variable still holds the earlier copy on entry, so the null must come from this
    // call.
    ASSERT_TRUE(KwExtensionConvertNamesToStrings(KwSTR("s"), replacement));
    EXPECT_EQ(replacement, nullptr);
}

} // namespace
