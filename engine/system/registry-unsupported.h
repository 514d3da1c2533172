// The answers of a system without the registry: "not supported" in the text out-parameter.
#pragma once

#include "foundation.h"

// Sets the text to "not supported"; false only when it cannot be made.
bool KwSystemNotSupported(KwStringRef& r_text);
// Empty value and type, the error "not supported"; always false.
bool KwRegistryQueryNotSupported(KwValueRef& r_value, KwStringRef& r_type, KwStringRef& r_error);
// The error "not supported"; always false.
bool KwRegistryChangeNotSupported(KwStringRef& r_error);
// An empty list, the error "not supported"; always false.
bool KwRegistryListNotSupported(KwStringRef& r_list, KwStringRef& r_error);
