// The field's event entries: keyboard focus and its loss, mouse presses, releases, double clicks
// and moves, the caret blink and autoscroll timers, and the undo of text edits. Each decides from
// the field's flags, the tool and the modifiers whether to select and edit or to send a message.
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/text-style.h"
#include "system/system-settings.h"
#include "objects/undo-list.h"
#include "stacks/own-scrollbars.h"
#include "stacks/stack.h"
#include "text/block.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <utility>

namespace {
constexpr uint16_t kBrowseTool = 1;
constexpr uint16_t kControl = 0x2;

uint16_t EventModifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

// The text of a list of paragraphs: their lengths with a break between each two.
int32_t ListLength(KwParagraph* list) {
    int32_t length = -1;
    KwForEachInRing(list, [&](KwParagraph* paragraph) { length += paragraph->getLength() + 1; });
    return std::max(length, 0);
}

// The mouse position the events carried last, and where the press was, in card coordinates.
int32_t g_mouse_x = 0, g_mouse_y = 0, g_click_x = 0, g_click_y = 0;

// The armed link: its run in the paragraph Kwlinkparagraphs names. Kept as indices, the blocks
// are found again at the release, whatever a handler did to the text meanwhile.
int32_t g_link_start = 0, g_link_end = 0;

bool IsLink(const KwBlock* block) {
    uint16_t style = 0;
    return block->getTextStyle(style) && (style & kKwTextStyleLink) != 0;
}

// Each block of the armed run, while its paragraph is still there.
template <typename Visit> void ForEachLinkBlock(Visit visit) {
    KwParagraph* paragraph = Kwlinkparagraphs.first;
    if (paragraph == nullptr)
        return;
    KwForEachInRing(paragraph->getBlocks(), [&](KwBlock* block) {
        if (block->getEnd() > g_link_start && block->getIndex() < g_link_end)
            visit(block);
    });
}

void DisarmLink() {
    ForEachLinkBlock([](KwBlock* block) { block->setLinkHilite(false); });
    Kwlinkparagraphs = {};
}
} // namespace

bool KwField::armLinkAtClick() {
    int32_t start, end;
    if (!locateChunk(g_click_x, g_click_y, false, false, true, start, end))
        return false;
    KwParagraph* paragraph = findParagraph(start);
    KwBlock* block = paragraph->findBlock(start, false, false);
    if (block == nullptr || !IsLink(block))
        return false;
    // The link runs over the neighbouring blocks that are links too.
    KwBlock* first = block;
    while (first != paragraph->getBlocks() && IsLink(first->previousBlock()))
        first = first->previousBlock();
    KwBlock* last = block;
    while (last->nextBlock() != paragraph->getBlocks() && IsLink(last->nextBlock()))
        last = last->nextBlock();
    Kwlinkparagraphs.first = Kwlinkparagraphs.last = paragraph;
    g_link_start = first->getIndex();
    g_link_end = last->getEnd();
    ForEachLinkBlock([](KwBlock* each) { each->setLinkHilite(true); });
    layerRedrawAll();
    return true;
}

bool KwField::sendLinkClicked() {
    KwParagraph* paragraph = Kwlinkparagraphs.first;
    if (paragraph == nullptr)
        return false;
    KwStringRef text = nullptr;
    ForEachLinkBlock([&](KwBlock* block) {
        block->setLinkHilite(false);
        block->setLinkVisited(true);
        if (text == nullptr && block->getLinkText() != nullptr &&
            !KwStringIsEmpty(block->getLinkText()))
            text = KwValueRetain(block->getLinkText());
    });
    int32_t end = std::min(g_link_end, paragraph->getLength());
    int32_t start = std::min(g_link_start, end);
    if (text == nullptr &&
        !KwStringCopySubstring(paragraph->getText(), uindex_t(start), uindex_t(end - start), text))
        text = nullptr;
    Kwlinkparagraphs = {};
    layerRedrawAll();
    KwExecStatus status =
        messageWithValue(KwNAME("linkClicked"), text != nullptr ? text : kKwEmptyString);
    if (text != nullptr)
        KwValueRelease(text);
    return status == kKwExecStatusNormal;
}

// --- keyboard focus ---

// The caret blinks only where someone can see it: a headless run shows none, and a blink that
// re-arms itself for ever would keep that run from ending once its work is done.
void KwField::startCaretBlink() {
    if (!Kwnoui && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwNAME("internal"), Kwblinkrate);
}

void KwField::keyboardFocus() {
    if (getOpenCount() == 0 || getState(kKwObjectStateFocused) ||
        !getFlag(kKwObjectFlagTraversalOn))
        return;
    setState(true, kKwObjectStateFocused);
    KwField* holder = KwFieldFromObject(Kwselectionfield.getObject());
    if (holder != nullptr && holder != this)
        holder->clearSelection(true, true);
    Kwselectionfield.setObject(this);
    clearFound();
    KwObjectHandle self(this);
    layerRedrawAll();
    startCaretBlink();
    bool list = getFlag(kKwFieldFlagListBehavior);
    if (list) {
        // A list shows its focused line hilited unless presses toggle its lines.
        KwParagraph* first = getParagraphs();
        if (!getFlag(kKwFieldFlagToggleHilites) && focused_ != nullptr &&
            !focused_->selectionCrosses() &&
            (focused_->getLength() != 0 || !first->isLastOfField()))
            focused_->selectAll(true);
    } else if (!getState(kKwFieldStateFocusChange) && getFlag(kKwFieldFlagAutoTab)) {
        takeSelection(0, countChars() - 1, false, false);
    }
    message(KwNAME(getFlag(kKwFieldFlagLockText) || list ? "focusIn" : "openField"));
    if (self.isValid())
        placeCaret(false, false);
}

void KwField::keyboardUnfocus() {
    if (!getState(kKwObjectStateFocused))
        return;
    stopComposition(false, true);
    setState(false, kKwObjectStateFocused);
    KwObjectHandle self(this);
    if (getFlag(kKwFieldFlagListBehavior)) {
        if (Kwselectionfield.refersTo(this))
            clearSelection(true, true);
        layerRedrawAll();
        removeCaret();
        message(KwNAME("focusOut"));
        return;
    }
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(this, KwNAME("internal"), nullptr);
    removeCaret();
    layerRedrawAll();
    if (getFlag(kKwFieldFlagLockText)) {
        message(KwNAME("focusOut"));
    } else if (getState(kKwFieldStateTextChanged)) {
        message(KwNAME("closeField"));
        if (self.isValid() && !getState(kKwObjectStateFocused))
            setState(false, kKwFieldStateTextChanged);
    } else {
        message(KwNAME("exitField"));
    }
    if (!self.isValid() || getState(kKwObjectStateFocused))
        return;
    bool single = selection_start_ == selection_end_;
    if (Kwselectionfield.refersTo(this) && focused_ != nullptr && !focused_->isSelected() && single)
        Kwselectionfield.reset();
}

// --- the mouse ---

void KwField::getMousePoint(int32_t& r_x, int32_t& r_y) {
    r_x = g_mouse_x;
    r_y = g_mouse_y;
}

void KwField::getClickPoint(int32_t& r_x, int32_t& r_y) {
    r_x = g_click_x;
    r_y = g_click_y;
}

bool KwField::mouseDown(uint16_t button) {
    if (Kwtool == kBrowseTool && KwOwnScrollbarsMouseDown(hscrollbar_, vscrollbar_, button))
        return true;
    if (getState(kKwFieldStatePressed))
        return false;
    setState(true, kKwFieldStatePressed);
    setState(false, kKwFieldStatePressInSelection);
    g_click_x = g_mouse_x;
    g_click_y = g_mouse_y;
    Kwclickfield.setObject(this);
    bool locked = getFlag(kKwFieldFlagLockText);
    bool command = (EventModifiers() & kControl) != 0;
    bool list = getFlag(kKwFieldFlagListBehavior);
    if (button == 3 || (button == 2 && (Kwtool != kBrowseTool || locked))) {
        messageWithNumber(KwNAME("mouseDown"), button);
        return true;
    }
    if (button != 1 || Kwtool != kBrowseTool) {
        if (button == 1 && Kwselectionfield.refersTo(this))
            clearSelection(true, true);
        return button == 2;
    }
    KwObjectHandle self(this);
    DisarmLink();
    if ((locked || command) && armLinkAtClick() && !list) {
        messageWithNumber(KwNAME("mouseDown"), 1);
        return true;
    }
    if (!getFlag(kKwObjectFlagTraversalOn) && !(list && (locked || command))) {
        messageWithNumber(KwNAME("mouseDown"), 1);
        return true;
    }
    if (getFlag(kKwObjectFlagTraversalOn) && !getState(kKwObjectStateFocused) &&
        !getFlag(kKwFieldFlagNoAutoHilite)) {
        setState(true, kKwFieldStateFocusChange);
        KwCardFocusControl(this);
        if (!self.isValid())
            return false;
        if (!getState(kKwObjectStateFocused)) {
            setState(false, kKwFieldStatePressed | kKwFieldStateFocusChange);
            return false;
        }
        if (!getState(kKwFieldStateFocusChange))
            return true;
        setState(false, kKwFieldStateFocusChange);
    }
    KwParagraph* first = getParagraphs();
    bool empty = first == nullptr || (first->isLastOfField() && first->getLength() == 0);
    // A press in a list below its last line selects nothing.
    bool below = list && g_click_y - getRect().y > getTopMargin() - text_y_ + text_height_;
    if (!empty && !below) {
        startSelection(g_click_x, g_click_y, false);
        if (self.isValid() && (locked || list))
            messageWithNumber(KwNAME("mouseDown"), 1);
    } else if (locked || command) {
        messageWithNumber(KwNAME("mouseDown"), 1);
    }
    return true;
}

bool KwField::mouseUp(uint16_t button, bool released_outside) {
    if (KwOwnScrollbarsMouseUp(hscrollbar_, vscrollbar_, button, released_outside))
        return true;
    if (!getState(kKwFieldStatePressed | kKwFieldStateDragPending))
        return false;
    setState(false, kKwFieldStatePressed | kKwFieldStateFocusChange);
    bool inside = !released_outside && KwRectangleContainsPoint(getRect(), g_mouse_x, g_mouse_y);
    if (button != 1 || Kwtool != kBrowseTool) {
        if (button == 1)
            return true;
        messageWithNumber(KwNAME(inside ? "mouseUp" : "mouseRelease"), button);
        return true;
    }
    KwObjectHandle self(this);
    if (getState(kKwFieldStatePressInSelection)) {
        // A press on the selection that did not become a drag puts the caret at the press.
        setState(false, kKwFieldStatePressInSelection);
        clearSelection(false, true);
        setState(true, kKwFieldStateSelecting);
        Kwselectnew = true;
        setCaretAtPoint(g_click_x, g_click_y);
        placeCaret(true, true);
    }
    if (getState(kKwFieldStateSelecting)) {
        endSelection();
        if (Kwundos != nullptr)
            Kwundos->clear();
        message(KwNAME("selectionChanged"));
        if (!self.isValid())
            return true;
    }
    if (getState(kKwFieldStateDragPending))
        return true;
    if (!getFlag(kKwFieldFlagLockText) && (EventModifiers() & kControl) == 0)
        return true;
    if (!inside) {
        DisarmLink();
        messageWithNumber(KwNAME("mouseRelease"), button);
        return true;
    }
    if (sendLinkClicked() || !self.isValid())
        return true;
    messageWithNumber(KwNAME("mouseUp"), button);
    return true;
}

bool KwField::doubleDown(uint16_t button) {
    bool command = (EventModifiers() & kControl) != 0;
    if (button != 1 || Kwtool != kBrowseTool || getFlag(kKwFieldFlagLockText) || command ||
        (getFlag(kKwObjectFlagTraversalOn) && !Kwselectionfield.refersTo(this)))
        return KwFieldBase::doubleDown(button);
    setState(true, kKwFieldStatePressed);
    startSelection(g_mouse_x, g_mouse_y, true);
    return true;
}

bool KwField::doubleUp(uint16_t button) {
    if (button != 1 || Kwtool != kBrowseTool || !getState(kKwFieldStateSelecting))
        return KwFieldBase::doubleUp(button);
    setState(false, kKwFieldStatePressed);
    endSelection();
    if (Kwundos != nullptr)
        Kwundos->clear();
    message(KwNAME("selectionChanged"));
    return true;
}

bool KwField::mouseMove(int32_t x, int32_t y) {
    if (KwOwnScrollbarsMouseMove(hscrollbar_, vscrollbar_, x, y) && !getState(kKwFieldStateSelecting))
        return true;
    bool moved = x != g_mouse_x || y != g_mouse_y;
    g_mouse_x = x;
    g_mouse_y = y;
    if (Kwdragdropping) {
        // A drag and drop passes over: an editable field shows where the text would drop.
        if (KwRectangleContainsPoint(getRect(), x, y) && Kwtool == kBrowseTool &&
            !getFlag(kKwFieldFlagLockText))
            trackDragCaret();
        return KwFieldBase::mouseMove(x, y);
    }
    if (getState(kKwFieldStateSelecting)) {
        if (moved)
            extendSelection(x, y);
        if (!getFlag(kKwFieldFlagLockText))
            return true;
    }
    // A press held on the selection keeps the mouse: it may become a drag of the text.
    if (getState(kKwFieldStatePressInSelection))
        return true;
    bool editable = Kwtool == kBrowseTool && !getFlag(kKwFieldFlagLockText);
    bool over_text = editable && KwRectangleContainsPoint(getContentRect(), x, y);
    showTextCursor(over_text);
    if (over_text && Kwselectionfield.refersTo(this) && focused_ != nullptr &&
        (focused_->isSelected() || selection_start_ != selection_end_))
        setCursorShape(x, y, false);
    else if (KwStack* stack = KwStackFromObject(getStack().getObject()); stack != nullptr && editable)
        stack->resetCursor(false); // the text cursor again where the selection has gone
    return KwRectangleContainsPoint(getRect(), x, y);
}

// The stack shows the text cursor while the pointer is over the text of an editable field.
void KwField::showTextCursor(bool over_text) {
    if (over_text == getState(kKwFieldStateTextCursor))
        return;
    setState(over_text, kKwFieldStateTextCursor);
    KwStack* stack = KwStackFromObject(getStack().getObject());
    if (stack == nullptr)
        return;
    if (over_text)
        stack->enterTextCursor();
    else
        stack->updateCursor();
}

void KwField::mouseUnfocus() {
    showTextCursor(false);
    setState(false, kKwFieldStateSelecting | kKwFieldStatePressInSelection |
                        kKwFieldStateTextCursor | kKwFieldStateDragHover);
    Kwselectbyword = Kwselectbyline = false;
    DisarmLink();
    KwFieldBase::mouseUnfocus();
}

// --- timers ---

uint32_t KwField::timer(KwNameRef name, KwParameter* parameters) {
    bool blink = KwNameIsEqualTo(name, KwNAME("internal"));
    if (!blink && !KwNameIsEqualTo(name, KwNAME("internal2")))
        return KwFieldBase::timer(name, parameters);
    if (getOpenCount() == 0)
        return kKwExecStatusNormal;
    if (blink) {
        if (!getState(kKwObjectStateFocused) || getState(kKwFieldStateDragHover))
            return kKwExecStatusNormal;
        if (Kwcaretshown && Kwcaretfield.refersTo(this))
            removeCaret();
        else
            placeCaret(false, false);
    } else {
        if (!getState(kKwFieldStateSelecting))
            return kKwExecStatusNormal;
        // Held outside the text, the selection goes on growing: the caret placement scrolls.
        if (!KwRectangleContainsPoint(getContentRect(), g_mouse_x, g_mouse_y))
            extendSelection(g_mouse_x, g_mouse_y);
    }
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, name, blink ? Kwblinkrate : Kwsyncrate);
    return kKwExecStatusNormal;
}

// --- undo ---

void KwField::undo(KwUndoRecord* undo_record) {
    if (getOpenCount() == 0 || undo_record->kind < kKwFieldUndoDeleted ||
        undo_record->kind > kKwFieldUndoMoved) {
        if (undo_record->kind < kKwFieldUndoDeleted || undo_record->kind > kKwFieldUndoMoved)
            KwFieldBase::undo(undo_record);
        return;
    }
    auto* record = static_cast<KwFieldUndoRecord*>(undo_record);
    KwCardFocusControl(this);
    switch (record->kind) {
    case kKwFieldUndoMoved: {
        // The moved text goes back where it came from (both places count in the text without
        // it), and the record then holds the way back again.
        int32_t start = record->index, end = record->index + record->count;
        KwParagraph* moved = copyRange(start, end);
        replaceRange(0, start, end, nullptr, true, kKwDeleteLeaveNothing);
        std::swap(record->index, record->old_index);
        takeSelection(record->index, record->index, false, false);
        insertParagraphs(moved);
        KwDeleteRing(moved);
        takeSelection(record->index, record->index + record->count, false, false);
        break;
    }
    case kKwFieldUndoTyped: {
        // The typed range goes and the text it replaced comes back; the record keeps what went,
        // so that undoing again types it again.
        int32_t start = record->index, end = record->index + record->count;
        KwParagraph* removed = end > start ? copyRange(start, end) : nullptr;
        replaceRange(0, start, end, nullptr, true, kKwDeleteLeaveNothing);
        KwParagraph* held = std::exchange(record->text, removed);
        record->count = 0;
        if (held != nullptr) {
            takeSelection(start, start, false, false);
            insertParagraphs(held);
            record->count = ListLength(held);
            KwDeleteRing(held);
        }
        takeSelection(start, start + record->count, false, false);
        break;
    }
    case kKwFieldUndoDeleted:
        if (record->text != nullptr) {
            takeSelection(record->index, record->index, false, false);
            insertParagraphs(record->text);
            takeSelection(record->index, record->index + ListLength(record->text), false, false);
            record->kind = kKwFieldUndoRestored;
        } else if (record->paragraph_break) {
            unichar_t line_feed = 10;
            KwStringRef text = nullptr;
            if (KwStringCreateWithChars(&line_feed, 1, text)) {
                replaceRange(0, record->index, record->index, text, true, kKwDeleteLeaveNothing);
                KwValueRelease(text);
            }
            takeSelection(record->index, record->index + 1, false, false);
        }
        break;
    case kKwFieldUndoRestored:
        replaceRange(0, record->index, record->index + ListLength(record->text), nullptr, true,
                     kKwDeleteLeaveNothing);
        record->kind = kKwFieldUndoDeleted;
        break;
    }
    setState(true, kKwFieldStateTextChanged);
    refreshFocusedParagraph(true, true, true);
    sendTextChanged();
}
