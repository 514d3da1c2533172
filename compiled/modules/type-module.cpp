// The type module: emptiness, definedness, the value-kind tests and comparisons with nothing.
#include "library-modules.h"

namespace {

// Answers yes-or-no questions about a value: whether it is empty, whether it is present, and what
// type it has. Each exported function delegates to one of three helpers, IsEmpty, Absent or
// IsOfKind, and stores the answer or its negation in the out parameter. Nothing is raised or
// changed, so an unsuitable value simply yields true or false. Parameters declared optional may
// arrive as null, and Absent and IsOfKind allow for that.
constexpr const char* kTest = "(in Target optional any, out Value CBool)";

// The emptiness tests take a plain "any", so unlike the others they expect a value to be present.
// In the comparisons with nothing, one operand is declared undefined.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwTypeEvalIsEmpty", "(in Target any, out Value CBool)"},
    {"KwTypeEvalIsNotEmpty", "(in Target any, out Value CBool)"},
    {"KwTypeEvalIsDefined", kTest},
    {"KwTypeEvalIsNotDefined", kTest},
    {"KwTypeEvalIsABoolean", kTest},
    {"KwTypeEvalIsANumber", kTest},
    {"KwTypeEvalIsAString", kTest},
    {"KwTypeEvalIsAData", kTest},
    {"KwTypeEvalIsAnArray", kTest},
    {"KwTypeEvalIsAList", kTest},
    {"KwNothingEvalIsEqualToNothing", "(in Left optional any, in Right undefined, out Value CBool)"},
    {"KwNothingEvalIsNothingEqualTo", "(in Left undefined, in Right optional any, out Value CBool)"},
    {"KwNothingEvalIsNotEqualToNothing",
     "(in Left optional any, in Right undefined, out Value CBool)"},
    {"KwNothingEvalIsNothingNotEqualTo",
     "(in Left undefined, in Right optional any, out Value CBool)"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"IsEmpty", "KwTypeEvalIsEmpty"},
    {"IsNotEmpty", "KwTypeEvalIsNotEmpty"},
    {"NothingIsNothing", "KwNothingEvalIsEqualToNothing"},
    {"NothingIsNotNothing", "KwNothingEvalIsNotEqualToNothing"},
    {"IsABoolean", "KwTypeEvalIsABoolean"},
    {"IsANumber", "KwTypeEvalIsANumber"},
    {"IsAString", "KwTypeEvalIsAString"},
    {"IsAData", "KwTypeEvalIsAData"},
    {"IsAnArray", "KwTypeEvalIsAnArray"},
    {"IsAList", "KwTypeEvalIsAList"},
};

// An optional parameter holds null for nothing and for the null value alike.
bool Absent(KwValueRef value) { return value == nullptr || value == kKwNull; }

// The target must not be null: its type code is read at once, without a test.
bool IsEmpty(KwValueRef target) {
    switch (KwValueGetTypeCode(target)) {
    case kKwValueTypeCodeName:
        // A name has no length of its own here, so the string behind it is examined.
        return KwStringIsEmpty(KwNameGetString(static_cast<KwNameRef>(target)));
    case kKwValueTypeCodeString:
        return KwStringIsEmpty(static_cast<KwStringRef>(target));
    case kKwValueTypeCodeData:
        return KwDataIsEmpty(static_cast<KwDataRef>(target));
    case kKwValueTypeCodeArray:
        return KwArrayIsEmpty(static_cast<KwArrayRef>(target));
    case kKwValueTypeCodeProperList:
        return KwProperListIsEmpty(static_cast<KwProperListRef>(target));
    default:
        // Types without contents are never empty; the number 0 and the boolean false both give
        // false.
        return false;
    }
}

bool IsOfKind(KwValueRef target, KwValueTypeCode kind) {
    // The null test guards the read of the type code, so a missing value belongs to no type and
    // gives false.
    return target != nullptr && KwValueGetTypeCode(target) == kind;
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwTypeModuleImage = {"com.orvane.type", {}, kHandlers, {}, kSyntax};

void KwTypeEvalIsEmpty(KwValueRef target, bool& r_value) { r_value = IsEmpty(target); }
// A plain negation, so a number, which is never empty, counts as not empty.
void KwTypeEvalIsNotEmpty(KwValueRef target, bool& r_value) { r_value = !IsEmpty(target); }
// Both a null pointer and the null value count as undefined, while an empty string is defined.
void KwTypeEvalIsDefined(KwValueRef target, bool& r_value) { r_value = !Absent(target); }
void KwTypeEvalIsNotDefined(KwValueRef target, bool& r_value) { r_value = Absent(target); }

// This and the five tests below differ only in the type code. They look at the stored type and
// attempt no conversion, so the string "5" is not a number.
void KwTypeEvalIsABoolean(KwValueRef target, bool& r_value) {
    r_value = IsOfKind(target, kKwValueTypeCodeBoolean);
}
void KwTypeEvalIsANumber(KwValueRef target, bool& r_value) {
    r_value = IsOfKind(target, kKwValueTypeCodeNumber);
}
void KwTypeEvalIsAString(KwValueRef target, bool& r_value) {
    r_value = IsOfKind(target, kKwValueTypeCodeString);
}
void KwTypeEvalIsAData(KwValueRef target, bool& r_value) {
    r_value = IsOfKind(target, kKwValueTypeCodeData);
}
// Arrays and proper lists have separate type codes, so a list fails this test and an array fails
// the list test.
void KwTypeEvalIsAnArray(KwValueRef target, bool& r_value) {
    r_value = IsOfKind(target, kKwValueTypeCodeArray);
}
void KwTypeEvalIsAList(KwValueRef target, bool& r_value) {
    r_value = IsOfKind(target, kKwValueTypeCodeProperList);
}

// The second operand is unnamed because its declared type already says it is nothing; the answer
// depends on the left one alone.
void KwNothingEvalIsEqualToNothing(KwValueRef left, KwValueRef, bool& r_value) {
    r_value = Absent(left);
}
// The mirror case, with nothing written on the left and the right operand tested.
void KwNothingEvalIsNothingEqualTo(KwValueRef, KwValueRef right, bool& r_value) {
    r_value = Absent(right);
}
void KwNothingEvalIsNotEqualToNothing(KwValueRef left, KwValueRef, bool& r_value) {
    r_value = !Absent(left);
}
void KwNothingEvalIsNothingNotEqualTo(KwValueRef, KwValueRef right, bool& r_value) {
    r_value = !Absent(right);
}
}
