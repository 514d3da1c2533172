// Type infos: builtins, interning, named binding, records, conformance, defaults and custom values.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ffi.h>
#include <string>
#include <vector>

namespace {

using test_values::Text;
using test_values::Describe;
using test_values::CatchMessage;




// Keeps every value the test makes and releases them at the end.
class TypeInfoTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ends the test early. The same pointer may be in the list several
    // times, because interned types come back as one record; each entry stands for its own
    // reference.
    ~TypeInfoTest() override {
        for (KwValueRef value : m_values)
            KwValueRelease(value);
    }
    // Takes over the caller's reference and returns the pointer with its type unchanged, so that
    // creation helpers can be nested inside one expression. Do not pass a borrowed value or
    // release a kept one: either would lead to one release too many.
    template <typename T> T* Keep(T* value) {
        m_values.push_back(value);
        return value;
    }
    KwNameRef Name(const char* text) {
        KwNameRef name;
        EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                                uindex_t(strlen(text)), name));
        return Keep(name);
    }
    // Names are shared records, so a binding made through one result is seen through any other
    // result for the same name. Tests that bind therefore use names of their own.
    KwTypeInfoRef Named(const char* name) {
        KwTypeInfoRef type;
        EXPECT_TRUE(KwNamedTypeInfoCreate(Name(name), type));
        return Keep(type);
    }
    // The base must be given, and the result is kept by the fixture like those of the other
    // helpers.
    KwTypeInfoRef Optional(KwTypeInfoRef base) {
        KwTypeInfoRef type;
        EXPECT_TRUE(KwOptionalTypeInfoCreate(base, type));
        return Keep(type);
    }
    KwTypeInfoRef Alias(const char* name, KwTypeInfoRef target) {
        KwTypeInfoRef type;
        EXPECT_TRUE(KwAliasTypeInfoCreate(Name(name), target, type));
        return Keep(type);
    }
    // Builds the field array in the order given, since order is part of a record type's identity.
    // The names are kept by the fixture and so stay alive through the create call. A null base
    // makes a record without a base.
    KwTypeInfoRef Record(std::vector<std::pair<const char*, KwTypeInfoRef>> fields,
                         KwTypeInfoRef base) {
        std::vector<KwRecordTypeFieldInfo> infos;
        for (auto& [name, type] : fields)
            infos.push_back({Name(name), type});
        KwTypeInfoRef type;
        // The count is passed explicitly, so this array needs no null entry at its end.
        EXPECT_TRUE(KwRecordTypeInfoCreate(infos.data(), index_t(infos.size()), base, type));
        return Keep(type);
    }
    // The parameters are taken by value so that a braced list can be written at the call. Their
    // count is passed explicitly, so no end marker is needed.
    KwTypeInfoRef Handler(std::vector<KwHandlerTypeFieldInfo> parameters,
                          KwTypeInfoRef return_type) {
        KwTypeInfoRef type;
        EXPECT_TRUE(KwHandlerTypeInfoCreate(parameters.data(), index_t(parameters.size()),
                                            return_type, type));
        return Keep(type);
    }
    // Returns the named type, not the target, so callers can test what happens when a type is
    // reached through its name. The name must not be bound yet, because binding a bound name
    // fails.
    KwTypeInfoRef BoundNamed(const char* name, KwTypeInfoRef target) {
        KwTypeInfoRef named = Named(name);
        EXPECT_TRUE(KwNamedTypeInfoBind(named, target));
        return named;
    }

  private:
    // Owns one reference per entry; duplicates are expected and must not be removed.
    std::vector<KwValueRef> m_values;
};

} // namespace

TEST_F(TypeInfoTest, BuiltinTypesAreNamedAndBoundToTheirKind) {
    // Pairs the two ways to reach a builtin type, the constant and the getter function, with the
    // name and kind number it must have.
    struct Row {
        KwTypeInfoRef type;
        KwTypeInfoRef (*getter)();
        const char* name;
        uint32_t kind;
    };
    const Row rows[] = {
        {kKwNullTypeInfo, KwNullTypeInfo, "orvane.lang.undefined", 0},
        {kKwBooleanTypeInfo, KwBooleanTypeInfo, "orvane.lang.boolean", 1},
        {kKwNumberTypeInfo, KwNumberTypeInfo, "orvane.lang.number", 2},
        {kKwStringTypeInfo, KwStringTypeInfo, "orvane.lang.string", 4},
        {kKwNameTypeInfo, KwNameTypeInfo, "orvane.lang.name", 3},
        {kKwDataTypeInfo, KwDataTypeInfo, "orvane.lang.data", 5},
        {kKwArrayTypeInfo, KwArrayTypeInfo, "orvane.lang.array", 6},
        {kKwListTypeInfo, KwListTypeInfo, "orvane.lang.stringlist", 7},
        {kKwSetTypeInfo, KwSetTypeInfo, "orvane.lang.set", 8},
        {kKwProperListTypeInfo, KwProperListTypeInfo, "orvane.lang.list", 9},
        {kKwAnyTypeInfo, KwAnyTypeInfo, "orvane.lang.any", 255},
    };
    for (const Row& row : rows) {
        // Adds the type's name to any failure message inside the loop, which would otherwise not
        // say which row failed.
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.type, nullptr);
        EXPECT_EQ(row.getter(), row.type);
        ASSERT_TRUE(KwTypeInfoIsNamed(row.type));
        EXPECT_EQ(Text(KwNameGetString(KwNamedTypeInfoGetName(row.type))), row.name);
        KwTypeInfoRef builtin;
        // Creating a builtin again hands out a new reference to the existing record, so it is
        // released here while the record lives on through the named type bound to it.
        ASSERT_TRUE(KwBuiltinTypeInfoCreate(row.kind, builtin));
        EXPECT_EQ(KwNamedTypeInfoGetBoundTypeInfo(row.type),
                  builtin); // interned: one record per kind
        KwValueRelease(builtin);
    }
    EXPECT_EQ(KwValueGetTypeInfo(kKwNull), kKwNullTypeInfo);
    EXPECT_EQ(KwValueGetTypeInfo(kKwTrue), kKwBooleanTypeInfo);
    EXPECT_EQ(KwValueGetTypeInfo(kKwZero), kKwNumberTypeInfo);
    EXPECT_EQ(KwValueGetTypeInfo(kKwEmptyString), kKwStringTypeInfo);
    EXPECT_EQ(KwValueGetTypeInfo(kKwEmptyName), kKwNameTypeInfo);
    // A type info is itself a value, but it has no type of its own in the language and reports the
    // undefined type.
    EXPECT_EQ(KwValueGetTypeInfo(kKwNumberTypeInfo), kKwNullTypeInfo);
}

TEST_F(TypeInfoTest, RefusesKindsThatAreNotBuiltin) {
    // Starts as null so that the last check can show that a refused creation leaves the output
    // alone.
    KwTypeInfoRef type = nullptr;
    EXPECT_FALSE(KwBuiltinTypeInfoCreate(kKwTypeInfoKindRecord, type));
    EXPECT_TRUE(KwErrorIsPending());
    // Takes the error off the pending state so that it cannot leak into later checks or tests.
    CatchMessage();
    EXPECT_EQ(type, nullptr);
}

TEST_F(TypeInfoTest, Descriptions) {
    EXPECT_EQ(Describe(kKwNumberTypeInfo), "<type: orvane.lang.number>");
    EXPECT_EQ(Describe(Optional(kKwStringTypeInfo)), "<type: optional orvane.lang.string>");
    KwTypeInfoRef record = Record({{"x", kKwNumberTypeInfo}}, nullptr);
    // An unnamed type is described by its address, which differs from run to run, so the expected
    // text is built here. With a 64-bit address of up to 18 characters it needs at most 36 bytes
    // including the terminator.
    char expected[64];
    snprintf(expected, sizeof expected, "<type: unnamed[%p]>", static_cast<void*>(record));
    EXPECT_EQ(Describe(record), expected);
}

TEST_F(TypeInfoTest, OptionalOfOptionalIsTheSameRecord) {
    KwTypeInfoRef optional = Optional(kKwNumberTypeInfo);
    // Wrapping an optional again adds no layer: the same pointer comes back, as it does when the
    // same base is wrapped a second time.
    EXPECT_EQ(Optional(optional), optional);
    EXPECT_EQ(Optional(kKwNumberTypeInfo), optional);
    EXPECT_TRUE(KwTypeInfoIsOptional(optional));
    EXPECT_EQ(KwOptionalTypeInfoGetBaseTypeInfo(optional), kKwNumberTypeInfo);
}

TEST_F(TypeInfoTest, EqualAnonymousRecordTypesAreOneRecord) {
    KwTypeInfoRef record = Record({{"a", kKwNumberTypeInfo}, {"b", kKwStringTypeInfo}}, nullptr);
    EXPECT_EQ(Record({{"a", kKwNumberTypeInfo}, {"b", kKwStringTypeInfo}}, nullptr), record);
    // Field names compare caselessly, so they must hash alike too.
    EXPECT_EQ(Record({{"A", kKwNumberTypeInfo}, {"B", kKwStringTypeInfo}}, nullptr), record);
    // The same two fields in another order make a different type.
    EXPECT_NE(Record({{"b", kKwStringTypeInfo}, {"a", kKwNumberTypeInfo}}, nullptr), record);
    // The names match and only the type of the second field differs, which is enough to make
    // another type.
    EXPECT_NE(Record({{"a", kKwNumberTypeInfo}, {"b", kKwNumberTypeInfo}}, nullptr), record);
}

TEST_F(TypeInfoTest, NamedTypesAreOneRecordPerCaselessName) {
    KwTypeInfoRef named = Named("test.Point");
    EXPECT_EQ(Named("test.Point"), named);
    EXPECT_EQ(Named("TEST.point"), named); // caselessly equal names must hash alike
    EXPECT_FALSE(KwNamedTypeInfoIsBound(named));
    // The binding is made through a separately created handle in another letter case, and the next
    // check reads it through the first handle.
    ASSERT_TRUE(KwNamedTypeInfoBind(Named("test.point"), kKwNumberTypeInfo));
    EXPECT_TRUE(KwNamedTypeInfoIsBound(named));
    KwTypeInfoRef bound;
    ASSERT_TRUE(KwNamedTypeInfoResolve(named, bound));
    EXPECT_EQ(bound, kKwNumberTypeInfo);
    // Unbinding frees the name for a different target; binding while the number type was still in
    // place would be refused.
    ASSERT_TRUE(KwNamedTypeInfoUnbind(named));
    ASSERT_TRUE(KwNamedTypeInfoBind(named, kKwStringTypeInfo)); // bound again after unbinding
    EXPECT_EQ(KwNamedTypeInfoGetBoundTypeInfo(named), kKwStringTypeInfo);
    // Leaves the shared name unbound, as the test found it.
    ASSERT_TRUE(KwNamedTypeInfoUnbind(named));
}

TEST_F(TypeInfoTest, ErrorTypesMadeBeforeTheModuleStartedInternWithLaterOnes) {
    // The constant exists before the test looks up the name. Getting the same pointer shows that
    // both creations went through the same table with matching hashes.
    EXPECT_EQ(Named("orvane.lang.GenericError"), kKwGenericErrorTypeInfo);
}

TEST_F(TypeInfoTest, AliasesInternByCaselessNameExceptTheEmptyName) {
    KwTypeInfoRef alias = Alias("Count", kKwNumberTypeInfo);
    EXPECT_EQ(Alias("count", kKwNumberTypeInfo), alias);
    // The target is part of an alias's identity: the name matches, but string instead of number
    // gives a second record.
    EXPECT_NE(Alias("count", kKwStringTypeInfo), alias);
    EXPECT_NE(Alias("", kKwNumberTypeInfo), Alias("", kKwNumberTypeInfo));
    EXPECT_EQ(KwAliasTypeInfoGetTarget(alias), kKwNumberTypeInfo);
}

TEST_F(TypeInfoTest, NamedTypeErrors) {
    KwTypeInfoRef named = BoundNamed("test.Bound", kKwNumberTypeInfo);
    EXPECT_FALSE(KwNamedTypeInfoBind(named, kKwStringTypeInfo));
    // The message gives the refused target first and the name that already has a binding second.
    EXPECT_EQ(CatchMessage(),
              "Can't bind typeinfo orvane.lang.string: already bound to test.Bound");
    // The refused bind must leave the earlier binding as it was.
    EXPECT_EQ(KwNamedTypeInfoGetBoundTypeInfo(named), kKwNumberTypeInfo);

    KwTypeInfoRef unbound = Named("test.Unbound");
    EXPECT_FALSE(KwNamedTypeInfoUnbind(unbound));
    EXPECT_EQ(CatchMessage(), "Can't unbind typeinfo: not bound");
    KwTypeInfoRef bound;
    EXPECT_FALSE(KwNamedTypeInfoResolve(unbound, bound));
    EXPECT_EQ(CatchMessage(), "Can't resolve typeinfo: not bound");
    KwResolvedTypeInfo resolved;
    // Making an alias of an unbound name succeeds; the failure appears when the alias is resolved
    // and the chain ends at a name without a target.
    EXPECT_FALSE(KwTypeInfoResolve(Alias("a", unbound), resolved));
    EXPECT_EQ(CatchMessage(), "Can't resolve typeinfo: not bound");
    // Here false comes with a pending error, because the target could not be resolved. A plain
    // answer of "does not conform" leaves no error, as the Conformance test checks, so callers
    // have to tell the two apart.
    EXPECT_FALSE(KwTypeInfoConforms(kKwNumberTypeInfo, unbound));
    EXPECT_EQ(CatchMessage(), "Can't resolve typeinfo: not bound");
}

TEST_F(TypeInfoTest, BindingThatWouldNeverResolveIsRefused) {
    KwTypeInfoRef named = Named("test.Loop");
    // The alias can be made because it merely refers to the name. Binding the name to it would
    // close the circle test.Loop, loop, test.Loop, so the bind has to look through the alias to
    // find the name again.
    EXPECT_FALSE(KwNamedTypeInfoBind(named, Alias("loop", named)));
    EXPECT_TRUE(KwErrorIsPending());
    CatchMessage();
    EXPECT_FALSE(KwNamedTypeInfoIsBound(named));
}

TEST_F(TypeInfoTest, NamedErrorTypeOfABoundNameFails) {
    KwTypeInfoRef error_type;
    KwStringRef message;
    ASSERT_TRUE(KwStringCreateWithCString("m", message));
    // The message must stay alive until the create call below has returned; the fixture releases
    // it.
    Keep(message);
    EXPECT_FALSE(KwNamedErrorTypeInfoCreate(Name("orvane.lang.GenericError"), Name("runtime"),
                                            message, error_type));
    EXPECT_EQ(CatchMessage(), "Can't bind typeinfo: already bound to orvane.lang.GenericError");
    // The error type that already holds the name keeps its own message template; the refused
    // creation's "m" does not replace it.
    EXPECT_EQ(Text(KwErrorTypeInfoGetMessage(kKwGenericErrorTypeInfo)), "%{reason}");
}

TEST_F(TypeInfoTest, Resolution) {
    KwTypeInfoRef named = BoundNamed("test.Resolved", kKwNumberTypeInfo);
    // The expected parts of a resolution: whether an optional was met, the named type passed on
    // the way, and the type at the end. kKwNumberTypeInfo counts as an end although it is a named
    // type itself, so resolution does not go on to the builtin record behind it.
    struct Row {
        KwTypeInfoRef type;
        bool optional;
        KwTypeInfoRef named_type;
        KwTypeInfoRef concrete;
    };
    // An unnamed record resolves to itself, with no named type to report.
    KwTypeInfoRef record = Record({{"x", kKwNumberTypeInfo}}, nullptr);
    const Row rows[] = {
        {named, false, named, kKwNumberTypeInfo},
        {Alias("n", named), false, named, kKwNumberTypeInfo},
        {Optional(Alias("n", named)), true, named, kKwNumberTypeInfo},
        {record, false, nullptr, record},
    };
    for (const Row& row : rows) {
        KwResolvedTypeInfo resolved;
        ASSERT_TRUE(KwTypeInfoResolve(row.type, resolved));
        // The comparison looks at the lowest bit alone, so other bits in the field would not
        // affect the test.
        EXPECT_EQ(resolved.is_optional & 1, row.optional ? 1 : 0);
        EXPECT_EQ(resolved.named_type, row.named_type);
        EXPECT_EQ(resolved.type, row.concrete);
    }
}

TEST_F(TypeInfoTest, FieldSequenceRunsFromTheDeepestBase) {
    KwTypeInfoRef base_record = Record(
        {{"a", kKwNumberTypeInfo}, {"b", kKwStringTypeInfo}, {"c", kKwDataTypeInfo}}, nullptr);
    KwTypeInfoRef base = BoundNamed("test.Base", base_record);
    // Fields are numbered through the whole chain, starting with the deepest base: a, b and c take
    // 0 to 2 and the derived record's own d and e take 3 and 4. Adding a field to a base therefore
    // shifts the numbers of all derived fields.
    KwTypeInfoRef derived = Record({{"d", kKwBooleanTypeInfo}, {"e", kKwArrayTypeInfo}}, base);
    EXPECT_EQ(KwRecordTypeInfoGetBaseType(derived), base_record); // the named base is stored bound
    // A record without a base reports the undefined type, not a null pointer.
    EXPECT_EQ(KwRecordTypeInfoGetBaseType(base_record), kKwNullTypeInfo);
    EXPECT_EQ(KwRecordTypeInfoGetFieldCount(derived), 5u);
    const char* names[] = {"a", "b", "c", "d", "e"};
    KwTypeInfoRef types[] = {kKwNumberTypeInfo, kKwStringTypeInfo, kKwDataTypeInfo,
                             kKwBooleanTypeInfo, kKwArrayTypeInfo};
    for (uindex_t i = 0; i < 5; i++) {
        EXPECT_EQ(Text(KwNameGetString(KwRecordTypeInfoGetFieldName(derived, i))), names[i]);
        EXPECT_EQ(KwRecordTypeInfoGetFieldType(derived, i), types[i]);
    }
    // Index 5 is one past the last field and gives null instead of reading beyond the array.
    EXPECT_EQ(KwRecordTypeInfoGetFieldName(derived, 5), nullptr);
    // Through a named derived type too.
    EXPECT_EQ(KwRecordTypeInfoGetFieldCount(BoundNamed("test.Derived", derived)), 5u);
}

TEST_F(TypeInfoTest, RecordCreationChecksItsInput) {
    // The last entry, with a null name, marks the end for the call that passes -1 as the count.
    // The calls with a count of 1 read just the first field, which is valid, so the base alone is
    // the reason they are refused.
    KwRecordTypeFieldInfo fields[] = {
        {Name("a"), kKwNumberTypeInfo}, {Name("b"), kKwStringTypeInfo}, {nullptr, nullptr}};
    KwTypeInfoRef counted;
    ASSERT_TRUE(KwRecordTypeInfoCreate(fields, -1, nullptr, counted)); // up to the null name
    Keep(counted);
    EXPECT_EQ(KwRecordTypeInfoGetFieldCount(counted), 2u);
    KwTypeInfoRef refused;
    EXPECT_FALSE(
        KwRecordTypeInfoCreate(fields, 1, kKwStringTypeInfo, refused)); // base is no record
    CatchMessage();
    // The base is resolved while the record is being created, so a name has to be bound before it
    // can serve as a base; binding it later is not enough.
    EXPECT_FALSE(KwRecordTypeInfoCreate(fields, 1, Named("test.UnboundBase"), refused));
    EXPECT_EQ(CatchMessage(), "Can't resolve typeinfo: not bound");
}

TEST_F(TypeInfoTest, Conformance) {
    // Two levels of records are built, with a name bound to each, so that the rows can mix named
    // and unnamed forms of the same types.
    KwTypeInfoRef base_record = Record({{"a", kKwNumberTypeInfo}}, nullptr);
    KwTypeInfoRef base = BoundNamed("test.ConformBase", base_record);
    KwTypeInfoRef derived_record = Record({{"b", kKwNumberTypeInfo}}, base);
    KwTypeInfoRef derived = BoundNamed("test.ConformDerived", derived_record);
    KwTypeInfoRef optional_number = Optional(kKwNumberTypeInfo);
    // These handlers differ in one property at a time. "takes" marks an in parameter and "gives"
    // an out parameter, except in takes_number_gives_any, where it means the result. Thus
    // takes_number against takes_any tests the parameter type, and takes_any against gives_any the
    // mode.
    KwTypeInfoRef takes_any =
        Handler({{kKwAnyTypeInfo, kKwHandlerTypeFieldModeIn}}, kKwNumberTypeInfo);
    KwTypeInfoRef takes_number =
        Handler({{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn}}, kKwNumberTypeInfo);
    KwTypeInfoRef takes_number_gives_any =
        Handler({{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn}}, kKwAnyTypeInfo);
    KwTypeInfoRef gives_any =
        Handler({{kKwAnyTypeInfo, kKwHandlerTypeFieldModeOut}}, kKwNumberTypeInfo);
    KwTypeInfoRef gives_number =
        Handler({{kKwNumberTypeInfo, kKwHandlerTypeFieldModeOut}}, kKwNumberTypeInfo);
    // A row asks whether a source type can be used where the target type is expected. Most pairs
    // also appear the other way round, since conformance is not symmetric: number conforms to
    // optional number, but undefined does not conform to number.
    struct Row {
        const char* what;
        KwTypeInfoRef source, target;
        bool conforms;
    };
    const Row rows[] = {
        {"number to any", kKwNumberTypeInfo, kKwAnyTypeInfo, true},
        {"record to any", derived, kKwAnyTypeInfo, true},
        {"undefined to any", kKwNullTypeInfo, kKwAnyTypeInfo, false},
        {"undefined to undefined", kKwNullTypeInfo, kKwNullTypeInfo, true},
        {"undefined to optional", kKwNullTypeInfo, optional_number, true},
        {"undefined to number", kKwNullTypeInfo, kKwNumberTypeInfo, false},
        {"number to optional number", kKwNumberTypeInfo, optional_number, true},
        {"number to number", kKwNumberTypeInfo, kKwNumberTypeInfo, true},
        {"number to string", kKwNumberTypeInfo, kKwStringTypeInfo, false},
        {"derived to named base", derived, base, true},
        {"derived to base record", derived_record, base_record, true},
        {"base to derived", base, derived, false},
        {"anonymous record to itself", base_record, base_record, true},
        // In parameters conform from source to target, out parameters from target to source.
        {"handler: in number to in any", takes_number, takes_any, true},
        {"handler: in any to in number", takes_any, takes_number, false},
        {"handler: out any to out number", gives_any, gives_number, true},
        {"handler: out number to out any", gives_number, gives_any, false},
        {"handler: modes differ", takes_any, gives_any, false},
        {"handler: number result to any result", takes_number, takes_number_gives_any, true},
        {"handler: any result to number result", takes_number_gives_any, takes_number, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(KwTypeInfoConforms(row.source, row.target), row.conforms);
        // Both answers, true and false, must leave no error pending, since every type in the table
        // can be resolved.
        EXPECT_FALSE(KwErrorIsPending());
    }
    // Derivation is tested through the named types, so the check has to look behind the names at
    // the bound records.
    EXPECT_TRUE(KwRecordTypeInfoIsDerivedFrom(derived, base));
    EXPECT_FALSE(KwRecordTypeInfoIsDerivedFrom(base, derived));
}

TEST_F(TypeInfoTest, Defaults) {
    // The value is the exact shared constant expected, compared by pointer. A null pointer means
    // that the type has no default, which is different from kKwNull, the default of undefined and
    // of optional types.
    struct Row {
        const char* what;
        KwTypeInfoRef type;
        KwValueRef value;
    };
    const Row rows[] = {
        {"alias of number", Alias("n", kKwNumberTypeInfo), kKwZero},
        {"any", kKwAnyTypeInfo, nullptr},
        {"undefined", kKwNullTypeInfo, kKwNull},
        {"optional string", Optional(kKwStringTypeInfo), kKwNull},
        {"boolean", kKwBooleanTypeInfo, kKwFalse},
        {"string", kKwStringTypeInfo, kKwEmptyString},
        {"name", kKwNameTypeInfo, kKwEmptyName},
        {"data", kKwDataTypeInfo, kKwEmptyData},
        {"array", kKwArrayTypeInfo, kKwEmptyArray},
        {"string list", kKwListTypeInfo, kKwEmptyList},
        {"proper list", kKwProperListTypeInfo, kKwEmptyProperList},
        {"record", Record({{"x", kKwNumberTypeInfo}}, nullptr), nullptr},
        {"unbound named", Named("test.NoDefault"), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The default is borrowed: nothing here releases it.
        EXPECT_EQ(KwTypeInfoGetDefault(row.type), row.value);
    }
    // The set is checked by type code and emptiness instead of against a shared constant as in the
    // rows above.
    KwValueRef set = KwTypeInfoGetDefault(kKwSetTypeInfo);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(KwValueGetTypeCode(set), kKwValueTypeCodeSet);
    EXPECT_TRUE(KwSetIsEmpty(static_cast<KwSetRef>(set)));
}

TEST_F(TypeInfoTest, HandlerTypes) {
    KwTypeInfoRef handler = Handler({{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn},
                                     {kKwStringTypeInfo, kKwHandlerTypeFieldModeInOut}},
                                    kKwNullTypeInfo);
    // The same parameters, modes and result give back the same handler type.
    EXPECT_EQ(Handler({{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn},
                       {kKwStringTypeInfo, kKwHandlerTypeFieldModeInOut}},
                      kKwNullTypeInfo),
              handler);
    // The entry with a null type ends the list for the call that passes -1, so two parameters are
    // counted.
    KwHandlerTypeFieldInfo parameters[] = {{kKwNumberTypeInfo, kKwHandlerTypeFieldModeIn},
                                           {kKwStringTypeInfo, kKwHandlerTypeFieldModeInOut},
                                           {nullptr, kKwHandlerTypeFieldModeIn}};
    KwTypeInfoRef foreign;
    ASSERT_TRUE(KwForeignHandlerTypeInfoCreate(parameters, -1, kKwNullTypeInfo, foreign));
    Keep(foreign);
    // A foreign handler type with the same signature remains a separate type from the native one,
    // so the foreign flag is part of the identity.
    EXPECT_NE(foreign, handler);
    EXPECT_TRUE(KwHandlerTypeInfoIsForeign(foreign));
    EXPECT_FALSE(KwHandlerTypeInfoIsForeign(handler));
    EXPECT_EQ(KwHandlerTypeInfoGetParameterCount(foreign), 2u);
    EXPECT_EQ(KwHandlerTypeInfoGetParameterMode(handler, 1), kKwHandlerTypeFieldModeInOut);
    EXPECT_EQ(KwHandlerTypeInfoGetParameterType(handler, 1), kKwStringTypeInfo);
    EXPECT_EQ(KwHandlerTypeInfoGetReturnType(handler), kKwNullTypeInfo);

    // A mode outside the accepted values must be refused even though the parameter's type is
    // valid. The count of 1 limits the call to this entry.
    parameters[0].mode = KwHandlerTypeFieldMode(7);
    KwTypeInfoRef refused;
    EXPECT_FALSE(KwHandlerTypeInfoCreate(parameters, 1, kKwNullTypeInfo, refused));
    CatchMessage();
}

namespace {

bool NoInitialize(void*) {
    return true;
}
void NoFinalize(void*) {}
// Move and copy share one signature, so this function fills both slots.
bool NoMove(const void*, void*) {
    return true;
}
bool NoEqual(const void*, const void*, bool& r_equal) {
    r_equal = true;
    return true;
}
// NoEqual calls any two contents equal, and equal contents must hash alike, so a constant is the
// one consistent answer.
bool NoHash(const void*, hash_t& r_hash) {
    r_hash = 0;
    return true;
}

// Starts from an all-zero descriptor, so anything not set below, such as the base type, is null.
// The layout pointer refers to the caller's array, which has to stay alive until the type has been
// created.
KwForeignTypeDescriptor Descriptor(const uint32_t* layout, uindex_t count) {
    KwForeignTypeDescriptor descriptor = {};
    descriptor.size = 8;
    descriptor.layout = layout;
    descriptor.layout_size = count;
    descriptor.initialize = NoInitialize;
    descriptor.finalize = NoFinalize;
    descriptor.move = NoMove;
    descriptor.copy = NoMove;
    descriptor.equal = NoEqual;
    descriptor.hash = NoHash;
    return descriptor;
}

} // namespace

TEST_F(TypeInfoTest, ForeignTypesKeepTheirDescriptorAndCallType) {
    uint32_t layout[] = {kKwForeignPrimitiveTypeSInt32, kKwForeignPrimitiveTypeDouble,
                         kKwForeignPrimitiveTypePointer};
    KwForeignTypeDescriptor descriptor = Descriptor(layout, 3);
    KwTypeInfoRef structure, scalar, again;
    ASSERT_TRUE(KwForeignTypeInfoCreate(&descriptor, structure));
    Keep(structure);
    layout[0] = kKwForeignPrimitiveTypeFloat; // the type info keeps its own copy
    // A layout of several primitives becomes a libffi structure type whose element list ends with
    // a null pointer. The first element is still the 32-bit integer, although layout[0] was
    // changed to float after the creation.
    ffi_type* call_type = KwForeignTypeInfoGetLayoutType(structure);
    ASSERT_EQ(call_type->type, FFI_TYPE_STRUCT);
    EXPECT_EQ(call_type->elements[0], &ffi_type_sint32);
    EXPECT_EQ(call_type->elements[1], &ffi_type_double);
    EXPECT_EQ(call_type->elements[2], &ffi_type_pointer);
    EXPECT_EQ(call_type->elements[3], nullptr);
    // The descriptor was passed with a null base type and reads back with the undefined type in
    // its place.
    EXPECT_EQ(KwForeignTypeInfoGetDescriptor(structure)->basetype, kKwNullTypeInfo);

    // Reuses the changed array, so the single entry is now float. One primitive maps straight to
    // libffi's own type object, without a structure around it.
    descriptor = Descriptor(layout, 1);
    ASSERT_TRUE(KwForeignTypeInfoCreate(&descriptor, scalar));
    Keep(scalar);
    ASSERT_TRUE(KwForeignTypeInfoCreate(&descriptor, again));
    Keep(again);
    EXPECT_EQ(KwForeignTypeInfoGetLayoutType(scalar), &ffi_type_float);
    EXPECT_NE(scalar, again); // foreign types are equal only to themselves

    // A code that names no primitive makes the creation fail.
    uint32_t bad_layout[] = {99};
    descriptor = Descriptor(bad_layout, 1);
    KwTypeInfoRef refused;
    EXPECT_FALSE(KwForeignTypeInfoCreate(&descriptor, refused));
    CatchMessage();
}

namespace {

// Counts callback calls. It is global because the callbacks are plain function pointers, made from
// lambdas without captures, and cannot reach the fixture.
struct CustomCalls {
    int destroy = 0, copy = 0, equal = 0, hash = 0, describe = 0;
} s_calls;

// Reads the extra bytes as one int32_t, so it is valid only for values created with at least that
// much extra space that has already been filled.
int32_t Payload(KwValueRef value) {
    return *static_cast<int32_t*>(KwValueGetExtraBytesPtr(value));
}

// The entries are positional and must follow the order of the struct's members. Equality and hash
// both depend on the payload alone, so equal values hash alike.
const KwValueCustomCallbacks kCountingCallbacks = {
    0,
    [](KwValueRef) { s_calls.destroy++; },
    [](KwValueRef value, bool release, KwValueRef& r_copy) {
        s_calls.copy++;
        // With release set, the caller's reference passes to the copy and none is added; otherwise
        // the copy needs a reference of its own. Both ways return the same value, so the count
        // stays right without duplicating the payload.
        r_copy = release ? value : KwValueRetain(value);
        return true;
    },
    [](KwValueRef left, KwValueRef right) {
        s_calls.equal++;
        return Payload(left) == Payload(right);
    },
    [](KwValueRef value) {
        s_calls.hash++;
        return hash_t(Payload(value));
    },
    [](KwValueRef value, KwStringRef& r_description) {
        s_calls.describe++;
        return KwStringFormat(r_description, "<payload %d>", int(Payload(value)));
    },
    nullptr,
    nullptr,
};

} // namespace

TEST_F(TypeInfoTest, CustomValuesDispatchThroughTheirType) {
    KwTypeInfoRef type;
    ASSERT_TRUE(
        KwNamedCustomTypeInfoCreate(Name("test.Counted"), nullptr, &kCountingCallbacks, type));
    Keep(type);
    // One function pointer is compared to show that the type holds the callbacks it was given.
    EXPECT_EQ(KwCustomTypeInfoGetCallbacks(type)->hash, kCountingCallbacks.hash);
    // Resets the global counters, so that the exact counts below also hold when the test is
    // repeated in one process.
    s_calls = {};
    KwValueRef seven, other_seven, eight;
    // The size is that of the extra bytes for the payload. The bytes are filled in below, before
    // any callback reads them.
    ASSERT_TRUE(KwValueCreateCustom(type, sizeof(int32_t), seven));
    ASSERT_TRUE(KwValueCreateCustom(type, sizeof(int32_t), other_seven));
    ASSERT_TRUE(KwValueCreateCustom(type, sizeof(int32_t), eight));
    *static_cast<int32_t*>(KwValueGetExtraBytesPtr(seven)) = 7;
    *static_cast<int32_t*>(KwValueGetExtraBytesPtr(other_seven)) = 7;
    *static_cast<int32_t*>(KwValueGetExtraBytesPtr(eight)) = 8;

    EXPECT_EQ(KwValueGetTypeInfo(seven), type);
    EXPECT_TRUE(KwValueIsEqualTo(seven, other_seven));
    EXPECT_FALSE(KwValueIsEqualTo(seven, eight));
    // One call for the equal pair and one for the unequal pair: both comparisons reached the
    // callback, since the pointers differ.
    EXPECT_EQ(s_calls.equal, 2);
    // The callback's result is passed on unchanged, so a payload of 8 hashes to 8.
    EXPECT_EQ(KwValueHash(eight), 8u);
    EXPECT_EQ(s_calls.hash, 1);
    EXPECT_EQ(Describe(seven), "<payload 7>");
    EXPECT_EQ(s_calls.describe, 1);
    KwValueRef copy;
    ASSERT_TRUE(KwValueCopy(seven, copy));
    // The callback retained the value instead of duplicating it, so copy and seven are one value
    // with two references.
    EXPECT_EQ(copy, seven);
    EXPECT_EQ(s_calls.copy, 1);
    KwValueRelease(copy);
    // Releasing the copy dropped one of the two references, so the value must still be alive.
    EXPECT_EQ(s_calls.destroy, 0);
    KwValueRelease(seven);
    KwValueRelease(other_seven);
    KwValueRelease(eight);
    // One destruction for each of the three values; the copy was not a fourth. The type itself is
    // released later, by the fixture, and so outlives its values.
    EXPECT_EQ(s_calls.destroy, 3);
}

TEST_F(TypeInfoTest, CustomTypesWithoutCallbacksTakeTheDefaults) {
    // Sets the flag and leaves the callbacks null, so the library has to fall back on its own
    // behaviour instead of calling them.
    KwValueCustomCallbacks unique = {};
    unique.flags = kKwValueCustomFlagUnique;
    KwTypeInfoRef type, plain;
    ASSERT_TRUE(KwCustomTypeInfoCreate(nullptr, &unique, type));
    Keep(type);
    // The callback table may be missing altogether, not just empty.
    ASSERT_TRUE(KwCustomTypeInfoCreate(nullptr, nullptr, plain));
    Keep(plain);
    EXPECT_NE(type, plain);
    KwValueRef value, plain_value;
    // Zero extra bytes is a valid size for a custom value.
    ASSERT_TRUE(KwValueCreateCustom(type, 0, value));
    ASSERT_TRUE(KwValueCreateCustom(plain, 0, plain_value));
    EXPECT_TRUE(KwValueIsUnique(value));
    EXPECT_FALSE(KwValueIsUnique(plain_value));
    // Without a hash callback, the value's address is hashed.
    EXPECT_EQ(KwValueHash(plain_value), KwHashPointer(plain_value));
    // rfind with position 0 tests for a prefix; the rest of the default description is left open.
    EXPECT_EQ(Describe(plain_value).rfind("<custom: ", 0), 0u);
    KwValueRelease(value);
    KwValueRelease(plain_value);
}

TEST_F(TypeInfoTest, CustomTypesConformToTheirBases) {
    KwTypeInfoRef base;
    // The third argument may be null: conformance depends on the base link, not on the callbacks.
    ASSERT_TRUE(KwNamedCustomTypeInfoCreate(Name("test.CustomBase"), nullptr, nullptr, base));
    Keep(base);
    KwTypeInfoRef derived;
    ASSERT_TRUE(KwNamedCustomTypeInfoCreate(Name("test.CustomDerived"), base, nullptr, derived));
    Keep(derived);
    // Conformance follows the base link upwards and not back down, as with records, and custom
    // types also conform to any.
    EXPECT_TRUE(KwTypeInfoConforms(derived, base));
    EXPECT_FALSE(KwTypeInfoConforms(base, derived));
    EXPECT_TRUE(KwTypeInfoConforms(derived, kKwAnyTypeInfo));
}
