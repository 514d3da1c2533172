// The field and the clipboard: its selection copied, cut and pasted as styled text, dragged out
// of the field, and the drop of a drag shown and taken in.
#include "text/field.h"

#include "base/clipboard.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "objects/object-globals.h"
#include "objects/redraw.h"
#include "objects/undo-list.h"
#include "text/clipboard-styled-text.h"
#include "text/field-selection.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"
#include "text/styled-text.h"
#include "stacks/object-pickle.h"

#include <new>

namespace {
constexpr uint16_t kModifierControl = 0x2, kModifierOption = 0x4;
// Actions are single bits, so one word can hold a set of them: dragStart allows 1 | 2 = 3 and
// trackDragCaret tests the move bit in it. An action of 0 means that nothing was offered.
constexpr uint32_t kDragActionMove = 1, kDragActionCopy = 2;
} // namespace

// On true the caller owns one reference to the pickle and must release it. An empty selection
// returns before r_pickle is written, so callers set it to null first.
bool KwField::pickleSelection(KwDataRef& r_pickle) {
    int32_t start, end;
    if (!getSelectionRange(false, start, end) || start == end)
        return false;
    KwStyledText styled;
    styled.setParagraphs(copyRange(start, end));
    r_pickle = nullptr;
    KwObjectPickleSingle(&styled, 0, r_pickle);
    return r_pickle != nullptr;
}

void KwField::offerSelection() {
    KwDataRef pickle = nullptr;
    if (Kwselectionboard == nullptr || !pickleSelection(pickle))
        return;
    // One lock: what the board held goes unread, and the new contents are pushed once.
    Kwselectionboard->lock(true);
    // The pickle already exists here, so an empty selection returns earlier and leaves the board's
    // contents alone.
    Kwselectionboard->clear();
    KwClipboardAddStyledText(*Kwselectionboard, pickle);
    Kwselectionboard->unlock();
    KwValueRelease(pickle);
}

// The text is deleted only after the copy succeeded, so a failed cut loses nothing. On locked text
// a cut acts as a plain copy and still returns true.
bool KwField::copyRangeToClipboard(int32_t start, int32_t end, bool cut) {
    if (Kwclipboard == nullptr || start >= end)
        return false;
    KwParagraph* selected = copyRange(start, end);
    bool copied = selected != nullptr && KwClipboardAddStyledTextFromParagraphs(*Kwclipboard, selected);
    KwDeleteRing(selected);
    if (copied && cut && !getFlag(kKwFieldFlagLockText)) {
        deleteRangeWithUndo(start, end);
        sendTextChanged();
    }
    return copied;
}

bool KwField::pasteFromClipboard() {
    if (Kwclipboard == nullptr || focused_ == nullptr)
        return false;
    Kwclipboard->lock();
    // The lock covers just this read. The paragraphs are built before the field is touched, so a
    // clipboard without usable text leaves the selection in place.
    KwParagraph* pasted = KwClipboardCopyAsParagraphs(*Kwclipboard, this);
    Kwclipboard->unlock();
    if (pasted == nullptr)
        return false;
    KwRedrawLockScreen();
    int32_t start, end;
    // Read before the deletion, because the start stays valid after it: with 5 to 9 selected, the
    // text goes in at 5.
    getSelectionRange(false, start, end, true);
    deleteSelection(false);
    insertWithUndo(pasted, start, false);
    KwRedrawUnlockScreen();
    // insertWithUndo leaves the list with its caller, also when it returns early.
    KwDeleteRing(pasted);
    sendTextChanged();
    return true;
}

// The inserted length is taken from where the selection stands afterwards: inserting at 10 and
// ending at 17 records a count of 7.
void KwField::insertWithUndo(KwParagraph* list, int32_t position, bool select) {
    if (list == nullptr || !takeSelection(position, position, false, false))
        return;
    insertParagraphs(list);
    int32_t after, unused;
    getSelectionRange(false, after, unused, true);
    // If the allocation fails the text stays inserted, just without an undo record.
    if (auto* record = new (std::nothrow) KwFieldUndoRecord(kKwFieldUndoTyped)) {
        record->index = position;
        record->count = after - position;
        storeUndo(record);
    }
    if (select)
        takeSelection(position, after, false, true);
}

// The position counts characters of the text before the move. A drop inside the selection or at
// either end of it changes nothing.
void KwField::moveSelectionTo(int32_t position) {
    int32_t start, end;
    if (!getSelectionRange(false, start, end, true) || start == end ||
        (position >= start && position <= end))
        return;
    KwParagraph* moved = copyRange(start, end);
    replaceRange(0, start, end, nullptr, true, kKwDeleteLeaveNothing);
    // Removing the text shifts what follows it: moving 2 to 5 to position 9 inserts at 6, while a
    // target before the selection stays as it is.
    int32_t target = position > end ? position - (end - start) : position;
    takeSelection(target, target, false, false);
    insertParagraphs(moved);
    KwDeleteRing(moved);
    if (auto* record = new (std::nothrow) KwFieldUndoRecord(kKwFieldUndoMoved)) {
        record->index = target;
        record->old_index = start;
        record->count = end - start;
        storeUndo(record);
    }
    takeSelection(target, target + (end - start), false, true);
}

void KwField::deleteRangeWithUndo(int32_t start, int32_t end) {
    // Copied before the deletion, since the undo record keeps this ring. It is freed here only
    // when no record could be made.
    KwParagraph* removed = copyRange(start, end);
    if (removed == nullptr)
        return;
    if (auto* record = new (std::nothrow) KwFieldUndoRecord(kKwFieldUndoDeleted)) {
        record->index = start;
        record->text = removed;
        storeUndo(record);
    } else {
        KwDeleteRing(removed);
    }
    replaceRange(0, start, end, nullptr, true, kKwDeleteLeaveNothing);
}

int32_t KwField::caretIndexAtPoint(int32_t x, int32_t y) const {
    KwParagraph* paragraph = getParagraphs();
    if (getOpenCount() == 0 || paragraph == nullptr)
        return 0;
    int32_t cx = x - getContentLeft(), cy = y - getContentTop();
    int32_t y_offset = getTopMargin();
    // The last paragraph ends the walk, so a point below the text falls in it, and a point above
    // the text falls in the first.
    while (!paragraph->isLastOfField() &&
           cy >= y_offset + int32_t(paragraph->getHeight(fixed_height_))) {
        y_offset += paragraph->getHeight(fixed_height_);
        paragraph = paragraph->nextParagraph();
    }
    return getParagraphStart(paragraph) +
           paragraph->caretIndexAtPoint(cx, cy - y_offset, fixed_height_);
}

void KwField::trackDragCaret() {
    removeCaret();
    setState(true, kKwFieldStateDragHover);
    int32_t x = 0, y = 0;
    getMousePoint(x, y);
    Kwdropchar = caretIndexAtPoint(x, y);
    // A drag from this program moves unless control is held; one from outside only with option.
    bool from_engine = Kwdragsource.isValid();
    uint16_t modifiers =
        Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
    bool move = from_engine ? (modifiers & kModifierControl) == 0
                            : (modifiers & kModifierOption) != 0;
    Kwdragaction = move && (Kwallowabledragactions & kDragActionMove) != 0 ? kDragActionMove
                                                                          : kDragActionCopy;
}

void KwField::endDragHover() {
    // The drag loop took the release of the press that started a drag from here.
    setState(false, kKwFieldStateDragHover | kKwFieldStateDragPending | kKwFieldStatePressed |
                        kKwFieldStatePressInSelection);
}

void KwField::dragStart() {
    if (getState(kKwFieldStateSelecting))
        return;
    bool on_selection = getState(kKwFieldStatePressInSelection);
    // In an unlocked field only a press on the selection goes on; in a locked field any press
    // sends the message.
    if (!getFlag(kKwFieldFlagLockText) && !on_selection)
        return;
    KwObjectHandle self(this);
    Kwdragsource.setObject(this);
    KwExecStatus status = message(KwN_dragStart);
    // The handler may have deleted the field, so the handle is tested before any member is used. A
    // normal status means the script dealt with the drag, and the built-in one is skipped.
    if (!self.isValid() || status == kKwExecStatusNormal || !on_selection)
        return;
    setState(false, kKwFieldStatePressInSelection);
    KwDataRef pickle = nullptr;
    bool offered = Kwdragboard != nullptr && pickleSelection(pickle) &&
                   KwClipboardAddStyledText(*Kwdragboard, pickle);
    // Pickling can succeed and the board still refuse it, so the release does not depend on
    // offered.
    if (pickle != nullptr)
        KwValueRelease(pickle);
    Kwallowabledragactions = kDragActionMove | kDragActionCopy;
    if (!offered)
        Kwdragaction = 0;
    else
        setState(true, kKwFieldStateDragPending);
}
