// The answers of a system without the registry.
#include "system/registry-unsupported.h"

bool KwSystemNotSupported(KwStringRef& r_text) {
    return KwStringCreateWithCString("not supported", r_text);
}

bool KwRegistryQueryNotSupported(KwValueRef& r_value, KwStringRef& r_type, KwStringRef& r_error) {
    r_value = KwValueRetain(kKwEmptyString);
    r_type = KwValueRetain(kKwEmptyString);
    KwSystemNotSupported(r_error);
    return false;
}

bool KwRegistryChangeNotSupported(KwStringRef& r_error) {
    KwSystemNotSupported(r_error);
    return false;
}

bool KwRegistryListNotSupported(KwStringRef& r_list, KwStringRef& r_error) {
    r_list = KwValueRetain(kKwEmptyString);
    KwSystemNotSupported(r_error);
    return false;
}
