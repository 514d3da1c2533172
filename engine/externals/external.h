// Loaded external libraries: the object of one library, the process-wide list that shares each
// library among its users, and the per-owner list that maps handler names to them.
#pragma once

#include "base/exec-status.h"
#include "foundation.h"

#include <cstdint>
#include <vector>

class KwObject;
class KwParameter;

// One loaded library. Its reference count counts the handler lists holding it: initialisation
// runs when the count leaves 0 and finalisation when it returns there. The library stays loaded
// until shutdown.
class KwExternal {
  public:
    enum : uint32_t { kHandlerCommand = 1, kHandlerFunction = 2 };
    // Called for each handler (type, name, index) until it answers false.
    using HandlerCallback = bool (*)(void* context, uint32_t type, const char* name,
                                     uint32_t index);

    explicit KwExternal(void* module) : module_(module) {}
    KwExternal(const KwExternal&) = delete;
    KwExternal& operator=(const KwExternal&) = delete;
    // Neither finalises nor unloads the library.
    virtual ~KwExternal() = default;

    virtual const char* getName() const = 0;
    virtual uint32_t getHandlerType(uint32_t index) const = 0;
    // False when the callback stopped the walk.
    virtual bool listHandlers(HandlerCallback callback, void* context) const = 0;
    // 0 error, 1 handled, 8 passed, 10 not handled (also when the handler is of the other type).
    virtual KwExecStatus handle(KwObject* object, uint32_t type, uint32_t index,
                                KwParameter* parameters) = 0;
    virtual bool prepare() = 0;
    virtual bool initialize() = 0;
    virtual void finalize() = 0;

    void* getModule() const { return module_; }

  private:
    friend KwExternal* KwExternalLoad(KwStringRef path);
    friend void KwExternalRelease(KwExternal* external);
    friend void KwExternalDestroyAll();
    KwExternal* next_ = nullptr;
    uint32_t references_ = 0;
    void* module_;
};

// Loads the library of the path, or finds it loaded, and takes one reference: null when it does
// not load, offers neither interface, or fails to prepare or initialise.
KwExternal* KwExternalLoad(KwStringRef path);
// Drops one reference (null is allowed), finalising the library with the last.
void KwExternalRelease(KwExternal* external);
// At shutdown: every library object goes, newest first, without finalisation.
void KwExternalDestroyAll();
// The address of the symbol in the module, or null.
void* KwExternalResolveSymbol(void* module, const char* symbol);
// Loads a code module the way externals are found: the path, else (when relative) the path in
// the folder of the engine's executable. Null when neither loads.
void* KwExternalLoadModule(KwStringRef path);

// The libraries an owner (a stack) loaded and their handlers, each name once whatever its case:
// the first library to offer a name keeps it.
class KwExternalHandlerList {
  public:
    KwExternalHandlerList() = default;
    KwExternalHandlerList(const KwExternalHandlerList&) = delete;
    KwExternalHandlerList& operator=(const KwExternalHandlerList&) = delete;
    ~KwExternalHandlerList();

    // Adds the library and the handlers it brings; false when it does not load.
    bool load(KwStringRef path);
    bool isEmpty() const { return handlers_.empty(); }
    // 10 when no handler has the name.
    KwExecStatus handle(KwObject* object, uint32_t type, KwNameRef name, KwParameter* parameters);
    bool hasHandler(KwNameRef name, uint32_t type) const;
    // The names of the handlers of the type, one a line, in the list's order.
    bool listHandlers(uint32_t type, KwStringRef& r_names) const;
    // The names of the libraries, one a line, in the order they were loaded.
    bool listExternals(KwStringRef& r_names) const;

  private:
    struct Handler {
        KwNameRef name;
        uint16_t library;
        uint16_t index;
    };
    static bool addHandler(void* context, uint32_t type, const char* name, uint32_t index);
    // The position of the name, or where it would go; r_found tells which.
    size_t search(KwNameRef name, bool& r_found) const;

    std::vector<KwExternal*> libraries_;
    std::vector<Handler> handlers_; // ordered by the names' caseless search keys
};
