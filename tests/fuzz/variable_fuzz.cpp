// Fuzz target: arbitrary bytes decoded as a variable's encoded form fail cleanly, or round-trip.
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "fuzz-engine-support.h"
#include "script/variable.h"

#include <cstring>
#include <vector>

static std::vector<uint8_t> Encode(KwVariable& variable) {
    void* block;
    size_t length;
    FuzzRequire(variable.encode(block, length));
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    KwMemoryDeallocate(block);
    return bytes;
}

// Equal values of the kinds a decoded variable holds: nothing, a number, text or an array (whose
// bytes may come out in another order).
static bool HoldTheSame(KwVariable& left, KwVariable& right) {
    const KwExecValue& a = left.getExecValue();
    const KwExecValue& b = right.getExecValue();
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case kKwExecTypeNone:
        return true;
    case kKwExecTypeDouble:
        return std::memcmp(&a.payload.doubleValue, &b.payload.doubleValue, sizeof(double)) == 0;
    case kKwExecTypeStringRef:
    case kKwExecTypeArrayRef:
        return FuzzValuesAreEqual(a.payload.valueRef, b.payload.valueRef);
    default:
        return false;
    }
}

// Reads the decoded value as a script would: as each kind a command may ask for, and each array
// element by its key.
static void ReadAsAScriptWould(KwVariable& variable) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    for (KwExecType kind :
         {kKwExecTypeStringRef, kKwExecTypeNameRef, kKwExecTypeDataRef, kKwExecTypeNumberRef,
          kKwExecTypeUInt, kKwExecTypeInt, kKwExecTypeBool, kKwExecTypeDouble, kKwExecTypeChar,
          kKwExecTypePoint, kKwExecTypeColor, kKwExecTypeRectangle}) {
        KwExecValue value;
        if (!variable.copyExecValue(ctxt, value))
            continue;
        KwExecValuePayload converted{};
        if (KwExecValueConvert(ctxt, value.type, value.payload, kind, converted)) {
            KwExecValue result;
            result.type = kind;
            result.payload = converted;
            KwExecValueRelease(result);
        }
        ctxt.setStatus(kKwExecStatusNormal);
    }
    if (!variable.isArray())
        return;
    KwArrayRef array = variable.getExecValue().payload.arrayRef;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element))
        FuzzRequire(variable.fetchValueAtPath(&key, 1, true) == element);
    Kwexecutionerrors.clear();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwVariable* variable;
    FuzzRequire(KwVariableCreate(variable));
    if (variable->decode(data, size)) {
        ReadAsAScriptWould(*variable);
        // A decoded value encodes to bytes that decode to the same value.
        std::vector<uint8_t> encoded = Encode(*variable);
        KwVariable* again;
        FuzzRequire(KwVariableCreate(again));
        FuzzRequire(again->decode(encoded.data(), encoded.size()));
        FuzzRequire(HoldTheSame(*variable, *again));
        again->destroy();
    }
    variable->destroy();
    FuzzDropPendingError();
    return 0;
}
