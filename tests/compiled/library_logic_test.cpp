// The logic, type, type-conversion and foreign modules, called from compiled code.
#include "library-caller.h"

#include "compiled-images.h"

#include <cstring>

// Native functions with the foreign module's zero-terminated string types: what arrives, and a
// buffer of the foundation's allocator handed back.
extern "C" {
void TestZStringUTF8Count(const char* text, uint32_t& r_count) { r_count = uint32_t(std::strlen(text)); }
// The body matches the UTF-8 one; only the type in the image's signature differs. Its counting row
// uses plain ASCII, so the expected 3 does not depend on an encoding of other characters.
void TestZStringNativeCount(const char* text, uint32_t& r_count) { r_count = uint32_t(std::strlen(text)); }
// This counts 16-bit units. A character outside the basic plane takes two, so "h" followed by one
// surrogate pair gives 3. The loop has no other limit than the terminating zero.
void TestZStringUTF16Count(const unichar_t* text, uint32_t& r_count) {
    // The count is also the index into the text, so it has to be zero before the loop reads it.
    r_count = 0;
    while (text[r_count] != 0)
        r_count++;
}
// Declared by hand here, inside the extern "C" block, so that the names link without C++ mangling.
KwTypeInfoRef KwNativeCStringTypeInfo();
KwTypeInfoRef KwUTF8StringTypeInfo();
KwTypeInfoRef KwWStringTypeInfo();

// Ownership of the buffer goes to whoever called, which is why nothing here frees it.
char* TestZStringUTF8Made() {
    void* buffer = nullptr;
    // Five bytes: one for h, two for the accented letter, one for the exclamation mark and one for
    // the zero.
    KwMemoryAllocateCopy("h\xC3\xA9!", 5, buffer); // with the terminator
    return static_cast<char*>(buffer);
}
}

namespace {

// Parsing ignores case, so "TRUE" and "False" both work. Text that is no boolean is not an error:
// the command form then gives no outcome at all, and the operator form puts nothing into its slot.
TEST(LogicModule, BooleansAndTheirText) {
    // The last row shows that 1 is not converted to true; the argument is refused with an error
    // that names the parameter.
    CheckCalls("com.orvane.logic",
               {
                   {"KwLogicEvalNot", "true, _", "false"},
                   {"KwLogicEvalIsEqualTo", "false, false, _", "true"},
                   {"KwLogicEvalIsNotEqualTo", "true, false, _", "true"},
                   {"KwLogicExecFormatBoolAsString", "true", R"(=> "true")"},
                   {"KwLogicEvalBoolFormattedAsString", "false, _", R"("false")"},
                   {"KwLogicExecParseStringAsBool", R"("TRUE")", "=> true"},
                   {"KwLogicExecParseStringAsBool", R"("yes")", ""},
                   {"KwLogicEvalStringParsedAsBool", R"("False", _)", "false"},
                   {"KwLogicEvalStringParsedAsBool", R"("", _)", "nothing"},
                   {"KwLogicEvalNot", "1, _",
                    "!ArgumentValueTypeError: Value is not of correct type for passing as argument - expected "
                    "type __builtin__.bool for passing to parameter Operand of "
                    "com.orvane.logic.KwLogicEvalNot"},
               });
}

// Emptiness is about values with content, so 0 is not empty, and neither is a single space. Being
// defined is a separate question: false is defined and only nothing is not.
TEST(TypeModule, EmptinessDefinednessAndKinds) {
    // Kinds are not converted: "2" is not a number, #a is not a string, and nothing is not a
    // boolean. Comparing with nothing has separate handlers for nothing on the left and on the
    // right, so each side has its own rows.
    CheckCalls("com.orvane.type",
               {
                   {"KwTypeEvalIsEmpty", R"("", _)", "true"},
                   {"KwTypeEvalIsEmpty", "[], _", "true"},
                   {"KwTypeEvalIsEmpty", "{}, _", "true"},
                   {"KwTypeEvalIsEmpty", "<>, _", "true"},
                   {"KwTypeEvalIsEmpty", "#, _", "true"},
                   {"KwTypeEvalIsEmpty", "0, _", "false"},
                   {"KwTypeEvalIsNotEmpty", R"(" ", _)", "true"},
                   {"KwTypeEvalIsNotEmpty", "[], _", "false"},
                   {"KwTypeEvalIsDefined", "nothing, _", "false"},
                   {"KwTypeEvalIsDefined", "false, _", "true"},
                   {"KwTypeEvalIsNotDefined", "nothing, _", "true"},
                   {"KwTypeEvalIsABoolean", "false, _", "true"},
                   {"KwTypeEvalIsABoolean", "nothing, _", "false"},
                   {"KwTypeEvalIsANumber", "2.5, _", "true"},
                   {"KwTypeEvalIsANumber", R"("2", _)", "false"},
                   {"KwTypeEvalIsAString", R"("a", _)", "true"},
                   {"KwTypeEvalIsAString", "#a, _", "false"},
                   {"KwTypeEvalIsAData", "<00>, _", "true"},
                   {"KwTypeEvalIsAnArray", "{a: 1}, _", "true"},
                   {"KwTypeEvalIsAnArray", "[1], _", "false"},
                   {"KwTypeEvalIsAList", "[], _", "true"},
                   {"KwNothingEvalIsEqualToNothing", "nothing, nothing, _", "true"},
                   {"KwNothingEvalIsEqualToNothing", "1, nothing, _", "false"},
                   {"KwNothingEvalIsNothingEqualTo", "nothing, 1, _", "false"},
                   {"KwNothingEvalIsNotEqualToNothing", "1, nothing, _", "true"},
                   {"KwNothingEvalIsNothingNotEqualTo", "nothing, nothing, _", "false"},
               });
}

// Neighbouring delimiters give an empty string between them, and the delimiter matches by exact
// case: splitting "aXbxc" at "x" leaves "aXb" whole. An empty list combines to an empty string.
TEST(TypeConvertModule, SplittingAndCombining) {
    CheckCalls("com.orvane.typeconvert",
               {
                   {"KwTypeConvertExecSplitStringByDelimiter", R"("a,b,,c", ",")", R"(=> ["a", "b", "", "c"])"},
                   {"KwTypeConvertExecSplitStringByDelimiter", R"("aXbxc", "x")", R"(=> ["aXb", "c"])"},
                   {"KwTypeConvertExecCombineListWithDelimiter", R"(["a", "b"], ", ")", R"(=> "a, b")"},
                   {"KwTypeConvertExecCombineListWithDelimiter", R"([], ",")", R"(=> "")"},
                   {"KwTypeConvertExecCombineListWithDelimiter", R"(["a", 1], ",")",
                    "!GenericError: cannot combine list with non-string elements"},
               });
}

// Each entry has the handler's name, its signature and the native function to bind. The last must
// match an extern "C" function above, and the types in the signature must fit that function's
// parameters, as UInt32 does uint32_t&. The ZString type decides the encoding of the buffer.
constexpr KwScriptImageHandler kZStringHandlers[] = {
    {"Utf8Count", "(in Text ZStringUTF8, out Count UInt32)", "TestZStringUTF8Count"},
    {"NativeCount", "(in Text ZStringNative, out Count UInt32)", "TestZStringNativeCount"},
    {"Utf16Count", "(in Text ZStringUTF16, out Count UInt32)", "TestZStringUTF16Count"},
    {"Utf8Made", "() returns ZStringUTF8", "TestZStringUTF8Made"},
};
constexpr KwScriptModuleImage kZStringImage = {"tests.zstrings", {}, kZStringHandlers, {}, {}};

// Strings cross to native code as zero-terminated buffers in each encoding, and back.
TEST(ForeignModule, StringsCrossAsZeroTerminatedBuffers) {
    // The object stays in scope for the whole test, because the calls below find tests.zstrings by
    // its name.
    LoadedModule loaded(ImageFile(kZStringImage));
    ASSERT_NE(loaded.module, nullptr) << loaded.error;
    const std::string null_in_string =
        "!NullInZStringError: cannot export char U+0000 in nul-terminated string buffer";
    CheckCalls("tests.zstrings",
               {
                   {"Utf8Count", R"("h\u{E9}", _)", "3"},
                   {"Utf8Count", R"("", _)", "0"},
                   {"Utf8Count", R"("a\u{0}b", _)", null_in_string},
                   {"NativeCount", R"("abc", _)", "3"},
                   {"NativeCount", R"("\u{0}", _)", null_in_string},
                   {"Utf16Count", R"("h\u{D83D}\u{DE00}", _)", "3"},
                   {"Utf16Count", R"("\u{0}", _)", null_in_string},
                   {"Utf8Made", "", R"(=> "h\u{E9}!")"},
               });
}

// The types' own callbacks: values in different places compare by their text; null buffers only
// match the very same stored value.
TEST(ForeignModule, StringValuesCompareAndHashByTheirText) {
    // Numbers the rounds in failure messages: 0 is the native type, 1 the UTF-8 type and 2 the
    // wide one.
    int kind = 0;
    for (KwTypeInfoRef (*type_of)() : {KwNativeCStringTypeInfo, KwUTF8StringTypeInfo, KwWStringTypeInfo}) {
        SCOPED_TRACE(kind++);
        KwTypeInfoRef type = type_of();
        ASSERT_NE(type, nullptr);
        // The callbacks take the address of the place that holds a value. A value here is a buffer
        // pointer, so the calls pass &left and not left.
        const KwForeignTypeDescriptor* descriptor = KwForeignTypeInfoGetDescriptor(type);
        void* left = nullptr;
        void* right = nullptr;
        // Starts as true, so that the first expectation holds only if the callback really wrote
        // false.
        bool equal = true;
        ASSERT_TRUE(descriptor->equal(&left, &right, equal));
        EXPECT_FALSE(equal) << "two null buffers in different places";
        ASSERT_TRUE(descriptor->equal(&left, &left, equal));
        EXPECT_TRUE(equal) << "a null buffer compared with itself";

        ASSERT_TRUE(descriptor->doexport(KwSTR("abc"), false, &left));
        ASSERT_TRUE(descriptor->doexport(KwSTR("abc"), false, &right));
        // The buffers have to differ, or the comparison below could succeed just by seeing the
        // same pointer twice.
        EXPECT_NE(left, right);
        ASSERT_TRUE(descriptor->equal(&left, &right, equal));
        EXPECT_TRUE(equal);
        // The two start with different values, so equal hashes cannot come from callbacks that
        // wrote nothing.
        hash_t left_hash = 0, right_hash = 1;
        ASSERT_TRUE(descriptor->hash(&left, left_hash));
        ASSERT_TRUE(descriptor->hash(&right, right_hash));
        EXPECT_EQ(left_hash, right_hash);
        // The old buffer has to go before the next export overwrites the only pointer to it.
        descriptor->finalize(&right);
        // Same length and a different last letter, so comparing lengths or beginnings is not
        // enough.
        ASSERT_TRUE(descriptor->doexport(KwSTR("abd"), false, &right));
        ASSERT_TRUE(descriptor->equal(&left, &right, equal));
        EXPECT_FALSE(equal);

        // A copy is a buffer of its own that imports as the same text.
        void* copy = nullptr;
        ASSERT_TRUE(descriptor->copy(&left, &copy));
        EXPECT_NE(copy, left);
        KwValueRef text = nullptr;
        // The import is called with true and takes the buffer over, so copy is not finalized below
        // as left and right are.
        ASSERT_TRUE(descriptor->doimport(&copy, true, text));
        EXPECT_EQ(library_values::Write(text), R"("abc")");
        KwValueRelease(text);
        descriptor->finalize(&left);
        descriptor->finalize(&right);
    }
}

} // namespace
