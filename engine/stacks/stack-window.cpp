// The stack's window: making it from the stack's mode and attributes, showing it, its title,
// iconifying, making it again, and keeping the stack's rectangle and the window's in step.
// Without a user interface no window is made, and each operation keeps to the stack's side.
#include "stacks/stack.h"

#include "base/name-constants.h"
#include "base/stack-window-services.h"
#include "base/value-helpers.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "objects/stack-messages.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"

namespace {
constexpr uint32_t kStateWindowSyncing = 0x2000000; // the window is being set from the stack
constexpr uint32_t kStatePositionSettled = 0x2000;  // the user placed the window
constexpr uint16_t kPropertyRectangle = 263;

void sendSizeChange(KwCard* card, KwRectangle now, uint16_t old_width, uint16_t old_height,
                    int32_t vertical_scroll) {
    card->messageWithFourNumbers(KwN_resizeStack, now.width, now.height + vertical_scroll,
                                 old_width, old_height);
}
} // namespace

KwWindowRef KwStack::getWindow() const {
    return isOpen() && !isIconic() ? window_ : nullptr;
}

KwWindowRef KwStack::getOwnerWindow() const {
    KwStack* owner = getOwnerStack();
    return owner != nullptr ? owner->getWindow() : nullptr;
}

KwStackWindowSpec KwStack::describeWindow() const {
    KwStackWindowSpec spec{};
    spec.mode = mode_;
    spec.kind = KwStackWindowKindForMode(mode_);
    spec.rect = getRect();
    spec.decorations = decorations_;
    spec.decorations_set = getFlag(kKwStackFlagDecorationsSet);
    spec.resizable = getFlag(kKwStackFlagResizable);
    spec.min_width = min_width_;
    spec.min_height = min_height_;
    spec.max_width = max_width_;
    spec.max_height = max_height_;
    spec.owner = getOwnerWindow();
    spec.position = window_position_;
    spec.alignment = window_alignment_;
    spec.title = window_title_ != nullptr ? window_title_ : kKwEmptyString;
    return spec;
}

bool KwStack::realizeWindow() {
    if (window_ != nullptr)
        return true;
    if (Kwstackwindowservices.create == nullptr ||
        !Kwstackwindowservices.create(this, describeWindow(), window_))
        return false;
    nativeLayerAttach();
    return true;
}

void KwStack::destroyWindow() {
    if (window_ != nullptr)
        nativeLayerDetach();
    if (window_ != nullptr && Kwstackwindowservices.destroy != nullptr)
        Kwstackwindowservices.destroy(window_);
    window_ = nullptr;
    KwValueAssign<__KwString>(nullptr, window_title_);
}

void KwStack::showWindow() {
    if (window_ != nullptr && Kwstackwindowservices.show != nullptr)
        Kwstackwindowservices.show(window_, mode_ >= kKwWindowModePulldown);
}

bool KwStack::formatWindowTitle(KwStringRef& r_title) {
    KwStringRef base =
        title_ != nullptr && !KwStringIsEmpty(title_) ? title_ : KwNameGetString(getName());
    if (KwObject* group = edited_background_.getObject())
        return KwStringFormat(r_title, "%@ (%s \"%@\")", base, "background",
                              KwNameGetString(group->getName()));
    bool untitled = title_ == nullptr || KwStringIsEmpty(title_);
    if (untitled && (mode_ == kKwWindowModeTopLevel || mode_ == kKwWindowModeTopLevelLocked)) {
        const char* mark = mode_ == kKwWindowModeTopLevel ? " *" : "";
        if (countObjects(kKwObjectTypeCard, 0, nullptr) <= 1)
            return KwStringFormat(r_title, "%@%s", base, mark);
        uint32_t number = countObjects(kKwObjectTypeCard, 0, current_card_);
        return KwStringFormat(r_title, "%@ (%u)%s", base, number, mark);
    }
    r_title = KwValueRetain(base);
    return true;
}

void KwStack::updateWindowTitle() {
    setState(false, kKwStackStateTitleDirty);
    if (!isOpen() || getName() == nullptr || KwNameIsEmpty(getName()) || window_ == nullptr)
        return;
    KwStringRef title;
    if (!formatWindowTitle(title))
        return;
    if (window_title_ != nullptr && KwStringIsEqualTo(title, window_title_, kKwStringOptionExact)) {
        KwValueRelease(title);
        return;
    }
    KwValueAssign(title, window_title_);
    if (Kwstackwindowservices.setTitle != nullptr)
        Kwstackwindowservices.setTitle(window_, title);
    KwValueRelease(title);
}

void KwStack::reopenWindow() {
    if (window_ == nullptr)
        return;
    if (getFlag(kKwObjectFlagVisible) && Kwstackwindowservices.hide != nullptr)
        Kwstackwindowservices.hide(window_);
    destroyWindow();
    if (getStyle() != 0)
        mode_ = int32_t(getStyle()) + 2;
    Kwlockscreen++;
    if (realizeWindow())
        window_mode_ = mode_;
    refreshWindowOwner();
    KwInterfaceUnlockScreen();
    // Read back after the unlock: while the screen is locked the stack does not follow its window.
    syncFromWindow(true);
    dirtyWindowTitle();
    if (isOpen() && getFlag(kKwObjectFlagVisible))
        showWindow();
}

void KwStack::setFullscreen(bool on) {
    if (on == ((flags2_ & kKwStackFlag2Fullscreen) != 0))
        return;
    if (on)
        restore_rect_ = getRect();
    else
        applyRect(restore_rect_);
    changeFlags2(on, kKwStackFlag2Fullscreen);
    KwStackViewBase* view = getView();
    if (view == nullptr)
        return;
    // The view refreshes the stack when scaling starts or ends.
    view->setFullscreen(on);
    KwRectangle window_rect;
    if (isOpen() && view->getWindowRect(window_rect))
        applyRectToWindow(window_rect);
}

void KwStack::setVisible(bool visible) {
    KwStackBase::setVisible(visible);
    if (!isOpen() || getState(kKwStackStateClosing) || window_ == nullptr)
        return;
    if (getFlag(kKwObjectFlagVisible)) {
        dirtyWindowTitle();
        showWindow();
    } else if (Kwstackwindowservices.hide != nullptr) {
        Kwstackwindowservices.hide(window_);
    }
    if (Kwstackwindowservices.sync != nullptr)
        Kwstackwindowservices.sync(window_);
}

void KwStack::refreshWindowOwner() {
    if (window_ != nullptr && Kwstackwindowservices.setOwner != nullptr)
        Kwstackwindowservices.setOwner(window_, getOwnerWindow());
}

// A closed stack has no window to minimise (startUpIconic is its setting): counting it as iconic
// would keep the engine running with nothing on screen.
void KwStack::setIconicFromScript(bool on) {
    if (on == isIconic() || !isOpen())
        return;
    setIconic(on);
    refreshWindowOwner();
    if (window_ != nullptr && Kwstackwindowservices.iconify != nullptr)
        Kwstackwindowservices.iconify(window_, on);
}

uintptr_t KwStack::getWindowId() const {
    return window_ != nullptr && Kwstackwindowservices.getId != nullptr
               ? Kwstackwindowservices.getId(window_)
               : 0;
}

uint32_t KwStack::getScreenNumber() const {
    int32_t index =
        Kwstackwindowservices.screenIndex != nullptr ? Kwstackwindowservices.screenIndex(getRect()) : -1;
    return index >= 0 ? uint32_t(index) + 1 : 0;
}

void KwStack::setIconic(bool on) {
    if (on == isIconic())
        return;
    setState(on, kKwStackStateIconic);
    if (on)
        Kwiconicstacks++;
    else if (Kwiconicstacks > 0)
        Kwiconicstacks--;
}

void KwStack::iconify() {
    if (isIconic())
        return;
    setIconic(true);
    if (Kwstacks != nullptr)
        Kwstacks->top(nullptr);
    if (current_card_ != nullptr)
        KwStackSendName(current_card_, KwN_iconifyStack);
}

void KwStack::uniconify() {
    if (!isIconic())
        return;
    setIconic(false);
    if (Kwstacks != nullptr)
        Kwstacks->top(this);
    if (current_card_ != nullptr)
        KwStackSendName(current_card_, KwN_uniconifyStack);
    resetCursor(true);
    dirtyWindowTitle();
}

void KwStack::applyNewSize(uint16_t old_width, uint16_t old_height) {
    if (current_card_ == nullptr)
        return;
    Kwlockscreen++;
    KwRectangle card_rect = getCardRect();
    KwRectangle now = current_card_->getRect();
    if (card_rect.width != now.width || card_rect.height != now.height) {
        current_card_->setSize(card_rect.width, card_rect.height);
        current_card_->markPropertiesChanged(kPropertyRectangle);
        markPropertiesChanged(kPropertyRectangle);
        sendSizeChange(current_card_, getRect(), old_width, old_height, vertical_scroll_);
    }
    KwInterfaceUnlockScreen();
}

void KwStack::applyRectToWindow(KwRectangle rect) {
    if (window_ == nullptr || Kwstackwindowservices.setRect == nullptr)
        return;
    setState(true, kStateWindowSyncing);
    Kwstackwindowservices.setRect(window_, rect);
    setState(false, kStateWindowSyncing);
}

void KwStack::updateSizeFromWindow() {
    if (!isOpen())
        return;
    applyRectToWindow(getRect());
    applyNewSize(getRect().width, getRect().height);
}

void KwStack::setRect(KwRectangle rectangle) {
    KwRectangle old = getRect();
    if (rectangle.x != old.x || rectangle.y != old.y)
        setState(true, kStatePositionSettled);
    // A new rectangle ends the menu's scroll: its items go back before it forgets it.
    scrollMenu(-menu_scroll_, false);
    menu_height_ = 0;
    bool open_menu = isOpen() && window_ != nullptr &&
                     (stack_bits_ & kKwStackBitButtonMenu) != 0 &&
                     (mode_ == kKwWindowModePulldown || mode_ == kKwWindowModeOption);
    if (open_menu) { // it stays where it dropped from and takes the height as its full one
        rectangle.x = old.x;
        rectangle.y = old.y;
        min_height_ = max_height_ = rectangle.height;
    }
    applyRect(rectangle);
    restore_rect_ = rectangle;
    if (open_menu)
        menu_height_ = getRect().height;
    if (isOpen() && window_ != nullptr) {
        if (Kwlockscreen != 0) {
            setState(true, kKwStackStateResizePending);
            KwRedrawScheduleUpdate();
        } else {
            applyRectToWindow(getRect());
        }
    }
    applyNewSize(old.width, old.height);
}

void KwStack::applyPendingResize() {
    if (!getState(kKwStackStateResizePending))
        return;
    setState(false, kKwStackStateResizePending);
    if (isOpen())
        applyRectToWindow(getRect());
}

void KwStack::syncFromWindow(bool send_move) {
    if (Kwlockscreen != 0 || getState(kStateWindowSyncing) || window_ == nullptr || !isOpen())
        return;
    KwRectangle now;
    if (Kwstackwindowservices.getRect == nullptr || !Kwstackwindowservices.getRect(window_, now))
        return;
    KwRectangle old = getRect();
    bool changed = false;
    if (now.width != 0 && now.height != 0 && (now.width != old.width || now.height != old.height)) {
        KwRectangle sized = old;
        sized.width = now.width;
        sized.height = now.height;
        applyRect(sized);
        applyNewSize(old.width, uint16_t(old.height + vertical_scroll_));
        changed = true;
    }
    bool placed = !(now.x == -1 && now.y == -1);
    if (placed && (now.x != old.x || now.y != old.y)) {
        KwRectangle moved = getRect();
        moved.x = now.x;
        moved.y = now.y;
        applyRect(moved);
        if (send_move) {
            setState(true, kStatePositionSettled);
            markPropertiesChanged(kPropertyRectangle);
            if (current_card_ != nullptr)
                current_card_->messageWithTwoNumbers(KwN_moveStack, now.x, now.y);
        }
        changed = true;
    }
    if (changed)
        forEachAttachedStack(
            [](KwStack* attached, void*) {
                attached->syncFromWindow(true);
                return true;
            },
            nullptr);
}
