// The throwing forms of errors: info arrays built from key and value pairs, made pending at once.
#include "error-internal.h"
#include "foundation-array.h"
#include "foundation-name.h"
#include "foundation-string.h"
#include "foundation-typeinfo.h"
#include "foundation-value.h"

#include <cstdarg>
#include <cstring>

// A mutable array of the pairs up to the null key, stored case sensitively; null values are left
// out.
static bool CreateInfoFromPairs(va_list pairs, KwArrayRef& r_info) {
    KwArrayRef info;
    if (!KwArrayCreateMutable(info))
        return false;
    for (const char* key_text = va_arg(pairs, const char*); key_text != nullptr;
         key_text = va_arg(pairs, const char*)) {
        // Read before the null test, so that a skipped value is still consumed and the next
        // argument is taken as a key.
        KwValueRef value = va_arg(pairs, KwValueRef);
        if (value == nullptr)
            continue;
        KwNameRef key;
        if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(key_text),
                                         uindex_t(std::strlen(key_text)), key)) {
            KwValueRelease(info);
            return false;
        }
        bool stored = KwArrayStoreValue(info, true, key, value);
        // Our reference to the key is dropped whether or not storing worked.
        KwValueRelease(key);
        if (!stored) {
            KwValueRelease(info);
            return false;
        }
    }
    r_info = info;
    return true;
}

// Whatever fails on the way (memory, mostly) has left its own error pending in place of this one.
static bool CreateAndThrowV(KwTypeInfoRef error_type, KwStringRef message_template, va_list pairs) {
    KwArrayRef info;
    if (!CreateInfoFromPairs(pairs, info))
        return false;
    // Null asks for the template that belongs to the error type; callers wanting an empty message
    // must pass an empty string.
    if (message_template == nullptr)
        message_template = KwErrorTypeInfoGetMessage(error_type);
    KwErrorRef error;
    if (KwErrorCreateWithMessage(error_type, message_template, info, error)) {
        // Throwing retains the error for the pending slot, so the reference made here is released
        // straight after.
        KwErrorThrow(error);
        KwValueRelease(error);
    }
    // The error was built with its own copy of the array, so this one is finished with on both
    // paths.
    KwValueRelease(info);
    return false;
}

// The arguments after the type are pairs of a C string key and a KwValueRef, closed by a null key.
// Without that null the pair loop would read past the arguments. The result is false in every
// case, so a failing function can return this call directly.
extern "C" bool KwErrorCreateAndThrow(KwTypeInfoRef error_type, ...) {
    va_list pairs;
    va_start(pairs, error_type);
    CreateAndThrowV(error_type, nullptr, pairs);
    va_end(pairs);
    return false;
}

extern "C" bool KwErrorCreateAndThrowWithMessage(KwTypeInfoRef error_type,
                                                 KwStringRef message_template, ...) {
    va_list pairs;
    va_start(pairs, message_template);
    // A null template becomes the empty string here, because CreateAndThrowV would take null as a
    // request for the type's own message.
    CreateAndThrowV(error_type, message_template != nullptr ? message_template : kKwEmptyString,
                    pairs);
    va_end(pairs);
    return false;
}

extern "C" bool KwErrorThrowGenericWithMessage(KwStringRef message_template, ...) {
    va_list pairs;
    va_start(pairs, message_template);
    CreateAndThrowV(kKwGenericErrorTypeInfo,
                    message_template != nullptr ? message_template : kKwEmptyString, pairs);
    va_end(pairs);
    return false;
}

extern "C" bool KwErrorThrowGeneric(KwStringRef reason) {
    // The key matches "%{reason}" in the type's template. A null reason is left out of the array,
    // so the message comes out empty.
    return KwErrorCreateAndThrow(kKwGenericErrorTypeInfo, "reason", reason, nullptr);
}

extern "C" bool KwErrorThrowUnimplemented(KwStringRef reason) {
    return KwErrorCreateAndThrow(kKwUnimplementedErrorTypeInfo, "reason", reason, nullptr);
}

// The type's name fills "%{type}" in the template of the unbound-type error.
extern "C" bool KwErrorThrowUnboundType(KwTypeInfoRef named_type) {
    return KwErrorCreateAndThrow(kKwUnboundTypeErrorTypeInfo, "type",
                                 KwNamedTypeInfoGetName(named_type), nullptr);
}
