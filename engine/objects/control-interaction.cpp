// What every control does with the mouse: moves, presses under the pointer tool, resizing by
// the selection handles, grabbing, double clicks, idle messages, and entering and leaving.
#include "objects/control.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/rectangle.h"
#include "base/stack-services.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "objects/undo-list.h"

#include <cmath>
#include <string>

// While this is set, SendMove sends dragMove, mouseEnter sends dragEnter and mouseLeave sends
// dragLeave. The grabbed, moving and resizing branches of mouseMove send mouseMove whatever it
// holds.
bool Kwdragdropping = false;
// Lets a press go on to select and drag although a mouseDown handler completed normally.
// pointerMouseDown clears it once it has been used, so it holds for a single press.
bool Kwcontinueaftermousedown = false;

namespace {
enum : uint16_t {
    kModifierShift = 0x1,
    kModifierCommand = 0x2,
    kModifierOption = 0x4,
};
// Property ids whose change a move or resize reports.
enum : uint16_t {
    kPropertyLocation = 258,
    kPropertyRectangle = 263,
};

// The service pointer may be unset. Then no button counts as down, and pointerMouseDown ends the
// press after selecting.
uint16_t MouseButtons() {
    return Kwdisplayservices.mouseButtonState != nullptr ? Kwdisplayservices.mouseButtonState() : 0;
}

uint16_t Modifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

// Under these tools mouseMove claims a move only for a selected or held control, and doubleUp ends
// a drag just as the pointer tool does.
bool IsCreationTool(uint16_t tool) {
    switch (tool) {
    case kKwToolButton:
    case kKwToolField:
    case kKwToolGraphic:
    case kKwToolImage:
    case kKwToolScrollbar:
    case kKwToolPlayer:
        return true;
    default:
        return false;
    }
}

// maskRect takes a rectangle, so a point is tested as a square of one pixel.
KwRectangle PointRect(int32_t x, int32_t y) {
    return KwRectangleMake(int16_t(x), int16_t(y), 1, 1);
}

// "dragMove" during a drag and drop, else "mouseMove".
void SendMove(KwObject& object, int32_t x, int32_t y) {
    object.messageWithTwoNumbers(Kwdragdropping ? KwN_dragMove : KwN_mouseMove, x, y);
}
} // namespace

// The result tells whether the control took the move. Grabbed, moving and resizing are tested in
// that order, and the first that holds takes the move without a hit test, so a drag goes on when
// the pointer has left the control.
bool KwControl::mouseMove(int32_t x, int32_t y) {
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseMove(x, y);
    // Being disabled stops moves under the browse tool only, so the other tools still reach a
    // disabled control.
    if ((!getFlag(kKwObjectFlagVisible) && !showsInvisibles()) ||
        (getFlag(kKwObjectFlagDisabled) && Kwtool == kKwToolBrowse))
        return false;
    if (getState(kKwControlStateGrabbed)) {
        KwRectangle rect = getRect();
        KwRectangle moved = rect;
        moved.x = int16_t(x - Kwdragoffsetx);
        moved.y = int16_t(y - Kwdragoffsety);
        setMousePosition(int16_t(x), int16_t(y));
        // The rectangle is set before the message goes out, so a mouseMove handler reads the new
        // place. The message is sent even when the place is the same.
        if (moved.x != rect.x || moved.y != rect.y)
            layerSetRect(moved, false);
        messageWithTwoNumbers(KwN_mouseMove, x, y);
        return true;
    }
    if (getState(kKwControlStateMoving)) {
        setMousePosition(int16_t(x), int16_t(y));
        // pointerMouseDown began this move on the selection list, so the list carries it on; this
        // control's own rectangle is not touched here.
        if (Kwselected != nullptr)
            Kwselected->continueMove(int16_t(x), int16_t(y));
        markPropertiesChanged(kPropertyLocation);
        messageWithTwoNumbers(KwN_mouseMove, x, y);
        return true;
    }
    if (getState(kKwControlStateResizeMask)) {
        continueResize(x, y);
        markPropertiesChanged(kPropertyRectangle);
        messageWithTwoNumbers(KwN_mouseMove, x, y);
        return true;
    }
    setMousePosition(int16_t(x), int16_t(y));
    bool inside = maskRect(PointRect(x, y));
    // The mask can miss a point that lies on a handle of a selected control. The rectangle is
    // compared first, and the handles are asked only for points within it.
    if (!inside && getState(kKwObjectStateSelected))
        inside = KwRectangleContainsPoint(getEffectiveRect(), x, y) && hitTestHandles(x, y) != 0;
    bool held = getState(kKwControlStateMouseDown);
    // Under tools other than the pointer, only the control held in Kwmousecontrol gets the
    // message. A held control gets it for points outside itself too.
    if ((inside || held) && (Kwmousecontrol.refersTo(this) || Kwtool == kKwToolPointer))
        SendMove(*this, x, y);
    if (Kwtool == kKwToolBrowse || Kwtool == kKwToolHelp || Kwtool == kKwToolPointer)
        return held || inside;
    if (IsCreationTool(Kwtool))
        return (inside && getState(kKwObjectStateSelected)) || held;
    return false;
}

// Works on the four edges, not on a size. The steps build on each other: move the dragged edges,
// flip if they crossed, fit to a proportion, mirror about the centre, then apply.
void KwControl::continueResize(int32_t x, int32_t y) {
    KwRectangle rect = getRect();
    int32_t left = rect.x, top = rect.y, right = rect.x + rect.width, bottom = rect.y + rect.height;
    // The centred resize below finds the edge that stayed put by comparing with these.
    const int32_t old_left = left, old_top = top, old_right = right, old_bottom = bottom;
    uint32_t state = getState();
    // KwSnapToGrid changes a 16-bit coordinate in place, so the edge is copied into one and back.
    auto snapped = [](int32_t value) {
        int16_t coordinate = int16_t(value);
        KwSnapToGrid(coordinate);
        return int32_t(coordinate);
    };
    // The offset is taken off at the left and added at the right. With Kwdragoffsetx 3 and x 50, a
    // left edge goes to 47 and a right edge to 53, before snapping.
    if (state & kKwControlStateResizeLeft)
        left = snapped(x - Kwdragoffsetx);
    else if (state & kKwControlStateResizeRight)
        right = snapped(x + Kwdragoffsetx);
    if (state & kKwControlStateResizeTop)
        top = snapped(y - Kwdragoffsety);
    else if (state & kKwControlStateResizeBottom)
        bottom = snapped(y + Kwdragoffsety);
    // Passing the opposite edge turns the drag round and flips the control.
    if (left > right) {
        // With edges 10 and 40, dragging the left one to 60 leaves 60 and 40, swapped here to 40
        // and 60. The next move then drags the right edge, and 40 stays fixed.
        std::swap(left, right);
        setState(false, kKwControlStateResizeLeft | kKwControlStateResizeRight);
        // The local state still holds the bits from before the clearing above, which is how the
        // opposite side is chosen.
        setState(true, (state & kKwControlStateResizeLeft) ? kKwControlStateResizeRight : kKwControlStateResizeLeft);
        flipHorizontal();
    }
    if (top > bottom) {
        std::swap(top, bottom);
        setState(false, kKwControlStateResizeTop | kKwControlStateResizeBottom);
        setState(true, (state & kKwControlStateResizeTop) ? kKwControlStateResizeBottom : kKwControlStateResizeTop);
        flipVertical();
    }
    // Read again because a flip changes the resize bits, and fitWidth and fitHeight use them to
    // tell which edge to move.
    state = getState();
    int32_t width = right - left, height = bottom - top;
    uint16_t mods = Modifiers();
    auto fitWidth = [&](int32_t new_width) {
        if (state & kKwControlStateResizeLeft)
            left = right - new_width;
        else
            right = left + new_width;
        width = new_width;
    };
    auto fitHeight = [&](int32_t new_height) {
        if (state & kKwControlStateResizeTop)
            top = bottom - new_height;
        else
            bottom = top + new_height;
        height = new_height;
    };
    // Shift keeps the height to width ratio taken at the press, by shortening the side that is too
    // long. With ratio 0.5, a size of 100 by 30 becomes 60 by 30, and 100 by 80 becomes 100 by 50.
    if ((mods & kModifierShift) != 0) {
        double ratio = Kwresizeaspect > 0 ? Kwresizeaspect : 1.0;
        if (double(height) / (width == 0 ? 1 : width) <= ratio)
            fitWidth(int32_t(std::lround(height / ratio)));
        else
            fitHeight(int32_t(std::lround(width * ratio)));
    } else if ((mods & kModifierOption) != 0) {
        // Option makes a square of the shorter side: 80 by 50 becomes 50 by 50.
        if (width > height)
            fitWidth(height);
        else
            fitHeight(width);
    }
    // The edge that did not move goes the same distance the other way. If 20 to 60 has its right
    // edge dragged to 70, the left edge goes to 10 and the centre stays at 40.
    if (Kwcentredresize) {
        if (left == old_left)
            left -= right - old_right;
        else if (right == old_right)
            right -= left - old_left;
        if (top == old_top)
            top -= bottom - old_bottom;
        else if (bottom == old_bottom)
            bottom -= top - old_top;
    }
    setMousePosition(int16_t(x), int16_t(y));
    // A negative size is held at 0, since the cast to an unsigned 16-bit value would turn it into
    // a huge one.
    layerSetRect(KwRectangleMake(int16_t(left), int16_t(top), uint16_t(std::max(0, right - left)),
                                 uint16_t(std::max(0, bottom - top))),
                 true);
    resizeParentGroup();
}

// The script sees the press first; focus, selection and the start of a drag follow. With
// start_drag false, as placeNew calls it, the resize start values and the selection's move are
// left alone.
void KwControl::pointerMouseDown(bool start_drag) {
    KwExecStatus status = messageWithNumber(KwN_mouseDown, 1);
    if (status == kKwExecStatusNormal && !Kwcontinueaftermousedown)
        return;
    Kwcontinueaftermousedown = false;
    if (KwObject* card = getCard(0))
        card->keyboardUnfocus();
    keyboardUnfocus();
    uint32_t handle = hitTestHandles(getMouseX(), getMouseY());
    // The handle comes back as state bits, so it is set directly and mouseMove finds it under
    // kKwControlStateResizeMask. Zero means no handle and sets nothing.
    setState(true, handle);
    bool shift = (Modifiers() & kModifierShift) != 0;
    if (Kwselected != nullptr) {
        if (getState(kKwObjectStateSelected)) {
            // Shift on a selected control takes it out of the selection, but on a handle it starts
            // a resize in proportion instead.
            if (shift && handle == 0) {
                Kwselected->remove(this, true);
                return;
            }
            Kwselected->raise(this);
        } else if (shift) {
            Kwselected->add(this, true);
        } else {
            Kwselected->replace(this);
        }
    }
    // The button may have come up while the mouseDown handler ran. Without this clearing, later
    // moves would go on resizing or creating with no button down.
    if (MouseButtons() == 0) {
        setState(false, uint32_t(kKwControlStateCreating) | kKwControlStateMoving |
                            kKwControlStateResizeMask);
        return;
    }
    if (!start_drag)
        return;
    if (handle != 0) {
        KwRectangle rect = getRect();
        // recordResize compares with this rectangle and saves it for undo. The ratio serves the
        // shift resize: 200 wide and 100 high gives 0.5.
        Kwresizestartrect = rect;
        Kwresizeaspect = double(rect.height) / (rect.width == 0 ? 1 : rect.width);
        return;
    }
    setState(true, kKwControlStateMoving);
    if (Kwselected != nullptr) {
        // The copying modifier is the one the look's own desktop copies a dragged item with.
        bool mac_look = Kwlookandfeel == kKwLookAndFeelMacintosh ||
                        Kwlookandfeel == kKwLookAndFeelAppearanceManager;
        // The three modifiers are compared as a whole, so the copying key held together with shift
        // moves and does not copy.
        uint16_t mods = Modifiers() & (kModifierShift | kModifierCommand | kModifierOption);
        Kwselected->beginMove(getMouseX(), getMouseY(),
                              mods == (mac_look ? kModifierOption : kModifierCommand));
    }
}

// The state is copied before its bits are cleared, because the copy decides which messages follow,
// while their handlers already find the drag over.
void KwControl::endMoveOrResize(bool send_up, bool release) {
    uint32_t state = getState();
    setState(false, uint32_t(kKwControlStateCreating) | kKwControlStateMoving |
                        kKwControlStateResizeMask);
    if ((state & kKwControlStateMoving) && Kwselected != nullptr && Kwselected->endMove())
        message(KwNAME("moveControl"));
    // Creating goes before resizing, so a new control sends its own message and leaves no resize
    // record. The name made here is released after the message; if it can't be made, that message
    // is skipped.
    if (state & kKwControlStateCreating) {
        std::string text = std::string("new") + getTypeName();
        KwNameRef name = nullptr;
        if (KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                        uindex_t(text.size()), name)) {
            message(name);
            KwValueRelease(name);
        }
        if (getType() == kKwObjectTypeGroup)
            message(KwNAME("newBackground"));
    } else if (state & kKwControlStateResizeMask) {
        recordResize();
        message(KwNAME("resizeControl"));
    }
    layerRedrawAll();
    // doubleUp passes false for send_up, as it sends mouseDoubleUp itself.
    if (send_up)
        messageWithNumber(release ? KwN_mouseRelease : KwN_mouseUp, 1);
}

KwControlUndoRecord* KwControl::newResizeRecord() {
    return new (std::nothrow) KwControlUndoRecord(kKwUndoKindResize);
}

void KwControl::recordResize() {
    // A drag that ends on the rectangle it began with leaves the undo list as it was.
    if (Kwundos == nullptr || KwRectangleIsEqual(getRect(), Kwresizestartrect))
        return;
    KwControlUndoRecord* record = newResizeRecord();
    // The record is made before the list is cleared, so a failed allocation keeps the earlier undo
    // steps.
    if (record == nullptr)
        return;
    Kwundos->clear();
    record->rect = Kwresizestartrect;
    Kwundos->savestate(this, record);
}

// Starts the control as a square of one grid unit with the stored pointer in its last pixel. With
// a grid of 8 and a snapped corner at 40, 40, that pixel is 47, 47, where pointerMouseDown tests
// the handles.
void KwControl::placeNew(int32_t x, int32_t y) {
    int16_t left = int16_t(x), top = int16_t(y);
    KwSnapToGrid(left);
    KwSnapToGrid(top);
    uint16_t unit = Kwgrid && Kwgridsize != 0 ? Kwgridsize : 1;
    applyRect(KwRectangleMake(left, top, unit, unit));
    setMousePosition(int16_t(left + unit - 1), int16_t(top + unit - 1));
    setState(true, uint32_t(kKwControlStateCreating) | kKwControlStateMouseDown);
    pointerMouseDown(false);
    // The stored pointer was a made-up point; this move brings in the real one.
    mouseMove(x, y);
}

// False means the tool gives button 1 no double click here. Buttons 2 and 3 send their message
// under every tool, and other buttons return true with no message.
bool KwControl::doubleDown(uint16_t button) {
    if (button == 1) {
        if (Kwtool != kKwToolBrowse && Kwtool != kKwToolPointer && !IsCreationTool(Kwtool))
            return false;
        messageWithNumber(KwN_mouseDoubleDown, 1);
        return true;
    }
    if (button == 2 || button == 3)
        messageWithNumber(KwN_mouseDoubleDown, button);
    return true;
}

bool KwControl::doubleUp(uint16_t button) {
    if (button == 1) {
        if (Kwtool == kKwToolPointer || IsCreationTool(Kwtool))
            endMoveOrResize(false, false);
        else if (Kwtool != kKwToolBrowse)
            return false;
        messageWithNumber(KwN_mouseDoubleUp, 1);
        return true;
    }
    if (button == 2 || button == 3)
        messageWithNumber(KwN_mouseDoubleUp, button);
    return true;
}

// The idle cycle keeps itself going: a round that delivered something asks for the next one, and a
// round that delivered nothing lets it end.
uint32_t KwControl::timer(KwNameRef name, KwParameter* parameters) {
    if (!KwNameIsEqualTo(name, KwN_idle))
        return KwObject::timer(name, parameters);
    if (getOpenCount() == 0 || Kwtool != kKwToolBrowse)
        return kKwExecStatusNotHandled;
    // Each send runs script that may delete this control, so the handle is tested before the
    // object is touched again.
    KwObjectHandle self(this);
    bool delivered = false;
    // A failing send reports its error and does not keep the idle cycle going.
    auto send = [&](KwNameRef message_name) {
        KwExecStatus status = message(message_name);
        if (status == kKwExecStatusError) {
            if (self.isValid())
                sendErrorDialog();
            return;
        }
        delivered = true;
    };
    if (maskRect(PointRect(getMouseX(), getMouseY())) && hasHandler(KwN_mouseWithin))
        send(KwN_mouseWithin);
    if (self.isValid() && getState(kKwControlStateMouseDown) && hasHandler(KwN_mouseStillDown))
        send(KwN_mouseStillDown);
    if (self.isValid() && (getScriptFlags() & kKwScriptFlagIdle) != 0)
        send(KwN_idle);
    if (delivered && self.isValid() && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
    return delivered ? kKwExecStatusNormal : kKwExecStatusNotHandled;
}

// Takes the pointer away. A pressed control gets a last move and then mouseRelease in place of
// mouseUp; one that is not pressed just gets its leave message.
void KwControl::mouseUnfocus() {
    if (Kwmousecontrol.refersTo(this)) {
        if (getState(kKwControlStateMouseDown)) {
            mouseMove(getMouseX(), getMouseY());
            setState(false, uint32_t(kKwControlStateMouseDown) | kKwControlStateGrabbed);
            messageWithNumber(KwN_mouseRelease, 1);
        } else {
            mouseLeave();
        }
    }
    KwRectangle rect = getRect();
    // One pixel beyond the top left corner, so the stored point lies outside the rectangle: a
    // corner at 30, 20 gives 29, 19.
    setMousePosition(int16_t(rect.x - 1), int16_t(rect.y - 1));
}

// The tooltip follows the control under the pointer of the browse tool: its own text on entering,
// none on leaving.
static void ShowTooltipOf(KwObject* control) {
    if (Kwtool != kKwToolBrowse || Kwstackservices.setTooltipText == nullptr)
        return;
    // No control and no tooltip both end in the empty string, so the service is not handed a null.
    KwStringRef tip = control != nullptr ? control->getTooltip() : nullptr;
    Kwstackservices.setTooltipText(tip != nullptr ? tip : kKwEmptyString);
}

// The message goes to the control held in Kwmousecontrol, which need not be this one: mouseEnter
// calls this on the entered control to make the previous one leave.
void KwControl::mouseLeave() {
    KwObject* target = Kwmousecontrol.getObject();
    if (target != nullptr)
        target->message(Kwdragdropping ? KwN_dragLeave : KwN_mouseLeave);
    Kwmousecontrol.reset();
    ShowTooltipOf(nullptr);
}

void KwControl::mouseEnter() {
    if (Kwmousecontrol.isValid() && !Kwmousecontrol.refersTo(this))
        mouseLeave();
    KwObjectHandle self(this);
    message(Kwdragdropping ? KwN_dragEnter : KwN_mouseEnter);
    if (!self.isValid())
        return;
    if (hasHandler(KwN_mouseWithin) && (getScriptFlags() & kKwScriptFlagIdle) == 0 &&
        Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
    // Recorded only after the enter message and the validity test, so a control deleted by its own
    // handler does not become the mouse control.
    Kwmousecontrol.setObject(this);
    ShowTooltipOf(this);
}

void KwControl::grab() {
    if (!getState(kKwControlStateMouseDown))
        return;
    setState(true, kKwControlStateGrabbed);
    KwRectangle rect = getRect();
    // The pointer's distance from the corner, which mouseMove takes off again: 112 with the left
    // edge at 100 gives 12, and a move to 150 puts the edge at 138.
    Kwdragoffsetx = int16_t(getMouseX() - rect.x);
    Kwdragoffsety = int16_t(getMouseY() - rect.y);
}

void KwControl::releaseAndSendMouseUp(uint16_t button) {
    // Cleared before mouseUp goes out, so the handler finds the control no longer following the
    // pointer.
    setState(false, kKwControlStateGrabbed);
    layerRedrawAll();
    messageWithNumber(KwN_mouseUp, button);
}
