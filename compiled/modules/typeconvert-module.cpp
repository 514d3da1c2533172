// The type-conversion module: strings split into lists and lists joined into strings.
#include "library-modules.h"

namespace {

// Splits a string into a list at a delimiter and joins a list of strings back into one string.
// Splitting is left to the runtime, with null returned on failure. Joining checks the elements,
// then appends them to a growing mutable string that is finished before being returned.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwTypeConvertExecSplitStringByDelimiter",
     "(in Target String, in Delimiter String) returns List"},
    {"KwTypeConvertExecCombineListWithDelimiter",
     "(in Target List, in Delimiter String) returns String"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"StringSplitBy", "KwTypeConvertExecSplitStringByDelimiter"},
    {"CombineListWith", "KwTypeConvertExecCombineListWithDelimiter"},
};

} // namespace

extern "C" {

const KwScriptModuleImage kKwTypeConvertModuleImage = {"com.orvane.typeconvert", {}, kHandlers,
                                                       {}, kSyntax};

KwProperListRef KwTypeConvertExecSplitStringByDelimiter(KwStringRef target, KwStringRef delimiter) {
    KwProperListRef pieces;
    return KwStringSplitByDelimiter(target, delimiter, kKwStringOptionExact, pieces) ? pieces
                                                                                      : nullptr;
}

KwStringRef KwTypeConvertExecCombineListWithDelimiter(KwProperListRef target,
                                                      KwStringRef delimiter) {
    // This check is what makes the cast to KwStringRef in the loop valid.
    if (!KwProperListIsListOfType(target, kKwValueTypeCodeString)) {
        KwLibraryThrow("cannot combine list with non-string elements");
        return nullptr;
    }
    KwStringRef combined;
    if (!KwStringCreateMutable(0, combined))
        return nullptr;
    uindex_t index = 0;
    KwValueRef element;
    // The iterator has already advanced the index when the body runs, so the first element sees 1
    // and gets no delimiter. ["a", "b"] with "," appends "a", then "," and "b", giving "a,b".
    while (KwProperListIterate(target, index, element))
        if ((index > 1 && !KwStringAppend(combined, delimiter)) ||
            !KwStringAppend(combined, static_cast<KwStringRef>(element))) {
            KwValueRelease(combined);
            return nullptr;
        }
    return KwLibraryFinish(combined);
}
}
