// A menu built from a button's items that is taller than its window: it is cut to the screen and
// scrolls its items while the pointer rests on the arrow band at its top or bottom, or while the
// keys move the focus past what shows.
#include "stacks/stack.h"

#include "base/display-services.h"
#include "base/name-constants.h"
#include "base/render-services.h"
#include "objects/control.h"
#include "stacks/card.h"

#include <algorithm>

namespace {
constexpr int32_t kArrowBandHeight = 16;
constexpr int32_t kTopScrollZone = 8;
// A scroll started just inside the window steps slowly; one from beyond its edge, fast.
constexpr double kSlowStepMilliseconds = 50;
constexpr double kFastStepMilliseconds = 20;

enum : uint8_t {
    kNoScroll = 0,
    kSlowUp = 3,
    kSlowDown = 4,
    kFastUp = 5,
    kFastDown = 6,
};

bool ScrollsUp(uint8_t direction) {
    return direction == kSlowUp || direction == kFastUp;
}
} // namespace

bool KwStack::isScrollingMenu() const {
    return (stack_bits_ & kKwStackBitButtonMenu) != 0 && menu_height_ != 0 &&
           (menu_scroll_ < 0 || menu_height_ > getRect().height);
}

void KwStack::scrollMenu(int32_t amount, bool redraw) {
    if (amount == 0)
        return;
    if (KwObject* first = getControls()) {
        KwObject* control = first;
        do {
            KwRectangle rect = control->getRect();
            rect.y = int16_t(rect.y + amount);
            control->setRect(rect);
            control = static_cast<KwObject*>(control->next());
        } while (control != first);
    }
    menu_scroll_ = int16_t(menu_scroll_ + amount);
    if (redraw)
        dirtyAll();
}

void KwStack::getMenuArrowBands(KwRectangle& r_top, KwRectangle& r_bottom) const {
    KwRectangle card = getCardRect();
    r_top = KwRectangleMake(card.x, card.y + vertical_scroll_, card.width, 0);
    r_bottom = KwRectangleMake(card.x, card.y + int32_t(card.height), card.width, 0);
    if (!isScrollingMenu())
        return;
    if (menu_scroll_ < 0)
        r_top.height = kArrowBandHeight;
    if (int32_t(menu_height_) + menu_scroll_ > int32_t(getRect().height)) {
        r_bottom.y -= kArrowBandHeight;
        r_bottom.height = kArrowBandHeight;
    }
}

// One step of the direction: one item's height (the first control's), or what is left when
// that is less, which ends the scroll. While a direction remains the next step is queued.
void KwStack::stepMenuScroll() {
    KwObject* first = getControls();
    int32_t item = first != nullptr ? int32_t(first->getRect().height) : 0;
    uint8_t direction = menu_direction_;
    if (direction == kNoScroll || item == 0) {
        menu_direction_ = kNoScroll;
        return;
    }
    bool up = ScrollsUp(direction);
    int32_t left = up ? -int32_t(menu_scroll_)
                      : int32_t(menu_height_) + menu_scroll_ - int32_t(getRect().height);
    left = std::max(left, 0);
    if (left <= item)
        menu_direction_ = kNoScroll;
    int32_t step = std::min(item, left);
    scrollMenu(up ? step : -step, true);
    if (menu_direction_ != kNoScroll && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_internal,
                                       direction == kSlowUp || direction == kSlowDown
                                           ? kSlowStepMilliseconds
                                           : kFastStepMilliseconds);
}

// Beyond the menu's width only a control holding the mouse (an item pressed and dragged out)
// keeps it scrolling.
bool KwStack::trackMenuScroll(int32_t x, int32_t y) {
    if (menu_direction_ == kNoScroll && !isScrollingMenu())
        return false;
    uint8_t wanted = kNoScroll;
    auto* card = static_cast<KwCard*>(getCurrentCard());
    int32_t height = getRect().height;
    bool over = (x >= 0 && x < int32_t(getRect().width)) ||
                (card != nullptr && card->getMouseFocusedControl() != nullptr);
    if (isScrollingMenu() && over) {
        if (menu_scroll_ < 0 && y < kTopScrollZone)
            wanted = y < 0 ? kFastUp : kSlowUp;
        else if (int32_t(menu_height_) + menu_scroll_ > height &&
                 y > height - kArrowBandHeight)
            wanted = y > height ? kFastDown : kSlowDown;
    }
    if (wanted != kNoScroll) {
        bool starting = menu_direction_ == kNoScroll;
        menu_direction_ = wanted;
        if (starting)
            stepMenuScroll();
    } else if (menu_direction_ != kNoScroll) {
        menu_direction_ = kNoScroll;
        if (Kwdisplayservices.cancelMessage != nullptr)
            Kwdisplayservices.cancelMessage(this, KwN_internal, nullptr);
    }
    return menu_direction_ != kNoScroll;
}

void KwStack::scrollMenuToFocus() {
    auto* card = static_cast<KwCard*>(getCurrentCard());
    KwControl* focused = card != nullptr ? card->getKeyboardFocusedControl() : nullptr;
    if (!isScrollingMenu() || focused == nullptr)
        return;
    KwRectangle item = focused->getRect();
    int32_t height = getRect().height;
    int32_t bottom = item.y + int32_t(item.height);
    if (bottom > height - kArrowBandHeight) {
        int32_t below = int32_t(menu_height_) + menu_scroll_ - height;
        int32_t step = std::min(bottom - (height - kArrowBandHeight), below);
        if (step > 0)
            scrollMenu(-step, true);
    } else if (menu_scroll_ < 0 && item.y < kArrowBandHeight) {
        scrollMenu(std::min(kArrowBandHeight - item.y, -int32_t(menu_scroll_)), true);
    }
}

// The items go back to where they were built and the window to the menu's full height.
void KwStack::unscrollMenu() {
    if (menu_direction_ != kNoScroll) {
        menu_direction_ = kNoScroll;
        if (Kwdisplayservices.cancelMessage != nullptr)
            Kwdisplayservices.cancelMessage(this, KwN_internal, nullptr);
    }
    if (!isScrollingMenu())
        return;
    scrollMenu(-menu_scroll_, false);
    KwRectangle rect = getRect();
    rect.height = menu_height_;
    min_height_ = max_height_ = menu_height_;
    applyRect(rect);
}

void KwStack::drawContent(KwContext& context, KwRectangle dirty) {
    auto* card = static_cast<KwCard*>(getCurrentCard());
    if (card == nullptr)
        return;
    KwRectangle top, bottom;
    getMenuArrowBands(top, bottom);
    if (Kwrenderservices.drawMenuScrollArrow != nullptr) {
        // The card draws only what the bands leave of the dirty rectangle.
        int32_t dirty_bottom = dirty.y + int32_t(dirty.height);
        if (top.height != 0 && dirty.y < top.y + int32_t(top.height)) {
            Kwrenderservices.drawMenuScrollArrow(*card, context, top, true);
            dirty.y = int16_t(std::min(top.y + int32_t(top.height), dirty_bottom));
        }
        if (bottom.height != 0 && dirty_bottom > bottom.y) {
            Kwrenderservices.drawMenuScrollArrow(*card, context, bottom, false);
            dirty_bottom = std::max<int32_t>(bottom.y, dirty.y);
        }
        dirty.height = uint16_t(dirty_bottom - dirty.y);
    }
    if (dirty.height != 0)
        card->draw(context, dirty);
}
