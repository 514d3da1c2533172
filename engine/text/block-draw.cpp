// Drawing a block: its text in its colours, the selected part drawn again in the selected-text
// colour under its own clip, underline, strikeout and boxes, or its image.
#include "base/text-style.h"
#include "render/context.h"
#include "stacks/stack.h"
#include "text/block-image.h"
#include "text/block.h"
#include "text/field-colors.h"
#include "text/field.h"
#include "text/font.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints one block of a line, either its image or its text with decorations, box and link area.
// The draw method settles position, style and colours, then hands the text to drawRange, once for
// an unselected block and up to three times under different clips for a partly selected one.
// Colours and clip are state of the shared context, so they are set before each pass and put back
// afterwards. Measured widths tie the steps together: they place the selection edges, the lines,
// the box and the link rectangle.
KwColor BlockColor(const KwBlockColor& color) {
    return {color.red, color.green, color.blue};
}

// Clamps before the cast, since converting an out-of-range float to an integer is undefined; 40000
// becomes 32767.
int16_t Clamp16(float value) {
    return int16_t(std::clamp(value, -32768.0f, 32767.0f));
}

// Edges are cut toward zero, and a negative width or height becomes 0, so an inverted span gives
// an empty rectangle.
KwRectangle Rect(float x, float y, float width, float height) {
    return KwRectangleMake(int32_t(std::clamp(x, -32768.0f, 32767.0f)),
                           int32_t(std::clamp(y, -32768.0f, 32767.0f)),
                           int32_t(std::clamp(width, 0.0f, 65535.0f)),
                           int32_t(std::clamp(height, 0.0f, 65535.0f)));
}

} // namespace

// Draws one run of text and its lines in the context's current foreground colour. Only the
// underline and strikeout bits of decorations are acted on; boxes are left to draw.
void KwBlock::drawRange(KwContext* context, float x, int32_t segment_left, int32_t segment_right,
                        int16_t y, int32_t index, int32_t length, bool opaque,
                        uint16_t decorations) {
    KwStringRef text = getText();
    float ascent = KwFontGetAscent(font_);
    // A sixteenth of the ascent, rounded up so that small fonts still get a visible line: an
    // ascent of 20 gives 1.25, hence 2.
    float thickness = std::ceil(ascent / 16);
    // Captures length by reference, so after a trailing character is dropped the next test looks
    // at the one before it. The length check keeps an empty run from reading outside the text.
    auto last_is = [&](unichar_t unit) {
        return length > 0 && KwStringGetCharAtIndex(text, uindex_t(index + length - 1)) == unit;
    };
    bool lines = (decorations & (kKwTextStyleUnderline | kKwTextStyleStrikeout)) != 0;
    bool grid = paragraph_->getVGrid();
    if (!grid && (last_is(kKwCharVerticalTab) || last_is(kKwCharLineSeparator)))
        length--;
    // Measured before the trailing tab is dropped, so the underline and strikeout run on beneath
    // the tab although the tab itself is not drawn. Without lines or a grid the width is not
    // needed and stays 0.
    float width = lines || grid ? measureRange(context, index, length) : 0;
    if (last_is(kKwCharTab))
        length--;
    if (grid) {
        context->save();
        uint16_t padding = segment_ != nullptr ? segment_->getPadding() : 0;
        KwRectangle clip = context->getClip();
        // With segment edges 100 and 200, padding 4 and x_ 10, the cell is 200 - 8 - 100 - 10 = 82
        // wide.
        float cell = float(segment_right) - 2.0f * padding - float(segment_left) - x_;
        // The cell ends at the segment's right edge less its padding on both sides.
        context->clipToRect(Rect(x - 1, clip.y, std::max(0.0f, cell), clip.height));
    }
    // An odd level means right-to-left text.
    if (length > 0)
        context->drawTextSubstring(x, y, text, uint32_t(index), uint32_t(length), font_, opaque,
                                   true, level_ % 2 != 0);
    if (!grid)
        width = std::trunc(width);
    else
        width = std::round(width);
    if (width <= 0)
        decorations = 0;
    // Leaves a gap of one thickness below the baseline: with y 100 and thickness 2 the line covers
    // 102 to 104.
    if ((decorations & kKwTextStyleUnderline) != 0)
        context->fillRect(Rect(std::trunc(x), std::trunc(float(y) + thickness), width, thickness),
                          false);
    if ((decorations & kKwTextStyleStrikeout) != 0) {
        // With y 100, an average character width of 10 and thickness 2, the line starts at 100 - 5
        // - 1 = 94.
        float middle = float(y) - KwFontGetAverageCharWidth(font_) / 2 - thickness / 2;
        context->fillRect(Rect(std::trunc(x), std::trunc(middle), width, thickness), false);
    }
    if (grid)
        context->restore();
}

// Selection bounds are text indices with the end exclusive, on the same scale as index_. The
// baseline is the line's; the block's own shift is added to it, and a positive shift moves the
// text down.
void KwBlock::draw(KwContext* context, float x, int32_t segment_left, int32_t segment_right,
                   int16_t baseline, int32_t selection_start, int32_t selection_end,
                   uint16_t field_style, uint8_t box_sides) {
    int16_t y = Clamp16(float(baseline) + float(getTextShift()));
    KwField* field = getField();
    // An image replaces the text entirely, so no colour, selection or box handling applies. Its
    // position is also stored in the attributes when the block has them.
    if (KwBlockImage* image = getImage()) {
        if (attributes_ != nullptr) {
            attributes_->image_x = Clamp16(std::trunc(x));
            attributes_->image_y = y;
        }
        image->drawCentered(context, Clamp16(x + float(image->getImageWidth() / 2)),
                            Clamp16(float(y) - float(image->getImageHeight() / 2)));
        return;
    }
    float ascent = std::trunc(KwFontGetAscent(font_));
    float descent = std::trunc(KwFontGetDescent(font_));
    uint16_t style = field_style;
    getTextStyle(style);
    bool link = (style & kKwTextStyleLink) != 0;

    // The stack's link colours (link, pressed, visited) and whether links are underlined.
    auto* stack = field != nullptr ? static_cast<KwStack*>(field->getStack().getObject()) : nullptr;
    // A block without a field has no stack to ask and uses the global link attributes.
    const KwStack::KwLinkColors& links =
        stack != nullptr ? stack->getLinkAttributes() : Kwlinkattributes;
    const KwColor* chosen = nullptr;
    // Pressed wins over visited when both flags are set.
    if (link)
        chosen = &links.colors[getFlag(kKwBlockFlagLinkPressed)   ? 1
                               : getFlag(kKwBlockFlagLinkVisited) ? 2
                                                                  : 0];
    KwColor text_color = {};
    // The block's own colour overrides the link colour. The variable is declared outside this
    // branch because chosen points at it until the end of the method.
    if (const KwBlockColor* own = getTextColor()) {
        text_color = BlockColor(*own);
        chosen = &text_color;
    }
    const KwBlockColor* background = getBackgroundColor();
    if (background != nullptr)
        context->setBackground(BlockColor(*background));
    if (chosen != nullptr)
        context->setForeground(*chosen);
    else
        KwFieldSetForeground(field, kKwFieldColorText, *context);

    uint16_t decorations = style & (kKwTextStyleUnderline | kKwTextStyleStrikeout |
                                    kKwTextStyleBox | kKwTextStyleThreeDBox);
    if (link && links.underline != 0)
        decorations |= kKwTextStyleUnderline;
    float width = getWidth(context);
    bool opaque = background != nullptr;
    bool right_to_left = level_ % 2 != 0;
    int32_t end = getEnd();
    // Covers an empty selection and one that only touches the block: for a block over 10 to 20, a
    // selection starting at 20 or ending at 10 selects nothing.
    if (selection_start == selection_end || selection_start >= end || selection_end <= index_) {
        drawRange(context, x, segment_left, segment_right, y, index_, length_, opaque, decorations);
    } else {
        KwRectangle clip = context->getClip();
        // Offsets are measured from the logical start of the text, which is at the right in a
        // right-to-left block. With width 100, the strip 0 to 30 is mirrored to 70 to 100. Only
        // the vertical extent comes from the saved clip.
        auto strip = [&](float from, float to) {
            if (right_to_left) {
                float mirrored = width - to;
                to = width - from;
                from = mirrored;
            }
            context->setClip(Rect(x + from, clip.y, to - from, clip.height));
        };
        // For a block over 10 to 20 with 13 to 16 selected, before is the width of 3 characters
        // and after that of 6. A selection reaching past either end falls back to the block's own
        // edge.
        float before = selection_start > index_
                           ? std::trunc(measureRange(context, index_, selection_start - index_))
                           : 0;
        float after = selection_end < end
                          ? std::trunc(measureRange(context, index_, selection_end - index_))
                          : width;
        // Each pass draws the whole block and lets the clip pick the visible part, so glyphs stay
        // in place where the selection begins and ends.
        if (selection_start > index_) {
            strip(0, before);
            drawRange(context, x, segment_left, segment_right, y, index_, length_, opaque,
                      decorations);
        }
        if (selection_end < end) {
            strip(after, width);
            drawRange(context, x, segment_left, segment_right, y, index_, length_, opaque,
                      decorations);
        }
        strip(before, after);
        // A link or a block with its own colour keeps that colour even when selected.
        if (chosen != nullptr)
            context->setForeground(*chosen);
        else
            KwFieldSetForeground(field, kKwFieldColorSelectedText, *context);
        drawRange(context, x, segment_left, segment_right, y, index_, length_, opaque, decorations);
        if (chosen != nullptr)
            context->setForeground(*chosen);
        else
            KwFieldSetForeground(field, kKwFieldColorForeground, *context);
        // The box below reads the clip again, so the strip must not still be in force.
        context->setClip(clip);
    }

    if (!paragraph_->getVGrid() && (style & (kKwTextStyleBox | kKwTextStyleThreeDBox)) != 0) {
        KwRectangle clip = context->getClip();
        // A set bit opens the clip on that side so the border line there shows. For x 50 and width
        // 30 the box runs from 49 to 81; with both bits clear the clip is 50 to 80 and cuts off
        // both vertical lines, so neighbouring blocks can look like one box.
        int32_t left = (box_sides & 1) != 0 ? clip.x : int32_t(x);
        int32_t right = (box_sides & 2) != 0 ? clip.x + clip.width : int32_t(x + width);
        context->save();
        context->clipToRect(KwRectangleMake(left, clip.y, right - left, clip.height));
        KwFieldSetForeground(field, kKwFieldColorBorder, *context);
        context->setLineAttributes(1, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
        context->drawRect(Rect(x - 1, float(y) - ascent, width + 2, ascent + descent), false);
        context->restore();
        KwFieldSetForeground(field, kKwFieldColorForeground, *context);
    }
    if (background != nullptr)
        context->setBackground(context->getDefaultBackground());
    // Without a chosen colour the foreground was already set from the field, so only an override
    // has to be undone here.
    if (chosen != nullptr)
        KwFieldSetForeground(field, kKwFieldColorForeground, *context);
    // Needs both the link style and the link-text flag; the style alone changes only the look.
    if (link && getFlag(kKwBlockFlagLinkText))
        context->drawLink(getLinkText(), Rect(std::trunc(x) - 1, float(y) - ascent,
                                              std::trunc(width) + 3, ascent + descent));
}
