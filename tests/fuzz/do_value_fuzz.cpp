// Fuzz target: arbitrary text given to do and to value from inside a running handler that has
// locals, a parameter and script locals for the text to see and change.
#include "exec/exec-context.h"
#include "script-run-support.h"
#include "script/handler.h"
#include "script/parameter.h"

FUZZ_SCRIPT_ALLOCATOR_OPTIONS

namespace {
const char* const kScript = "local sLocal = 2\n"
                            "on run p\n"
                            "  global gText\n"
                            "  local tLocal = \"a,b\"\n"
                            "  put p into tCopy\n"
                            "  try\n"
                            "    do gText\n"
                            "  catch tError\n"
                            "  end try\n"
                            "  get value(gText)\n"
                            "  put it & tLocal & sLocal into gResult\n"
                            "end run";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartScriptEngine();
    KwStringRef text, script;
    FuzzRequire(
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(data), uindex_t(size), text));
    FuzzRequire(KwStringCreateWithCString(kScript, script));
    FuzzRunScript([&] {
        KwVariable* global = nullptr;
        FuzzRequire(KwVariableFindOrCreateGlobal(KwNAME("gText"), global));
        FuzzRequire(global->setValueRef(text));
        FuzzObject object(script);
        KwParameter parameter;
        parameter.setNumber(7);
        object.handle(kKwHandlerKindMessage, KwNAME("run"), &parameter, &object);
    });
    KwValueRelease(script);
    KwValueRelease(text);
    return 0;
}
