// The browser library's state: its allocator hooks, the host's wait functions, the actions the
// host's run loop runs for it, and the table of browser factories.
#include "browser-factories.h"
#include "browser-objects.h"

#include "browser-text.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A zero size asks for one byte, because malloc(0) may return null and that would read as a failed
// allocation.
bool HeapAllocate(size_t size, void*& r_block) {
    r_block = malloc(size != 0 ? size : 1);
    return r_block != nullptr;
}
// On failure r_block is not written and the old block stays valid, so the caller can keep using
// it. The size is kept above zero because realloc to zero bytes may free the block.
bool HeapReallocate(void* block, size_t size, void*& r_block) {
    void* grown = realloc(block, size != 0 ? size : 1);
    if (grown == nullptr)
        return false;
    r_block = grown;
    return true;
}

// The three hooks work on the same blocks: one made by s_allocate may later reach s_reallocate or
// s_deallocate. A host that replaces one must supply a matching set, before anything has been
// allocated.
KwBrowserAllocator s_allocate = HeapAllocate;
KwBrowserReallocator s_reallocate = HeapReallocate;
KwBrowserDeallocator s_deallocate = free;
KwBrowserWaitFunction s_wait = nullptr;
KwBrowserBreakWaitFunction s_break_wait = nullptr;
KwBrowserDispatchRunner s_dispatch_runner = nullptr;

// One registered callback and context pair. It is counted rather than listed twice, so adding the
// same pair twice still runs it once a turn.
struct RunloopAction {
    KwBrowserRunloopCallback callback;
    void* context;
    uint32_t references;
    bool removed;
    RunloopAction* next;
};
RunloopAction* s_actions = nullptr;
// While the actions run, a removed one is only marked: the walk unlinks it as it passes.
uint32_t s_running = 0;

// Walks the links rather than the nodes, so the head of the list needs no case of its own. The
// action is freed here and must not be used afterwards.
void Unlink(RunloopAction* action) {
    for (RunloopAction** link = &s_actions; *link != nullptr; link = &(*link)->next)
        if (*link == action) {
            *link = action->next;
            KwBrowserDeallocate(action);
            return;
        }
}

void RunRunloopActions(void*) {
    s_running++;
    for (RunloopAction* action = s_actions; action != nullptr;) {
        // Taken before the callback, since this action may be freed below. It stays valid because
        // removals during the walk only mark, and a nested walk, with s_running at 2, unlinks
        // nothing.
        RunloopAction* next = action->next;
        if (!action->removed)
            action->callback(action->context);
        // The callback may have removed this action, or any other.
        if (action->removed && s_running == 1)
            Unlink(action);
        action = next;
    }
    s_running--;
}

// Skips marked actions, so a pair that is removed and added again during a walk gets a new entry
// instead of reviving the one about to be unlinked.
RunloopAction* FindAction(KwBrowserRunloopCallback callback, void* context) {
    for (RunloopAction* action = s_actions; action != nullptr; action = action->next)
        if (!action->removed && action->callback == callback && action->context == context)
            return action;
    return nullptr;
}

// Makes the instance on the first request and reuses it later. A failed creator leaves null
// behind, so the next request tries again.
bool MakeFactory(KwBrowserFactoryEntry& entry) {
    if (entry.instance == nullptr && entry.creator != nullptr && !entry.creator(entry.instance))
        entry.instance = nullptr;
    return entry.instance != nullptr;
}

bool NamesDefault(const char* name) {
    return name == nullptr || *name == '\0' || KwBrowserSameCaseless(name, "default");
}

} // namespace

bool KwBrowserAllocate(size_t size, void*& r_block) {
    return s_allocate(size, r_block);
}
bool KwBrowserReallocate(void* block, size_t size, void*& r_block) {
    return s_reallocate(block, size, r_block);
}
void KwBrowserDeallocate(void* block) {
    if (block != nullptr)
        s_deallocate(block);
}

// With no wait function set this reports success at once, without waiting.
bool KwBrowserWaitTurn() {
    return s_wait == nullptr || s_wait();
}
void KwBrowserBreakWait() {
    if (s_break_wait != nullptr)
        s_break_wait();
}

void KwBrowserSetDispatchRunner(KwBrowserDispatchRunner runner) {
    s_dispatch_runner = runner;
}
// Without a runner the dispatch is called directly, and has finished by the time this returns.
void KwBrowserRunDispatch(void (*dispatch)(void*), void* context) {
    if (s_dispatch_runner != nullptr)
        s_dispatch_runner(dispatch, context);
    else
        dispatch(context);
}

bool KwBrowserAddRunloopAction(KwBrowserRunloopCallback callback, void* context) {
    if (RunloopAction* action = FindAction(callback, context)) {
        action->references++;
        return true;
    }
    void* block = nullptr;
    if (!KwBrowserAllocate(sizeof(RunloopAction), block))
        return false;
    // New actions go to the head, so the latest added runs first. One added by a callback lies
    // behind the current walk and first runs on the next one.
    s_actions = new (block) RunloopAction{callback, context, 1, false, s_actions};
    return true;
}

// Each add needs its own removal: after two adds the first removal lowers the count to 1 and
// returns, and the second reaches 0 and takes the action out. An unknown pair is ignored.
void KwBrowserRemoveRunloopAction(KwBrowserRunloopCallback callback, void* context) {
    RunloopAction* action = FindAction(callback, context);
    if (action == nullptr || --action->references > 0)
        return;
    if (s_running > 0)
        action->removed = true;
    else
        Unlink(action);
}

extern "C" {

bool KwBrowserLibraryInitialize() {
    return true;
}

void KwBrowserLibraryFinalize() {
    for (KwBrowserFactoryEntry* entry = KwBrowserFactoryTable(); entry->name != nullptr; entry++) {
        delete entry->instance;
        // Cleared so that a later request makes a new factory instead of handing out the deleted
        // one.
        entry->instance = nullptr;
    }
}

void KwBrowserLibrarySetAllocator(KwBrowserAllocator allocator) {
    s_allocate = allocator != nullptr ? allocator : HeapAllocate;
}
void KwBrowserLibrarySetDeallocator(KwBrowserDeallocator deallocator) {
    s_deallocate = deallocator != nullptr ? deallocator : free;
}
void KwBrowserLibrarySetReallocator(KwBrowserReallocator reallocator) {
    s_reallocate = reallocator != nullptr ? reallocator : HeapReallocate;
}
void KwBrowserLibrarySetWaitFunction(KwBrowserWaitFunction wait) {
    s_wait = wait;
}
void KwBrowserLibrarySetBreakWaitFunction(KwBrowserBreakWaitFunction break_wait) {
    s_break_wait = break_wait;
}

// The context is null because RunRunloopActions ignores it and works from the shared action list.
bool KwBrowserLibraryGetRunloopCallback(KwBrowserRunloopCallback& r_callback, void*& r_context) {
    r_callback = RunRunloopActions;
    r_context = nullptr;
    return true;
}

// A null or empty name, or "default" in any case, takes the first factory that can be made. Any
// other name must match a row, so "cef" finds "CEF". r_factory is written only on success.
bool KwBrowserFactoryGet(const char* name, KwBrowserFactoryRef& r_factory) {
    KwBrowserFactoryEntry* table = KwBrowserFactoryTable();
    if (table == nullptr)
        return false;
    bool any = NamesDefault(name);
    for (KwBrowserFactoryEntry* entry = table; entry->name != nullptr; entry++) {
        if (!any && !KwBrowserSameCaseless(name, entry->name))
            continue;
        if (MakeFactory(*entry)) {
            r_factory = entry->instance;
            return true;
        }
        // The default moves on to the next factory; a named one has no other.
        if (!any)
            return false;
    }
    return false;
}

bool KwBrowserFactoryCreateBrowser(KwBrowserFactoryRef factory, void* display, void* parent_view,
                                   KwBrowserRef& r_browser) {
    return factory != nullptr && factory->createBrowser(display, parent_view, r_browser);
}

} // extern "C"
