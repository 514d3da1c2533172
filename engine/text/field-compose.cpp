// Input-method composition: the provisional text an input method shows inline in the field that
// holds the selection, replaced at each update and typed for real when the result comes.
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"

bool Kwcomposing = false;
int32_t Kwcompositionstart = 0, Kwcompositionlength = 0;
int32_t Kwcompositionconvertstart = 0, Kwcompositionconvertlength = 0;
int32_t Kwcompositioncursor = 0;

void KwField::startComposition() {
    if (Kwcomposing)
        return;
    Kwcomposing = true;
    Kwcompositionlength = 0;
}

void KwField::setCompositionCursor(int32_t offset) {
    Kwcompositioncursor = offset;
}

bool KwField::getCompositionRange(int32_t& r_start, int32_t& r_end) const {
    r_start = Kwcompositionstart;
    r_end = Kwcompositionstart + Kwcompositionlength;
    return Kwcomposing;
}

void KwField::setCompositionClause(int32_t start, int32_t length) {
    Kwcompositionconvertstart = start;
    Kwcompositionconvertlength = length;
}

void KwField::deleteComposition() {
    if (Kwcomposing && Kwcompositionlength != 0 && getParagraphs() != nullptr) {
        int32_t start = Kwcompositionstart;
        KwParagraph* paragraph = findParagraph(start);
        paragraph->deleteRange(start, start + Kwcompositionlength, kKwDeleteLeaveNothing);
        paragraph->setSelection(start, start, false, false);
        setState(true, kKwFieldStateTextChanged);
    }
    Kwcompositionlength = Kwcompositioncursor = 0;
}

bool KwField::getCompositionPoint(KwRectangle& r_rect, int32_t offset) const {
    if (!Kwcomposing || focused_ == nullptr)
        return false;
    KwParagraph* paragraph = focused_;
    int32_t index = -1;
    if (Kwcompositionlength != 0) {
        if (offset > Kwcompositionlength)
            return false;
        index = Kwcompositionstart + (offset < 0 ? Kwcompositioncursor : offset);
        paragraph = findParagraph(index);
    }
    KwParagraphBox box;
    if (!paragraph->getCaretRect(box, index, fixed_height_, false, kKwCaretWhole))
        return false;
    r_rect =
        KwRectangleMake(getContentLeft() + box.x,
                        getContentTop() + getParagraphY(paragraph) + box.y, box.width, box.height);
    return true;
}

// Cancelling would tell the platform's input method to drop its composition; this host's display
// connection composes nothing inline, so there is no one to tell.
void KwField::stopComposition(bool remove, bool /*cancel*/) {
    if (!Kwcomposing)
        return;
    if (remove) {
        removeCaret();
        deleteComposition();
        refreshFocusedParagraph(true, false, true);
        placeCaret(true, true);
    }
    Kwcompositionlength = Kwcompositioncursor = 0;
    Kwcomposing = false;
}

void KwField::updateComposition(const CompositionUpdate& update) {
    if (update.result != nullptr) {
        stopComposition(true, false);
        typeText(update.result);
    }
    // After the commit, which ends the composition and with it the caret inside.
    if (update.has_cursor)
        setCompositionCursor(update.cursor);
    if (update.provisional == nullptr)
        return;
    if (KwStringIsEmpty(update.provisional)) {
        stopComposition(true, false);
        return;
    }
    startComposition();
    typeText(update.provisional);
}
