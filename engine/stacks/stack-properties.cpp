// The stack's property table and the accessors of its rows.
#include "stacks/stack-properties.h"

#include "exec/exec-context.h"
#include "exec/exec-errors.h"
#include "stacks/stack.h"

namespace {
bool getId(KwExecContext&, KwStack& stack, KwValueRef& r_value) {
    KwNumberRef number;
    if (!KwNumberCreateWithReal(stack.getId(), number))
        return false;
    r_value = number;
    return true;
}

void setId(KwExecContext& ctxt, KwStack& stack, KwValueRef value) {
    uint32_t id;
    if (!ctxt.convertToUInt(value, id)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    stack.setId(ctxt, id);
}

// Object properties that mean nothing for a stack have rows without accessors.
constexpr KwStackPropertyRow kStackProperties[] = {
    {kKwPropertyId, getId, setId},
    {kKwPropertyShowBorder, nullptr, nullptr},
    {kKwPropertyBorderWidth, nullptr, nullptr},
    {kKwPropertyEnabled, nullptr, nullptr},
    {kKwPropertyDisabled, nullptr, nullptr},
    {kKwPropertyThreeD, nullptr, nullptr},
    {kKwPropertyLockLocation, nullptr, nullptr},
    {kKwPropertyTooltip, nullptr, nullptr},
    {kKwPropertyUnicodeTooltip, nullptr, nullptr},
};
} // namespace

const KwStackPropertyRow* KwStackFindPropertyRow(uint32_t property) {
    for (const KwStackPropertyRow& row : kStackProperties)
        if (row.property == property)
            return &row;
    return nullptr;
}

bool KwStackGetProperty(KwExecContext& ctxt, KwStack& stack, uint32_t property, KwValueRef& r_value) {
    const KwStackPropertyRow* row = KwStackFindPropertyRow(property);
    if (row == nullptr || row->getter == nullptr) {
        ctxt.throwError(kKwExecErrorPropertyNotGettable);
        return false;
    }
    return row->getter(ctxt, stack, r_value);
}

bool KwStackSetProperty(KwExecContext& ctxt, KwStack& stack, uint32_t property, KwValueRef value) {
    const KwStackPropertyRow* row = KwStackFindPropertyRow(property);
    if (row == nullptr || row->setter == nullptr) {
        ctxt.throwError(kKwExecErrorPropertyNotSettable);
        return false;
    }
    row->setter(ctxt, stack, value);
    return ctxt.getStatus() != kKwExecStatusError;
}
