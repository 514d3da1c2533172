// The scrollbar's value model (range, thumb, increments, clamping and the report of a move) and
// its geometry (bar thickness, bar and thumb rectangles, the theme's control type).
#include "controls/scrollbar.h"

#include "base/engine-settings.h"
#include "render/theme.h"
#include "text/font.h"

#include <algorithm>
#include <cmath>
#include <string_view>

// Keeps a thumb inside a range that may run upward or downward, reports its moves as messages and
// turns values into pixel rectangles. moveThumb is the full path: it caps the size, clamps the
// position, redraws, sends the message and lets the embedding control read the result, while
// setThumbPosition and setRange store what they are given. Style and orientation live in object
// flags that the geometry code reads back. bar_thickness_ is derived from the rectangle, the texts
// and the format, so computeBarThickness has to run after those change and before getBarRect is
// used. The global mode below names the part being worked and steers both moveThumb and
// getThemeWidget.
KwScrollbarMode Kwscrollbarmode = kKwScrollbarModeNone;
double Kwscrollbardragvalue = 0;

namespace {
// The same number as kPropertyThumbPosition (0x21b) in the property table; the two must stay equal
// for the change to be marked on the right property.
constexpr uint16_t kThumbPositionProperty = 539;
constexpr int32_t kScaleThumbLength = 30;
constexpr int32_t kFixedThumbLength = 17;
constexpr int32_t kMinimumThumbLength = 8;

bool Motif() {
    return Kwlookandfeel == kKwLookAndFeelMotif;
}

bool Macintosh() {
    return Kwlookandfeel == kKwScrollbarLookMacintosh;
}

// Reals become pixels by truncation toward zero.
int32_t Pixels(double value) {
    // Clamped before the cast because converting a double beyond the int32 range is undefined.
    // Truncation takes 2.7 to 2 and -2.7 to -2.
    return int32_t(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

// The copy shares the string but holds its own reference, which its destructor later gives back.
KwStringRef CopyText(KwStringRef text) {
    return text != nullptr ? KwValueRetain(text) : nullptr;
}

void ReleaseText(KwStringRef& x_text) {
    if (x_text != nullptr)
        KwValueRelease(x_text);
    // Nulling the field makes a second release harmless, as when the destructor follows
    // resetRange.
    x_text = nullptr;
}
} // namespace

KwScrollbar::KwScrollbar() {
    applyRect(KwRectangleMake(0, 0, 20, 20));
    // The horizontal flag is set by hand: updateOrientation would make this square rectangle
    // vertical.
    setFlag(true, uint32_t(kKwObjectFlagTraversalOn) | kKwScrollbarFlagHorizontal);
}

KwScrollbar::KwScrollbar(const KwScrollbar& source)
    : KwScrollbarBase(source), thumb_position_(source.thumb_position_),
      thumb_size_(source.thumb_size_), line_increment_(source.line_increment_),
      page_increment_(source.page_increment_), start_value_(source.start_value_),
      end_value_(source.end_value_), start_value_text_(CopyText(source.start_value_text_)),
      end_value_text_(CopyText(source.end_value_text_)), format_(source.format_),
      bar_thickness_(source.bar_thickness_), first_open_(source.first_open_) {}

KwScrollbar::~KwScrollbar() {
    // The embedding control drops its pointer first, so it is not left holding a destroyed
    // scrollbar.
    if (KwCardControl* owner = getEmbeddingControl())
        owner->forgetScrollbar(this);
    ReleaseText(start_value_text_);
    ReleaseText(end_value_text_);
}

// --- values ---

void KwScrollbar::setRange(double thumb_position, double thumb_size, double line_increment,
                           double end_value) {
    // Values are taken as given, with no clamping and no message, so the caller must pass a
    // position that fits the range. The page increment equals the thumb size.
    thumb_position_ = thumb_position;
    thumb_size_ = page_increment_ = thumb_size;
    line_increment_ = line_increment;
    start_value_ = 0;
    end_value_ = end_value;
    redraw();
}

// The quiet counterpart of moveThumb: no clamping, no message and no property mark, just a redraw
// if the number differs.
void KwScrollbar::setThumbPosition(double position) {
    if (position == thumb_position_)
        return;
    thumb_position_ = position;
    redraw();
}

// Leaves the thumb where it is; setRangeValue calls moveThumb afterwards to bring it into the
// default range.
void KwScrollbar::resetRange() {
    start_value_ = 0;
    end_value_ = kKwScrollbarDefaultEnd;
    ReleaseText(start_value_text_);
    ReleaseText(end_value_text_);
    setFlag(false, kKwScrollbarFlagCustomRange);
}

// Returns a reference the caller must release, or null when the number cannot be formatted.
KwStringRef KwScrollbar::formatPosition() const {
    KwStringRef text = nullptr;
    return KwStringFormatReal(thumb_position_, format_, text) ? text : nullptr;
}

void KwScrollbar::moveThumb(double value, const char* message) {
    double old = thumb_position_;
    double range = std::fabs(span());
    // A thumb larger than the range could not be placed, so it is cut to the whole range;
    // isInactive relies on this exact equality.
    if (thumb_size_ > range)
        thumb_size_ = range;
    // A scale or progress bar marks a point, so its value may reach the end itself; a scrollbar's
    // position must leave room for the thumb.
    double size = isScale() || isProgress() ? 0 : thumb_size_;
    // With a range of 0 to 100 and a size of 20, a value of 95 becomes 80. The other branch
    // mirrors this: from 100 down to 0, a value of 5 becomes 20.
    if (increasing()) {
        if (value < start_value_)
            value = start_value_;
        else if (value + size > end_value_)
            value = end_value_ - size;
    } else {
        if (value > start_value_)
            value = start_value_;
        else if (value - size < end_value_)
            value = end_value_ + size;
    }
    thumb_position_ = value;
    bool changed = value != old;
    if (changed)
        markPropertiesChanged(kThumbPositionProperty);
    // Line steps are reported even when the clamped position stays put, so a script still hears an
    // arrow pressed at the end of the range.
    bool arrows = Kwscrollbarmode == kKwScrollbarModeLineDec ||
                  Kwscrollbarmode == kKwScrollbarModeLineInc;
    bool shows = getFlag(kKwObjectFlagVisible) || showsInvisibles();
    // The new position is already stored here; a closed or hidden scrollbar just skips the redraw,
    // the message and the owner's update.
    if (!(changed || arrows) || getOpenCount() == 0 || !shows)
        return;
    if (changed)
        redraw();
    // A message handler may delete this scrollbar, so the handle is tested before members are
    // touched again.
    KwObjectHandle self(this);
    if (KwStringRef text = formatPosition()) {
        KwExecStatus status = messageWithValue(KwNAME(message), text);
        // Any other message that is passed on or left unhandled is followed by scrollbarDrag with
        // the same text; a drag itself is not sent twice.
        bool drag = std::string_view(message) == "scrollbarDrag";
        if (self.isValid() && !drag &&
            (status == kKwExecStatusPass || status == kKwExecStatusNotHandled))
            messageWithValue(KwNAME("scrollbarDrag"), text);
        // The text is a local reference, so it is released even if the scrollbar is gone.
        KwValueRelease(text);
    }
    if (self.isValid())
        if (KwCardControl* owner = getEmbeddingControl())
            owner->readScrollbars();
}

void KwScrollbar::redraw() {
    if (getOpenCount() == 0)
        return;
    KwObject* owner = getOwner();
    // An embedded scrollbar is shown as part of its owner, so the owner's layer is redrawn in its
    // place.
    if (isEmbedded() && owner != nullptr)
        static_cast<KwControl*>(owner)->layerRedrawAll();
    else
        layerRedrawAll();
}

// --- style ---

KwScrollbarStyle KwScrollbar::getStyle() const {
    return isScale()      ? kKwScrollbarStyleScale
           : isProgress() ? kKwScrollbarStyleProgress
                          : kKwScrollbarStyleScrollbar;
}

void KwScrollbar::setStyle(KwScrollbarStyle style) {
    // Both style flags are cleared first so that at most one is set; neither set means a plain
    // scrollbar.
    setFlag(false, uint32_t(kKwScrollbarFlagScale) | kKwScrollbarFlagProgress);
    if (style == kKwScrollbarStyleScale)
        setFlag(true, kKwScrollbarFlagScale);
    else if (style == kKwScrollbarStyleProgress)
        setFlag(true, kKwScrollbarFlagProgress);
    if (style != kKwScrollbarStyleScale)
        setFlag(false, kKwScrollbarFlagShowValue);
    setFlag(true, kKwScrollbarFlagHasValues);
}

bool KwScrollbar::isInactive() const {
    if (getFlag(kKwObjectFlagDisabled))
        return true;
    // A thumb that fills the range has nowhere to go, so the scrollbar counts as inactive except
    // under Motif. Exact comparison works because moveThumb assigns the same absolute span when it
    // caps the size.
    return !Motif() && !isScale() && !isProgress() && thumb_size_ == std::fabs(span());
}

void KwScrollbar::updateOrientation() {
    KwRectangle r = getRect();
    // The mask is cleared first, so a square rectangle, which fails the test below, ends up
    // vertical.
    setFlag(false, kKwScrollbarFlagOrientationMask);
    if (r.height < r.width)
        setFlag(true, kKwScrollbarFlagHorizontal);
}

// --- geometry ---

void KwScrollbar::setRect(KwRectangle rectangle) {
    // The rectangle must be in place first, since the thickness is computed from it.
    applyRect(rectangle);
    computeBarThickness();
}

void KwScrollbar::computeBarThickness() {
    KwRectangle r = getRect();
    bool vertical = r.height >= r.width;
    if (!showsValue()) {
        bar_thickness_ = vertical ? r.width : r.height;
        return;
    }
    // Here the value text takes no room from the bar; getBarRect likewise returns the full
    // rectangle for this case.
    if (!Motif() && !vertical) {
        bar_thickness_ = r.height;
        return;
    }
    if (!vertical) {
        // Cut at zero before narrowing, or text taller than the control would wrap to a huge
        // thickness.
        bar_thickness_ = uint16_t(std::max<int32_t>(0, r.height - int32_t(getEffectiveTextHeight())));
        return;
    }
    // At least 1, because the width is a divisor below.
    int32_t w = r.width != 0 ? r.width : 1;
    uint32_t n = std::max<uint32_t>(format_.width, 1);
    if (start_value_text_ != nullptr)
        n = std::max(n, KwStringGetLength(start_value_text_));
    // Without an end text, room is kept for at least five characters. A start text of "-100" and
    // an end text of "100" give 4.
    n = end_value_text_ != nullptr && !KwStringIsEmpty(end_value_text_)
            ? std::max(n, KwStringGetLength(end_value_text_))
            : std::max<uint32_t>(n, 5);
    // Stays 0 if no font or string can be had; the text then takes no room and the bar gets the
    // full width.
    int32_t digit = 0;
    KwFont* font = nullptr;
    if (getFontRetained(font)) {
        KwStringRef zero = nullptr;
        if (KwStringCreateWithCString("0", zero)) {
            digit = KwFontMeasureText(font, zero, KwGAffineTransformMakeIdentity());
            KwValueRelease(zero);
        }
        KwFontRelease(font);
    }
    int32_t t = int32_t(n) * digit;
    // The bar gives up the text width and then a share of what is left. At width 100, with 5
    // characters of 8 pixels, t is 40, the remainder 60 loses 60 * 40 / 100 = 24, and the bar is
    // 36 wide.
    bar_thickness_ = uint16_t(std::clamp<int32_t>(w - t - ((w - t) * t) / w, 0, UINT16_MAX));
}

KwRectangle KwScrollbar::getBarRect() const {
    KwRectangle r = getRect();
    if (!showsValue() || !(Motif() || isVertical()))
        return r;
    if (isVertical()) {
        r.width = bar_thickness_;
    } else {
        // A horizontal Motif bar sits at the bottom with the value above it; a vertical bar keeps
        // the left edge.
        r.y = int16_t(r.y + r.height - bar_thickness_);
        r.height = bar_thickness_;
    }
    return r;
}

// The value is a parameter rather than thumb_position_, so a thumb can be worked out for a
// position that is not stored.
KwThemeWidget KwScrollbar::getThemeWidget(double value) const {
    KwThemeWidget widget;
    widget.type = getWidgetType();
    if (getFlag(kKwObjectFlagDisabled))
        widget.state |= kKwThemeStateDisabled;
    if (isVertical())
        widget.attributes |= kKwThemeAttributeVertical;
    if (getState(kKwScrollbarStatePressed)) {
        widget.state |= kKwThemeStatePressed;
        switch (Kwscrollbarmode) {
        case kKwScrollbarModeBeginning:
        case kKwScrollbarModeLineDec:
            widget.part = kKwThemePartFirstArrow;
            break;
        case kKwScrollbarModeEnd:
        case kKwScrollbarModeLineInc:
            widget.part = kKwThemePartSecondArrow;
            break;
        case kKwScrollbarModePageDec:
            widget.part = kKwThemePartTrackBefore;
            break;
        case kKwScrollbarModePageInc:
            widget.part = kKwThemePartTrackAfter;
            break;
        // Pressed with no mode set means the thumb itself is held.
        case kKwScrollbarModeNone:
            widget.part = kKwThemePartThumb;
            break;
        }
    }
    widget.range = {start_value_, value, thumb_size_, end_value_};
    return widget;
}

KwRectangle KwScrollbar::computeThumbRect(double v) const {
    KwRectangle result = KwRectangleMake(0, 0, 0, 0);
    // A themed scrollbar's or slider's thumb is where the theme draws it.
    if (KwTheme* theme = KwThemeForWidget(getWidgetType())) {
        KwThemeWidget widget = getThemeWidget(v);
        widget.part = kKwThemePartThumb;
        // If the theme cannot give a rectangle, the geometry below is used instead.
        if (theme->getWidgetRect(widget, kKwThemeRectPart, getRect(), result))
            return result;
    }
    KwRectangle R = getBarRect();
    if (getFlag(kKwObjectFlagShowBorder) && (Motif() || !isScale() || isVertical()))
        R = KwRectangleInset(R, Macintosh() ? 1 : getBorderWidth());
    double range = span();
    bool vertical = isVertical();
    KwRectangle control = getRect();
    // Along the bar's axis: start, length and thickness; the across axis is taken whole.
    int32_t start = vertical ? R.y : R.x, length = vertical ? R.height : R.width;
    int32_t thick = vertical ? R.width : R.height;
    int32_t pos = start, size = 0;
    int32_t across_start = vertical ? R.x : R.y, across = thick;
    if (isScale()) {
        if (vertical) {
            size = kScaleThumbLength;
        } else if (Motif()) {
            size = kScaleThumbLength;
        } else if (Macintosh()) {
            start += 7;
            length -= 11;
            size = 15;
            across = 16;
        } else {
            // The thumb scales with bars thinner than 26: a thickness of 13 gives 13 * 11 / 26 = 5
            // by 7 across, while 40 gives 11 by 20.
            size = thick < 26 ? thick * 11 / 26 : 11;
            across = std::min(thick, 26) - 6;
        }
        pos = start;
        // The thumb travels length less its own size, so it stays inside at both ends: length 130,
        // size 30 and a value halfway give an offset of 50. In a falling range both difference and
        // span are negative, so the ratio still runs from 0 to 1.
        if (range != 0)
            pos += Pixels((length - size) * (v - start_value_) / range);
    } else {
        bool too_short = vertical ? control.height <= 3 * control.width
                                  : control.width <= 3 * control.height;
        // A control no more than three times as long as it is thick has no room between its
        // arrows; the empty rectangle tells callers there is no thumb.
        if (thumb_size_ == 0 || too_short)
            return result;
        int32_t a = thick;
        if (!Kwproportionalthumbs) {
            size = kFixedThumbLength;
            pos = start + a;
            // The position stops one thumb short of the end, so that is the distance mapped to
            // pixels. For length 217, thickness 16, range 100 and size 20, position 80 gives 217 -
            // 32 - 17 = 168, flush with the second arrow.
            double travel = range >= 0 ? range - thumb_size_ : range + thumb_size_;
            if (travel != 0)
                pos += Pixels((length - 2 * a - kFixedThumbLength) * (v - start_value_) / travel);
        } else {
            // The arrows take a square of the bar's thickness at each end; one extra pixel is
            // added here and taken off again when the thumb fills the track.
            int32_t track = length - 2 * a + 1;
            pos = start + a;
            if (range == 0 || thumb_size_ == std::fabs(range)) {
                size = track - 1;
            } else {
                pos += Pixels(track * (v - start_value_) / range);
                size = Pixels(track * thumb_size_ / std::fabs(range));
                int32_t minimum = Macintosh() ? thick : kMinimumThumbLength;
                if (size < minimum) {
                    // An enlarged thumb is shifted back in proportion to its far edge, so it still
                    // ends at the track's end. With track 100, range 1000 and size 10, a position
                    // of 990 gives offset 99 and size 1; a minimum of 8 shifts it by 7 to 92, and
                    // 92 + 8 = 100.
                    pos -= Pixels((v + thumb_size_ - start_value_) * (minimum - size) /
                                  std::fabs(range));
                    size = minimum;
                    // The shift must not push the thumb over the first arrow.
                    pos = std::max(pos, start + a);
                }
            }
        }
    }
    if (vertical)
        return KwRectangleMake(across_start, pos, across, size);
    return KwRectangleMake(pos, across_start, size, across);
}

void KwScrollbar::changeBorderWidth(uint16_t width) {
    // Read before setBorderWidth replaces the old width.
    int32_t growth = int32_t(width) - getBorderWidth();
    setBorderWidth(width);
    if (growth == 0)
        return;
    KwRectangle r = getRect();
    // The rectangle grows across the bar by the change on both sides, which keeps the inside as
    // thick as before. Going from 2 to 4, a horizontal bar at y 10 and height 20 moves to y 8 and
    // height 24.
    if (r.height < r.width)
        applyRect(KwRectangleMake(r.x, r.y - growth, r.width, r.height + 2 * growth));
    else
        applyRect(KwRectangleMake(r.x - growth, r.y, r.width + 2 * growth, r.height));
}

uint32_t KwScrollbar::getWidgetType() const {
    if (isProgress())
        return kKwThemeWidgetProgressBar;
    if (isScale())
        return kKwThemeWidgetSlider;
    KwRectangle r = getRect();
    int32_t w = r.width, h = r.height;
    constexpr int32_t kThreshold = 10;
    // The zero width is tested before the division. The ratio is an integer, so 20 by 59 gives 2
    // and becomes little arrows, while 20 by 60 gives 3 and stays a scrollbar.
    bool little_arrows = (h < w && h < kThreshold) || (w < h && (w == 0 || h / w < 3)) ||
                         w < kThreshold;
    return little_arrows ? kKwThemeWidgetLittleArrows : kKwThemeWidgetScrollbar;
}

uint32_t KwScrollbar::getThemeControlType() const {
    // A non-zero theme class set on the object wins over the type derived from style and shape.
    if (getThemeClass() != 0)
        return getThemeClass();
    if (isScale())
        return 18;
    if (isProgress())
        return 15;
    return getWidgetType() == kKwThemeWidgetLittleArrows ? 19 : 17;
}
