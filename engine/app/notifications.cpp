// Cross-thread notifications: the two queues, blocked senders and the wake event.
#include "app/notifications.h"
#include "system/wake-event.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <cstdint>

namespace {
struct Notification {
    Notification* next;
    bool takes_cancelled;
    void* callback;
    void* context;
    bool blocking; // the sender waits for finished and then frees the record
    bool finished;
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
// Blocked senders wait on it for their record's finished flag, which is only read and written
// under the lock: a sender tests the flag and goes to sleep in one step, so a record finished
// between the two cannot be missed. (A semaphore of the C++ library was used before; the Windows
// build's library tests its count and then sleeps without a lock, and lost such wake-ups.)
std::condition_variable s_finished;
Queue s_normal;
Queue s_safe_point;
KwWakeEvent s_wake;
// Whether the wake event is set: changed with it under the lock, set before the event and cleared
// after it, so that a wait that woke for something else need not read the event to learn that it
// is clear.
std::atomic<bool> s_wake_set{false};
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
    s_wake_set = true;
    s_wake.set();
}

void DrainWake() {
    s_wake.drain();
    s_wake_set = false;
}

// Hands a blocking record back to its sender, who frees it; the record is not touched after.
void Finish(Notification* record, bool cancelled) {
    {
        std::lock_guard guard(s_lock);
        record->cancelled = cancelled;
        record->finished = true;
    }
    s_finished.notify_all();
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
        if (record->blocking)
            Finish(record, false);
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
        if (record->blocking)
            Finish(record, true);
        else
            delete record;
    }
}
} // namespace

bool KwNotifyInitialize() {
    std::lock_guard guard(s_lock);
    if (s_initialized)
        return true;
    if (!s_wake.open())
        return false;
    s_wake_set = false;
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
        Call(Notification{nullptr, takes_cancelled, callback, context, false, false, false}, false);
        return true;
    }
    auto* record = new (std::nothrow)
        Notification{nullptr, takes_cancelled, callback, context, blocking, false, false};
    if (record == nullptr)
        return false;
    std::unique_lock lock(s_lock);
    // Checked under the lock, so that no record slips in after finalisation emptied the queues.
    if (s_stopped || !s_initialized) {
        lock.unlock();
        delete record;
        return false;
    }
    (safe_point ? s_safe_point : s_normal).append(record);
    SetWake();
    if (!blocking)
        return true;
    s_finished.wait(lock, [record] { return record->finished; });
    bool ran = !record->cancelled;
    lock.unlock();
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
    if (!s_wake_set)
        return;
    std::lock_guard guard(s_lock);
    DrainWake();
}

int KwNotifyGetWakeDescriptor() {
    return s_wake.waitable();
}
