// The stack's input: every mouse and key event of its window goes to its current card, which
// routes it to its controls; the keys the card leaves, the keyboard focus of the window and the
// hover state after a release are the stack's own.
#include "stacks/stack.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/key-codes.h"
#include "base/stack-services.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/undo-list.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/exec-pasteboard.h"
#include "stacks/stack-members.h"


// Passes the window's mouse and key events to the current card, falls back to the KwObject
// behaviour when there is no card, and acts itself on the keys the card declines. The focus half
// keeps two handles, Kwfocusedstack and Kwtopstack, in step with the stack's focused and suspended
// state flags. keyboardUnfocus marks the stack suspended, and the next keyboardFocus turns that
// mark into a resumeStack message. Card messages can run handlers that delete the stack or move
// the focus, so the focus methods hold a handle to the stack and test it before going on.
KwObjectHandle Kwfocusedstack;
KwObjectHandle Kwtopstack;
uint16_t Kwtexthovercount = 0;
uint16_t Kwiconicstacks = 0;

namespace {

enum : uint32_t {
    kKeyBackspace = 0xff08,
    kKeyReturn = 0xff0d,
    kKeyLeft = 0xff51,
    kKeyUp = 0xff52,
    kKeyRight = 0xff53,
    kKeyDown = 0xff54,
    kKeyInsert = 0xff63,
    kKeyEnter = 0xff8d,
    kKeyDelete = 0xffff,
    kKeyCopy = 0x1004ff02,
    kKeyCut = 0x1004ff03,
    kKeyPaste = 0x1004ff04,
    kKeyUndo = 0x1004ff65,
    kCharacterKey = 0x1000000, // a character's key code is this plus the character
};

enum : uint16_t {
    kModifierShift = 0x1,
    kModifierCommand = 0x2,
    kModifierOption = 0x4,
};

constexpr uint32_t kOrdinalFirst = 11, kOrdinalLast = 21, kOrdinalNext = 22, kOrdinalPrevious = 23;

KwCard* CurrentCardOf(const KwStack& stack) {
    return static_cast<KwCard*>(stack.getCurrentCard());
}

uint16_t EventModifiers() {
    // Without the display service no modifier counts as held, so keys act in their plain form.
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

// What the stack does with the selected objects for a key.
void ActOnSelection(KwStack& stack, KwSelectionEdit edit) {
    KwExecContext ctxt(&stack, nullptr, nullptr);
    KwPasteboardEditSelectedObjects(ctxt, edit);
}

void Undo() {
    if (Kwundos != nullptr)
        Kwundos->undo();
}

// The clipboard lands on the top stack, which becomes the default stack.
void Paste() {
    // The default stack is switched before the paste service runs. With no top stack alive it
    // stays as it was and the paste still goes ahead.
    if (KwObject* top = Kwtopstack.getObject())
        Kwdefaultstack.setObject(top);
    KwObject* made = nullptr;
    if (Kwstackservices.paste != nullptr)
        Kwstackservices.paste(false, made);
}

} // namespace

bool KwStack::mouseMove(int32_t x, int32_t y) {
    // The position is kept because mouseUp carries none of its own: it replays this one to refresh
    // the hover state.
    last_mouse_x_ = x;
    last_mouse_y_ = y;
    resetCursor(false);
    // This runs before the card hears of the move, since its answer decides whether the card gets
    // the real point or one far outside it.
    bool scrolling = trackMenuScroll(x, y);
    KwCard* card = CurrentCardOf(*this);
    if (card == nullptr)
        return KwObject::mouseMove(x, y);
    // While the menu scrolls no item is hovered.
    return scrolling ? card->mouseMove(-32767, -32767) : card->mouseMove(x, y);
}

bool KwStack::mouseDown(uint16_t which) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->mouseDown(which) : KwObject::mouseDown(which);
}

bool KwStack::mouseUp(uint16_t which, bool release) {
    KwCard* card = CurrentCardOf(*this);
    if (card == nullptr)
        return KwObject::mouseUp(which, release);
    KwObjectHandle self(this);
    bool taken = card->mouseUp(which, release);
    // The hover state follows the pointer, which stayed where the button came up.
    KwCard* now = CurrentCardOf(*this);
    // The move is replayed only to an open stack of a mode below pulldown that is still the mouse
    // stack. The card is read again because the release may have gone to another card, and that
    // one must get the hover.
    if (self.isValid() && isOpen() && mode_ < kKwWindowModePulldown &&
        Kwmousestack.refersTo(this) && now != nullptr)
        now->mouseMove(last_mouse_x_, last_mouse_y_);
    return taken;
}

bool KwStack::doubleDown(uint16_t which) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->doubleDown(which) : KwObject::doubleDown(which);
}

bool KwStack::doubleUp(uint16_t which) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->doubleUp(which) : KwObject::doubleUp(which);
}

void KwStack::mouseUnfocus() {
    // The handle is cleared only while it names this stack; another stack may have taken the
    // pointer already.
    if (Kwmousestack.refersTo(this))
        Kwmousestack.reset();
    KwCard* card = CurrentCardOf(*this);
    if (card != nullptr && Kwtool != kKwToolSelect)
        card->mouseUnfocus();
    // A card that has grabbed the mouse keeps the hover count, as its drag goes on outside the
    // window.
    if (Kwtexthovercount > 0 && (card == nullptr || !card->isMouseGrabbed()))
        Kwtexthovercount = 0;
}

// The order is the card, then the stack's editing and navigation keys, then the command letters,
// then the accelerators. True means the key is used up, which also holds for an editing key that
// found nothing to act on.
bool KwStack::keyDown(KwStringRef text, uint32_t key) {
    if (!isOpen() || getState(kKwStackStateClosing))
        return false;
    KwCard* card = CurrentCardOf(*this);
    if (card == nullptr)
        return KwObject::keyDown(text, key);
    if (card->keyDown(text, key))
        return true;
    uint16_t modifiers = EventModifiers();
    bool command = (modifiers & kModifierCommand) != 0;
    bool option = (modifiers & kModifierOption) != 0;
    bool shift = (modifiers & kModifierShift) != 0;
    bool navigates = mode_ < kKwWindowModePulldown && Kwnavigationarrows;
    switch (key) {
    // Option turns both Backspace and Delete into undo. For Delete it is tested before shift, so
    // option and shift together undo rather than cut.
    case kKeyBackspace:
        option ? Undo() : ActOnSelection(*this, KwSelectionEdit::kDelete);
        return true;
    case kKeyDelete:
        if (option)
            Undo();
        else
            ActOnSelection(*this, shift ? KwSelectionEdit::kCut : KwSelectionEdit::kDelete);
        return true;
    case kKeyInsert:
        if (shift)
            Paste();
        else
            ActOnSelection(*this, KwSelectionEdit::kCopy);
        return true;
    case kKeyCopy:
        ActOnSelection(*this, KwSelectionEdit::kCopy);
        return true;
    case kKeyCut:
        ActOnSelection(*this, KwSelectionEdit::kCut);
        return true;
    case kKeyPaste:
        Paste();
        return true;
    case kKeyUndo:
        Undo();
        return true;
    case kKeyReturn:
    case kKeyEnter:
        // A modified Return leaves the switch for the accelerators. Its code 0xff0d lies above
        // 'z', so the command letters below do not catch it.
        if (command || option)
            break;
        // The current default button goes first, the previous one stands in when there is none.
        // With neither, the key is still used up.
        if (KwObject* button = card->getDefaultButton() != nullptr ? card->getDefaultButton()
                                                                   : card->getPreviousDefaultButton())
            static_cast<KwCardControl*>(button)->activateByKey(key);
        return true;
    case kKeyLeft:
    case kKeyRight: {
        // An arrow that does not navigate is given back at once and never reaches the
        // accelerators.
        if (!navigates)
            return false;
        bool left = key == kKeyLeft;
        // Command left gives 11, the first card, and command right 21, the last; without command
        // they give 23 and 22, one card back or on.
        uint32_t ordinal = command ? (left ? kOrdinalFirst : kOrdinalLast)
                                   : (left ? kOrdinalPrevious : kOrdinalNext);
        if (KwCard* target = getCardByChunk(ordinal, nullptr, kKwObjectTypeCard))
            goToCard(target, true, false);
        return true;
    }
    case kKeyUp:
    case kKeyDown:
        if (!navigates)
            return false;
        // Up goes back through the recent cards and down goes forward: one step plain, to the end
        // with command.
        if (command)
            Kwrecent.goEnd(key == kKeyUp);
        else
            Kwrecent.goRelative(key == kKeyUp ? -1 : 1);
        return true;
    default:
        break;
    }
    // Character keys arrive with or without the offset: 0x1000063 less 0x1000000 is 0x63, 'c', and
    // a bare 0x63 stays as it is.
    uint32_t character = key >= kCharacterKey ? key - kCharacterKey : key;
    // Under the Motif look these letters are not taken here, so they stay free for accelerators.
    // Other command letters fall out of the switch and get there too.
    if (command && Kwlookandfeel != kKwLookAndFeelMotif && character >= 'C' && character <= 'z') {
        switch (character) {
        case 'C':
        case 'c':
            ActOnSelection(*this, KwSelectionEdit::kCopy);
            return true;
        case 'V':
        case 'v':
            Paste();
            return true;
        case 'X':
        case 'x':
            ActOnSelection(*this, KwSelectionEdit::kCut);
            return true;
        case 'Z':
        case 'z':
            Undo();
            return true;
        default:
            break;
        }
    }
    // The unstripped key goes on, because the accelerator table holds key codes, not characters.
    return activateAccelerator(key);
}

bool KwStack::keyUp(KwStringRef text, uint32_t key) {
    if (!isOpen() || getState(kKwStackStateClosing))
        return false;
    KwCard* card = CurrentCardOf(*this);
    bool taken = card != nullptr ? card->keyUp(text, key) : KwObject::keyUp(text, key);
    // This follows the card's handling so that the menu scrolls to the focus the key left behind.
    scrollMenuToFocus();
    return taken;
}

bool KwStack::focusNext(bool from_start) {
    KwCard* card = CurrentCardOf(*this);
    // Focus moves between controls only under the browse tool and in a stack that may be modified;
    // otherwise the caller learns that nothing moved.
    if (!isOpen() || isCantModify() || Kwtool != kKwToolBrowse || card == nullptr)
        return false;
    bool moved = card->focusNext(from_start);
    scrollMenuToFocus();
    return moved;
}

bool KwStack::focusPrevious(bool from_start) {
    KwCard* card = CurrentCardOf(*this);
    if (!isOpen() || isCantModify() || Kwtool != kKwToolBrowse || card == nullptr)
        return false;
    bool moved = card->focusPrevious(from_start);
    scrollMenuToFocus();
    return moved;
}

void KwStack::keyboardFocus() {
    if (!isOpen() || getState(kKwStackStateClosing))
        return;
    Kwtopstack.setObject(this);
    KwCard* card = CurrentCardOf(*this);
    // The card is recorded on every call, also when the stack already has the focus, but not for
    // other window modes, during group editing or for a stack marked as not recorded.
    if ((mode_ == kKwWindowModeTopLevel || mode_ == kKwWindowModeTopLevelLocked) &&
        !isEditingGroup() && (getStackBits() & kKwStackBitNotRecorded) == 0 && card != nullptr)
        Kwrecent.push(card);
    if (getState(kKwStackStateSuspended)) {
        // The handle is set before the message so that the test after it can tell whether the
        // handler gave the focus to another stack.
        Kwfocusedstack.setObject(this);
        KwObjectHandle self(this);
        if (card != nullptr)
            card->message(KwNAME("resumeStack"));
        // If the handler deleted the stack or moved the focus, the suspended flag is left set and
        // nothing more is done.
        if (!self.isValid() || !Kwfocusedstack.refersTo(this))
            return;
        setState(false, kKwStackStateSuspended);
    }
    // A stack that already has the focus only renews the handle; going on would focus the card
    // twice and queue a second idle cycle.
    if (hasKeyboardFocus()) {
        Kwfocusedstack.setObject(this);
        return;
    }
    Kwfocusedstack.setObject(this);
    setState(true, kKwStackStateFocused);
    // The resumeStack handler may have changed the card, so it is read again.
    card = CurrentCardOf(*this);
    if (card != nullptr && Kwtool == kKwToolBrowse)
        card->keyboardFocus();
    if (Kwdisplayservices.updateMenubar != nullptr)
        Kwdisplayservices.updateMenubar();
    // This starts the idle cycle, which timer then keeps going for the stack. The card's idle is
    // queued only when the stack has a handler too.
    if (Kwdisplayservices.delayMessage != nullptr && hasHandler(KwN_idle)) {
        Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
        if (card != nullptr)
            Kwdisplayservices.delayMessage(card, KwN_idle, Kwidlerate);
    }
}

void KwStack::keyboardUnfocus() {
    if (!hasKeyboardFocus())
        return;
    if (Kwfocusedstack.refersTo(this))
        Kwfocusedstack.reset();
    // The flag falls before suspendStack is sent, so a handler that focuses this stack again goes
    // through the full path of keyboardFocus.
    setState(false, kKwStackStateFocused);
    if (!isOpen())
        return;
    KwObjectHandle self(this);
    KwCard* card = CurrentCardOf(*this);
    if (card != nullptr)
        card->message(KwNAME("suspendStack"));
    // A stack that regained the focus in its handler must not be marked suspended, or it would be
    // both at once.
    if (!self.isValid() || Kwfocusedstack.refersTo(this))
        return;
    setState(true, kKwStackStateSuspended);
    if (KwCard* now = CurrentCardOf(*this))
        now->keyboardUnfocus();
}

void KwStack::setKeyboardFocus(KwObject* object) {
    KwCard* card = CurrentCardOf(*this);
    if (card == nullptr)
        return;
    // The focus is taken without resumeStack, the menu bar update or the idle cycle of
    // keyboardFocus. A closed, iconic, opening or closing stack is not activated, yet its card
    // still receives the object below.
    if (!hasKeyboardFocus() && isOpen() && !isIconic() && !getState(kKwStackStateClosing) &&
        !getState(kKwStackStateOpening)) {
        // No window to activate: the stack takes the focus as its window would give it.
        Kwfocusedstack.setObject(this);
        Kwtopstack.setObject(this);
        setState(true, kKwStackStateFocused);
        setState(false, kKwStackStateSuspended);
    }
    if (object != nullptr)
        card->setKeyboardFocus(object);
}

// The first accelerator of the key whose control shows and is enabled acts as clicked.
bool KwStack::activateAccelerator(uint32_t key) {
    uint32_t folded = KwKeyCodeToLower(key);
    for (const KwAccelerator& accelerator : accelerators_) {
        // A destroyed control gives null and is passed over, so a stale entry does no harm.
        // Modifiers are not compared here.
        KwObject* control = accelerator.control.getObject();
        if (accelerator.key != folded || control == nullptr || !control->isVisible(true) ||
            control->getFlag(kKwObjectFlagDisabled))
            continue;
        static_cast<KwCardControl*>(control)->activateByKey(key);
        return true;
    }
    return false;
}

uint32_t KwStack::timer(KwNameRef name, KwParameter* parameters) {
    if (KwNameIsEqualTo(name, KwN_internal) && menu_direction_ != 0) {
        stepMenuScroll();
        return kKwExecStatusNormal;
    }
    if (!KwNameIsEqualTo(name, KwN_idle))
        return KwObject::timer(name, parameters);
    // Returning here queues no further idle, so the cycle ends once the stack loses the focus or
    // the tool changes; gaining the focus in keyboardFocus starts it again.
    if (!isOpen() || (getScriptFlags() & kKwScriptFlagIdle) == 0 || !hasKeyboardFocus() ||
        Kwtool != kKwToolBrowse)
        return kKwExecStatusNotHandled;
    runIdleCallback();
    KwObjectHandle self(this);
    KwExecStatus status = message(KwN_idle);
    // A failed idle handler has been reported by its send, and stops its own cycle.
    if (status != kKwExecStatusError && self.isValid() && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
    return status;
}

void KwStack::dragStart() {
    if (KwCard* card = CurrentCardOf(*this))
        card->dragStart();
}

void KwStack::mapPointFromMouseStack(int32_t& x_x, int32_t& x_y) const {
    auto* over = KwStackFromObject(Kwmousestack.getObject());
    if (over == nullptr || over == this)
        return;
    // The point moves by the distance between the two stacks: with the mouse stack at x 300 and
    // this one at 100, x 10 becomes 210.
    x_x += over->getRect().x - getRect().x;
    x_y += over->getRect().y - getRect().y;
}

KwPoint KwStack::transformPointToScreen(KwPoint card_point) const {
    // Scrolling moves the content up, so it is subtracted: y 250 in a stack at 100 scrolled by 40
    // shows at 310.
    return KwPoint{int16_t(getRect().x + card_point.x), int16_t(getRect().y + card_point.y - vertical_scroll_)};
}
