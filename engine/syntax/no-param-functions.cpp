// The built-in functions without parameters: the members' rows, their parse and evaluation.
#include "syntax/no-param-functions.h"

#include "base/script-error-globals.h"
#include "controls/exec-multimedia.h"
#include "exec/exec-date-time.h"
#include "exec/exec-scripting.h"
#include "exec/exec-security.h"
#include "images/exec-selection-edits.h"
#include "images/screen-pixel.h"
#include "objects/exec-engine-environment.h"
#include "objects/exec-engine-queries.h"
#include "objects/exec-interface-moves.h"
#include "objects/exec-interface-queries.h"
#include "objects/exec-legacy.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"
#include "syntax/builtin-function-forms.h"
#include "syntax/syntax-factories.h"
#include "stacks/exec-interface-stack-queries.h"
#include "text/exec-interface-text-queries.h"
#include "text/exec-pasteboard-data.h"

#include <new>

namespace {

// The routine is a template argument, so each row gets a function of its own with the one
// signature that KwNoParamMember::call can point to. Because the argument is auto, routines whose
// result parameters differ in type can share this template, and a row needs no wrapper written by
// hand.
template <auto Routine> void Call(KwExecContext& ctxt, KwExecValue& r_value) {
    // The result's type is sorted out in KwCallWithoutArgument, which is given the routine itself
    // and the general value to fill.
    KwCallWithoutArgument(Routine, ctxt, r_value);
}

// The whole first screen, or every screen one a line.
template <bool plural> void EvalScreenRect(KwExecContext& ctxt, KwStringRef& r_rect) {
    // Call passes a routine nothing but the context and a place for the result, while the screen
    // routine also takes three flags. This wrapper fixes the flags so that the routine fits a row:
    // rows 186 and 187 differ only in plural, and the other two flags are false for both.
    KwInterfaceEvalScreenRect(ctxt, false, plural, false, r_rect);
}

// Sorted by id. A function word of this family whose routine is not built has no row here (and
// its factory row no creator), so it still refuses to parse.
constexpr KwNoParamMember kMembers[] = {
    {4, Call<KwScriptingEvalAlternateLanguages>},
    {18, Call<KwEngineEvalBuildNumber>},
    {21, Call<KwInterfaceEvalCapsLockKey>},
    {25, Call<KwSecurityEvalCipherNames>},
    {26, Call<KwInterfaceEvalClickChar>},
    {27, Call<KwInterfaceEvalClickCharChunk>},
    {28, Call<KwInterfaceEvalClickChunk>},
    {29, Call<KwInterfaceEvalClickField>},
    {30, Call<KwInterfaceEvalClickH>},
    {31, Call<KwInterfaceEvalClickLine>},
    {32, Call<KwInterfaceEvalClickLoc>},
    {33, Call<KwInterfaceEvalClickStack>},
    {34, Call<KwInterfaceEvalClickText>},
    {35, Call<KwInterfaceEvalClickV>},
    {36, Call<KwPasteboardEvalClipboard>},
    {39, Call<KwInterfaceEvalColorNames>},
    {41, Call<KwInterfaceEvalCommandKey>},
    {43, Call<KwEngineEvalCommandNames>},
    {46, Call<KwEngineEvalConstantNames>},
    {47, Call<KwInterfaceEvalControlKey>},
    {50, Call<KwDateTimeEvalDate>},
    {51, Call<KwDateTimeEvalDateFormat>},
    {57, Call<KwPasteboardEvalDragDestination>},
    {58, Call<KwPasteboardEvalDragSource>},
    {61, Call<KwPasteboardEvalDropChunk>},
    {63, Call<KwEngineEvalEnvironment>},
    {73, Call<KwInterfaceEvalFocusedObject>},
    {79, Call<KwInterfaceEvalFoundChunk>},
    {80, Call<KwInterfaceEvalFoundField>},
    {81, Call<KwInterfaceEvalFoundLine>},
    {82, Call<KwInterfaceEvalFoundLoc>},
    {83, Call<KwInterfaceEvalFoundText>},
    {85, Call<KwEngineEvalFunctionNames>},
    {90, Call<KwEngineEvalGlobalNames>},
    {93, Call<KwLegacyEvalHeapSpace>},
    {98, Call<KwEngineEvalInterrupt>},
    {104, Call<KwInterfaceEvalKeysDown>},
    {111, Call<KwEngineEvalLocalNames>},
    {116, Call<KwEngineEvalMachine>},
    {117, Call<KwInterfaceEvalMainStacks>},
    {126, Call<KwLegacyEvalMenuObject>},
    {127, Call<KwLegacyEvalMenus>},
    {129, Call<KwDateTimeEvalMilliseconds>},
    {131, Call<KwDateTimeEvalMonthNames>},
    {133, Call<KwInterfaceEvalMouseChar>},
    {134, Call<KwInterfaceEvalMouseCharChunk>},
    {135, Call<KwInterfaceEvalMouseChunk>},
    {136, Call<KwInterfaceEvalMouseClick>},
    {137, Call<KwInterfaceEvalMouseColor>},
    {138, Call<KwInterfaceEvalMouseControl>},
    {139, Call<KwInterfaceEvalMouseH>},
    {140, Call<KwInterfaceEvalMouseLine>},
    {141, Call<KwInterfaceEvalMouseLoc>},
    {142, Call<KwInterfaceEvalMouseStack>},
    {143, Call<KwInterfaceEvalMouseText>},
    {144, Call<KwInterfaceEvalMouseV>},
    {145, Call<KwMultimediaEvalMovie>},
    {146, Call<KwInterfaceEvalMovingControls>},
    {157, Call<KwInterfaceEvalOpenStacks>},
    {158, Call<KwInterfaceEvalOptionKey>},
    {163, Call<KwEngineEvalParams>},
    {164, Call<KwEngineEvalParamCount>},
    {166, Call<KwEngineEvalPlatform>},
    {170, Call<KwEngineEvalProcessor>},
    {171, Call<KwEngineEvalPropertyNames>},
    {172, Call<KwMultimediaEvalQTEffects>},
    {173, Call<KwMultimediaEvalQTVersion>},
    {176, Call<KwMultimediaEvalRecordCompressionTypes>},
    {177, Call<KwMultimediaEvalRecordLoudness>},
    {179, Call<KwEngineEvalResult>},
    {182, Call<KwInterfaceEvalScreenColors>},
    {183, Call<KwInterfaceEvalScreenDepth>},
    {184, Call<KwInterfaceEvalScreenLoc>},
    {185, Call<KwInterfaceEvalScreenName>},
    {186, Call<EvalScreenRect<false>>},
    {187, Call<EvalScreenRect<true>>},
    {188, Call<KwLegacyEvalScreenType>},
    {189, Call<KwLegacyEvalScreenVendor>},
    {191, Call<KwDateTimeEvalSeconds>},
    {194, Call<KwInterfaceEvalSelectedField>},
    {195, Call<KwInterfaceEvalSelectedImage>},
    {199, Call<KwInterfaceEvalSelectedObject>},
    {204, Call<KwInterfaceEvalShiftKey>},
    {209, Call<KwMultimediaEvalSound>},
    {212, Call<KwInterfaceEvalStacks>},
    {213, Call<KwLegacyEvalStackSpace>},
    {216, Call<KwEngineEvalSysError>},
    {217, Call<KwEngineEvalSystemVersion>},
    {236, Call<KwDateTimeEvalTicks>},
    {237, Call<KwDateTimeEvalTime>},
    {252, Call<KwEngineEvalVariableNames>},
    {253, Call<KwEngineEvalVersion>},
    {254, Call<KwInterfaceEvalWaitDepth>},
    {255, Call<KwDateTimeEvalWeekDayNames>},
    {274, Call<KwInterfaceEvalEventCapsLockKey>},
    {275, Call<KwInterfaceEvalEventCommandKey>},
    {276, Call<KwInterfaceEvalEventControlKey>},
    {277, Call<KwInterfaceEvalEventOptionKey>},
    {278, Call<KwInterfaceEvalEventShiftKey>},
};

} // namespace

// The id picks the row, and the row decides everything that sets one member apart from another. Id
// 186, for example, gives a node that calls EvalScreenRect<false>, while id 5 has no row and gives
// null, which a caller must be ready for.
KwExpression* KwNoParamFunction::create(uint32_t id) {
    // The node keeps a reference to its row and not a copy. That holds because kMembers is a
    // constant with static storage, so its rows outlive the nodes made from them.
    return KwSyntaxMakeMember<KwNoParamFunction>(kMembers, id);
}

// Parsing is the same for the whole family and never looks at member_, so a new member needs a row
// but no parsing code.
uint32_t KwNoParamFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // In "the ticks" the name ends the call, so whatever follows is left for the caller to read.
    if (the_flag)
        return kKwParseOk;
    // Without "the" the parentheses are required: "ticks()" passes, and a bare "ticks" that
    // reaches this point is an error.
    if (parseNoParams(sp) == kKwParseOk)
        return kKwParseOk;
    // The error is recorded at the tokenizer's present place, after the attempt to read the
    // parentheses, and not at the start of the function's name.
    Kwparsingerrors.addAtTokenizer(kKwParseErrorNoParamFunction, sp);
    return kKwParseError;
}

void KwNoParamFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    // The routine's outcome is not looked at here: a value or an error reaches the caller through
    // r_value and ctxt just as the row's call left it.
    member_.call(ctxt, r_value);
}
