// The engine hook list: tables of callbacks that optional components register under a kind,
// asked newest first at fixed points of the engine.
#include "base/hook-list.h"

#include <new>

namespace {

// Keeps one singly linked list of records, each pairing a kind with a table pointer that is
// stored, not copied, so a table must outlive its registration. A dispatcher packs its arguments
// into an Arguments on its own stack, and KwHookForEach passes that as an untyped context to an
// Ask function with each table of the kind. The Ask function casts both back and calls one slot;
// true ends the walk. Only the kind says which struct a table is cast to, so it must match the
// table's real type.
struct KwHook {
    KwHook* next;
    uint32_t kind;
    const void* table;
};

KwHook* s_hooks = nullptr; // newest first

// The arguments of one dispatch, packed for the callback.
struct Arguments {
    // Index into the two-argument entries; only KwHookCallOffered sets it.
    uint32_t entry;
    void* words[4];
    KwObject* target;
    KwNameRef name;
    // Points at the caller's own status variable, so what a hook writes reaches the caller
    // directly. Only KwHookHandleMessage sets it.
    uint32_t* status;
};

bool AskLibraryHandler(void* context, const void* table) {
    auto* hooks = static_cast<const KwLibraryHooks*>(table);
    auto* arguments = static_cast<Arguments*>(context);
    return hooks->isLibraryHandler != nullptr && hooks->isLibraryHandler(arguments->name);
}

bool AskHandleMessage(void* context, const void* table) {
    auto* hooks = static_cast<const KwLibraryHooks*>(table);
    auto* arguments = static_cast<Arguments*>(context);
    return hooks->handleMessage != nullptr &&
           hooks->handleMessage(arguments->target, arguments->name, *arguments->status);
}

bool AskOffered(void* context, const void* table) {
    auto* hooks = static_cast<const KwOfferedHooks*>(table);
    auto* arguments = static_cast<Arguments*>(context);
    // The index is used unchecked here, because KwHookCallOffered has already refused anything
    // above 3.
    auto entry = hooks->entries[arguments->entry];
    return entry != nullptr && entry(arguments->words[0], arguments->words[1]);
}

bool AskOfferedFour(void* context, const void* table) {
    auto* hooks = static_cast<const KwOfferedHooks*>(table);
    auto* arguments = static_cast<Arguments*>(context);
    return hooks->fourArguments != nullptr &&
           hooks->fourArguments(arguments->words[0], arguments->words[1], arguments->words[2],
                                arguments->words[3]);
}

} // namespace

bool KwHookRegister(uint32_t kind, const void* table) {
    auto* hook = new (std::nothrow) KwHook{s_hooks, kind, table};
    if (hook == nullptr)
        return false;
    s_hooks = hook;
    return true;
}

void KwHookUnregister(uint32_t kind, const void* table) {
    // The walk holds the address of the pointer that leads to each record, so removing the head
    // needs no separate case.
    for (KwHook** link = &s_hooks; *link != nullptr; link = &(*link)->next) {
        KwHook* hook = *link;
        if (hook->kind == kind && hook->table == table) {
            *link = hook->next;
            // One record goes per call: a table registered twice under a kind needs two calls.
            delete hook;
            return;
        }
    }
}

bool KwHookForEach(uint32_t kind, bool (*callback)(void* context, const void* table),
                   void* context) {
    // The next link is read after the callback returns, so a callback that answers false must
    // leave its own record listed.
    for (KwHook* hook = s_hooks; hook != nullptr; hook = hook->next)
        if (hook->kind == kind && callback(context, hook->table))
            return true;
    return false;
}

void KwHookClear() {
    // The head moves on before its record is deleted; the tables themselves are not freed.
    while (KwHook* hook = s_hooks) {
        s_hooks = hook->next;
        delete hook;
    }
}

bool KwHookIsLibraryHandler(KwNameRef name) {
    Arguments arguments{};
    arguments.name = name;
    return KwHookForEach(kKwHookKindLibrary, AskLibraryHandler, &arguments);
}

bool KwHookHandleMessage(KwObject* target, KwNameRef message, uint32_t& x_status) {
    Arguments arguments{};
    arguments.target = target;
    arguments.name = message;
    arguments.status = &x_status;
    return KwHookForEach(kKwHookKindLibrary, AskHandleMessage, &arguments);
}

bool KwHookCallOffered(uint32_t entry, void* first, void* second) {
    if (entry >= 4)
        return false;
    Arguments arguments{};
    arguments.entry = entry;
    arguments.words[0] = first;
    arguments.words[1] = second;
    return KwHookForEach(kKwHookKindOffered, AskOffered, &arguments);
}

bool KwHookCallOfferedFour(void* first, void* second, void* third, void* fourth) {
    Arguments arguments{};
    arguments.words[0] = first;
    arguments.words[1] = second;
    arguments.words[2] = third;
    arguments.words[3] = fourth;
    return KwHookForEach(kKwHookKindOffered, AskOfferedFour, &arguments);
}
