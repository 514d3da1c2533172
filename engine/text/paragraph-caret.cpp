// The caret and the pointer on a laid-out paragraph: x positions of indices on a line, the index
// under a point, the caret's rectangle, moving the caret and deleting by a movement.
#include "base/text-style.h"
#include "text/field.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>

namespace {

bool SameText(KwStringRef left, KwStringRef right) {
    // Null matches only null, so two links without a text count as the same link.
    if (left == nullptr || right == nullptr)
        return left == right;
    return KwStringIsEqualTo(left, right, kKwStringOptionExact);
}

bool IsLink(const KwBlock* block) {
    uint16_t style = 0;
    return block->getTextStyle(style) && (style & kKwTextStyleLink) != 0;
}

} // namespace

// --- positions on a line ---

float KwLine::getCursorX(int32_t index, bool caret_after) {
    // Walks the blocks in their linked order and stops before testing the last one, which
    // therefore takes each index that no earlier block claims, such as one past the line's end.
    KwBlock* block = first_block_;
    while (block != last_block_) {
        bool last_of_segment = block == block->getSegment()->getLastBlock();
        if (index < block->getEnd() && index >= block->getIndex())
            break;
        // An index where two blocks meet belongs to both. With blocks 0-5 and 5-9, index 5 is
        // placed in the first when caret_after is set and in the second when not. At the end of a
        // segment the next segment gets it either way.
        if (index == block->getEnd() && caret_after && !last_of_segment)
            break;
        block = block->nextBlock();
    }
    return block->getSegment()->getLeftX() + block->getCursorX(index);
}

int32_t KwLine::getIndexAtX(float x, bool caret_after) {
    KwBlock* target = nullptr;
    KwTextSegment* target_segment = first_segment_;
    // Three tries per segment: a block under x, then the empty part of the segment beside its
    // text, then the next segment. If nothing matches, the last block looked at remains the
    // target.
    for (KwTextSegment* segment = first_segment_;; segment = segment->nextSegment()) {
        float text_left = segment->getLeftX(), text_right = segment->getRightX();
        for (KwBlock* block = segment->getFirstBlock();; block = block->nextBlock()) {
            float left = text_left + block->getX();
            target = block;
            target_segment = segment;
            // The right edge is excluded, so an x where two blocks touch is claimed by one of them
            // only.
            if (x >= left && x < left + block->getWidth(nullptr))
                goto found;
            if (block == segment->getLastBlock())
                break;
        }
        if (x >= float(segment->getLeft()) && x < float(segment->getRight())) {
            if (x < text_left) {
                // The visual order counts here, not the logical one: with right-to-left text the
                // leftmost block need not be the first.
                target = segment->getFirstVisualBlock();
                if (segment != first_segment_) {
                    KwTextSegment* previous = segment->previousSegment();
                    // The gap between two texts is split at its middle. With the previous text
                    // ending at 40 and this one starting at 60, x = 45 goes to the previous and x
                    // = 50 stays here.
                    if (x < (previous->getRightX() + text_left) / 2) {
                        target = previous->getLastVisualBlock();
                        target_segment = previous;
                    }
                }
            } else {
                target = segment->getLastVisualBlock();
                if (segment != last_segment_) {
                    KwTextSegment* next = segment->nextSegment();
                    // The middle itself goes to the right-hand text, in agreement with the test
                    // above, so both sides of a gap give the same answer.
                    if (x >= (text_right + next->getLeftX()) / 2) {
                        target = next->getFirstVisualBlock();
                        target_segment = next;
                    }
                }
            }
            goto found;
        }
        if (segment == last_segment_)
            break;
    }
found:
    // A block measures from the left edge of its segment's text, so x is moved there first; target
    // and target_segment must change together.
    return target->getIndexAtX(x - target_segment->getLeftX(), false, target == last_block_,
                               caret_after);
}

// --- hit testing ---

int32_t KwParagraph::caretIndexAtPoint(int32_t x, int32_t y, int32_t fixed_height) {
    if (!layout())
        return 0;
    KwLine* line = getLineAtY(fixed_height, y);
    if (line == nullptr)
        return 0;
    // Line positions start at the line's own x, except in a vertical grid, where no line offset is
    // applied. getCaretRect and getIndexPosition add the offset back under the same condition.
    if (!getVGrid())
        x -= getLineX(line);
    return line->getIndexAtX(float(x), caret_after_);
}

void KwParagraph::hitTest(int32_t x, int32_t y, int32_t fixed_height, bool word_mode, bool exact,
                          int32_t& r_start, int32_t& r_end) {
    // The empty range 0, 0 is the answer for a miss, so it is set before the first early return.
    r_start = r_end = 0;
    if (!layout())
        return;
    KwLine* line = getLineAtY(fixed_height, y);
    if (line == nullptr)
        return;
    if (!getVGrid())
        x -= getLineX(line);
    int32_t index = line->getIndexAtX(float(x), caret_after_);
    if (x < 0 || x >= line->getWidth()) {
        // Left of the text is a miss. Right of it is a miss only for an exact test; otherwise the
        // range runs from the index found to the line's end.
        if (exact || x < 0)
            return;
        int32_t start = 0, length = 0;
        line->getRange(start, length);
        r_start = index;
        r_end = start + length;
        return;
    }
    if (!word_mode) {
        r_start = index;
        r_end = nextGraphemeBoundary(index);
        return;
    }
    KwBlock* block = findBlock(index, false, false);
    if (block != nullptr && IsLink(block)) {
        KwStringRef link = block->getLinkText();
        KwBlock* first = block;
        // A link can be split over several blocks by other styles. The range grows both ways while
        // the neighbours are links with the same text, so the whole link is returned and a
        // different link next to it is not.
        while (!first->isFirstBlock() && IsLink(first->previousBlock()) &&
               SameText(first->previousBlock()->getLinkText(), link))
            first = first->previousBlock();
        KwBlock* last = block;
        while (!last->isLastBlock() && IsLink(last->nextBlock()) &&
               SameText(last->nextBlock()->getLinkText(), link))
            last = last->nextBlock();
        r_start = first->getIndex();
        r_end = last->getEnd();
        return;
    }
    if (KwUnicodeIsWhitespace(codepointAt(index))) {
        // White space gives an empty range at the index, unlike a miss, which gives 0, 0.
        r_start = r_end = index;
        return;
    }
    getWordRange(index, r_start, r_end);
}

void KwParagraph::getWordRange(int32_t index, int32_t& r_start, int32_t& r_end) const {
    // The search starts one past the index so that the first letter of a word finds its own word:
    // in "one two", index 4 looks back from 5 and gets 4, not 0.
    r_start = prevWordBoundary(index + 1, kKwBasicLocale);
    // When the boundary found lies past the index or on white space, the range starts at the index
    // itself.
    if (r_start > index || KwUnicodeIsWhitespace(codepointAt(r_start)))
        r_start = index;
    // The maximum keeps the range from being reversed if no later boundary comes back.
    r_end = std::max(r_start, nextWordBoundary(r_start, kKwBasicLocale));
}

// --- the caret ---

bool KwParagraph::getCaretRect(KwParagraphBox& r_rect, int32_t index, int32_t fixed_height,
                               bool with_extras, uint8_t kind) {
    if (getLines() == nullptr || needs_layout_) {
        // Without lines noflowLayout() is used, with stale lines the full layout(); lines that are
        // up to date are used as they are.
        if (!(getLines() == nullptr ? noflowLayout() : layout()))
            return false;
    }
    // A negative index asks for the caret at the focus.
    if (index < 0)
        index = focused_index_;
    KwLine* first = getLines();
    KwLine* line = first;
    int32_t y = getTopExtra() + 1;
    for (;;) {
        int32_t start = 0, length = 0;
        line->getRange(start, length);
        // The lines form a ring, so the last one is known by its successor being the first. An
        // index at a line's end goes to the start of the next line; only the last line keeps its
        // end.
        bool last = line->nextLine() == first;
        if (last || index < start + length)
            break;
        y += getLineHeight(line, fixed_height);
        line = line->nextLine();
    }
    int32_t height = getLineHeight(line, fixed_height) - 2;
    // The lower half shows the other side of the index. Where text directions meet, the two sides
    // have different x positions, and the two halves mark both.
    bool after = kind == kKwCaretLower ? !caret_after_ : caret_after_;
    float x = line->getCursorX(index, after);
    if (!getVGrid())
        x += float(getLineX(line));
    if (with_extras) {
        // The first line grows up over the top extra and the last one down over the bottom extra;
        // a single line grows both ways. With a top extra of 4, y goes from 5 to 1 and a height of
        // 18 becomes 22.
        if (line == first) {
            y -= getTopExtra();
            height += getTopExtra();
        }
        if (line->nextLine() == first)
            height += getBottomExtra();
    }
    if (kind == kKwCaretUpper) {
        height /= 2;
    } else if (kind == kKwCaretLower) {
        // The lower half moves down before the height is halved, so it starts where the upper one
        // ends: y 1 and height 22 give 1 to 12 and 12 to 23.
        y += height / 2;
        height /= 2;
    }
    r_rect = {int32_t(std::floor(x)), y, 1, height};
    return true;
}

bool KwParagraph::getIndexPosition(int32_t index, int32_t fixed_height, int32_t& r_y,
                                   int32_t& r_x) {
    if (!layout())
        return false;
    KwLine* target = getLineAtIndex(index);
    if (target == nullptr)
        return false;
    // This is the top of the line without the caret's one-pixel inset. Both results are written
    // only once the line is found, so they are unchanged on false.
    r_y = getTopExtra();
    for (KwLine* line = getLines(); line != target; line = line->nextLine())
        r_y += getLineHeight(line, fixed_height);
    float x = target->getCursorX(index, caret_after_);
    if (!getVGrid())
        x += float(getLineX(target));
    r_x = int32_t(x);
    return true;
}

// --- moving ---

int32_t KwParagraph::prevSentenceBoundary(int32_t index) const {
    if (index <= 0)
        return 0;
    // An index past the end is searched from the end, and a search that finds nothing answers the
    // start of the text.
    int32_t boundary = findBoundary(kKwBreakIteratorTypeSentence, std::min(index, getLength()),
                                    kKwBasicLocale, false);
    return boundary < 0 ? 0 : boundary;
}

int32_t KwParagraph::nextSentenceBoundary(int32_t index) const {
    int32_t length = getLength();
    if (index >= length)
        return length;
    int32_t boundary =
        findBoundary(kKwBreakIteratorTypeSentence, std::max(index, 0), kKwBasicLocale, true);
    return boundary < 0 ? length : boundary;
}

uint8_t KwParagraph::move(uint8_t code, bool logical_only) {
    // Visual movement is handed to moveVisual, which calls back with logical_only set; without
    // that argument the two would call each other endlessly.
    if (!logical_only && owner_ != nullptr &&
        owner_->getCursorMovement() == kKwCursorMovementVisual)
        return moveVisual(code);
    int32_t length = getLength();
    bool left_to_right = true;
    if (KwBlock* block = findBlock(focused_index_, false, true))
        left_to_right = block->getLevel() % 2 == 0;
    switch (code) {
    case kKwMoveLeft:
    case kKwMoveWordLeft:
    case kKwMoveRight:
    case kKwMoveWordRight:
        // Relies on the enum placing each logical code right after its visual one; reordering the
        // codes would break this.
        code++; // the logical move of the same unit
        break;
    default:
        break;
    }
    bool backward = code == kKwMoveBack || code == kKwMoveWordBack;
    bool forward = code == kKwMoveForward || code == kKwMoveWordForward;
    // Back is leftwards in left-to-right text and forward is leftwards in right-to-left text. The
    // side is recorded even when the caret turns out to be unable to move.
    if (backward || forward)
        moved_left_ = backward == left_to_right;
    switch (code) {
    case kKwMoveBack:
        // After a step back, an index where two blocks meet is shown with the block that follows
        // it, after a step forward with the one before; getCursorX reads it this way.
        caret_after_ = false;
        if (focused_index_ == 0)
            return kKwMoveBack;
        focused_index_ = prevGraphemeBoundary(focused_index_);
        return 0;
    case kKwMoveWordBack: {
        caret_after_ = false;
        if (focused_index_ == 0)
            return kKwMoveBack;
        int32_t index = focused_index_;
        // White space before the caret is skipped first, so that from the end of "one two " the
        // caret goes to 4, the start of "two".
        while (index > 0 && KwUnicodeIsWhitespace(codepointAt(prevCharIndex(index))))
            index = prevGraphemeBoundary(index);
        focused_index_ = prevWordBoundary(index);
        return 0;
    }
    case kKwMoveParagraphStart:
        // At the start already, this move gives its code back, while kKwMoveStart below answers 0
        // in the same place.
        if (focused_index_ == 0)
            return kKwMoveParagraphStart;
        focused_index_ = 0;
        return 0;
    case kKwMoveStart:
        focused_index_ = 0;
        return 0;
    case kKwMoveForward:
        caret_after_ = true;
        if (focused_index_ >= length)
            return kKwMoveForward;
        focused_index_ = nextGraphemeBoundary(focused_index_);
        return 0;
    case kKwMoveWordForward: {
        caret_after_ = true;
        // At the end the answer is the plain forward code, not the word code, as with the word
        // move back at the start.
        if (focused_index_ >= length)
            return kKwMoveForward;
        int32_t index = focused_index_;
        // The move ends behind a word: from 3 in "one two" the space is skipped to 4 and the
        // boundary after it is 7.
        while (index < length && KwUnicodeIsWhitespace(codepointAt(index)))
            index = nextGraphemeBoundary(index);
        focused_index_ = nextWordBoundary(index);
        return 0;
    }
    case kKwMoveParagraphEnd:
        if (focused_index_ >= length)
            return kKwMoveParagraphEnd;
        focused_index_ = length;
        return 0;
    case kKwMoveEnd:
        focused_index_ = length;
        return 0;
    // The larger unit is the sentence: back to the start of the sentence (the one before at a
    // sentence's start), forward to the start of the next; the code comes back when the caret
    // cannot move.
    case kKwMoveSentenceBack: {
        int32_t index = prevSentenceBoundary(focused_index_);
        if (index == focused_index_)
            return kKwMoveSentenceBack;
        focused_index_ = index;
        return 0;
    }
    case kKwMoveSentenceForward: {
        int32_t index = nextSentenceBoundary(focused_index_);
        if (index == focused_index_)
            return kKwMoveSentenceForward;
        focused_index_ = index;
        return 0;
    }
    default:
        return 0;
    }
}

uint8_t KwParagraph::moveVisual(uint8_t code) {
    bool leftwards = code == kKwMoveLeft || code == kKwMoveWordLeft;
    if (!leftwards && code != kKwMoveRight && code != kKwMoveWordRight)
        return move(code, true);
    // Visual neighbours are known only after layout. Without a layout or a block the move falls
    // back to the logical order.
    KwBlock* block = layout() ? findBlock(focused_index_, false, true) : nullptr;
    if (block == nullptr)
        return move(code, true);
    bool right_to_left = block->getLevel() % 2 != 0;
    int32_t start = block->getIndex(), end = block->getEnd();
    // The edge on the side of the movement: moving left, it is the start of a left-to-right block
    // but the end of a right-to-left one. Moving right it is the other way round.
    bool at_edge = focused_index_ == (leftwards == right_to_left ? end : start);
    if (at_edge && (code == kKwMoveLeft || code == kKwMoveRight)) {
        if (KwBlock* beside = leftwards ? block->prevVisual() : block->nextVisual()) {
            // Into the run beside: its edge that faces this block shows where the caret is, so
            // the caret goes one grapheme in from it. Past a tab the facing edge stands apart
            // and is the step itself, unless it is the caret's own index.
            bool at_start = (beside->getLevel() % 2 != 0) == leftwards;
            int32_t edge = at_start ? beside->getIndex() : beside->getEnd();
            // Example: moving right from 5 out of a left-to-right block 0-5 into a right-to-left
            // block 5-9 of the same segment, the facing edge is 9, so the caret goes to 8 when the
            // last grapheme is one unit long.
            if (beside->getSegment() == block->getSegment() || edge == focused_index_)
                edge = at_start ? nextGraphemeBoundary(edge) : prevGraphemeBoundary(edge);
            caret_after_ = !at_start;
            focused_index_ = edge;
            moved_left_ = leftwards;
            return 0;
        }
    }
    uint8_t logical;
    // Inside a block, and for word moves, the side becomes a logical direction: left is forward in
    // right-to-left text and back otherwise.
    if (code == kKwMoveWordLeft || code == kKwMoveWordRight)
        logical = leftwards == right_to_left ? kKwMoveWordForward : kKwMoveWordBack;
    else
        logical = leftwards == right_to_left ? kKwMoveForward : kKwMoveBack;
    uint8_t answer = move(logical, true);
    // The side asked for replaces the one that move() worked out from the text direction.
    moved_left_ = leftwards;
    return answer;
}

// --- deleting ---

int32_t KwParagraph::deleteByMovement(uint8_t code, KwParagraph*& r_deleted) {
    // Answers -1 when there is nothing before the focus to delete, 1 when there is nothing after
    // it, and 0 otherwise. r_deleted stays null when no text is removed.
    r_deleted = nullptr;
    int32_t length = getLength();
    int32_t focus = focused_index_;
    // A range test on the codes: the backward deletes must stay next to each other in the enum.
    if (focus == 0 && code >= kKwDeleteMoveBack && code <= kKwDeleteMoveWordBack)
        return -1;
    if (focus >= length && (code == kKwDeleteMoveForward || code == kKwDeleteMoveWordForward))
        return 1;
    int32_t start = focus, end = focus;
    switch (code) {
    case kKwDeleteMoveBack:
        start = prevGraphemeBoundary(focus);
        break;
    case kKwDeleteMoveMark:
        deleteLastMark(r_deleted);
        return 0;
    case kKwDeleteMoveWordBack:
        // The white space goes together with the word before it: in "one two  " with the focus at
        // 9, start moves to 7 and then to 4, and 4 to 9 is deleted.
        while (start > 0 && KwUnicodeIsWhitespace(codepointAt(prevCharIndex(start))))
            start = prevCharIndex(start);
        start = prevWordBoundary(start);
        break;
    case kKwDeleteMoveForward:
        end = nextGraphemeBoundary(focus);
        break;
    case kKwDeleteMoveWordForward:
        while (end < length && KwUnicodeIsWhitespace(codepointAt(end)))
            end = nextCharIndex(end);
        end = nextWordBoundary(end);
        break;
    case kKwDeleteMoveToLineStart: {
        int32_t line_end = 0;
        // If layout fails, start is still the focus, the range is empty and nothing is deleted.
        if (layout())
            getLineRange(focus, start, line_end);
        if (start > focus)
            start = focus;
        break;
    }
    case kKwDeleteMoveToEnd:
        end = length;
        break;
    default:
        return 0;
    }
    deleteRangeForUndo(start, end, r_deleted);
    return 0;
}

void KwParagraph::deleteRangeForUndo(int32_t start, int32_t end, KwParagraph*& r_deleted) {
    if (start >= end)
        return;
    // The copy has to be taken while the text is still there. The caller receives it through
    // r_deleted.
    r_deleted = copyRange(start, end);
    deleteRange(start, end, kKwDeleteLeaveNothing);
    focused_index_ = start;
    // Lines are marked by hand at the point of the deletion only when the paragraph is not already
    // flagged as having changed blocks.
    if ((state_ & kKwParagraphBlocksChanged) == 0)
        markLinesDirty(start, start);
}

// The grapheme before the focus becomes its canonical decomposition without its last code point,
// so that a letter keeps its other marks.
bool KwParagraph::deleteLastMark(KwParagraph*& r_deleted) {
    int32_t focus = focused_index_;
    int32_t start = prevGraphemeBoundary(focus);
    KwStringRef grapheme = nullptr, decomposed = nullptr;
    if (!KwStringCopySubstring(getText(), uindex_t(start), uindex_t(focus - start), grapheme))
        return false;
    // An e with a dot below and a circumflex decomposes to three code points; dropping the last
    // leaves the e with its dot. A plain letter has only one, so kept is 0 and the letter goes
    // entirely.
    bool ok = KwStringNormalizedCopyNFD(grapheme, decomposed);
    KwValueRelease(grapheme);
    if (!ok)
        return false;
    int32_t decomposed_length = int32_t(KwStringGetLength(decomposed));
    int32_t kept = decomposed_length - 1;
    // A last code point outside the basic plane takes two units. When the unit cut off is the
    // trail surrogate, the lead must go too, or half a pair would be left.
    if (kept > 0 && KwUnicodeIsTrailSurrogate(KwStringGetCharAtIndex(decomposed, uindex_t(kept))))
        kept--;
    // The copy holds the whole grapheme as it was, although part of it is put back below.
    r_deleted = copyRange(start, focus);
    deleteRange(start, focus, kKwDeleteLeaveNothing);
    // insertText is given no position, so the focus is set first. Afterwards the focus follows the
    // count actually inserted, not the count asked for.
    focused_index_ = start;
    uint32_t inserted = insertText(decomposed, 0, uint32_t(std::max(kept, 0)));
    KwValueRelease(decomposed);
    focused_index_ = start + int32_t(inserted);
    return true;
}

// --- extents ---

void KwParagraph::getRangeExtents(int32_t& x_start, int32_t& x_end, int32_t& r_left,
                                  int32_t& r_right) {
    // Left greater than right is the answer for a range that touches no line here.
    r_left = INT32_MAX;
    r_right = INT32_MIN;
    int32_t length = getLength();
    if (layout() && getLines() != nullptr && x_start <= length && x_end >= 0) {
        KwLine* first = getLines();
        KwLine* line = first;
        do {
            int32_t line_start = 0, line_length = 0;
            line->getRange(line_start, line_length);
            int32_t line_end = line_start + line_length;
            // Trailing white space at the line's end does not count.
            while (line_end > line_start && KwUnicodeIsWhitespace(codepointAt(line_end - 1)))
                line_end--;
            bool is_last = line->nextLine() == first;
            int32_t from = std::max(x_start, line_start), to = std::min(x_end, line_end);
            // A range that starts at a line's end belongs to the next line, but on the last.
            bool meets = x_start < line_start + line_length || (is_last && x_start <= line_end);
            // An empty range still passes from <= to, so a bare position is measured as well.
            if (from <= to && meets) {
                int32_t x = getVGrid() ? 0 : getLineX(line);
                float a = float(x) + line->getCursorX(from, true);
                float b = float(x) + line->getCursorX(to, false);
                // In right-to-left text the start of the range lies right of its end, hence the
                // minimum and maximum. Rounding goes outwards so that no part of a pixel is lost.
                r_left = std::min(r_left, int32_t(std::floor(std::min(a, b))));
                r_right = std::max(r_right, int32_t(std::ceil(std::max(a, b))));
            }
            line = line->nextLine();
        } while (line != first);
    }
    // The range is moved into the next paragraph's indices, one more than the length for the break
    // between them: 3 to 20 with a length of 10 becomes -8 to 9. This happens even when layout
    // fails, so a walk over paragraphs stays in step.
    x_start -= length + 1;
    x_end -= length + 1;
}

bool KwParagraph::getDirtyRect(int32_t fixed_height, KwParagraphBox& r_rect) {
    // A width of -1 with a result of true means that no line is dirty; false means that there are
    // no lines to look at.
    r_rect = {0, 0, -1, 0};
    if (!layout() || getLines() == nullptr)
        return false;
    int32_t text_x = 0, text_width = 0;
    getContentRect(text_x, text_width);
    int32_t left = INT32_MAX, right = INT32_MIN, top = -1, bottom = 0;
    int32_t y = getTopExtra();
    KwLine* first = getLines();
    KwLine* line = first;
    do {
        int32_t height = getLineHeight(line, fixed_height);
        if (line->getDirtyWidth() != 0) {
            int32_t x = text_x + getLineOffset(text_width, line);
            left = std::min(left, x);
            right = std::max(right, x + int32_t(std::ceil(line->getDirtyWidth())));
            int32_t own = int32_t(std::ceil(line->getHeight()));
            // The first line starts at 0 and not below the top extra, so that space is covered
            // too.
            int32_t line_top = line == first ? 0 : y;
            // A line taller than the fixed height sticks out at the top: 20 high in 16 starts 4
            // higher.
            if (fixed_height != 0 && fixed_height < own)
                line_top -= own - fixed_height;
            if (top < 0 || line_top < top)
                top = line_top;
            // Lines are visited downwards, so the last dirty one sets the bottom; the paragraph's
            // last line adds the bottom extra.
            bottom = y + height + (line->nextLine() == first ? getBottomExtra() : 0);
        }
        y += height;
        line = line->nextLine();
    } while (line != first);
    if (right == INT32_MIN)
        return true;
    r_rect = {left, top, right - left, bottom - top};
    return true;
}
