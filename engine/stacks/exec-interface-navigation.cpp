// The Interface module's navigation: go to a card, back and forth through the recent cards,
// home, push and pop card, and flipping through cards.
#include "stacks/exec-interface-navigation.h"

#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "script/variable.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <cmath>

namespace {
KwStack* defaultStack() {
    KwObject* stack = Kwdefaultstack.getObject();
    return stack != nullptr && stack->getType() == kKwObjectTypeStack ? static_cast<KwStack*>(stack)
                                                                      : nullptr;
}

// Null for a null object, so a context without a running object can be passed straight in.
KwStack* stackOf(KwObject* object) {
    KwStackBase* stack = object != nullptr ? object->getStackObject() : nullptr;
    return static_cast<KwStack*>(stack);
}

// The old stack whose window the destination takes: the default stack for this window, else the
// stack the window text names (a window number names no window without a display).
KwStack* stackOfWindow(KwExecContext& ctxt, KwStringRef window, bool this_window) {
    // This window wins over any window text. Otherwise the search starts from the running object's
    // stack, or from the default stack when there is none.
    if (this_window)
        return defaultStack();
    KwStack* from = stackOf(ctxt.getObject());
    if (from == nullptr)
        from = defaultStack();
    return from != nullptr && window != nullptr ? from->findStackByString(window) : nullptr;
}

// The shared path of the go commands: choose the rectangle and mode, take over a named window if
// there is one, move to the card, open the stack, then close the stack that gave up its window. A
// missing card only sets the result and raises no error.
void goToCard(KwExecContext& ctxt, KwCard* card, KwStringRef window, int32_t mode, bool this_window,
              bool visible) {
    if (card == nullptr) {
        KwInterfaceSetResultUnlessSet(ctxt, "No such card");
        return;
    }
    KwStack* stack = card->getOwningStack();
    if (stack == nullptr)
        return;
    KwObject* object = ctxt.getObject();
    KwStack* parent = stackOf(object);
    KwRectangle rect;
    if (KwIsMenuWindowMode(mode)) {
        // Only a button opens a stack as its menu.
        if (object == nullptr || object->getType() != kKwObjectTypeButton) {
            ctxt.throwError(kKwExecErrorGoMenuWithoutButton);
            return;
        }
        rect = object->getRect();
    } else {
        // The rectangle handed to openInWindow is that of the running object's stack, or the
        // destination's own when no object is running.
        rect = parent != nullptr ? parent->getRect() : stack->getRect();
    }
    bool named_window = window != nullptr || this_window;
    // A stack with a style of its own opens in the matching mode, which is the style plus 2: style
    // 1 gives mode 3. Style 0, an explicit mode or a named window leaves the mode alone.
    if (mode == kKwWindowModeDefault && stack->getStyle() != 0 && !named_window)
        mode = int32_t(stack->getStyle()) + 2;
    // Read before the window is taken over, because the resizeStack message below reports this as
    // the old size.
    uint16_t old_width = stack->getRect().width;
    uint16_t old_height = stack->getRect().height;

    KwStack* old_stack = nullptr;
    if (!named_window) {
        if (mode != kKwWindowModeDefault && mode > kKwWindowModeTopLevelLocked)
            Kwlockscreen = 0;
    } else {
        old_stack = stackOfWindow(ctxt, window, this_window);
        bool taken = false;
        if (old_stack != nullptr && old_stack->isOpen() && old_stack == stack) {
            old_stack = nullptr; // its own window: the stack is simply opened
            taken = true;
        } else if (old_stack != nullptr && old_stack->isOpen()) {
            // This lock must be matched by one unlock: just below when the window is not taken, or
            // after resizeStack when it is. The old window's mode replaces the one asked for, and
            // a modal or sheet window is never given up.
            Kwlockscreen++;
            mode = old_stack->getMode();
            if (mode != kKwWindowModeModal && mode != kKwWindowModeSheet) {
                old_stack->keyboardUnfocus();
                stack->close();
                taken = stack->takeOverWindow(old_stack);
            }
            if (!taken)
                KwInterfaceUnlockScreen();
        }
        // Also reached when the window names no stack or a closed one; no screen lock was added in
        // that case.
        if (!taken) {
            ctxt.throwError(kKwExecErrorGoWindowNotTaken);
            return;
        }
    }

    bool done;
    {
        KwTraceSuspended trace;
        if (!visible && stack->getFlag(kKwObjectFlagVisible))
            stack->setFlag(false, kKwObjectFlagVisible); // no window to hide without a display
        bool keeps_parent = mode == kKwWindowModeSheet || mode == kKwWindowModeDrawer;
        KwDebugContextPush pushed(ctxt, ctxt.getLine(), ctxt.getColumn());
        // The window opens only if the card was reached. The parent is passed only for a sheet or
        // a drawer.
        done = stack->goToCard(card, true, true) &&
               stack->openInWindow(rect, mode, keeps_parent ? parent : nullptr);
        if (!done)
            trace.restore();
        // Runs even when the move failed, so the screen lock is released and the old stack closed
        // either way.
        if (old_stack != nullptr) {
            KwCard* current = static_cast<KwCard*>(stack->getCurrentCard());
            KwRectangle now = current->getRect();
            current->messageWithFourNumbers(KwN_resizeStack, now.width, now.height, old_width,
                                            old_height);
            KwInterfaceUnlockScreen();
            // Messages are locked while the old stack closes. The earlier value is put back rather
            // than false, so a lock the script had already set survives.
            bool saved_lock = Kwlockmessages;
            Kwlockmessages = true;
            old_stack->close();
            Kwlockmessages = saved_lock;
            stack->keyboardFocus();
        }
    }
    // The mode is asked of the stack again, since the one passed in may not be the one it ended up
    // with. Only a top-level stack becomes the default stack.
    int32_t now_mode = stack->getMode();
    if (now_mode == kKwWindowModeTopLevel || now_mode == kKwWindowModeTopLevelLocked)
        Kwdefaultstack.setObject(stack);
    // An abort during the move counts as an error even if the card was reached.
    if (Kwabortflag || !done)
        ctxt.setStatus(kKwExecStatusError);
}
} // namespace

// A text already in the result is kept, so a more specific message set earlier is not overwritten.
void KwInterfaceSetResultUnlessSet(KwExecContext& ctxt, const char* text) {
    if (Kwresult == nullptr || Kwresult->isUnset() || Kwresult->isEmpty())
        ctxt.setTheResultToCString(text);
}

void KwInterfaceExecGoCardAsMode(KwExecContext& ctxt, KwCard* card, int32_t mode, bool visible,
                                 bool this_window) {
    goToCard(ctxt, card, nullptr, mode, this_window, visible);
}

// The modeless mode holds only when no other stack's window is taken over; otherwise goToCard
// replaces it with that window's mode.
void KwInterfaceExecGoCardInWindow(KwExecContext& ctxt, KwCard* card, KwStringRef window,
                                   bool visible, bool this_window) {
    goToCard(ctxt, card, window, kKwWindowModeModeless, this_window, visible);
}

void KwInterfaceExecGoHome(KwExecContext& ctxt, KwCard* card) {
    KwStack* stack = card != nullptr ? card->getOwningStack() : nullptr;
    KwStack* default_stack = defaultStack();
    // The default stack is closed only when the home card lies in a different stack. With a null
    // card nothing closes, and goToCard reports the missing card.
    if (stack != nullptr && default_stack != nullptr && default_stack != stack) {
        default_stack->close();
        default_stack->destroyIfClosed();
    }
    goToCard(ctxt, card, nullptr, kKwWindowModeClosed, false, true);
}

void KwInterfaceExecGoRecentCard(KwExecContext&) {
    Kwrecent.goRelative(-1);
}

void KwInterfaceExecGoCardRelative(KwExecContext&, bool forward, double count) {
    // The count loses its fraction and is then held to the 16-bit range before the cast, which is
    // undefined for a double outside it. Forward 2.7 gives 2, back 2.7 gives -2, and forward 40000
    // gives 32767.
    double steps = std::trunc(forward ? count : -count);
    Kwrecent.goRelative(int16_t(std::fmax(-32768, std::fmin(32767, steps))));
}

void KwInterfaceExecGoCardEnd(KwExecContext&, bool to_start) {
    Kwrecent.goEnd(to_start);
}

// --- push and pop ---

void KwInterfaceExecPushRecentCard(KwExecContext&) {
    // Pushes the card one step back in the recent list without going to it.
    Kwpushedcards.pushFront(Kwrecent.getRelativeCard(-1));
}

void KwInterfaceExecPushCurrentCard(KwExecContext&) {
    if (KwStack* stack = defaultStack())
        Kwpushedcards.pushFront(static_cast<KwCard*>(stack->getCurrentCard()));
}

void KwInterfaceExecPushCard(KwExecContext&, KwCard* card) {
    Kwpushedcards.pushFront(card);
}

// The card leaves the pushed cards even when it has no stack to go to. Unlike goToCard, this makes
// its stack the default before the move and whatever mode it opens in.
void KwInterfaceExecPopToLast(KwExecContext& ctxt) {
    KwCard* card = Kwpushedcards.pop();
    KwStack* stack = card != nullptr ? card->getOwningStack() : nullptr;
    if (stack == nullptr)
        return;
    Kwdefaultstack.setObject(stack);
    KwTraceSuspended trace;
    if (!stack->goToCard(card, true, true) ||
        !stack->openInWindow(stack->getRect(), kKwWindowModeDefault, nullptr))
        ctxt.setStatus(kKwExecStatusError);
}

// Takes the card off the pushed cards and answers its long id without going there. If the name
// can't be made, the status is error and r_long_id is left untouched, though the card is already
// off.
void KwInterfaceExecPop(KwExecContext& ctxt, KwStringRef& r_long_id) {
    KwCard* card = Kwpushedcards.pop();
    KwStringRef long_id = nullptr;
    if (card == nullptr) {
        // With nothing pushed the answer is the empty string, retained because the caller receives
        // a reference of its own.
        r_long_id = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
        return;
    }
    if (!card->getNameForm(kKwNameFormLongId, long_id)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_long_id = long_id;
}

// --- flipping through cards ---

void KwInterfaceExecShowAllCards(KwExecContext& ctxt) {
    // Steps as many times as the stack has cards.
    if (KwStack* stack = defaultStack())
        stack->stepCards(ctxt, stack->countObjects(kKwObjectTypeCard, kKwQualifierNone, nullptr));
}

void KwInterfaceExecShowMarkedCards(KwExecContext& ctxt) {
    KwStack* stack = defaultStack();
    if (stack == nullptr)
        return;
    // Set before the count and cleared only after the steps, so that counting and stepping both
    // run under the marked-only setting. A return added in between would leave the stack limited
    // to marked cards.
    stack->setOnlyMarked(true);
    stack->stepCards(ctxt, stack->countObjects(kKwObjectTypeCard, kKwQualifierNone, nullptr));
    stack->clearOnlyMarked();
}

void KwInterfaceExecShowCards(KwExecContext& ctxt, uint32_t count) {
    // The count goes to stepCards as given, with no limit applied here.
    if (KwStack* stack = defaultStack())
        stack->stepCards(ctxt, count);
}
