// Opening stacks in window modes from script, as menus, sheets and drawers; closing, reverting,
// and the message box.
#include "stacks/exec-interface-windows.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/menu-services.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "base/stack-services.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "stacks/exec-interface-navigation.h"
#include "stacks/stack.h"
#include "system/system-files.h"

namespace {
// Carries out the script commands that open, close and revert stacks. Opening commands choose a
// rectangle, a parent and a mode, then meet in KwInterfaceOpenStackInWindow, which guards the
// cursor, tracing and the default stack around the stack's own openInWindow; reverting calls
// openInWindow directly. By-name forms resolve the name with findByName and pass the stack to the
// matching direct form. The default, top and mouse stacks are global handles, read through
// liveStack at the time of use and tested for null.
KwStack* stackOf(KwObject* object) {
    return object != nullptr ? KwStackFromObject(object->getStackObject()) : nullptr;
}

KwStack* liveStack(const KwObjectHandle& handle) {
    return KwStackFromObject(handle.getObject());
}

// The stack the by-name forms start from: the current object's, else the default stack.
KwStack* lookupStack(KwExecContext& ctxt) {
    KwStack* from = stackOf(ctxt.getObject());
    return from != nullptr ? from : liveStack(Kwdefaultstack);
}

// A missing stack is reported in the result, not thrown, so the by-name callers simply do nothing
// on null.
KwStack* findByName(KwExecContext& ctxt, KwNameRef name) {
    KwStack* from = lookupStack(ctxt);
    KwStack* found = from != nullptr ? from->findStackByName(name) : nullptr;
    if (found == nullptr)
        KwInterfaceSetResultUnlessSet(ctxt, "can't find stack");
    return found;
}

bool showsOpen(const KwStack* stack) {
    return stack != nullptr && stack->isOpen() && stack->isVisible(true);
}

// The target's rectangle on the screen: its card rectangle moved by its stack's place.
KwRectangle screenRectOf(KwObject* object) {
    // A control at 20,30 in a stack at 300,200 gives 320,230; the size is unchanged.
    KwRectangle rect = object->getRect();
    if (KwStack* stack = stackOf(object)) {
        rect.x = int16_t(rect.x + stack->getRect().x);
        rect.y = int16_t(rect.y + stack->getRect().y);
    }
    return rect;
}
} // namespace

void KwInterfaceOpenStackInWindow(KwExecContext& ctxt, KwStack* stack, KwStack* parent,
                                  KwRectangle rect, int32_t position, int32_t alignment,
                                  int32_t mode) {
    KwStack* shown_on = stackOf(ctxt.getObject());
    bool busy = false;
    // The busy cursor needs a stack to show on, that of the current object, and is left out for
    // menus and while the script has locked the cursor. busy remembers that this call turned it
    // on.
    if (!KwIsMenuWindowMode(mode) && !Kwlockcursor && shown_on != nullptr) {
        Kwbusycursor = busy = true;
        shown_on->resetCursor(true);
    }
    // Opening may change the default stack. A handle is kept, not a pointer, so that a stack
    // deleted meanwhile can be told from a live one.
    KwObjectHandle kept_default = Kwdefaultstack;
    bool saved_trace = Kwtrace;
    // Tracing is off until the opening returns; an early return added before the restore below
    // would leave it off.
    Kwtrace = false;
    if (mode > kKwWindowModeTopLevelLocked)
        Kwlockscreen = 0;
    {
        // The block bounds the life of the pushed debug context, which ends before tracing is
        // restored.
        KwDebugContextPush pushed(ctxt, ctxt.getLine(), ctxt.getColumn());
        stack->openInWindow(rect, mode, parent, position, alignment);
        // The flag is tested again because it may have been cleared during the opening. The new
        // stack and the one under the mouse both get their cursor back, once if they are the same.
        if (busy && Kwbusycursor) {
            Kwbusycursor = false;
            stack->resetCursor(true);
            KwStack* mouse = liveStack(Kwmousestack);
            if (mouse != nullptr && mouse != stack)
                mouse->resetCursor(true);
        }
    }
    Kwtrace = saved_trace;
    // The former default comes back only if its stack still exists and the opening really changed
    // it.
    if (mode > kKwWindowModeTopLevel && kept_default.isValid() &&
        kept_default.getObject() != Kwdefaultstack.getObject())
        Kwdefaultstack = kept_default;
}

void KwInterfaceExecOpenStack(KwExecContext& ctxt, KwStack* stack, int32_t mode) {
    // The place is taken from the default stack if it is open and visible, else from the top stack
    // on the same terms, else from the stack itself.
    KwStack* default_stack = liveStack(Kwdefaultstack);
    KwStack* top = liveStack(Kwtopstack);
    KwRectangle rect = showsOpen(default_stack) ? default_stack->getRect()
                       : showsOpen(top)         ? top->getRect()
                                                : stack->getRect();
    KwInterfaceOpenStackInWindow(ctxt, stack, nullptr, rect, 0, 0, mode);
}

void KwInterfaceExecOpenStackByName(KwExecContext& ctxt, KwNameRef name, int32_t mode) {
    if (KwStack* stack = findByName(ctxt, name))
        KwInterfaceExecOpenStack(ctxt, stack, mode);
}

void KwInterfaceExecPopupStack(KwExecContext& ctxt, KwStack* stack, const KwPoint* at,
                               int32_t mode) {
    KwObject* target = Kwtarget.getObject();
    if (target == nullptr) {
        ctxt.throwError(kKwExecErrorPopupNoTarget);
        return;
    }
    // A menu stack can't be popped up from an object inside itself.
    if (stackOf(target) == stack) {
        ctxt.throwError(kKwExecErrorSubwindowStack);
        return;
    }
    // One menu at a time: while a control's menu is open no other starts.
    if (Kwmenuservices.getMenuObject != nullptr && Kwmenuservices.getMenuObject() != nullptr)
        return;
    // The mouse moves only after the checks above, so a refused popup leaves it where it was.
    if (mode == kKwWindowModePopup && at != nullptr &&
        Kwdisplayservices.setMousePosition != nullptr)
        Kwdisplayservices.setMousePosition(at->x, at->y);
    KwInterfaceOpenStackInWindow(ctxt, stack, nullptr, screenRectOf(target), 0, 0, mode);
    // An abort raised while the menu was up is passed on to the caller as an error status.
    if (Kwabortflag)
        ctxt.setStatus(kKwExecStatusError);
}

void KwInterfaceExecPopupStackByName(KwExecContext& ctxt, KwNameRef name, const KwPoint* at,
                                     int32_t mode) {
    if (KwStack* stack = findByName(ctxt, name))
        KwInterfaceExecPopupStack(ctxt, stack, at, mode);
}

namespace {
// Settles the parent in three steps: the named stack, then the default stack if this_stack is set,
// which overrides the name, then a fallback when there is no parent or it is the stack itself.
void openAttached(KwExecContext& ctxt, KwStack* stack, KwNameRef parent_name, bool this_stack,
                  int32_t position, int32_t alignment, int32_t mode) {
    KwStack* parent = nullptr;
    if (parent_name != nullptr) {
        // Unlike findByName, this search does not fall back to the default stack: with no current
        // object's stack, a named parent counts as not found.
        KwStack* from = stackOf(ctxt.getObject());
        parent = from != nullptr ? from->findStackByName(parent_name) : nullptr;
        if (parent == nullptr) {
            ctxt.throwError(kKwExecErrorSubwindowStack);
            return;
        }
    }
    if (this_stack)
        parent = liveStack(Kwdefaultstack);
    // The stack named as its own parent is let through here, even when closed, and goes to the
    // fallback below.
    if (parent != nullptr && parent != stack && !parent->isOpen()) {
        ctxt.throwError(kKwExecErrorSubwindowStack);
        return;
    }
    if (parent == nullptr || parent == stack) {
        KwStack* default_stack = liveStack(Kwdefaultstack);
        KwStack* top = liveStack(Kwtopstack);
        // The top stack is used only when the default stack exists but is closed; with no default
        // stack the parent stays null and nothing opens.
        parent = default_stack != nullptr && !default_stack->isOpen() && top != nullptr
                     ? top
                     : default_stack;
    }
    if (parent == nullptr)
        return;
    KwInterfaceOpenStackInWindow(ctxt, stack, parent, parent->getRect(), position, alignment, mode);
}
} // namespace

void KwInterfaceExecSheetStack(KwExecContext& ctxt, KwStack* stack, KwNameRef parent,
                               bool this_stack) {
    openAttached(ctxt, stack, parent, this_stack, kKwWindowPositionDefault,
                 kKwWindowAlignmentCenter, kKwWindowModeSheet);
}

void KwInterfaceExecSheetStackByName(KwExecContext& ctxt, KwNameRef name, KwNameRef parent,
                                     bool this_stack) {
    if (KwStack* stack = findByName(ctxt, name))
        KwInterfaceExecSheetStack(ctxt, stack, parent, this_stack);
}

void KwInterfaceExecDrawerStack(KwExecContext& ctxt, KwStack* stack, KwNameRef parent,
                                bool this_stack, int32_t position, int32_t alignment) {
    openAttached(ctxt, stack, parent, this_stack, position, alignment, kKwWindowModeDrawer);
}

void KwInterfaceExecDrawerStackByName(KwExecContext& ctxt, KwNameRef name, KwNameRef parent,
                                      bool this_stack, int32_t position, int32_t alignment) {
    if (KwStack* stack = findByName(ctxt, name))
        KwInterfaceExecDrawerStack(ctxt, stack, parent, this_stack, position, alignment);
}

// The close must come first, since destroyIfClosed acts on a closed stack. The stack may be gone
// afterwards, so callers must not use the pointer again.
void KwInterfaceExecCloseStack(KwExecContext&, KwStack* stack) {
    stack->close();
    stack->destroyIfClosed();
}

void KwInterfaceExecCloseDefaultStack(KwExecContext& ctxt) {
    if (KwStack* stack = liveStack(Kwdefaultstack))
        KwInterfaceExecCloseStack(ctxt, stack);
}

void KwInterfaceRevertStack(KwExecContext& ctxt, KwStack* stack) {
    // Mode and place are read from the stack asked for, before the pointer moves to its main stack
    // and the old object is deleted.
    int32_t mode = stack->getMode();
    KwRectangle rect = stack->getRect();
    stack = stack->getMainStack();
    KwStack* home =
        KwFirstMainStack();
    // The test follows the move to the main stack, so a substack of the home stack is refused as
    // well.
    if (stack == home) {
        ctxt.throwError(kKwExecErrorRevertHome);
        return;
    }
    // Only a stack whose file is there to read again is given up: reverting one that was never
    // saved, or whose file has gone, would lose it.
    KwStringRef path = stack->getFileName();
    if (KwStringIsEmpty(path) || !KwS_exists(path, true))
        return;
    // The name is made while the stack still exists, because the file lookup after the deletion
    // needs the path. From here on each way out must release it.
    KwNameRef name;
    if (!KwNameCreate(path, name)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // If the deletion is refused, nothing is loaded and the error status is set.
    if (!stack->deleteObject(true)) {
        KwValueRelease(name);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    stack->scheduleDeletion(false);
    KwStack* reverted =
        Kwstackservices.findStackFile != nullptr ? Kwstackservices.findStackFile(name) : nullptr;
    KwValueRelease(name);
    if (reverted != nullptr)
        reverted->openInWindow(rect, mode, nullptr);
}

void KwInterfaceExecRevert(KwExecContext& ctxt) {
    if (KwStack* top = liveStack(Kwtopstack))
        KwInterfaceRevertStack(ctxt, top);
}

void KwInterfaceExecRevertStack(KwExecContext& ctxt, KwObject* object) {
    // The type is checked before the conversion, so a card, a control or null ends in the same
    // error.
    KwStack* stack = object != nullptr && object->getType() == kKwObjectTypeStack
                         ? KwStackFromObject(object)
                         : nullptr;
    if (stack == nullptr) {
        ctxt.throwError(kKwExecErrorRevertNotAStack);
        return;
    }
    KwInterfaceRevertStack(ctxt, stack);
}

namespace {
// Searches like findByName but leaves the result alone when there is no message box.
KwStack* messageBoxStack(KwExecContext& ctxt) {
    KwStack* from = lookupStack(ctxt);
    return from != nullptr ? from->findStackByName(KwN_MessageBox) : nullptr;
}
} // namespace

void KwIdeExecShowMessageBox(KwExecContext& ctxt) {
    KwStack* box = messageBoxStack(ctxt);
    KwStack* over = stackOf(ctxt.getObject());
    if (box != nullptr)
        KwInterfaceOpenStackInWindow(ctxt, box, nullptr,
                                     over != nullptr ? over->getRect() : box->getRect(), 0, 0,
                                     kKwWindowModePalette);
}

// Closes without destroyIfClosed, unlike KwInterfaceExecCloseStack; with no message box found it
// does nothing.
void KwIdeExecHideMessageBox(KwExecContext& ctxt) {
    if (KwStack* box = messageBoxStack(ctxt))
        box->close();
}
