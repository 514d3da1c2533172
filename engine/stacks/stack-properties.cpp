// The stack's property table.
#include "stacks/stack-properties.h"

#include "exec/exec-context.h"
#include "stacks/stack.h"

namespace {
constexpr KwPropertyInfo blocked(uint32_t id) {
    return {id, false, kKwPropertyTypeAny, nullptr, nullptr, nullptr, false, false, 0};
}

KwStack& StackOf(const void* target) {
    return static_cast<KwStack&>(KwObjectOfTarget(target));
}

void check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

void getExternals(KwExecContext&, const void* target, KwStringRef& r_value) {
    r_value = KwValueRetain(StackOf(target).getExternals());
}
void setExternals(KwExecContext& ctxt, const void* target, KwStringRef value) {
    check(ctxt, StackOf(target).setExternals(value));
}
template <uint32_t type>
void getExternalHandlers(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    check(ctxt, StackOf(target).copyExternalHandlerNames(type, r_value));
}
void getExternalPackages(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    check(ctxt, StackOf(target).copyExternalPackageNames(r_value));
}

const KwPropertyInfo kStackProperties[] = {
    blocked(kKwPropertyShowBorder), blocked(kKwPropertyBorderWidth), blocked(kKwPropertyEnabled),
    blocked(kKwPropertyDisabled),   blocked(kKwPropertyThreeD),      blocked(kKwPropertyLockLocation),
    blocked(kKwPropertyTooltip),    blocked(kKwPropertyUnicodeTooltip),
    KwObjectPropertyRow(kKwPropertyExternals, kKwPropertyTypeString, KwPropertyAccess(getExternals),
                        KwPropertyAccess(setExternals)),
    KwObjectPropertyRow(kKwPropertyExternalPackages, kKwPropertyTypeString,
                        KwPropertyAccess(getExternalPackages)),
    KwObjectPropertyRow(kKwPropertyExternalCommands, kKwPropertyTypeString,
                        KwPropertyAccess(getExternalHandlers<1>)),
    KwObjectPropertyRow(kKwPropertyExternalFunctions, kKwPropertyTypeString,
                        KwPropertyAccess(getExternalHandlers<2>)),
};
} // namespace

const KwObjectPropertyTable kKwStackPropertyTable = {
    &kKwStackWindowPropertyTable, uint32_t(sizeof kStackProperties / sizeof kStackProperties[0]),
    kStackProperties};
