// Editing a field's text: replacing a range, copying and inserting styled paragraphs, deleting the
// selection with its undo record, refreshing the focused paragraph after an edit, the found text
// and the notification of a change.
#include "objects/undo-list.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

namespace {
constexpr uint16_t kPropertyText = 568;

// Each paragraph counts its length plus one for a break, and starting at -1 drops the break after
// the last: lengths 2 and 3 give -1 + 3 + 4 = 6. The sum is 64-bit so that it can be clamped
// instead of overflowing.
int32_t RingLength(KwParagraph* first) {
    int64_t length = -1;
    KwForEachInRing(first, [&](KwParagraph* paragraph) { length += paragraph->getLength() + 1; });
    return int32_t(std::clamp<int64_t>(length, 0, INT32_MAX));
}
} // namespace

// --- replacing a range ---

bool KwField::replaceRange(uint32_t card_id, int32_t start, int32_t end, KwStringRef text,
                           bool keep_undo, KwDeleteMode mode) {
    // The flag is cleared even when the call then fails, so a caller that needs its old value must
    // save it first, as deleteSelection does.
    setState(false, kKwFieldStateTextChanged);
    if (!keep_undo && Kwundos != nullptr)
        Kwundos->clear();
    KwParagraph* first = resolveParagraphs(card_id);
    if (first == nullptr)
        return false;
    // Only the ring this open field currently shows has a focused paragraph, caret and layout to
    // maintain. Text of another card is changed without touching them.
    bool shown = getOpenCount() != 0 && first == getParagraphs();
    if (shown && focused_ != nullptr) {
        // These hold positions in the text that is about to change, so they go before the first
        // paragraph is edited.
        clearFound();
        clearSelection(false, true);
        removeCaret();
    }
    if (start == kKwNoIndex)
        start = RingLength(first);
    // An end before the start is raised to it, which makes the call a pure insertion.
    end = std::max(end, start);
    // Locating the paragraph turns the field index into one within that paragraph. The end is then
    // counted from the same paragraph and may lie beyond its length.
    int32_t relative = start;
    KwParagraph* head = KwFieldLocateParagraph(first, relative);
    int32_t relative_end = relative + (end - start);
    if (relative < relative_end) {
        int32_t length = head->getLength();
        head->deleteRange(relative, std::min(relative_end, length), mode);
        // Past the head's length, the range also takes the head's break. In "ab", "cd", "ef" the
        // range 1 to 7 cuts "b" from the head and leaves 7 - 2 - 1 = 4; "cd" and its break use 3;
        // the last 1 cuts "e", and the join gives "af".
        if (relative_end > length) {
            int32_t remaining = relative_end - length - 1;
            // Whole paragraphs inside the range go; references to them move to the range's start.
            while (head->nextParagraph() != first &&
                   remaining > head->nextParagraph()->getLength()) {
                KwParagraph* doomed = head->nextParagraph();
                remaining -= doomed->getLength() + 1;
                forgetParagraph(doomed, head);
                delete doomed;
            }
            if (head->nextParagraph() != first) {
                KwParagraph* next = head->nextParagraph();
                next->deleteRange(0, std::min(remaining, next->getLength()), kKwDeleteLeaveNothing);
                // The head's length before the join marks the seam, where the caret is put back
                // afterwards.
                int32_t caret = head->getLength();
                head->join(false);
                head->setFocusedIndex(caret);
            }
        }
    }
    head->setOwner(this);
    // The empty selection sets the place where insertParagraphText puts the new text.
    head->setSelection(relative, relative, false, false);
    KwParagraph* caret_paragraph = head;
    if (text != nullptr && !KwStringIsEmpty(text)) {
        bool ok = true;
        head->insertParagraphText(text, ok);
        int32_t position = relative + int32_t(KwStringGetLength(text));
        // The inserted text may have been split into several paragraphs, so the caret's paragraph
        // is looked up again from the head.
        caret_paragraph = KwFieldLocateParagraph(head, position);
        caret_paragraph->setSelection(position, position, false, false);
        if (!ok)
            return false;
    }
    // Paragraphs made by the insertion need this field as their owner too, so the whole ring is
    // gone through.
    KwForEachInRing(first, [&](KwParagraph* paragraph) { paragraph->setOwner(this); });
    if (shown) {
        focused_ = caret_paragraph;
        if (top_ == nullptr)
            top_ = first;
        recomputeLayout(false);
        clampScroll();
        layerRedrawAll();
    }
    markPropertiesChanged(kPropertyText);
    return true;
}

// --- styled copies ---

KwParagraph* KwField::copyRange(int32_t start, int32_t end) const {
    KwParagraph* first = getParagraphs();
    if (first == nullptr)
        return nullptr;
    int32_t remaining_start = start;
    KwParagraph* paragraph = KwFieldLocateParagraph(first, remaining_start);
    // The part before the located paragraph is subtracted from the end, so both indices count from
    // that paragraph. With "ab", "cd" and the range 1 to 4, the first pass copies 1 to 2, the end
    // drops by 3 to 1, and the second copies 0 to 1: "b", "c".
    int32_t remaining_end = end - (start - remaining_start);
    // The copies make a ring of their own, which no list holds.
    KwParagraph* copies = nullptr;
    for (;;) {
        int32_t length = paragraph->getLength();
        if (KwParagraph* part =
                paragraph->copyRange(remaining_start, std::min(remaining_end, length))) {
            if (copies == nullptr)
                copies = part;
            else
                copies->previousParagraph()->insertAfter(part);
        }
        remaining_start = 0;
        remaining_end -= length + 1;
        paragraph = paragraph->nextParagraph();
        if (remaining_end < 0 || paragraph == first)
            break;
    }
    return copies;
}

// Takes the incoming paragraphs themselves, not copies, and empties the list. The head is split at
// the index, the list is put between the halves, and both seams are joined. Inserting "X", "Y" at
// 2 in "abcd" gives "abX", "Ycd" with the caret at 1 in the returned paragraph.
KwParagraph* KwField::spliceParagraphs(KwParagraph* head, int32_t index, KwListNode*& incoming,
                                       bool join, int32_t& r_caret) {
    r_caret = index;
    KwParagraph* tail = head->split(index);
    if (tail == nullptr) {
        while (incoming != nullptr)
            delete static_cast<KwParagraph*>(incoming);
        return head;
    }
    KwParagraph* last = head;
    while (incoming != nullptr) {
        auto* paragraph = static_cast<KwParagraph*>(incoming);
        paragraph->remove(incoming);
        paragraph->setOwner(this);
        if (head->isOpen())
            paragraph->open(font_);
        last->insertAfter(paragraph);
        last = paragraph;
    }
    // Both cases must be settled before the join, which absorbs the head's neighbour: with a
    // single incoming paragraph, that is the one last points to.
    bool none = last == head;
    bool single = !none && last == head->nextParagraph();
    head->join(join);
    if (none || single)
        last = head;
    else
        head->mergeBlocks();
    // After an insertion this is the end of the new text, so it must be read before the tail is
    // joined on.
    r_caret = last->getLength();
    if (!none)
        last->join(true);
    last->mergeBlocks();
    return last;
}

// Inserts copies at the caret in place of the selection. The given list stays with the caller, so
// undo can insert a record's text and still keep it or delete it afterwards.
void KwField::insertParagraphs(KwParagraph* list) {
    if (focused_ == nullptr || list == nullptr)
        return;
    deleteSelection(false);
    KwListNode* copies = nullptr;
    KwForEachInRing(list, [&](KwParagraph* source) {
        if (KwParagraph* copy = source->copy())
            copy->appendTo(copies);
    });
    int32_t caret = 0;
    KwParagraph* last = spliceParagraphs(focused_, focused_->getFocusedIndex(), copies, true, caret);
    last->setSelection(caret, caret, false, false);
    focused_ = last;
    selection_start_ = selection_end_ = nullptr;
    setState(true, kKwFieldStateTextChanged);
    recomputeLayout(false);
    layerRedrawAll();
}

// Unlike insertParagraphs, a range other than the whole text uses up the given paragraphs
// themselves, and it clears the undo list.
void KwField::setParagraphsInRange(KwParagraph* paragraphs, uint32_t card_id, int32_t start,
                                   int32_t end, bool join) {
    if (start == kKwWholeText && end == kKwWholeText) {
        if (setAllParagraphs(card_id, paragraphs))
            markPropertiesChanged(kPropertyText);
        return;
    }
    KwListNode* incoming = paragraphs;
    if (!replaceRange(card_id, start, end, nullptr, false, kKwDeleteLeaveNothing)) {
        while (incoming != nullptr)
            delete static_cast<KwParagraph*>(incoming);
        return;
    }
    // Removing the range may have joined or deleted paragraphs, so the place is looked up anew.
    KwParagraph* first = resolveParagraphs(card_id);
    int32_t relative = start;
    KwParagraph* head = KwFieldLocateParagraph(first, relative);
    int32_t caret = 0;
    KwParagraph* last = spliceParagraphs(head, relative, incoming, join, caret);
    if (getOpenCount() != 0 && first == getParagraphs()) {
        focused_ = last;
        last->setSelection(caret, caret, false, false);
        selection_start_ = selection_end_ = nullptr;
        recomputeLayout(false);
        clampScroll();
        layerRedrawAll();
    }
    markPropertiesChanged(kPropertyText);
}

// --- deleting the selection ---

bool KwField::deleteSelection(bool force) {
    if (focused_ == nullptr)
        return false;
    int32_t start, end;
    bool selected = getSelectionRange(false, start, end, true) && start != end;
    if (!force && !selected)
        return false;
    if (getState(kKwFieldStateSelecting))
        endSelection();
    if (selected) {
        auto* record = new (std::nothrow) KwFieldUndoRecord(kKwFieldUndoDeleted);
        if (record != nullptr) {
            record->index = start;
            // The copy must be taken before replaceRange removes the text, as it is what undo puts
            // back.
            record->text = copyRange(start, end);
        }
        storeUndo(record);
        bool changed = getState(kKwFieldStateTextChanged);
        // The undo list is kept here, since clearing it would drop the record just stored. The
        // changed flag, which replaceRange clears, is restored after it.
        replaceRange(0, start, end, nullptr, true, kKwDeleteLeaveNothing);
        setState(changed, kKwFieldStateTextChanged);
    }
    selection_start_ = selection_end_ = nullptr;
    return true;
}

// --- after an edit ---

void KwField::refreshFocusedParagraph(bool relayout, bool full, bool redraw) {
    if (focused_ == nullptr)
        return;
    if (relayout) {
        int32_t old_height = focused_->getHeight(fixed_height_);
        focused_->layout();
        int32_t height = focused_->getHeight(fixed_height_);
        if (height != old_height) {
            // Only the focused paragraph is laid out again, so the text height is corrected by its
            // difference: from 20 to 34 adds 14.
            text_height_ += height - old_height;
            full = true;
        }
        int32_t width = focused_->getWidth();
        // The text width only grows here; a paragraph that becomes narrower does not reduce it. It
        // is capped at 65535 to fit its 16 bits.
        if (width > text_width_) {
            text_width_ = uint16_t(std::min(width, int32_t(UINT16_MAX)));
            full = full || width > content_width_;
        }
    }
    focused_->clearDirtyLines();
    if (redraw)
        layerRedrawAll();
}

void KwField::joinFocusedWithNext() {
    if (focused_ == nullptr || focused_->isLastOfField())
        return;
    // Both heights are taken off before the join, while the next paragraph still exists; the
    // height of the joined one is added afterwards.
    text_height_ -=
        focused_->getHeight(fixed_height_) + focused_->nextParagraph()->getHeight(fixed_height_);
    int32_t caret = focused_->getFocusedIndex();
    focused_->join(false);
    focused_->setSelection(caret, caret, false, false);
    text_height_ += focused_->getHeight(fixed_height_);
    focused_->layout();
    recomputeLayout(false);
    layerRedrawAll();
}

// --- found text ---

void KwField::setFound(int32_t start, int32_t length) {
    // One handle names the field with found text, so another holder is cleared first. Doing that
    // after setObject would leave the old field's range set without the handle naming it.
    if (KwField* other = KwFieldFromObject(Kwfoundtextfield.getObject());
        other != this && other != nullptr)
        other->clearFound();
    found_start_ = std::max(start, 0);
    found_length_ = std::max(length, 0);
    if (found_length_ != 0)
        Kwfoundtextfield.setObject(this);
    if (getOpenCount() != 0)
        layerRedrawAll();
}

// Line mode widens the range to the whole paragraph in which the found text starts, even if that
// text runs on into the next. In "ab", "cd" a find at 4 of length 1 gives 3 to 5. The return is
// added only if another paragraph follows.
bool KwField::getFoundRange(bool line_mode, bool include_return, int32_t& r_start,
                            int32_t& r_end) const {
    if (found_length_ == 0)
        return false;
    r_start = found_start_;
    r_end = found_start_ + found_length_;
    if (line_mode && getParagraphs() != nullptr) {
        int32_t relative = found_start_;
        KwParagraph* paragraph = findParagraph(relative);
        r_start = found_start_ - relative;
        r_end = r_start + paragraph->getLength() +
                (include_return && !paragraph->isLastOfField() ? 1 : 0);
    }
    return true;
}

void KwField::clearFound() {
    if (found_length_ == 0)
        return;
    found_start_ = found_length_ = 0;
    if (Kwfoundtextfield.refersTo(this))
        Kwfoundtextfield.reset();
    if (getOpenCount() != 0)
        layerRedrawAll();
}

void KwField::revealFound() {
    if (found_length_ == 0 || getOpenCount() == 0 || getParagraphs() == nullptr)
        return;
    removeCaret();
    // The middle of the found text is what gets revealed, so a long find may still begin or end
    // outside the view.
    int32_t relative = found_start_ + found_length_ / 2;
    KwParagraph* paragraph = findParagraph(relative);
    int32_t line_top = 0, x = 0;
    paragraph->getIndexPosition(relative, fixed_height_, line_top, x);
    KwRectangle content = getContentRect();
    int32_t top = getContentTop() + getParagraphY(paragraph) + line_top;
    // Scrolling happens only if the line's top lies outside the content, and aims to put it half
    // way down. The scroll distance really made is then taken off, so that the caret point below
    // matches the scrolled text.
    if (top < content.y || top >= content.y + content.height) {
        int32_t before = text_y_;
        vScroll(top - content.y - content.height / 2, false);
        top -= text_y_ - before;
    }
    focused_ = paragraph;
    Kwselectnew = true;
    setCaretAtPoint(getContentLeft() + x, top + 1);
    layerRedrawAll();
    placeCaret(true, true);
}

// A handler that edits the text again comes back here while the flag is set, and then only the
// property change is marked, which stops endless recursion.
void KwField::sendTextChanged() {
    markPropertiesChanged(kPropertyText);
    if (getState(kKwFieldStateSendingTextChanged))
        return;
    setState(true, kKwFieldStateSendingTextChanged);
    KwObjectHandle self(this);
    message(KwNAME("textChanged"));
    // The handler may have deleted the field, so its state is touched only while the handle is
    // still valid.
    if (self.isValid())
        setState(false, kKwFieldStateSendingTextChanged);
}
