// Conversion between the engine's loosely typed script values and the typed values of modules.
#pragma once

#include "foundation.h"

// What a conversion reads of the engine's execution context: whether text with a leading zero reads
// as octal, and how a number that is not an integer becomes text (its number format).
struct KwExtensionConversionContext {
    bool convert_octals;
    bool (*format_real)(void* engine_context, double value, KwStringRef& r_string);
    void* engine_context;
};

extern "C" {

// To a module type, in place: x_value is an owned reference, replaced when r_converted is true.
// False only when the foundation fails (an allocation, say); a value that does not convert gives
// true with r_converted false.
bool KwExtensionTryToConvertValueToType(const KwExtensionConversionContext& context, KwTypeInfoRef type,
                                        KwValueRef& x_value, bool& r_converted);
// The same, failing with "cannot convert value" where nothing converts.
bool KwExtensionConvertValueToType(const KwExtensionConversionContext& context, KwTypeInfoRef type,
                                   KwValueRef& x_value);
// To a value scripts can hold, in place (x_value owned): arrays, lists and records become arrays,
// and what scripts cannot hold fails with "unrepresentable value".
bool KwExtensionConvertValueFromModule(KwValueRef& x_value);
// For a name its string; for an array a copy with every name inside (at any depth) made a string.
// r_replacement is null when the value needs no replacement, else a new reference.
bool KwExtensionConvertNamesToStrings(KwValueRef value, KwValueRef& r_replacement);
}
