// Option arrays: elements fetched by key and converted, with defaults for the optional ones.
#include "exec/exec-context.h"

#include "exec/exec-enum-type.h"
#include "exec/exec-read-text.h"
#include "system/system-paths.h"

// The element, lent; false when the key is absent or the element could not be handed out, which
// an optional element's default must not hide.
static KwArrayFetchResult FetchElement(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                       KwValueRef& r_value) {
    return KwArrayFetchValue(array, case_sensitive, key, r_value);
}

// The fetch runs first and the conversion only after it succeeds, so element is not read unset. An
// absent key and a failed fetch both answer false here, and r_string is then left as it was. The
// other required readers below follow the same pattern.
bool KwExecContext::copyElementAsString(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                        KwStringRef& r_string) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) && convertToString(element, r_string);
}

// Three outcomes: a present element is converted, a failed fetch answers false, and an absent key
// gives the empty string with true. A present element that does not convert is still a failure;
// the default does not stand in for it.
bool KwExecContext::copyOptionalElementAsString(KwArrayRef array, bool case_sensitive,
                                                KwNameRef key, KwStringRef& r_string) {
    KwValueRef element;
    KwArrayFetchResult found = FetchElement(array, case_sensitive, key, element);
    if (found)
        return convertToString(element, r_string);
    // Tested before the default is set, because the result is false as a condition both for an
    // absent key and for a failed fetch.
    if (found.failed())
        return false;
    // The default is retained, so the caller owns a reference whichever way the string was
    // obtained.
    r_string = KwValueRetain(kKwEmptyString);
    return true;
}

bool KwExecContext::copyElementAsBooleanValue(KwArrayRef array, bool case_sensitive,
                                              KwNameRef key, KwBooleanRef& r_boolean) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) &&
           convertToBooleanValue(element, r_boolean);
}

// An absent option counts as false. The default is the shared boolean value, handed out as a
// reference the caller must release.
bool KwExecContext::copyOptionalElementAsBooleanValue(KwArrayRef array, bool case_sensitive,
                                                      KwNameRef key, KwBooleanRef& r_boolean) {
    KwValueRef element;
    KwArrayFetchResult found = FetchElement(array, case_sensitive, key, element);
    if (found)
        return convertToBooleanValue(element, r_boolean);
    if (found.failed())
        return false;
    r_boolean = KwValueRetain(kKwFalse);
    return true;
}

bool KwExecContext::copyElementAsNumber(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                        KwNumberRef& r_number) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) && convertToNumber(element, r_number);
}

// Fills a plain integer, so unlike the string, number and array readers there is no reference for
// the caller to release.
bool KwExecContext::copyElementAsInt(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                     int32_t& r_int) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) && convertToInt(element, r_int);
}

bool KwExecContext::copyElementAsUInt(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                      uint32_t& r_uint) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) && convertToUInt(element, r_uint);
}

bool KwExecContext::copyElementAsDouble(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                        double& r_double) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) && convertToReal(element, r_double);
}

bool KwExecContext::copyElementAsArray(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                       KwArrayRef& r_array) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) && convertToArray(element, r_array);
}

// An absent key gives the shared empty array, so a caller can go through the result without
// testing for null.
bool KwExecContext::copyOptionalElementAsArray(KwArrayRef array, bool case_sensitive,
                                               KwNameRef key, KwArrayRef& r_array) {
    KwValueRef element;
    KwArrayFetchResult found = FetchElement(array, case_sensitive, key, element);
    if (found)
        return convertToArray(element, r_array);
    if (found.failed())
        return false;
    r_array = KwValueRetain(kKwEmptyArray);
    return true;
}

// The element's text split at line feeds into lines 1 .. n.
static bool SplitIntoLines(KwExecContext& ctxt, KwValueRef element, KwArrayRef& r_lines) {
    // The split happens inside the callback, while the text is at hand, and only the array of
    // lines leaves it. Text of a, line feed, b gives element 1 as a and element 2 as b.
    return KwExecReadText(ctxt, element, [&](KwStringRef text) {
        return KwStringSplit(text, kKwStringNewLine, nullptr, kKwStringOptionExact, r_lines);
    });
}

bool KwExecContext::copyElementAsLineList(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                          KwArrayRef& r_lines) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) &&
           SplitIntoLines(*this, element, r_lines);
}

// The default has no elements at all, so a caller that counts the lines of an absent option gets
// 0.
bool KwExecContext::copyOptionalElementAsLineList(KwArrayRef array, bool case_sensitive,
                                                  KwNameRef key, KwArrayRef& r_lines) {
    KwValueRef element;
    KwArrayFetchResult found = FetchElement(array, case_sensitive, key, element);
    if (found)
        return SplitIntoLines(*this, element, r_lines);
    if (found.failed())
        return false;
    r_lines = KwValueRetain(kKwEmptyArray);
    return true;
}

// The element's text as an engine path.
static bool ResolveElementPath(KwExecContext& ctxt, KwValueRef element, KwStringRef& r_path) {
    // The resolved path is written through the captured reference from inside the callback, so the
    // text read from the element need not outlive the call.
    return KwExecReadText(ctxt, element,
                          [&](KwStringRef text) { return KwS_resolvepath(text, r_path); });
}

bool KwExecContext::copyElementAsFilePath(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                          KwStringRef& r_path) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) &&
           ResolveElementPath(*this, element, r_path);
}

// An absent option gives the empty string directly and does not pass through path resolution, so a
// caller can tell it from a resolved path by its being empty.
bool KwExecContext::copyOptionalElementAsFilePath(KwArrayRef array, bool case_sensitive,
                                                  KwNameRef key, KwStringRef& r_path) {
    KwValueRef element;
    KwArrayFetchResult found = FetchElement(array, case_sensitive, key, element);
    if (found)
        return ResolveElementPath(*this, element, r_path);
    if (found.failed())
        return false;
    r_path = KwValueRetain(kKwEmptyString);
    return true;
}

// The element's lines, each resolved, as elements 1 .. n of a new array.
static bool ResolveElementPaths(KwExecContext& ctxt, KwValueRef element, KwArrayRef& r_paths) {
    // Nothing has to be released if the split fails, because the list of paths is made only
    // afterwards.
    KwArrayRef lines;
    if (!SplitIntoLines(ctxt, element, lines))
        return false;
    KwArrayRef paths;
    bool resolved = KwArrayCreateMutable(paths);
    uindex_t count = KwArrayGetCount(lines);
    for (uindex_t index = 1; resolved && index <= count; ++index) {
        KwValueRef line;
        KwStringRef path;
        // The line is lent by lines and must not be released, while the path made from it is owned
        // here.
        resolved = KwArrayFetchValueAtIndex(lines, index_t(index), line) &&
                   ResolveElementPath(ctxt, line, path);
        if (resolved) {
            resolved = KwArrayStoreValueAtIndex(paths, index_t(index), path);
            // The local reference is dropped whether or not the store worked; the loop condition
            // then deals with a failed store.
            KwValueRelease(path);
        }
    }
    // Released on success and failure alike, and only after the loop, since each fetched line
    // belongs to this array.
    KwValueRelease(lines);
    if (!resolved) {
        if (paths != nullptr)
            KwValueRelease(paths);
        return false;
    }
    return KwArrayCopyAndRelease(paths, r_paths);
}

bool KwExecContext::copyElementAsFilePathList(KwArrayRef array, bool case_sensitive,
                                              KwNameRef key, KwArrayRef& r_paths) {
    KwValueRef element;
    return FetchElement(array, case_sensitive, key, element) &&
           ResolveElementPaths(*this, element, r_paths);
}

// An absent option becomes an empty list. In a present one, a single line that fails to resolve
// makes the call answer false, with no partial list handed out.
bool KwExecContext::copyOptionalElementAsFilePathList(KwArrayRef array, bool case_sensitive,
                                                      KwNameRef key, KwArrayRef& r_paths) {
    KwValueRef element;
    KwArrayFetchResult found = FetchElement(array, case_sensitive, key, element);
    if (found)
        return ResolveElementPaths(*this, element, r_paths);
    if (found.failed())
        return false;
    r_paths = KwValueRetain(kKwEmptyArray);
    return true;
}

bool KwExecContext::copyElementAsEnum(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                      const KwEnumTypeInfo& type, int32_t& r_value) {
    KwValueRef element;
    if (!FetchElement(array, case_sensitive, key, element))
        return false;
    KwExecValue value;
    // The element is only lent by the array, so the exec value is given a retained reference of
    // its own.
    KwExecValueSetValueRef(value, KwValueRetain(element));
    KwExecParseEnum(*this, type, value, r_value);
    // The parser reports a bad value through the context and not by a result, so the outcome is
    // read from there. An error already pending on entry therefore also makes this answer false.
    return !hasError();
}
