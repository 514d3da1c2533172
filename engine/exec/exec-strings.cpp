// The Strings module operations on whole texts: case, length, direction, the ASCII test, joins,
// and contains, begins and ends with.
#include "exec/exec-strings.h"

#include "base/exec-errors.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-strings-support.h"

namespace {

// The two ends are answered here, so only an index strictly inside the text reaches the
// foundation's grapheme test. In an empty text index 0 is a boundary.
bool IsBoundary(KwStringRef string, uindex_t index) {
    return index == 0 || index == KwStringGetLength(string) ||
           KwStringIsGraphemeClusterBoundary(string, index);
}

using CaseMapping = bool (*)(KwStringRef, KwLocaleRef);

// The mapping works in place, so it gets a mutable copy and the lent string stays as it was.
// r_result is set only after both steps succeed; a failed mapping releases the copy first.
void EvalWithCaseMapping(KwExecContext& ctxt, KwStringRef string, CaseMapping map,
                         KwStringRef& r_result) {
    KwStringRef copy;
    if (!KwStringMutableCopy(string, copy)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!map(copy, kKwBasicLocale)) {
        KwValueRelease(copy);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = copy;
}

// A join that could not allocate abandons the running script.
void FailJoin(KwExecContext& ctxt) {
    Kwabortflag = true;
    ctxt.throwError(kKwExecErrorOutOfMemory);
}

} // namespace

KwStringOptions KwStringsOptionsOf(const KwExecContext& ctxt) {
    return KwStringOptions(ctxt.getStringOptions());
}

void KwStringsEvalToLower(KwExecContext& ctxt, KwStringRef string, KwStringRef& r_result) {
    EvalWithCaseMapping(ctxt, string, KwStringLowercase, r_result);
}

void KwStringsEvalToUpper(KwExecContext& ctxt, KwStringRef string, KwStringRef& r_result) {
    EvalWithCaseMapping(ctxt, string, KwStringUppercase, r_result);
}

void KwStringsEvalLength(KwExecContext& ctxt, KwStringRef string, uint32_t& r_result) {
    KwRange graphemes;
    // The range of all the units is translated into the graphemes it covers, and that range's
    // length is the count: "e" plus a combining accent is two units but gives 1.
    if (!KwStringUnmapIndices(string, kKwCharUnitGrapheme, 0, KwStringGetLength(string),
                              graphemes)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = graphemes.length;
}

void KwStringsEvalBidiDirection(KwExecContext&, KwStringRef string, KwStringRef& r_result) {
    r_result = KwValueRetain(KwSTR(KwStringResolvesLeftToRight(string) ? "ltr" : "rtl"));
}

void KwStringsEvalIsAscii(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    // False stands for an array, for a value that does not convert to a string and for empty text,
    // so the negated test answers true for them.
    r_result = false;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray)
        return;
    KwStringRef string;
    if (!ctxt.convertToString(value, string))
        return;
    char* cstring = nullptr;
    // Only text whose every character survives as a byte below 128 is ASCII.
    if (!KwStringIsEmpty(string) && KwStringConvertToCString(string, cstring) &&
        KwStringIsEqualToCString(string, cstring, kKwStringOptionExact)) {
        r_result = true;
        // Surviving the round trip is not enough, since a native character such as byte 233 can do
        // so too. The cast matters where char is signed: 233 would read as -23 there and pass for
        // less than 128.
        for (const char* c = cstring; *c != '\0'; c++)
            if (uint8_t(*c) >= 128)
                r_result = false;
    }
    KwMemoryDeallocate(cstring);
    KwValueRelease(string);
}

void KwStringsEvalIsNotAscii(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwStringsEvalIsAscii(ctxt, value, r_result);
    r_result = !r_result;
}

void KwStringsEvalConcatenate(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                              KwStringRef& r_result) {
    if (!KwStringCreateWithStrings(r_result, left, right))
        FailJoin(ctxt);
}

void KwStringsEvalConcatenateList(KwExecContext& ctxt, const KwStringRef* parts, uindex_t count,
                                  KwStringRef& r_result) {
    if (!KwStringCreateWithStringList(parts, count, r_result))
        FailJoin(ctxt);
}

void KwStringsEvalConcatenateWithSpace(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                                       KwStringRef& r_result) {
    if (!KwStringCreateWithStringsAndSeparator(r_result, ' ', left, right))
        FailJoin(ctxt);
}

void KwStringsEvalConcatenateWithComma(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                                       KwStringRef& r_result) {
    if (!KwStringCreateWithStringsAndSeparator(r_result, ',', left, right))
        FailJoin(ctxt);
}

void KwDataEvalConcatenate(KwExecContext& ctxt, KwDataRef left, KwDataRef right,
                           KwDataRef& r_result) {
    if (!KwDataCreateWithData(r_result, left, right))
        FailJoin(ctxt);
}

void KwStringsEvalContains(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result) {
    uindex_t length = KwStringGetLength(whole);
    uindex_t start = 0;
    KwRange found;
    // A match that splits a grapheme ("e" in "e" plus a combining accent) does not count: look on
    // from the unit after it.
    while (start < length &&
           KwStringFind(whole, start, length - start, part, KwStringsOptionsOf(ctxt), &found)) {
        // The found offset counts from the start of whole, not from start. The found length is
        // used because a match under the comparison options may differ in length from part.
        if (IsBoundary(whole, found.offset) && IsBoundary(whole, found.offset + found.length)) {
            r_result = true;
            return;
        }
        // One unit on, not past the whole match, so that an overlapping match is still tried. In
        // "e", accent, "e", a match at 0 fails because unit 1 is no boundary; the search resumes
        // at 1, and a match at 2 succeeds with the ends 2 and 3.
        start = found.offset + 1;
    }
    r_result = false;
}

void KwStringsEvalDoesNotContain(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                                 bool& r_result) {
    KwStringsEvalContains(ctxt, whole, part, r_result);
    r_result = !r_result;
}

void KwStringsEvalBeginsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                             bool& r_result) {
    uindex_t covered = 0;
    // covered is the number of units of whole that the match took up, and it is read only once the
    // match has succeeded. It can stop inside a grapheme: 1 in "e" plus a combining accent makes
    // the answer false.
    r_result = KwStringBeginsWith(whole, part, KwStringsOptionsOf(ctxt), &covered) &&
               IsBoundary(whole, covered);
}

void KwStringsEvalEndsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result) {
    uindex_t covered = 0;
    // The match starts covered units before the end: with 5 units and 2 covered, index 3 must be a
    // boundary.
    r_result = KwStringEndsWith(whole, part, KwStringsOptionsOf(ctxt), &covered) &&
               IsBoundary(whole, KwStringGetLength(whole) - covered);
}
