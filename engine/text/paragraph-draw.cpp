// Drawing a laid-out paragraph: its background, each visible line with its selection, list label,
// text, found box and composition underline, then its borders and grid lines.
#include "base/text-style.h"
#include "render/context.h"
#include "text/field-colors.h"
#include "text/field.h"
#include "text/font.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Rectangles from 32-bit geometry, held to the context's 16-bit coordinates.
KwRectangle Rect(int64_t x, int64_t y, int64_t width, int64_t height) {
    // The sides are clamped one by one, and a negative width or height becomes 0, so callers can
    // pass a difference such as right - left without testing it first. A width of -3 gives an
    // empty rectangle, and 70000 is held to 65535.
    auto hold = [](int64_t v, int64_t low, int64_t high) { return int32_t(std::clamp(v, low, high)); };
    return KwRectangleMake(hold(x, INT16_MIN, INT16_MAX), hold(y, INT16_MIN, INT16_MAX),
                           hold(width, 0, UINT16_MAX), hold(height, 0, UINT16_MAX));
}

// Fills between two horizontal positions given in either order, rounding outward so that partly
// covered pixels are included: 10.2 to 14.5 fills from 10 to 15, five pixels. A height of zero or
// less paints nothing, which lets drawSelection pass the result of a subtraction directly.
void FillSpan(KwContext* context, float from, float to, int32_t y, int32_t height) {
    if (to < from)
        std::swap(from, to);
    int64_t left = int64_t(std::floor(from)), right = int64_t(std::ceil(to));
    if (right > left && height > 0)
        context->fillRect(Rect(left, y, right - left, height), false);
}

// The requested style seeds the value and the block may change it through the reference, so the
// result is the style in effect for this block while the caller's copy stays as it was.
uint16_t StyleOf(const KwBlock* block, uint16_t text_style) {
    uint16_t style = text_style;
    block->getTextStyle(style);
    return style;
}

} // namespace

// --- segments and lines ---

void KwTextSegment::draw(KwContext* context, float x, int16_t y, int32_t selection_start,
                         int32_t selection_end, uint16_t text_style) {
    // The room for content once the padding of both sides is taken off. With left_ 100, right_ 300
    // and padding_ 5 it is 190, so content 50 wide starts at x + 100 when left aligned, x + 170
    // when centred and x + 240 when right aligned.
    float inner = float(right_ - 2 * padding_ - left_);
    float content = getContentWidth();
    float origin;
    switch (alignment_) {
    case kKwTabAlignLeft:
        origin = x + float(left_);
        break;
    case kKwTabAlignCenter:
        origin = x + float(left_) + inner / 2 - content * 0.5f;
        break;
    case kKwTabAlignRight:
        origin = x + float(left_) + inner - content;
        break;
    // Another alignment value has no origin to draw from, so the segment is left undrawn.
    default:
        return;
    }
    constexpr uint16_t kBoxes = kKwTextStyleBox | kKwTextStyleThreeDBox;
    KwBlock* flagged_first = nullptr;
    // Draws one dashed line under a run of flagged blocks, from the left of flagged_first to the
    // right edge of last. Both flagged_first and origin are captured by reference, so
    // flagged_first must be set before the call, and it is cleared at the end so that the next run
    // starts afresh.
    auto underline_flagged = [&](KwBlock* last) {
        float from = std::floor(origin + flagged_first->getX());
        float to = std::ceil(origin + last->getX() + last->getWidth(context));
        const uint8_t dashes[] = {3, 2};
        context->setForeground({0xFF00, 0, 0});
        context->setQuality(1);
        context->setLineAttributes(2, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleRound);
        context->setDashes(0, dashes, 2);
        // The sum is made in 32 bits and clamped before narrowing, so a baseline of 32767 stays
        // there instead of wrapping to the top.
        int16_t line_y = int16_t(std::clamp(y + 1, INT16_MIN + 0, INT16_MAX + 0));
        context->drawLine(int16_t(std::clamp(from, -32768.0f, 32767.0f)), line_y,
                          int16_t(std::clamp(to, -32768.0f, 32767.0f)), line_y);
        // Blocks that follow draw with the same context, and the save made in KwParagraph::draw is
        // not undone until the lines are finished. Without these resets the rest of the text would
        // inherit the red colour, the dashes and the quality setting.
        context->setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
        context->setQuality(0);
        KwFieldSetForeground(first_block_->getParagraph()->getOwner(), kKwFieldColorForeground,
                             *context);
        flagged_first = nullptr;
    };
    // The walk ends on last_block_ itself, not on null, so last_block_ must be reachable from
    // first_block_ and both must be set.
    for (KwBlock* block = first_block_;; block = block->nextBlock()) {
        uint16_t style = StyleOf(block, text_style);
        uint8_t sides = 0;
        if ((style & kBoxes) != 0) {
            // A box edge is drawn where the neighbour inside this segment shares no box style with
            // the block. Bit 1 closes the leading edge and bit 2 the trailing one: three boxed
            // neighbours get 1, 0 and 2, while a lone boxed block gets 3.
            if (block == first_block_ ||
                (StyleOf(block->previousBlock(), text_style) & style & kBoxes) == 0)
                sides |= 1;
            if (block == last_block_ ||
                (StyleOf(block->nextBlock(), text_style) & style & kBoxes) == 0)
                sides |= 2;
        }
        block->draw(context, origin + block->getX(), left_, right_, y, selection_start,
                    selection_end, text_style, sides);
        bool flagged = block->getFlag(kKwBlockFlagFlagged);
        if (flagged && flagged_first == nullptr)
            flagged_first = block;
        // The comparison with last_block_ comes first, so the next block is looked at only while
        // it still belongs to the segment. A run is therefore cut at the segment's end even if the
        // flag carries on after it.
        bool run_ends = block == last_block_ || !block->nextBlock()->getFlag(kKwBlockFlagFlagged);
        if (flagged_first != nullptr && run_ends)
            underline_flagged(block);
        if (block == last_block_)
            break;
    }
}

// Passes the same origin to the segments, since they add their own left_ to it. As in the
// segment's walk over blocks, the last segment is included and must be reachable from the first.
void KwLine::draw(KwContext* context, float x, int16_t y, int32_t selection_start,
                  int32_t selection_end, uint16_t text_style) {
    for (KwTextSegment* segment = first_segment_;; segment = segment->nextSegment()) {
        segment->draw(context, x, y, selection_start, selection_end, text_style);
        if (segment == last_segment_)
            break;
    }
}

// --- the paragraph ---

void KwParagraph::draw(const KwParagraphDrawRequest& request) {
    // The test comes before save(), so an early return leaves the context's saved state balanced.
    // While the blocks-changed bit is set the lines are not used, the same rule that
    // getLineAtIndex and getLineAtY follow.
    KwLine* first = getLines();
    if (isHidden() || first == nullptr || (state_ & kKwParagraphBlocksChanged) != 0)
        return;
    KwContext* context = request.context;
    KwRectangle clip = context->getClip();
    context->save();
    int32_t width = 0;
    // Called for the width it writes, which is set whether or not the paragraph wraps; the
    // returned offset is not needed because getBoxes applies the same shift.
    getNoWrapOffset(width);
    int32_t hilite_left = request.hilite_left;
    // The highlight reaches at least across the content and the paragraph's own width, so an
    // unwrapped line longer than the field is still covered to its end.
    int32_t hilite_width = std::max(request.hilite_width, std::max(request.content_width, width));

    KwParagraphBox text = {}, border = {};
    getBoxes(request.x, request.y, request.content_width, width, request.height, text, border);
    int32_t cell = getCellPadding(), pad = getPadding();
    KwParagraphBox padded = {text.x - cell, text.y - pad, text.width + 2 * cell,
                             text.height + 2 * pad};
    applyColumnWidth(text, border);

    uint32_t background = 0;
    if (getBackgroundColor(background)) {
        context->setForeground(KwColorFromPacked(background));
        context->fillRect(Rect(padded.x, padded.y, padded.width, padded.height), false);
        // The text below is drawn in the current foreground, so the background colour must not
        // stay in the context.
        KwFieldSetForeground(owner_, kKwFieldColorForeground, *context);
    }

    int32_t selection_start = 0, selection_end = 0;
    getSelection(selection_start, selection_end);
    bool selected = isSelected();
    int32_t top = text.y;
    KwLine* line = first;
    do {
        // Either fixed value being nonzero replaces the metrics of the line as a whole, leading
        // included, so rows get equal heights.
        bool fixed = request.fixed_ascent != 0 || request.fixed_descent != 0;
        float ascent = fixed ? request.fixed_ascent : line->getAscent();
        float descent = fixed ? request.fixed_descent : line->getDescent();
        float leading = fixed ? 0 : line->getLeading();
        // Rounding up per line keeps the tops on whole pixels: 10.4 + 3.2 + 1 is 14.6, which takes
        // 15 rows.
        int32_t height = int32_t(std::ceil(ascent + descent + leading));
        // Lines outside the clip are skipped, but top still advances below, so later lines keep
        // their place. With a clip from 100 to 150, a line at 90 with ascent and descent of 12
        // reaches 102 and is drawn, while one at 150 is not.
        if (top < clip.y + clip.height && float(top) + ascent + descent > float(clip.y)) {
            int32_t x = text.x + getLineOffset(text.width, line);
            int16_t baseline = int16_t(std::clamp<double>(std::ceil(top + ascent - 1), INT16_MIN, INT16_MAX));
            // The highlight is painted first so that the label and text land on top of it.
            if (selected)
                drawSelection(context, line, x, top, height, hilite_left, hilite_width);
            uint8_t list_style = getListStyle();
            KwFont* font = owner_ != nullptr ? owner_->getFont() : field_font_;
            if (line == first && list_style != kKwListStyleNone && list_style != kKwListStyleSkip) {
                KwStringRef label = nullptr;
                bool made = false;
                // Styles up to the square have a one-character bullet; later ones need a label
                // formatted for this paragraph.
                if (list_style <= kKwListStyleSquare) {
                    unichar_t bullet = KwListBulletChar(list_style, false);
                    made = KwStringCreateWithChars(&bullet, 1, label);
                } else {
                    made = formatListLabel(label);
                }
                if (made) {
                    // When the selection enters from an earlier paragraph, drawSelection extends
                    // the highlight left over the label's place, so the label takes the background
                    // colour to stand out from it.
                    if ((state_ & kKwParagraphSelectedFromStart) != 0 && !isFirstOfField())
                        KwFieldSetForeground(owner_, kKwFieldColorBackground, *context);
                    // For a list paragraph getLineOffset has moved the line right by the label
                    // indent; subtracting it puts the label in that gap. With an indent of 18 and
                    // a line at 58, the label starts at 40.
                    context->drawText(float(x - getListLabelIndent()), baseline, label, font,
                                      false, false, false);
                    KwFieldSetForeground(owner_, kKwFieldColorForeground, *context);
                    // The label belongs to this method once it has been made, so it is released
                    // here, after its last use.
                    KwValueRelease(label);
                }
            }
            line->draw(context, float(x), baseline, selection_start, selection_end,
                       request.text_style);
            // Equal ends mean there is nothing to mark, here and for the composition. Both marks
            // are drawn after the text so that they stay visible over it.
            if (request.found_start != request.found_end)
                drawFoundBox(context, line, x, top, height, request.found_start,
                             request.found_end);
            if (request.composition_start != request.composition_end)
                drawComposition(context, line, x, top, height, request);
        }
        top += height;
        // The lines form a ring in which the last leads back to the first, hence the loop that
        // tests after its body.
        line = line->nextLine();
    } while (line != first);
    context->restore();

    bool hgrid = getHGrid(), vgrid = getVGrid();
    // Equal boxes mean no border takes up room on any side, so without a grid there is nothing
    // left to draw.
    bool same_box = padded.x == border.x && padded.y == border.y && padded.width == border.width &&
                    padded.height == border.height;
    if (same_box && !hgrid && !vgrid)
        return;
    uint32_t border_color = 0;
    if (getBorderColor(border_color))
        context->setForeground(KwColorFromPacked(border_color));
    else
        KwFieldSetForeground(owner_, kKwFieldColorBorder, *context);
    // True when the horizontal grid comes from the field alone and the paragraph has no border. It
    // then gets a single rule below, across the content width regardless of indents, and no top
    // edge.
    bool field_grid_alone = !hasAttribute(kKwParagraphAttrHGrid) && owner_ != nullptr &&
                            owner_->getFlag(kKwFieldFlagHGrid) && getBorderWidth() == 0;
    int32_t top_border = getTopBorder(), bottom_border = getBottomBorder();
    if (!field_grid_alone) {
        int32_t left = border.x, right = border.x + border.width;
        if (mergesWithPrevious() && !isFirstOfField()) {
            KwParagraph* previous = previousParagraph();
            KwParagraphBox previous_text = {}, previous_border = {};
            // Only the horizontal extent of the previous paragraph's border is wanted, so y and
            // height are passed as 0.
            previous->getBoxes(request.x, 0, request.content_width, previous->getWidth(), 0,
                               previous_text, previous_border);
            left = std::min(left, previous_border.x);
            right = std::max(right, previous_border.x + previous_border.width);
            // A shared edge spans both paragraphs: a border from 10 to 200 under one from 0 to 150
            // gets a line from 0 to 200, leaving no gap where either sticks out.
            context->fillRect(Rect(left, border.y, right - left, std::max(top_border, 1)), false);
        } else {
            // getTopBorder can be 0 under a fixed line height, yet the grid line must still show,
            // so it is drawn at least one pixel high.
            int32_t height = hgrid ? std::max(top_border, 1) : top_border;
            context->fillRect(Rect(left, border.y, border.width, height), false);
        }
    }
    // The sides fill the space between the border box and the padded box. Where they coincide the
    // width is 0 and nothing is painted.
    context->fillRect(Rect(border.x, padded.y, padded.x - border.x, padded.height), false);
    int32_t padded_right = padded.x + padded.width;
    context->fillRect(Rect(padded_right, padded.y, border.x + border.width - padded_right,
                           padded.height),
                      false);
    int32_t padded_bottom = padded.y + padded.height;
    if (field_grid_alone) {
        context->fillRect(Rect(request.x, padded_bottom, request.content_width, 1), false);
    } else {
        // If the next paragraph merges with this one, getBottomBorder is 0 under a grid and the
        // rule is left to that paragraph's top edge.
        int32_t height = hgrid && !mergesWithNext() ? std::max(bottom_border, 1) : bottom_border;
        context->fillRect(Rect(border.x, padded_bottom, border.width, height), false);
    }
    if (vgrid) {
        uint16_t count = 0;
        bool columns = false;
        const uint16_t* stops = getTabStops(count, columns);
        // Two equal final stops end the columns there. Stops of 50, 120 and 120 give at most three
        // rules, while 50 and 120 alone let the rules continue up to the field's right edge.
        bool repeated_last = count >= 2 && stops[count - 1] == stops[count - 2];
        int32_t base = getLineOffset(text.width, first) + padded.x - 1;
        int32_t field_right = request.x + request.content_width;
        for (uint32_t i = 1;; i++) {
            if (repeated_last && i > count)
                break;
            int32_t x = base + first->getTabStop(i, 0);
            // The limit on i bounds the loop even if the stops cease to grow and the field's edge
            // is never reached.
            if (x >= field_right || i > 0xFFFF)
                break;
            context->fillRect(Rect(x, padded.y, 1, padded.height), false);
        }
    }
    KwFieldSetForeground(owner_, kKwFieldColorForeground, *context);
}

// Paints the highlight behind one line: the strip above the paragraph, the selected segments, the
// margins to the left and right, then the strip below. It runs before the line's text and must
// leave the normal foreground set for it.
void KwParagraph::drawSelection(KwContext* context, KwLine* line, int32_t x, int32_t y,
                                int32_t height, int32_t hilite_left, int32_t hilite_width) {
    int32_t line_start = 0, line_length = 0;
    line->getRange(line_start, line_length);
    int32_t line_end = line_start + line_length;
    int32_t start = 0, end = 0;
    getSelection(start, end);
    KwLine* first = getLines();
    bool is_first = line == first, is_last = line->nextLine() == first;
    bool list_behavior = owner_ != nullptr && owner_->getFlag(kKwFieldFlagListBehavior);
    // The margin before the field's very first line is left unpainted, as nothing precedes it,
    // unless the field has list behaviour.
    bool from_start = (state_ & kKwParagraphSelectedFromStart) != 0 &&
                      (list_behavior || !isFirstOfField() || !is_first);
    bool to_end = (state_ & kKwParagraphSelectedToEnd) != 0 && (!isLastOfField() || !is_last);
    bool meets = start < end && start <= line_end && end > line_start;
    if (!(is_first && (state_ & kKwParagraphSelectedFromStart) != 0) &&
        !(is_last && (state_ & kKwParagraphSelectedToEnd) != 0) && !meets)
        return;
    int32_t pad = getPadding();
    // The first and last lines take in the paragraph's padding so the highlight has no gaps: a
    // sole line at 100, 15 high, with padding 4 gives a band from 96, 23 high.
    int32_t band_y = y, band_height = height;
    if (is_first) {
        band_y -= pad;
        band_height += pad;
    }
    if (is_last)
        band_height += pad;
    KwFieldSetForeground(owner_, kKwFieldColorHilite, *context);
    int32_t hilite_right = hilite_left + hilite_width;
    if (from_start && is_first) {
        // Top extra without the padding is the space above plus the top border, which joins this
        // highlight to that of the paragraph before.
        int32_t strip = getTopExtra() - pad;
        FillSpan(context, float(hilite_left), float(hilite_right), band_y - strip, strip);
    }
    if (getHGrid() && getTopBorder() == 0) {
        // Top and height change together, so the band's bottom edge, which the strip below starts
        // from, does not move.
        band_y += 1;
        band_height -= 1;
    }
    for (KwTextSegment* segment = line->getFirstSegment();; segment = segment->nextSegment()) {
        float left = float(x) + segment->getLeftX();
        int32_t segment_start = segment->getFirstBlock()->getIndex();
        int32_t segment_end = segment->getLastBlock()->getEnd();
        // A fully selected segment is filled between its outer edges, padding included. An empty
        // one fails the last test and goes to the block loop, which finds no characters to paint.
        if (start <= segment_start && end >= segment_end && segment_end > segment_start) {
            FillSpan(context, float(x + segment->getLeft()), float(x + segment->getRight()),
                     band_y, band_height);
        } else {
            for (KwBlock* block = segment->getFirstBlock();; block = block->nextBlock()) {
                int32_t from = std::max(start, block->getIndex());
                int32_t to = std::min(end, block->getEnd());
                if (from < to) {
                    // A selection running past the segment's end fills to its right edge.
                    float a = left + block->getCursorX(from) - float(segment->getPadding());
                    float b = block == segment->getLastBlock() && end >= segment_end
                                  ? float(x + segment->getRight())
                                  : left + block->getCursorX(to) - float(segment->getPadding());
                    FillSpan(context, a, b, band_y, band_height);
                }
                if (block == segment->getLastBlock())
                    break;
            }
        }
        if (segment == line->getLastSegment())
            break;
    }
    float text_left = float(x) + line->getFirstSegment()->getLeftX();
    float text_right = float(x) + line->getLastSegment()->getRightX();
    // The left margin is filled when the selection was already under way before this line:
    // selecting 5 to 25 fills it on a line covering 10 to 20, but not on one that starts at 5.
    if (from_start || (start < line_start && end > line_start))
        FillSpan(context, float(hilite_left), text_left, band_y, band_height);
    if (to_end || (end > line_end && start < line_end))
        FillSpan(context, text_right, float(hilite_right), band_y, band_height);
    if (is_last && to_end)
        FillSpan(context, float(hilite_left), float(hilite_right), band_y + band_height,
                 getBottomExtra() - pad);
    KwFieldSetForeground(owner_, kKwFieldColorForeground, *context);
}

// Outlines the part of a found range on this line. A range of 5 to 25 over lines of ten characters
// draws the left side on the first line, only top and bottom on the second, and the right side on
// the third, so the pieces read as one box.
void KwParagraph::drawFoundBox(KwContext* context, KwLine* line, int32_t x, int32_t y,
                               int32_t height, int32_t found_start, int32_t found_end) {
    int32_t line_start = 0, line_length = 0;
    line->getRange(line_start, line_length);
    int32_t line_end = line_start + line_length;
    // Ranges exclude their end, so a match that stops where this line starts does not mark it.
    if (found_end <= line_start || found_start >= line_end)
        return;
    bool starts_here = found_start >= line_start;
    bool ends_here = found_end <= line_end;
    float left = float(x) + (starts_here ? line->getCursorX(found_start, true) : 0);
    float right = float(x) + (ends_here ? line->getCursorX(found_end, false) : line->getFloatWidth());
    KwFieldSetForeground(owner_, kKwFieldColorForeground, *context);
    int64_t l = int64_t(std::floor(left)), r = int64_t(std::ceil(right));
    if (starts_here && ends_here) {
        context->drawRect(Rect(l, y, r - l, height), false);
        return;
    }
    context->fillRect(Rect(l, y, r - l, 1), false);
    context->fillRect(Rect(l, y + height - 1, r - l, 1), false);
    if (starts_here)
        context->fillRect(Rect(l, y, 1, height), false);
    // The last column inside the box is r - 1, just as the bottom row is y + height - 1; this
    // keeps the outline within the line.
    if (ends_here)
        context->fillRect(Rect(r - 1, y, 1, height), false);
}

void KwParagraph::drawComposition(KwContext* context, KwLine* line, int32_t x, int32_t y,
                                  int32_t height, const KwParagraphDrawRequest& request) {
    int32_t line_start = 0, line_length = 0;
    line->getRange(line_start, line_length);
    int32_t line_end = line_start + line_length;
    // A composition that merely touches the line passes this test, but span then clips it to
    // nothing and returns.
    if (request.composition_end < line_start || request.composition_start > line_end)
        return;
    auto span = [&](int32_t from, int32_t to, int32_t thickness) {
        from = std::max(from, line_start);
        to = std::min(to, line_end);
        if (from >= to)
            return;
        float a = float(x) + line->getCursorX(from, true);
        float b = float(x) + line->getCursorX(to, false);
        // Marks sit on the line's bottom rows. For a line at 100, 16 high, the composition takes
        // row 115 and the clause rows 114 and 115.
        FillSpan(context, a, b, y + height - thickness, thickness);
    };
    context->setForeground(context->getGray());
    span(request.composition_start, request.composition_end, 1);
    if (request.clause_start != request.clause_end) {
        // The clause comes second so that its thicker black mark covers the grey beneath it.
        context->setForeground(context->getBlack());
        span(request.clause_start, request.clause_end, 2);
    }
    KwFieldSetForeground(owner_, kKwFieldColorForeground, *context);
}
