// Tests of constant lookup: a handler's constants, then its script's, then the built-in ones.
#include "engine_test_support.h"

#include "exec/exec-context.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The text the token of the line reads as a constant in the handler, or "(none)".
std::string ConstantText(const char* line, KwHandler* handler) {
    ScriptLine script(line);
    script.sp.setHandler(handler);
    script.nextToken();
    KwExpression* literal = nullptr;
    if (script.sp.lookupConstant(literal) != kKwParseOk)
        return "(none)";
    std::unique_ptr<KwExpression> owned(literal);
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef text = nullptr;
    if (!ctxt.evalExprAsString(literal, 1, text))
        return "(fails)";
    std::string result = TextOf(text);
    KwValueRelease(text);
    return result;
}

TEST(ConstantLookup, HandlerConstantsHideScriptAndBuiltInOnes) {
    Owned<__KwString> script(MakeString("constant shared = 5\non run\nend run"));
    KwHandlerList list;
    ASSERT_TRUE(list.parse(nullptr, script.get()));
    KwHandler* handler = nullptr;
    ASSERT_EQ(list.findHandler(kKwHandlerKindMessage, KwNAME("run"), handler), kKwExecStatusNormal);
    Owned<__KwString> mine(MakeString("mine"));
    handler->addConstant(KwNAME("cr"), mine.get());

    EXPECT_EQ(ConstantText("CR", handler), "mine");
    EXPECT_EQ(ConstantText("shared", handler), "5");
    EXPECT_EQ(ConstantText("\"cr\"", handler), "(none)"); // a quoted literal is never a constant
    EXPECT_EQ(ConstantText("cr", nullptr), "\n");
    // Without a handler the script's own constants are out of reach.
    EXPECT_EQ(ConstantText("shared", nullptr), "(none)");
    EXPECT_EQ(ConstantText("nothing", handler), "(none)");
}

} // namespace
