// The field's keys: the two binding tables that turn a key and its modifiers into a function
// code, the dispatch, and the commands: typing, deleting, new paragraphs, tab, the clipboard and
// undo keys, caret movement, scrolling and focus moves.
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "objects/undo-list.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <algorithm>

namespace {
enum : uint32_t {
    kKeyHome = 0xff50,
    kKeyLeft = 0xff51,
    kKeyUp = 0xff52,
    kKeyRight = 0xff53,
    kKeyDown = 0xff54,
    kKeyPageUp = 0xff55,
    kKeyPageDown = 0xff56,
    kKeyEnd = 0xff57,
    kKeySelect = 0xff60,
    kKeyInsert = 0xff63,
    kKeyBackspace = 0xff08,
    kKeyTab = 0xff09,
    kKeyKeypadTab = 0xff89,
    kKeyReturn = 0xff0d,
    kKeyKeypadEnter = 0xff8d,
    kKeyEscape = 0xff1b,
    kKeyDelete = 0xffff,
    kKeyHelp = 0x1004ff6a,
    kKeyCut = 0x1004ff03,
    kKeyCopy = 0x1004ff02,
    kKeyPaste = 0x1004ff04,
    kKeyUndo = 0x1004ff65,
    kKeyWheelDown = 0xff1d,
    kKeyWheelUp = 0xff1c,
    kKeyWheelLeft = 0xff1e,
    kKeyWheelRight = 0xff1f,
};

enum : uint16_t { kShift = 0x1, kControl = 0x2, kOption = 0x4 };

// A row: the keysym and the code for each column (plain, control, option, both).
struct Binding {
    uint32_t key;
    uint8_t codes[4];
};

constexpr Binding kDefaultTable[] = {
    {kKeyHome, {39, 42, 42, 17}},
    {kKeyLeft, {23, 25, 23, 20}},
    {kKeyUp, {33, 42, 33, 20}},
    {kKeyRight, {28, 30, 28, 19}},
    {kKeyDown, {34, 46, 34, 19}},
    {kKeyPageUp, {35, 35, 35, 35}},
    {kKeyPageDown, {36, 36, 36, 36}},
    {kKeySelect, {38, 18, 38, 18}},
    {kKeyEnd, {43, 46, 46, 18}},
    {kKeyBackspace, {1, 3, 11, 0}},
    {kKeyDelete, {4, 5, 11, 0}},
    {kKeyInsert, {0, 14, 0, 0}},
    {kKeyTab, {16, 16, 16, 16}},
    {kKeyReturn, {21, 19, 21, 19}},
    {kKeyKeypadEnter, {21, 19, 21, 19}},
    {'A', {0, 58, 0, 0}},
    {'a', {0, 58, 0, 0}},
    {'C', {0, 14, 0, 0}},
    {'c', {0, 14, 0, 0}},
    {'V', {0, 15, 0, 0}},
    {'v', {0, 15, 0, 0}},
    {'X', {0, 12, 0, 0}},
    {'x', {0, 12, 0, 0}},
    {'Z', {0, 11, 0, 0}},
    {'z', {0, 11, 0, 0}},
    {kKeyHelp, {10, 10, 10, 10}},
    {kKeyCut, {12, 12, 12, 12}},
    {kKeyCopy, {14, 14, 14, 14}},
    {kKeyPaste, {15, 15, 15, 15}},
    {kKeyUndo, {11, 11, 11, 11}},
    {kKeyWheelDown, {49, 0, 0, 0}},
    {kKeyWheelUp, {50, 0, 0, 0}},
    {kKeyWheelLeft, {51, 0, 0, 0}},
    {kKeyWheelRight, {52, 0, 0, 0}},
    {0, {0, 0, 0, 0}},
};

constexpr Binding kEmacsTable[] = {
    {kKeyHome, {37, 17, 37, 17}},
    {kKeyLeft, {23, 25, 23, 20}},
    {kKeyUp, {33, 20, 33, 20}},
    {kKeyRight, {28, 30, 28, 19}},
    {kKeyDown, {34, 19, 34, 19}},
    {kKeyPageUp, {35, 35, 35, 35}},
    {kKeyPageDown, {36, 36, 36, 36}},
    {kKeySelect, {38, 18, 38, 18}},
    {kKeyEnd, {38, 18, 38, 18}},
    {kKeyBackspace, {1, 3, 11, 0}},
    {kKeyDelete, {1, 3, 11, 0}},
    {kKeyInsert, {0, 14, 0, 0}},
    {kKeyTab, {16, 16, 16, 16}},
    {kKeyKeypadTab, {16, 16, 16, 16}},
    {kKeyReturn, {21, 19, 21, 19}},
    {kKeyKeypadEnter, {21, 19, 21, 19}},
    {'A', {0, 39, 40, 27}},
    {'a', {0, 39, 40, 27}},
    {'B', {0, 23, 0, 25}},
    {'b', {0, 23, 0, 25}},
    {'D', {0, 4, 5, 0}},
    {'d', {0, 4, 5, 0}},
    {'E', {0, 43, 44, 32}},
    {'e', {0, 43, 44, 32}},
    {'F', {0, 28, 0, 30}},
    {'f', {0, 28, 0, 30}},
    {'H', {0, 1, 0, 3}},
    {'h', {0, 1, 0, 3}},
    {'K', {0, 13, 0, 0}},
    {'k', {0, 13, 0, 0}},
    {'L', {0, 47, 0, 0}},
    {'l', {0, 47, 0, 0}},
    {'N', {0, 34, 0, 34}},
    {'n', {0, 34, 0, 34}},
    {'P', {0, 33, 0, 33}},
    {'p', {0, 33, 0, 33}},
    {'V', {0, 36, 35, 42}},
    {'v', {0, 36, 35, 42}},
    {'Y', {0, 15, 0, 0}},
    {'y', {0, 15, 0, 0}},
    {0x5b, {0, 39, 27, 42}},
    {0x5d, {0, 43, 32, 46}},
    {kKeyHelp, {10, 10, 10, 10}},
    {kKeyCut, {12, 12, 12, 12}},
    {kKeyCopy, {14, 14, 14, 14}},
    {kKeyPaste, {15, 15, 15, 15}},
    {kKeyUndo, {11, 11, 11, 11}},
    {kKeyWheelDown, {49, 0, 0, 0}},
    {kKeyWheelUp, {50, 0, 0, 0}},
    {kKeyWheelLeft, {51, 0, 0, 0}},
    {kKeyWheelRight, {52, 0, 0, 0}},
    {0, {0, 0, 0, 0}},
};

uint16_t EventModifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

bool IsWheelKey(uint32_t key) {
    return key >= kKeyWheelUp && key <= kKeyWheelRight;
}

bool IsArrowKey(uint32_t key) {
    return key >= kKeyLeft && key <= kKeyDown;
}

// The codes under lockText that do nothing: typing, deleting, the clipboard and new paragraphs.
bool EditsText(uint8_t code) {
    return code <= 9 || (code >= 11 && code <= 15) || code == 21 || code == 22;
}

void SendSelectionChanged(KwField& field) {
    field.message(KwNAME("selectionChanged"));
    Kwselectbyword = Kwselectbyline = Kwselectextending = false;
    Kwselectnew = true;
}

// The function code of the key in the column of the held control and option keys; 0 when the
// table has no row for it.
uint8_t LookupKeyFunction(bool emacs, uint32_t key, unsigned column) {
    for (const Binding* row = emacs ? kEmacsTable : kDefaultTable; row->key != 0; row++)
        if (row->key == key)
            return row->codes[column & 3];
    return 0;
}
} // namespace

// --- the dispatch ---

bool KwField::keyDown(KwStringRef text, uint32_t key) {
    KwObjectHandle self(this);
    bool special = key == kKeyTab || key == kKeyReturn || key == kKeyKeypadEnter;
    if (special) {
        if (messageWithNumber(KwNAME("rawKeyDown"), int32_t(key)) == kKwExecStatusNormal ||
            !self.isValid())
            return true;
        if (key != kKeyTab) {
            KwExecStatus status =
                message(KwNAME(key == kKeyReturn ? "returnInField" : "enterInField"));
            if (status == kKwExecStatusNormal || status == kKwExecStatusError || !self.isValid())
                return true;
        }
    } else if (IsArrowKey(key) && !Kwtextarrows) {
        // The object's messages, not the control's: a field types the space and Return that
        // other controls take as a click.
        return KwObject::keyDown(text, key);
    } else if (KwObject::keyDown(text, key) || !self.isValid()) {
        return true;
    }
    bool holds = Kwselectionfield.refersTo(this) && focused_ != nullptr;
    if (!IsWheelKey(key) && !holds && !getFlag(kKwFieldFlagListBehavior) &&
        !getState(kKwFieldStateMenuField))
        return false;
    uint16_t modifiers = EventModifiers();
    unsigned column = ((modifiers & kControl) != 0 ? 1 : 0) | ((modifiers & kOption) != 0 ? 2 : 0);
    uint8_t code = 0;
    if (key == kKeyInsert && (modifiers & kShift) != 0) {
        code = 15;
    } else {
        code = LookupKeyFunction(Kwemacskeybindings, key, column);
        if (code == 0 && column != 0)
            return false;
    }
    bool has_text = text != nullptr && !KwStringIsEmpty(text);
    if (code != 0 || has_text)
        stopComposition(false, true);
    if (key == kKeyEscape)
        return false;
    if (getFlag(kKwFieldFlagLockText) && EditsText(code))
        return true;
    if (code >= 1 && code <= 9)
        keyDelete(code);
    else if (code >= 17 && code <= 20)
        keyFocus(code);
    else if (code >= 23 && code <= 46)
        keyMove(code);
    else if (code >= 49 && code <= 56)
        keyScroll(code);
    switch (code) {
    case 0:
        if (!has_text)
            return false;
        typeText(text);
        break;
    case 10:
        message(KwNAME("help"));
        break;
    case 11:
        if (Kwundos != nullptr)
            Kwundos->undo();
        break;
    case 16:
        keyTab(text);
        break;
    case 21:
        keyReturn();
        break;
    case 22:
        keyReturn();
        keyMove(23);
        break;
    case 47:
        keyCentre();
        break;
    case 58:
        takeSelection(0, countChars() - 1, true, false);
        break;
    case 12:
    case 14: {
        // A cut deletes only what the clipboard took.
        int32_t start = 0, end = 0;
        if (getSelectionRange(false, start, end))
            copyRangeToClipboard(start, end, code == 12);
        break;
    }
    case 15:
        pasteFromClipboard();
        break;
    default:
        break;
    }
    return true;
}

// --- typing ---

void KwField::typeText(KwStringRef text) {
    if (text == nullptr || KwStringIsEmpty(text) || focused_ == nullptr)
        return;
    setState(true, kKwFieldStateTextChanged);
    removeCaret();
    deleteSelection(false);
    // The input method sets the cursor before it hands over the provisional text, which takes
    // the place of the old one: the cursor outlives that removal.
    int32_t cursor = Kwcompositioncursor;
    deleteComposition();
    Kwcompositioncursor = cursor;
    int32_t start, end;
    getSelectionRange(false, start, end, true);
    replaceRange(0, start, start, text, true, kKwDeleteLeaveNothing);
    setState(true, kKwFieldStateTextChanged);
    int32_t after, unused;
    getSelectionRange(false, after, unused, true);
    if (Kwcomposing) {
        Kwcompositionstart = start;
        Kwcompositionlength = after - start;
    }
    selection_start_ = selection_end_ = nullptr;
    placeCaret(true, true);
    if (Kwcomposing || Kwundos == nullptr)
        return;
    // The whole count: a 16-bit one would make the undo of a long typed text take back less
    // than was typed.
    int32_t count = after - start;
    auto* record = static_cast<KwFieldUndoRecord*>(Kwundos->getRecord());
    if (Kwundos->getObject() == this && record != nullptr &&
        (record->kind == kKwFieldUndoDeleted || record->kind == kKwFieldUndoTyped) &&
        record->index + record->count == start) {
        // Typing on where the last typing (or a deletion) ended is one undo step with it.
        record->count = record->kind == kKwFieldUndoDeleted ? count : record->count + count;
        record->kind = kKwFieldUndoTyped;
    } else if (auto* typed = new (std::nothrow) KwFieldUndoRecord(kKwFieldUndoTyped)) {
        typed->index = start;
        typed->count = count;
        storeUndo(typed);
    }
    sendTextChanged();
}

void KwField::keyDelete(uint8_t code) {
    if (focused_ == nullptr)
        return;
    removeCaret();
    int32_t start, end;
    if (getSelectionRange(false, start, end, true) && start != end) {
        deleteSelection(true);
    } else {
        KwParagraph* deleted = nullptr;
        focused_->removeEmptyBlocks();
        int32_t answer = focused_->deleteByMovement(code, deleted);
        bool joined = false;
        if (answer > 0 || answer < 0) {
            if (answer > 0 ? focused_->isLastOfField() : focused_->isFirstOfField()) {
                placeCaret(true, true);
                return;
            }
            if (answer < 0) {
                focused_ = focused_->previousParagraph();
                int32_t length = focused_->getLength();
                focused_->setSelection(length, length, false, false);
            }
            joinFocusedWithNext();
            joined = true;
        }
        selection_start_ = selection_end_ = nullptr;
        auto* record = new (std::nothrow) KwFieldUndoRecord(kKwFieldUndoDeleted);
        if (record != nullptr) {
            record->paragraph_break = joined;
            record->text = deleted;
            deleted = nullptr;
            getSelectionRange(false, record->index, end, true);
        }
        delete deleted;
        storeUndo(record);
        recomputeLayout(false);
        layerRedrawAll();
    }
    placeCaret(true, true);
    setState(true, kKwFieldStateTextChanged);
    sendTextChanged();
}

void KwField::keyReturn() {
    if (focused_ == nullptr)
        return;
    if (getFlag(kKwFieldFlagAutoTab)) {
        KwParagraphBox caret;
        focused_->getCaretRect(caret, -1, fixed_height_, false, kKwCaretWhole);
        int32_t top = getContentTop() + getParagraphY(focused_) + caret.y;
        if (top + 2 * caret.height > getRect().y + getContentAreaHeight()) {
            keyFocus(19);
            return;
        }
    }
    removeCaret();
    if (!deleteSelection(false))
        focused_->removeEmptyBlocks();
    int32_t start, end;
    getSelectionRange(false, start, end, true);
    unichar_t line_feed = 10;
    KwStringRef text = nullptr;
    if (KwStringCreateWithChars(&line_feed, 1, text)) {
        replaceRange(0, start, start, text, true, kKwDeleteLeaveNothing);
        KwValueRelease(text);
    }
    selection_start_ = selection_end_ = nullptr;
    placeCaret(true, true);
    setState(true, kKwFieldStateTextChanged);
    sendTextChanged();
}

void KwField::keyTab(KwStringRef text) {
    KwObjectHandle self(this);
    if (messageWithValue(KwNAME("tabKey"), text != nullptr ? text : kKwEmptyString) ==
            kKwExecStatusNormal ||
        !self.isValid())
        return;
    if (tab_stop_count_ != 0 && !getFlag(kKwFieldFlagLockText)) {
        unichar_t tab = 9;
        KwStringRef typed = nullptr;
        if (KwStringCreateWithChars(&tab, 1, typed)) {
            typeText(typed);
            KwValueRelease(typed);
        }
        return;
    }
    KwCardFocusStep(getCard(0), (EventModifiers() & kShift) == 0, false);
}

void KwField::keyFocus(uint8_t code) {
    // 17 the first control, 18 the last, 19 the next, 20 the previous.
    KwCardFocusStep(getCard(0), code == 17 || code == 19, code == 17 || code == 18);
}

// --- moving the caret ---

void KwField::keyMove(uint8_t code) {
    if (focused_ == nullptr)
        return;
    removeCaret();
    int32_t line_height = int32_t(getEffectiveTextHeight());
    int32_t content_height = getContentAreaHeight();
    if (getFlag(kKwFieldFlagListBehavior)) {
        keyMoveHilite(code, line_height, content_height);
        return;
    }
    bool shift = (EventModifiers() & kShift) != 0;
    if (shift) {
        setState(true, kKwFieldStateSelecting);
        Kwselectextending = true;
        if (selection_start_ == nullptr)
            selection_start_ = selection_end_ = focused_;
    } else if (code == kKwMoveLeft || code == kKwMoveRight) {
        int32_t start, end;
        if (getSelectionRange(false, start, end, true) && start != end) {
            // Left and Right first collapse a selection onto its start or end.
            clearSelection(false, true);
            int32_t at = code == kKwMoveLeft ? start : end;
            takeSelection(at, at, false, false);
            placeCaret(true, true);
            SendSelectionChanged(*this);
            return;
        }
    } else {
        clearSelection(false, true);
    }
    KwParagraphBox caret;
    if (!focused_->getCaretRect(caret, -1, fixed_height_, false, kKwCaretWhole))
        return;
    int32_t middle = caret.y + caret.height / 2;
    int32_t x = caret.x, y = middle;
    switch (code) {
    case 33:
        x = Kwcaretgoalx;
        y = caret.y - 4;
        break;
    case 34:
        x = Kwcaretgoalx;
        y = caret.y + caret.height + 4;
        break;
    case 35:
        y = middle + line_height - content_height;
        break;
    case 36:
        y = middle + content_height - line_height;
        break;
    case 37:
    case 39:
        x = -text_x_ - getLeftMargin();
        break;
    case 38:
    case 43:
        x = text_width_ + getLeftMargin() + getRect().width;
        break;
    case 42:
        x = -text_x_ - getRect().width;
        y = -getParagraphY(focused_) - getRect().height;
        break;
    case 46:
        x = text_width_ + getLeftMargin();
        y = text_height_ + getTopMargin() - getParagraphY(focused_) + getTopMargin();
        break;
    default: {
        uint8_t edge = focused_->move(code, false);
        KwParagraphBox moved;
        if ((edge == 24 || edge == 26 || edge == 27 || edge == 40) && !focused_->isFirstOfField()) {
            KwParagraph* before = focused_->previousParagraph();
            before->move(kKwMoveParagraphEnd, true);
            if (edge != 24)
                before->move(edge, true);
            before->getCaretRect(moved, -1, fixed_height_, false, kKwCaretWhole);
            x = moved.x;
            y = moved.y + moved.height / 2 - before->getHeight(fixed_height_);
        } else if ((edge == 29 || edge == 31 || edge == 32 || edge == 44) &&
                   !focused_->isLastOfField()) {
            KwParagraph* after = focused_->nextParagraph();
            after->move(kKwMoveParagraphStart, true);
            if (edge != 29)
                after->move(edge, true);
            after->getCaretRect(moved, -1, fixed_height_, false, kKwCaretWhole);
            x = moved.x;
            y = focused_->getHeight(fixed_height_) + moved.y + moved.height / 2;
        } else {
            focused_->getCaretRect(moved, -1, fixed_height_, false, kKwCaretWhole);
            x = moved.x;
            y = moved.y + moved.height / 2;
        }
    }
    }
    setCaretAtPoint(getContentLeft() + x, getContentTop() + getParagraphY(focused_) + y);
    placeCaret(true, code != 33 && code != 34);
    if (shift) {
        setState(false, kKwFieldStateSelecting);
        if (Kwundos != nullptr)
            Kwundos->clear();
    }
    SendSelectionChanged(*this);
}

// A list moves its hilite: the line above or below, a page on, the first or last visible one.
void KwField::keyMoveHilite(uint8_t code, int32_t line_height, int32_t content_height) {
    int32_t y_offset = getParagraphY(focused_), target;
    switch (code) {
    case 23:
    case 33:
        target = y_offset - 8;
        break;
    case 28:
    case 34:
        target = y_offset + focused_->getHeight(fixed_height_) + 4;
        break;
    case 35:
        target = y_offset + line_height - content_height;
        break;
    case 36:
        target = y_offset + content_height - line_height;
        break;
    case 37:
        target = text_y_ + line_height;
        break;
    case 38:
        target = text_y_ + content_height - line_height;
        break;
    default:
        return;
    }
    clearSelection(false, true);
    startSelection(getContentLeft(), getContentTop() + target, false);
    setState(false, kKwFieldStateSelecting);
    placeCaret(true, false);
    SendSelectionChanged(*this);
}

void KwField::keyScroll(uint8_t code) {
    bool shift = (EventModifiers() & kShift) != 0;
    int32_t line_height = int32_t(getEffectiveTextHeight());
    int32_t content_height = getContentAreaHeight();
    if (code <= 52) {
        if ((code <= 50 && !getFlag(kKwFieldFlagVScrollbar)) ||
            (code >= 51 && !getFlag(kKwFieldFlagHScrollbar)))
            return;
        int32_t sign = code == 50 || code == 51 ? 1 : -1;
        bool vertical = (code <= 50) != shift;
        if (vertical)
            vScroll(sign * content_height * 15 / 100, true);
        else
            hScroll(sign * int32_t(getContentAreaWidth()) * 15 / 100, true);
        return;
    }
    switch (code) {
    case 53:
        vScroll(-text_y_, true);
        break;
    case 54:
        vScroll(line_height - content_height, true);
        break;
    case 55:
        vScroll(text_height_ - text_y_, true);
        break;
    default:
        vScroll(content_height - line_height, true);
        break;
    }
}

void KwField::keyCentre() {
    KwParagraphBox caret;
    int32_t content_height = getContentAreaHeight();
    if (focused_ == nullptr || content_height < 1 ||
        !focused_->getCaretRect(caret, -1, fixed_height_, false, kKwCaretWhole))
        return;
    int32_t top = getContentTop() + getParagraphY(focused_) + caret.y;
    vScroll(top - (getRect().y + content_height / 2), true);
}
