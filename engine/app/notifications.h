// Cross-thread notifications: callbacks other threads queue for the engine thread to run.
#pragma once

// Any thread may push; only the engine thread (the one that initialised the module) dispatches.
// There are two first-in first-out queues: the normal queue, run on every pass of a wait, and the
// safe-point queue, run only where the waiter declares a safe point. One mutex guards both queues
// and the blocked senders' flags; callbacks run outside it.
//
// A push sets the wake event (system/wake-event.h), which the engine's wait watches beside its
// sockets, so that a notification ends a wait at once. The event is drained under the lock just
// before each record is taken: a push that lands after the drain sets it again and the wait wakes
// once more.

// Called with the context alone, or with a cancelled flag when the push asked for one.
typedef void (*KwNotifyCallback)(void* context);
typedef void (*KwNotifyCancellableCallback)(void* context, bool cancelled);

// Once only; later calls answer true at once. Records the calling thread as the engine thread.
// False when the wake event cannot be made.
bool KwNotifyInitialize();
// Stops the module: every queued callback that takes the flag is called with cancelled true (the
// others are not called), every blocked sender is woken, and later pushes fail.
void KwNotifyFinalize();

// Queues callback(context) (callback(context, cancelled) with takes_cancelled). A blocking push
// waits until the engine thread has run the callback; from the engine thread itself it runs the
// callback at once, or fails for the safe-point queue. False when the module is stopped, out of
// memory, or a blocked push was cancelled at shutdown instead of run.
bool KwNotifyPush(void* callback, void* context, bool blocking, bool safe_point,
                  bool takes_cancelled);
// Runs the normal queue and, with safe_point, the safe-point queue; true when any callback ran.
bool KwNotifyDispatch(bool safe_point);
// Sets the wake event.
void KwNotifyWake();
// Drains the wake event after a wait saw it set, as an auto-reset event resets on a wait.
void KwNotifyTakeWake();
// The wake event's descriptor for the wait's poll; -1 before initialisation and after finalisation.
int KwNotifyGetWakeDescriptor();
// Whether the calling thread is the engine thread.
bool KwNotifyIsEngineThread();
