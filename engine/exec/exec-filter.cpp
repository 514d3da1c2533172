// The filter command over the lines or items of a text and over the keys or elements of an array,
// with wildcard or regular-expression patterns.
#include "base/exec-errors.h"
#include "exec/exec-arrays.h"
#include "exec/exec-context.h"
#include "exec/exec-filter-matchers.h"
#include "exec/exec-strings-support.h"
#include "exec/exec-strings.h"

#include <memory>
#include <new>

namespace {

// The matcher ready to use; null (the error listed) when its pattern does not compile.
std::unique_ptr<KwFilterMatcher> Ready(KwExecContext& ctxt, KwFilterMatcher* matcher,
                                       uint16_t compile_error) {
    // Taking ownership in the first statement frees the matcher on each failing return below; only
    // the last return hands it to the caller.
    std::unique_ptr<KwFilterMatcher> owned(matcher);
    // A null matcher means the caller's non-throwing new found no memory, so this sets the error
    // status instead of reporting a bad pattern.
    if (matcher == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return nullptr;
    }
    KwStringRef reason = nullptr;
    if (!matcher->compile(reason)) {
        // The reason text goes no further, because the caller's compile_error is what gets
        // reported, so it is released here.
        if (reason != nullptr)
            KwValueRelease(reason);
        ctxt.throwError(compile_error);
        return nullptr;
    }
    return owned;
}

// The pattern is compiled once, then each piece between delimiters is matched as a range of the
// source. The kept pieces are joined with the delimiter that split them. On a failure r_result
// gets no text.
template <typename Matcher>
void FilterText(KwExecContext& ctxt, KwStringRef source, KwStringRef pattern, bool without,
                bool lines, KwStringRef& r_result) {
    // An empty source returns before the pattern is compiled, so a malformed pattern raises no
    // error here.
    if (KwStringIsEmpty(source)) {
        r_result = KwValueRetain(kKwEmptyString);
        return;
    }
    KwStringOptions options = KwStringsOptionsOf(ctxt);
    std::unique_ptr<KwFilterMatcher> matcher =
        Ready(ctxt, new (std::nothrow) Matcher(pattern, source, options), kKwExecErrorBadPattern);
    if (matcher == nullptr)
        return;
    KwStringRef delimiter = lines ? ctxt.getLineDelimiter() : ctxt.getItemDelimiter();
    KwListRef kept;
    if (!KwListCreateMutableWithDelimiter(delimiter, kept)) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return;
    }
    // The text after the last delimiter is a piece too, even when empty.
    uindex_t length = KwStringGetLength(source);
    // With "a,b," and a comma, the pieces are [0,1), [2,3) and, once nothing more is found from
    // position 4, the empty range at 4. The loop ends after that last piece, or as soon as an
    // append fails.
    bool built = true;
    for (uindex_t position = 0; built;) {
        KwRange found;
        bool more = KwStringFind(source, position, length - position, delimiter, options, &found);
        uindex_t end = more ? found.offset : length;
        // Comparing with without serves both forms: when it is false the matching pieces are kept,
        // when it is true the others are.
        if (matcher->matchRange(position, end - position) != without)
            built = KwListAppendSubstring(kept, source, KwRange{position, end - position});
        if (!more)
            break;
        position = found.offset + found.length;
    }
    if (!built || !KwListCopyAsStringAndRelease(kept, r_result)) {
        KwValueRelease(kept);
        ctxt.throwError(kKwExecErrorOutOfMemory);
    }
}

// Works by removal: a copy of the whole array loses the entries that fail the filter, so the
// survivors keep their keys.
template <typename Matcher>
void FilterArray(KwExecContext& ctxt, KwArrayRef source, KwStringRef pattern, bool without,
                 bool keys, KwArrayRef& r_result) {
    std::unique_ptr<KwFilterMatcher> matcher =
        Ready(ctxt, new (std::nothrow) Matcher(pattern, source, KwStringsOptionsOf(ctxt)),
              kKwExecErrorBadPattern);
    if (matcher == nullptr)
        return;
    KwArrayRef filtered;
    if (!KwArrayMutableCopy(source, filtered)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    // The walk goes over source while the removals touch only filtered, so removing an entry
    // cannot disturb the iterator.
    while (KwArrayIterate(source, iterator, key, element)) {
        // This is the opposite test to the one in FilterText, because here a true result drops the
        // entry: a non-match when without is false, a match when it is true.
        if (matcher->matchArrayEntry(ctxt, key, element, keys) == without &&
            !KwArrayRemoveValue(filtered, ctxt.getCaseSensitive(), key)) {
            KwValueRelease(filtered);
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
    }
    // The loop also stops when iteration fails, so the iterator must be checked before the copy
    // can count as complete.
    if (KwArrayIterationFailed(iterator)) {
        KwValueRelease(filtered);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = filtered;
}

} // namespace

void KwStringsExecFilterWildcard(KwExecContext& ctxt, KwStringRef source, KwStringRef pattern,
                                 bool without, bool lines, KwStringRef& r_result) {
    FilterText<KwWildcardMatcher>(ctxt, source, pattern, without, lines, r_result);
}

void KwStringsExecFilterRegex(KwExecContext& ctxt, KwStringRef source, KwStringRef pattern,
                              bool without, bool lines, KwStringRef& r_result) {
    FilterText<KwRegexMatcher>(ctxt, source, pattern, without, lines, r_result);
}

void KwArraysExecFilterWildcard(KwExecContext& ctxt, KwArrayRef source, KwStringRef pattern,
                                bool without, bool keys, KwArrayRef& r_result) {
    FilterArray<KwWildcardMatcher>(ctxt, source, pattern, without, keys, r_result);
}

void KwArraysExecFilterRegex(KwExecContext& ctxt, KwArrayRef source, KwStringRef pattern,
                             bool without, bool keys, KwArrayRef& r_result) {
    FilterArray<KwRegexMatcher>(ctxt, source, pattern, without, keys, r_result);
}
