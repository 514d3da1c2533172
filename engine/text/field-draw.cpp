// Drawing a field through the drawing context: its border (bevelled with threeD), its text area
// with the paragraphs laid out in it, and its drop shadow; the theme part it is drawn as and
// the room its focus border takes.
#include "text/field.h"

#include "base/engine-settings.h"
#include "base/text-style.h"
#include "render/context.h"
#include "render/object-drawing.h"
#include "render/theme.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

namespace {
// The bevel kind of a sunken frame.
constexpr uint32_t kBevelInset = 2;

// Coordinates and sizes are clamped before they are narrowed to 16 bits, where a plain cast would
// wrap: an x of -40000 becomes -32768, a width of 70000 becomes 65535 and a negative width becomes
// 0.
KwRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto coordinate = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
    auto size = [](int32_t v) { return uint16_t(std::clamp(v, 0, 65535)); };
    return {coordinate(x), coordinate(y), size(width), size(height)};
}
} // namespace

// Unless isolated, the drawing is bracketed by begin and end on the context, and both test the
// same flag so that they stay paired. A sprite leaves the context's opacity and ink as they are.
void KwField::draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    if (!isolated) {
        if (!sprite) {
            // Scales a percentage to a byte: 100 gives 255, and 50 gives 127 because the division
            // truncates.
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        context.begin(false);
    }
    context.save();
    context.clipToRect(dirty);
    int32_t border = getBorderWidth();
    if (getFlag(kKwObjectFlagShowBorder) && border > 0) {
        KwRectangle content = getContentRect();
        // The frame takes in the own scrollbars, which overlap it by a pixel outside Motif.
        int32_t overlap = Kwlookandfeel == kKwLookAndFeelMotif ? 0 : 1;
        // With a content width of 100 and a border of 2 the frame is 104 wide; a vertical
        // scrollbar of 16 makes it 119 outside Motif and 120 in Motif.
        int32_t width = content.width + 2 * border, height = content.height + 2 * border;
        if (hscrollbar_ != nullptr && scrollbar_width_ < getRect().height)
            height += scrollbar_width_ - overlap;
        if (vscrollbar_ != nullptr && scrollbar_width_ < getRect().width)
            width += scrollbar_width_ - overlap;
        KwRectangle frame = Rect(content.x - border, content.y - border, width, height);
        if (!getFlag(kKwObjectFlagThreeD))
            KwObjectDrawBorder(*this, context, frame, uint32_t(border));
        else if (!drawThemedFrame(context, frame, content))
            KwObjectDraw3DBorder(*this, context, frame, kBevelInset, uint32_t(border));
    }
    // The clip to the dirty rectangle covers the border alone. The content and scrollbars get that
    // rectangle as an argument instead, and the shadow is drawn without it.
    context.restore();
    drawContent(context, dirty);
    KwDrawOwnScrollbars(context, dirty, getRect(), hscrollbar_, vscrollbar_);
    if (getFlag(kKwObjectFlagShadow))
        KwObjectDrawShadow(*this, context, getRect(), getShadowOffset());
    if (!isolated)
        context.end();
}

// Returning false makes draw fall back to the plain bevel. That happens without a theme for text
// field frames, with a border width other than 2, or when the theme's own drawing reports false.
bool KwField::drawThemedFrame(KwContext& context, KwRectangle frame, KwRectangle content) {
    KwTheme* theme = KwThemeForWidget(kKwThemeWidgetTextFieldFrame);
    if (theme == nullptr || getBorderWidth() != 2)
        return false;
    KwThemeWidget widget;
    widget.type = getFlag(kKwFieldFlagListBehavior) && theme->isSupported(kKwThemeWidgetListBoxFrame)
                      ? kKwThemeWidgetListBoxFrame
                      : kKwThemeWidgetTextFieldFrame;
    if (getFlag(kKwObjectFlagDisabled))
        widget.state |= kKwThemeStateDisabled;
    if (getState(kKwObjectStateFocused))
        widget.state |= kKwThemeStateFocused;
    if (getFlag(kKwFieldFlagLockText))
        widget.state |= kKwThemeStateReadOnly;
    widget.excluded = content;
    return theme->drawWidget(context, widget, frame);
}

// An explicit theme class wins, then list behavior. Of the rest, only a field that is both locked
// and not opaque counts as static text.
uint32_t KwField::getThemeControlType() const {
    constexpr uint32_t kThemeStaticText = 6, kThemeTextField = 7, kThemeListBox = 8;
    if (getThemeClass() != 0)
        return getThemeClass();
    if (getFlag(kKwFieldFlagListBehavior))
        return kThemeListBox;
    return !getFlag(kKwFieldFlagLockText) || getFlag(kKwObjectFlagOpaque) ? kThemeTextField
                                                                          : kThemeStaticText;
}

uint16_t KwField::getFocusMargin() const {
    bool shown = getState(kKwObjectStateFocused) && getBorderWidth() > 0 &&
                 Kwlookandfeel != kKwLookAndFeelWindowsVista &&
                 (getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0;
    return shown ? Kwfocusborderwidth : 0;
}
