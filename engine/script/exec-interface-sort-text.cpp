// The sort of a container's text: its lines or items ordered by the value sort.
#include "script/exec-interface-sort-text.h"

#include "base/exec-errors.h"
#include "exec/chunk-marking.h"
#include "exec/exec-context.h"
#include "script/exec-strings-sort.h"

#include <vector>

namespace {

// The pieces between the occurrences of the separator (found exactly), the empty ones and the one
// after the last occurrence included: n occurrences give n + 1 pieces.
bool splitByString(KwStringRef text, KwStringRef separator, std::vector<KwValueRef>& r_pieces) {
    uindex_t length = KwStringGetLength(text);
    uindex_t separator_length = KwStringGetLength(separator);
    for (uindex_t position = 0;;) {
        KwRange found;
        bool more = KwStringFind(text, position, UINT32_MAX, separator, kKwStringOptionExact,
                                 &found) &&
                    found.length != 0;
        uindex_t end = more ? found.offset : length;
        KwStringRef piece = nullptr;
        if (!KwStringCopySubstring(text, position, end - position, piece))
            return false;
        r_pieces.push_back(piece);
        if (!more)
            return true;
        position = found.offset + (found.length != 0 ? found.length : separator_length);
    }
}

void releasePieces(std::vector<KwValueRef>& pieces) {
    for (KwValueRef piece : pieces)
        KwValueRelease(piece);
}

bool joinPieces(const std::vector<KwValueRef>& pieces, KwStringRef delimiter, bool delimiter_last,
                KwStringRef& r_text) {
    KwStringRef joined = nullptr;
    if (!KwStringCreateMutable(0, joined))
        return false;
    bool made = true;
    for (size_t i = 0; made && i < pieces.size(); i++)
        made = (i == 0 || KwStringAppend(joined, delimiter)) &&
               KwStringAppend(joined, static_cast<KwStringRef>(pieces[i]));
    if (made && delimiter_last)
        made = KwStringAppend(joined, delimiter);
    if (!made) {
        KwValueRelease(joined);
        return false;
    }
    r_text = joined;
    return true;
}

} // namespace

void KwInterfaceExecSortContainer(KwExecContext& ctxt, KwStringRef& x_text, uint32_t chunk_type,
                                  bool ascending, uint32_t type, KwExpression* key) {
    if (KwStringIsEmpty(x_text))
        return;
    bool items = chunk_type == kKwChunkTypeItem;
    KwStringRef delimiter = items ? ctxt.getItemDelimiter() : ctxt.getLineDelimiter();
    std::vector<KwValueRef> pieces;
    bool sorted = !KwStringIsEmpty(delimiter) && splitByString(x_text, delimiter, pieces);
    // A last line ending with the delimiter is no line of its own.
    bool delimiter_last = sorted && !items && pieces.size() > 1 &&
                          KwStringIsEmpty(static_cast<KwStringRef>(pieces.back()));
    if (delimiter_last) {
        KwValueRelease(pieces.back());
        pieces.pop_back();
    }
    KwStringRef result = nullptr;
    sorted = sorted &&
             KwStringsSortValues(ctxt, ascending ? kKwSortAscending : kKwSortDescending, type,
                                 pieces.data(), uindex_t(pieces.size()), key) &&
             joinPieces(pieces, delimiter, delimiter_last, result);
    releasePieces(pieces);
    if (!sorted) {
        ctxt.throwError(kKwExecErrorSort);
        return;
    }
    KwValueRelease(x_text);
    x_text = result;
}
