// The event queue: posting with coalescing, click counting, and dispatch by kind.
#include "app/event-queue.h"

#include <cstdlib>
#include <new>

#include "app/dispatcher.h"
#include "app/display-base.h"
#include "app/interface-global-properties.h"
#include "app/main-loop.h"
#include "base/engine-settings.h"
#include "base/script-run-globals.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "script/parameter.h"
#include "stacks/stack.h"

// Keeps pending input, notifications and custom work in one linked list and plays it out an event
// at a time. The post functions fill an event from Make and pass it to Append, which links it at
// the tail and wakes the screen; KwEventQueueDispatchEvent unlinks the head, and Dispatch chooses
// the handler by kind. Presses, moves, wheel turns and keys copy their data into the globals here
// before the target object is called, so handlers see the state of the event being played, not of
// the latest one posted. The list owns its events, and deleting one frees what it carries.
uint16_t Kwmodifierstate = 0;
uint16_t Kwbuttonstate = 0;
// Counts from zero: a lone press is 0, a quick second press 1 and a quick third 2.
uint32_t Kwclickcount = 0;
int32_t Kwclickx = 0, Kwclicky = 0;
bool Kwtripleclick = false;
int32_t Kwmousex = 0, Kwmousey = 0;
uint32_t Kweventtime = 0;

namespace {
// Key codes the wheel sends as key presses.
constexpr uint32_t kKeyWheelDown = 0xFF1D, kKeyWheelUp = 0xFF1C;
constexpr uint32_t kKeyWheelRight = 0xFF1F, kKeyWheelLeft = 0xFF1E;

// The order matters: isMouse and isInput test ranges, so a new mouse kind must fall within 7 to 10
// and a new key kind directly after them, with kKeyPress kept last.
enum Kind : uint32_t {
    kNotify = 0,
    kQuit = 1,
    kSuspend = 2,
    kResume = 3,
    kClickButton = 4,
    kMenuPick = 5,
    kMouseFocus = 7,
    kMousePress = 8,
    kMouseWheel = 9,
    kMousePosition = 10,
    kKeyFocus = 11,
    kKeyPress = 12,
    kCustom = 20,
};

// One record serves all kinds, and each kind reads only the fields its post function set. The
// target is a handle because the object may be deleted while the event waits; Dispatch then gets
// null and skips it.
struct Event {
    Event* next = nullptr;
    Kind kind;
    KwObjectHandle target; // the stack, or the button of a click or menu pick
    uint32_t time = 0;
    uint16_t modifiers = 0;
    bool flag = false; // inside, focused
    uint8_t state = 0;
    uint16_t button = 0;
    int32_t first = 0, second = 0; // deltas, or x and y
    uint16_t character = 0;
    uint32_t key_code = 0;
    KwStringRef text = nullptr; // owned
    void (*callback)(void*, bool) = nullptr;
    void* context = nullptr;
    KwCustomEvent* custom = nullptr; // owned

    explicit Event(Kind k) : kind(k) {}
    // Runs for played and dropped events alike. Deleting the custom event lets its own destructor
    // react, as LogFlushEvent does by clearing the queued flush so that the next log line queues
    // another.
    ~Event() {
        if (text != nullptr)
            KwValueRelease(text);
        delete custom;
    }
    bool isMouse() const { return kind >= kMouseFocus && kind <= kMousePosition; }
    // Button clicks (4) and menu picks (5) fall outside the range, so KwEventQueueFlushForStack
    // leaves them queued.
    bool isInput() const { return kind >= kMouseFocus && kind <= kKeyPress; }
};

Event* g_head = nullptr;
Event* g_tail = nullptr;
uint32_t g_release_time = 0;
bool g_released = false; // no press counts as a second click before a first release

bool Append(Event* event) {
    // Null is a failed allocation in Make; the post functions pass it on unchecked and it becomes
    // their false result here.
    if (event == nullptr)
        return false;
    (g_tail != nullptr ? g_tail->next : g_head) = event;
    g_tail = event;
    if (Kwscreen != nullptr)
        Kwscreen->notifyWake();
    return true;
}

Event* Make(Kind kind, KwObject* target = nullptr) {
    Event* event = new (std::nothrow) Event(kind);
    if (event != nullptr && target != nullptr)
        event->target.setObject(target);
    return event;
}

// The previous event must be the direct neighbour, or null for the head. Removing the only event
// sets both head and tail to null, which Append relies on. The event is not freed, and its own
// next pointer is left as it was.
void Unlink(Event* event, Event* previous) {
    (previous != nullptr ? previous->next : g_head) = event->next;
    if (g_tail == event)
        g_tail = previous;
}

KwObject* MenuStack() {
    return Kwdispatcher != nullptr ? Kwdispatcher->getMenuStack() : nullptr;
}

void SendToDefaultCard(const char* name) {
    KwObject* stack = Kwdefaultstack.getObject();
    if (KwObject* card = stack != nullptr ? stack->getCard(0) : nullptr)
        card->message(KwNAME(name));
}

void DispatchQuit() {
    KwObject* stack = Kwdefaultstack.getObject();
    KwObject* card = stack != nullptr ? stack->getCard(0) : nullptr;
    if (card != nullptr) {
        KwExecStatus answer = card->message(KwNAME("shutDownRequest"));
        // Passing the message or having no handler both let the quit go on; any other status
        // cancels it. With no default stack or card nobody is asked and the quit proceeds.
        if (answer != kKwExecStatusPass && answer != kKwExecStatusNotHandled)
            return; // a handler refused to quit
        card->message(KwNAME("shutDown"));
    }
    Kwquitting = true;
    Kwabortmessages = true;
}

// Whether the held button has started a drag since it went down.
bool g_drag_started = false;

// A button held and the pointer moved the drag distance from the press: the stack under it may
// start a drag and drop.
void StartDragWhenFar(KwObject* stack) {
    // Reaching the distance on one axis is enough: with a drag delta of 4, moving 3 right and 3
    // down does nothing, while 4 right starts the drag.
    if (g_drag_started || Kwbuttonstate == 0 || Kwdispatcher == nullptr || MenuStack() != nullptr ||
        (std::abs(Kwmousex - Kwclickx) < Kwdragdelta && std::abs(Kwmousey - Kwclicky) < Kwdragdelta))
        return;
    // Set before the call, so later moves of the same press, even ones dispatched from inside the
    // drag, do not start another.
    g_drag_started = true;
    Kwdispatcher->wmdragstart(KwStackFromObject(stack));
}

void DispatchPress(const Event& event, KwObject* stack) {
    KwObject* menu = MenuStack();
    // With no menu open, a press counts only for the stack the mouse is in; an open menu takes
    // presses wherever they land.
    if (stack != Kwmousestack.getObject() && menu == nullptr)
        return;
    // The mask keeps the shift within the 16 bits of the state: button 0 gives 1, button 2 gives
    // 4.
    uint16_t bit = uint16_t(1u << (event.button & 15));
    if (event.state == kKwMouseButtonDown) {
        g_drag_started = false;
        if (menu == nullptr && Kwdispatcher != nullptr && !Kwdispatcher->isDragging())
            Kwdispatcher->resetDragState();
        Kwbuttonstate |= bit;
        // The time runs from the last release, not the last press, and the unsigned difference
        // stays right when the clock wraps: a release at 0xFFFFFFF0 and a press at 0x10 are 0x20
        // apart. The distance is measured from the previous press.
        bool quick = g_released && event.time - g_release_time < Kwdoubleclickinterval &&
                     std::abs(Kwmousex - Kwclickx) < Kwclickdelta &&
                     std::abs(Kwmousey - Kwclicky) < Kwclickdelta;
        Kwclickcount = quick ? Kwclickcount + 1 : 0;
        // Stored only after the test above, which needs the old position. This point is also where
        // StartDragWhenFar measures from.
        Kwclickx = Kwmousex;
        Kwclicky = Kwmousey;
        Kwclickstack.setObject(stack);
    } else {
        Kwbuttonstate &= uint16_t(~bit);
        g_release_time = event.time;
        g_released = true;
    }
    Kweventtime = event.time;
    Kwmodifierstate = event.modifiers;
    KwObject* target = menu != nullptr ? menu : Kwmousestack.getObject();
    if (target == nullptr)
        return;
    // Events number buttons from 0, the objects' handlers from 1.
    uint16_t which = uint16_t(event.button + 1);
    switch (event.state) {
    case kKwMouseButtonDown:
        // Only a count of exactly 2 is a triple click, and it arrives as mouseDown with the flag
        // set. A fourth quick press gives 3: mouseDown again, with the flag clear.
        Kwtripleclick = Kwclickcount == 2;
        if (Kwclickcount == 1)
            target->doubleDown(which);
        else
            target->mouseDown(which);
        break;
    case kKwMouseButtonReleased: {
        Kwclickcount = 0;
        Kwtripleclick = false;
        // Saved and put back, not simply cleared, because messages may already have been locked.
        // The restore must come before mouseRelease is sent, or that message would fall under the
        // lock as well.
        bool saved_lock = Kwlockmessages;
        Kwlockmessages = true; // the object that took the press only tidies up
        target->mouseUp(which, false);
        Kwlockmessages = saved_lock;
        target->messageWithNumber(KwNAME("mouseRelease"), which);
        break;
    }
    default:
        // A release leaves the count alone, so doubleUp pairs with the doubleDown of the same
        // click.
        if (Kwclickcount == 1)
            target->doubleUp(which);
        else
            target->mouseUp(which, false);
    }
}

// The control under the mouse on the stack's current card, else that card, else the stack.
KwObject* WheelTarget(KwObject* stack) {
    if (KwObject* control = Kwmousecontrol.getObject())
        return control;
    KwObject* card = stack->getCard(0);
    return card != nullptr ? card : stack;
}

void DispatchWheel(const Event& event, KwObject* stack) {
    if (stack != Kwmousestack.getObject())
        return;
    Kweventtime = event.time;
    Kwmodifierstate = event.modifiers;
    KwStringRef empty = kKwEmptyString;
    // Only the sign of a delta is used: 3 and 1 both send a single wheel-down key. The second
    // delta is vertical, the first horizontal.
    if (event.second != 0)
        WheelTarget(stack)->keyDown(empty, event.second >= 0 ? kKeyWheelDown : kKeyWheelUp);
    // The vertical key may have run a handler that deleted the stack, so the handle is asked again
    // before the horizontal one.
    if (event.first != 0 && Kwmousestack.isValid())
        WheelTarget(stack)->keyDown(empty, event.first >= 0 ? kKeyWheelRight : kKeyWheelLeft);
}

void DispatchKey(const Event& event, KwObject* stack) {
    Kwmodifierstate = event.modifiers;
    KwObject* menu = MenuStack();
    KwObject* target = menu != nullptr ? menu : stack;
    if (target == nullptr)
        return;
    KwStringRef text = nullptr;
    // A zero character, or a string that cannot be made, becomes the empty string; it is retained
    // so that the one release at the end fits both cases.
    if (event.character == 0 ||
        !KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(&event.character), 1, text))
        text = KwValueRetain(kKwEmptyString);
    KwObjectHandle holder(target);
    if (Kwdispatcher != nullptr)
        Kwdispatcher->wkdown(target, text, event.key_code);
    else
        target->keyDown(text, event.key_code);
    // One queued key press plays both down and up. The down handler may delete the target, hence
    // the handle.
    if (holder.isValid())
        target->keyUp(text, event.key_code);
    KwValueRelease(text);
}

void Dispatch(Event& event) {
    KwObject* target = event.target.getObject();
    switch (event.kind) {
    case kNotify:
        // True means the event was played; KwEventQueueFinalize passes false to callbacks still
        // waiting.
        event.callback(event.context, true);
        break;
    case kQuit:
        DispatchQuit();
        break;
    case kSuspend:
    case kResume:
        SendToDefaultCard(event.kind == kSuspend ? "suspend" : "resume");
        break;
    case kClickButton:
        if (target != nullptr)
            target->messageWithValue(KwNAME("mouseDown"), kKwEmptyString);
        break;
    case kMenuPick:
        if (target != nullptr)
            target->messageWithValue(KwNAME("menuPick"), event.text);
        break;
    case kMouseFocus:
        if (target == nullptr)
            break;
        if (event.flag) {
            Kwmousestack.setObject(target);
            // The focus event carries no position, so the move repeats the last known one.
            KwObject* menu = MenuStack();
            (menu != nullptr ? menu : target)->mouseMove(Kwmousex, Kwmousey);
        } else if (Kwmousestack.refersTo(target)) {
            // A leave counts only for the stack that still holds the mouse: if B's enter was
            // played first, a late leave from A does not clear B.
            target->mouseUnfocus();
            Kwmousestack.reset();
        }
        break;
    case kMousePress:
        if (target != nullptr)
            DispatchPress(event, target);
        break;
    case kMouseWheel:
        if (target != nullptr)
            DispatchWheel(event, target);
        break;
    case kMousePosition: {
        KwObject* menu = MenuStack();
        if (target == nullptr || (target != Kwmousestack.getObject() && menu == nullptr))
            break;
        Kweventtime = event.time;
        Kwmodifierstate = event.modifiers;
        Kwmousex = event.first;
        Kwmousey = event.second;
        KwObject* receiver = menu != nullptr ? menu : Kwmousestack.getObject();
        if (receiver != nullptr)
            receiver->mouseMove(Kwmousex, Kwmousey);
        // The mouse stack is read again because mouseMove may have changed it. A menu that took
        // the move starts no drag unless it is the mouse stack itself.
        if (receiver != nullptr && receiver == Kwmousestack.getObject())
            StartDragWhenFar(receiver);
        break;
    }
    case kKeyFocus:
        if (target != nullptr) {
            if (event.flag)
                target->keyboardFocus();
            else
                target->keyboardUnfocus();
        }
        break;
    case kKeyPress:
        if (target != nullptr)
            DispatchKey(event, target);
        break;
    case kCustom:
        // The custom event is deleted only after run returns, so run may post a successor, as the
        // log flush does when its handlers log more.
        event.custom->run();
        break;
    }
}
} // namespace

bool KwEventQueuePostMouseFocus(KwObject* stack, uint32_t time, bool inside) {
    Event* event = Make(kMouseFocus, stack);
    if (event != nullptr) {
        event->time = time;
        event->flag = inside;
    }
    return Append(event);
}

bool KwEventQueuePostMousePress(KwObject* stack, uint32_t time, uint16_t modifiers,
                                KwMouseButtonState state, uint16_t button) {
    Event* event = Make(kMousePress, stack);
    if (event != nullptr) {
        event->time = time;
        event->modifiers = modifiers;
        event->state = state;
        event->button = button;
    }
    return Append(event);
}

bool KwEventQueuePostMousePosition(KwObject* stack, uint32_t time, uint16_t modifiers, int32_t x,
                                   int32_t y) {
    // Only the latest of a run of positions matters; a press in between keeps the one before it.
    Event* last = nullptr;
    Event* before_last = nullptr;
    // Finds the last mouse event of this stack, whatever its kind. With move, press, move queued,
    // a new move replaces the second one only; with move, press queued, nothing is removed.
    for (Event *event = g_head, *previous = nullptr; event != nullptr;
         previous = event, event = event->next)
        if (event->isMouse() && event->target.refersTo(stack)) {
            last = event;
            before_last = previous;
        }
    if (last != nullptr && last->kind == kMousePosition) {
        Unlink(last, before_last);
        delete last;
    }
    Event* event = Make(kMousePosition, stack);
    if (event != nullptr) {
        event->time = time;
        event->modifiers = modifiers;
        event->first = x;
        event->second = y;
    }
    return Append(event);
}

bool KwEventQueuePostMouseWheel(KwObject* stack, uint32_t time, uint16_t modifiers,
                                int32_t first_delta, int32_t second_delta) {
    Event* event = Make(kMouseWheel, stack);
    if (event != nullptr) {
        event->time = time;
        event->modifiers = modifiers;
        event->first = first_delta;
        event->second = second_delta;
    }
    return Append(event);
}

bool KwEventQueuePostKeyFocus(KwObject* stack, bool focused) {
    Event* event = Make(kKeyFocus, stack);
    if (event != nullptr)
        event->flag = focused;
    return Append(event);
}

bool KwEventQueuePostKeyPress(KwObject* stack, uint16_t modifiers, uint16_t character,
                              uint32_t key_code) {
    Event* event = Make(kKeyPress, stack);
    if (event != nullptr) {
        event->modifiers = modifiers;
        event->character = character;
        event->key_code = key_code;
    }
    return Append(event);
}

bool KwEventQueuePostNotify(void (*callback)(void*, bool), void* context) {
    Event* event = Make(kNotify);
    if (event != nullptr) {
        event->callback = callback;
        event->context = context;
    }
    return Append(event);
}

bool KwEventQueuePostQuit() {
    return Append(Make(kQuit));
}
bool KwEventQueuePostSuspend() {
    return Append(Make(kSuspend));
}
bool KwEventQueuePostResume() {
    return Append(Make(kResume));
}
bool KwEventQueuePostClickButton(KwObject* button) {
    return Append(Make(kClickButton, button));
}

bool KwEventQueuePostMenuPick(KwObject* button, KwStringRef text) {
    Event* event = Make(kMenuPick, button);
    // The event holds its own reference to the text, released by its destructor.
    if (event != nullptr)
        event->text = KwValueRetain(text);
    return Append(event);
}

// Takes ownership even on failure: after false the custom event is already deleted and the caller
// must not touch it.
bool KwEventQueuePostCustom(KwCustomEvent* custom, bool at_head) {
    Event* event = Make(kCustom);
    if (event == nullptr) {
        delete custom;
        return false;
    }
    event->custom = custom;
    if (!at_head)
        return Append(event);
    // Goes ahead of everything waiting, so two events posted at the head run in reverse order of
    // posting.
    event->next = g_head;
    g_head = event;
    if (g_tail == nullptr)
        g_tail = event;
    if (Kwscreen != nullptr)
        Kwscreen->notifyWake();
    return true;
}

// Resets the pointers without freeing anything, so an earlier queue must have been finalized
// first.
void KwEventQueueInitialize() {
    g_head = g_tail = nullptr;
    g_released = false;
}

void KwEventQueueFinalize() {
    while (Event* event = g_head) {
        g_head = event->next;
        if (event->kind == kNotify)
            event->callback(event->context, false);
        delete event;
    }
    g_tail = nullptr;
}

bool KwEventQueueDispatchEvent() {
    Event* event = g_head;
    if (event == nullptr)
        return false;
    // Unlinked before it is played, since handlers may post, flush or dispatch further events
    // while this one runs.
    Unlink(event, nullptr);
    Dispatch(*event);
    delete event;
    return true;
}

void KwEventQueueFlushForStack(KwObject* stack) {
    for (Event *event = g_head, *previous = nullptr; event != nullptr;) {
        Event* next = event->next;
        // Input whose target no longer exists is dropped too, whichever stack is being flushed.
        if (event->isInput() && (!event->target.isValid() || event->target.refersTo(stack))) {
            Unlink(event, previous);
            delete event;
        } else {
            previous = event;
        }
        event = next;
    }
}

void KwEventQueueFilter(bool (*keep)(void*, KwObject*, bool), void* context) {
    for (Event *event = g_head, *previous = nullptr; event != nullptr;) {
        Event* next = event->next;
        // The callback gets a null object for events without a live target. It must not change the
        // queue, because the next event was read before the call.
        if (!keep(context, event->target.getObject(), event->isInput())) {
            Unlink(event, previous);
            delete event;
        } else {
            previous = event;
        }
        event = next;
    }
}

// Looks for a press and the following release on the same stack, and consumes them without calling
// any handler. A null stack accepts a click on any. A press without its release answers false and
// changes nothing.
bool KwEventQueueTakeClick(KwObject* stack) {
    Event* down = nullptr;
    Event* up = nullptr;
    for (Event* event = g_head; event != nullptr && up == nullptr; event = event->next) {
        if (event->kind != kMousePress || (stack != nullptr && !event->target.refersTo(stack)))
            continue;
        if (down == nullptr && event->state == kKwMouseButtonDown)
            down = event;
        else if (down != nullptr && event->state != kKwMouseButtonDown &&
                 event->target.refersTo(down->target.getObject()))
            up = event;
    }
    if (up == nullptr)
        return false;
    // Copied now because the loop below deletes the release event.
    Kwmodifierstate = up->modifiers;
    Kwmousestack = up->target;
    Kwclickx = Kwmousex;
    Kwclicky = Kwmousey;
    bool done = false;
    // Removes mouse events up to and including the release, taking the click position from the
    // last move among them. With move to 5,5, press, key, release, move to 9,9 queued, the click
    // is at 5,5, and the key and the last move stay.
    for (Event *event = g_head, *previous = nullptr; event != nullptr && !done;) {
        Event* next = event->next;
        done = event == up;
        if (event->isMouse()) {
            if (event->kind == kMousePosition) {
                Kwclickx = event->first;
                Kwclicky = event->second;
            }
            Unlink(event, previous);
            delete event;
        } else {
            previous = event;
        }
        event = next;
    }
    return true;
}

uint32_t KwEventQueueCount() {
    uint32_t count = 0;
    for (Event* event = g_head; event != nullptr; event = event->next)
        count++;
    return count;
}
