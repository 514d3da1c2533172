// Opening and closing a stack in a window mode, the messages that go with them, and taking over
// another stack's place. Without a display the stack has no window: its mode, its rectangle and
// its messages are all there is to opening it.
#include "stacks/stack.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/pending-updates.h"
#include "base/script-run-globals.h"
#include "base/stack-services.h"
#include "base/stack-window-services.h"
#include "base/value-helpers.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/redraw.h"
#include "objects/stack-messages.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"

#include <algorithm>
#include <utility>

namespace {
// The open (or pre-open) messages of an opening stack, each to its current card: the stack's,
// then its backgrounds', the card's and its groups'. A handler that goes to another card ends them
// after the one it ran in; false only when a send failed.
bool sendOpenMessages(KwStack* stack, KwCard* opened, bool pre) {
    if (KwStackSendFailed(stack->getCurrentCard(), pre ? KwN_preOpenStack : KwN_openStack))
        return false;
    auto still = [&] { return stack->getCurrentCard() == opened; };
    if (!still())
        return true;
    if (!opened->openBackgrounds(pre, nullptr))
        return false;
    if (!still())
        return true;
    if (KwStackSendFailed(opened, pre ? KwN_preOpenCard : KwN_openCard))
        return false;
    return !still() || opened->openGroups(pre);
}
} // namespace

void KwStack::open() {
    openInWindow(getRect(), kKwWindowModeDefault, nullptr);
}

int32_t KwStack::resolveMode(int32_t request) const {
    int32_t mode = request;
    if (mode == kKwWindowModeDefault || mode == kKwWindowModeClosed) { // 0: go home's own choice
        uint32_t style = getStyle();
        if (isOpen() && mode_ != kKwWindowModeClosed)
            mode = mode_;
        else
            mode = style == 0 ? kKwWindowModeTopLevel : int32_t(style) + 2;
    }
    if (mode == kKwWindowModeTopLevel && (isCantModify() || (stack_bits_ & kKwStackBitNotRecorded)))
        mode = kKwWindowModeTopLevelLocked;
    return mode;
}

namespace {
constexpr uint32_t kFlagDestroyWindow = 0x10000000;
constexpr uint32_t kStatePositionSettled = 0x2000;
constexpr uint32_t kStateResizePending = 0x800000;
constexpr uint16_t kLookAndFeelWindows = 5;
constexpr int32_t kScreenMargin = 8; // menus are kept this far inside the working area
constexpr double kModalWaitSeconds = 10;

// The option menu opens like a pull-down under the Windows look and feel only.
bool isFittedMenu(int32_t mode) {
    return KwIsMenuWindowMode(mode) &&
           (mode != kKwWindowModeOption || Kwlookandfeel != kLookAndFeelWindows);
}

bool workAreaNear(KwRectangle rect, KwRectangle& r_area) {
    return Kwstackwindowservices.getWorkArea != nullptr &&
           Kwstackwindowservices.getWorkArea(rect, r_area);
}

int32_t bottomOf(KwRectangle r) {
    return r.y + int32_t(r.height);
}
} // namespace

void KwStack::bringForward() {
    if (isIconic()) {
        if (Kwstackwindowservices.iconify != nullptr && window_ != nullptr)
            Kwstackwindowservices.iconify(window_, false);
        setIconic(false);
        if (Kwstacks != nullptr)
            Kwstacks->top(this);
    } else if (Kwlockscreen != 0) {
        setState(true, kStateResizePending);
        KwRedrawScheduleUpdate();
        if (Kwstacks != nullptr)
            Kwstacks->top(this);
    } else {
        if (Kwstacks != nullptr)
            Kwstacks->top(this);
        if (window_ != nullptr && Kwstackwindowservices.raise != nullptr)
            Kwstackwindowservices.raise(window_);
        bool takes_focus = getFlag(kKwObjectFlagVisible) && mode_ >= kKwWindowModeTopLevel &&
                           mode_ <= kKwWindowModeSheet && mode_ != kKwWindowModePalette &&
                           !hasKeyboardFocus() &&
                           !getState(kKwStackStateClosing | kKwStackStateOpening);
        if (takes_focus && window_ != nullptr && Kwstackwindowservices.setInputFocus != nullptr)
            Kwstackwindowservices.setInputFocus(window_);
        if (window_ != nullptr && Kwstackwindowservices.restack != nullptr)
            Kwstackwindowservices.restack(window_);
    }
    if (getFlag(kKwStackFlagDynamicPaths))
        Kwdynamiccard.setObject(current_card_);
}

void KwStack::placeForMode(KwRectangle r) {
    KwRectangle own = getRect();
    switch (mode_) {
    case kKwWindowModeTopLevel:
    case kKwWindowModeTopLevelLocked:
        Kwrecordeddefaultstack.setObject(this);
        break;
    case kKwWindowModeModal:
    case kKwWindowModeSheet:
        alignToRect(r, 3, 8); // centred
        break;
    case kKwWindowModePulldown:
    case kKwWindowModeCombo:
    case kKwWindowModeTooltip:
        placeAboveOrBelow(r);
        break;
    case kKwWindowModePopup:
        if (window_alignment_ == 1) {
            applyRect(r);
        } else {
            int16_t x = 0, y = 0;
            if (Kwdisplayservices.queryMouse != nullptr)
                Kwdisplayservices.queryMouse(x, y);
            alignToRect(KwRectangleMake(x, y, 0, 0), 2, 7);
        }
        break;
    case kKwWindowModeOption:
        if (Kwlookandfeel == kLookAndFeelWindows) {
            placeAboveOrBelow(r);
        } else {
            r.y = r.y + int32_t(r.height) / 2 - option_menu_offset_;
            alignToRect(r, 3, 7);
        }
        break;
    case kKwWindowModeCascade:
        r.x -= 4;
        r.y -= 4;
        alignToRect(r, 5, 7);
        break;
    case kKwWindowModeDrawer: {
        KwStack* owner = getOwnerStack();
        if (owner == nullptr)
            break;
        KwRectangle parent = owner->getRect();
        switch (window_position_) {
        case 5:
            own.height = std::min(own.height, parent.height);
            applyRect(own);
            r.width = uint16_t(r.width + 18);
            alignToRect(r, 5, 8);
            break;
        case 7:
            own.width = std::min(own.width, parent.width);
            applyRect(own);
            r.y -= 25;
            alignToRect(r, 3, 6);
            break;
        case 8:
            own.width = std::min(own.width, parent.width);
            applyRect(own);
            r.height = uint16_t(r.height + 25);
            alignToRect(r, 3, 10);
            break;
        default:
            own.height = std::min(own.height, parent.height);
            applyRect(own);
            r.x -= 18;
            alignToRect(r, 1, 8);
            break;
        }
        break;
    }
    default:
        break;
    }
}

void KwStack::placeAboveOrBelow(KwRectangle r) {
    KwRectangle area;
    KwRectangle centre =
        KwRectangleMake(r.x + int32_t(r.width) / 2, r.y + int32_t(r.height) / 2, 1, 1);
    int32_t height = getRect().height;
    bool above = workAreaNear(centre, area) &&
                 bottomOf(r) + height > bottomOf(area) - kScreenMargin &&
                 r.y - height > area.y + kScreenMargin;
    alignToRect(r, 2, above ? 6 : 10);
}

void KwStack::fitMenuToScreen(KwRectangle r) {
    KwRectangle own = getRect();
    if ((stack_bits_ & kKwStackBitButtonMenu) != 0 && menu_height_ == 0)
        menu_height_ = own.height; // the full height, which scrolling shows a part of

    KwRectangle centre =
        KwRectangleMake(own.x + int32_t(own.width) / 2, own.y + int32_t(own.height) / 2, 1, 1);
    KwRectangle area;
    if (!workAreaNear(centre, area))
        return;
    int32_t top = area.y + kScreenMargin, bottom = bottomOf(area) - kScreenMargin;
    int32_t usable = int32_t(area.height) - 2 * kScreenMargin;
    own.y = int16_t(std::max<int32_t>(own.y, top));
    bool too_tall = bottomOf(own) > bottom;
    if (too_tall) {
        if (int32_t(own.height) > usable) {
            own.y = top;
            own.height = uint16_t(std::max(usable, 0));
        } else {
            own.y = bottom - int32_t(own.height);
        }
    }
    own.x = int16_t(std::max<int32_t>(own.x, area.x + kScreenMargin));
    if (own.x + int32_t(own.width) > area.x + int32_t(area.width) - kScreenMargin)
        own.x = area.x + int32_t(area.width) - kScreenMargin - int32_t(own.width);
    if (too_tall && mode_ != kKwWindowModePopup) {
        int32_t middle = area.y + int32_t(area.height) / 2;
        if (r.y < middle) { // from the reference's bottom, keeping the menu's bottom
            int32_t end = bottomOf(own);
            own.y = bottomOf(r);
            own.height = uint16_t(std::max(end - own.y, 0));
        } else { // just above the reference, cut to end at its top
            own.y = r.y - int32_t(own.height);
            if (own.y < top) {
                own.y = top;
                own.height = uint16_t(std::max(r.y - top, 0));
            }
        }
    }
    applyRect(own);
}

bool KwStack::openInWindow(KwRectangle reference, int32_t request, KwStack* owner, int32_t position,
                           int32_t alignment) {
    if (getState(kKwStackStateBeingDeleted | kKwStackStateClosing | kKwStackStateOpening))
        return true;
    KwStacksForgetPendingDestroy(this);
    int32_t mode = resolveMode(request);
    if (isOpen()) {
        if (mode == mode_ && owner == nullptr) {
            bringForward();
            return true;
        }
        // Reopened in the new mode: closed without messages, opened with all of them.
        bool saved_lock = Kwlockmessages;
        Kwlockmessages = true;
        close();
        Kwlockmessages = saved_lock;
    }
    if (window_ != nullptr && (mode != window_mode_ || owner != nullptr))
        destroyWindow();

    mode_ = mode;
    window_position_ = position;
    window_alignment_ = alignment;
    if (owner != nullptr)
        setOwnerStack(owner);
    else if (!owner_stack_.isValid())
        owner_stack_.reset();
    if (window_ == nullptr && realizeWindow())
        window_mode_ = mode;
    KwObject::open();
    placeForMode(reference);
    ensureFirstCard();
    if (current_card_ == nullptr)
        current_card_ = getCards();

    Kwlockscreen++;
    if (window_ != nullptr && Kwstackwindowservices.setOwner != nullptr)
        Kwstackwindowservices.setOwner(window_, getOwnerWindow());
    if (Kwstacks != nullptr)
        Kwstacks->add(this);
    KwCard* opened = current_card_;
    opened->open();
    opened->setSize(getRect().width, uint16_t(getRect().height + vertical_scroll_));
    KwSavedInterfaceState saved;
    KwInterfaceSaveState(saved);
    if (mode >= kKwWindowModeModeless) {
        KwInterfaceResetState(false);
        Kwlockscreen = saved.lock_screen;
    }
    if (!getFlag(kKwStackFlagFormatForPrinting) && !getState(kStatePositionSettled) &&
        Kwstackwindowservices.fitToScreen != nullptr) {
        KwRectangle fitted = getRect();
        bool has_title =
            !getFlag(kKwStackFlagDecorationsSet) || (decorations_ & kKwDecorationTitle) != 0;
        Kwstackwindowservices.fitToScreen(fitted, has_title, mode, getFlag(kKwStackFlagResizable));
        applyRect(fitted);
    }
    setState(true, kKwStackStateOpening);
    if (getFlag(kKwStackFlagDynamicPaths))
        Kwdynamiccard.setObject(opened);
    // Puts back what opening changed once the sequence is over, however it ends.
    auto finish = [&](bool done) {
        if (mode >= kKwWindowModeModeless) {
            KwInterfaceRestoreState(saved); // locked as when it was saved
            KwInterfaceUnlockScreen();
        }
        return done;
    };
    if (!sendOpenMessages(this, opened, true) && current_card_ == opened) {
        updateSizeFromWindow();
        setState(false, kKwStackStateOpening | kKwStackStateFocused);
        dirtyAll();
        KwInterfaceUnlockScreen();
        if (isOpen() && getFlag(kKwObjectFlagVisible))
            showWindow();
        return finish(false);
    }
    if (isFittedMenu(mode))
        fitMenuToScreen(reference);
    if (getState(kKwStackStateApplyingRect))
        updateSizeFromWindow();
    KwInterfaceUnlockScreen();
    if (current_card_ == opened) {
        if ((mode == kKwWindowModeTopLevel || mode == kKwWindowModeTopLevelLocked) &&
            (stack_bits_ & kKwStackBitNotRecorded) == 0)
            Kwrecent.push(opened);
        dirtyAll();
        dirtyWindowTitle();
    }
    if (isOpen() && getFlag(kKwObjectFlagVisible)) {
        dirtyAll();
        showWindow();
        if (getState(kStatePositionSettled))
            updateSizeFromWindow();
    }
    bool done = sendOpenMessages(this, opened, false) || current_card_ != opened;
    setState(false, kKwStackStateOpening);
    if (!done)
        return finish(false);
    if ((mode == kKwWindowModeModal || mode == kKwWindowModeSheet) && getFlag(kKwObjectFlagVisible))
        runModalLoop();
    return finish(true);
}

void KwStack::runModalLoop() {
    while (isOpen() && (mode_ == kKwWindowModeModal || mode_ == kKwWindowModeSheet) &&
           !Kwquitting) {
        KwInterfaceResetState(false);
        if (Kwmainloopservices.updateScreen != nullptr)
            Kwmainloopservices.updateScreen(kKwPendingUpdateRedraw);
        if (Kwdisplayservices.wait == nullptr ||
            Kwdisplayservices.wait(kModalWaitSeconds, true, true))
            break;
    }
    if (Kwquitting)
        Kwinterrupt = false;
}

void KwStack::close() {
    if (!isOpen())
        return;
    Kwlockscreen++;
    unscrollMenu();
    if (getState(kKwStackStateClosing)) { // asked again from a close handler
        setState(false, kKwStackStateClosing);
        KwInterfaceUnlockScreen();
        return;
    }
    stopEditingGroup();
    setState(true, kKwStackStateClosing);
    if (KwCard* card = current_card_) {
        card->closeGroups();
        KwStackSendName(card, KwN_closeCard);
        card->closeBackgrounds(nullptr);
        KwStackSendName(current_card_, KwN_closeStack);
    }
    setState(false, kKwStackStateSuspended);
    if (current_card_ != nullptr)
        current_card_->close();
    setIconic(false);
    if (Kwmousestack.refersTo(this)) {
        Kwmousestack.reset();
        Kwtexthovercount = 0;
    }
    if (Kwclickstack.refersTo(this))
        Kwclickstack.reset();
    if (Kwfocusedstack.refersTo(this))
        Kwfocusedstack.reset();
    // Iconic or not, a closed stack is no open stack.
    if (Kwstacks != nullptr)
        Kwstacks->remove(this);
    if (window_ != nullptr) {
        if (Kwstackwindowservices.hide != nullptr)
            Kwstackwindowservices.hide(window_);
        if ((mode_ == kKwWindowModeModal || mode_ == kKwWindowModeSheet) &&
            Kwstackwindowservices.modalHidden != nullptr)
            Kwstackwindowservices.modalHidden(window_);
        if (getFlag(kFlagDestroyWindow) && this != KwFirstMainStack()) {
            destroyWindow();
            setState(false, kStatePositionSettled);
        }
    }
    KwObject::close();
    mode_ = kKwWindowModeClosed;
    setState(false, kKwStackStateClosing | kKwStackStateFocused | kKwStackStateApplyingRect);
    KwInterfaceUnlockScreen();
}

bool KwStack::takeOverWindow(KwStack* other) {
    // The other stack's views leave the window before it changes hands.
    other->nativeLayerDetach();
    if (KwCard* card = other->current_card_) {
        if (!card->closeGroups() || KwStackSendFailed(card, KwN_closeCard) ||
            !card->closeBackgrounds(nullptr) || KwStackSendFailed(card, KwN_closeStack))
            return false;
    }
    constexpr uint32_t kWindowFlags = uint32_t(kKwStackFlagStyleMask) | kKwObjectFlagVisible |
                                      kKwStackFlagAlwaysBuffer | kKwStackFlagCantModify |
                                      kKwStackFlagDecorationsSet | kKwStackFlagResizable;
    setFlag(false, kWindowFlags);
    setFlag(true, other->getFlags() & kWindowFlags);
    constexpr uint32_t kOwnStates =
        kKwStackStateBeingDeleted | kKwStackStateClosing | kKwStackStateOpening;
    setState(false, ~kOwnStates);
    setState(true, other->getState() & ~kOwnStates);
    destroyWindow();
    KwValueAssign<__KwString>(nullptr, other->window_title_);
    window_ = std::exchange(other->window_, nullptr);
    window_mode_ = other->window_mode_;
    icon_ = std::exchange(other->icon_, 0);
    decorations_ = other->decorations_;
    applyRect(other->getRect());
    min_width_ = other->min_width_;
    min_height_ = other->min_height_;
    max_width_ = other->max_width_;
    max_height_ = other->max_height_;
    mode_ = other->mode_;
    other->mode_ = kKwWindowModeClosed;
    other->forEachAttachedStack(
        [](KwStack* attached, void* context) {
            attached->setOwnerStack(static_cast<KwStack*>(context));
            return true;
        },
        this);
    if (Kwmousestack.refersTo(other))
        Kwmousestack.setObject(this);
    if (window_ != nullptr && Kwstackwindowservices.adopt != nullptr)
        Kwstackwindowservices.adopt(window_, this);
    return true;
}

void KwStack::dirtyWindowTitle() {
    setState(true, kKwStackStateTitleDirty);
    KwValueAssign<__KwString>(nullptr, window_title_);
    Kwpendingupdates |= kKwPendingUpdateRedraw;
}

bool KwStack::showsCard() const {
    return isOpen() && getFlag(kKwObjectFlagVisible) && current_card_ != nullptr;
}

void KwStack::dirtyRect(KwRectangle rect) {
    if (!showsCard())
        return;
    if (KwStackViewBase* view = getView())
        view->dirtyCardRect(rect);
}

void KwStack::dirtyAll() {
    if (!showsCard())
        return;
    if (KwStackViewBase* view = getView())
        view->dirtyAllView();
    for (KwObjectPointer* entry = current_card_->getEntries(); entry != nullptr;) {
        if (KwObject* control = entry->getObject(); control != nullptr)
            static_cast<KwControl*>(control)->resetLayerMode();
        entry = entry->nextEntry();
        if (entry == current_card_->getEntries())
            break;
    }
    dirtyRect(getCardRect());
}
