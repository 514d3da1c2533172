// What stacks ask of the externals layer above them: the handler lists of the libraries their
// "externals" property names, one table.
#pragma once

#include "base/exec-status.h"
#include "foundation.h"

#include <cstdint>

class KwObject;
class KwParameter;
class KwExternalHandlerList;

// Filled by the externals layer (KwEngineInstallServices); a null slot means no externals: no
// list is made and a message is not handled.
struct KwExternalServices {
    // A list of the libraries named one a line (a line that does not load is skipped); null when
    // none of them brings a handler.
    KwExternalHandlerList* (*createList)(KwStringRef paths);
    void (*deleteList)(KwExternalHandlerList* list);
    // A message the owner's script left not handled or passed; 10 when the list has no handler.
    KwExecStatus (*handle)(KwExternalHandlerList* list, KwObject* target, uint32_t kind,
                           KwNameRef name, KwParameter* parameters);
    // The names of its command (1) or function (2) handlers, and of its libraries, one a line.
    bool (*listHandlers)(const KwExternalHandlerList* list, uint32_t type, KwStringRef& r_names);
    bool (*listLibraries)(const KwExternalHandlerList* list, KwStringRef& r_names);
};

extern KwExternalServices Kwexternalservices;
