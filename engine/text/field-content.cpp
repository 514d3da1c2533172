// The field's content area: its size, the origin every text position is measured from, the wrap
// width and the tab stops; and drawing what lies inside the frame: background, row lines, the
// paragraphs with selection, found box and composition, grid lines and the caret.
#include "base/inks.h"
#include "base/text-style.h"
#include "graphics-geometry.h"
#include "render/context.h"
#include "render/theme.h"
#include "text/field-colors.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/font.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

namespace {
// A 16-bit size, or 0 when the result is not within 1..65534.
uint16_t ContentExtent(int32_t extent) {
    // The range test comes before the cast, which would otherwise wrap: an extent of -3 would turn
    // into 65533.
    return extent >= 1 && extent <= 65534 ? uint16_t(extent) : 0;
}

// The default stop, eight spaces of the field's font, shared by every field without stops.
uint16_t g_default_tab_stop = 64;
} // namespace

// --- geometry ---

uint16_t KwField::getContentAreaWidth() const {
    int32_t border = getBorderWidth();
    int32_t width = getRect().width - 2 * border;
    if (getFlag(kKwObjectFlagShadow))
        width -= std::abs(int32_t(getShadowOffset()));
    if (getFlag(kKwFieldFlagVScrollbar))
        width -= scrollbar_width_;
    // Any border gives 4 pixels back: a field 200 wide with a border of 2 has 200 - 4 + 4 = 200.
    // The height gets no such addition.
    if (border != 0)
        width += 4;
    return ContentExtent(width);
}

uint16_t KwField::getContentAreaHeight() const {
    int32_t height = getRect().height - 2 * getBorderWidth();
    if (getFlag(kKwObjectFlagShadow))
        height -= std::abs(int32_t(getShadowOffset()));
    if (getFlag(kKwFieldFlagHScrollbar))
        height -= scrollbar_width_;
    return ContentExtent(height);
}

int32_t KwField::getContentLeft() const {
    // Scrolling moves the origin left: x 100, left margin 8, border 2 and a scroll of 30 give 100
    // + 8 + 2 - 30 - 2 = 78. The left margin is included here.
    return getRect().x + getLeftMargin() + getBorderWidth() - text_x_ - 2;
}

int32_t KwField::getContentTop() const {
    // Unlike the left margin, the top margin is not included; drawContent and caretIndexAtPoint
    // add it themselves.
    return getRect().y + getBorderWidth() - 6 - text_y_;
}

int32_t KwField::getWrapWidth() const {
    // Computed in signed arithmetic and kept at 1 or more, so margins wider than the field cannot
    // give a zero or negative wrap width.
    return std::max(1, int32_t(getContentAreaWidth()) - getLeftMargin() - getRightMargin());
}

// The count is at least 1, which lets drawContent read the last stop unchecked. The caller does
// not own the array; the shared default is overwritten by the next call for a field without stops,
// so it should be used at once.
void KwField::getEffectiveTabStops(const uint16_t*& r_stops, uint16_t& r_count,
                                   bool& r_vgrid) const {
    r_vgrid = getFlag(kKwFieldFlagVGrid);
    if (tab_stop_count_ != 0) {
        r_stops = tab_stops_;
        r_count = tab_stop_count_;
        return;
    }
    int32_t space = 0;
    if (getOpenCount() != 0 && font_ != nullptr) {
        KwStringRef blank = nullptr;
        if (KwStringCreateWithCString(" ", blank)) {
            space = KwFontMeasureText(font_, blank, KwGAffineTransformMakeIdentity());
            KwValueRelease(blank);
        }
    }
    // A closed field, or one without a font, counts a space as 8 pixels and gets 64; a space 5
    // pixels wide gives 40.
    g_default_tab_stop = uint16_t(std::clamp(8 * (space > 0 ? space : 8), 1, 65535));
    r_stops = &g_default_tab_stop;
    r_count = 1;
}

// --- drawing ---

namespace {
KwRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Clamped, since a plain cast would wrap a far scrolled position back into view: 40000 becomes
    // 32767, not -25536.
    auto coordinate = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
    auto size = [](int32_t v) { return uint16_t(std::clamp(v, 0, 65535)); };
    return {coordinate(x), coordinate(y), size(width), size(height)};
}

int16_t Coordinate(int32_t v) {
    return int16_t(std::clamp(v, -32768, 32767));
}

// A range over the whole text made relative to the paragraph starting at position, clamped to
// it; equal ends when the range misses the paragraph.
void RelativeRange(int32_t start, int32_t end, int32_t position, int32_t length, int32_t& r_start,
                   int32_t& r_end) {
    // For a paragraph at 10 with length 5, the range 12 to 20 becomes 2 to 5. A range 0 to 10 ends
    // where the paragraph starts and gives 0, 0.
    r_start = std::clamp(start - position, 0, length);
    r_end = std::clamp(end - position, 0, length);
    if (end <= position || start > position + length)
        r_start = r_end = 0;
}
} // namespace

// Paints from back to front: background, row lines, paragraphs, grid lines, caret. The early
// return for an empty clip comes before save(), so each save() meets its restore().
void KwField::drawContent(KwContext& context, KwRectangle dirty) {
    KwRectangle content = getContentRect();
    // Without a border the area grows by 2 pixels on every side through the negative inset.
    KwRectangle area = getFlag(kKwObjectFlagShowBorder) ? content : KwRectangleInset(content, -2);
    KwRectangle clip = KwRectangleIntersect(area, dirty);
    if (KwRectangleIsEmpty(clip))
        return;
    context.save();
    context.clipToRect(clip);
    if (getFlag(kKwObjectFlagOpaque)) {
        KwFieldSetForeground(this, kKwFieldColorBackground, context);
        context.fillRect(clip, false);
    }
    // The text area lies inside the margins, from the content origin on: the text starts 2
    // pixels into the left margin, so that much of each margin is kept for it.
    int32_t margins = getLeftMargin() + getRightMargin() - 4;
    // With margins of 8 and 8 and a content width of 200, the area starts 6 pixels in and is 200 -
    // 12 = 188 wide.
    KwRectangle text_area =
        Rect(content.x + getLeftMargin() - 2, content.y,
             margins < content.width ? content.width - margins : 0, content.height);
    context.clipToRect(text_area);
    // Read again after the second clip, because the visibility tests below compare against the
    // narrowed area.
    clip = context.getClip();
    int32_t left = getContentLeft(), top = getContentTop();
    int16_t fixed_descent = fixed_height_ != 0 ? int16_t(line_descent_) : 0;
    int16_t fixed_ascent = fixed_height_ != 0 ? int16_t(fixed_height_ - line_descent_) : 0;

    // Row lines: a dotted line at every baseline of the fixed line height.
    if (fixed_height_ != 0 && getFlag(kKwFieldFlagShowLines)) {
        static const uint8_t kDots[] = {1, 1};
        context.setForeground(context.getGray());
        context.setDashes(0, kDots, 2);
        context.setLineAttributes(1, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleBevel);
        int32_t span = std::max(int32_t(text_width_), int32_t(text_area.width) + 4);
        int32_t step = fixed_height_;
        int32_t baseline = top + getTopMargin() + fixed_ascent;
        // Skips whole rows above the clip. The division rounds down, so the rows keep their phase:
        // baseline 10, clip top 105 and step 20 add 80 and start at 90.
        if (baseline < clip.y)
            baseline += (clip.y - baseline) / step * step;
        for (; baseline < clip.y + clip.height; baseline += step)
            context.drawLine(Coordinate(left), Coordinate(baseline), Coordinate(left + span),
                             Coordinate(baseline));
        // The paragraphs, grid and caret use the same context, so the dashes must not stay set.
        context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
    }

    KwFieldSetForeground(this, kKwFieldColorText, context);
    bool list = getFlag(kKwFieldFlagListBehavior);
    // The composition state is global, so it is applied only in the field that holds the
    // selection.
    bool composing = Kwcomposing && Kwcompositionlength != 0 && Kwselectionfield.refersTo(this);
    int32_t y = top + getTopMargin(), position = 0, last_height = 0, text_end = y;
    bool drew = false;
    // Paragraphs outside the clip are skipped for drawing but still walked, since y and position
    // add up over all those before.
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        int32_t height = paragraph->getHeight(fixed_height_);
        int32_t length = paragraph->getLength();
        if (y < clip.y + clip.height && y + height >= clip.y) {
            // Zeroed, so ranges that are not filled in below have equal ends and count as empty.
            KwParagraphDrawRequest request = {};
            request.context = &context;
            request.x = Coordinate(left);
            request.y = Coordinate(y);
            request.fixed_ascent = fixed_ascent;
            request.fixed_descent = fixed_descent;
            if (found_length_ != 0)
                RelativeRange(found_start_, found_start_ + found_length_, position, length,
                              request.found_start, request.found_end);
            if (composing) {
                RelativeRange(Kwcompositionstart, Kwcompositionstart + Kwcompositionlength,
                              position, length, request.composition_start, request.composition_end);
                // The clause is stored relative to the composition, so its start is added before
                // the range is made relative to the paragraph.
                int32_t clause = Kwcompositionstart + Kwcompositionconvertstart;
                RelativeRange(clause, clause + Kwcompositionconvertlength, position, length,
                              request.clause_start, request.clause_end);
            }
            request.content_width = content_width_;
            request.height = height;
            // List fields highlight the full content width, others only the wrap width from the
            // text origin.
            request.hilite_left = list ? content.x : left;
            request.hilite_width = list ? content.width : getWrapWidth();
            request.text_style = getEffectiveTextStyle();
            paragraph->draw(request);
            last_height = height;
            drew = true;
        }
        y += height;
        // The extra 1 is the break between paragraphs: lengths 5 and 3 put the starts at 0, 6 and
        // 10.
        position += length + 1;
        text_end = y;
    });

    // Grid lines below and beside the text, in the border colour.
    int32_t content_bottom = content.y + content.height;
    KwFieldSetForeground(this, kKwFieldColorBorder, context);
    if (getFlag(kKwFieldFlagHGrid) && text_end >= content.y) {
        // The grid goes on with the height of the last paragraph drawn, or the field's text height
        // when none was. The test for a positive step keeps the loop from running forever.
        int32_t step = drew && last_height != 0 ? last_height : int32_t(getEffectiveTextHeight());
        for (int32_t line = text_end + step; step > 0 && line < content_bottom; line += step)
            context.fillRect(Rect(content.x, line, content.width, 1), false);
    }
    if (getFlag(kKwFieldFlagVGrid) && text_end < content_bottom) {
        const uint16_t* stops;
        uint16_t count;
        bool vgrid;
        getEffectiveTabStops(stops, count, vgrid);
        bool repeated_last = count >= 2 && stops[count - 1] == stops[count - 2];
        // Past the last stop the final gap repeats: stops 50 and 120 go on at 190 and 260, and a
        // single stop of 64 at 128 and 192. Stops 50, 120, 120 end the grid at 120.
        int32_t spacing = count == 1 ? stops[0] : stops[count - 1] - stops[count - 2];
        int32_t origin = left - 1;
        int64_t stop = 0;
        for (uint32_t i = 0;; i++) {
            if (i < count)
                stop = stops[i];
            else if (repeated_last || spacing <= 0)
                break;
            else
                stop += spacing;
            int64_t x = origin + stop;
            if (x >= clip.x + clip.width)
                break;
            // Stops left of the clip draw nothing but must be stepped through, as later ones build
            // on them.
            if (x >= clip.x)
                context.fillRect(Rect(int32_t(x), content.y, 1, content.height), false);
        }
    }
    // Drawn last, so that neither text nor grid covers it. The caret is global, hence the test for
    // its field.
    if (Kwcaretshown && Kwcaretfield.refersTo(this))
        drawCaret(context, dirty);
    context.restore();
}

void KwField::drawCaret(KwContext& context, KwRectangle dirty) {
    KwFieldSetForeground(this, kKwFieldColorText, context);
    // A list field shows a frame round the caret rectangle in place of a caret, and nothing when
    // the focused paragraph is empty or the look has no such frame.
    if (getFlag(kKwFieldFlagListBehavior)) {
        constexpr uint32_t kThemeKindWithoutFocusFrame = 8;
        KwTheme* theme = KwThemeInForce();
        bool framed = focused_ != nullptr && focused_->getLength() != 0 &&
                      !getState(kKwFieldStateMenuField) &&
                      Kwlookandfeel != kKwLookAndFeelMacintosh &&
                      (theme == nullptr || (theme->getLookAndFeel() != kKwLookAndFeelMacintosh &&
                                            theme->getId() != kThemeKindWithoutFocusFrame));
        if (!framed)
            return;
        if (Kwlookandfeel != kKwLookAndFeelWindowsVista) {
            context.drawRect(Kwcaretrect, true);
            return;
        }
        // The dotted frame of the Windows 95 look, inverted so that it shows over any colour.
        static constexpr uint8_t kDots[] = {1, 1};
        context.setFunction(kKwInkSrcXor);
        context.setLineAttributes(0, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleBevel);
        context.setDashes(0, kDots, 2);
        context.drawRect(Kwcaretrect, true);
        // Back to plain copying, or whatever is drawn next in this context would be inverted too.
        context.setFunction(kKwInkSrcCopy);
        context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
        return;
    }
    // The caret may come in two parts; a part that is empty or outside the dirty area is skipped.
    for (KwRectangle caret : {Kwsplitcaretrect, Kwcaretrect}) {
        caret = KwRectangleIntersect(caret, dirty);
        if (!KwRectangleIsEmpty(caret))
            context.fillRect(caret, false);
    }
}
