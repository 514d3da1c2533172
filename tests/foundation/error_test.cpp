// Errors: the built-in error types, message templates, the pending slot and the backtrace.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_values::Text;
using test_values::CatchMessage;


using test_values::Owned;
using test_values::String;

// Makes a name from a null-terminated string. The reference is stored in owner.value as well as
// returned, so callers use the result without releasing it themselves.
KwNameRef Name(Owned& owner, const char* text) {
    KwNameRef name;
    EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                            uindex_t(strlen(text)), name));
    owner.value = name;
    return name;
}


} // namespace

TEST(Error, BuiltinErrorTypes) {
    struct Row {
        KwTypeInfoRef type;
        const char* name;
        const char* message_template;
    };
    // Each message template is compared unexpanded, so %{reason} and %{type} appear here just as
    // they are stored in the type.
    const Row rows[] = {
        {kKwOutOfMemoryErrorTypeInfo, "orvane.lang.OutOfMemoryError", "out of memory"},
        {kKwGenericErrorTypeInfo, "orvane.lang.GenericError", "%{reason}"},
        {kKwUnboundTypeErrorTypeInfo, "orvane.lang.UnboundTypeError",
         "attempt to use unbound named type %{type}"},
        {kKwUnimplementedErrorTypeInfo, "orvane.lang.UnimplementedError", "%{reason}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The type constants are named types. The error check further down therefore goes through
        // the bound type, while the domain and the message are asked of the named type directly.
        ASSERT_TRUE(KwTypeInfoIsNamed(row.type));
        EXPECT_EQ(Text(KwNameGetString(KwNamedTypeInfoGetName(row.type))), row.name);
        EXPECT_TRUE(KwTypeInfoIsError(KwNamedTypeInfoGetBoundTypeInfo(row.type)));
        EXPECT_EQ(Text(KwNameGetString(KwErrorTypeInfoGetDomain(row.type))), "runtime");
        EXPECT_EQ(Text(KwErrorTypeInfoGetMessage(row.type)), row.message_template);
    }
}

TEST(Error, OutOfMemoryErrorIsPrebuilt) {
    EXPECT_FALSE(KwErrorThrowOutOfMemory());
    KwErrorRef first, second;
    ASSERT_TRUE(KwErrorCatch(first));
    KwErrorThrowOutOfMemory();
    ASSERT_TRUE(KwErrorCatch(second));
    // Both throws deliver the same object, compared here by pointer. Each catch still hands over a
    // reference of its own, hence the two releases at the end.
    EXPECT_EQ(first, second);
    EXPECT_EQ(KwValueGetTypeInfo(first), kKwOutOfMemoryErrorTypeInfo);
    EXPECT_EQ(Text(KwErrorGetMessage(first)), "out of memory");
    EXPECT_EQ(Text(KwNameGetString(KwErrorGetDomain(first))), "runtime");
    EXPECT_EQ(KwErrorGetInfo(first), nullptr);
    EXPECT_EQ(KwErrorGetDepth(first), 0u);
    KwValueRelease(first);
    KwValueRelease(second);
}

TEST(Error, TemplateExpansion) {
    Owned key_owner, value_owner;
    KwNameRef key = Name(key_owner, "k");
    KwStringRef value = String(value_owner, "V");
    KwArrayRef info;
    // One info array serves all rows that take one. It holds the single pair k = "V" and is
    // released only after the loop.
    ASSERT_TRUE(KwArrayCreateMutable(info));
    ASSERT_TRUE(KwArrayStoreValue(info, true, key, value));

    struct Row {
        const char* message_template;
        bool with_info;
        const char* expected;
    };
    // A placeholder without a matching key, or without any info, expands to nothing. %{K} finds
    // the key k, so the lookup ignores case. "%%" gives one percent sign and is consumed first,
    // which is why "%%{k}" ends as the plain text "%{k}". A lone percent sign stays, as does "%{"
    // at the very end, but an unclosed "%{open" loses its two opening characters and keeps "open".
    const Row rows[] = {
        {"x%{k}y", false, "xy"},    {"x%{k}y", true, "xVy"},   {"x%{K}y", true, "xVy"},
        {"x%{other}y", true, "xy"}, {"100%%", false, "100%"},  {"a%b", false, "a%b"},
        {"end%", false, "end%"},    {"end%{", false, "end%{"}, {"a%{open", true, "aopen"},
        {"%{k}%{k}", true, "VV"},   {"%%{k}", true, "%{k}"},   {"", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message_template);
        Owned template_owner;
        KwErrorRef error;
        ASSERT_TRUE(KwErrorCreateWithMessage(kKwGenericErrorTypeInfo,
                                             String(template_owner, row.message_template),
                                             row.with_info ? info : nullptr, error));
        EXPECT_EQ(Text(KwErrorGetMessage(error)), row.expected);
        KwValueRelease(error);
    }
    KwValueRelease(info);
}

TEST(Error, PlaceholderFormatsNonStringValues) {
    Owned template_owner;
    // The arguments after the template are key and value pairs, ended by a null key. The value
    // here is a number, which the expansion turns into its text, so "got %{n}" becomes "got 1".
    KwErrorCreateAndThrowWithMessage(kKwGenericErrorTypeInfo, String(template_owner, "got %{n}"),
                                     "n", kKwOne, nullptr);
    EXPECT_EQ(CatchMessage(), "got 1");
}

TEST(Error, ThrowGenericFillsTheReason) {
    Owned reason_owner;
    EXPECT_FALSE(KwErrorThrowGeneric(String(reason_owner, "boom")));
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    EXPECT_EQ(Text(KwErrorGetMessage(error)), "boom");
    EXPECT_EQ(KwValueGetTypeInfo(error), kKwGenericErrorTypeInfo);
    // The reason is kept in the info as the error's single pair, and the type's own template
    // "%{reason}" picks it up from there.
    ASSERT_NE(KwErrorGetInfo(error), nullptr);
    EXPECT_EQ(KwArrayGetCount(KwErrorGetInfo(error)), 1u);
    KwValueRelease(error);

    // A null reason is accepted: the call returns false as usual and the message comes out empty.
    EXPECT_FALSE(KwErrorThrowGeneric(nullptr));
    EXPECT_EQ(CatchMessage(), "");
    EXPECT_FALSE(KwErrorIsPending());
}

TEST(Error, NullValuedPairsAreLeftOut) {
    Owned reason_owner, key_owner;
    // The first null is the value belonging to "absent". The second stands where the next key
    // would be and ends the list.
    KwErrorCreateAndThrow(kKwGenericErrorTypeInfo, "reason", String(reason_owner, "r"), "absent",
                          nullptr, nullptr);
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    // The info is read through the error and not released here, so the error has to outlive its
    // last use.
    KwArrayRef info = KwErrorGetInfo(error);
    EXPECT_EQ(KwArrayGetCount(info), 1u);
    KwValueRef value;
    EXPECT_FALSE(KwArrayFetchValue(info, false, Name(key_owner, "absent"), value));
    KwValueRelease(error);
}

TEST(Error, UnboundTypeAndUnimplementedMessages) {
    Owned name_owner, reason_owner;
    KwTypeInfoRef named;
    // The name is created but never bound to a type, which is the state this error reports. The
    // message shows the type by its name.
    ASSERT_TRUE(KwNamedTypeInfoCreate(Name(name_owner, "test.Unbound"), named));
    EXPECT_FALSE(KwErrorThrowUnboundType(named));
    EXPECT_EQ(CatchMessage(), "attempt to use unbound named type test.Unbound");
    KwValueRelease(named);

    EXPECT_FALSE(KwErrorThrowUnimplemented(String(reason_owner, "not yet")));
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    EXPECT_EQ(KwValueGetTypeInfo(error), kKwUnimplementedErrorTypeInfo);
    EXPECT_EQ(Text(KwErrorGetMessage(error)), "not yet");
    KwValueRelease(error);
}

TEST(Error, ThrowReplacesAndCatchEmpties) {
    // Catching from an empty slot returns false and leaves the caller's variable as it was.
    KwErrorRef untouched = nullptr;
    EXPECT_FALSE(KwErrorCatch(untouched));
    EXPECT_EQ(untouched, nullptr);

    Owned first_owner, second_owner;
    KwErrorRef first, second;
    ASSERT_TRUE(KwErrorCreateWithMessage(kKwGenericErrorTypeInfo, String(first_owner, "one"),
                                         nullptr, first));
    ASSERT_TRUE(KwErrorCreateWithMessage(kKwGenericErrorTypeInfo, String(second_owner, "two"),
                                         nullptr, second));
    KwErrorThrow(first);
    // Throwing takes a reference for the slot: one belongs to this test and one to the slot, which
    // makes two.
    EXPECT_EQ(KwValueGetRetainCount(first), 2u);
    KwErrorThrow(second);
    EXPECT_EQ(KwValueGetRetainCount(first), 1u); // the slot let go of the first
    EXPECT_EQ(KwErrorPeek(), second);
    EXPECT_TRUE(KwErrorIsPending());
    KwErrorRef caught;
    // The catch passes the slot's reference to the caller. caught and second are then the same
    // object held twice, so both are released below.
    ASSERT_TRUE(KwErrorCatch(caught));
    EXPECT_EQ(caught, second);
    EXPECT_FALSE(KwErrorIsPending());
    EXPECT_EQ(KwErrorPeek(), nullptr);
    KwValueRelease(caught);
    KwValueRelease(first);
    KwValueRelease(second);
}

TEST(Error, UnwindKeepsFramesInOrder) {
    Owned template_owner;
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCreateWithMessage(kKwGenericErrorTypeInfo, String(template_owner, "e"),
                                         nullptr, error));
    // kKwOne is shared and may have other holders, so the counts are compared with this starting
    // value instead of a fixed number.
    uint32_t before = KwValueGetRetainCount(kKwOne);
    const uindex_t rows[] = {10, 20, 30};
    for (uindex_t row : rows)
        ASSERT_TRUE(KwErrorUnwind(error, kKwOne, row, row + 1));
    EXPECT_EQ(KwValueGetRetainCount(kKwOne), before + 3);
    EXPECT_EQ(KwErrorGetDepth(error), 3u);
    // Level 0 is the frame added first. With rows 10, 20 and 30, level 1 gives row 20 and column
    // 21.
    for (uindex_t level = 0; level < 3; level++) {
        EXPECT_EQ(KwErrorGetRowAtLevel(error, level), rows[level]);
        EXPECT_EQ(KwErrorGetColumnAtLevel(error, level), rows[level] + 1);
        EXPECT_EQ(KwErrorGetTargetAtLevel(error, level), kKwOne);
    }
    // Three frames occupy levels 0 to 2. A level past the last one is allowed and gives zeros and
    // a null target.
    EXPECT_EQ(KwErrorGetRowAtLevel(error, 3), 0u);
    EXPECT_EQ(KwErrorGetColumnAtLevel(error, 3), 0u);
    EXPECT_EQ(KwErrorGetTargetAtLevel(error, 3), nullptr);
    KwValueRelease(error);
    EXPECT_EQ(KwValueGetRetainCount(kKwOne), before);
}

TEST(Error, ValueBehaviour) {
    Owned one_owner, two_owner;
    KwErrorRef generic, other_generic, unimplemented;
    ASSERT_TRUE(KwErrorCreateWithMessage(kKwGenericErrorTypeInfo, String(one_owner, "one"), nullptr,
                                         generic));
    ASSERT_TRUE(KwErrorCreateWithMessage(kKwGenericErrorTypeInfo, String(two_owner, "two"), nullptr,
                                         other_generic));
    ASSERT_TRUE(KwErrorCreate(kKwUnimplementedErrorTypeInfo, nullptr, unimplemented));
    EXPECT_TRUE(KwValueIsEqualTo(generic, other_generic)); // equal types make equal errors
    EXPECT_FALSE(KwValueIsEqualTo(generic, unimplemented));
    // Equal values must have equal hashes. The two generic errors are equal in spite of their
    // different messages, so the hash can't depend on the message.
    EXPECT_EQ(KwValueHash(generic), 0u);
    KwStringRef description;
    // The description of an error is its expanded message, handed over as a new reference that the
    // caller releases.
    ASSERT_TRUE(KwValueCopyDescription(generic, description));
    EXPECT_EQ(Text(description), "one");
    KwValueRelease(description);
    KwValueRelease(generic);
    KwValueRelease(other_generic);
    KwValueRelease(unimplemented);
}
