// The group's events: hit tests through its children, the mouse handed to the child under it,
// presses on its own scrollbars, the keyboard focus among its children (tab groups) and the
// exclusive hilite of radio buttons.
#include "stacks/group.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "stacks/card.h"
#include "stacks/own-scrollbars.h"

#include <utility>

namespace {
// Key codes in the X11 keysym numbering, as keyDown receives them.
enum : uint32_t {
    kKeyTab = 0xff09,
    kKeyLeft = 0xff51,
    kKeyUp = 0xff52,
    kKeyRight = 0xff53,
    kKeyDown = 0xff54,
};

// The tools under which mouseMove looks for a child to hand the mouse to. Under other tools the
// group treats the move as a plain control does.
bool TracksChildren() {
    return Kwtool == kKwToolBrowse || Kwtool == kKwToolHelp || Kwtool == kKwToolPointer;
}

// Without the service no modifier counts as held, so Tab goes forward in keyDown.
uint16_t Modifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

KwCardControl* AsControl(KwObject* object) {
    // Relies on the order of the type codes: group and the codes above it are the card controls.
    // Null gives null.
    return object != nullptr && object->getType() >= kKwObjectTypeGroup
               ? static_cast<KwCardControl*>(object)
               : nullptr;
}

// The children from the top layer down; step answers true to stop. The child stopped at.
template <typename Step> KwCardControl* FromTheTop(const KwGroup& group, Step step) {
    // The children form a ring whose first is the bottom layer, so the one before the first is the
    // top. With A, B, C and A first, the walk visits C, B, A. A single child is its own
    // predecessor and is visited once.
    KwCardControl* first = group.getControls();
    if (first == nullptr)
        return nullptr;
    KwCardControl* child = static_cast<KwCardControl*>(first->previous());
    for (;;) {
        // Both values are read before step runs, because step may run handlers that change the
        // ring or the child. After a step that declines, the child is not touched again.
        KwCardControl* below = static_cast<KwCardControl*>(child->previous());
        bool last = child == first;
        if (step(child))
            return child;
        if (last)
            return nullptr;
        child = below;
    }
}
} // namespace

// --- hit tests ---

KwControl* KwGroup::hitTest(int32_t x, int32_t y) {
    // A point outside the group's own area ends the test, even where a child would reach beyond
    // it.
    if (KwControl::hitTest(x, y) == nullptr)
        return nullptr;
    // The own scrollbars lie over the children.
    if (KwOwnScrollbarAt(hscrollbar_, vscrollbar_, x, y) != nullptr)
        return this;
    KwControl* hit = nullptr;
    // The hit is kept in a variable because FromTheTop returns the direct child, while the control
    // hit may lie deeper, inside a nested group.
    FromTheTop(*this, [&](KwCardControl* child) { return (hit = child->hitTest(x, y)) != nullptr; });
    if (hit != nullptr)
        return hit;
    // Between its children a group that is not opaque lets the point through to whatever lies
    // below it.
    return getFlag(kKwObjectFlagOpaque) ? this : nullptr;
}

// More than a question: a find records the child as the one to focus next, and a miss drops the
// keyboard focus. As nested groups run the same code, each group on the way to the object
// remembers its own step of the path, and those searched in vain lose their focus. Asking for the
// group itself changes nothing.
bool KwGroup::isOrContains(KwObject* object) {
    if (object == this)
        return true;
    KwCardControl* child = FromTheTop(*this, [&](KwCardControl* c) { return c->isOrContains(object); });
    if (child == nullptr) {
        keyboardUnfocus();
        return false;
    }
    remembered_focus_ = child;
    // A group that holds the focus hands it to the child at once, as a press on it asks.
    if (getState(kKwObjectStateFocused) && focused_ != child) {
        KwCardControl* old = focused_;
        // The new child is entered before the old one is told, so that a handler run by the loss
        // sees the new state. If that handler moves the focus again, the test below leaves its
        // choice alone.
        focused_ = child;
        if (old != nullptr)
            old->keyboardUnfocus();
        if (focused_ == child)
            child->keyboardFocus();
    }
    return true;
}

// --- the mouse ---

bool KwGroup::actsAsOneControl() const {
    // Under the pointer tool a press goes to the whole group when no child has the mouse, when
    // grouped controls are not selected singly, or when this group opts out of that.
    return Kwtool == kKwToolPointer &&
           (!mouse_control_.isValid() || !Kwselectgroupedcontrols ||
            getFlag(kKwGroupFlagNotSelectGrouped));
}

// The own scrollbar at the last mouse position takes the press.
bool KwGroup::pressOwnScrollbar(uint16_t button, bool double_click) {
    int16_t x = getMouseX(), y = getMouseY();
    for (auto [scrollbar, bit] : {std::pair{hscrollbar_, kKwControlStateHScrollPressed},
                                  std::pair{vscrollbar_, kKwControlStateVScrollPressed}}) {
        if (scrollbar == nullptr || !KwRectangleContainsPoint(scrollbar->getRect(), x, y))
            continue;
        // The bit marks which bar holds the press. Moves and the release go by it and not by
        // position, so a drag goes on when the mouse slips off the bar.
        setState(true, bit);
        // The bar learns the position before the press, which carries none itself.
        scrollbar->mouseMove(x, y);
        double_click ? scrollbar->doubleDown(button) : scrollbar->mouseDown(button);
        // The press may already have moved the thumb; the children are scrolled to match.
        readScrollbars();
        return true;
    }
    return false;
}

bool KwGroup::releaseOwnScrollbar(uint16_t button, bool release, bool double_click) {
    for (auto [scrollbar, bit] : {std::pair{hscrollbar_, kKwControlStateHScrollPressed},
                                  std::pair{vscrollbar_, kKwControlStateVScrollPressed}}) {
        if (scrollbar == nullptr || !getState(bit))
            continue;
        // Cleared before the bar handles the release, so that the group no longer counts as
        // dragging while that runs.
        setState(false, bit);
        double_click ? scrollbar->doubleUp(button) : scrollbar->mouseUp(button, release);
        readScrollbars();
        return true;
    }
    return false;
}

bool KwGroup::moveOnOwnScrollbar(int32_t x, int32_t y) {
    for (auto [scrollbar, bit] : {std::pair{hscrollbar_, kKwControlStateHScrollPressed},
                                  std::pair{vscrollbar_, kKwControlStateVScrollPressed}}) {
        if (scrollbar == nullptr || !getState(bit))
            continue;
        scrollbar->mouseMove(x, y);
        readScrollbars();
        // The group still records the position and sends its own mouseMove message during a
        // scrollbar drag.
        setMousePosition(int16_t(x), int16_t(y));
        messageWithTwoNumbers(KwN_mouseMove, x, y);
        return true;
    }
    return false;
}

void KwGroup::dropMouseControl() {
    KwObject* control = mouse_control_.getObject();
    // Forgotten before it is told: if the child's handler comes back into the group, the child is
    // no longer found and is not told twice.
    mouse_control_.reset();
    if (control != nullptr)
        control->mouseUnfocus();
}

// The tests run from the strongest claim on the mouse to the weakest: an open menu, a move or grab
// in progress, a child holding a press, a scrollbar being dragged, and at last the child under the
// point. True means the mouse stays with the group.
bool KwGroup::mouseMove(int32_t x, int32_t y) {
    if ((!getFlag(kKwObjectFlagVisible) && !showsInvisibles()) ||
        (getFlag(kKwObjectFlagDisabled) && Kwtool == kKwToolBrowse)) {
        mouse_control_.reset();
        return false;
    }
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseMove(x, y);
    if (getState(kKwControlStateMoving) || getState(kKwControlStateGrabbed))
        return KwControl::mouseMove(x, y);
    setMousePosition(int16_t(x), int16_t(y));
    if (!TracksChildren())
        return KwControl::mouseMove(x, y);
    // Until the press ends, the pressed child gets each move without a hit test, even outside its
    // bounds. No other child is entered meanwhile.
    if (mouse_pressed_in_child_) {
        if (KwObject* control = mouse_control_.getObject())
            control->mouseMove(x, y);
        return true;
    }
    if (moveOnOwnScrollbar(x, y)) {
        dropMouseControl();
        return true;
    }
    if (!KwControl::mouseMove(x, y)) {
        dropMouseControl();
        return false;
    }
    // Over an own scrollbar the group keeps the mouse, for its press to reach the scrollbar.
    if (KwOwnScrollbarAt(hscrollbar_, vscrollbar_, x, y) != nullptr) {
        dropMouseControl();
        return true;
    }
    // A selected group keeps the mouse even when no child takes it.
    return trackMouseChild(x, y, false) || getState(kKwObjectStateSelected);
}

// Finds the child that takes the mouse and makes it mouse_control_. The shallow search offers the
// move to each child from the top down. The deep one goes down through nested groups and looks for
// selected children with a handle under the point, each level noting the group it went through.
bool KwGroup::trackMouseChild(int32_t x, int32_t y, bool deep) {
    KwCardControl* found = FromTheTop(*this, [&](KwCardControl* child) {
        KwGroup* nested = KwGroupFromObject(child);
        if (deep) {
            if (nested != nullptr && nested->trackMouseChild(x, y, true)) {
                mouse_control_.setObject(child);
                return true;
            }
            if (child->getState(kKwObjectStateSelected) && child->hitTestHandles(x, y) != 0) {
                child->mouseMove(x, y);
                return true;
            }
            return false;
        }
        if (child->mouseMove(x, y))
            return true;
        if (mouse_control_.refersTo(child)) {
            // Passed over: the child no longer has the mouse.
            mouse_control_.reset();
            // A nested group without a child under the mouse would answer mouseUnfocus by sending
            // mouseLeave for itself. It only has its state reset instead.
            if (nested == nullptr || nested->getMouseControl() != nullptr)
                child->mouseUnfocus();
            else
                nested->resetMouseState();
        }
        return false;
    });
    if (found == nullptr)
        return false;
    if (deep && KwGroupFromObject(found) != nullptr && mouse_control_.refersTo(found))
        return true;
    if (!mouse_control_.refersTo(found)) {
        // The old child loses the mouse before the new one gets it, so a leave comes before the
        // enter.
        dropMouseControl();
        mouse_control_.setObject(found);
        // Groups get no mouseEnter from here, and widgets get one only during a drag and drop.
        if (found->getType() != kKwObjectTypeGroup &&
            (found->getType() != kKwObjectTypeWidget || Kwdragdropping)) {
            // The mouseEnter handler may delete the control; the handle tells whether it is still
            // there for the move.
            KwObjectHandle held(found);
            found->mouseEnter();
            if (held.isValid())
                found->mouseMove(x, y);
        }
    }
    return true;
}

bool KwGroup::mouseDown(uint16_t button) {
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseDown(button);
    if (Kwtool == kKwToolBrowse && pressOwnScrollbar(button, false))
        return true;
    if (actsAsOneControl()) {
        // Other buttons send just the message; they neither select nor start a move.
        if (button != 1) {
            messageWithNumber(KwN_mouseDown, button);
            return true;
        }
        // A second press before the release is declined, so pointerMouseDown runs once for each
        // press.
        if (getState(kKwGroupStateMousePressed))
            return false;
        setState(true, kKwGroupStateMousePressed);
        pointerMouseDown(true);
        return true;
    }
    return pressChild(button, false);
}

// The child under the mouse takes the press; one it declines leaves nothing pressed.
bool KwGroup::pressChild(uint16_t button, bool double_click) {
    KwObject* control = mouse_control_.getObject();
    if (control == nullptr)
        return false;
    // Both marks are set before the child is called, so that moves arriving while its handler runs
    // already go to it.
    setState(true, kKwGroupStateMousePressed);
    mouse_pressed_in_child_ = true;
    KwObjectHandle self(this);
    if (double_click ? control->doubleDown(button) : control->mouseDown(button))
        return true;
    // The handler may delete the group; its members are touched only if it still exists.
    if (self.isValid()) {
        setState(false, kKwGroupStateMousePressed);
        mouse_pressed_in_child_ = false;
    }
    return false;
}

bool KwGroup::mouseUp(uint16_t button, bool release) {
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseUp(button, release);
    KwObject* control = mouse_control_.getObject();
    if (control != nullptr && getState(kKwControlStateGrabbed)) {
        // The grab is over before the child hears of it. The child then gets a last move to the
        // current position, so that it ends where the mouse was released, and the mouseUp only if
        // it survived that move.
        setState(false, uint32_t(kKwControlStateGrabbed) | kKwGroupStateMousePressed);
        mouse_pressed_in_child_ = false;
        KwObjectHandle held(control);
        control->mouseMove(getMouseX(), getMouseY());
        return held.isValid() && control->mouseUp(button, release);
    }
    if (Kwtool == kKwToolBrowse && releaseOwnScrollbar(button, release, false))
        return true;
    if (actsAsOneControl()) {
        if (button != 1) {
            messageWithNumber(release ? KwN_mouseRelease : KwN_mouseUp, button);
            return true;
        }
        if (!getState(kKwGroupStateMousePressed))
            return false;
        setState(false, kKwGroupStateMousePressed);
        endMoveOrResize(true, release);
        return true;
    }
    setState(false, kKwGroupStateMousePressed);
    KwCardControl* child = AsControl(control);
    // While event_control_ is set, focusWalk picks this child without a search, so a focus change
    // during its release stays on it.
    event_control_ = child;
    // Read before the release, because the child's handler may go to another card. Both radio
    // passes then work on the card where the click happened.
    uint32_t card_id = currentCardId();
    bool radio = Kwtool != kKwToolPointer && child != nullptr;
    // The first pass turns the other buttons off before the child's handlers run, counting a
    // button pressed inside as good as hilited. The second catches a hilite that came with the
    // release itself.
    if (radio)
        applyRadioBehavior(card_id, child);
    mouse_pressed_in_child_ = false;
    KwObjectHandle self(this), held(child);
    bool taken = child != nullptr && child->mouseUp(button, release);
    if (self.isValid()) {
        if (radio && held.isValid())
            applyRadioBehavior(card_id, child);
        // Must be cleared on the way out, or later focus walks would stay on this child.
        event_control_ = nullptr;
    }
    return taken;
}

bool KwGroup::doubleDown(uint16_t button) {
    if (pressOwnScrollbar(button, true))
        return true;
    if (actsAsOneControl()) {
        messageWithNumber(KwN_mouseDoubleDown, button);
        return true;
    }
    return pressChild(button, true);
}

bool KwGroup::doubleUp(uint16_t button) {
    if (releaseOwnScrollbar(button, false, true))
        return true;
    if (actsAsOneControl()) {
        messageWithNumber(KwN_mouseDoubleUp, button);
        return true;
    }
    // As in mouseUp, the press is over before the child hears of it, so a move sent from its
    // handler is tracked normally again.
    setState(false, kKwGroupStateMousePressed);
    mouse_pressed_in_child_ = false;
    KwObject* control = mouse_control_.getObject();
    return control != nullptr && control->doubleUp(button);
}

void KwGroup::mouseUnfocus() {
    mouse_pressed_in_child_ = false;
    // Either the child under the mouse is told that it lost it, or the group gets mouseLeave for
    // itself, not both.
    if (mouse_control_.isValid()) {
        setState(false, kKwControlStateGrabbed);
        dropMouseControl();
    } else {
        message(KwN_mouseLeave);
    }
    setState(false, uint32_t(kKwGroupStateMousePressed) | kKwControlStateHScrollPressed |
                        kKwControlStateVScrollPressed);
}

// --- the keyboard focus ---

void KwGroup::keyboardFocus() {
    if (getState(kKwObjectStateFocused))
        return;
    // Focus comes back to the child that had it last, or that isOrContains chose. The group counts
    // as focused before the child is told.
    if (remembered_focus_ != nullptr) {
        focused_ = remembered_focus_;
        setState(true, kKwObjectStateFocused);
        focused_->keyboardFocus();
        return;
    }
    if (focusNext(true))
        return;
    // No child can take the focus, so the card moves it on past this group.
    if (KwObject* card = getCard(0))
        card->focusNext(false);
}

bool KwGroup::focusNext(bool from_start) {
    return focusWalk(true, from_start);
}

bool KwGroup::focusPrevious(bool from_start) {
    return focusWalk(false, from_start);
}

// Looks for the next child that accepts the focus, in layer order or against it, and moves the
// focus there. False tells the caller to look outside the group.
bool KwGroup::focusWalk(bool forward, bool from_start) {
    bool holds = getState(kKwObjectStateFocused);
    if (holds && getFlag(kKwGroupFlagTabGroupBehavior))
        return false; // Tab leaves a tab group
    if (!getFlag(kKwObjectFlagTraversalOn) || (!getFlag(kKwObjectFlagVisible) && !showsInvisibles()))
        return false;
    // During an event of a child, that child is the answer.
    if (event_control_ != nullptr) {
        focused_ = event_control_;
        return true;
    }
    KwCardControl* first = getControls();
    if (first == nullptr)
        return false;
    KwCardControl* last = static_cast<KwCardControl*>(first->previous());
    // The walk starts at the focused child itself, since a nested group may still have a further
    // child to offer. With A, B, C and B focused, forward tries B and C and ends when A comes
    // round; backward tries B and A and ends at C.
    KwCardControl* start = (!from_start && focused_ != nullptr) ? focused_ : forward ? first : last;
    KwCardControl* stop = forward ? first : last; // the walk ends at the far end, without wrapping
    KwCardControl* target = nullptr;
    for (KwCardControl* child = start;;) {
        if (forward ? child->focusNext(from_start) : child->focusPrevious(from_start)) {
            target = child;
            break;
        }
        child = static_cast<KwCardControl*>(forward ? child->next() : child->previous());
        if (child == stop)
            break;
    }
    if (target == nullptr) {
        if (!holds || focused_ == nullptr)
            return false;
        KwCardControl* old = focused_;
        old->keyboardUnfocus();
        return focused_ != old; // a handler moved the focus meanwhile
    }
    // With no child focused yet the target is only remembered; keyboardFocus hands the focus to a
    // remembered child.
    if (focused_ == nullptr) {
        remembered_focus_ = target;
        return true;
    }
    if (target != focused_) {
        KwCardControl* old = focused_;
        if (old != nullptr) {
            old->keyboardUnfocus();
            if (focused_ != old) // losing the focus handed it elsewhere
                return true;
        }
        focused_ = target;
        target->keyboardFocus();
    }
    setState(true, kKwObjectStateFocused);
    return true;
}

// The child is forgotten before it is told, so a non-null focused_ afterwards means that a handler
// chose another one, and the group then stays focused. Otherwise the child is remembered for the
// next keyboardFocus.
void KwGroup::keyboardUnfocus() {
    KwCardControl* control = focused_;
    if (control != nullptr) {
        focused_ = nullptr;
        control->keyboardUnfocus();
        if (focused_ != nullptr) // focus handed to another child meanwhile
            return;
        remembered_focus_ = control;
    }
    setState(false, kKwObjectStateFocused);
}

bool KwGroup::keyDown(KwStringRef text, uint32_t key) {
    // After a loss of focus, keys still find the child that had it last.
    if (focused_ == nullptr)
        focused_ = remembered_focus_;
    if (focused_ == nullptr)
        return false;
    if (!getFlag(kKwGroupFlagTabGroupBehavior))
        return focused_->keyDown(text, key);
    switch (key) {
    case kKeyTab:
        // Modifier bit 0x1 makes Tab go backward. The search runs on the card, because Tab leaves
        // the tab group as a whole.
        if (KwObject* card = getCard(0))
            (Modifiers() & 0x1) != 0 ? card->focusPrevious(false) : card->focusNext(false);
        return true;
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown: {
        bool forward = key == kKeyRight || key == kKeyDown;
        // focusWalk refuses a tab group that holds the focus, so the state is lifted for the walk
        // and put back whatever its outcome.
        setState(false, kKwObjectStateFocused);
        // With A, B, C and C focused, Down finds nothing after C when C declines; the second walk
        // then starts at A.
        if (!focusWalk(forward, false))
            focusWalk(forward, true); // round to the other end
        setState(true, kKwObjectStateFocused);
        return true;
    }
    default:
        break;
    }
    // Other keys go to the focused child, which is the event control meanwhile, as in mouseUp. A
    // handled key may have hilited a radio button, so the others are turned off afterwards, if
    // both objects survived.
    KwCardControl* control = focused_;
    event_control_ = control;
    KwObjectHandle self(this), held(control);
    bool handled = control->keyDown(text, key);
    if (self.isValid()) {
        event_control_ = nullptr;
        if (handled && held.isValid())
            applyRadioBehavior(currentCardId(), control);
    }
    return handled;
}

bool KwGroup::keyUp(KwStringRef text, uint32_t key) {
    return focused_ != nullptr && focused_->keyUp(text, key);
}

// --- radio behaviour ---

void KwGroup::applyRadioBehavior(uint32_t card_id, KwControl* button) {
    if (!getFlag(kKwGroupFlagRadioBehavior) || button == nullptr || !button->isRadioButton())
        return;
    bool pressed_inside = button->getState(kKwControlStateMouseDown) &&
                          KwRectangleContainsPoint(button->getRect(), getMouseX(), getMouseY());
    // A button that is neither hilited nor being pressed leaves the others as they are, so a
    // release outside an unlit button doesn't clear the family's choice.
    if (!button->getHiliteForCard(card_id) && !pressed_inside)
        return;
    forEachChild([&](KwCardControl* child) {
        if (child != button && child->isRadioButton() && child->getHiliteForCard(card_id))
            child->setHiliteForCard(card_id, false);
        return true;
    });
}

uint32_t KwGroup::currentCardId() const {
    KwObject* card = getCard(0);
    // Id 0 stands for no card.
    return card != nullptr ? card->getId() : 0;
}

void KwGroup::dragStart() {
    // A drag needs a press held by the group, no drag already under way and the browse tool. It
    // starts in the child that has the mouse, or in the group itself if there is none.
    if (!getState(kKwGroupStateMousePressed) || getState(kKwGroupStateDragMask) ||
        Kwtool != kKwToolBrowse)
        return;
    if (KwObject* control = getMouseControl())
        control->dragStart();
    else
        KwObject::dragStart();
}
