// The rows of the global properties kept above the execution layer, and their accessors.
#include "syntax/engine-global-properties.h"

#include "base/interface-services.h"
#include "controls/exec-multimedia.h"
#include "controls/printing-properties.h"
#include "controls/tool-choice.h"
#include "exec/environment-properties.h"
#include "exec/exec-context.h"
#include "exec/exec-server.h"
#include "exec/global-properties.h"
#include "exec/legacy-properties.h"
#include "images/paint-settings.h"
#include "objects/debugger.h"
#include "objects/exec-message-path.h"
#include "objects/exec-urls.h"
#include "objects/look-and-feel.h"
#include "objects/message-path.h"
#include "script/exec-extensions.h"
#include "stacks/exec-debugging.h"

namespace {

// Finds the row that describes a global property, its type with its getter and setter, by asking
// one table after another until one knows the id. These ids key the table kept here for the
// debugger, the stacks in use, the URL response and the loaded extensions; the other tables are
// reached through their lookup functions. The getters and setters are mostly thin adapters that
// give other modules' functions the signature a row needs. A getter hands its value out through
// r_value; a failure goes to the context's check or, for two debugger lists, becomes empty text.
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
    kPropertyUrlResponse = 616,
    kPropertyLoadedExtensions = 731,
};

// A list the debugger cannot make reads as empty.
void emptyUnlessMade(bool made, KwStringRef& r_value) {
    // The constant is retained so that the receiver can release this value like a newly made one.
    // Whatever r_value held is overwritten, so a failed list call must leave nothing there that
    // needs a release.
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
// Unlike the breakpoint and watched variable lists, a false return here is passed to
// KwPropertyAccessorCheck with the context, not turned into empty text.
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

void getUrlResponse(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwNetworkGetUrlResponse(ctxt, r_value);
}

// The names of the loaded extension modules, the newest first, one a line.
void getLoadedExtensions(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwProperListRef names = nullptr;
    KwStringRef lines = nullptr;
    bool made = KwExtensionListLoaded(names);
    made = made && KwStringCreateMutable(0, lines);
    // The first failed append clears made and ends the loop. The newline goes before each name but
    // the first, so the names b and a give "b", a newline and "a", with none at the end.
    for (uindex_t i = 0; made && i < KwProperListGetLength(names); i++) {
        // Borrowed from the list and not released here, so the list must outlive the loop.
        auto name = static_cast<KwNameRef>(KwProperListFetchElementAtIndex(names, i));
        made = (i == 0 || KwStringAppendNativeChar(lines, '\n')) &&
               KwStringAppend(lines, KwNameGetString(name));
    }
    // On this path lines is handed over to KwStringCopyAndRelease; only when an earlier step
    // failed is it released here, and then only if it was created.
    if (made)
        made = KwStringCopyAndRelease(lines, r_value);
    else if (lines != nullptr)
        KwValueRelease(lines);
    if (names != nullptr)
        KwValueRelease(names);
    // Comes last, so both temporaries are dealt with before a failure is reported.
    KwPropertyAccessorCheck(ctxt, made);
}

// The values are matched to the fields of KwPropertyInfo by position, so a change of field order
// there must be followed here. A row given no setter, such as the one for the stacks in use, holds
// null in its place.
constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr) {
    return {id, false, type, nullptr, getter, setter, false, false, 0};
}

// Pastes the name onto get and set: TraceStack gives getTraceStack and setTraceStack, and both
// must exist. Properties with only a getter use row directly.
#define KW_ROW(id, type, name)                                                                     \
    row(id, type, KwPropertyAccess(get##name), KwPropertyAccess(set##name))
// Sorted by id.
const KwPropertyInfo kEngineGlobalProperties[] = {
    KwGlobalFlagRow<&Kwtraceabort>(kPropertyTraceAbort),
    KwGlobalNumberRow<&Kwtracedelay>(kPropertyTraceDelay),
    KwGlobalFlagRow<&Kwtracereturn>(kPropertyTraceReturn),
    KW_ROW(kPropertyTraceStack, kKwPropertyTypeString, TraceStack),
    KwGlobalNumberRow<&Kwtraceuntil>(kPropertyTraceUntil),
    KW_ROW(kPropertyBreakpoints, kKwPropertyTypeString, Breakpoints),
    KW_ROW(kPropertyDebugContext, kKwPropertyTypeString, DebugContext),
    row(kPropertyExecutionContexts, kKwPropertyTypeString, KwPropertyAccess(getExecutionContexts)),
    KwGlobalFlagRow<&Kwmessagemessages>(kPropertyMessageMessages),
    KW_ROW(kPropertyWatchedVariables, kKwPropertyTypeString, WatchedVariables),
    row(kPropertyStacksInUse, kKwPropertyTypeString, KwPropertyAccess(getStacksInUse)),
    row(kPropertyUrlResponse, kKwPropertyTypeString, KwPropertyAccess(getUrlResponse)),
    row(kPropertyLoadedExtensions, kKwPropertyTypeString, KwPropertyAccess(getLoadedExtensions)),
};
#undef KW_ROW

// Gives the table above the signature that kGlobalTables needs, so it can be asked like the other
// modules' tables.
const KwPropertyInfo* EngineRowLookup(uint32_t property, bool effective, bool keyed) {
    return KwGlobalPropertyRowFind(kEngineGlobalProperties, property, effective, keyed);
}

// The interface's rows, which the application shell keeps.
const KwPropertyInfo* InterfaceRowLookup(uint32_t property, bool effective, bool keyed) {
    // The shell may not have installed this service; its rows then count as not found.
    if (Kwinterfaceservices.findGlobalProperty == nullptr)
        return nullptr;
    return Kwinterfaceservices.findGlobalProperty(property, effective, keyed);
}

// Every table of global properties, the running context's settings first.
using KwGlobalRowLookup = const KwPropertyInfo* (*)(uint32_t, bool, bool);
// The order decides: if two tables have a row for the same request, the earlier one answers.
constexpr KwGlobalRowLookup kGlobalTables[] = {
    KwGlobalPropertyInfoLookup,
    KwEnvironmentPropertyInfoLookup,
    KwServerPropertyInfoLookup,
    KwLegacyPropertyInfoLookup,
    KwPaintPropertyInfoLookup,
    KwLookAndFeelPropertyInfoLookup,
    KwMultimediaPropertyInfoLookup,
    KwPrintingPropertyInfoLookup,
    KwInputPropertyInfoLookup,
    EngineRowLookup,
    InterfaceRowLookup,
};
} // namespace

// Passes effective and keyed on unchanged. A request for 185 reaches the breakpoints row only
// after the nine lookups before EngineRowLookup have returned null.
const KwPropertyInfo* KwEngineGlobalPropertyInfoLookup(uint32_t property, bool effective,
                                                       bool keyed) {
    for (KwGlobalRowLookup lookup : kGlobalTables)
        if (const KwPropertyInfo* found = lookup(property, effective, keyed))
            return found;
    return nullptr;
}
