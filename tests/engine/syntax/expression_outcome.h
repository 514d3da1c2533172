// What an expression of one line comes to: its text, or the codes its parse or its evaluation
// lists; the built-in function tests compare it with what they expect, case by case.
#pragma once

#include "engine_test_support.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/expression.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

inline std::string Joined(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& code : codes)
        text += (text.empty() ? "" : ",") + code;
    return text;
}

// The expression's text, or "parse " and every parse code, or "exec " and every execution code.
inline std::string Outcome(const char* script, KwHandler* handler = nullptr) {
    ScriptLine line(script);
    line.sp.setHandler(handler);
    KwExpression* tree = nullptr;
    if (line.sp.parseExpression(false, false, tree) != kKwParseOk) {
        delete tree;
        return "parse " + Joined(ParseErrors());
    }
    std::unique_ptr<KwExpression> owned(tree);
    uint32_t type;
    if (line.sp.next(type) == kKwParseOk)
        return "left over " + TextOf(line.sp.tokenString());
    KwExecContext ctxt(nullptr, nullptr, handler);
    ctxt.setLineAndColumn(1, 1);
    Owned<__KwString> value;
    if (!ctxt.evalExprAsString(tree, 9999, value.out()))
        return "exec " + Joined(ErrorLines(Kwexecutionerrors));
    return TextOf(value.get());
}

struct Case {
    const char* script;
    const char* expected;
};

inline void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(c.script), c.expected) << c.script;
}
