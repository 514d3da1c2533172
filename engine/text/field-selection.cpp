// The field's selection: positions over the whole text, the selected range read and set, the
// caret and its placement, and selecting with the mouse.
#include "text/field-selection.h"

#include "base/clipboard.h"
#include "base/display-services.h"
#include "render/theme.h"
#include "stacks/stack.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

// The field that holds the selection, at most one at a time: takeSelection and startSelection
// clear the previous holder before they store a new one.
KwObjectHandle Kwselectionfield;
KwObjectHandle Kwclickfield;
// The field whose caret was placed last. removeCaret does nothing for any other field.
KwObjectHandle Kwcaretfield;
bool Kwcaretshown = false;
// The second rectangle is the lower half of a split caret; placeCaret empties it first, so an
// undivided caret leaves no old half behind.
KwRectangle Kwcaretrect = {}, Kwsplitcaretrect = {};
// The caret's x within the text, before scrolling is applied, as of the last placement that asked
// to reset it.
int16_t Kwcaretgoalx = 0;
// The state of the mouse gesture in progress. startSelection and extendSelection set it up,
// setCaretAtPoint and hiliteAtFocus act on it, and endSelection puts back the values given here.
bool Kwselectextending = false, Kwselectbyword = false, Kwselectbyline = false, Kwselectnew = true;

namespace {
constexpr uint16_t kShift = 0x1, kControl = 0x2;

uint16_t EventModifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

// Collapses the selection onto the focused index, so the caret keeps its place.
void ClearParagraphSelection(KwParagraph* paragraph) {
    int32_t index = paragraph->getFocusedIndex();
    paragraph->setSelection(index, index, false, false);
}

// A list field's line is hilited when its paragraph is selected whole.
bool IsHilited(const KwParagraph* paragraph) {
    // Both bits are required: a paragraph selected from its start but not to its end does not
    // count as hilited.
    uint8_t both = kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd;
    return (paragraph->getState() & both) == both;
}

void SetHilite(KwParagraph* paragraph, bool on) {
    if (IsHilited(paragraph) != on)
        paragraph->selectAll(on);
}
} // namespace

// --- list hilites ---

uint32_t KwField::unhiliteAll() {
    // Counts the lines that were hilited before the call, which is why the test comes before
    // SetHilite.
    uint32_t count = 0;
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        count += IsHilited(paragraph);
        SetHilite(paragraph, false);
    });
    return count;
}

std::vector<uint32_t> KwField::getHilitedLineNumbers() const {
    std::vector<uint32_t> lines;
    if (getOpenCount() == 0 || !getFlag(kKwFieldFlagListBehavior))
        return lines;
    // Line numbers start at 1, and every line advances the number whether it is hilited or not.
    uint32_t number = 1;
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        if (IsHilited(paragraph))
            lines.push_back(number);
        number++;
    });
    return lines;
}

// The record owns its ring of paragraphs and frees it.
KwFieldUndoRecord::~KwFieldUndoRecord() {
    KwDeleteRing(text);
}

// --- positions ---

int32_t KwField::countChars() const {
    // Each paragraph counts one break, the last included: "ab" and "c" give 3 + 2 = 5. The sum is
    // kept in 64 bits and clamped, so a huge text cannot turn negative.
    int64_t count = 0;
    KwForEachInRing(getParagraphs(),
                    [&](KwParagraph* paragraph) { count += paragraph->getLength() + 1; });
    return int32_t(std::clamp<int64_t>(count, 0, INT32_MAX));
}

// Turns a position over the whole text into one within the paragraph returned. With "abc" and
// "de", position 3 stays at the end of the first, 4 becomes 0 of the second, and 5 becomes 1 of it
// with number 2. A position past the text becomes the last paragraph's end, a negative one the
// first paragraph's start.
KwParagraph* KwFieldLocateParagraph(KwParagraph* first, int32_t& x_position, int32_t* r_number) {
    if (first == nullptr)
        return nullptr;
    KwParagraph* paragraph = first;
    int32_t number = 1;
    for (;;) {
        // The length is read next, so the paragraph must have a block by then.
        paragraph->ensureBlock();
        int32_t length = paragraph->getLength();
        if (x_position <= length)
            break;
        // The paragraphs form a ring, so the last one is known by its successor being the first.
        if (paragraph->nextParagraph() == first) {
            x_position = length;
            break;
        }
        x_position -= length + 1;
        paragraph = paragraph->nextParagraph();
        number++;
    }
    x_position = std::max(x_position, 0);
    if (r_number != nullptr)
        *r_number = number;
    return paragraph;
}

KwParagraph* KwField::findParagraph(int32_t& x_position, int32_t* r_number) const {
    return KwFieldLocateParagraph(getParagraphs(), x_position, r_number);
}

// Takes over the record in every case: it is deleted when there is no undo store, else handed to
// it. Earlier undo state is cleared even for a null record.
void KwField::storeUndo(KwFieldUndoRecord* record) {
    if (Kwundos == nullptr) {
        delete record;
        return;
    }
    Kwundos->clear();
    if (record != nullptr)
        Kwundos->savestate(this, record);
}

// The inverse of findParagraph for a paragraph's start. One that is not in the ring, or null,
// gives the sum over all paragraphs, since the walk stops after one lap.
int32_t KwField::getParagraphStart(const KwParagraph* paragraph) const {
    int64_t position = 0;
    KwParagraph* first = getParagraphs();
    for (KwParagraph* each = first; each != nullptr && each != paragraph;) {
        position += each->getLength() + 1;
        each = each->nextParagraph();
        if (each == first)
            break;
    }
    return int32_t(std::min<int64_t>(position, INT32_MAX));
}

// Measured from the top of the content, so it starts at the top margin. revealCaretRect and
// setCaretAtPoint add or subtract getContentTop to get to and from card coordinates.
int32_t KwField::getParagraphY(const KwParagraph* paragraph) const {
    int64_t y = getTopMargin();
    KwParagraph* first = getParagraphs();
    for (KwParagraph* each = first; each != nullptr && each != paragraph;) {
        y += each->getHeight(fixed_height_);
        each = each->nextParagraph();
        if (each == first)
            break;
    }
    return int32_t(std::min<int64_t>(y, INT32_MAX));
}

// --- the selected range ---

bool KwField::getSelectionRange(bool line_mode, int32_t& r_start, int32_t& r_end,
                                bool even_if_not_holder) const {
    // Both ends are zeroed first, so they are defined even when the answer is false.
    r_start = r_end = 0;
    if (getFlag(kKwFieldFlagListBehavior)) {
        // The first run of hilited lines, without the last one's break.
        bool found = false, ended = false;
        // Lines before the run push both ends along, lines in it only the end. With "ab", "cd" and
        // "ef" and the second hilited, the start is 3 and the end 6, less the break 5. Once ended
        // is set, later runs are ignored.
        KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
            int32_t span = paragraph->getLength() + 1;
            if (ended)
                return;
            if (IsHilited(paragraph)) {
                found = true;
                r_end += span;
            } else if (found) {
                ended = true;
            } else {
                r_start += span;
                r_end += span;
            }
        });
        if (found)
            r_end -= 1;
        return found;
    }
    if (focused_ == nullptr || (!even_if_not_holder && !Kwselectionfield.refersTo(this)))
        return false;
    // The ends may be null while there is only a caret; the focused paragraph then stands in for
    // both.
    KwParagraph* start = selection_start_ != nullptr ? selection_start_ : focused_;
    KwParagraph* end = selection_end_ != nullptr ? selection_end_ : start;
    int32_t first = getParagraphStart(start);
    // Without selected text the range is empty and sits at the caret, except in line mode, which
    // answers with the caret's whole paragraph.
    if (start == end && !start->isSelected()) {
        r_start = first;
        r_end = line_mode ? first + start->getLength() + 1 : first + start->getFocusedIndex();
        if (!line_mode)
            r_start = r_end;
        return true;
    }
    // The first paragraph gives the start and the last gives the end, so the same two variables
    // are filled twice, each time from the paragraph in question.
    int32_t selected_start, selected_end;
    start->getSelection(selected_start, selected_end);
    r_start = line_mode ? first : first + selected_start;
    int32_t last = getParagraphStart(end);
    end->getSelection(selected_start, selected_end);
    r_end =
        line_mode ? last + end->getLength() + (end->isLastOfField() ? 0 : 1) : last + selected_end;
    return true;
}

// Selects [start, end) of the whole text. The order matters: the old holder is cleared, then this
// field becomes holder or takes the focus, and only then are the paragraphs marked, so that the
// clearing cannot undo the new marks.
bool KwField::takeSelection(int32_t start, int32_t end, bool take_focus, bool redraw) {
    if (getOpenCount() == 0 || !getFlag(kKwObjectFlagTraversalOn) || getParagraphs() == nullptr)
        return false;
    bool focused = getState(kKwObjectStateFocused);
    if (KwField* holder = KwFieldFromObject(Kwselectionfield.getObject())) {
        if (holder != this && take_focus && !focused && holder->getState(kKwObjectStateFocused))
            KwCardUnfocusControl(holder->getCard(0));
        // The handle is read again because taking the focus away may have emptied or changed it.
        // The holder can also be this field, whose own old selection must go too.
        if (KwField* still = KwFieldFromObject(Kwselectionfield.getObject()))
            still->clearSelection(true, true);
        if (focused_ != nullptr)
            ClearParagraphSelection(focused_);
    }
    if (!take_focus || getState(kKwObjectStateFocused)) {
        Kwselectionfield.setObject(this);
    } else {
        // If the field does not end up with the focus, the call stops here: the range is not
        // applied, yet the answer is true.
        KwCardFocusControl(this);
        if (!getState(kKwObjectStateFocused))
            return true;
    }
    removeCaret();
    // An end before the start collapses to a caret at the start.
    end = std::max(end, start);
    int32_t remaining_start = start, remaining_end = end;
    KwParagraph* first = findParagraph(remaining_start);
    // Makes the end relative to the first paragraph by the amount taken off the start. With "abc"
    // and "de", start 5 becomes 1, so 4 comes off the end as well and 6 becomes 2.
    remaining_end -= start - remaining_start;
    KwParagraph* last = first;
    for (KwParagraph* paragraph = first;;) {
        int32_t length = paragraph->getLength();
        // The last two arguments say that the selection comes in from the paragraph before and
        // goes on into the one after. With "abc" and "de", the range 1 to 5 gives (1, 3, false,
        // true) and then (0, 1, true, false).
        paragraph->setSelection(remaining_start, std::min(remaining_end, length),
                                paragraph != first, remaining_end > length + 1);
        last = paragraph;
        remaining_end -= length + 1;
        remaining_start = 0;
        paragraph = paragraph->nextParagraph();
        // A remainder of exactly 0 goes on: a range that ends just after a break puts the caret at
        // the start of the next paragraph.
        if (remaining_end < 0 || paragraph == getParagraphs())
            break;
    }
    selection_start_ = first;
    selection_end_ = focused_ = last;
    if (take_focus || redraw) {
        layerRedrawAll();
        refreshFocusedParagraph(false, false, true);
        if (take_focus)
            endSelection(); // which offers the selection
        else
            offerSelection();
        placeCaret(true, true);
    }
    return true;
}

// Lets go of the selection and leaves a caret. With give_up the field also stops being the holder
// and the selection clipboard is emptied.
void KwField::clearSelection(bool give_up, bool) {
    if (getState(kKwFieldStateSelecting))
        endSelection();
    // Without give_up a focused field stays the holder, with only a caret, while an unfocused one
    // lets go.
    if (give_up || (Kwselectionfield.refersTo(this) && !getState(kKwObjectStateFocused)))
        Kwselectionfield.reset();
    // A selection given up is no longer there for other programs to paste.
    if (give_up && Kwselectionboard != nullptr)
        Kwselectionboard->clear();
    // Tested only now, so that a closed field still gives up the handle and the clipboard.
    if (getOpenCount() == 0 || focused_ == nullptr)
        return;
    KwParagraph* start = selection_start_ != nullptr ? selection_start_ : focused_;
    KwParagraph* end = selection_end_ != nullptr ? selection_end_ : start;
    for (KwParagraph* paragraph = start;;) {
        if (paragraph->isSelected())
            ClearParagraphSelection(paragraph);
        if (paragraph == end)
            break;
        paragraph = paragraph->nextParagraph();
        // Ends the walk after one lap at the latest, even if it never meets the end paragraph.
        if (paragraph == getParagraphs())
            break;
    }
    // The focused paragraph need not lie between the two ends, so it is cleared separately.
    if (focused_->isSelected())
        ClearParagraphSelection(focused_);
    selection_start_ = selection_end_ = nullptr;
    layerRedrawAll();
}

// --- the caret ---

void KwField::removeCaret() {
    // Redraws only if this field really shows the caret, so callers may call it freely before a
    // change.
    if (getOpenCount() == 0 || !Kwcaretfield.refersTo(this) || !Kwcaretshown)
        return;
    Kwcaretshown = false;
    Kwcaretfield.reset();
    layerRedrawAll();
}

// The Macintosh look (the script's or the theme's) shows no caret over a selection.
static bool hidesCaretOverSelection() {
    constexpr uint32_t kThemeKindHidingCaret = 7;
    if (Kwlookandfeel == kKwLookAndFeelMacintosh)
        return true;
    KwTheme* theme = KwThemeInForce();
    return theme != nullptr && (theme->getLookAndFeel() == kKwLookAndFeelMacintosh ||
                                theme->getId() == kThemeKindHidingCaret);
}

void KwField::placeCaret(bool scroll, bool reset_goal) {
    if (getOpenCount() == 0 || focused_ == nullptr)
        return;
    int32_t index = -1;
    if (!getFlag(kKwFieldFlagListBehavior) && Kwcomposing && Kwcompositionlength != 0) {
        // The composition is counted over the whole text. findParagraph is called for its side
        // effect, which makes the position relative to a paragraph as getCaretRect needs it.
        int32_t position = Kwcompositionstart + Kwcompositioncursor;
        findParagraph(position);
        index = position;
    }
    // Only the field that shows the caret owns the split half.
    if (getState(kKwObjectStateFocused) || getState(kKwFieldStateDragHover))
        Kwsplitcaretrect = {};
    KwParagraphBox whole, upper, lower;
    if (!focused_->getCaretRect(whole, index, fixed_height_, false, kKwCaretWhole))
        return;
    // At a boundary between directions the caret splits: its upper half where the text before
    // it ends, its lower half where the text after it starts.
    if (!getFlag(kKwFieldFlagListBehavior) &&
        focused_->getCaretRect(upper, index, fixed_height_, false, kKwCaretUpper) &&
        focused_->getCaretRect(lower, index, fixed_height_, false, kKwCaretLower) &&
        upper.x != lower.x) {
        // The upper half goes last, so after a split its x is what stays in Kwcaretgoalx.
        revealCaretRect(scroll, reset_goal, lower, false);
        revealCaretRect(scroll, reset_goal, upper, true);
        return;
    }
    revealCaretRect(scroll, reset_goal, whole, true);
}

// Scrolls the box into view if asked, then clips it to the content and stores it as the caret. The
// box comes relative to the focused paragraph.
void KwField::revealCaretRect(bool scroll, bool reset_goal, KwParagraphBox box, bool primary) {
    bool list = getFlag(kKwFieldFlagListBehavior);
    bool windows = Kwlookandfeel == kKwLookAndFeelWindowsVista;
    bool tall = list && !windows;
    // Adds a margin above and below: a box at y 10 with height 12 becomes 9 and 14, or 8 and 16
    // when tall.
    box.y -= tall ? 2 : 1;
    box.height += tall ? 4 : 2;
    if (reset_goal)
        Kwcaretgoalx = int16_t(std::clamp(box.x, -32768, 32767));
    KwRectangle content = getContentRect();
    int32_t y_offset = getParagraphY(focused_);
    int32_t top = getContentTop() + y_offset + box.y, left = getContentLeft() + box.x;
    if (scroll) {
        int32_t bottom = top + box.height, content_bottom = content.y + content.height;
        int32_t before = text_y_;
        // The top is tested first, so a caret taller than the view shows its upper part.
        if (top < content.y + 1 && text_y_ > 0)
            vScroll(top - (content.y + 1), true);
        else if (bottom > content_bottom)
            vScroll(bottom - content_bottom, true);
        // Moves by the scroll that really took place, which may be less than was asked for. If
        // text_y_ went from 40 to 10, top grows by 30.
        top -= text_y_ - before;
        before = text_x_;
        int32_t content_right = content.x + content.width;
        int32_t text_end = getRect().x + getRightMargin() + text_width_ + getBorderWidth() +
                           getLeftMargin() - text_x_ - 4;
        // Lists scroll only up and down.
        if (!list) {
            if (left < content.x + getLeftMargin() - 2)
                hScroll(left - (content.x + getLeftMargin() - 2), true);
            else if (left + box.width > content_right)
                hScroll(left + box.width - content_right, true);
            else if (text_end < content_right && text_x_ > 0)
                hScroll(-std::min(text_x_, content_right - text_end), true);
        }
        left -= text_x_ - before;
    }
    // A field with neither focus nor drag has been scrolled by now, but gets no caret.
    bool hovered = getState(kKwFieldStateDragHover);
    if (!getState(kKwObjectStateFocused) && !hovered)
        return;
    // Locked text shows no caret, but a locked list still shows its focus frame.
    if (getFlag(kKwFieldFlagLockText) && !list)
        return;
    if (!hovered && focused_->isSelected() && hidesCaretOverSelection()) {
        Kwcaretshown = false;
        return;
    }
    // A list's caret is the focus frame around its focused line.
    int32_t inset = windows ? 2 : 1;
    KwRectangle caret = KwRectangleIntersect(
        list ? KwRectangleMake(content.x + inset, top, content.width - 2 * inset, box.height)
             : KwRectangleMake(left, top, box.width, box.height),
        content);
    // Nothing is left inside the content, as when the caret was scrolled out of view, so none is
    // shown.
    if (KwRectangleIsEmpty(caret)) {
        Kwcaretshown = false;
        return;
    }
    (primary ? Kwcaretrect : Kwsplitcaretrect) = caret;
    Kwcaretfield.setObject(this);
    Kwcaretshown = true;
    layerRedrawAll();
}

// --- the pointer ---

void KwField::setCaretAtPoint(int32_t x, int32_t y) {
    // Moves the focus to the point and, while extending, the nearer end of the selection with it.
    // Lists go by whole lines; other fields pass from paragraph to paragraph until one takes the
    // point.
    if (focused_ == nullptr)
        return;
    int32_t cx = x - getContentLeft(), cy = y - getContentTop();
    if (getFlag(kKwFieldFlagListBehavior)) {
        // A list takes whole lines: the one at the point's height, the last below them all.
        KwParagraph* line = getParagraphs();
        for (int32_t top = getTopMargin();
             !line->isLastOfField() && cy >= top + int32_t(line->getHeight(fixed_height_));
             line = line->nextParagraph())
            top += line->getHeight(fixed_height_);
        if (Kwselectextending && selection_start_ != nullptr)
            selection_end_ = line;
        focused_ = line;
        hiliteAtFocus();
        layerRedrawAll();
        return;
    }
    KwParagraph* paragraph = focused_;
    int32_t y_offset = getParagraphY(paragraph);
    int32_t previous = 0;
    for (;;) {
        // A negative answer sends the walk to the paragraph before, a positive one to the
        // paragraph after, and 0 ends it. The last answer is passed along, so the next paragraph
        // knows from which side it was entered.
        int32_t answer = paragraph->selectAtPoint(
            cx, cy - y_offset, fixed_height_, Kwselectextending, Kwselectbyword, Kwselectbyline,
            previous, paragraph->isFirstOfField(), paragraph->isLastOfField(), Kwselectnew);
        if (answer < 0 && !paragraph->isFirstOfField()) {
            KwParagraph* before = paragraph->previousParagraph();
            if (Kwselectextending) {
                // Going up from the first selected paragraph widens the selection; from any other
                // it shrinks it, so the end moves. With paragraphs 3 to 5 selected, leaving 5
                // upward gives 3 to 4, and leaving 3 upward gives 2 to 5. The downward branch
                // mirrors this.
                if (paragraph == selection_start_)
                    selection_start_ = before;
                else
                    selection_end_ = before;
            }
            // The offset is kept up step by step, by the height of the paragraph entered going up
            // or left going down, instead of being summed again from the top.
            y_offset -= before->getHeight(fixed_height_);
            paragraph = before;
        } else if (answer > 0 && !paragraph->isLastOfField()) {
            KwParagraph* after = paragraph->nextParagraph();
            if (Kwselectextending) {
                if (paragraph == selection_end_)
                    selection_end_ = after;
                else
                    selection_start_ = after;
            }
            y_offset += paragraph->getHeight(fixed_height_);
            paragraph = after;
        } else {
            break;
        }
        previous = answer;
    }
    focused_ = paragraph;
    if (!getFlag(kKwFieldFlagLockText) && Kwcomposing) {
        int32_t start, end;
        // Asked for even if this field is not the holder, because startSelection stores the holder
        // only after placing the caret. A selection that reaches outside the composed text ends
        // the composition.
        getSelectionRange(false, start, end, true);
        if (start < Kwcompositionstart || end > Kwcompositionstart + Kwcompositionlength)
            stopComposition(false, true);
    }
    if (getState(kKwFieldStateSelecting))
        layerRedrawAll();
}

void KwField::hiliteAtFocus() {
    // Kwselectnew is false only for a toggling press. This branch ends the gesture by itself: it
    // drops the ends and resets the flags, so further handling starts afresh.
    if (!Kwselectnew && !Kwselectextending && IsHilited(focused_)) {
        // A toggling press on a hilited line takes its hilite away.
        SetHilite(focused_, false);
        setState(false, kKwFieldStateSelecting);
        selection_start_ = selection_end_ = nullptr;
        if (getState(kKwFieldStatePressed))
            message(KwNAME("selectionChanged"));
        Kwselectbyword = Kwselectbyline = false;
        Kwselectnew = true;
        return;
    }
    if (getFlag(kKwFieldFlagMultipleHilites) && Kwselectextending && selection_start_ != nullptr &&
        selection_end_ != nullptr) {
        // From the gesture's first line to the focused one, whichever way it went.
        bool forward = getParagraphStart(selection_start_) <= getParagraphStart(selection_end_);
        KwParagraph* from = forward ? selection_start_ : selection_end_;
        KwParagraph* to = forward ? selection_end_ : selection_start_;
        for (KwParagraph* line = from;; line = line->nextParagraph()) {
            SetHilite(line, true);
            if (line == to || line->isLastOfField())
                break;
        }
        return;
    }
    // A list with single hilites clears the old line on each call, so the hilite follows the
    // pointer during a drag.
    if (!getFlag(kKwFieldFlagMultipleHilites))
        unhiliteAll();
    selection_start_ = selection_end_ = focused_;
    SetHilite(focused_, true);
}

// Finds the line, word or character at a point without touching the selection. The range counts
// over the whole text, and the answer is false if the point hits nothing.
bool KwField::locateChunk(int32_t x, int32_t y, bool line_mode, bool word_mode, bool only_inside,
                          int32_t& r_start, int32_t& r_end) const {
    KwParagraph* first = getParagraphs();
    if (getOpenCount() == 0 || first == nullptr)
        return false;
    int32_t cx = x - getContentLeft(), cy = y - getContentTop();
    KwParagraph* paragraph = first;
    int32_t y_offset = getTopMargin();
    while (!paragraph->isLastOfField() &&
           cy >= y_offset + int32_t(paragraph->getHeight(fixed_height_))) {
        y_offset += paragraph->getHeight(fixed_height_);
        paragraph = paragraph->nextParagraph();
    }
    // The walk stops at the last paragraph even for a point below it; only_inside turns that case
    // down.
    if (only_inside && cy >= y_offset + int32_t(paragraph->getHeight(fixed_height_)))
        return false;
    int32_t position = getParagraphStart(paragraph);
    if (line_mode) {
        r_start = position;
        // The break belongs to the line except on the last one: with "abc" and "de" the first line
        // is 0 to 4 and the second 4 to 6.
        r_end = position + paragraph->getLength() + (paragraph->isLastOfField() ? 0 : 1);
        return true;
    }
    int32_t start, end;
    paragraph->hitTest(cx, cy - y_offset, fixed_height_, word_mode, false, start, end);
    r_start = position + start;
    r_end = position + end;
    return r_start < r_end;
}

// Begins a gesture in one of four ways: a list or running text, each with or without Shift. Shift
// extends what is there, except in a list without multiple hilites, where it counts as a plain
// press.
void KwField::startSelection(int32_t x, int32_t y, bool select_words) {
    if (getFlag(kKwFieldFlagNoAutoHilite) || focused_ == nullptr)
        return;
    removeCaret();
    Kwselectbyword = select_words;
    Kwselectbyline =
        Kwdisplayservices.isTripleClick != nullptr && Kwdisplayservices.isTripleClick();
    KwField* holder = KwFieldFromObject(Kwselectionfield.getObject());
    // Another field's selection is cleared before this one changes, which keeps a single holder.
    if (holder != nullptr && holder != this)
        holder->clearSelection(true, true);
    bool list = getFlag(kKwFieldFlagListBehavior);
    bool multiple = getFlag(kKwFieldFlagMultipleHilites);
    if (list && ((EventModifiers() & kShift) == 0 || !multiple)) {
        // Toggling lists change only the pressed line; others start over from it.
        bool control = (EventModifiers() & kControl) != 0;
        // With Kwselectnew false the other hilites stay, and hiliteAtFocus toggles just the
        // pressed line.
        if (getFlag(kKwFieldFlagToggleHilites) ||
            (control && getFlag(kKwFieldFlagNoncontiguousHilites)))
            Kwselectnew = false;
        else if (unhiliteAll() > 1)
            layerRedrawAll();
        selection_start_ = selection_end_ = nullptr;
        setState(true, kKwFieldStateSelecting);
        setCaretAtPoint(x, y);
    } else if ((EventModifiers() & kShift) == 0) {
        int32_t start, end, hit_start, hit_end;
        // A press on selected, editable text keeps the selection, so that it can be dragged, and
        // starts no new one. The tests must stay in this order, since each call fills the
        // variables that the next ones compare.
        if (holder == this && !getFlag(kKwFieldFlagLockText) && !Kwselectbyline &&
            getSelectionRange(false, start, end) && start != end &&
            locateChunk(x, y, false, false, true, hit_start, hit_end) && hit_start >= start &&
            hit_start < end) {
            setState(true, kKwFieldStatePressInSelection);
            return;
        }
        clearSelection(true, true);
        setState(true, kKwFieldStateSelecting);
        setCaretAtPoint(x, y);
        // setCaretAtPoint has moved focused_ to the pressed paragraph by now, so both ends start
        // there, provided the gesture is still on.
        if (getState(kKwFieldStateSelecting))
            selection_start_ = selection_end_ = focused_;
    } else if (list) {
        Kwselectextending = true;
        if (selection_start_ == nullptr)
            selection_start_ = focused_;
        setState(true, kKwFieldStateSelecting);
        setCaretAtPoint(x, y);
    } else {
        Kwselectextending = true;
        bool selected = selection_start_ != nullptr &&
                        (selection_start_ != selection_end_ || selection_start_->isSelected());
        if (selected) {
            // The press lies beyond the focused end on the side of the other one, so the anchor
            // changes sides: with paragraphs 2 to 4 selected and the focus in 4, a press above 4
            // moves the focus to 2 and extends from there.
            int32_t cy = y - getContentTop(), y_offset = getParagraphY(focused_);
            bool above_end = focused_ == selection_end_ && cy < y_offset;
            bool below_start = focused_ == selection_start_ &&
                               cy >= y_offset + int32_t(focused_->getHeight(fixed_height_));
            if (above_end || below_start) {
                for (KwParagraph* paragraph = selection_start_;;) {
                    paragraph->swapAnchor();
                    if (paragraph == selection_end_)
                        break;
                    paragraph = paragraph->nextParagraph();
                }
                focused_ = above_end ? selection_start_ : selection_end_;
            }
        } else {
            // Nothing is selected yet, so the selection grows from the caret's paragraph.
            selection_start_ = selection_end_ = focused_;
        }
        setState(true, kKwFieldStateSelecting);
        setCaretAtPoint(x, y);
    }
    if (getFlag(kKwObjectFlagTraversalOn))
        Kwselectionfield.setObject(this);
    if (getFlag(kKwFieldFlagLockText) && !list)
        return;
    // In lists the goal x is left alone, as their caret is a frame as wide as the content.
    placeCaret(true, !list);
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwNAME("internal2"), Kwsyncrate);
}

// Continues the gesture to a new point. The old caret is removed first, and the new one scrolls
// into view, which lets a drag past the edge scroll the text.
void KwField::extendSelection(int32_t x, int32_t y) {
    if (getFlag(kKwFieldFlagNoAutoHilite))
        return;
    removeCaret();
    Kwselectextending = true;
    setCaretAtPoint(x, y);
    placeCaret(true, true);
}

void KwField::endSelection() {
    if (getFlag(kKwFieldFlagNoAutoHilite) || getOpenCount() == 0)
        return;
    setState(false, kKwFieldStateSelecting);
    // Kept before the flags are reset, because the line case below still needs it.
    bool by_line = Kwselectbyline;
    Kwselectbyword = Kwselectbyline = Kwselectextending = false;
    Kwselectnew = true;
    bool selected = selection_start_ != nullptr &&
                    (selection_start_ != selection_end_ || selection_start_->isSelected());
    // A press that selected nothing leaves a plain caret. Both ends become null, which
    // getSelectionRange reads as the focused paragraph.
    if (!selected) {
        selection_start_ = selection_end_ = nullptr;
        return;
    }
    // A line selection takes in the break after its last line.
    if (by_line && !getFlag(kKwFieldFlagListBehavior) && !selection_end_->isLastOfField()) {
        // The end moves to position 0 of the next paragraph. With "abc" and "de", a line selection
        // of the first becomes 0 to 4 instead of 0 to 3. The third argument stays false if the
        // selection also starts in this paragraph.
        KwParagraph* end = selection_end_;
        int32_t start, stop;
        end->getSelection(start, stop);
        end->setSelection(start, end->getLength(), end != selection_start_, true);
        selection_end_ = end->nextParagraph();
        selection_end_->setSelection(0, 0, true, false);
    }
    offerSelection();
    int32_t x, y;
    getMousePoint(x, y);
    // The selection has changed under a pointer that may not move again, so its shape is updated
    // at once.
    if (!getFlag(kKwFieldFlagLockText) && KwRectangleContainsPoint(getRect(), x, y))
        setCursorShape(x, y, true);
}

// Over the selection the pointer shows that the text may be dragged away; elsewhere the text
// cursor shows.
void KwField::setCursorShape(int32_t x, int32_t y, bool end_inside) {
    constexpr uint32_t kCursorOverSelection = 1, kCursorText = 9;
    KwStack* stack = KwStackFromObject(getStack().getObject());
    if (stack == nullptr)
        return;
    int32_t start, end, hit_start, hit_end;
    // The order matters, as each call fills what the later tests read. With 3 to 7 selected, a hit
    // at 7 counts as over the selection only with end_inside, which endSelection passes because
    // the pointer often rests right at the new end.
    bool over = getSelectionRange(false, start, end) && start != end &&
                locateChunk(x, y, false, false, false, hit_start, hit_end) &&
                hit_start >= start && (end_inside ? hit_start <= end : hit_start < end);
    stack->setCursor(over ? kCursorOverSelection : kCursorText, false);
}
