// The card's events: keys for the focused control, the keyboard-focus walk, the search for the
// control under the mouse (into groups), presses, releases and double clicks, the rubber band of
// the pointer tool, and the card's idle timer.
#include "stacks/card.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/stack-services.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "stacks/group.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"

namespace {
// Bits of the card's state word.
enum : uint32_t {
    kStateMarquee = 0x0f00, // a rubber-band selection is under way
    // Follows the last move: mouseMove sets it while the point lies in the card's rectangle or the
    // mouse is grabbed, and mouseUnfocus clears it. mouseUp declines a release on the bare card
    // when neither this nor the rubber band is set.
    kStateMouseInside = 0x8000,
};

// One bit per button, the first in bit 0. Without the display service this is 0, so
// releaseSynthesised takes a press as already released.
uint16_t MouseButtons() {
    return Kwdisplayservices.mouseButtonState != nullptr ? Kwdisplayservices.mouseButtonState() : 0;
}

// Button 3 tests bit 2, that is the value 4. The range check comes first because a button of 0
// would shift by a negative count.
bool ButtonIsDown(uint16_t button) {
    return button >= 1 && button <= 16 && (MouseButtons() & (1u << (button - 1))) != 0;
}

uint16_t Modifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

// Relies on the order of the type codes: the group's code and those above it are taken as
// controls, and the cast has no other check. Null for a null entry, for one whose object is gone
// and for a lower type.
KwControl* ControlOf(KwObjectPointer* entry) {
    KwObject* object = entry != nullptr ? entry->getObject() : nullptr;
    return object != nullptr && object->getType() >= kKwObjectTypeGroup ? static_cast<KwControl*>(object)
                                                                         : nullptr;
}

// Down through each group's own focused or mouse control.
KwControl* Innermost(KwControl* control, bool mouse) {
    // Goes one group deeper on each turn and stops at the first control that is no group, or at a
    // group with nothing focused inside. The result can therefore be a group.
    while (KwGroup* group = KwGroupFromObject(control)) {
        KwObject* inner = mouse ? group->getMouseControl() : group->getFocusedControl();
        if (inner == nullptr)
            break;
        control = static_cast<KwControl*>(inner);
    }
    return control;
}

// The same position goes out under either name; during a drag and drop the target gets dragMove in
// place of mouseMove.
void SendMove(KwObject& object, int32_t x, int32_t y) {
    object.messageWithTwoNumbers(Kwdragdropping ? KwN_dragMove : KwN_mouseMove, x, y);
}

// The mouse move a card is handling, kept while its handlers run. A layer change they make does
// not run the same move again while the control offered the move is still the one under the
// mouse, or a mouseMove handler that sets its own control's layer would recurse without end;
// nor while the card's own handlers run, or a control holds the grab. A change that puts another
// control under the mouse runs the move again at once (once for each such change): that run's
// focus stands, and a layer change during it waits for the next move.
struct MoveInHand {
    // Null while no move is being handled.
    const KwCard* card;
    int32_t x, y;
    const KwControl* offered; // the control whose handlers have the move; null for the card's
    bool run_again;           // a layer change ran this move again
    bool is_run_again;        // this is that run
};
// One record serves every card. A move started from within another replaces it, and HandlingMove
// puts the outer one back at the end.
MoveInHand s_move_in_hand = {nullptr, 0, 0, nullptr, false, false};

class HandlingMove {
  public:
    // The new record is built before the exchange stores it, so IsRunAgain still looks at the
    // outer move here.
    HandlingMove(const KwCard* card, int32_t x, int32_t y)
        : outer_(std::exchange(s_move_in_hand, {card, x, y, nullptr, false, IsRunAgain(card, x, y)})) {}
    // Puts the whole outer record back, with the run_again that followMouse set on it before it
    // started the inner move. That is how the outer walk learns that its move was run again.
    ~HandlingMove() { s_move_in_hand = outer_; }
    // A copy would put the outer record back a second time, perhaps after another move had begun.
    HandlingMove(const HandlingMove&) = delete;
    HandlingMove& operator=(const HandlingMove&) = delete;

  private:
    // The position must match too: a move to another place, begun while handlers run, is a fresh
    // move and not a repeat.
    static bool IsRunAgain(const KwCard* card, int32_t x, int32_t y) {
        return s_move_in_hand.card == card && s_move_in_hand.x == x && s_move_in_hand.y == y &&
               s_move_in_hand.run_again;
    }
    MoveInHand outer_;
};

// Notes the control whose handlers have the card's move, for as long as they run.
class OfferingMove {
  public:
    // Replaces this one field and leaves the rest of the record alone, so that a run_again set
    // while the handlers run is still there after this scope ends.
    explicit OfferingMove(const KwControl* control) : outer_(std::exchange(s_move_in_hand.offered, control)) {}
    ~OfferingMove() { s_move_in_hand.offered = outer_; }
    OfferingMove(const OfferingMove&) = delete;
    OfferingMove& operator=(const OfferingMove&) = delete;

  private:
    const KwControl* outer_;
};

// The corners may come in either order and both belong to the rectangle, hence the + 1. From (30,
// 40) to (10, 45) gives left 10, top 40, width 21 and height 6; two equal points give 1 by 1.
KwRectangle Spanned(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t left = std::min(x1, x2), top = std::min(y1, y2);
    return KwRectangleMake(int16_t(left), int16_t(top), uint16_t(std::max(x1, x2) - left + 1),
                           uint16_t(std::max(y1, y2) - top + 1));
}

// Shared edges count as inside: an outer span from 10 of width 21 ends at 31, and so does an inner
// one from 20 of width 11.
bool Contains(KwRectangle outer, KwRectangle inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}
} // namespace

// --- keys ---

bool KwCard::keyDown(KwStringRef text, uint32_t key) {
    // The focused control gets keys under the browse tool alone; under the other tools they go to
    // the card's own handling, though the focus is kept.
    KwObject* focused = keyboard_focus_ != nullptr ? keyboard_focus_->getObject() : nullptr;
    if (focused != nullptr && Kwtool == kKwToolBrowse)
        return focused->keyDown(text, key);
    return KwObject::keyDown(text, key);
}

bool KwCard::keyUp(KwStringRef text, uint32_t key) {
    // The focus is looked up afresh, so a release goes to whatever has the focus now, even if a
    // handler moved it since the press.
    KwObject* focused = keyboard_focus_ != nullptr ? keyboard_focus_->getObject() : nullptr;
    if (focused != nullptr && Kwtool == kKwToolBrowse)
        return focused->keyUp(text, key);
    return KwObject::keyUp(text, key);
}

// --- the keyboard focus ---

void KwCard::keyboardFocus() {
    // Gives the focus back to the entry that keyboardUnfocus put aside, so that a card which loses
    // the keyboard and regains it returns to the same control.
    if (previous_keyboard_focus_ != nullptr && keyboard_focus_ == nullptr) {
        keyboard_focus_ = previous_keyboard_focus_;
        if (KwControl* control = ControlOf(keyboard_focus_))
            control->keyboardFocus();
    }
    // Reached when nothing was put aside, and also when the handlers of the restored control
    // dropped the focus again.
    if (keyboard_focus_ == nullptr)
        focusNext(true);
}

void KwCard::keyboardUnfocus() {
    // With no control focused the card itself gets focusOut. Forgetting the previous entry makes
    // the next keyboardFocus walk from the start.
    if (keyboard_focus_ == nullptr) {
        message(KwN_focusOut);
        previous_keyboard_focus_ = nullptr;
        return;
    }
    previous_keyboard_focus_ = keyboard_focus_;
    KwControl* control = ControlOf(keyboard_focus_);
    // Cleared before the control is told, so that its handlers find the card without a focus and a
    // focus they set is not wiped out afterwards.
    keyboard_focus_ = nullptr;
    if (control != nullptr)
        control->keyboardUnfocus();
}

bool KwCard::focusNext(bool from_start) {
    return focusWalk(true, from_start);
}

bool KwCard::focusPrevious(bool from_start) {
    return focusWalk(false, from_start);
}

// Offers the focus round the ring of entries, starting with the focused one, until a control
// accepts or the walk is back at its start. Returns true even if none accepts; false means a
// closed or empty card, or a change of focus that handlers cut short.
bool KwCard::focusWalk(bool forward, bool from_start) {
    if (getOpenCount() == 0)
        return false;
    KwObjectPointer* first = getEntries();
    if (first == nullptr) {
        keyboard_focus_ = previous_keyboard_focus_ = nullptr;
        return false;
    }
    KwObjectPointer* start = keyboard_focus_;
    // The entries form a ring, so the one before the first is the last: a backward walk with no
    // focus to start from begins there.
    if (from_start || start == nullptr)
        start = forward ? first : first->previousEntry();
    // Emptied before the controls are asked, so that showPreviousDefaultButton can tell at the end
    // whether a new default button has appeared.
    default_button_.reset();
    KwObjectPointer* entry = start;
    bool accepted = false;
    do {
        KwControl* control = ControlOf(entry);
        if (control != nullptr && (forward ? control->focusNext(from_start)
                                           : control->focusPrevious(from_start))) {
            accepted = true;
            break;
        }
        entry = forward ? entry->nextEntry() : entry->previousEntry();
    } while (entry != start);
    // If the entry that accepted already has the focus, for instance a group that moved it among
    // its own controls, neither keyboardUnfocus nor keyboardFocus is sent.
    if (accepted && entry != keyboard_focus_) {
        // The handlers run by the old control's keyboardUnfocus may delete the control that
        // accepted, so it is held by a handle and checked before use.
        KwObjectHandle winner(entry->getObject());
        if (KwControl* old = ControlOf(keyboard_focus_)) {
            previous_keyboard_focus_ = keyboard_focus_;
            keyboard_focus_ = nullptr;
            old->keyboardUnfocus();
            if (previous_keyboard_focus_ == nullptr) // a handler took the focus away
                return false;
        }
        if (!winner.isValid())
            return false;
        // Not null here if the old control's handlers set a focus themselves; their choice is not
        // overwritten.
        if (keyboard_focus_ == nullptr)
            keyboard_focus_ = entry;
        static_cast<KwControl*>(winner.getObject())->keyboardFocus();
    } else if (!accepted) {
        // No control accepted, so the focused one is asked once more, now from its start, which
        // lets the focus wrap round inside it. If that fails too, a forward walk sends focusIn to
        // the card and a backward walk sends nothing.
        KwControl* focused = ControlOf(keyboard_focus_);
        bool again = focused != nullptr &&
                     (forward ? focused->focusNext(true) : focused->focusPrevious(true));
        if (!again && forward)
            message(KwN_focusIn);
    }
    showPreviousDefaultButton();
    return true;
}

void KwCard::showPreviousDefaultButton() {
    // The button shows itself as the default again where none has taken its place.
    KwObject* previous = previous_default_button_.getObject();
    if (previous != nullptr && previous != default_button_.getObject() && !default_button_.isValid())
        default_button_.setObject(previous);
}

// The object may lie inside a group: the focus goes to the card's entry that is or contains it. If
// no entry does, the old focus is already gone and the card is left without one.
void KwCard::setKeyboardFocus(KwObject* object) {
    KwObjectPointer* first = getEntries();
    if (first == nullptr)
        return;
    if (KwControl* focused = ControlOf(keyboard_focus_)) {
        // Already focused, itself or through its group: no unfocus and focus messages are sent.
        if (focused->isOrContains(object))
            return;
        previous_keyboard_focus_ = keyboard_focus_;
        keyboard_focus_ = nullptr;
        focused->keyboardUnfocus();
    }
    // Not null if handlers of the control that lost the focus gave it to another one; that choice
    // stands.
    if (keyboard_focus_ != nullptr)
        return;
    KwObjectPointer* entry = first;
    do {
        KwControl* control = ControlOf(entry);
        if (control != nullptr && control->isOrContains(object)) {
            keyboard_focus_ = entry;
            default_button_.reset();
            control->keyboardFocus();
            showPreviousDefaultButton();
            return;
        }
        entry = entry->nextEntry();
    } while (entry != first);
}

// Both references must go, or showPreviousDefaultButton would bring the button back as the default
// after the next change of focus.
void KwCard::clearDefaultButton(KwObject* button) {
    if (default_button_.refersTo(button))
        default_button_.reset();
    if (previous_default_button_.refersTo(button))
        previous_default_button_.reset();
}

KwControl* KwCard::getKeyboardFocusedControl() {
    return Innermost(ControlOf(keyboard_focus_), false);
}

KwControl* KwCard::getMouseFocusedControl() {
    return Innermost(ControlOf(mouse_focus_), true);
}

KwControl* KwCard::hitTestObjects(int32_t x, int32_t y) {
    KwControl* hit = nullptr;
    hitTestEntries(x, y, hit);
    return hit;
}

// Tests from the last entry, the topmost, down to the first. Returns the card's own entry that was
// hit, while r_hit gets what that control's hitTest returned, which need not be the same control.
// On a card without entries r_hit is left as it was, so callers set it to null first.
KwControl* KwCard::hitTestEntries(int32_t x, int32_t y, KwControl*& r_hit) {
    KwObjectPointer* first = getEntries();
    if (first == nullptr)
        return nullptr;
    KwObjectPointer* entry = first->previousEntry();
    do {
        if (KwControl* control = ControlOf(entry))
            if ((r_hit = control->hitTest(x, y)) != nullptr)
                return control;
        entry = entry->previousEntry();
    } while (entry != first->previousEntry());
    return nullptr;
}

// --- the mouse focus ---

// The move's handlers may have moved the control among the layers, which gives it another entry,
// or deleted it.
KwObjectPointer* KwCard::entryAfterMove(const KwObjectHandle& control) {
    return control.isValid() ? findEntry(control.getObject()) : nullptr;
}

// Walks from the top layer down in one of two ways. With handles_pass it looks for a group child
// that takes the mouse or a selected control with a handle at the point; without it, it offers the
// move to one control after another until one takes it. True means the move is dealt with; false
// leaves it to mouseMove's next step.
bool KwCard::findMouseFocus(int32_t x, int32_t y, bool handles_pass) {
    KwObjectPointer* found = nullptr;
    // The walk is repeated when the old focus declined the move. mouse_focus_ is null by then, so
    // a further round takes a handler that sets it again.
    for (bool restart = true; restart;) {
        restart = false;
        KwObjectPointer* first = getEntries();
        if (first == nullptr)
            return false;
        // The last entry is the topmost, and the walk ends after the first, the bottom one.
        KwObjectPointer* entry = first->previousEntry();
        KwObjectPointer* bottom = first;
        for (;;) {
            KwControl* control = ControlOf(entry);
            if (control != nullptr) {
                KwGroup* group = KwGroupFromObject(control);
                if (handles_pass) {
                    if (group != nullptr && group->trackMouseChild(x, y, true)) {
                        mouse_focus_ = entry;
                        return true;
                    }
                    if (control->getState(kKwObjectStateSelected) &&
                        control->hitTestHandles(x, y) != 0) {
                        KwObjectHandle held(control);
                        // Whether the control takes the move is not looked at, as the hit on its
                        // handle has already settled the focus. If the move was run again, that
                        // run chose the focus and nothing here may change it.
                        if (offerMove(*control, x, y).run_again)
                            return true;
                        found = entryAfterMove(held);
                        if (found == nullptr)
                            return false;
                        break;
                    }
                } else {
                    KwObjectHandle held(control);
                    // Read before the offer, so that a change made by the handlers shows as a
                    // difference afterwards.
                    uint64_t generation = Kwcontrolsgeneration;
                    OfferedMove offered = offerMove(*control, x, y);
                    if (offered.run_again)
                        return true;
                    if (offered.taken) {
                        found = entryAfterMove(held);
                        if (found == nullptr)
                            return false;
                        break;
                    }
                    // The walk's entries may be gone. The focus there was keeps the mouse, with
                    // no mouseUnfocus, until the next move finds the focus afresh.
                    if (Kwcontrolsgeneration != generation)
                        return false;
                    if (entry == mouse_focus_) {
                        // The focus no longer takes the move: it loses the mouse and the walk
                        // starts again from the top, as the loss may have changed the layers.
                        mouse_focus_ = nullptr;
                        // A group with no mouse control of its own has no child to tell of the
                        // loss, so its state is reset without mouseUnfocus.
                        if (group == nullptr || group->getMouseControl() != nullptr)
                            control->mouseUnfocus();
                        else
                            group->resetMouseState();
                        restart = true;
                        break;
                    }
                }
            }
            if (entry == bottom)
                break;
            entry = entry->previousEntry();
        }
    }
    if (found == nullptr)
        return false;
    KwObjectPointer* old = mouse_focus_;
    // Stored before the old focus is told, so that handlers of its mouseUnfocus already see the
    // new one.
    mouse_focus_ = found;
    if (old != nullptr && old != found)
        if (KwControl* control = ControlOf(old))
            control->mouseUnfocus();
    KwControl* control = ControlOf(found);
    // No mouseEnter follows when the focus has not changed, nor for a group, nor for a widget
    // outside a drag and drop: the move they have taken is enough.
    if (old == found || control == nullptr || control->getType() == kKwObjectTypeGroup ||
        (control->getType() == kKwObjectTypeWidget && !Kwdragdropping))
        return true;
    KwObjectHandle held(control);
    // The offer made during the walk has ended, so the control is noted again: a layer change made
    // by its mouseEnter must be judged against it too.
    OfferingMove offering(control);
    control->mouseEnter();
    // A mouseEnter handler that raised another control under the mouse ran the move again, and
    // that run gave the mouse to it: this control, unfocused by then, takes no move.
    if (held.isValid() && mouse_focus_ == found)
        control->mouseMove(x, y);
    return true;
}

// Hands back two answers: whether the control took the move, and whether a layer change in its
// handlers had the card run the same move again. In the second case the caller must stop, since
// its walk and its focus are out of date.
KwCard::OfferedMove KwCard::offerMove(KwControl& control, int32_t x, int32_t y) {
    OfferingMove offering(&control);
    bool taken = control.mouseMove(x, y);
    return {taken, s_move_in_hand.card == this && s_move_in_hand.run_again};
}

// Runs the move again at the mouse's last position, so that the focus fits the layers as they are
// now. A null control means without condition; otherwise the mouse must be in this stack and
// within that control's rectangle.
void KwCard::followMouse(const KwControl* over) {
    auto* stack = static_cast<KwStack*>(getStack().getObject());
    if (stack == nullptr)
        return;
    // The stack's own last position: a control below the one that took the mouse never saw it.
    int32_t x = stack->getLastMouseX(), y = stack->getLastMouseY();
    // The position counts as well: if the mouse has moved on since the move in hand began, this is
    // a new move and is not held back.
    bool in_hand = s_move_in_hand.card == this && s_move_in_hand.x == x && s_move_in_hand.y == y;
    if (in_hand) {
        // The control offered the move is one of the card's own entries, so it is compared with
        // what hitTestEntries returns; the deeper hit is not used.
        KwControl* hit = nullptr;
        if (s_move_in_hand.is_run_again || s_move_in_hand.offered == nullptr ||
            s_move_in_hand.offered == hitTestEntries(x, y, hit))
            return;
    }
    if (over == nullptr ||
        (Kwmousestack.getObject() == stack && KwRectangleContainsPoint(over->getRect(), x, y))) {
        // Must be set before the call below: the inner move reads it to know that it is the
        // repeat, and the outer walk reads it once that move returns.
        if (in_hand)
            s_move_in_hand.run_again = true;
        mouseMove(x, y);
    }
}

// A grabbed control comes first, then a rubber band, then the handles of selected controls, then
// the controls from the top layer down, and last the card itself. True means that something took
// the move.
bool KwCard::mouseMove(int32_t x, int32_t y) {
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseMove(x, y);
    HandlingMove handling(this, x, y);
    if (Kwstackservices.trackTooltip != nullptr)
        Kwstackservices.trackTooltip(int16_t(x), int16_t(y), this);
    // A grab counts as inside, so that a press on the bare card that is dragged beyond its edge
    // still gets its release in mouseUp.
    setState(mouse_grabbed_ || KwRectangleContainsPoint(getRect(), x, y), kStateMouseInside);
    if (getEntries() == nullptr) {
        SendMove(*this, x, y);
        mouse_focus_ = nullptr;
        return false;
    }
    if (KwControl* focused = ControlOf(mouse_focus_)) {
        if (mouse_grabbed_) {
            if (focused->mouseMove(x, y))
                return true;
            focused->mouseMove(x, y); // declined: offered again, as it may let go meanwhile
        }
    } else if (mouse_grabbed_) {
        if (getState(kStateMarquee)) {
            // The old band is needed twice: to redraw the place it leaves, and to find the
            // controls whose selection changes between the two.
            KwRectangle old_rect = marquee_;
            marquee_ = Spanned(marquee_x_, marquee_y_, x, y);
            dirtyMarquee(old_rect);
            // Held over the whole pass, so that the many small changes of selection reach the
            // screen together; the unlock after the loop is its counterpart.
            Kwlockscreen++;
            KwObjectPointer* first = getEntries();
            KwObjectPointer* entry = first;
            do {
                if (KwControl* control = ControlOf(entry))
                    updateMarqueeSelection(control, old_rect, marquee_);
                entry = entry->nextEntry();
            } while (entry != first);
            KwInterfaceUnlockScreen();
        }
        // While the bare card holds the grab it gets the moves itself, and no control under the
        // mouse is looked for.
        messageWithTwoNumbers(KwN_mouseMove, x, y);
        return true;
    }
    // Reached without a grab, or after the grabbed control declined the move twice; the grab then
    // ends and the focus is sought afresh.
    mouse_grabbed_ = false;
    // The pass for handles covers every layer before the other begins, so a selected control's
    // handle can be caught even where another control lies over it.
    if (findMouseFocus(x, y, true) || findMouseFocus(x, y, false))
        return true;
    SendMove(*this, x, y);
    return false;
}

void KwCard::updateMarqueeSelection(KwControl* control, KwRectangle old_rect, KwRectangle new_rect) {
    KwGroup* group = KwGroupFromObject(control);
    if (group != nullptr && Kwselectgroupedcontrols && !group->getFlag(kKwGroupFlagNotSelectGrouped) &&
        group->isVisible(false) && group->getControls() != nullptr) {
        // The group's controls are chosen instead, within the group's rectangle.
        KwRectangle clip = group->getRect();
        // Both bands are cut to the group, so a child counts by what shows of it. A band from 40
        // to 100 across a group from 0 to 50 reaches its children as 40 to 50. Nested groups
        // narrow it further.
        group->forEachChild([&](KwCardControl* child) {
            updateMarqueeSelection(child, KwRectangleIntersect(old_rect, clip),
                                   KwRectangleIntersect(new_rect, clip));
            return true;
        });
        return;
    }
    if (!control->isSelectable(false) || Kwselected == nullptr)
        return;
    auto inside = [&](KwRectangle band) {
        // With Kwselectionmode set, touching the control is enough; otherwise the band must
        // enclose it wholly.
        return Kwselectionmode ? !KwRectangleIsEmpty(KwRectangleIntersect(band, control->getRect()))
                                     : Contains(band, control->getRect());
    };
    // The selection is changed when the control passes into or out of the band, not on each move.
    // A control the band has not reached keeps the state it had before.
    bool was = inside(old_rect), now = inside(new_rect);
    if (was == now)
        return;
    if (now)
        Kwselected->add(control, true);
    else
        Kwselected->remove(control, true);
    // Sent once for each band, at the first change. mouseUp reads the flag to send the matching
    // end message and clears it.
    if (!selection_started_) {
        selection_started_ = true;
        message(KwN_objectSelectionStarted);
    }
}

void KwCard::mouseFocusChild(KwControl* control) {
    KwObjectPointer* entry = findEntry(control);
    if (entry == nullptr) {
        mouseUnfocus();
        return;
    }
    if (mouse_focus_ != nullptr && mouse_focus_ != entry)
        mouseUnfocus();
    mouse_focus_ = entry;
    // Stays (0, 0) where the display layer offers no way to ask for the position.
    int16_t x = 0, y = 0;
    if (Kwdisplayservices.queryMouse != nullptr)
        Kwdisplayservices.queryMouse(x, y);
    control->mouseMove(x, y);
}

// The loss is passed to the focused control if there is one and the mouse is not grabbed; the card
// then sends no message of its own. In the other cases the card gets mouseLeave, or dragLeave
// during a drag and drop.
void KwCard::mouseUnfocus() {
    setState(false, kStateMouseInside);
    if (mouse_focus_ != nullptr && !mouse_grabbed_) {
        KwControl* control = ControlOf(mouse_focus_);
        mouse_focus_ = nullptr;
        if (control != nullptr)
            control->mouseUnfocus();
        return;
    }
    message(Kwdragdropping ? KwN_dragLeave : KwN_mouseLeave);
}

// --- presses and releases ---

// A press whose button is already up again is released at once, with no messages sent.
void KwCard::releaseSynthesised(uint16_t button, bool double_click) {
    if (ButtonIsDown(button))
        return;
    // Taken first because mouseUp or doubleUp may change the focus or delete the control, and it
    // is still needed if the card declines the release.
    KwObjectHandle focus(mouse_focus_ != nullptr ? mouse_focus_->getObject() : nullptr);
    // The earlier value is put back at the end, so a lock that was already in force outlives this
    // release.
    bool saved = Kwlockmessages;
    Kwlockmessages = true;
    bool taken = double_click ? doubleUp(button) : mouseUp(button, false);
    if (!taken)
        if (KwObject* control = focus.getObject())
            double_click ? control->doubleUp(button) : control->mouseUp(button, false);
    Kwlockmessages = saved;
}

bool KwCard::mouseDown(uint16_t button) {
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseDown(button);
    if (Kwstackservices.closeTooltip != nullptr)
        Kwstackservices.closeTooltip();
    // From here to the release, mouseMove sends the moves to the same target even when the mouse
    // leaves it.
    mouse_grabbed_ = true;
    if (mouse_focus_ != nullptr) {
        KwControl* under = getMouseFocusedControl();
        // The control's idle timer is started on the press, and only if a mouseStillDown handler
        // is there to need it.
        if (under != nullptr && under->hasHandler(KwN_mouseStillDown) &&
            Kwdisplayservices.delayMessage != nullptr)
            Kwdisplayservices.delayMessage(under, KwN_idle, Kwidlerate);
        KwControl* control = ControlOf(mouse_focus_);
        // The handlers of a press may delete the card, so no member is used after them until this
        // handle has been checked.
        KwObjectHandle self(this);
        if ((control == nullptr || !control->mouseDown(button)) && Kwtool == kKwToolBrowse &&
            self.isValid())
            messageWithNumber(KwN_mouseDown, 1);
        if (self.isValid())
            releaseSynthesised(button, false);
        return true;
    }
    if (hasHandler(KwN_mouseStillDown) && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
    if (button == 2 || button == 3) {
        messageWithNumber(KwN_mouseDown, button);
        return false;
    }
    if (button != 1)
        return true;
    switch (Kwtool) {
    case kKwToolBrowse: {
        // A press on the bare card takes the focus from the focused control; keyboardUnfocus
        // remembers it for later.
        keyboardUnfocus();
        KwObjectHandle self(this);
        messageWithNumber(KwN_mouseDown, 1);
        if (self.isValid())
            releaseSynthesised(button, false);
        return true;
    }
    case kKwToolPointer: {
        // A script that handles the press keeps the rubber band from starting, unless messages are
        // locked.
        if (messageWithNumber(KwN_mouseDown, 1) == kKwExecStatusNormal && !Kwlockmessages)
            return true;
        Kwlockmessages = false;
        // The selection is cleared first unless the lowest modifier bit is set; with it set, the
        // band adds to what is already selected.
        if ((Modifiers() & 0x1) == 0 && Kwselected != nullptr)
            Kwselected->clear(true);
        setState(true, kStateMarquee);
        int16_t x = 0, y = 0;
        if (Kwdisplayservices.queryMouse != nullptr)
            Kwdisplayservices.queryMouse(x, y);
        // The fixed corner of the band. Each move spans it anew from here, so the mouse may go to
        // any side of it.
        marquee_x_ = x;
        marquee_y_ = y;
        marquee_ = KwRectangleMake(x, y, 1, 1);
        return true;
    }
    case kKwToolHelp:
        return true;
    case kKwToolButton:
    case kKwToolField:
    case kKwToolGraphic:
    case kKwToolImage:
    case kKwToolScrollbar:
    case kKwToolPlayer:
        return createWithTool();
    default:
        // Painting by tool is not done on the card here.
        return false;
    }
}

KwObject* KwCard::getMouseFocusedObject() {
    return getMouseFocusedControl();
}

bool KwCard::isDragSelecting() const {
    return getState(kStateMarquee);
}

// Widens x_rect rather than setting it: a rectangle that comes in empty ends as the bounds of the
// selection, one that is not is kept within the union. Returns whether anything selected was
// found, in groups too.
bool KwCard::getSelectionBounds(KwRectangle& x_rect) const {
    bool any = false;
    KwObjectPointer* first = getEntries();
    for (KwObjectPointer* entry = first; entry != nullptr;) {
        if (KwControl* control = ControlOf(entry)) {
            if (control->getState(kKwObjectStateSelected)) {
                KwRectangle r = control->getRectangle(true);
                x_rect = KwRectangleIsEmpty(x_rect) ? r : KwRectangleUnion(x_rect, r);
                any = true;
            }
            if (KwGroup* group = KwGroupFromObject(control))
                any |= group->getSelectedChildrenRect(x_rect);
        }
        entry = entry->nextEntry();
        if (entry == first)
            break;
    }
    return any;
}

KwRectangle KwCard::getSelectionArea() const {
    KwRectangle area = isDragSelecting() ? marquee_ : KwRectangle{};
    KwRectangle selected{};
    if (getSelectionBounds(selected)) {
        // The handles stand out of the rectangle by half their size.
        int16_t reach = int16_t(Kwhandlesize - Kwhandlesize / 2 + 1);
        // A negative inset widens the rectangle. For a handle size of 8 the reach is 8 - 4 + 1 =
        // 5, and for 7 it is 7 - 3 + 1 = 5, as the half is rounded down.
        selected = KwRectangleInset(selected, int16_t(-reach));
        area = KwRectangleIsEmpty(area) ? selected : KwRectangleUnion(area, selected);
    }
    return area;
}

// Redraws the place the band had and, while it is under way, the place it has now.
void KwCard::dirtyMarquee(KwRectangle old_rect) {
    KwStack* stack = getOwningStack();
    if (stack == nullptr || getOpenCount() == 0)
        return;
    stack->dirtyRect(old_rect);
    if (isDragSelecting())
        stack->dirtyRect(marquee_);
}

// The last branch takes whatever is left as a player, so this must be called for the six creating
// tools alone, as mouseDown does.
bool KwCard::createWithTool() {
    KwObjectTypeCode type = Kwtool == kKwToolButton      ? kKwObjectTypeButton
                            : Kwtool == kKwToolField     ? kKwObjectTypeField
                            : Kwtool == kKwToolGraphic   ? kKwObjectTypeGraphic
                            : Kwtool == kKwToolImage     ? kKwObjectTypeImage
                            : Kwtool == kKwToolScrollbar ? kKwObjectTypeScrollbar
                                                         : kKwObjectTypePlayer;
    KwStack* stack = getOwningStack();
    KwCardControl* control =
        stack != nullptr ? KwTemplateNewControlIn(KwTemplateIdForControlType(type), this) : nullptr;
    if (control == nullptr)
        return false;
    control->assignId(stack->newObjectId());
    stack->appendControl(control);
    // The new control becomes the mouse focus while the grab from mouseDown holds, so the moves
    // that follow go to it until the button is released.
    mouse_focus_ = insertObject(control);
    control->placeNew(stack->getLastMouseX(), stack->getLastMouseY());
    return true;
}

bool KwCard::mouseUp(uint16_t button, bool release) {
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseUp(button, release);
    if (KwControl* control = ControlOf(mouse_focus_)) {
        // Let go before the control is told, so that its handlers find the mouse free.
        mouse_grabbed_ = false;
        return control->mouseUp(button, release);
    }
    if (!getState(kStateMarquee) && !getState(kStateMouseInside)) {
        mouse_grabbed_ = false;
        return false;
    }
    if (button == 1) {
        if (getState(kStateMarquee)) {
            // Cleared before dirtyMarquee, which then redraws the band's last place as an old one
            // and so wipes it from the screen.
            setState(false, kStateMarquee);
            dirtyMarquee(marquee_);
            if (selection_started_) {
                selection_started_ = false;
                message(KwN_objectSelectionEnded);
            }
        }
        // The release argument picks mouseRelease in place of mouseUp, here as for buttons 2 and
        // 3.
        if (Kwtool == kKwToolBrowse || Kwtool == kKwToolPointer)
            messageWithNumber(release ? KwN_mouseRelease : KwN_mouseUp, 1);
        else if (Kwtool == kKwToolHelp)
            messageHelp();
    } else if (button == 2 || button == 3) {
        messageWithNumber(release ? KwN_mouseRelease : KwN_mouseUp, button);
    }
    mouse_grabbed_ = false;
    return true;
}

bool KwCard::doubleDown(uint16_t button) {
    KwControl* control = ControlOf(mouse_focus_);
    // On the bare card a double click sets no grab and needs no release made up for it; the
    // message is all there is.
    if (control == nullptr) {
        if (button == 1 && (Kwtool == kKwToolBrowse || Kwtool == kKwToolPointer))
            messageWithNumber(KwN_mouseDoubleDown, 1);
        else if (button == 2 || button == 3)
            messageWithNumber(KwN_mouseDoubleDown, button);
        return true;
    }
    mouse_grabbed_ = true;
    KwObjectHandle self(this);
    if (!control->doubleDown(button) && Kwtool == kKwToolBrowse && self.isValid())
        messageWithNumber(KwN_mouseDoubleDown, 1);
    if (self.isValid())
        releaseSynthesised(button, true);
    return true;
}

bool KwCard::doubleUp(uint16_t button) {
    if (KwControl* control = ControlOf(mouse_focus_)) {
        mouse_grabbed_ = false;
        return control->doubleUp(button);
    }
    if (button == 1 && Kwtool == kKwToolBrowse) {
        messageWithNumber(KwN_mouseDoubleUp, 1);
    } else if (button == 1 && Kwtool == kKwToolPointer) {
        // With the pointer tool, a double click on the bare card makes the card itself the
        // selection, in place of what was selected.
        keyboardUnfocus();
        if (Kwselected != nullptr)
            Kwselected->replace(this);
        messageWithNumber(KwN_mouseDoubleUp, 1);
    } else if (button == 2 || button == 3) {
        messageWithNumber(KwN_mouseDoubleUp, button);
    }
    return true;
}

// --- idle ---

uint32_t KwCard::timer(KwNameRef name, KwParameter* parameters) {
    if (!KwNameIsEqualTo(name, KwN_idle))
        return KwObject::timer(name, parameters);
    // Leaving without queueing another message lets the idle timer run out once the card is closed
    // or another tool is chosen.
    if (getOpenCount() == 0 || Kwtool != kKwToolBrowse)
        return kKwExecStatusNotHandled;
    KwObjectHandle self(this);
    bool requeue = false;
    // A focused control has its own timer from mouseDown, so the card sends mouseStillDown for
    // presses on itself alone.
    if (mouse_focus_ == nullptr && MouseButtons() != 0) {
        if (message(KwN_mouseStillDown) == kKwExecStatusError) {
            // The handler may have deleted the card before it failed. After an error this part
            // does not ask for another turn, so a failing handler does not keep the timer going by
            // itself.
            if (self.isValid())
                sendErrorDialog();
        } else {
            requeue = true;
        }
    }
    if (self.isValid() && (getScriptFlags() & kKwScriptFlagIdle) != 0) {
        if (message(KwN_idle) == kKwExecStatusError) {
            if (self.isValid())
                sendErrorDialog();
        } else {
            requeue = true;
        }
    }
    // Each turn queues the next, as long as one of the two messages was sent without an error and
    // the card still exists.
    if (requeue && self.isValid() && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
    return requeue ? kKwExecStatusNormal : kKwExecStatusNotHandled;
}

void KwCard::dragStart() {
    // A drag can begin only from a press still held on this card, and only under the browse tool.
    if (!mouse_grabbed_ || Kwtool != kKwToolBrowse)
        return;
    KwControl* control = mouse_focus_ != nullptr ? ControlOf(mouse_focus_) : nullptr;
    if (control != nullptr)
        control->dragStart();
    else
        KwObject::dragStart();
}
