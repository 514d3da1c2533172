// The engine hook list: tables of callbacks that optional components register under a kind,
// asked newest first at fixed points of the engine.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwObject;

enum KwHookKind : uint32_t {
    kKwHookKindLibrary = 0, // handlers of a library: KwLibraryHooks
    kKwHookKindOffered = 1, // five entries the engine offers and does not call itself: KwOfferedHooks
};

// Kind 0: whether a called handler's name belongs to the library; and a message nothing else
// handled, which the hook may handle (it sets the status then and answers true).
struct KwLibraryHooks {
    bool (*isLibraryHandler)(KwNameRef name);
    bool (*handleMessage)(KwObject* target, KwNameRef message, uint32_t& x_status);
};

// Kind 1: four entries of two arguments and one of four, which may be missing.
struct KwOfferedHooks {
    bool (*entries[4])(void* first, void* second);
    bool (*fourArguments)(void* first, void* second, void* third, void* fourth);
};

// A record goes to the front of the list; false when it cannot be made.
bool KwHookRegister(uint32_t kind, const void* table);
// Removes the first (newest) record of that kind and table; nothing when there is none.
void KwHookUnregister(uint32_t kind, const void* table);
// Asks the callback about each table of the kind, newest first, until it answers true; false
// when none does.
bool KwHookForEach(uint32_t kind, bool (*callback)(void* context, const void* table),
                   void* context);
// Empties the list (the start-up defaults do).
void KwHookClear();

// The kind-0 dispatchers: true at the first hook that answers true.
bool KwHookIsLibraryHandler(KwNameRef name);
bool KwHookHandleMessage(KwObject* target, KwNameRef message, uint32_t& x_status);
// The kind-1 dispatchers: entry 0 to 3 with two arguments, and the four-argument entry (tables
// without it are skipped).
bool KwHookCallOffered(uint32_t entry, void* first, void* second);
bool KwHookCallOfferedFour(void* first, void* second, void* third, void* fourth);
