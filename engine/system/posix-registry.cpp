// This host has no registry: every registry operation answers "not supported".
#include "system/host-system.h"
#include "system/registry-unsupported.h"

// The registry methods leave their input arguments unread and hand just the output references to
// shared helpers, whose result they return unchanged; setting and deleting use the same helper, so
// both give the same answer.
bool KwHostSystem::queryRegistry(KwStringRef, KwValueRef& r_value, KwStringRef& r_type,
                                 KwStringRef& r_error) {
    return KwRegistryQueryNotSupported(r_value, r_type, r_error);
}

bool KwHostSystem::setRegistry(KwStringRef, KwValueRef, KwStringRef, KwStringRef& r_error) {
    return KwRegistryChangeNotSupported(r_error);
}

bool KwHostSystem::deleteRegistry(KwStringRef, KwStringRef& r_error) {
    return KwRegistryChangeNotSupported(r_error);
}

bool KwHostSystem::listRegistry(KwStringRef, KwStringRef& r_list, KwStringRef& r_error) {
    return KwRegistryListNotSupported(r_list, r_error);
}
