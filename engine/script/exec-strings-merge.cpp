// The merge function.
#include "script/exec-strings-merge.h"

#include "base/script-error-list.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/variable.h"

namespace {

// A region of the text to merge: its start and length, brackets included.
struct Region {
    uindex_t start;
    uindex_t length;
    bool statements;
};

// The statement block starting at the position: up to the first "?>" after it.
bool FindStatementBlock(KwStringRef text, uindex_t position, Region& r_region) {
    static const KwStringRef kClose = [] {
        KwStringRef close = nullptr;
        KwStringCreateWithCString("?>", close);
        return close;
    }();
    KwRange found;
    if (kClose == nullptr ||
        !KwStringFind(text, position + 2, UINT32_MAX, kClose, kKwStringOptionExact, &found))
        return false;
    r_region = {position, found.offset + 2 - position, true};
    return true;
}

// The expression starting at the position: up to the first "]]" outside nested brackets.
bool FindExpression(KwStringRef text, uindex_t position, Region& r_region) {
    uindex_t length = KwStringGetLength(text);
    uint32_t depth = 0;
    for (uindex_t i = position + 2; i < length; i++) {
        unichar_t unit = KwStringGetCharAtIndex(text, i);
        if (unit == '[') {
            depth++;
        } else if (unit == ']') {
            if (depth > 0) {
                depth--;
            } else if (i + 1 < length && KwStringGetCharAtIndex(text, i + 1) == ']') {
                r_region = {position, i + 2 - position, false};
                return true;
            }
        }
    }
    return false;
}

// The value of the region's inner text, or null when its evaluation fails (no error is kept).
KwValueRef EvalRegion(KwExecContext& ctxt, KwStringRef inner, bool statements) {
    KwExecContext copy(ctxt);
    copy.setStatus(kKwExecStatusNormal);
    KwValueRef value = nullptr;
    Kwerrorlock++;
    bool evaluated;
    if (statements) {
        copy.doScript(inner, ctxt.getLine(), ctxt.getColumn());
        evaluated = !copy.hasError() && Kwresult != nullptr && Kwresult->copyValueRef(value);
        copy.setTheResultToEmpty();
    } else {
        evaluated = copy.evalStringAsExpression(inner, 0, value) && !copy.hasError();
    }
    Kwerrorlock--;
    if (!evaluated && value != nullptr) {
        KwValueRelease(value);
        value = nullptr;
    }
    return value;
}

} // namespace

bool KwStringsMergeText(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_merged) {
    KwStringRef merged = nullptr;
    if (!KwStringMutableCopy(text, merged))
        return false;
    for (uindex_t position = 0; position + 1 < KwStringGetLength(merged);) {
        unichar_t first = KwStringGetCharAtIndex(merged, position);
        unichar_t second = KwStringGetCharAtIndex(merged, position + 1);
        Region region;
        bool found = false;
        if (first == '<' && second == '?')
            found = FindStatementBlock(merged, position, region);
        else if (first == '[' && second == '[' && KwStringGetLength(merged) - position >= 4)
            found = FindExpression(merged, position, region);
        if (!found) {
            position++;
            continue;
        }
        KwStringRef inner = nullptr;
        if (!KwStringCopySubstring(merged, region.start + 2, region.length - 4, inner)) {
            KwValueRelease(merged);
            return false;
        }
        KwValueRef value = KwStringIsEmpty(inner)
                               ? KwValueRetain(kKwEmptyString)
                               : EvalRegion(ctxt, inner, region.statements);
        KwValueRelease(inner);
        if (value == nullptr) { // a region that fails stays
            position = region.start + region.length;
            continue;
        }
        KwStringRef replacement = nullptr;
        bool replaced = ctxt.convertToString(value, replacement) &&
                        KwStringReplace(merged, region.start, region.length, replacement);
        KwValueRelease(value);
        if (!replaced) {
            if (replacement != nullptr)
                KwValueRelease(replacement);
            KwValueRelease(merged);
            return false;
        }
        position = region.start + KwStringGetLength(replacement);
        KwValueRelease(replacement);
    }
    r_merged = merged;
    return true;
}

void KwStringsEvalMerge(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_merged) {
    if (!KwStringsMergeText(ctxt, text, r_merged))
        ctxt.setStatus(kKwExecStatusError);
}
