// The portable wait: each pass runs what is due, then polls the wake event until the next is due.
#include "app/display-base.h"
#include "base/engine-settings.h"

#include "app/main-loop.h"
#include "app/notifications.h"
#include "app/system-seam.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object-pool.h"
#include "objects/object.h"
#include "objects/stack-base.h"

#include <utility>

void KwDisplayBase::deliver(KwPendingMessage& message) {
    if (KwObject* target = message.target.getObject()) {
        KwSavedInterfaceState saved;
        KwInterfaceSaveState(saved);
        KwInterfaceResetState(false);
        target->timer(message.name, message.parameters);
        KwInterfaceRestoreState(saved);
    }
    KwPendingMessageQueue::release(message);
}

bool KwDisplayBase::handlePendingMessages(double& x_now, double& x_next_event, bool dispatch) {
    bool handled = false;
    if (!moving_.empty())
        stepMoves(x_now, x_next_event);
    {
        std::unique_lock guard(pending_lock_);
        // An entry moved during this walk is not looked at again: with an idle rate of 0 "idle"
        // would come due again at once and the walk would never end.
        uint64_t walk_start = pending_.nextNumber();
        for (auto it = pending_.begin(); it != pending_.end() && it->first.due <= x_now;) {
            KwPendingMessage& message = it->second;
            if (!dispatch && (message.id != 0 || it->first.number >= walk_start)) {
                ++it;
                continue;
            }
            if (!dispatch && KwNameIsEqualTo(message.name, KwN_idle)) {
                auto moved = it++;
                pending_.reschedule(moved, x_now + double(Kwidlerate) / 1000);
                continue;
            }
            KwPendingMessage taken = pending_.take(it);
            guard.unlock(); // the handler may queue and cancel messages
            deliver(taken);
            guard.lock();
            x_now = Kwruntimesystem.currentTime();
            handled = true;
            break;
        }
    }
    Kwruntimesystem.handleSocketTimeouts(x_now, x_next_event);
    std::lock_guard guard(pending_lock_);
    if (!pending_.isEmpty()) {
        const auto& first = *pending_.begin();
        if ((dispatch || first.second.id == 0) && first.first.due < x_next_event)
            x_next_event = first.first.due;
    }
    return handled;
}

// Sends "signal" with the signal's number to the default stack's current card, once per count.
static void DeliverSignals(uint16_t& x_count, const char* number) {
    while (x_count > 0) {
        x_count--;
        auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
        KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
        if (card == nullptr || Kwmainloopservices.sendMessage == nullptr)
            continue;
        KwStringRef parameter;
        if (!KwStringCreateWithCString(number, parameter))
            continue;
        Kwmainloopservices.sendMessage(card, KwN_signal, parameter);
        KwValueRelease(parameter);
    }
}

void KwDisplayBase::handleSignals() {
    DeliverSignals(Kwsiguser1, "1");
    DeliverSignals(Kwsiguser2, "2");
}

bool KwDisplayBase::wait(double duration, bool dispatch, bool any_event) {
    Kwwaitdepth++;
    KwObjectPoolPush(dispatch);
    double now = Kwruntimesystem.currentTime();
    // A negative duration is one pass; so is one that is not a number, which no clock reaches.
    double deadline = duration >= 0 ? now + duration : now;
    bool aborted = false;
    bool woken = false; // for any_event: a wake came, and this pass runs what it brought
    for (;;) {
        for (KwRunloopAction *action = runloop_actions_, *next; action != nullptr; action = next) {
            next = action->next; // an action may remove itself
            action->callback(action->context);
        }
        double next_event = deadline;
        bool handled = handlePendingMessages(now, next_event, dispatch);
        bool dispatched = !handled && dispatch && Kwmainloopservices.dispatchEvent != nullptr &&
                          Kwmainloopservices.dispatchEvent();
        // A queued engine event goes before the host's own: each pass takes at most one event.
        bool host_handled = !dispatched && handleHostEvent(dispatch, aborted);
        handled = handled || dispatched || host_handled;
        if (aborted)
            break;
        handleSignals();
        bool notified = KwNotifyDispatch(dispatch);
        if ((handled || notified) && any_event)
            break;
        if (Kwquitting || woken)
            break;
        bool activity = false;
        if (now < next_event) {
            // Only a look after a notification too: its callback may have queued a message for
            // now, which the next event time read before it ran does not know of.
            activity = sleepUntilWoken(handled || notified ? 0 : next_event - now);
        }
        // Read on every pass, slept or not: an entry due at once (idle at an idle rate of 0)
        // would otherwise hold the clock still and the deadline would never come.
        now = Kwruntimesystem.currentTime();
        if (now >= deadline)
            break;
        woken = any_event && activity;
    }
    KwObjectPoolPop(dispatch);
    Kwwaitdepth--;
    return Kwquitting || aborted;
}

bool KwDisplayBase::sleepUntilWoken(double timeout) {
    bool woken = Kwruntimesystem.pollSockets(timeout, KwNotifyGetWakeDescriptor());
    if (woken)
        KwNotifyTakeWake();
    return woken;
}
