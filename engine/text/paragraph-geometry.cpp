// The box around a paragraph's lines: spacing, padding, borders, indents and cell padding; where
// each line starts; the paragraph's width and height; and the lines at an index or a y.
#include "text/field.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>

namespace {

// A paragraph without a field has none of the field's flags, so callers need no null test of their
// own.
bool FieldHas(const KwParagraph& paragraph, uint32_t flag) {
    return paragraph.getOwner() != nullptr && paragraph.getOwner()->getFlag(flag);
}

} // namespace

// Without a field the paragraph counts as both first and last, so the merge tests return before
// asking for a neighbour.
bool KwParagraph::isFirstOfField() const {
    return owner_ == nullptr || owner_->getParagraphs() == this;
}

bool KwParagraph::isLastOfField() const {
    // The paragraphs form a ring, so the last is the one whose next is the field's first.
    return owner_ == nullptr || nextParagraph() == owner_->getParagraphs();
}

// The paragraph's own padding wins. Otherwise only a vertical grid inherited from the field gives
// cell padding: a left margin of 5 gives 2, and a margin of 2 gives 0.
uint16_t KwParagraph::getCellPadding() const {
    if (hasAttribute(kKwParagraphAttrPadding))
        return getPadding();
    if (hasAttribute(kKwParagraphAttrVGrid) || !FieldHas(*this, kKwFieldFlagVGrid))
        return 0;
    return uint16_t(std::max(0, owner_->getLeftMargin() - 3));
}

// Two paragraphs share one edge when no space separates them, their border widths match and the
// upper one has a horizontal grid. Drawing and the border heights both rest on this answer.
bool KwParagraph::mergesWithPrevious() const {
    if (getSpaceAbove() != 0 || isFirstOfField())
        return false;
    const KwParagraph* previous = previousParagraph();
    return previous->getSpaceBelow() == 0 && previous->getBorderWidth() == getBorderWidth() &&
           previous->getHGrid();
}

bool KwParagraph::mergesWithNext() const {
    if (getSpaceBelow() != 0 || isLastOfField())
        return false;
    const KwParagraph* next = nextParagraph();
    // Unlike mergesWithPrevious, this is false whenever the field itself has the horizontal grid.
    return next->getSpaceAbove() == 0 && next->getBorderWidth() == getBorderWidth() &&
           next->getHGrid() && !FieldHas(*this, kKwFieldFlagHGrid);
}

// The room kept above the text for the border or grid line. With a border of 3 this is 3, or 1
// when merged; with no border a grid still reserves 1. A fixed line height adds no room for the
// grid, so those last two become 0.
int32_t KwParagraph::getTopBorder() const {
    int32_t border = getBorderWidth();
    if (!getHGrid())
        return border;
    bool fixed = FieldHas(*this, kKwFieldFlagFixedLineHeight);
    if (mergesWithPrevious())
        return fixed ? 0 : 1;
    return fixed ? border : std::max(border, 1);
}

int32_t KwParagraph::getBottomBorder() const {
    int32_t border = getBorderWidth();
    if (!getHGrid())
        return border;
    // The shared line is accounted for in the next paragraph's top border, so counting it here
    // would double it.
    if (mergesWithNext())
        return 0;
    return FieldHas(*this, kKwFieldFlagFixedLineHeight) ? border : std::max(border, 1);
}

int32_t KwParagraph::getLeftExtra() const {
    int32_t extra;
    if (isListParagraph()) {
        int32_t indent = hasAttribute(kKwParagraphAttrFirstIndent)
                             ? std::min<int32_t>(getFirstIndent(), 0)
                             : int32_t(getListIndent()) * getListDepth();
        extra = indent + getLeftIndent();
    } else {
        int32_t first = getVGrid() ? 0 : getFirstIndent();
        // A negative first indent moves the whole box left, and getLineOffset moves the later
        // lines back. With a left indent of 30 and a first indent of -20, the box starts at 10,
        // the first line at 10 and the others at 30.
        extra = getLeftIndent() + std::min(first, 0);
    }
    return extra + getBorderWidth() + getCellPadding();
}

int32_t KwParagraph::getRightExtra() const {
    return getRightIndent() + getBorderWidth() + getCellPadding();
}

int32_t KwParagraph::getTopExtra() const {
    return getSpaceAbove() + getPadding() + getTopBorder();
}

int32_t KwParagraph::getBottomExtra() const {
    return getSpaceBelow() + getPadding() + getBottomBorder();
}

// A nonzero fixed height overrides the measured one; otherwise a part pixel counts as a full row,
// so 14.2 becomes 15.
int32_t KwParagraph::getLineHeight(const KwLine* line, int32_t fixed_height) {
    if (fixed_height != 0)
        return fixed_height;
    return int32_t(std::ceil(line->getHeight()));
}

int32_t KwParagraph::getLineOffset(int32_t available, const KwLine* line) const {
    bool grid = getVGrid();
    int32_t offset = 0;
    if (isListParagraph()) {
        // List lines are all moved by the label indent, which leaves the label its own gap and
        // lines up the wrapped text.
        offset = getListLabelIndent();
        available -= offset;
    } else if (!grid) {
        int32_t first = getFirstIndent();
        bool is_first = line == getLines();
        if (first < 0 && !is_first)
            offset = -first;
        else if (first > 0 && is_first)
            offset = first;
        available -= offset;
    }
    if (!grid && !getDontWrap())
        return offset + line->getAlignOffset();
    int32_t width = line->getWidth();
    if (width < available) {
        if (getTextAlign() == 1)
            offset += (available - width) / 2;
        else if (getTextAlign() == 2)
            offset += available - width;
    }
    return offset;
}

// Works inward from the paragraph's outer rectangle to the text box, then outward again to the
// border box. With y 0, height 60, space 6, padding 4 and border 1 on both ends, the text runs
// from 11 for 38 and the border from 6 for 48. Callers that pass height 0 should read only x and
// width.
void KwParagraph::getBoxes(int32_t x, int32_t y, int32_t content_width, int32_t width,
                           int32_t height, KwParagraphBox& r_text,
                           KwParagraphBox& r_border) const {
    int32_t left = getLeftExtra(), right = getRightExtra();
    int32_t above = getSpaceAbove(), below = getSpaceBelow(), pad = getPadding();
    int32_t top_border = getTopBorder(), bottom_border = getBottomBorder();
    int32_t border = getBorderWidth(), cell = getCellPadding();
    r_text.x = x + left;
    r_text.width = std::max(content_width, width) - right - left;
    r_text.y = y + above + pad + top_border;
    r_text.height = height - bottom_border - pad - below - top_border - pad - above;
    r_border.x = r_text.x - border - cell;
    r_border.width = r_text.width + 2 * (border + cell);
    r_border.y = r_text.y - pad - top_border;
    r_border.height = r_text.height + 2 * pad + top_border + bottom_border;
    // The total exceeds the content width only when the paragraph is the wider of the two. At 400
    // in 300 it shifts by -50 when centred or -100 when right aligned, so the overflow falls on
    // the proper side.
    int32_t total = left + r_text.width + right;
    if (total > content_width) {
        int32_t shift = getTextAlign() == 1   ? (content_width - total) / 2
                        : getTextAlign() == 2 ? content_width - total
                                              : 0;
        r_text.x += shift;
        r_border.x += shift;
    }
}

void KwParagraph::getContentRect(int32_t& r_x, int32_t& r_width) const {
    KwParagraphBox text = {}, border = {};
    // Without a field the content width is 0, so the paragraph's own width decides.
    getBoxes(0, 0, owner_ != nullptr ? owner_->getContentWidth() : 0, getWidth(), 0, text,
             border);
    r_x = text.x;
    r_width = text.width;
}

int32_t KwParagraph::getLineX(const KwLine* line) const {
    int32_t x = 0, width = 0;
    getContentRect(x, width);
    return x + getLineOffset(width, line);
}

// A column width of 0 means none is set. Otherwise both boxes move to where the first line starts
// and take the column's width.
void KwParagraph::applyColumnWidth(KwParagraphBox& x_text, KwParagraphBox& x_border) const {
    int32_t column_width = getColumnWidth();
    if (column_width == 0 || getLines() == nullptr)
        return;
    int32_t offset = getLineOffset(x_text.width, getLines());
    x_text.x += offset;
    x_border.x += offset;
    // This must come before the text width is replaced, as it needs the old one: text 200, border
    // 210 and column 120 give a border of 130.
    x_border.width += column_width - x_text.width;
    x_text.width = column_width;
}

int32_t KwParagraph::getNoWrapOffset(int32_t& r_width) const {
    // Set before the early return, because callers such as draw rely on the width even when the
    // offset is 0.
    r_width = getWidth();
    if (!getVGrid() && !getDontWrap())
        return 0;
    int32_t content = owner_ != nullptr ? owner_->getContentWidth() : 0;
    switch (getTextAlign()) {
    case 1:
        return (content - r_width) / 2;
    case 2:
        return content - r_width;
    default:
        return 0;
    }
}

// --- lines ---

KwLine* KwParagraph::getLineAtIndex(int32_t index) const {
    KwLine* first = getLines();
    if (first == nullptr || (state_ & kKwParagraphBlocksChanged) != 0)
        return nullptr;
    KwLine* line = first;
    do {
        int32_t start = 0, length = 0;
        line->getRange(start, length);
        // An index at a line's end belongs to the next line. One that matches no line, such as the
        // end of the text, falls through to the last line, which precedes the first in the ring.
        if (index >= start && index < start + length)
            return line;
        line = line->nextLine();
    } while (line != first);
    return first->previousLine();
}

void KwParagraph::getLineRange(int32_t index, int32_t& r_start, int32_t& r_end) const {
    r_start = r_end = 0;
    if (KwLine* line = getLineAtIndex(index)) {
        int32_t length = 0;
        line->getRange(r_start, length);
        r_end = r_start + length;
    }
}

int32_t KwParagraph::getLineHeightAt(int32_t index, int32_t fixed_height) const {
    KwLine* line = getLineAtIndex(index);
    return line != nullptr ? getLineHeight(line, fixed_height) : 0;
}

KwLine* KwParagraph::getLineAtY(int32_t fixed_height, int32_t& x_y, KwLine* from,
                                int32_t* x_characters) const {
    KwLine* first = getLines();
    if (isHidden() || first == nullptr || (state_ & kKwParagraphBlocksChanged) != 0)
        return nullptr;
    KwLine* line = from != nullptr ? from : first;
    // The space above belongs to the first line, so a search that resumes at a later line must not
    // take it off.
    if (hasAttributes() && line == first)
        x_y -= getTopExtra();
    for (;;) {
        int32_t height = getLineHeight(line, fixed_height);
        if (x_y < height)
            break;
        // Below the last line the search stays on that line, with the bottom extra taken off and
        // the result not less than 0.
        if (line->nextLine() == first) {
            if (hasAttributes())
                x_y = std::max(0, x_y - getBottomExtra());
            break;
        }
        x_y -= height;
        if (x_characters != nullptr) {
            int32_t start = 0, length = 0;
            line->getRange(start, length);
            *x_characters += length;
        }
        line = line->nextLine();
    }
    return line;
}

// Uses up x_room line by line and returns the first line that does not fit. Null means they all
// did, or that there were no usable lines, in which case x_room is unchanged. Room 50, three lines
// of 15 and extras of 4 at both ends: 19 and 15 fit, leaving 16, and the last needs 19.
KwLine* KwParagraph::takeLinesThatFit(int32_t fixed_height, int32_t& x_room, KwLine* from,
                                      int32_t* x_characters) const {
    KwLine* first = getLines();
    if (isHidden() || first == nullptr || (state_ & kKwParagraphBlocksChanged) != 0)
        return nullptr;
    for (KwLine* line = from != nullptr ? from : first;;) {
        int64_t height = getLineHeight(line, fixed_height);
        // The extras travel with the first and last lines, so a paragraph split between two areas
        // counts them once.
        if (line == first)
            height += getTopExtra();
        KwLine* next = line->nextLine();
        if (next == first)
            height += getBottomExtra();
        if (height > x_room)
            return line;
        x_room -= int32_t(height);
        if (x_characters != nullptr) {
            int32_t start = 0, length = 0;
            line->getRange(start, length);
            *x_characters += length;
        }
        if (next == first)
            return nullptr;
        line = next;
    }
}

// Measures from the paragraph's top, space above included, to the bottom of the line holding
// index. With no line to use, the full height stands in.
int32_t KwParagraph::getLineBottom(int32_t index, int32_t fixed_height) const {
    KwLine* first = getLines();
    KwLine* target = getLineAtIndex(index);
    if (target == nullptr)
        return getHeight(fixed_height);
    int32_t bottom = getTopExtra();
    KwLine* line = first;
    for (;;) {
        bottom += getLineHeight(line, fixed_height);
        if (line == target)
            return bottom;
        line = line->nextLine();
    }
}

uint16_t KwParagraph::getHeight(int32_t fixed_height) const {
    KwLine* first = getLines();
    if (isHidden())
        return 0;
    // A paragraph without lines still takes up its spacing, padding and borders; a hidden one
    // takes up nothing.
    int64_t height = getTopExtra() + getBottomExtra();
    if (first != nullptr) {
        KwLine* line = first;
        do {
            height += getLineHeight(line, fixed_height);
            line = line->nextLine();
        } while (line != first);
    }
    return uint16_t(std::clamp<int64_t>(height, 0, 0xFFFF)); // held, never wrapped
}

// The three results are separate maxima and may come from different lines. Leading is counted with
// the ascent.
void KwParagraph::getMetrics(int32_t& r_width, int32_t& r_ascent, int32_t& r_descent) const {
    int32_t widest = 0, ascent = 0, descent = 0;
    KwLine* first = getLines();
    if (first != nullptr) {
        int32_t indent = getVGrid() ? 0 : getFirstIndent();
        KwLine* line = first;
        do {
            int32_t width = line->getWidth();
            // A positive first indent widens the first line, a negative one the others. In the
            // second case getLeftExtra takes the same amount off again: a later line of 100 with
            // indents of -20 and 30 gives 120 + 10, which is its true reach of 130.
            width += line == first ? std::max(indent, 0) : -std::min(indent, 0);
            widest = std::max(widest, width);
            ascent = std::max(ascent, int32_t(std::ceil(line->getAscent() + line->getLeading())));
            descent = std::max(descent, int32_t(std::ceil(line->getDescent())));
            line = line->nextLine();
        } while (line != first);
    }
    r_width = widest + getLeftExtra() + getRightExtra();
    r_ascent = ascent;
    r_descent = descent;
}

int32_t KwParagraph::getWidth() const {
    int32_t width = 0, ascent = 0, descent = 0;
    getMetrics(width, ascent, descent);
    return width;
}
