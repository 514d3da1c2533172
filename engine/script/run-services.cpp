// The script layer's answers to the run state: stores into "the result" and into "it".
#include "script/run-services.h"

#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "script/token-chunk-iterator.h"
#include "script/variable-ref.h"
#include "script/variable.h"

#include <new>

void KwScriptInstallServices() {
    Kwrunservices.clearResult = [] { KwScriptClearResult(); };
    Kwrunservices.setResultValue = [](KwValueRef value) {
        return Kwresult != nullptr && Kwresult->setValueRef(value);
    };
    Kwrunservices.setResultText = [](const char* text) {
        return Kwresult != nullptr && Kwresult->setCString(text);
    };
    Kwrunservices.setResultNumber = [](double number) { KwScriptSetResultNumber(number); };
    Kwrunservices.setIt = [](KwExecContext& ctxt, KwValueRef value) {
        if (KwVariableRef* it = ctxt.getIt())
            it->set(ctxt, value);
    };
    Kwrunservices.giveIt = [](KwExecContext& ctxt, KwExecValue& x_value) {
        KwVariableRef* it = ctxt.getIt();
        if (it == nullptr) {
            KwExecValueRelease(x_value);
            x_value = KwExecValue{};
            return;
        }
        if (!it->giveExecValue(ctxt, x_value))
            KwExecThrowFailure(ctxt, 0);
    };
    Kwrunservices.newTokenIterator = [](KwStringRef text) -> KwTextChunkIterator* {
        return new (std::nothrow) KwTokenChunkIterator(text);
    };
}
