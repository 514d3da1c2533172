// The check of a node that hands out the text of a numeric word: the number rides on the text.
#pragma once

#include "exec/exec_test_support.h"
#include "script/expression.h"

#include <gtest/gtest.h>

// Evaluates the node and expects a text value that reads as given and already carries the number,
// so that arithmetic on it does not parse the text again.
inline void ExpectTextCarryingNumber(KwExecContext& ctxt, KwExpression& node, const char* text,
                                     double number) {
    KwExecValue value;
    node.eval(ctxt, value);
    ASSERT_EQ(value.type, kKwExecTypeValueRef);
    KwStringRef string = reinterpret_cast<KwStringRef>(value.payload.valueRef);
    EXPECT_EQ(TextOf(string), text);
    double carried = 0;
    EXPECT_TRUE(KwStringGetNumericValue(string, carried));
    EXPECT_EQ(carried, number);
    KwExecValueRelease(value);
}
