// The logic module: not, equality of booleans, and booleans to and from strings.
#include "library-modules.h"

namespace {

// The formatting and parsing handlers come in pairs, one returning its result and one writing it
// to an out parameter. The signatures have to match the functions below.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwLogicEvalNot", "(in Operand CBool, out Value CBool)"},
    {"KwLogicEvalIsEqualTo", "(in Left CBool, in Right CBool, out Value CBool)"},
    {"KwLogicEvalIsNotEqualTo", "(in Left CBool, in Right CBool, out Value CBool)"},
    {"KwLogicExecFormatBoolAsString", "(in Target CBool) returns String"},
    {"KwLogicEvalBoolFormattedAsString", "(in Target CBool, out Value String)"},
    {"KwLogicExecParseStringAsBool", "(in Target String) returns optional Boolean"},
    {"KwLogicEvalStringParsedAsBool", "(in Target String, out Value optional Boolean)"},
};

// The pairs are split here: the phrase used as an expression is tied to the out-parameter form,
// and the command to the returning form.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"LogicNot", "KwLogicEvalNot"},
    {"BooleanIsEqualToBoolean", "KwLogicEvalIsEqualTo"},
    {"BooleanIsNotEqualToBoolean", "KwLogicEvalIsNotEqualTo"},
    {"BooleanFormattedAsString", "KwLogicEvalBoolFormattedAsString"},
    {"FormatBooleanAsString", "KwLogicExecFormatBoolAsString"},
    {"StringParsedAsBoolean", "KwLogicEvalStringParsedAsBool"},
    {"ParseStringAsBoolean", "KwLogicExecParseStringAsBool"},
};

// "true" and "false" compared caselessly after normalisation; anything else is nothing.
KwValueRef ParsedBool(KwStringRef target) {
    // The folded option makes TRUE and True match as well. Nothing is trimmed here before the
    // comparison.
    if (KwStringIsEqualTo(target, kKwTrueString, kKwStringOptionFolded))
        return KwValueRetain(kKwTrue);
    if (KwStringIsEqualTo(target, kKwFalseString, kKwStringOptionFolded))
        return KwValueRetain(kKwFalse);
    // Text that is neither word is no error: the caller gets the null value, retained like the two
    // booleans, so a reference is owed on each path.
    return KwValueRetain(kKwNull);
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwLogicModuleImage = {"com.orvane.logic", {}, kHandlers, {}, kSyntax};

void KwLogicEvalNot(bool operand, bool& r_value) { r_value = !operand; }
void KwLogicEvalIsEqualTo(bool left, bool right, bool& r_value) { r_value = left == right; }
void KwLogicEvalIsNotEqualTo(bool left, bool right, bool& r_value) { r_value = left != right; }

KwStringRef KwLogicExecFormatBoolAsString(bool target) {
    // Both strings are shared constants, so the retain gives the caller a reference it can
    // release.
    return KwValueRetain(target ? kKwTrueString : kKwFalseString);
}
void KwLogicEvalBoolFormattedAsString(bool target, KwStringRef& r_value) {
    r_value = KwLogicExecFormatBoolAsString(target);
}

KwValueRef KwLogicExecParseStringAsBool(KwStringRef target) { return ParsedBool(target); }
void KwLogicEvalStringParsedAsBool(KwStringRef target, KwValueRef& r_value) {
    // Shares the parsing with the returning form, so the two can't disagree.
    r_value = ParsedBool(target);
}
}
