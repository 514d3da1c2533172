// Input that scripts make as the user would: clicks, drags and typing in the default stack. Each
// goes the way real input goes (the event queue's dispatch, the stack's key operations) and sets
// the input state that handlers read for as long as it lasts.
#include "app/simulated-input.h"

#include "app/display-base.h"
#include "app/event-queue.h"
#include "app/system-seam.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kClickHold = 0.2; // seconds between the press and the release of a click
constexpr uint16_t kToolPolygon = 17;
constexpr uint32_t kGraphicFlagDrawingPolygon = 0x2000;
constexpr uint32_t kImageFlagDrawingPolygon = 0x20000;

// Far enough from the last event that a simulated press never counts as the second of a double
// click: each click and drag stands alone.
uint32_t g_event_time = 0;
uint32_t NextEventTime() {
    g_event_time = std::max(g_event_time, Kweventtime) + 10000;
    return g_event_time;
}

void DispatchQueued() {
    while (KwEventQueueCount() != 0 && KwEventQueueDispatchEvent()) {
    }
}

uint16_t ButtonBit(uint16_t button) {
    return uint16_t(1u << ((button > 0 ? button - 1 : 0) & 15));
}

uint16_t QueueButton(uint16_t button) {
    return uint16_t(button > 0 ? button - 1 : 0);
}

// The pointer comes into the stack at the point (when it is not there yet) and moves there.
bool PointerTo(KwStack* stack, KwPoint point, uint16_t modifiers) {
    uint32_t time = NextEventTime();
    bool posted = (Kwmousestack.refersTo(stack) || KwEventQueuePostMouseFocus(stack, time, true)) &&
                  KwEventQueuePostMousePosition(stack, time, modifiers, point.x, point.y);
    DispatchQueued();
    return posted;
}

bool Press(KwStack* stack, uint16_t button, uint16_t modifiers, KwMouseButtonState state) {
    bool posted = KwEventQueuePostMousePress(stack, Kweventtime, modifiers, state, QueueButton(button));
    DispatchQueued();
    return posted;
}

// A release that ends a polygon being drawn on the control under the mouse also ends the
// polygon, as the double click that a person makes would.
void EndPolygonUnderMouse(KwStack* stack) {
    KwObject* control = Kwmousecontrol.getObject();
    if (control == nullptr || control->getStack().getObject() != stack)
        return;
    bool graphic = control->getType() == kKwObjectTypeGraphic &&
                   control->getFlag(kGraphicFlagDrawingPolygon);
    bool image = control->getType() == kKwObjectTypeImage &&
                 control->getFlag(kImageFlagDrawingPolygon) &&
                 stack->getTool(control) == kToolPolygon;
    if (graphic || image)
        control->doubleUp(1);
}

// Without a user interface no window opens, and the main stack is never opened: the default
// stack takes the input as its window would.
KwStack* InputStack() {
    return KwDefaultStack();
}

// Counts the gesture in Kwsimulatedinput for its lifetime.
struct Simulating {
    Simulating() { ++Kwsimulatedinput; }
    ~Simulating() { --Kwsimulatedinput; }
    Simulating(const Simulating&) = delete;
    Simulating& operator=(const Simulating&) = delete;
};

// The input state a simulated gesture changes, put back when it ends.
struct SavedInput {
    uint16_t modifiers = Kwmodifierstate;
    uint16_t buttons = Kwbuttonstate;
    int32_t x = Kwmousex, y = Kwmousey;
};

} // namespace

uint32_t Kwsimulatedinput = 0;

void KwSimulateClick(KwExecContext& ctxt, uint16_t button, KwPoint point, uint16_t modifiers) {
    KwStack* stack = InputStack();
    if (stack == nullptr) {
        ctxt.throwError(kKwExecErrorClickNoStack);
        return;
    }
    Simulating simulating;
    SavedInput saved;
    KwObjectHandle real_stack(Kwmousestack.getObject());
    Kwmodifierstate = modifiers;
    PointerTo(stack, point, modifiers);
    Press(stack, button, modifiers, kKwMouseButtonDown);
    bool aborted = KwWaitFor(kClickHold, false);
    Kwclickstack.setObject(stack);
    Press(stack, button, modifiers, kKwMouseButtonUp);
    Kwmodifierstate = saved.modifiers;
    Kwbuttonstate = saved.buttons;
    EndPolygonUnderMouse(stack);
    // The pointer the user holds is where it was, over its own stack.
    KwStack* real = KwStackFromObject(real_stack.getObject());
    if (real != nullptr && real != stack && real->isOpen()) {
        Kwmousestack.setObject(real);
        Kwmousex = saved.x;
        Kwmousey = saved.y;
        real->mouseMove(saved.x, saved.y);
    }
    if (aborted)
        ctxt.throwError(kKwExecErrorClickAborted);
}

void KwSimulateDrag(KwExecContext& ctxt, uint16_t button, KwPoint from, KwPoint to,
                    uint16_t modifiers) {
    KwStack* stack = InputStack();
    if (stack == nullptr) {
        ctxt.throwError(kKwExecErrorDragAborted);
        return;
    }
    Simulating simulating;
    SavedInput saved;
    Kwmodifierstate = modifiers;
    PointerTo(stack, from, modifiers);
    Press(stack, button, modifiers, kKwMouseButtonDown);
    Kwbuttonstate = ButtonBit(button);
    bool aborted = false;
    if (Kwdragspeed == 0) {
        PointerTo(stack, to, modifiers);
    } else {
        // Steps of syncrate milliseconds, each where the pointer would be at that moment when
        // moving at dragspeed pixels a second; the last one at the end point.
        Kwscripteddrag = true;
        double dx = to.x - from.x, dy = to.y - from.y;
        double duration = std::sqrt(dx * dx + dy * dy) / Kwdragspeed;
        double start = Kwruntimesystem.currentTime(), now = start;
        KwPoint at = from;
        while (!(at.x == to.x && at.y == to.y)) {
            double share = duration > 0 ? (now - start) / duration : 1;
            KwPoint next = {int16_t(from.x + std::trunc(dx * share)),
                            int16_t(from.y + std::trunc(dy * share))};
            if (KwWaitFor(Kwsyncrate / 1000.0, false)) {
                aborted = true;
                break;
            }
            now = Kwruntimesystem.currentTime();
            if (now >= start + duration)
                next = to;
            if (next.x != at.x || next.y != at.y)
                PointerTo(stack, next, modifiers);
            at = next;
        }
        Kwscripteddrag = false;
    }
    Press(stack, button, modifiers, kKwMouseButtonUp);
    Kwmodifierstate = saved.modifiers;
    Kwbuttonstate = saved.buttons;
    if (aborted)
        ctxt.throwError(kKwExecErrorDragAborted);
}

void KwSimulateTyping(KwExecContext& ctxt, KwStringRef text, uint16_t modifiers) {
    KwStack* stack = InputStack();
    if (stack == nullptr)
        return;
    Simulating simulating;
    uint16_t saved_modifiers = Kwmodifierstate;
    Kwmodifierstate = modifiers;
    stack->keyboardFocus();
    double due = Kwruntimesystem.currentTime();
    uindex_t length = KwStringGetLength(text);
    KwObjectHandle holder(stack);
    for (uindex_t i = 0; i < length && holder.isValid();) {
        codepoint_t codepoint = KwStringGetCodepointAtIndex(text, i);
        uindex_t units = codepoint > 0xffff ? 2 : 1;
        KwKeyStroke stroke = KwKeyStrokeOf(text, i, units, codepoint);
        i += units;
        stack->keyDown(stroke.text, stroke.key_code);
        if (holder.isValid())
            stack->keyUp(stroke.text, stroke.key_code);
        KwValueRelease(stroke.text);
        due += Kwtypingrate / 1000.0;
        double wait = due - Kwruntimesystem.currentTime();
        if (KwWaitFor(wait > 0 ? wait : 0, false))
            ctxt.throwError(kKwExecErrorTypeWaitAborted); // the rest is still typed
    }
    Kwmodifierstate = saved_modifiers;
}

KwKeyStroke KwKeyStrokeOf(KwStringRef text, uindex_t offset, uindex_t units, codepoint_t codepoint) {
    KwKeyStroke stroke;
    if (codepoint < 32 || codepoint == 255) {
        // Control characters are keys without text: a line feed is the return key.
        stroke.key_code = codepoint == '\n' ? 0xff0d : codepoint + 0xff00;
        stroke.text = KwValueRetain(kKwEmptyString);
        return stroke;
    }
    if (!KwStringCopySubstring(text, offset, units, stroke.text))
        stroke.text = KwValueRetain(kKwEmptyString);
    char_t native = 0;
    if (codepoint < 128 || (codepoint >= 160 && codepoint <= 255))
        stroke.key_code = codepoint;
    else if (KwUnicodeCodepointToNativeChar(codepoint, native))
        stroke.key_code = native;
    else
        stroke.key_code = codepoint + 0x1000000;
    return stroke;
}
