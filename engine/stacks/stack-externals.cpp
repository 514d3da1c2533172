// A stack's externals: the libraries its "externals" lines name and the handlers they bring.
#include "base/secure-mode.h"
#include "stacks/stack.h"

// The copy is made before anything is released, so a failed copy leaves the old text and handlers
// in place. The text is kept even when secure mode or an absent service means that no handlers are
// loaded.
bool KwStack::setExternals(KwStringRef externals) {
    KwStringRef copy;
    if (!KwStringCopy(externals, copy))
        return false;
    KwValueRelease(externals_);
    externals_ = copy;
    releaseExternalHandlers();
    if (!KwStringIsEmpty(externals_) && KwSecureModeCanAccessExternal() &&
        Kwexternalservices.createList != nullptr)
        external_handlers_ = Kwexternalservices.createList(externals_);
    return true;
}

// Nulling the pointer lets this run again without deleting the list twice.
void KwStack::releaseExternalHandlers() {
    if (external_handlers_ != nullptr)
        Kwexternalservices.deleteList(external_handlers_);
    external_handlers_ = nullptr;
}

bool KwStack::copyExternalHandlerNames(uint32_t type, KwStringRef& r_names) const {
    if (external_handlers_ == nullptr) {
        // Retained because the caller receives a reference of its own to release.
        r_names = KwValueRetain(kKwEmptyString);
        return true;
    }
    return Kwexternalservices.listHandlers(external_handlers_, type, r_names);
}

bool KwStack::copyExternalPackageNames(KwStringRef& r_names) const {
    if (external_handlers_ == nullptr) {
        r_names = KwValueRetain(kKwEmptyString);
        return true;
    }
    return Kwexternalservices.listLibraries(external_handlers_, r_names);
}
