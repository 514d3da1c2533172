// The tooltip stack: the waits that show and hide it ("internal" and "internal2" to itself), its
// place under the pointer, its size for the text and its drawing.
#include "controls/tooltip.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/mode-hooks.h"
#include "base/name-constants.h"
#include "controls/control-painter.h"
#include "objects/object-globals.h"
#include "render/object-drawing.h"
#include "render/theme.h"
#include "stacks/card.h"
#include "text/font.h"

#include <algorithm>

namespace {
// Away from the edge of the screen's working area, the tip flips above the pointer.
constexpr int32_t kScreenMargin = 8;
// Used only while the tooltip has no theme class of its own.
constexpr uint32_t kTooltipThemeType = 20;
// "255,255,207", the tip colour when the setting gives none.
constexpr KwColor kDefaultTipColor = {0xFFFF, 0xFFFF, 0xCFCF};

void Delay(KwObject* object, KwNameRef name, uint32_t milliseconds) {
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(object, name, milliseconds);
}

// Without the hook the display counts as local.
bool HasLocalDisplay() {
    return Kwmodehooks.hasLocalDisplay == nullptr || Kwmodehooks.hasLocalDisplay();
}

// The tip shows over a palette, or over the stack that has the focus.
bool StackShowsTips(const KwStack& stack) {
    return stack.getMode() == kKwWindowModePalette || stack.getState(kKwStackStateFocused);
}
} // namespace

KwTooltip* KwTooltipGet() {
    return dynamic_cast<KwTooltip*>(Kwtooltip.getObject());
}

// The text starts as a retained empty string and not null, so later swaps can release the old
// value and readers need no null test.
KwTooltip::KwTooltip() : tip_text_(static_cast<KwStringRef>(KwValueRetain(kKwEmptyString))) {
    assignNameFromCString("Tool Tip");
    // Its one card answers no messages: opening the tip runs no script.
    if (KwCard* card = getCardByChunk(kKwOrdinalThis, nullptr, kKwObjectTypeCard))
        card->setMessagesEnabled(false);
}

// The waits are cancelled first, so that no timer message comes due for a tooltip that is gone.
KwTooltip::~KwTooltip() {
    cancelWaits();
    KwValueRelease(tip_text_);
    KwFontRelease(font_);
}

uint32_t KwTooltip::getThemeControlType() const {
    return getThemeClass() != 0 ? getThemeClass() : kTooltipThemeType;
}

void KwTooltip::forEachLine(KwStringRef text,
                            const std::function<void(uindex_t, uindex_t)>& each) {
    uindex_t length = KwStringGetLength(text), start = 0;
    // Runs one step past the last character so that the final line is reported without a line feed
    // after it. "ab\ncd" gives (0, 2) and (3, 2), "ab\n" gives (0, 2) and (3, 0), and an empty
    // text gives one empty line.
    for (uindex_t i = 0; i <= length; i++)
        if (i == length || KwStringGetCharAtIndex(text, i) == '\n') {
            each(start, i - start);
            start = i + 1;
        }
}

void KwTooltip::cancelWaits() {
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(this, nullptr, nullptr);
}

void KwTooltip::closeWindow() {
    if (isOpen())
        close();
}

// --- the text and the pointer ---

void KwTooltip::setTip(KwStringRef text) {
    if (KwStringIsEqualTo(text, tip_text_, kKwStringOptionExact))
        return;
    if (KwStringIsEmpty(text)) {
        clearTip();
        return;
    }
    // The new text is retained before the old one is released, which holds even if both share
    // storage.
    KwValueRelease(std::exchange(tip_text_, static_cast<KwStringRef>(KwValueRetain(text))));
    // A new text may open the tip again, even where the previous one had already been shown.
    shown_ = false;
    if (!isOpen()) {
        // A delay of 0 means no wait is started, so a closed tip stays closed.
        if (Kwtooltipdelay != 0)
            Delay(this, KwN_internal, Kwtooltipdelay);
        return;
    }
    // An open window has the old text's size, so it is closed and show measures and places it
    // afresh. Show repeats its tests and may leave it closed.
    closeWindow();
    show();
}

void KwTooltip::track(int16_t x, int16_t y, KwObject* target) {
    // Each report drops the pending wait, so the delay counts from the last pointer movement.
    cancelWaits();
    point_x_ = x;
    point_y_ = y;
    // Point and target are kept even while there is no text, because a text set later is shown
    // from them.
    target_.setObject(target);
    if (KwStringIsEmpty(tip_text_))
        return;
    if (isOpen())
        Delay(this, KwN_internal2, kHideDelay);
    else if (!shown_ && Kwtooltipdelay != 0)
        Delay(this, KwN_internal, Kwtooltipdelay);
}

void KwTooltip::clearTip() {
    if (!KwStringIsEmpty(tip_text_)) {
        shown_ = false;
        closeWindow();
        cancelWaits();
    }
    KwValueRelease(std::exchange(tip_text_, static_cast<KwStringRef>(KwValueRetain(kKwEmptyString))));
}

void KwTooltip::closeTip() {
    // With the font gone drawTip paints nothing. The text and shown_ stay, so once a tip has
    // opened, track starts no new wait for the same text.
    KwFontRelease(std::exchange(font_, nullptr));
    cancelWaits();
    closeWindow();
}

void KwTooltip::forgetTarget(KwObject* object) {
    // Show then finds no target and gives up, even if a wait is still running.
    if (target_.refersTo(object))
        target_.reset();
}

uint32_t KwTooltip::timer(KwNameRef name, KwParameter*) {
    // Any name other than "internal" hides the tip. Text and shown_ are left alone, so further
    // pointer moves do not bring it back.
    if (KwNameIsEqualTo(name, KwN_internal))
        show();
    else
        closeWindow();
    return 0;
}

// --- showing ---

void KwTooltip::show() {
    // Things may have changed during the wait, so text, target, point and stack are all tested
    // again here.
    KwObject* target = target_.getObject();
    if (KwStringIsEmpty(tip_text_) || target == nullptr ||
        !KwRectangleContainsPoint(target->getRect(), point_x_, point_y_))
        return;
    auto* stack = dynamic_cast<KwStack*>(target->getStackObject());
    if (stack == nullptr || !StackShowsTips(*stack))
        return;
    // Under the pointer: the 16-pixel square at the point, in screen coordinates.
    KwRectangle window = stack->getRect();
    // The point is relative to the stack's window. A window at (100, 200) and a point of (30, 40)
    // give left 130, top 240 and below 256.
    int32_t left = window.x + point_x_, top = window.y + point_y_;
    int32_t below = top + kPointerSquare;

    KwColor background = kDefaultTipColor;
    KwStringRef name = nullptr;
    // A setting that does not parse falls back to the default, whatever the attempt left in the
    // variable.
    if (Kwtooltipbackground != nullptr &&
        !KwDisplayColors::parseColor(KwSTR(Kwtooltipbackground), background, name))
        background = kDefaultTipColor;
    if (name != nullptr)
        KwValueRelease(name);
    // Stored as the tooltip's own background, which drawTip reads back when no theme paints it.
    setSlotColor(kKwSlotBack, background, nullptr);
    // Emptied before the new font is made, so a failure below leaves null and not a released font.
    KwFontRelease(std::exchange(font_, nullptr));
    KwPoint size{0, 0};
    if (HasLocalDisplay()) {
        const char* font_name = Kwtooltipfont != nullptr ? Kwtooltipfont : "Helvetica";
        if (!KwFontCreate(KwNAME(font_name), 0, Kwtooltipsize != 0 ? Kwtooltipsize : 12, font_))
            return;
        int32_t ascent = int32_t(KwFontGetAscent(font_)), descent = int32_t(KwFontGetDescent(font_));
        // With ascent 9, descent 3 and two lines, the wider 50 pixels, the tip is 50 + 8 = 58 wide
        // and 2 * (9 + 3 + 3) = 30 high.
        size = sizeFor(tip_text_, ascent, descent, 0, [&](uindex_t start, uindex_t length) {
            return KwFontMeasureTextSubstring(font_, tip_text_, start, length,
                                              KwGAffineTransformMakeIdentity());
        });
    } else {
        Delay(this, KwN_internal2, kHideDelay);
    }
    int32_t y = below;
    KwRectangle screen;
    if (Kwdisplayservices.getFirstScreenRect != nullptr && Kwdisplayservices.getFirstScreenRect(false, false, screen)) {
        // On a screen from 0 to 768 the limit is 760. A 30-pixel tip with below 750 would end at
        // 780, so it moves to 734 - 30 = 704. Without room above it stays below.
        bool near_bottom = below + size.y > screen.y + screen.height - kScreenMargin;
        bool room_above = top - size.y > screen.y + kScreenMargin;
        if (near_bottom && room_above)
            y = top - size.y;
    }
    applyRect(KwRectangleMake(left, y, size.x, size.y));
    // Opening places a tooltip under its reference: a line along the tip's own top leaves it
    // where it was put here.
    if (!openInWindow(KwRectangleMake(left, y, size.x, 0), kKwWindowModeTooltip, nullptr))
        return;
    // Set only after the window has opened, so after a failed attempt the next pointer move can
    // start another wait.
    shown_ = true;
    // Comes after opening because the theme shapes an existing window.
    if (KwTheme* theme = KwThemeInForce())
        theme->shapeTooltipWindow(getWindow(), getRect());
}

void KwTooltip::drawTip(KwContext& context) {
    if (!isOpen() || font_ == nullptr)
        return;
    KwRectangle r = KwRectangleMake(0, 0, getRect().width, getRect().height);
    // The theme's tip is its background, text colour and frame.
    KwTheme* theme = KwThemeInForce();
    bool themed = theme != nullptr && theme->drawTooltipBackground(context, r);
    if (!themed) {
        KwColor background;
        KwStringRef name = nullptr;
        getEffectiveSlotColor(kKwSlotBack, background, name);
        context.setForeground(background);
        context.fillRect(r, false);
    }
    // Themed is true only with a theme present, so the second test never uses a null pointer.
    // Black also serves when the theme sets no text colour.
    if (!themed || !theme->setTooltipTextColor(context))
        context.setForeground(context.getBlack());
    int32_t a = int32_t(KwFontGetAscent(font_)), d = int32_t(KwFontGetDescent(font_));
    int32_t line = 0;
    forEachLine(tip_text_, [&](uindex_t start, uindex_t length) {
        // With ascent 9 and descent 3 the baselines are 12, 27, 42: the same step of 15 that
        // sizeFor adds for each line.
        int32_t baseline = (a + d) + line++ * (a + d + kLineGap);
        KwObjectDrawDirectionalText(context, float(kTextInset), int16_t(baseline), tip_text_,
                                    start, length, font_, false);
    });
    // The frame goes on last, so neither background nor text covers it.
    if (!themed) {
        context.setForeground(context.getBlack());
        context.drawRect(r, true);
    }
}
