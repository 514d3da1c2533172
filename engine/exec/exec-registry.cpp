// The registry functions over the system interface. A system that reports an error text (as
// every host without a registry does with "not supported") has it put in the result; a call that
// fails without one puts the context in the error state.
#include "exec/exec-registry.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "system/registry-types.h"
#include "system/windows-extensions.h"

#include <initializer_list>

namespace {

bool Allowed(KwExecContext& ctxt, bool write) {
    if ((Kwsecuremode & (write ? kKwSecureModeRegistryWrite : kKwSecureModeRegistryRead)) == 0)
        return true;
    ctxt.throwError(kKwExecErrorRegistryDenied);
    return false;
}

// What the call left: the error text in the result (true when there was none), or the context
// in the error state when the call failed outright.
bool Report(KwExecContext& ctxt, bool called, KwStringRef error) {
    bool failed = error != nullptr && !KwStringIsEmpty(error);
    if (failed)
        ctxt.setTheResultToValue(error);
    else if (called)
        ctxt.setTheResultToEmpty();
    else
        ctxt.setStatus(kKwExecStatusError);
    if (error != nullptr)
        KwValueRelease(error);
    return called && !failed;
}

void Query(KwExecContext& ctxt, KwStringRef key, KwStringRef* r_type, KwValueRef& r_value) {
    if (!Allowed(ctxt, false))
        return;
    KwValueRef value = nullptr;
    KwStringRef type = nullptr, error = nullptr;
    bool called = KwS_queryregistry(key, value, type, error);
    bool answered = Report(ctxt, called, error);
    r_value = KwValueRetain(answered && value != nullptr ? value : kKwEmptyString);
    if (r_type != nullptr)
        *r_type = KwValueRetain(answered && type != nullptr ? type : kKwEmptyString);
    for (KwValueRef held : {value, static_cast<KwValueRef>(type)})
        if (held != nullptr)
            KwValueRelease(held);
}

} // namespace

void KwFilesEvalQueryRegistry(KwExecContext& ctxt, KwStringRef key, KwValueRef& r_value) {
    Query(ctxt, key, nullptr, r_value);
}

void KwFilesEvalQueryRegistryWithType(KwExecContext& ctxt, KwStringRef key, KwStringRef& r_type,
                                      KwValueRef& r_value) {
    Query(ctxt, key, &r_type, r_value);
}

void KwFilesEvalSetRegistry(KwExecContext& ctxt, KwStringRef key, KwValueRef value,
                            bool& r_done) {
    KwFilesEvalSetRegistryWithType(ctxt, key, value, kKwEmptyString, r_done);
}

void KwFilesEvalSetRegistryWithType(KwExecContext& ctxt, KwStringRef key, KwValueRef value,
                                    KwStringRef type, bool& r_done) {
    r_done = false;
    if (!Allowed(ctxt, true))
        return;
    uint32_t code = KwRegistryTypeFromName(type);
    KwValueRef stored = nullptr;
    if (code == kKwRegistryTypeNone) {
        stored = KwValueRetain(kKwNull);
    } else if (KwRegistryTypeIsText(code)) {
        KwStringRef text = nullptr;
        if (!ctxt.convertToString(value, text)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        stored = text;
    } else {
        KwDataRef data = nullptr;
        if (!ctxt.convertToData(value, data)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        stored = data;
    }
    KwStringRef error = nullptr;
    bool called = KwS_setregistry(key, stored, type, error);
    r_done = Report(ctxt, called, error);
    KwValueRelease(stored);
}

void KwFilesEvalDeleteRegistry(KwExecContext& ctxt, KwStringRef key, bool& r_done) {
    r_done = false;
    if (!Allowed(ctxt, true))
        return;
    KwStringRef error = nullptr;
    bool called = KwS_deleteregistry(key, error);
    r_done = Report(ctxt, called, error);
}

void KwFilesEvalListRegistry(KwExecContext& ctxt, KwStringRef key, KwStringRef& r_list) {
    if (!Allowed(ctxt, false))
        return;
    KwStringRef list = nullptr, error = nullptr;
    bool called = KwS_listregistry(key, list, error);
    bool answered = Report(ctxt, called, error);
    r_list = KwValueRetain(answered && list != nullptr ? list : kKwEmptyString);
    if (list != nullptr)
        KwValueRelease(list);
}
