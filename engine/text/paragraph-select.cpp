// Selecting with the pointer: a press puts the caret (or, clicked twice or three times, selects a
// word or the whole paragraph), a drag carries the selection on from its anchor, and a drag that
// leaves the paragraph sends the field on to the one above or below with the paragraph selected
// to its edge.
#include "base/display-services.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>

namespace {

bool ShiftHeld() {
    return Kwdisplayservices.eventModifiers != nullptr &&
           (Kwdisplayservices.eventModifiers() & 0x01) != 0;
}

} // namespace

void KwParagraph::clearSelectionState() {
    resetSelectionIndices();
    state_ &= ~(kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd);
}

int32_t KwParagraph::selectAtPoint(int32_t x, int32_t y, int32_t fixed_height, bool extending,
                                   bool by_word, bool by_paragraph, int32_t previous,
                                   bool is_first, bool is_last, bool clear_first) {
    if (!layout())
        return 0;
    SelectionMark mark = markSelection();
    int32_t answer = 0;
    if (y < 0) {
        answer = takePointAbove(extending, is_first, clear_first);
    } else if (y >= int32_t(getHeight(fixed_height))) {
        answer = takePointBelow(extending, is_last, clear_first);
    } else if (KwLine* line = getLineAtY(fixed_height, y)) {
        if (!getVGrid())
            x -= getLineX(line);
        int32_t index = line->getIndexAtX(float(x), caret_after_);
        takePointInside(index, extending, by_word, by_paragraph, previous, clear_first);
    }
    markSelectionChange(mark);
    return answer;
}

int32_t KwParagraph::takePointAbove(bool extending, bool is_first, bool clear_first) {
    int32_t length = getLength();
    if (!extending) {
        if (clear_first)
            clearSelectionState();
        if (!is_first)
            return -1;
        // Above the field's text: the caret goes to its very start, which a drag extends from.
        focused_index_ = start_index_ = end_index_ = 0;
        setAnchor(0, false);
        return 0;
    }
    if ((state_ & kKwParagraphSelectedFromStart) != 0) {
        if (is_first)
            return 0;
        // A selection that came in from above draws back out of the paragraph. One anchored
        // here, or below, stays selected from the start.
        if (anchor_is_edge_ && anchor_index_ == 0) {
            clearSelectionState();
            return -1;
        }
    }
    if (anchor_index_ == kKwNoIndex) {
        // Passed over on the way up from below: all of it.
        setAnchor(length, true);
        state_ |= kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd;
        start_index_ = focused_index_ = 0;
        end_index_ = length;
        return -1;
    }
    state_ |= kKwParagraphSelectedFromStart;
    if (!(anchor_is_edge_ && anchor_index_ == length))
        state_ &= ~kKwParagraphSelectedToEnd;
    start_index_ = focused_index_ = 0;
    end_index_ = std::clamp(anchor_index_, 0, length);
    return -1;
}

int32_t KwParagraph::takePointBelow(bool extending, bool is_last, bool clear_first) {
    int32_t length = getLength();
    if (!extending) {
        if (clear_first)
            clearSelectionState();
        if (!is_last)
            return 1;
        focused_index_ = start_index_ = end_index_ = length;
        setAnchor(length, false);
        return 0;
    }
    if ((state_ & kKwParagraphSelectedToEnd) != 0) {
        if (is_last)
            return 0;
        if (anchor_is_edge_ && anchor_index_ == length) {
            clearSelectionState();
            return 1;
        }
    }
    if (anchor_index_ == kKwNoIndex) {
        setAnchor(0, true);
        state_ |= kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd;
        start_index_ = 0;
        end_index_ = focused_index_ = length;
        return 1;
    }
    state_ |= kKwParagraphSelectedToEnd;
    if (!(anchor_is_edge_ && anchor_index_ == 0))
        state_ &= ~kKwParagraphSelectedFromStart;
    start_index_ = std::clamp(anchor_index_, 0, length);
    end_index_ = focused_index_ = length;
    return 1;
}

void KwParagraph::takePointInside(int32_t index, bool extending, bool by_word, bool by_paragraph,
                                  int32_t previous, bool clear_first) {
    int32_t length = getLength();
    uint8_t both = kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd;
    if (!extending) {
        int32_t start = index, end = index;
        if (by_paragraph) {
            start = 0;
            end = length;
        } else if (by_word) {
            getWordRange(index, start, end);
        }
        state_ &= ~both;
        start_index_ = start;
        end_index_ = end;
        setAnchor(start, false);
        focused_index_ = by_word || by_paragraph ? end : index;
        return;
    }
    if (anchor_index_ == kKwNoIndex) {
        // A drag that came in from another paragraph keeps the edge it crossed; a shift-click
        // with no anchor yet extends from the caret.
        if (previous < 0)
            setAnchor(length, true);
        else if (previous > 0)
            setAnchor(0, true);
        else
            setAnchor(std::clamp(focused_index_, 0, length), false);
    } else if (clear_first && !anchor_is_edge_ && ShiftHeld() && start_index_ != kKwNoIndex &&
               end_index_ != kKwNoIndex && start_index_ != end_index_) {
        // A shift-click on the other side of the anchor keeps the selection's far end: the
        // anchor moves there.
        if (anchor_index_ == start_index_ && index < anchor_index_)
            setAnchor(end_index_, false);
        else if (anchor_index_ == end_index_ && index > anchor_index_)
            setAnchor(start_index_, false);
    }
    int32_t anchor = std::clamp(anchor_index_, 0, length);
    int32_t start = std::min(anchor, index), end = std::max(anchor, index);
    if (by_paragraph) {
        start = 0;
        end = length;
    } else if (by_word) {
        // Whole words at the pointer's end, and the word the anchor stood in stays selected
        // whichever side the drag goes (an edge is a word's end already).
        int32_t word_start = 0, word_end = 0;
        getWordRange(index, word_start, word_end);
        start = std::min(start, word_start);
        end = std::max(end, word_end);
        if (!anchor_is_edge_) {
            getWordRange(anchor, word_start, word_end);
            start = std::min(start, word_start);
            end = std::max(end, word_end);
        }
    }
    start_index_ = start;
    end_index_ = end;
    focused_index_ = index >= anchor ? end : start;
    // Only an edge anchor keeps the selection running on past the paragraph's end it stands for.
    state_ &= ~both;
    if (anchor_is_edge_)
        state_ |= anchor == 0 ? kKwParagraphSelectedFromStart : kKwParagraphSelectedToEnd;
}
