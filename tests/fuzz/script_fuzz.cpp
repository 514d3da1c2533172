// Fuzz target: arbitrary text parsed as a whole script into a handler list, and as an expression
// inside a handler, evaluated when it parses. Scripts are not run: a loop may run forever.
#include "exec/exec-context.h"
#include "fuzz-engine-support.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "script/expression.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"
#include "script/variable.h"

static bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    KwScriptErrorListsCreate();
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    (void)s_started;
    KwStringRef text;
    FuzzRequire(
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(data), uindex_t(size), text));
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
    // Each input starts as the first: no errors listed, no globals ("msg", "$HOME") left over.
    Kwparsingerrors.clear();
    Kwexecutionerrors.clear();
    KwVariableDestroyGlobals();
    KwValueRelease(text);
    FuzzDropPendingError();
    return 0;
}
