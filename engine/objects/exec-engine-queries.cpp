// The Engine module's facts and reads of the running handler.
#include "objects/exec-engine-queries.h"

#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "script/handler.h"
#include "script/variable.h"
#include "system/system-interface.h"

namespace {

constexpr int32_t kBuildNumber = 14052;

} // namespace

void KwEngineEvalBuildNumber(KwExecContext&, int32_t& r_number) {
    r_number = kBuildNumber;
}

void KwEngineEvalParam(KwExecContext& ctxt, int32_t n, KwValueRef& r_value) {
    KwHandler* handler = ctxt.getHandler();
    if (handler == nullptr || n < 0 || (n == 0 && handler->getName() == nullptr)) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!handler->getParam(ctxt, uint32_t(n), r_value))
        ctxt.setStatus(kKwExecStatusError);
}

void KwEngineEvalParamCount(KwExecContext& ctxt, int32_t& r_count) {
    KwHandler* handler = ctxt.getHandler();
    r_count = handler != nullptr ? int32_t(handler->getParamCount()) : 0;
}

void KwEngineEvalParams(KwExecContext& ctxt, KwStringRef& r_text) {
    KwHandler* handler = ctxt.getHandler();
    if (handler == nullptr) {
        r_text = KwValueRetain(kKwEmptyString);
        return;
    }
    bool function = handler->getKind() == kKwHandlerKindFunction;
    KwStringRef text;
    KwNameRef name = handler->getName(); // none for a handler made for text run on its own
    if (!KwStringMutableCopy(name != nullptr ? KwNameGetString(name) : kKwEmptyString, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool built = KwStringAppendNativeChar(text, function ? '(' : ' ');
    for (uint32_t index = 1; built && index <= handler->getParamCount(); ++index) {
        KwValueRef value = nullptr;
        KwStringRef value_text = nullptr;
        built = handler->getParam(ctxt, index, value) && ctxt.convertToString(value, value_text) &&
                (index == 1 || KwStringAppendNativeChar(text, ',')) &&
                KwStringAppendNativeChar(text, '"') && KwStringAppend(text, value_text) &&
                KwStringAppendNativeChar(text, '"');
        if (value != nullptr)
            KwValueRelease(value);
        if (value_text != nullptr)
            KwValueRelease(value_text);
    }
    if (built && function)
        built = KwStringAppendNativeChar(text, ')');
    if (built && KwStringCopyAndRelease(text, r_text))
        return;
    KwValueRelease(text);
    ctxt.setStatus(kKwExecStatusError);
}

void KwEngineEvalResult(KwExecContext& ctxt, KwValueRef& r_value) {
    if (Kwresult == nullptr) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!Kwresult->copyValueRef(r_value))
        ctxt.setStatus(kKwExecStatusError);
}

void KwEngineEvalInterrupt(KwExecContext&, bool& r_interrupted) {
    r_interrupted = Kwinterrupt;
}

void KwEngineEvalSysError(KwExecContext&, uint32_t& r_error) {
    r_error = Kwsysteminterface != nullptr ? Kwsysteminterface->getSystemError() : 0;
}
