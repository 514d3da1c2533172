// The externals layer's answers to the stacks' seam: handler lists made from a stack's
// "externals" lines.
#include "externals/external-services.h"

#include "base/external-services.h"
#include "externals/external-v1.h"
#include "externals/external.h"

#include <new>

namespace {

// Each line names a library; "\r" before a line feed is not part of the path.
KwExternalHandlerList* CreateList(KwStringRef paths) {
    // The new list belongs to the caller, who gives it back through deleteList. Null stands both
    // for a failed allocation and for lines that loaded nothing.
    auto* list = new (std::nothrow) KwExternalHandlerList;
    if (list == nullptr)
        return nullptr;
    uindex_t start = 0, length = KwStringGetLength(paths);
    while (start < length) {
        uindex_t end;
        // The last line needs no line feed. In "a\r\nb" the first feed is at 2, so stop moves back
        // to 1 and the path is "a". The next turn starts at 3, finds no feed, takes end as 4 and
        // gives "b".
        if (!KwStringFirstIndexOfChar(paths, '\n', start, kKwStringOptionExact, end))
            end = length;
        uindex_t stop = end;
        if (stop > start && KwStringGetCharAtIndex(paths, stop - 1) == '\r')
            stop--;
        KwStringRef path;
        // Blank lines, and lines holding only "\r", leave stop equal to start and are skipped.
        if (stop > start && KwStringCopySubstring(paths, start, stop - start, path)) {
            list->load(path);
            KwValueRelease(path);
        }
        start = end + 1;
    }
    // A list without a library is deleted here, so the stacks never hold an empty one.
    if (list->isEmpty()) {
        delete list;
        return nullptr;
    }
    return list;
}

} // namespace

void KwExternalsInstallServices() {
    // The stacks reach this layer only through these pointers, so they must be set before a stack
    // asks for a list.
    Kwexternalservices.createList = CreateList;
    Kwexternalservices.deleteList = [](KwExternalHandlerList* list) { delete list; };
    Kwexternalservices.handle = [](KwExternalHandlerList* list, KwObject* target, uint32_t kind,
                                   KwNameRef name, KwParameter* parameters) {
        return list->handle(target, kind, name, parameters);
    };
    Kwexternalservices.listHandlers = [](const KwExternalHandlerList* list, uint32_t type,
                                         KwStringRef& r_names) {
        return list->listHandlers(type, r_names);
    };
    Kwexternalservices.listLibraries = [](const KwExternalHandlerList* list, KwStringRef& r_names) {
        return list->listExternals(r_names);
    };
}

void KwExternalsShutdown() {
    KwExternalV1ReleaseResultVariable();
    KwExternalDestroyAll();
}
