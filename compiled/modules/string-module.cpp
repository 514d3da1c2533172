// The string module: concatenation, comparison, replacement and case of whole strings.
#include "library-modules.h"

namespace {

// Joins, compares, replaces in and changes the case of whole strings. Joining goes through Join or
// the separator call, while replacement and case changes go through Edited, which alters a mutable
// copy and returns it finished as a new string. The functions with an inout target build their
// result in a local first and assign it only if it was made, so a failure leaves the target alone.
// Signatures shared by several handlers are kept as constants ahead of the tables.
constexpr const char* kPut = "(in Source String, inout Target String)";
constexpr const char* kJoin = "(in Left String, in Right String, out Result String)";
constexpr const char* kCompare = "(in Left String, in Right String, out Result CBool)";
constexpr const char* kOffset = "(in Needle String, in Target String, out Offset UInt32)";
// Differs from kOffset by the Index parameter, a signed Int32, while the offset returned is
// unsigned.
constexpr const char* kOffsetFrom =
    "(in Needle String, in Index Int32, in Target String, out Offset UInt32)";

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwStringExecPutStringBefore", kPut},
    {"KwStringExecPutStringAfter", kPut},
    {"KwStringExecReplace", "(in Pattern String, in Replacement String, inout Target String)"},
    {"KwStringEvalConcatenate", kJoin},
    {"KwStringEvalConcatenateWithSpace", kJoin},
    {"KwStringEvalLowercaseOf", "(in Source String, out Result String)"},
    {"KwStringEvalUppercaseOf", "(in Source String, out Result String)"},
    {"KwStringEvalIsEqualTo", kCompare},
    {"KwStringEvalIsNotEqualTo", kCompare},
    {"KwStringEvalIsLessThan", kCompare},
    {"KwStringEvalIsGreaterThan", kCompare},
    {"KwStringEvalEmpty", "(out Value String)"},
    // Declared for compilers; the program has no such functions.
    {"KwStringEvalBeginsWith", kCompare},
    {"KwStringEvalEndsWith", kCompare},
    {"KwStringEvalOffset", kOffset},
    {"KwStringEvalOffsetAfter", kOffsetFrom},
    {"KwStringEvalLastOffset", kOffset},
    {"KwStringEvalLastOffsetBefore", kOffsetFrom},
    {"KwStringEvalContainsChars", kCompare},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"PutStringBefore", "KwStringExecPutStringBefore"},
    {"PutStringAfter", "KwStringExecPutStringAfter"},
    {"ReplaceString", "KwStringExecReplace"},
    {"ConcatenateStrings", "KwStringEvalConcatenate"},
    {"ConcatenateStringsWithSpace", "KwStringEvalConcatenateWithSpace"},
    {"UppercaseString", "KwStringEvalUppercaseOf"},
    {"LowercaseString", "KwStringEvalLowercaseOf"},
    {"StringIsString", "KwStringEvalIsEqualTo"},
    {"StringIsNotString", "KwStringEvalIsNotEqualTo"},
    {"StringIsLessThanString", "KwStringEvalIsLessThan"},
    {"StringIsGreaterThanString", "KwStringEvalIsGreaterThan"},
    {"EmptyString", "KwStringEvalEmpty"},
};

// A target that holds nothing counts as the empty string.
KwStringRef TextOf(KwStringRef target) {
    // The null test must come first, because the type code can be read only from an actual value.
    // A target holding some other type is also treated as empty.
    return target == nullptr || KwValueGetTypeCode(target) != kKwValueTypeCodeString
               ? kKwEmptyString
               : target;
}

// Writes r_result only on success. Callers that need to detect a failure therefore set their
// variable to null beforehand.
void Join(KwStringRef left, KwStringRef right, KwStringRef& r_result) {
    KwStringRef joined;
    if (KwStringCreateWithStrings(joined, left, right))
        r_result = joined;
}

// The source's edit of a mutable copy of the string, as a new immutable string.
template <typename Edit> void Edited(KwStringRef source, KwStringRef& r_result, Edit edit) {
    // Owned by this function until it is passed to KwLibraryFinish.
    KwStringRef edited;
    if (!KwStringMutableCopy(source, edited))
        return;
    // The edit callback reports success as a bool; on false the half-edited copy is released and
    // r_result is not written.
    if (!edit(edited)) {
        KwValueRelease(edited);
        return;
    }
    // No release is needed after a null result, since the copy has been handed over.
    if (KwStringRef result = KwLibraryFinish(edited))
        r_result = result;
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwStringModuleImage = {"com.orvane.string", {}, kHandlers, {},
                                                  kSyntax};

void KwStringExecPutStringBefore(KwStringRef source, KwStringRef& x_target) {
    KwStringRef joined = nullptr;
    // The source goes on the left: source "a" and target "b" give "ab". An unset target gives just
    // the text of the source.
    Join(source, TextOf(x_target), joined);
    if (joined != nullptr)
        KwLibraryAssign(x_target, joined);
}
void KwStringExecPutStringAfter(KwStringRef source, KwStringRef& x_target) {
    KwStringRef joined = nullptr;
    // The operands are swapped here, so source "a" and target "b" give "ba".
    Join(TextOf(x_target), source, joined);
    if (joined != nullptr)
        KwLibraryAssign(x_target, joined);
}

void KwStringExecReplace(KwStringRef pattern, KwStringRef replacement, KwStringRef& x_target) {
    KwStringRef replaced = nullptr;
    // The target is used directly, without TextOf, so it must already hold a string. Capturing by
    // reference is enough because Edited runs the lambda before it returns.
    Edited(x_target, replaced, [&](KwStringRef edited) {
        return KwStringFindAndReplace(edited, pattern, replacement, kKwStringOptionExact);
    });
    if (replaced != nullptr)
        KwLibraryAssign(x_target, replaced);
}

void KwStringEvalConcatenate(KwStringRef left, KwStringRef right, KwStringRef& r_result) {
    Join(left, right, r_result);
}
void KwStringEvalConcatenateWithSpace(KwStringRef left, KwStringRef right,
                                      KwStringRef& r_result) {
    KwStringRef joined;
    // "a" and "b" give "a b"; as in Join, r_result is written only on success.
    if (KwStringCreateWithStringsAndSeparator(joined, ' ', left, right))
        r_result = joined;
}

void KwStringEvalLowercaseOf(KwStringRef source, KwStringRef& r_result) {
    // Case mapping uses the fixed basic locale, so the result does not depend on the user's
    // language settings.
    Edited(source, r_result,
           [](KwStringRef edited) { return KwStringLowercase(edited, kKwBasicLocale); });
}
void KwStringEvalUppercaseOf(KwStringRef source, KwStringRef& r_result) {
    Edited(source, r_result,
           [](KwStringRef edited) { return KwStringUppercase(edited, kKwBasicLocale); });
}

void KwStringEvalIsEqualTo(KwStringRef left, KwStringRef right, bool& r_result) {
    r_result = KwStringIsEqualTo(left, right, kKwStringOptionExact);
}
void KwStringEvalIsNotEqualTo(KwStringRef left, KwStringRef right, bool& r_result) {
    r_result = !KwStringIsEqualTo(left, right, kKwStringOptionExact);
}
void KwStringEvalIsLessThan(KwStringRef left, KwStringRef right, bool& r_result) {
    // Only the sign of the comparison counts. It uses the same exact option as the equality tests.
    r_result = KwStringCompareTo(left, right, kKwStringOptionExact) < 0;
}
void KwStringEvalIsGreaterThan(KwStringRef left, KwStringRef right, bool& r_result) {
    r_result = KwStringCompareTo(left, right, kKwStringOptionExact) > 0;
}

// The shared constant is retained so that the caller receives a reference of its own to release.
void KwStringEvalEmpty(KwStringRef& r_value) { r_value = KwValueRetain(kKwEmptyString); }
}
