// Drawing a field through the drawing context: its border (bevelled with threeD), its text area
// with the paragraphs laid out in it, and its drop shadow; and the theme part it is drawn as.
#include "text/field.h"

#include "base/text-style.h"
#include "render/context.h"
#include "render/object-drawing.h"
#include "text/field-colors.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

namespace {
KwRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto coordinate = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
    auto size = [](int32_t v) { return uint16_t(std::clamp(v, 0, 65535)); };
    return {coordinate(x), coordinate(y), size(width), size(height)};
}

KwColor Mix(const KwColor& a, const KwColor& b) {
    return {uint16_t((uint32_t(a.red) + b.red) / 2), uint16_t((uint32_t(a.green) + b.green) / 2),
            uint16_t((uint32_t(a.blue) + b.blue) / 2)};
}

// A frame of the width inside the rectangle: the top and left sides in one colour, the bottom
// and right ones in the other (the same colour for a flat frame).
void DrawFrame(KwContext& context, KwRectangle r, int32_t width, const KwColor& top_left,
               const KwColor& bottom_right) {
    for (int32_t i = 0; i < width; i++) {
        int32_t x = r.x + i, y = r.y + i, w = r.width - 2 * i, h = r.height - 2 * i;
        if (w <= 0 || h <= 0)
            return;
        context.setForeground(top_left);
        context.fillRect(Rect(x, y, w, 1), false);
        context.fillRect(Rect(x, y, 1, h), false);
        context.setForeground(bottom_right);
        context.fillRect(Rect(x, y + h - 1, w, 1), false);
        context.fillRect(Rect(x + w - 1, y + 1, 1, h - 1), false);
    }
}
} // namespace

void KwField::draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    if (!isolated) {
        if (!sprite) {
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
        int32_t width = content.width + 2 * border, height = content.height + 2 * border;
        if (getFlag(kKwFieldFlagHScrollbar))
            height += scrollbar_width_ - 1;
        if (getFlag(kKwFieldFlagVScrollbar))
            width += scrollbar_width_ - 1;
        KwRectangle frame = Rect(content.x - border, content.y - border, width, height);
        KwColor color = KwFieldGetColor(this, kKwFieldColorBorder, context);
        if (getFlag(kKwObjectFlagThreeD)) {
            // Inset: dark above and to the left, light below and to the right.
            KwColor black = context.getBlack(), white = context.getWhite();
            DrawFrame(context, frame, border, Mix(color, black), Mix(color, white));
        } else {
            DrawFrame(context, frame, border, color, color);
        }
    }
    context.restore();
    drawContent(context, dirty);
    KwDrawOwnScrollbars(context, dirty, getRect(), hscrollbar_, vscrollbar_);
    if (getFlag(kKwObjectFlagShadow))
        KwObjectDrawShadow(*this, context, getRect(), getShadowOffset());
    if (!isolated)
        context.end();
}

uint32_t KwField::getThemeControlType() const {
    constexpr uint32_t kThemeStaticText = 6, kThemeTextField = 7, kThemeListBox = 8;
    if (getThemeClass() != 0)
        return getThemeClass();
    if (getFlag(kKwFieldFlagListBehavior))
        return kThemeListBox;
    return !getFlag(kKwFieldFlagLockText) || getFlag(kKwObjectFlagOpaque) ? kThemeTextField
                                                                          : kThemeStaticText;
}
