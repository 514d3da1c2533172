// The process-wide list of loaded external libraries and the handler lists of their owners.
#include "externals/external.h"

#include "externals/external-v0.h"
#include "externals/external-v1.h"
#include "system/system-interface.h"

#include <cstring>
#include <new>

namespace {

// Newest first; a library stays in it, loaded, until shutdown.
KwExternal* s_externals = nullptr;

// The versioned interface is asked for first, so a library offering both speaks it.
KwExternal* Create(void* module) {
    // Asking only for the presence of a symbol, this calls nothing in the library. A module with
    // neither symbol gives null, and so does failure to allocate the library object.
    if (KwExternalResolveSymbol(module, "KwExternalDescribe") != nullptr)
        return KwExternalV1Create(module);
    if (KwExternalResolveSymbol(module, "getXtable") != nullptr)
        return KwExternalV0Create(module);
    return nullptr;
}

} // namespace

void* KwExternalResolveSymbol(void* module, const char* symbol) {
    KwStringRef name;
    if (!KwStringCreateWithCString(symbol, name))
        return nullptr;
    void* address = Kwsysteminterface->resolveModuleSymbol(module, name);
    KwValueRelease(name);
    return address;
}

// Tries the path as given, then, unless it starts with a slash, the same path beside the
// executable. With the executable at "/opt/app/engine" and the path "ext.so", the last slash is at
// 8, the folder is "/opt/app" and the second attempt is "/opt/app/ext.so".
void* KwExternalLoadModule(KwStringRef path) {
    if (Kwsysteminterface == nullptr)
        return nullptr;
    if (void* module = Kwsysteminterface->loadModule(path))
        return module;
    if (KwStringBeginsWithCString(path, "/", kKwStringOptionExact))
        return nullptr;
    KwStringRef executable, joined;
    if (!Kwsysteminterface->getExecutablePath(executable))
        return nullptr;
    uindex_t slash;
    bool has_folder = KwStringLastIndexOfChar(executable, '/', KwStringGetLength(executable),
                                              kKwStringOptionExact, slash);
    KwStringRef folder;
    bool made = has_folder ? KwStringCopySubstring(executable, 0, slash, folder)
                           : (folder = KwValueRetain(executable)) != nullptr;
    KwValueRelease(executable);
    if (!made)
        return nullptr;
    made = KwStringFormat(joined, "%@/%@", folder, path);
    KwValueRelease(folder);
    if (!made)
        return nullptr;
    // The outcome of this second attempt is final; null is passed on to the caller.
    void* module = Kwsysteminterface->loadModule(joined);
    KwValueRelease(joined);
    return module;
}

// Libraries are matched by module handle and not by path, so two paths for which the system
// returns the same handle share one object and one reference count. A successful call adds one
// reference, to be given back with KwExternalRelease.
KwExternal* KwExternalLoad(KwStringRef path) {
    void* module = KwExternalLoadModule(path);
    if (module == nullptr)
        return nullptr;
    KwExternal* external = s_externals;
    while (external != nullptr && external->getModule() != module)
        external = external->next_;
    if (external == nullptr) {
        external = Create(module);
        if (external == nullptr)
            return nullptr;
        if (!external->prepare()) {
            // Never handed out unprepared: the next load of the module starts afresh.
            delete external;
            return nullptr;
        }
        // Listed before it is initialized: if initialize() fails below, the prepared library stays
        // in the list with no references, and a later load tries only initialize() again.
        external->next_ = s_externals;
        s_externals = external;
    }
    // Runs when the count goes from 0 to 1, which includes a load after the last release had
    // finalized the library. Further loads just raise the count.
    if (external->references_ == 0 && !external->initialize())
        return nullptr;
    external->references_++;
    return external;
}

// The last release finalizes the library but keeps the object in the list, ready to be initialized
// again. Null and an already zero count are ignored.
void KwExternalRelease(KwExternal* external) {
    if (external != nullptr && external->references_ > 0 && --external->references_ == 0)
        external->finalize();
}

// Reference counts are not consulted, so handler lists must be gone by now: their destructor still
// reads the libraries they hold. The head moves on before the delete because the link is stored in
// the object being deleted.
void KwExternalDestroyAll() {
    while (KwExternal* external = s_externals) {
        s_externals = external->next_;
        delete external;
    }
}

// --- the handler list ---

KwExternalHandlerList::~KwExternalHandlerList() {
    // Gives back one reference for each successful load(), so a library loaded twice through this
    // list is released twice.
    for (KwExternal* library : libraries_)
        KwExternalRelease(library);
    for (Handler& handler : handlers_)
        KwValueRelease(handler.name);
}

// Binary search over handlers_, which is kept sorted by caseless key, so names differing only in
// case are the same handler. On a miss the result is the place where the name belongs: with keys
// 10, 20, 30 and a search for 25, low becomes 2, then high becomes 2, and 2 is returned. That can
// equal the size of the list, so callers must check r_found before using it as an index.
size_t KwExternalHandlerList::search(KwNameRef name, bool& r_found) const {
    uintptr_t key = KwNameGetCaselessSearchKey(name);
    size_t low = 0, high = handlers_.size();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        uintptr_t there = KwNameGetCaselessSearchKey(handlers_[middle].name);
        if (key == there) {
            r_found = true;
            return middle;
        }
        if (key < there)
            high = middle;
        else
            low = middle + 1;
    }
    r_found = false;
    return low;
}

bool KwExternalHandlerList::addHandler(void* context, uint32_t, const char* name, uint32_t index) {
    auto* list = static_cast<KwExternalHandlerList*>(context);
    KwNameRef handler_name;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(name), uindex_t(strlen(name)),
                                     handler_name))
        return false;
    bool found;
    size_t position = list->search(handler_name, found);
    // Returning true lets the library's remaining handlers be listed. As a result, libraries
    // loaded earlier win over later ones, and the first of two equal names within one library
    // wins.
    if (found) { // an earlier handler keeps the name
        KwValueRelease(handler_name);
        return true;
    }
    // The library is not in libraries_ yet; its current size is the index that load() will give
    // it. The entry takes over the reference to the name.
    Handler handler{handler_name, uint16_t(list->libraries_.size()), uint16_t(index)};
    try {
        // Inserting at the position found by search() keeps the keys in order, which later
        // searches depend on.
        list->handlers_.insert(list->handlers_.begin() + ptrdiff_t(position), handler);
    } catch (const std::bad_alloc&) {
        KwValueRelease(handler_name);
        return false;
    }
    return true;
}

// Handlers are entered first and the library after them, so between the two steps the new entries
// hold an index that is not valid yet. No lookup may use them before push_back succeeds.
bool KwExternalHandlerList::load(KwStringRef path) {
    KwExternal* library = KwExternalLoad(path);
    if (library == nullptr)
        return false;
    library->listHandlers(addHandler, this);
    uint16_t index = uint16_t(libraries_.size());
    try {
        libraries_.push_back(library);
    } catch (const std::bad_alloc&) {
        // Undoes the listing: entries pointing at the index that was never filled are dropped, and
        // the rest keep their sorted order. Handler doesn't release its name by itself, so the
        // predicate does it for the entries it removes.
        std::erase_if(handlers_, [index](const Handler& handler) {
            if (handler.library != index)
                return false;
            KwValueRelease(handler.name);
            return true;
        });
        KwExternalRelease(library);
        return false;
    }
    return true;
}

// The type isn't compared here but passed on with the handler's index in its own library, which
// decides whether it handles the call.
KwExecStatus KwExternalHandlerList::handle(KwObject* object, uint32_t type, KwNameRef name,
                                           KwParameter* parameters) {
    bool found;
    size_t position = search(name, found);
    if (!found)
        return kKwExecStatusNotHandled;
    const Handler& handler = handlers_[position];
    return libraries_[handler.library]->handle(object, type, handler.index, parameters);
}

bool KwExternalHandlerList::hasHandler(KwNameRef name, uint32_t type) const {
    bool found;
    size_t position = search(name, found);
    // The test of found must come first, since after a miss the position may lie past the last
    // handler.
    return found && libraries_[handlers_[position].library]->getHandlerType(
                        handlers_[position].index) == type;
}

namespace {
// Appends the line to the list text, a line feed before every line but the first.
bool AppendLine(KwStringRef& x_text, KwStringRef line) {
    KwStringRef joined;
    if (!(KwStringIsEmpty(x_text) ? KwStringFormat(joined, "%@", line)
                                  : KwStringFormat(joined, "%@\n%@", x_text, line)))
        return false;
    KwValueRelease(x_text);
    x_text = joined;
    return true;
}
} // namespace

// The names come in the order of their search keys, not in the order the library declares them.
// r_names is set only on success, and the caller then owns the string; with no handler of the type
// it is empty.
bool KwExternalHandlerList::listHandlers(uint32_t type, KwStringRef& r_names) const {
    KwStringRef names = KwValueRetain(kKwEmptyString);
    for (const Handler& handler : handlers_) {
        if (libraries_[handler.library]->getHandlerType(handler.index) == type &&
            !AppendLine(names, KwNameGetString(handler.name))) {
            KwValueRelease(names);
            return false;
        }
    }
    r_names = names;
    return true;
}

// Names appear in load order, and a library loaded twice appears twice.
bool KwExternalHandlerList::listExternals(KwStringRef& r_names) const {
    KwStringRef names = KwValueRetain(kKwEmptyString);
    for (KwExternal* library : libraries_) {
        KwStringRef name;
        bool added = KwStringCreateWithCString(library->getName(), name) && AppendLine(names, name);
        KwValueRelease(name);
        if (!added) {
            KwValueRelease(names);
            return false;
        }
    }
    r_names = names;
    return true;
}
