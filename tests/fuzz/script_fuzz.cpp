// Fuzz target: arbitrary text parsed as a whole script, as an expression (evaluated when it
// parses), and run as statements: the handler "run" of an object whose script the text is, and
// the text done as statements in that object's context. Everything happens on a stack the size
// of the engine fiber's, so that nesting deep enough to overflow the engine's stack shows here as
// a crash; runs take a bounded number of steps.
#include "exec/exec-context.h"
#include "script-run-support.h"
#include "script/expression.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"

FUZZ_SCRIPT_ALLOCATOR_OPTIONS

static void ParseAndEvaluate(KwStringRef text) {
    {
        KwHandlerList list;
        list.parse(nullptr, text);
    }
    KwHandler handler;
    KwScriptTokenizer sp(nullptr, nullptr, text);
    sp.setHandler(&handler);
    KwExpression* tree = nullptr;
    if (sp.parseExpression(false, false, tree) == kKwParseOk) {
        FuzzRequire(tree != nullptr);
        KwExecContext ctxt(nullptr, nullptr, &handler);
        ctxt.setLineAndColumn(1, 1);
        KwStringRef value;
        if (ctxt.evalExprAsString(tree, 1, value))
            KwValueRelease(value);
        delete tree;
    } else {
        FuzzRequire(tree == nullptr);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartScriptEngine();
    KwStringRef text;
    FuzzRequire(
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(data), uindex_t(size), text));
    FuzzRunScript([&] {
        ParseAndEvaluate(text);
        FuzzObject object(text);
        object.handle(kKwHandlerKindMessage, KwNAME("run"), nullptr, &object);
        Kwexitall = false;
        g_fuzz_steps = 0;
        object.doScript(text, true);
    });
    KwValueRelease(text);
    return 0;
}
