// Look-ups on threads of their own. A worker runs the system's look-up and queues its completion;
// the sockets' poll runs the queue on the engine thread, woken by a wake event, so that the
// callbacks, and everything they reach, stay on the engine thread.
#include "system/host-resolver.h"

#include "system/socket-calls.h"
#include "system/socket-headers.h"
#include "system/sockets.h"
#include "system/wake-event.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// How long a blocking look-up waits at a time before it looks at its job again.
constexpr double kLookUpSlice = 0.25;

struct Completion {
    void (*run)(void*);
    void* data;
};

std::mutex Kwresolverlock;
std::vector<Completion> Kwresolvercompletions;
// Set with the wake event and cleared with it, both under the lock: while it is clear the event
// is too, so the poll of every wait does not have to read the event to know that nothing came.
std::atomic<bool> Kwresolverqueued{false};

// Opened on first use and kept for the life of the process: workers may still set it late.
KwWakeEvent& Wake() {
    static KwWakeEvent event = [] {
        KwWakeEvent opened;
        opened.open();
        return opened;
    }();
    return event;
}

void Queue(Completion completion) {
    std::lock_guard guard(Kwresolverlock);
    Kwresolvercompletions.push_back(completion);
    Kwresolverqueued = true;
    Wake().set();
}

struct Job {
    std::string host, service;
    std::string name; // a reverse look-up's answer
    sockaddr_storage address{};
    socklen_t length = 0;
    int flags = 0;
    bool blocking = false;
    std::atomic<bool> done{false};
    bool ok = false;
    addrinfo* found = nullptr;
    KwResolveCallback forward = nullptr;
    KwReverseResolveCallback reverse = nullptr;
    void* context = nullptr;
};

void LookUpName(void* data) {
    auto* job = static_cast<Job*>(data);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = job->flags;
    hints.ai_socktype = SOCK_STREAM; // one row per address, not one per socket type
    job->ok = getaddrinfo(job->host.c_str(), job->service.empty() ? nullptr : job->service.c_str(),
                          &hints, &job->found) == 0 &&
              job->found != nullptr;
}

void LookUpAddress(void* data) {
    auto* job = static_cast<Job*>(data);
    char name[64] = "";
    job->ok = getnameinfo(reinterpret_cast<const sockaddr*>(&job->address), job->length, name,
                          sizeof name, nullptr, 0, NI_NAMEREQD) == 0;
    job->name = name;
}

void FinishName(void* data) {
    auto* job = static_cast<Job*>(data);
    if (job->ok) {
        for (addrinfo* entry = job->found; entry != nullptr; entry = entry->ai_next)
            if (!job->forward(job->context, true, entry->ai_next == nullptr, entry->ai_addr,
                              size_t(entry->ai_addrlen)))
                break;
    } else {
        job->forward(job->context, false, true, nullptr, 0);
    }
    if (job->found != nullptr)
        freeaddrinfo(job->found);
    job->found = nullptr;
    if (job->blocking)
        job->done = true; // the waiter frees it
    else
        delete job;
}

void FinishAddress(void* data) {
    auto* job = static_cast<Job*>(data);
    job->reverse(job->context, job->ok, job->name);
    if (job->blocking)
        job->done = true;
    else
        delete job;
}

// Starts the job; a blocking one is waited for, the engine serving events, and then freed.
bool Start(Job* job, void (*work)(void*), void (*completion)(void*)) {
    if (!KwRunOnThreadThenNotify(work, completion, job)) {
        delete job;
        return false;
    }
    if (!job->blocking)
        return true;
    // The worker owns the job until its completion has run, so the wait goes on until then; a
    // quitting engine's wait returns at once, and the look-up's own descriptor is watched instead.
    while (!job->done)
        if (!KwResolverDispatch() && !job->done && KwSWaitServingEvents(kLookUpSlice))
            KwSocketsPoll(kLookUpSlice, -1);
    bool ok = job->ok;
    delete job;
    return ok;
}

} // namespace

bool KwRunOnThreadThenNotify(void (*work)(void*), void (*completion)(void*), void* data) {
    if (Wake().waitable() == -1)
        return false;
    try {
        std::thread([work, completion, data] {
            work(data);
            Queue({completion, data});
        }).detach();
    } catch (...) { // no thread could be had
        return false;
    }
    return true;
}

bool KwResolverDispatch() {
    if (!Kwresolverqueued)
        return false;
    std::vector<Completion> due;
    {
        std::lock_guard guard(Kwresolverlock);
        Wake().drain();
        Kwresolverqueued = false;
        if (Kwresolvercompletions.empty())
            return false;
        due.swap(Kwresolvercompletions);
    }
    for (const Completion& completion : due)
        completion.run(completion.data);
    return true;
}

int KwResolverWakeDescriptor() {
    return Wake().waitable();
}

bool KwResolveName(const std::string& host, const std::string& service, int flags, bool blocking,
                   KwResolveCallback callback, void* context) {
    Job* job = KwSNetStart() ? new (std::nothrow) Job : nullptr;
    if (job == nullptr)
        return false;
    job->host = host;
    job->service = service;
    job->flags = flags;
    job->blocking = blocking;
    job->forward = callback;
    job->context = context;
    return Start(job, LookUpName, FinishName);
}

bool KwResolveAddress(const sockaddr* address, size_t length, bool look_up_name, bool blocking,
                      KwReverseResolveCallback callback, void* context) {
    if (length > sizeof(sockaddr_storage) || !KwSNetStart())
        return false;
    if (!look_up_name) {
        char text[64] = "";
        bool ok = getnameinfo(address, socklen_t(length), text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0;
        callback(context, ok, text);
        return ok;
    }
    Job* job = new (std::nothrow) Job;
    if (job == nullptr)
        return false;
    memcpy(&job->address, address, length);
    job->length = socklen_t(length);
    job->blocking = blocking;
    job->reverse = callback;
    job->context = context;
    return Start(job, LookUpAddress, FinishAddress);
}

bool KwAddressToText(const sockaddr* address, size_t length, bool look_up_name,
                     std::string& r_text) {
    struct Answer {
        bool ok = false;
        std::string text;
    } answer;
    KwResolveAddress(
        address, length, look_up_name, true,
        [](void* context, bool ok, const std::string& text) {
            auto* target = static_cast<Answer*>(context);
            target->ok = ok;
            target->text = text;
        },
        &answer);
    r_text = answer.text;
    return answer.ok;
}
