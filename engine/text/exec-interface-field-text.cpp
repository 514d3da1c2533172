// The Interface module's commands over the text of fields.
#include "text/exec-interface-field-text.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/selection-list.h"
#include "script/exec-strings-sort.h"
#include "text/field-selection.h"
#include "text/field.h"

#include <algorithm>

namespace {

constexpr uint32_t kPropertyText = 568;

int32_t Position(uindex_t index) {
    return int32_t(std::min<uindex_t>(index, uindex_t(kKwNoIndex)));
}

// The chunk's range in field positions; a whole field spans its text.
void RangeOf(const KwObjectTextChunk& chunk, int32_t& r_first, int32_t& r_end) {
    r_first = chunk.whole ? 0 : Position(chunk.first);
    r_end = chunk.whole ? kKwNoIndex : Position(chunk.end);
}

} // namespace

bool KwFieldChunkAppendMissing(KwField& field, const KwObjectTextChunk& chunk) {
    if (chunk.whole || chunk.added == 0 || chunk.first < chunk.added)
        return true;
    KwStringRef padding = nullptr;
    int32_t at = Position(chunk.first - chunk.added);
    bool ok = KwStringCopySubstring(chunk.padded, chunk.first - chunk.added, chunk.added,
                                    padding) &&
              field.replaceRange(chunk.part, at, at, padding, false, kKwDeleteLeaveNothing);
    if (padding != nullptr)
        KwValueRelease(padding);
    return ok;
}

void KwInterfaceExecPutIntoField(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                                 KwField* field, const KwObjectTextChunk& chunk) {
    if (chunk.whole && preposition == kKwPutPrepositionInto) {
        field->setStringProperty(ctxt, chunk.part, kPropertyText, false, text);
        return;
    }
    int32_t first, end;
    RangeOf(chunk, first, end);
    bool ok = KwFieldChunkAppendMissing(*field, chunk);
    if (ok) {
        if (preposition == kKwPutPrepositionAfter)
            first = end;
        else if (preposition == kKwPutPrepositionBefore)
            end = first;
        ok = field->replaceRange(chunk.part, first, end, text, false, kKwDeleteLeaveNothing);
    }
    if (!ok)
        ctxt.throwError(kKwExecErrorPutConversion);
}

void KwInterfaceExecReplaceInField(KwExecContext& ctxt, KwStringRef pattern,
                                   KwStringRef replacement, KwField* field,
                                   const KwObjectTextChunk& chunk, bool preserve_styles) {
    KwStringRef text = nullptr;
    uindex_t from, end;
    if (!KwObjectTextChunkGetText(ctxt, chunk, text, from, end))
        return;
    auto options = KwStringOptions(ctxt.getStringOptions());
    KwDeleteMode mode = preserve_styles ? kKwDeleteLeaveDeletedStyle : kKwDeleteLeaveDefaultBlock;
    int64_t shift = 0; // how far the replacements so far moved the text after them
    int64_t grows = int64_t(KwStringGetLength(replacement));
    KwRange match;
    while (from < end && KwStringFind(text, from, end - from, pattern, options, &match)) {
        int64_t at = int64_t(match.offset) + shift;
        if (at + match.length > kKwNoIndex ||
            !field->replaceRange(chunk.part, int32_t(at), int32_t(at + match.length),
                                 replacement, false, mode)) {
            ctxt.throwError(kKwExecErrorPutConversion);
            break;
        }
        shift += grows - int64_t(match.length);
        from = match.offset + std::max<uindex_t>(match.length, 1);
    }
    KwValueRelease(text);
}

void KwInterfaceExecSortField(KwExecContext& ctxt, KwField* field, uint32_t part,
                              uint32_t chunk_type, bool ascending, uint32_t type,
                              KwExpression* key) {
    if (!field->sortLines(ctxt, part, chunk_type, ascending ? kKwSortAscending : kKwSortDescending,
                          type, key) &&
        !ctxt.hasError())
        ctxt.throwError(kKwExecErrorSort);
}

void KwInterfaceExecSelectEmpty(KwExecContext&) {
    if (Kwselected != nullptr)
        Kwselected->clear(true);
    if (KwField* field = KwFieldFromObject(Kwselectionfield.getObject())) {
        field->clearSelection(true, true);
        KwCardUnfocusControl(field->getCard(0));
    }
}

void KwInterfaceExecSelectAllTextOfField(KwExecContext& ctxt, KwField* field, uint32_t) {
    if (!KwInterfaceIsSelectable(field)) {
        ctxt.throwError(kKwExecErrorSelectNotOpen);
        return;
    }
    field->takeSelection(0, field->countChars() - 1, false, true);
}

void KwInterfaceExecSelectTextOfField(KwExecContext& ctxt, uint32_t preposition, KwField* field,
                                      uint32_t, uindex_t first, uindex_t end) {
    if (!KwInterfaceIsSelectable(field)) {
        ctxt.throwError(kKwExecErrorSelectNotOpen);
        return;
    }
    int32_t start = Position(first), stop = Position(end);
    if (preposition == kKwPutPrepositionAfter)
        start = stop;
    else if (preposition == kKwPutPrepositionBefore)
        stop = start;
    field->takeSelection(start, stop, false, true);
}

void KwInterfaceExecSelectObjects(KwExecContext& ctxt, KwObject* const* objects, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        if (!KwInterfaceIsSelectable(objects[i])) {
            ctxt.throwError(kKwExecErrorSelectNotOpen);
            return;
        }
        if (Kwselected == nullptr)
            continue;
        if (i == 0)
            Kwselected->clear(true);
        Kwselected->add(objects[i], true);
    }
}
