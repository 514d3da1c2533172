// The event queue: input and system events posted outside the engine's own routing, one dispatched
// per pass of the wait.
#pragma once

#include <cstdint>

#include "foundation.h"

class KwObject;

// The modifier keys the last event carried: shift 0x1, control 0x2, Alt 0x4, caps lock 0x80.
extern uint16_t Kwmodifierstate;
// The click state: bit n while button n (0-based) is down; the clicks counted so far (0 single,
// 1 double, 2 triple ...); where the last press was; whether it was a triple click.
extern uint16_t Kwbuttonstate;
extern uint32_t Kwclickcount;
extern int32_t Kwclickx, Kwclicky;
extern bool Kwtripleclick;
// The mouse position in card coordinates of the mouse stack, and the time of the last event.
extern int32_t Kwmousex, Kwmousey;
extern uint32_t Kweventtime;

// An event that runs itself when dispatched.
class KwCustomEvent {
  public:
    virtual ~KwCustomEvent() = default;
    virtual void run() = 0;
};

enum KwMouseButtonState : uint8_t {
    kKwMouseButtonUp = 0,
    kKwMouseButtonDown = 1,
    kKwMouseButtonReleased = 2, // up outside the object that took the press
};

// Each appends an event (stacks and objects are held by handle) and wakes the wait; false when
// memory runs out. Posting runs on the engine thread only.
bool KwEventQueuePostMouseFocus(KwObject* stack, uint32_t time, bool inside);
bool KwEventQueuePostMousePress(KwObject* stack, uint32_t time, uint16_t modifiers,
                                KwMouseButtonState state, uint16_t button);
// Replaces a queued position of the stack when it is the stack's last mouse event.
bool KwEventQueuePostMousePosition(KwObject* stack, uint32_t time, uint16_t modifiers, int32_t x,
                                   int32_t y);
bool KwEventQueuePostMouseWheel(KwObject* stack, uint32_t time, uint16_t modifiers,
                                int32_t first_delta, int32_t second_delta);
bool KwEventQueuePostKeyFocus(KwObject* stack, bool focused);
// character 0 for a key without one.
bool KwEventQueuePostKeyPress(KwObject* stack, uint16_t modifiers, uint16_t character,
                              uint32_t key_code);
// The callback gets its context and true when dispatched, false when the queue is finalised.
bool KwEventQueuePostNotify(void (*callback)(void* context, bool dispatched), void* context);
bool KwEventQueuePostQuit();
bool KwEventQueuePostSuspend();
bool KwEventQueuePostResume();
bool KwEventQueuePostClickButton(KwObject* button);
bool KwEventQueuePostMenuPick(KwObject* button, KwStringRef text);
// The queue takes over the event; at_head puts it first.
bool KwEventQueuePostCustom(KwCustomEvent* event, bool at_head);

void KwEventQueueInitialize();
void KwEventQueueFinalize();
// Unlinks the first event, dispatches it and frees it; false when the queue was empty.
bool KwEventQueueDispatchEvent();
// Removes every input event whose stack is this one or no longer exists.
void KwEventQueueFlushForStack(KwObject* stack);
// Keeps the events the predicate answers true for (it is told whether each is an input event of
// a live stack) and frees the rest.
void KwEventQueueFilter(bool (*keep)(void* context, KwObject* target, bool is_input),
                        void* context);
// The wait for a click: a queued press of the stack (any stack for null) followed by a release.
// When there is one, its modifiers become current, its stack the mouse stack, the click position
// the last queued mouse position (else the current one), and every mouse event up to the release
// goes; true then.
bool KwEventQueueTakeClick(KwObject* stack);
uint32_t KwEventQueueCount();
