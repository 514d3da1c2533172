// Conformance between resolved type infos, and the default value of each type.
#include "foundation-array.h"
#include "foundation-data.h"
#include "foundation-list.h"
#include "foundation-name.h"
#include "foundation-number.h"
#include "foundation-proper-list.h"
#include "foundation-set.h"
#include "foundation-string.h"
#include "typeinfo-internal.h"

extern "C" bool KwTypeInfoConforms(KwTypeInfoRef source, KwTypeInfoRef target) {
    KwResolvedTypeInfo resolved_source, resolved_target;
    return KwTypeInfoResolve(source, resolved_source) &&
           KwTypeInfoResolve(target, resolved_target) &&
           KwResolvedTypeInfoConforms(resolved_source, resolved_target);
}

// Whether the target is the type itself: its named type or, for an anonymous target, its concrete
// type (records and bases are stored concrete, so a named target must also match through its
// bound type).
static bool IsTargetType(KwTypeInfoRef type, const KwResolvedTypeInfo& target) {
    return type != nullptr && (type == target.named_type || type == target.type);
}

// The base of a record, custom or foreign type, followed through named types; null at the root.
static KwTypeInfoRef BaseOf(KwTypeInfoRef type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr)
        return nullptr;
    KwTypeInfoRecord* self = KwTypeInfoRecordOf(concrete);
    KwTypeInfoRef base = nullptr;
    switch (KwTypeInfoKindOf(concrete)) {
    case kKwTypeInfoKindRecord:
        base = self->record.base;
        break;
    case kKwTypeInfoKindCustom:
        base = self->custom.base;
        break;
    case kKwTypeInfoKindForeign:
        base = self->foreign.descriptor.basetype;
        break;
    default:
        return nullptr;
    }
    return base == kKwNullTypeInfo ? nullptr : base;
}

// The source's type, as reached and then each base in turn, is the target.
static bool DerivesFrom(const KwResolvedTypeInfo& source, const KwResolvedTypeInfo& target) {
    if (IsTargetType(source.named_type, target))
        return true;
    for (KwTypeInfoRef type = source.type; type != nullptr; type = BaseOf(type))
        if (IsTargetType(type, target) || IsTargetType(KwTypeInfoResolveQuietly(type), target))
            return true;
    return false;
}

static bool HandlerConforms(const KwTypeInfoRecord* source, const KwTypeInfoRecord* target) {
    if (source->handler.parameter_count != target->handler.parameter_count ||
        !KwTypeInfoConforms(source->handler.return_type, target->handler.return_type))
        return false;
    for (uindex_t i = 0; i < source->handler.parameter_count; i++) {
        const KwHandlerTypeFieldInfo& from = source->handler.parameters[i];
        const KwHandlerTypeFieldInfo& to = target->handler.parameters[i];
        if (from.mode != to.mode)
            return false;
        if (from.mode != kKwHandlerTypeFieldModeOut && !KwTypeInfoConforms(from.type, to.type))
            return false;
        if (from.mode != kKwHandlerTypeFieldModeIn && !KwTypeInfoConforms(to.type, from.type))
            return false;
    }
    return true;
}

static KwTypeInfoRef BridgeOf(KwTypeInfoRef foreign_type) {
    KwTypeInfoRef bridge = KwTypeInfoRecordOf(foreign_type)->foreign.descriptor.bridgetype;
    return bridge == kKwNullTypeInfo ? nullptr : bridge;
}

extern "C" bool KwResolvedTypeInfoConforms(const KwResolvedTypeInfo& source,
                                           const KwResolvedTypeInfo& target) {
    if (source.named_type != nullptr && source.named_type == target.named_type)
        return true;
    if (source.named_type == kKwNullTypeInfo)
        return (target.is_optional & 1) != 0;
    if (target.named_type == kKwAnyTypeInfo)
        return true;
    if (KwTypeInfoIsForeign(source.type)) {
        KwTypeInfoRef bridge = BridgeOf(source.type);
        return (bridge != nullptr && bridge == target.named_type) || DerivesFrom(source, target);
    }
    if (KwTypeInfoIsForeign(target.type)) {
        KwTypeInfoRef bridge = BridgeOf(target.type);
        return bridge != nullptr && bridge == source.named_type;
    }
    if (KwTypeInfoIsRecord(source.type) || KwTypeInfoIsCustom(source.type))
        return DerivesFrom(source, target);
    if (KwTypeInfoIsHandler(source.type) && KwTypeInfoIsHandler(target.type))
        return HandlerConforms(KwTypeInfoRecordOf(source.type), KwTypeInfoRecordOf(target.type));
    return false;
}

// The set module hands out its shared empty set for no indices; it keeps its own reference, so
// lending it after dropping ours is safe.
static KwValueRef EmptySet() {
    KwSetRef set;
    if (!KwSetCreateWithIndices(nullptr, 0, set))
        return nullptr;
    KwValueRelease(set);
    return set;
}

extern "C" KwValueRef KwTypeInfoGetDefault(KwTypeInfoRef type) {
    if (KwTypeInfoIsOptional(type))
        return kKwNull;
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr)
        return nullptr;
    switch (KwTypeInfoKindOf(concrete)) {
    case kKwValueTypeCodeNull:
    case kKwTypeInfoKindOptional:
        return kKwNull;
    case kKwValueTypeCodeBoolean:
        return kKwFalse;
    case kKwValueTypeCodeNumber:
        return kKwZero;
    case kKwValueTypeCodeName:
        return kKwEmptyName;
    case kKwValueTypeCodeString:
        return kKwEmptyString;
    case kKwValueTypeCodeData:
        return kKwEmptyData;
    case kKwValueTypeCodeArray:
        return kKwEmptyArray;
    case kKwValueTypeCodeList:
        return kKwEmptyList;
    case kKwValueTypeCodeSet:
        return EmptySet();
    case kKwValueTypeCodeProperList:
        return kKwEmptyProperList;
    default:
        return nullptr;
    }
}
