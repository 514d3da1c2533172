// Tests of the literal expressions: what kind and value each hands out.
#include "engine_test_support.h"
#include "script/literals.h"
#include "script/script-constants.h"

#include <gtest/gtest.h>

namespace {

// The literal is built from both a text and a number; evaluation hands out the number as a double,
// not the text.
TEST(Literals, ConstantWithANumberIsADouble) {
    KwLiteral pi(MakeString("3.14159265358979323846"), 3.141592653589793);
    ExecContextFixture fixture;
    KwExecValue value;
    pi.eval(fixture.ctxt, value);
    ASSERT_EQ(value.type, kKwExecTypeDouble);
    EXPECT_DOUBLE_EQ(value.payload.doubleValue, 3.141592653589793);
}

// The text of "null" is a single character with code 0. Length and character are checked apart,
// since a comparison as a C string would stop at that zero and see an empty text.
TEST(Literals, ConstantWithoutANumberIsItsText) {
    const KwScriptConstant* null_constant = KwScriptConstantFind("null");
    ASSERT_NE(null_constant, nullptr);
    KwStringRef text;
    ASSERT_TRUE(KwScriptConstantCopyString(*null_constant, text));
    KwLiteral null_literal(text, null_constant->number);
    ExecContextFixture fixture;
    KwExecValue value;
    null_literal.eval(fixture.ctxt, value);
    ASSERT_EQ(value.type, kKwExecTypeValueRef);
    KwStringRef string = reinterpret_cast<KwStringRef>(value.payload.valueRef);
    EXPECT_EQ(KwStringGetLength(string), 1u);
    EXPECT_EQ(KwStringGetCharAtIndex(string, 0), 0);
    // Evaluation handed out a reference that the receiver has to release.
    KwExecValueRelease(value);
}

// The text keeps its leading zeros while it carries the number 7. A second evaluation would fail
// if the first had given away the literal's only reference.
TEST(Literals, UnquotedLiteralHandsOutItsOwnValueEachTime) {
    KwStringRef text = MakeString("007");
    ASSERT_TRUE(KwStringSetNumericValue(text, 7));
    KwUnquotedLiteral literal(text);
    ExecContextFixture fixture;
    for (int run = 0; run < 2; ++run) // evaluation leaves the literal's own reference alone
        ExpectTextCarryingNumber(fixture.ctxt, literal, "007", 7);
}

} // namespace
