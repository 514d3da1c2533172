// Sorting a field's text: its paragraphs reordered by their keys, keeping their styles; any other
// chunk type sorts the plain text, which then becomes the field's text.
#include "text/field.h"

#include "base/script-error-list.h"
#include "exec/chunk-marking.h"
#include "exec/exec-context.h"
#include "script/exec-interface-sort-text.h"
#include "script/exec-strings-sort.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <vector>

namespace {
constexpr uint32_t kChunkTypeWholeField = 60;
constexpr uint16_t kPropertyText = 568;
} // namespace

bool KwField::sortLines(KwExecContext& ctxt, uint32_t card_id, uint32_t chunk_type,
                        uint32_t direction, uint32_t type, KwExpression* key) {
    if (chunk_type != kChunkTypeWholeField && chunk_type != kKwChunkTypeLine &&
        chunk_type != kKwChunkTypeParagraph) {
        KwStringRef text = nullptr;
        if (!copyPlainText(card_id, text))
            return false;
        KwInterfaceExecSortContainer(ctxt, text, chunk_type, direction == kKwSortAscending, type,
                                     key);
        bool sorted = !ctxt.hasError() && setPlainText(card_id, text);
        KwValueRelease(text);
        if (sorted)
            markPropertiesChanged(kPropertyText);
        return sorted;
    }
    KwParagraph* first = resolveParagraphs(card_id);
    if (first == nullptr)
        return false;
    bool shown = getOpenCount() != 0 && first == getParagraphs();
    if (shown && focused_ != nullptr) { // positions in the old order mean nothing in the new
        clearFound();
        clearSelection(false, true);
        removeCaret();
    }
    std::vector<KwParagraph*> paragraphs;
    KwForEachInRing(first, [&](KwParagraph* paragraph) { paragraphs.push_back(paragraph); });
    // An empty last line stays last, out of the sort, as a text ending in a line feed does.
    KwParagraph* kept_last = nullptr;
    if (paragraphs.size() > 1 && paragraphs.back()->getLength() == 0) {
        kept_last = paragraphs.back();
        paragraphs.pop_back();
    }
    std::vector<KwSortKeyedItem> items;
    items.reserve(paragraphs.size());
    Kwerrorlock++;
    for (uint32_t i = 0; i < paragraphs.size(); i++) {
        KwValueRef sort_key = nullptr;
        if (!KwStringsSortMakeKey(ctxt, type, paragraphs[i]->getText(), key, sort_key) &&
            !KwStringsSortMakeFallbackKey(type, sort_key))
            break; // out of memory
        items.push_back({sort_key, i});
    }
    Kwerrorlock--;
    ctxt.setStatus(kKwExecStatusNormal);
    if (items.size() != paragraphs.size()) {
        for (const KwSortKeyedItem& item : items)
            KwValueRelease(item.key);
        return false;
    }
    KwStringsSortKeyedItems(ctxt, items.data(), uint32_t(items.size()), direction, type);
    KwListNode*& list = paragraphListOf(card_id);
    for (KwParagraph* paragraph : paragraphs)
        paragraph->remove(list);
    if (kept_last != nullptr)
        kept_last->remove(list);
    for (const KwSortKeyedItem& item : items)
        paragraphs[item.item]->appendTo(list);
    if (kept_last != nullptr)
        kept_last->appendTo(list);
    if (shown) {
        resetParagraphs();
        recomputeLayout(false);
        layerRedrawAll();
    }
    markPropertiesChanged(kPropertyText);
    return true;
}
