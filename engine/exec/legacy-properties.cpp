// The rows of the legacy global properties and their accessors.
#include "exec/legacy-properties.h"

#include "base/engine-settings.h"
#include "exec/exec-context.h"
#include "exec/global-properties.h"

namespace {

// Answers lookups of legacy global properties from one static table, in which each row ties a
// property id to a value type, a getter and a setter. Some rows read and write an engine global,
// so a set value is seen by the next read. Others give a fixed or empty answer and pair it with a
// setter that does nothing, so old scripts that set them go on without an error. The small row
// builders keep getter, setter and type in step; a new property needs an id here and a row at its
// sorted place in the table.
enum : uint32_t {
    kPropertyStackFiles = 27,
    kPropertyLongWindowTitles = 61,
    kPropertyBlindTyping = 62,
    kPropertyPowerKeys = 63,
    kPropertyTextArrows = 65,
    kPropertyColormap = 67,
    kPropertyScreenNoPixmaps = 68,
    kPropertyLowResolutionTimers = 70,
    kPropertyScreenVcSharedMemory = 77,
    kPropertyVideoClipPlayer = 78,
    kPropertyPrintTextAlign = 110,
    kPropertyPrintTextFont = 111,
    kPropertyPrintTextHeight = 112,
    kPropertyPrintTextSize = 113,
    kPropertyPrintTextStyle = 114,
    kPropertyHcImportStat = 124,
    kPropertyScriptTextFont = 125,
    kPropertyScriptTextSize = 126,
    kPropertyBufferMode = 131,
    kPropertyMultiEffect = 134,
    kPropertyEditMenus = 148,
    kPropertySoundChannel = 168,
    kPropertyMultiple = 286,
    kPropertyMultiSpace = 287,
    kPropertyTextAlign = 296,
    kPropertyTextFont = 297,
    kPropertyTextHeight = 298,
    kPropertyTextSize = 299,
    kPropertyUserLevel = 311,
    kPropertyUserModify = 317,
    kPropertyQrlRuntimeBehaviour = 615,
    kPropertyTextStyle = 658,
};

// The address of the global is a template argument, so each property gets its own plain function
// and the untyped context pointer goes unused. The caller receives its own reference.
template <KwStringRef* text> void getText(KwExecContext&, const void*, KwStringRef& r_value) {
    r_value = *text != nullptr ? KwValueRetain(*text) : nullptr; // null reads as empty
}
template <KwStringRef* text> void setText(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwStringRef copy;
    // The copy is made before the old text is released. If it fails, the global keeps its old
    // value, and setting a property to the very string it already holds still works.
    if (!KwStringCopy(value, copy)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The global may still be null, as the getter also allows for, and then there is nothing to
    // release.
    if (*text != nullptr)
        KwValueRelease(*text);
    *text = copy;
}

void getRuntimeBehaviour(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwqrlruntimebehaviour;
}
void setRuntimeBehaviour(KwExecContext&, const void*, uint32_t value) {
    Kwqrlruntimebehaviour = value;
}

// Scripts could always modify their stacks: a request to stop is not taken.
void setUserModify(KwExecContext&, const void*, bool) {
    // The argument is ignored, so setting either value leaves the global true. The row's getter
    // reads this same global, and a script that sets false reads back true.
    Kwusermodify = true;
}

// The answers of settings that no longer mean anything: what this engine always does. Setting
// them is accepted and changes nothing.
template <bool answer> void getFixedFlag(KwExecContext&, const void*, bool& r_value) {
    r_value = answer;
}
void setIgnoredFlag(KwExecContext&, const void*, bool) {}
template <const char* answer>
void getFixedText(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    // A new string is created for each read. That can fail, so the outcome goes to the check
    // together with the context.
    KwPropertyAccessorCheck(ctxt, KwStringCreateWithCString(answer, r_value));
}
void setIgnoredText(KwExecContext&, const void*, KwStringRef) {}
void getNothing(KwExecContext&, const void*, KwValueRef& r_value) {
    // Retains the shared empty string rather than creating one, so there is no failure to report
    // and the context stays unused.
    r_value = KwValueRetain(kKwEmptyString);
}
void setIgnoredValue(KwExecContext&, const void*, KwValueRef) {}

// Named arrays are needed because a string literal cannot be a template argument; these can be
// passed to getFixedText.
constexpr char kBufferMode[] = "millions";
constexpr char kColormap[] = "fixed";
constexpr char kNoText[] = "";

// One template argument feeds both accessors, so a row cannot read one global and write another.
template <KwStringRef* text> constexpr KwPropertyInfo textRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeString, KwPropertyAccess(getText<text>),
               KwPropertyAccess(setText<text>));
}
// For example, the row built with false for id 134 reads false even after a script has set it to
// true.
template <bool answer> constexpr KwPropertyInfo fixedFlagRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeBool, KwPropertyAccess(getFixedFlag<answer>),
               KwPropertyAccess(setIgnoredFlag));
}
template <const char* answer> constexpr KwPropertyInfo fixedTextRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeString, KwPropertyAccess(getFixedText<answer>),
               KwPropertyAccess(setIgnoredText));
}
// The type given to a row matches the value its accessors take: any with KwValueRef here, string
// with KwStringRef and bool with bool in the builders above. Keep them paired when changing
// either. The row for id 296 is written out in the table because it has this getter but a null
// setter.
constexpr KwPropertyInfo nothingRow(uint32_t id) {
    return KwGlobalPropertyRow(id, kKwPropertyTypeAny, KwPropertyAccess(getNothing),
               KwPropertyAccess(setIgnoredValue));
}

// Sorted by id.
const KwPropertyInfo kLegacyProperties[] = {
    fixedTextRow<kNoText>(kPropertyStackFiles),
    KwGlobalFlagRow<&Kwlongwindowtitles>(kPropertyLongWindowTitles),
    KwGlobalFlagRow<&Kwblindtyping>(kPropertyBlindTyping),
    KwGlobalFlagRow<&Kwpowerkeys>(kPropertyPowerKeys),
    KwGlobalFlagRow<&Kwtextarrows>(kPropertyTextArrows),
    fixedTextRow<kColormap>(kPropertyColormap),
    KwGlobalFlagRow<&Kwscreennopixmaps>(kPropertyScreenNoPixmaps),
    KwGlobalFlagRow<&Kwlowresolutiontimers>(kPropertyLowResolutionTimers),
    KwGlobalFlagRow<&Kwscreenvcsharedmemory>(kPropertyScreenVcSharedMemory),
    textRow<&Kwvcplayer>(kPropertyVideoClipPlayer),
    nothingRow(kPropertyPrintTextAlign),
    nothingRow(kPropertyPrintTextFont),
    nothingRow(kPropertyPrintTextHeight),
    nothingRow(kPropertyPrintTextSize),
    nothingRow(kPropertyPrintTextStyle),
    textRow<&Kwhcimportstat>(kPropertyHcImportStat),
    textRow<&Kwscripttextfont>(kPropertyScriptTextFont),
    KwGlobalNumberRow<&Kwscripttextsize>(kPropertyScriptTextSize),
    fixedTextRow<kBufferMode>(kPropertyBufferMode),
    fixedFlagRow<false>(kPropertyMultiEffect),
    fixedFlagRow<true>(kPropertyEditMenus),
    KwGlobalNumberRow<&Kwsoundchannel>(kPropertySoundChannel),
    KwGlobalFlagRow<&Kwmultiple>(kPropertyMultiple),
    KwGlobalNumberRow<&Kwmultispace>(kPropertyMultiSpace),
    KwGlobalPropertyRow(kPropertyTextAlign, kKwPropertyTypeAny, KwPropertyAccess(getNothing), nullptr),
    nothingRow(kPropertyTextFont),
    nothingRow(kPropertyTextHeight),
    nothingRow(kPropertyTextSize),
    KwGlobalNumberRow<&Kwuserlevel>(kPropertyUserLevel),
    KwGlobalPropertyRow(kPropertyUserModify, kKwPropertyTypeBool, KwPropertyAccess(KwGlobalFlagGet<&Kwusermodify>),
        KwPropertyAccess(setUserModify)),
    KwGlobalPropertyRow(kPropertyQrlRuntimeBehaviour, kKwPropertyTypeUInt32, KwPropertyAccess(getRuntimeBehaviour),
        KwPropertyAccess(setRuntimeBehaviour)),
    nothingRow(kPropertyTextStyle),
};

} // namespace

const KwPropertyInfo* KwLegacyPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    // Only supplies the table; how effective and keyed affect the match is left to the shared
    // finder.
    return KwGlobalPropertyRowFind(kLegacyProperties, property, effective, keyed);
}
