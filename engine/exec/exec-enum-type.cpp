// Enumerated property types: rows searched in order, names compared without case or form.
#include "exec/exec-enum-type.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"

void KwExecFormatEnum(KwExecContext& ctxt, const KwEnumTypeInfo& type, int32_t value,
                      KwExecValue& r_value) {
    for (uint32_t i = 0; i < type.row_count; ++i) {
        if (type.rows[i].value != value)
            continue;
        KwStringRef name;
        if (!KwStringCreateWithCString(type.rows[i].name, name)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        KwExecValueSetValueRef(r_value, name);
        return;
    }
}

void KwExecParseEnum(KwExecContext& ctxt, const KwEnumTypeInfo& type, KwExecValue& x_value,
                     int32_t& r_value) {
    KwExecValuePayload text;
    bool converted =
        KwExecValueConvert(ctxt, x_value.type, x_value.payload, kKwExecTypeStringRef, text);
    x_value = KwExecValue{};
    if (!converted || ctxt.hasError())
        return;
    bool found = false;
    for (uint32_t i = 0; i < type.row_count && !found; ++i) {
        const KwEnumTypeRow& row = type.rows[i];
        if (row.not_parsed ||
            !KwStringIsEqualToCString(text.stringRef, row.name, kKwStringOptionFolded))
            continue;
        r_value = row.value;
        found = true;
    }
    KwValueRelease(text.stringRef);
    if (!found)
        ctxt.throwError(kKwExecErrorEnumNoMatch);
}

bool KwExecParseEnumValue(KwExecContext& ctxt, const KwEnumTypeInfo& type, KwValueRef value,
                          int32_t& r_value) {
    KwExecValue text;
    KwExecValueSetValueRef(text, KwValueRetain(value));
    int32_t parsed = 0;
    KwExecParseEnum(ctxt, type, text, parsed);
    if (ctxt.hasError())
        return false;
    r_value = parsed;
    return true;
}
