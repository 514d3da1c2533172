// Cross-thread notifications: the two queues, the waiters of blocking senders and the wake event.
#include "app/notifications.h"
#include "system/wake-event.h"

#include <mutex>
#include <semaphore>
#include <thread>
#include <utility>

#include <cstdint>

namespace {
// A blocking sender's own event; pooled in a free list and reused.
struct Waiter {
    Waiter* next = nullptr;
    std::binary_semaphore event{0};
};

struct Notification {
    Notification* next;
    bool takes_cancelled;
    void* callback;
    void* context;
    Waiter* waiter; // null unless the sender blocks; finalisation detaches it
    bool cancelled;
};

struct Queue {
    Notification* head = nullptr;
    Notification* tail = nullptr;

    void append(Notification* record) {
        record->next = nullptr;
        (tail != nullptr ? tail->next : head) = record;
        tail = record;
    }
    Notification* take() {
        Notification* record = head;
        if (record != nullptr && (head = record->next) == nullptr)
            tail = nullptr;
        return record;
    }
};

// The lock outlives every start and stop of the module, so a late push from another thread
// always finds it.
std::mutex s_lock;
Queue s_normal;
Queue s_safe_point;
Waiter* s_free_waiters = nullptr;
KwWakeEvent s_wake;
std::thread::id s_engine_thread;
bool s_initialized = false;
bool s_stopped = false;

void Call(const Notification& record, bool cancelled) {
    if (record.takes_cancelled)
        reinterpret_cast<KwNotifyCancellableCallback>(record.callback)(record.context, cancelled);
    else
        reinterpret_cast<KwNotifyCallback>(record.callback)(record.context);
}

void SetWake() {
    s_wake.set();
}

void DrainWake() {
    s_wake.drain();
}

// Under the lock.
Waiter* TakeWaiter() {
    Waiter* waiter = s_free_waiters;
    if (waiter == nullptr)
        return new (std::nothrow) Waiter;
    s_free_waiters = waiter->next;
    return waiter;
}

void ReturnWaiter(Waiter* waiter) {
    waiter->next = s_free_waiters;
    s_free_waiters = waiter;
}

bool DispatchQueue(Queue& queue) {
    bool ran = false;
    for (;;) {
        Notification* record;
        {
            std::lock_guard guard(s_lock);
            if (queue.head == nullptr)
                break;
            DrainWake();
            record = queue.take();
        }
        Call(*record, false);
        ran = true;
        if (record->waiter != nullptr)
            record->waiter->event.release(); // the sender frees the record
        else
            delete record;
    }
    return ran;
}

// Outside the lock, on records no other thread can reach any more.
void CancelQueue(Queue& queue) {
    while (Notification* record = queue.take()) {
        if (record->takes_cancelled)
            Call(*record, true);
        if (Waiter* waiter = record->waiter) {
            // The woken sender sees no waiter, frees its record and deletes the waiter it kept.
            record->waiter = nullptr;
            record->cancelled = true;
            waiter->event.release();
        } else {
            delete record;
        }
    }
}
} // namespace

bool KwNotifyInitialize() {
    std::lock_guard guard(s_lock);
    if (s_initialized)
        return true;
    if (!s_wake.open())
        return false;
    s_stopped = false;
    s_engine_thread = std::this_thread::get_id();
    s_initialized = true;
    return true;
}

void KwNotifyFinalize() {
    Queue normal, safe_point;
    {
        std::lock_guard guard(s_lock);
        if (!s_initialized)
            return;
        s_stopped = true;
        s_initialized = false;
        std::swap(normal, s_normal);
        std::swap(safe_point, s_safe_point);
        while (Waiter* waiter = s_free_waiters) {
            s_free_waiters = waiter->next;
            delete waiter;
        }
        s_wake.close();
    }
    // Callbacks run outside the lock, so that one may try (and fail) to push again.
    CancelQueue(normal);
    CancelQueue(safe_point);
}

bool KwNotifyIsEngineThread() {
    return std::this_thread::get_id() == s_engine_thread;
}

bool KwNotifyPush(void* callback, void* context, bool blocking, bool safe_point,
                  bool takes_cancelled) {
    if (blocking && KwNotifyIsEngineThread()) {
        if (safe_point)
            return false;
        Call(Notification{nullptr, takes_cancelled, callback, context, nullptr, false}, false);
        return true;
    }
    auto* record = new (std::nothrow)
        Notification{nullptr, takes_cancelled, callback, context, nullptr, false};
    if (record == nullptr)
        return false;
    Waiter* waiter = nullptr;
    {
        std::lock_guard guard(s_lock);
        // Checked under the lock, so that no record slips in after finalisation emptied the queues.
        if (s_stopped || !s_initialized || (blocking && (waiter = TakeWaiter()) == nullptr)) {
            delete record;
            return false;
        }
        record->waiter = waiter;
        (safe_point ? s_safe_point : s_normal).append(record);
        SetWake();
    }
    if (!blocking)
        return true;
    waiter->event.acquire();
    bool ran;
    {
        std::lock_guard guard(s_lock);
        ran = !record->cancelled;
        // A pool emptied by finalisation meanwhile takes nothing back.
        if (record->waiter != nullptr && !s_stopped)
            ReturnWaiter(waiter);
        else
            delete waiter;
    }
    delete record;
    return ran;
}

bool KwNotifyDispatch(bool safe_point) {
    bool normal_ran = DispatchQueue(s_normal);
    if (safe_point && DispatchQueue(s_safe_point))
        return true;
    return normal_ran;
}

void KwNotifyWake() {
    std::lock_guard guard(s_lock);
    SetWake();
}

void KwNotifyTakeWake() {
    std::lock_guard guard(s_lock);
    DrainWake();
}

int KwNotifyGetWakeDescriptor() {
    return s_wake.waitable();
}
