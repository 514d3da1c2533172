// The sort module: lists sorted in place by their elements' type or by a handler of the program.
#include "library-modules.h"

namespace {

// Sorts a list in place by one of three built-in orders or by a handler that the caller passes in.
// The entry points fix a direction and, for the typed families, an element type, then check the
// list before it reaches Sort. Sort works on a mutable copy with a comparator callback and assigns
// the finished copy back, so the target changes only after the whole sort has succeeded. The
// comparators cast their arguments without looking at them, which makes the type checks ahead of
// Sort essential.
constexpr KwScriptImageType kTypes[] = {
    {"SortCompare", "(in pLeft any, in pRight any) returns Number"},
};

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwSortExecSortListAscending", "(inout Target List)"},
    {"KwSortExecSortListDescending", "(inout Target List)"},
    {"KwSortExecSortListAscendingText", "(inout Target List)"},
    {"KwSortExecSortListDescendingText", "(inout Target List)"},
    {"KwSortExecSortListAscendingBinary", "(inout Target List)"},
    {"KwSortExecSortListDescendingBinary", "(inout Target List)"},
    {"KwSortExecSortListAscendingNumeric", "(inout Target List)"},
    {"KwSortExecSortListDescendingNumeric", "(inout Target List)"},
    {"KwSortExecSortListUsingHandler", "(inout Target List, in Handler SortCompare)"},
    // Declared for compilers; the program has no such functions.
    {"KwSortExecSortListAscendingDateTime", "(inout Target List)"},
    {"KwSortExecSortListDescendingDateTime", "(inout Target List)"},
};

// Each phrase for a direction and family has its own function, because the syntax entry carries a
// function name and no arguments.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"SortListAscending", "KwSortExecSortListAscending"},
    {"SortListDescending", "KwSortExecSortListDescending"},
    {"SortListAscendingText", "KwSortExecSortListAscendingText"},
    {"SortListDescendingText", "KwSortExecSortListDescendingText"},
    {"SortListAscendingBinary", "KwSortExecSortListAscendingBinary"},
    {"SortListDescendingBinary", "KwSortExecSortListDescendingBinary"},
    {"SortListAscendingNumeric", "KwSortExecSortListAscendingNumeric"},
    {"SortListDescendingNumeric", "KwSortExecSortListDescendingNumeric"},
    {"SortListAscendingDateTime", "KwSortExecSortListAscendingDateTime"},
    {"SortListDescendingDateTime", "KwSortExecSortListDescendingDateTime"},
    {"SortListUsingHandler", "KwSortExecSortListUsingHandler"},
};

// Equal numbers never compare as equal.
int CompareNumbers(void*, KwValueRef left, KwValueRef right) {
    // The numbers are compared as doubles: left 3 and right 5 give -1, left 5 and right 3 give 1.
    return KwNumberFetchAsReal(static_cast<KwNumberRef>(right)) >
                   KwNumberFetchAsReal(static_cast<KwNumberRef>(left))
               ? -1
               : 1;
}
// The casts hold because the callers pass this comparator only for lists already found to contain
// strings.
int CompareStrings(void*, KwValueRef left, KwValueRef right) {
    return KwStringCompareTo(static_cast<KwStringRef>(left), static_cast<KwStringRef>(right),
                             kKwStringOptionExact);
}
// Like CompareStrings, this needs a list already checked, here for data elements.
int CompareData(void*, KwValueRef left, KwValueRef right) {
    return KwDataCompareTo(static_cast<KwDataRef>(left), static_cast<KwDataRef>(right));
}

// The handler's number, or 0 for any other result and a failed call (whose error stays pending).
int CompareByHandler(void* handler, KwValueRef left, KwValueRef right) {
    // The array takes its own reference to both elements for the length of the call; the two
    // releases at the end balance them on every path.
    KwValueRef arguments[2] = {KwValueRetain(left), KwValueRetain(right)};
    // Starts as null so that the release below never reads an indeterminate pointer when the call
    // stores no result.
    KwValueRef result = nullptr;
    int order = 0;
    // The type of the result is looked at only after a successful call, so the order of the two
    // conditions matters.
    if (KwHandlerInvoke(static_cast<KwHandlerRef>(handler), arguments, 2, result) &&
        KwValueGetTypeCode(result) == kKwValueTypeCodeNumber)
        order = KwNumberFetchAsInteger(static_cast<KwNumberRef>(result));
    KwValueRelease(result);
    KwValueRelease(arguments[0]);
    KwValueRelease(arguments[1]);
    return order;
}

// Sorts a mutable copy and replaces the target with it.
void Sort(KwProperListRef& x_target, bool descending, KwProperListCompareCallback compare,
          void* context = nullptr) {
    KwProperListRef sorted;
    // With no copy there is nothing to clean up, and the target stays as it was.
    if (!KwProperListMutableCopy(x_target, sorted))
        return;
    // A failed sort leaves the copy owned by this function, so it must be released before
    // returning.
    if (!KwProperListStableSort(sorted, descending, compare, context)) {
        KwValueRelease(sorted);
        return;
    }
    // The copy is handed over to KwLibraryFinish, which is why no release follows even when it
    // returns null; in that case the target keeps its old list.
    if (KwProperListRef result = KwLibraryFinish(sorted))
        KwLibraryAssign(x_target, result);
}

// The typed families accept only elements of their type (and the empty list).
void SortTyped(KwProperListRef& x_target, bool descending, KwValueTypeCode kind,
               KwProperListCompareCallback compare, const char* refusal) {
    // The check runs before any comparison, so a single element of another type refuses the whole
    // list and leaves its order untouched.
    if (!KwProperListIsListOfType(x_target, kind))
        KwLibraryThrow(refusal);
    else
        Sort(x_target, descending, compare);
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwSortModuleImage = {"com.orvane.sort", kTypes, kHandlers, {},
                                                kSyntax};

// By the one type of all the elements: numbers, strings or data.
void KwSortExecSortList(KwProperListRef& x_target, bool descending) {
    // Set by the homogeneity test and read only once that test has succeeded.
    KwValueTypeCode kind;
    if (!KwProperListIsHomogeneous(x_target, kind)) {
        KwLibraryThrow("list elements are not all of the same type");
        return;
    }
    // A list such as [1, "a"] has already been refused above. A list made up only of arrays passes
    // that test but ends in the default branch, since no comparator here handles arrays.
    switch (kind) {
    case kKwValueTypeCodeNumber:
        return Sort(x_target, descending, CompareNumbers);
    case kKwValueTypeCodeString:
        return Sort(x_target, descending, CompareStrings);
    case kKwValueTypeCodeData:
        return Sort(x_target, descending, CompareData);
    default:
        KwLibraryThrow("list type does not have default comparison operator");
    }
}
// The flag is the descending argument: false sorts upward, true downward. The comparator is the
// same for both directions.
void KwSortExecSortListAscending(KwProperListRef& x_target) { KwSortExecSortList(x_target, false); }
void KwSortExecSortListDescending(KwProperListRef& x_target) { KwSortExecSortList(x_target, true); }

// Shared body of the two text functions below; unlike KwSortExecSortList it fixes the type in
// advance instead of taking it from the list.
void KwSortExecSortListText(KwProperListRef& x_target, bool descending) {
    SortTyped(x_target, descending, kKwValueTypeCodeString, CompareStrings,
              "list contains non-string element");
}
void KwSortExecSortListAscendingText(KwProperListRef& x_target) {
    KwSortExecSortListText(x_target, false);
}
void KwSortExecSortListDescendingText(KwProperListRef& x_target) {
    KwSortExecSortListText(x_target, true);
}

// The same scheme for data elements.
void KwSortExecSortListBinary(KwProperListRef& x_target, bool descending) {
    SortTyped(x_target, descending, kKwValueTypeCodeData, CompareData,
              "list contains non-data element");
}
void KwSortExecSortListAscendingBinary(KwProperListRef& x_target) {
    KwSortExecSortListBinary(x_target, false);
}
void KwSortExecSortListDescendingBinary(KwProperListRef& x_target) {
    KwSortExecSortListBinary(x_target, true);
}

// The same scheme for numbers, with the comparison made on doubles.
void KwSortExecSortListNumeric(KwProperListRef& x_target, bool descending) {
    SortTyped(x_target, descending, kKwValueTypeCodeNumber, CompareNumbers,
              "list contains non-numeric element");
}
void KwSortExecSortListAscendingNumeric(KwProperListRef& x_target) {
    KwSortExecSortListNumeric(x_target, false);
}
void KwSortExecSortListDescendingNumeric(KwProperListRef& x_target) {
    KwSortExecSortListNumeric(x_target, true);
}

// Always ascending by the handler's result.
void KwSortExecSortListUsingHandler(KwProperListRef& x_target, KwHandlerRef handler) {
    // The handler travels as the context pointer and comes back as the first argument of
    // CompareByHandler. No type check comes first, so the elements may be of mixed types and the
    // handler must cope with them.
    Sort(x_target, false, CompareByHandler, handler);
}
}
