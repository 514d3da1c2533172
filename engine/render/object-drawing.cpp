// Drawing helpers shared by cards, groups and the layer renderers.
#include "render/object-drawing.h"

#include "base/engine-settings.h"
#include "objects/control.h"
#include "render/context.h"
#include "render/theme.h"
#include "stacks/stack-members.h"

#include <algorithm>

// A closed control never shows, even where invisible objects are shown, because the open count is
// tested before the visible flag and showsInvisibles().
bool KwControlShows(const KwControl& control) {
    return control.getOpenCount() != 0 &&
           (control.getFlag(kKwObjectFlagVisible) || control.showsInvisibles());
}

void KwControlDrawClipped(KwControl& control, KwContext& context, KwRectangle rect) {
    if (!KwControlShows(control))
        return;
    // The same reduced rectangle serves as the clip and as the dirty area handed to draw(). Both
    // early returns come before save(), so each save() is matched by one restore().
    KwRectangle part = KwRectangleIntersect(rect, control.getEffectiveRect());
    if (KwRectangleIsEmpty(part))
        return;
    context.save();
    // Opacity and ink may still hold what the caller last drew with, so both are reset here. The
    // surrounding save() and restore() keep these settings and the clip from reaching the caller's
    // later drawing.
    context.setOpacity(255);
    context.setFunction(kKwInkSrcCopy);
    context.clipToRect(part);
    control.draw(context, part, false, false);
    context.restore();
}

namespace {

// The look numbered 3 draws no bevels.
constexpr uint16_t kLookNone = 3;

// A control held pressed shows its hilite colour as its background.
constexpr uint32_t kStatePressed = 0x40;

// Channels are 16 bits wide and only the upper 8 are compared, so 0x1200 and 0x12FF count as equal
// while 0x12FF and 0x1300 do not.
bool SameHighBytes(const KwColor& a, const KwColor& b) {
    return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) &&
           (a.blue >> 8) == (b.blue >> 8);
}

// The band along the top and left of the box (left, top, right, bottom) of thickness t, or along
// the bottom and right.
void FillBand(KwContext& context, int32_t l, int32_t t, int32_t r, int32_t b, int32_t n,
              bool top_left) {
    auto P = [](int32_t x, int32_t y) { return KwPoint{int16_t(x), int16_t(y)}; };
    if (top_left) {
        // The band is an L with its two ends cut diagonally. For the box 0, 0, 10, 10 and n = 2
        // the points are (0,0), (10,0), (8,2), (2,2), (2,8), (0,10).
        KwPoint band[] = {P(l, t), P(r, t), P(r - n, t + n), P(l + n, t + n), P(l + n, b - n),
                          P(l, b)};
        context.fillPolygon(band, 6);
    } else {
        // This L shares the diagonals (r, t) to (r - n, t + n) and (l, b) to (l + n, b - n) with
        // the top-left one, so the two bands of a box meet in mitred corners.
        KwPoint band[] = {P(r, b), P(l, b), P(l + n, b - n), P(r - n, b - n), P(r - n, t + n),
                          P(r, t)};
        context.fillPolygon(band, 6);
    }
}

} // namespace

// Top and bottom map to each other, so applying this twice gives them back. The background does
// not return: it becomes the hilite slot, which maps to itself.
uint32_t KwPressedColorCode(uint32_t code) {
    switch (code) {
    case kKwSlotBack:
    case 14:
        return kKwSlotHilite;
    case kKwSlotTop:
        return kKwSlotBottom;
    case kKwSlotBottom:
        return kKwSlotTop;
    default:
        return code;
    }
}

void KwObjectSetForeground(const KwObject& object, KwContext& context, uint32_t code, bool hilite,
                           bool use_theme, bool hilited) {
    // The code is replaced before the lookup, so everything below, including the one-bit test,
    // sees the pressed code. A hilited background arrives there as kKwSlotHilite and is compared
    // with the background like any foreground.
    if (hilite)
        code = KwPressedColorCode(code);
    KwColor color;
    uint32_t pattern;
    int16_t origin_x = 0, origin_y = 0;
    if (!object.getEffectiveColor(code, false, use_theme, color, pattern, origin_x, origin_y,
                                  object, hilited)) {
        // A pattern fills stippled here; backgrounds tile theirs (KwObjectFillWithPattern).
        context.setFillStyle(kKwFillStyleStippled, nullptr, origin_x, origin_y);
        return;
    }
    if (context.getDepth() == 1 && code != kKwSlotBack) {
        // On a one-bit device a foreground equal to the background would vanish.
        uint32_t back_code =
            object.getState(kStatePressed) && object.getFlag(kKwObjectFlagOpaque)
                ? kKwSlotHilite
                : kKwSlotBack;
        // The second lookup gets its own colour variable because color is still needed. It may
        // overwrite pattern and the origins, which are not read again. If the background is a
        // pattern, the lookup returns false and the foreground stays as it is. A clash with a
        // white background, 0xFFFF in each channel, turns the foreground to 0x0000, black.
        KwColor back;
        if (object.getEffectiveColor(back_code, false, use_theme, back, pattern, origin_x,
                                     origin_y, object, hilited) &&
            SameHighBytes(color, back))
            color = {uint16_t(~back.red), uint16_t(~back.green), uint16_t(~back.blue)};
    }
    context.setForeground(color);
    // The fill style is set along with the colour because an earlier call that met a pattern
    // leaves the context stippled.
    context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
}

// The pattern the slot takes from the object or the nearest owner that sets the slot, and the
// object it comes from; none when a colour is nearer or the pattern's image is not there.
static KwPatternRef EffectiveSlotPattern(const KwObject& object, uint32_t slot,
                                         const KwObject*& r_from) {
    // At each object the pattern is asked for before the colour, so a pattern wins over a colour
    // on the same object, while a colour on a nearer object hides an owner's pattern.
    for (const KwObject* from = &object; from != nullptr;) {
        uint16_t index;
        if (from->getPatternIndex(slot, index)) {
            r_from = from;
            // The image can be null even though r_from is set, so callers must test the returned
            // pattern and not r_from.
            return from->getPatternAt(index).image;
        }
        if (from->getColorIndex(slot, index))
            return nullptr;
        const KwObject* owner = from->getOwner();
        // An object that is its own owner ends the walk, which would otherwise never finish.
        from = owner != from ? owner : nullptr;
    }
    return nullptr;
}

bool KwObjectFillWithPattern(const KwObject& object, KwContext& context, KwRectangle rect,
                             uint32_t slot) {
    const KwObject* from = nullptr;
    KwPatternRef pattern = EffectiveSlotPattern(object, slot, from);
    if (pattern == nullptr)
        return false;
    // The tiles start at the top left of the object that sets the pattern; a card's at its own.
    KwRectangle origin = from->getType() < kKwObjectTypeGroup ? KwRectangle{} : from->getRect();
    uint16_t style;
    KwPatternRef saved;
    int16_t saved_x, saved_y;
    // The caller's fill style is put back after the tiled fill, so code that set a solid
    // foreground earlier can go on filling with it.
    context.getFillStyle(style, saved, saved_x, saved_y);
    context.setFillStyle(kKwFillStyleTiled, pattern, origin.x, origin.y);
    context.fillRect(rect, false);
    context.setFillStyle(style, saved, saved_x, saved_y);
    return true;
}

void KwObjectFillBackground(const KwObject& object, KwContext& context, KwRectangle rect) {
    // The pattern is tried first, and the colour is set only when nothing was filled. On the
    // pattern path the context's foreground is therefore left alone.
    if (KwObjectFillWithPattern(object, context, rect, kKwSlotBack))
        return;
    KwObjectSetForeground(object, context, kKwSlotBack, false, true, false);
    context.fillRect(rect, false);
}

namespace {
// The rectangle outlined inside with lines of the width in the colour of the slot, its four sides
// filled so that every context draws it alike.
void DrawOutline(const KwObject& object, KwContext& context, KwRectangle rect, uint32_t width,
                 uint32_t slot) {
    if (width == 0)
        return;
    KwObjectSetForeground(object, context, slot, false, true, false);
    // Lines are held to half the shorter side so that opposite sides do not cross: a 20 by 5
    // rectangle with width 4 gets min(4, 5 / 2) = 2.
    int32_t n = int32_t(std::min<uint32_t>(width, std::min(rect.width, rect.height) / 2u));
    if (n == 0)
        n = 1;
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    context.fillRect(KwRectangleMake(x, y, w, n), false);
    context.fillRect(KwRectangleMake(x, y + h - n, w, n), false);
    // The sides run only between the top and bottom lines, so no corner is filled twice. For a 10
    // by 10 rectangle with n = 2 each side starts 2 down and is 6 high.
    context.fillRect(KwRectangleMake(x, y + n, n, h - 2 * n), false);
    context.fillRect(KwRectangleMake(x + w - n, y + n, n, h - 2 * n), false);
}
} // namespace

void KwObjectDrawBorder(const KwObject& object, KwContext& context, KwRectangle rect,
                        uint32_t width) {
    DrawOutline(object, context, rect, width, kKwSlotBorder);
}

void KwControlDrawFocusBorder(const KwControl& control, KwContext& context) {
    if (Kwlookandfeel == kKwLookAndFeelWindowsVista ||
        (control.getExtraFlags() & kKwObjectExtraHideFocusBorder) != 0)
        return;
    // The negative inset grows the rectangle. DrawOutline works inwards from its edge, so the ring
    // ends where the control begins; the Macintosh adjustment below moves it one pixel over the
    // control's own edge.
    KwRectangle around = KwRectangleInset(control.getRect(), -int16_t(Kwfocusborderwidth));
    // The theme in force draws its own focus when it has one.
    KwTheme* theme = KwThemeInForce();
    // A theme that returns false has not drawn the border, and the plain ring below is used
    // instead.
    if (theme != nullptr && theme->drawFocusBorder(context, around))
        return;
    // The Macintosh look keeps its focus ring a pixel closer.
    if (Kwlookandfeel == kKwLookAndFeelMacintosh)
        around = KwRectangleInset(around, 1);
    DrawOutline(control, context, around, Kwfocusborderwidth, kKwSlotFocus);
}

void KwObjectDrawDirectionalText(KwContext& context, float x, int16_t y, KwStringRef text,
                                 uindex_t start, uindex_t length, KwFont* font,
                                 bool split_into_runs) {
    bool left_to_right;
    // The whole text can be resolved as it stands; only a part has to be copied out first, so that
    // its direction comes from the drawn units and not from the rest of the text.
    if (start == 0 && length == KwStringGetLength(text)) {
        left_to_right = KwStringResolvesLeftToRight(text);
    } else {
        KwStringRef part = nullptr;
        // If the copy fails, the text counts as left to right and is still drawn. The test of the
        // copy must stay first, since part is only usable after it succeeds.
        left_to_right = !KwStringCopySubstring(text, start, length, part) ||
                        KwStringResolvesLeftToRight(part);
        if (part != nullptr)
            KwValueRelease(part);
    }
    context.drawTextSubstring(x, y, text, start, length, font, false, split_into_runs,
                              !left_to_right);
}

void KwObjectDrawShadow(const KwObject& object, KwContext& context, KwRectangle rect,
                        int32_t offset) {
    KwObjectSetForeground(object, context, kKwSlotShadow, false, true, false);
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    if (offset > 0) {
        // The strips lie inside rect and start offset pixels in. For 100 by 50 at (0, 0) and
        // offset 4 they are (4, 46, 96, 4) and (96, 4, 4, 46). An offset of 0 fills nothing,
        // though the foreground has already changed.
        context.fillRect(KwRectangleMake(x + offset, y + h - offset, w - offset, offset), false);
        context.fillRect(KwRectangleMake(x + w - offset, y + offset, offset, h - offset), false);
    } else if (offset < 0) {
        // For 100 by 50 at (0, 0) and offset -3, n is 3 and the strips are (0, 0, 97, 3) and (0,
        // 3, 3, 44), both stopping 3 short of the far edge.
        int32_t n = -offset;
        context.fillRect(KwRectangleMake(x, y, w - n, n), false);
        context.fillRect(KwRectangleMake(x, y + n, n, h - 2 * n), false);
    }
}

void KwObjectDraw3DBorder(const KwObject& object, KwContext& context, KwRectangle rect,
                          uint32_t kind, uint32_t width) {
    // A height of 5 with width 4 gives n = 2; a height of 1 gives 0 and no bevel at all.
    int32_t n = int32_t(std::min<uint32_t>(width, rect.height / 2u));
    if (n == 0 || Kwlookandfeel == kLookNone)
        return;
    int32_t x = rect.x, y = rect.y, r = x + rect.width, b = y + rect.height;
    bool pressed = kind == 2 || kind == 3;
    // The pressed form applies only when the bevel is pressed and the call allows it. Passing
    // false for pressable keeps the slot's plain colour in either state.
    auto use = [&](uint32_t code, bool pressable) {
        KwObjectSetForeground(object, context, code, pressable && pressed, true, false);
    };
    auto black = [&] {
        context.setForeground(context.getBlack());
        context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    };
    // Only a bevel exactly 2 thick under these three looks is built from four one-pixel bands,
    // each with its own colour. Other thicknesses and looks get two bands of thickness n.
    bool four_bands = n == 2 && (Kwlookandfeel == kKwLookAndFeelAppearanceManager ||
                                 Kwlookandfeel == kKwLookAndFeelMacintosh ||
                                 Kwlookandfeel == kKwLookAndFeelWindowsVista);
    if (!four_bands) {
        use(kKwSlotTop, true);
        FillBand(context, x, y, r, b, n, true);
        use(kKwSlotBottom, true);
        FillBand(context, x, y, r, b, n, false);
        return;
    }
    // Outer top-left.
    if (kind == 1) {
        if (object.getFlag(kKwObjectFlagOpaque)) {
            context.setForeground(context.getGray());
            context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
        } else {
            use(kKwSlotBack, false);
        }
    } else if (kind == 3) {
        black();
    } else {
        // Kinds 0 and 2 come here. Kind 2 is pressed, so it gets the bottom colour in place of the
        // top one.
        use(kKwSlotTop, true);
    }
    FillBand(context, x + 1, y + 1, r, b, 1, true);
    // Inner top-left.
    if (kind == 1 || kind == 3)
        use(kKwSlotTop, true);
    else if (kind == 0)
        use(kKwSlotBack, false);
    else
        black();
    FillBand(context, x + 2, y + 2, r - 1, b - 1, 1, true);
    // Inner bottom-right: a pressed field under these looks keeps the colour of the last band.
    bool keeps = kind == 2 && Kwlookandfeel != kKwLookAndFeelWindowsVista;
    if (!keeps)
        use(pressed ? kKwSlotBack : kKwSlotBottom, false);
    FillBand(context, x + 1, y + 1, r - 1, b - 1, 1, false);
    // Outer bottom-right.
    if (pressed)
        use(kKwSlotTop, false);
    else
        black();
    FillBand(context, x, y, r, b, 1, false);
}

void KwDrawOwnScrollbars(KwContext& context, KwRectangle dirty, KwRectangle owner,
                         KwScrollbarBase* horizontal, KwScrollbarBase* vertical) {
    // Each scrollbar is tested against this clip and drawn with it, so one that lies outside the
    // dirty part, or is null, costs no save() or draw().
    KwRectangle clip = KwRectangleIntersect(dirty, owner);
    for (KwScrollbarBase* scrollbar : {horizontal, vertical})
        if (scrollbar != nullptr &&
            !KwRectangleIsEmpty(KwRectangleIntersect(clip, scrollbar->getRect()))) {
            context.save();
            context.clipToRect(clip);
            scrollbar->draw(context, clip, false, false);
            context.restore();
        }
}
