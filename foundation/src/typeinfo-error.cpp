// Error type infos: a domain and a message template, usually bound to a named type.
#include "typeinfo-internal.h"

extern "C" bool KwErrorTypeInfoCreate(KwNameRef domain, KwStringRef message,
                                      KwTypeInfoRef& r_type) {
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindError, record))
        return false;
    record->error.domain = KwValueRetain(domain);
    record->error.message = KwValueRetain(message);
    return KwTypeInfoInterAndRelease(record, r_type);
}

extern "C" bool KwNamedErrorTypeInfoCreate(KwNameRef name, KwNameRef domain, KwStringRef message,
                                           KwTypeInfoRef& r_type) {
    KwTypeInfoRef error_type;
    return KwErrorTypeInfoCreate(domain, message, error_type) &&
           KwTypeInfoBindNewNamedAndRelease(name, error_type, r_type);
}

static KwTypeInfoRecord* ErrorTypeOf(KwTypeInfoRef type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr || !KwTypeInfoIsError(concrete))
        return nullptr;
    return KwTypeInfoRecordOf(concrete);
}

extern "C" KwNameRef KwErrorTypeInfoGetDomain(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = ErrorTypeOf(type);
    return self != nullptr ? self->error.domain : nullptr;
}

extern "C" KwStringRef KwErrorTypeInfoGetMessage(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = ErrorTypeOf(type);
    return self != nullptr ? self->error.message : nullptr;
}
