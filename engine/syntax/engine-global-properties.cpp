// The rows of the global properties kept above the execution layer, and their accessors.
#include "syntax/engine-global-properties.h"

#include "exec/exec-context.h"
#include "exec/global-properties.h"
#include "objects/debugger.h"
#include "objects/exec-message-path.h"
#include "objects/message-path.h"
#include "stacks/exec-debugging.h"

namespace {

enum : uint32_t {
    kPropertyTraceAbort = 79,
    kPropertyTraceDelay = 80,
    kPropertyTraceReturn = 81,
    kPropertyTraceStack = 82,
    kPropertyTraceUntil = 83,
    kPropertyBreakpoints = 185,
    kPropertyDebugContext = 186,
    kPropertyExecutionContexts = 187,
    kPropertyMessageMessages = 188,
    kPropertyWatchedVariables = 189,
    kPropertyStacksInUse = 213,
};

template <bool* flag> void getFlag(KwExecContext&, const void*, bool& r_value) {
    r_value = *flag;
}
template <bool* flag> void setFlag(KwExecContext&, const void*, bool value) {
    *flag = value;
}
template <uint16_t* number> void getNumber(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = *number;
}
template <uint16_t* number> void setNumber(KwExecContext&, const void*, uint32_t value) {
    *number = uint16_t(value);
}

// A list the debugger cannot make reads as empty.
void emptyUnlessMade(bool made, KwStringRef& r_value) {
    if (!made)
        r_value = KwValueRetain(kKwEmptyString);
}
void getBreakpoints(KwExecContext&, const void*, KwStringRef& r_value) {
    emptyUnlessMade(KwDebugListBreakpoints(r_value), r_value);
}
void setBreakpoints(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwDebugParseBreakpoints(ctxt, value);
}
void getWatchedVariables(KwExecContext&, const void*, KwStringRef& r_value) {
    emptyUnlessMade(KwDebugListWatchedVariables(r_value), r_value);
}
void setWatchedVariables(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwDebugParseWatchedVariables(ctxt, value);
}
void getTraceStack(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwDebuggingGetTraceStack(ctxt, r_value));
}
void setTraceStack(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwDebuggingSetTraceStack(ctxt, value);
}
void getDebugContext(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwDebuggingGetDebugContext(ctxt, r_value));
}
void setDebugContext(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwDebuggingSetDebugContext(ctxt, value);
}
void getExecutionContexts(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwDebuggingGetExecutionContexts(ctxt, r_value));
}
void getStacksInUse(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwEngineGetStacksInUse(ctxt, r_value));
}

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr) {
    return {id, false, type, nullptr, getter, setter, false, false, 0};
}

#define KW_ROW(id, type, name)                                                                     \
    row(id, type, KwPropertyAccess(get##name), KwPropertyAccess(set##name))
// Sorted by id.
const KwPropertyInfo kEngineGlobalProperties[] = {
    row(kPropertyTraceAbort, kKwPropertyTypeBool, KwPropertyAccess(getFlag<&Kwtraceabort>),
        KwPropertyAccess(setFlag<&Kwtraceabort>)),
    row(kPropertyTraceDelay, kKwPropertyTypeUInt16, KwPropertyAccess(getNumber<&Kwtracedelay>),
        KwPropertyAccess(setNumber<&Kwtracedelay>)),
    row(kPropertyTraceReturn, kKwPropertyTypeBool, KwPropertyAccess(getFlag<&Kwtracereturn>),
        KwPropertyAccess(setFlag<&Kwtracereturn>)),
    KW_ROW(kPropertyTraceStack, kKwPropertyTypeString, TraceStack),
    row(kPropertyTraceUntil, kKwPropertyTypeUInt16, KwPropertyAccess(getNumber<&Kwtraceuntil>),
        KwPropertyAccess(setNumber<&Kwtraceuntil>)),
    KW_ROW(kPropertyBreakpoints, kKwPropertyTypeString, Breakpoints),
    KW_ROW(kPropertyDebugContext, kKwPropertyTypeString, DebugContext),
    row(kPropertyExecutionContexts, kKwPropertyTypeString, KwPropertyAccess(getExecutionContexts)),
    row(kPropertyMessageMessages, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag<&Kwmessagemessages>),
        KwPropertyAccess(setFlag<&Kwmessagemessages>)),
    KW_ROW(kPropertyWatchedVariables, kKwPropertyTypeString, WatchedVariables),
    row(kPropertyStacksInUse, kKwPropertyTypeString, KwPropertyAccess(getStacksInUse)),
};
#undef KW_ROW

} // namespace

const KwPropertyInfo* KwEngineGlobalPropertyInfoLookup(uint32_t property, bool effective,
                                                       bool keyed) {
    if (const KwPropertyInfo* found = KwGlobalPropertyInfoLookup(property, effective, keyed))
        return found;
    for (const KwPropertyInfo& candidate : kEngineGlobalProperties)
        if (KwPropertyInfoMatches(candidate, property, effective, keyed, 0))
            return &candidate;
    return nullptr;
}
