// The callback-table interface: the library's handler table, its entry points, and handler calls
// with their arguments as C strings.
#include "externals/external-v0.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "externals/external-interface.h"
#include "externals/external-text.h"
#include "script/parameter.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The string pool of the running handler call; each call has its own and restores its caller's.
std::vector<char*>* s_pool = nullptr;

// The three checks take the text in question but ignore it: the answer depends on secure mode
// alone, and this one does not even ask that.
int32_t AllowAlways(const char*) {
    return 1;
}
int32_t AllowDisk(const char*) {
    return KwSecureModeCanAccessDisk() ? 1 : 0;
}
int32_t AllowHost(const char*) {
    return KwSecureModeCanAccessNetwork() ? 1 : 0;
}

// The library receives a bare pointer to this array, so the order and number of the entries are
// part of the interface.
const KwExternalSecurityCheck kSecurityChecks[kKwExternalSecurityCheckCount] = {
    AllowDisk, AllowHost, AllowAlways, AllowDisk, AllowHost, AllowAlways};

class KwExternalV0 : public KwExternal {
  public:
    explicit KwExternalV0(void* module) : KwExternal(module) {}

    const char* getName() const override { return name_ != nullptr ? name_ : ""; }

    // The letter is compared without its case: 'c' and 'C' are commands, and what is not a command
    // counts as a function.
    uint32_t getHandlerType(uint32_t index) const override {
        return letter(index) == 'C' ? kHandlerCommand : kHandlerFunction;
    }

    // A native handler gives way to a UTF-8 one of the same name.
    bool listHandlers(HandlerCallback callback, void* context) const override {
        // The table carries no count; an entry with an empty name ends it.
        for (uint32_t i = 0; handlers_[i].name[0] != '\0'; i++) {
            // An upper-case type letter marks a native handler, a lower-case one UTF-8. With
            // entries foo/'F' and foo/'f', index 0 is skipped and index 1 reported.
            if (isupper(static_cast<unsigned char>(handlers_[i].type[0])) && hasUTF8Twin(i))
                continue;
            // The table index is passed on, not the number of handlers reported so far, because
            // handle() uses it to find the entry again.
            if (!callback(context, getHandlerType(i), handlers_[i].name, i))
                return false;
        }
        return true;
    }

    KwExecStatus handle(KwObject* object, uint32_t type, uint32_t index,
                        KwParameter* parameters) override;

    // The entry points, in the order the interface has them called.
    bool prepare() override {
        using SetVersion = void (*)(int32_t);
        using GetTable = void (*)(KwExternalCallbackTable, KwExternalDeallocator, const char**,
                                  KwExternalHandlerEntry**, KwExternalDeallocator*);
        using Configure = void (*)(const KwExternalSecurityCheck*);
        if (auto set_version = reinterpret_cast<SetVersion>(
                KwExternalResolveSymbol(getModule(), "setExternalInterfaceVersion")))
            set_version(4);
        auto get_table =
            reinterpret_cast<GetTable>(KwExternalResolveSymbol(getModule(), "getXtable"));
        // Both sides swap deallocators here: the library gets the engine's for memory the engine
        // made, and leaves its own in deallocate_ for the results it returns.
        get_table(KwExternalV0Callbacks(), KwMemoryDeallocate, &name_, &handlers_, &deallocate_);
        if (auto configure = reinterpret_cast<Configure>(
                KwExternalResolveSymbol(getModule(), "configureSecurity")))
            configure(kSecurityChecks);
        shutdown_ =
            reinterpret_cast<void (*)()>(KwExternalResolveSymbol(getModule(), "shutdownXtable"));
        if (handlers_ == nullptr)
            handlers_ = const_cast<KwExternalHandlerEntry*>(&kNoHandlers);
        return true;
    }
    bool initialize() override { return true; }
    void finalize() override {
        if (shutdown_ != nullptr)
            shutdown_();
    }

  private:
    static constexpr KwExternalHandlerEntry kNoHandlers = {"", "", nullptr, nullptr, nullptr};

    char letter(uint32_t index) const {
        return char(toupper(static_cast<unsigned char>(handlers_[index].type[0])));
    }
    // Compares names exactly, including case, and skips the entry itself.
    bool hasUTF8Twin(uint32_t index) const {
        for (uint32_t i = 0; handlers_[i].name[0] != '\0'; i++)
            if (i != index && islower(static_cast<unsigned char>(handlers_[i].type[0])) &&
                strcmp(handlers_[i].name, handlers_[index].name) == 0)
                return true;
        return false;
    }
    // Results are the library's memory, so they go back through its own deallocator and not
    // through KwMemoryDeallocate.
    void release(char* text) const {
        if (text != nullptr && deallocate_ != nullptr)
            deallocate_(text);
    }

    const char* name_ = nullptr;
    KwExternalHandlerEntry* handlers_ = nullptr;
    KwExternalDeallocator deallocate_ = nullptr;
    void (*shutdown_)() = nullptr;
};

// The arguments of one call, as the library receives them; freed last first.
struct Arguments {
    std::vector<char*> strings;
    ~Arguments() {
        for (auto string = strings.rbegin(); string != strings.rend(); ++string)
            KwMemoryDeallocate(*string);
    }
};

KwExecStatus KwExternalV0::handle(KwObject* object, uint32_t type, uint32_t index,
                                  KwParameter* parameters) {
    // Type and letter must agree: a command call that lands on an 'F' entry is answered as not
    // handled before any argument is evaluated.
    char expected = type == kHandlerFunction ? 'F' : 'C';
    if (letter(index) != expected)
        return kKwExecStatusNotHandled;
    bool utf8 = islower(static_cast<unsigned char>(handlers_[index].type[0])) != 0;

    KwExecContext ctxt(object, nullptr, nullptr);
    // Owns the converted strings, so each early return below frees those made so far.
    Arguments arguments;
    for (KwParameter* parameter = parameters; parameter != nullptr;
         parameter = parameter->getNext()) {
        KwValueRef value = nullptr;
        KwStringRef text = nullptr;
        char* string = nullptr;
        bool made = parameter->evalForHandlerAsValueRef(ctxt, value) &&
                    ctxt.convertToString(value, text) &&
                    KwExternalTextToCString(text, utf8, string);
        KwValueRelease(value);
        KwValueRelease(text);
        if (!made)
            return kKwExecStatusError;
        // Until push_back succeeds the string has no owner, so it is freed here. The exception
        // becomes an error status and does not leave the function.
        try {
            arguments.strings.push_back(string);
        } catch (const std::bad_alloc&) {
            KwMemoryDeallocate(string);
            return kKwExecStatusError;
        }
    }

    std::vector<char*> pool;
    // A handler can call back into the engine and so start another handler. Saving the caller's
    // pool on this stack frame lets such calls nest.
    std::vector<char*>* saved_pool = s_pool;
    s_pool = &pool;
    char* result = nullptr;
    int32_t pass = 0, error = 0;
    handlers_[index].function(arguments.strings.data(), int32_t(arguments.strings.size()), &result,
                              &pass, &error);
    s_pool = saved_pool;
    // Pool strings stay valid while the library's function runs and are freed once it has
    // returned.
    for (char* string : pool)
        KwMemoryDeallocate(string);

    // A result that cannot be converted is treated like no result. The library's buffer is
    // released after the conversion has read it.
    KwStringRef text = nullptr;
    if (result != nullptr && !KwExternalTextFromCString(result, utf8, text))
        text = nullptr;
    release(result);
    // An error outranks pass, and the returned text then becomes the detail of the error instead
    // of the result.
    if (error != 0) {
        Kwexecutionerrors.add(kKwExecErrorExternalFailed, 0, 0,
                              text != nullptr ? text : kKwEmptyString);
        KwValueRelease(text);
        return kKwExecStatusError;
    }
    if (text != nullptr)
        ctxt.setTheResultToValue(text);
    else
        ctxt.setTheResultToEmpty();
    KwValueRelease(text);
    return pass != 0 ? kKwExecStatusPass : kKwExecStatusNormal;
}

} // namespace

KwExternal* KwExternalV0Create(void* module) {
    return new (std::nothrow) KwExternalV0(module);
}

// On true the pool owns the string and handle() frees it. On false, also when memory runs out, it
// still belongs to the caller.
bool KwExternalV0PoolString(char* string) {
    if (s_pool == nullptr)
        return false;
    try {
        s_pool->push_back(string);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
