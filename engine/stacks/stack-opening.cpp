// Opening and closing a stack in a window mode, the messages that go with them, and taking over
// another stack's place. Without a display the stack has no window: its mode, its rectangle and
// its messages are all there is to opening it.
#include "stacks/stack.h"

#include "base/name-constants.h"
#include "base/pending-updates.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/stack-messages.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"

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

bool KwStack::openInWindow(KwRectangle reference, int32_t request, KwStack* owner,
                           int32_t position, int32_t alignment) {
    if (getState(kKwStackStateBeingDeleted | kKwStackStateClosing | kKwStackStateOpening))
        return true;
    KwStacksForgetPendingDestroy(this);
    int32_t mode = resolveMode(request);
    if (isOpen()) {
        if (mode == mode_ && owner == nullptr) {
            setState(false, kKwStackStateIconic); // brought forward
            if (Kwstacks != nullptr)
                Kwstacks->top(this);
            if (getFlag(kKwStackFlagDynamicPaths))
                Kwdynamiccard.setObject(current_card_);
            return true;
        }
        bool saved_lock = Kwlockmessages; // reopened in the new mode: closed without messages
        Kwlockmessages = true;
        close();
        Kwlockmessages = saved_lock;
    }

    mode_ = mode;
    window_position_ = position;
    window_alignment_ = alignment;
    if (owner != nullptr)
        setOwnerStack(owner);
    else if (!owner_stack_.isValid())
        owner_stack_.reset();
    KwObject::open();
    if (Kwstacks != nullptr)
        Kwstacks->add(this);
    if (mode == kKwWindowModeTopLevel || mode == kKwWindowModeTopLevelLocked)
        Kwrecordeddefaultstack.setObject(this);
    else if (mode == kKwWindowModeModal || mode == kKwWindowModeSheet)
        alignToRect(reference, 3, 8); // centred
    ensureFirstCard();
    if (current_card_ == nullptr)
        current_card_ = getCards();

    Kwlockscreen++;
    KwCard* opened = current_card_;
    opened->open();
    opened->setSize(getRect().width, uint16_t(getRect().height + vertical_scroll_));
    setState(true, kKwStackStateOpening);
    if (getFlag(kKwStackFlagDynamicPaths))
        Kwdynamiccard.setObject(opened);
    if (!sendOpenMessages(this, opened, true) && current_card_ == opened) {
        setState(false, kKwStackStateOpening | kKwStackStateFocused);
        dirtyAll();
        KwInterfaceUnlockScreen();
        return false;
    }
    KwInterfaceUnlockScreen();
    if (current_card_ == opened) {
        if ((mode == kKwWindowModeTopLevel || mode == kKwWindowModeTopLevelLocked) &&
            (stack_bits_ & kKwStackBitNotRecorded) == 0)
            Kwrecent.push(opened);
        dirtyAll();
        dirtyWindowTitle();
    }
    bool done = sendOpenMessages(this, opened, false) || current_card_ != opened;
    setState(false, kKwStackStateOpening);
    return done;
}

void KwStack::close() {
    if (!isOpen())
        return;
    Kwlockscreen++;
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
    setState(false, kKwStackStateIconic);
    if (Kwmousestack.refersTo(this))
        Kwmousestack.reset();
    KwObject::close();
    mode_ = kKwWindowModeClosed;
    if (Kwstacks != nullptr)
        Kwstacks->remove(this);
    setState(false, kKwStackStateClosing | kKwStackStateFocused | kKwStackStateApplyingRect);
    KwInterfaceUnlockScreen();
}

bool KwStack::takeOverWindow(KwStack* other) {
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
    return true;
}

void KwStack::dirtyWindowTitle() {
    setState(true, kKwStackStateTitleDirty);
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
