// The Windows extension interface reached through the system interface, or its absence.
#include "system/windows-extensions.h"

#include "system/registry-unsupported.h"
#include "system/system-interface.h"

namespace {
// Forwards each media and registry request to the Windows extension interface and passes its
// results straight back. The interface is looked up again through the global system interface on
// every call, so nothing here is cached. If there is no system interface, or it answers null for
// the extension id, the request ends in the matching not-supported helper, which takes the same
// out-parameters.
KwWindowsSystemExtensions* Extensions() {
    // The cast is unchecked: whatever answers to this id must really be a
    // KwWindowsSystemExtensions.
    return Kwsysteminterface != nullptr ? static_cast<KwWindowsSystemExtensions*>(
                                              Kwsysteminterface->queryInterface(
                                                  kKwSystemWindowsExtensions))
                                        : nullptr;
}
} // namespace

bool KwS_mediacommand(KwStringRef command, KwStringRef& r_reply, bool& r_failed) {
    if (KwWindowsSystemExtensions* extensions = Extensions())
        return extensions->mediaCommand(command, r_reply, r_failed);
    // The return value only tells whether the call itself worked, so the refusal has to be marked
    // here for the caller to tell the text from a real reply.
    r_failed = true;
    return KwSystemNotSupported(r_reply);
}

bool KwS_queryregistry(KwStringRef key, KwValueRef& r_value, KwStringRef& r_type,
                       KwStringRef& r_error) {
    if (KwWindowsSystemExtensions* extensions = Extensions())
        return extensions->queryRegistry(key, r_value, r_type, r_error);
    return KwRegistryQueryNotSupported(r_value, r_type, r_error);
}

bool KwS_setregistry(KwStringRef key, KwValueRef value, KwStringRef type, KwStringRef& r_error) {
    if (KwWindowsSystemExtensions* extensions = Extensions())
        return extensions->setRegistry(key, value, type, r_error);
    return KwRegistryChangeNotSupported(r_error);
}

bool KwS_deleteregistry(KwStringRef key, KwStringRef& r_error) {
    if (KwWindowsSystemExtensions* extensions = Extensions())
        return extensions->deleteRegistry(key, r_error);
    return KwRegistryChangeNotSupported(r_error);
}

bool KwS_listregistry(KwStringRef key, KwStringRef& r_list, KwStringRef& r_error) {
    if (KwWindowsSystemExtensions* extensions = Extensions())
        return extensions->listRegistry(key, r_list, r_error);
    return KwRegistryListNotSupported(r_list, r_error);
}
