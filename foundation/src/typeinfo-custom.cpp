// Custom type infos: the callbacks through which the value base handles values of the type.
#include "typeinfo-internal.h"

extern "C" bool KwCustomTypeInfoCreate(KwTypeInfoRef base, const KwValueCustomCallbacks* callbacks,
                                       KwTypeInfoRef& r_type) {
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindCustom, record))
        return false;
    if (callbacks != nullptr)
        record->custom.callbacks = *callbacks;
    record->custom.base = base != nullptr ? KwValueRetain(base) : nullptr;
    return KwTypeInfoInterAndRelease(record, r_type);
}

extern "C" bool KwNamedCustomTypeInfoCreate(KwNameRef name, KwTypeInfoRef base,
                                            const KwValueCustomCallbacks* callbacks,
                                            KwTypeInfoRef& r_type) {
    KwTypeInfoRef custom_type;
    return KwCustomTypeInfoCreate(base, callbacks, custom_type) &&
           KwTypeInfoBindNewNamedAndRelease(name, custom_type, r_type);
}

extern "C" const KwValueCustomCallbacks* KwCustomTypeInfoGetCallbacks(KwTypeInfoRef type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr || !KwTypeInfoIsCustom(concrete))
        return nullptr;
    return &KwTypeInfoRecordOf(concrete)->custom.callbacks;
}
