// The Strings module operations of the string operators: joins, and contains, begins and ends with.
#include "exec/exec-errors.h"
#include "exec/exec-strings.h"

#include "exec/exec-context.h"

namespace {

KwStringOptions OptionsOf(const KwExecContext& ctxt) {
    return KwStringOptions(ctxt.getStringOptions());
}

bool IsBoundary(KwStringRef string, uindex_t index) {
    return index == 0 || index == KwStringGetLength(string) ||
           KwStringIsGraphemeClusterBoundary(string, index);
}

} // namespace

void KwStringsEvalConcatenate(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                              KwStringRef& r_result) {
    if (!KwStringCreateWithStrings(r_result, left, right))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void KwStringsEvalConcatenateData(KwExecContext& ctxt, KwDataRef left, KwDataRef right,
                                  KwDataRef& r_result) {
    if (!KwDataCreateWithData(r_result, left, right))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void KwStringsEvalConcatenateWithSpace(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                                       KwStringRef& r_result) {
    if (!KwStringCreateWithStringsAndSeparator(r_result, ' ', left, right))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void KwStringsEvalContains(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result) {
    uindex_t length = KwStringGetLength(whole);
    uindex_t start = 0;
    KwRange found;
    // A match that splits a grapheme ("e" in "e" plus a combining accent) does not count: look on
    // from the unit after it.
    while (start < length &&
           KwStringFind(whole, start, length - start, part, OptionsOf(ctxt), &found)) {
        if (IsBoundary(whole, found.offset) && IsBoundary(whole, found.offset + found.length)) {
            r_result = true;
            return;
        }
        start = found.offset + 1;
    }
    r_result = false;
}

void KwStringsEvalBeginsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                             bool& r_result) {
    uindex_t covered = 0;
    r_result =
        KwStringBeginsWith(whole, part, OptionsOf(ctxt), &covered) && IsBoundary(whole, covered);
}

void KwStringsEvalEndsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result) {
    uindex_t covered = 0;
    r_result = KwStringEndsWith(whole, part, OptionsOf(ctxt), &covered) &&
               IsBoundary(whole, KwStringGetLength(whole) - covered);
}
