// Alias, named and optional type infos: creation, binding and resolution.
#include "foundation-error.h"
#include "foundation-name.h"
#include "foundation-string.h"
#include "typeinfo-internal.h"

extern "C" bool KwAliasTypeInfoCreate(KwNameRef name, KwTypeInfoRef target, KwTypeInfoRef& r_type) {
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindAlias, record))
        return false;
    record->alias.name = KwValueRetain(name);
    record->alias.target = KwValueRetain(target);
    return KwTypeInfoInterAndRelease(record, r_type);
}

// Interning hands back the living named type of a caselessly equal name, bound or not.
extern "C" bool KwNamedTypeInfoCreate(KwNameRef name, KwTypeInfoRef& r_type) {
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindNamed, record))
        return false;
    record->named.name = KwValueRetain(name);
    return KwTypeInfoInterAndRelease(record, r_type);
}

// The name a binding error reports for the target: named and alias types have one.
static KwValueRef TargetName(KwTypeInfoRef target) {
    if (KwTypeInfoIsNamed(target))
        return KwTypeInfoRecordOf(target)->named.name;
    if (KwTypeInfoIsAlias(target))
        return KwTypeInfoRecordOf(target)->alias.name;
    return nullptr;
}

// Whether following the target's aliases and bound named types arrives at the named type.
static bool ReachesThroughNames(KwTypeInfoRef target, KwTypeInfoRef named_type) {
    for (KwTypeInfoRef type = target; type != nullptr;) {
        if (type == named_type)
            return true;
        if (KwTypeInfoIsAlias(type))
            type = KwTypeInfoRecordOf(type)->alias.target;
        else if (KwTypeInfoIsNamed(type))
            type = KwTypeInfoRecordOf(type)->named.bound;
        else
            return false;
    }
    return false;
}

extern "C" bool KwNamedTypeInfoBind(KwTypeInfoRef named_type, KwTypeInfoRef target) {
    KwTypeInfoRecord* self = KwTypeInfoRecordOf(named_type);
    if (self->named.bound != nullptr) {
        KwValueRef target_name = TargetName(target);
        if (target_name == nullptr) // an anonymous target: leave its part out
            return KwErrorThrowGenericWithMessage(
                KwSTR("Can't bind typeinfo: already bound to %{self}"), "self", self->named.name,
                nullptr);
        return KwErrorThrowGenericWithMessage(
            KwSTR("Can't bind typeinfo %{name}: already bound to %{self}"), "name", target_name,
            "self", self->named.name, nullptr);
    }
    if (ReachesThroughNames(target, named_type)) // resolution would never end
        return KwErrorThrowGenericWithMessage(
            KwSTR("Can't bind typeinfo %{self}: it would be bound to itself"), "self",
            self->named.name, nullptr);
    self->named.bound = KwValueRetain(target);
    return true;
}

extern "C" bool KwNamedTypeInfoUnbind(KwTypeInfoRef named_type) {
    KwTypeInfoRecord* self = KwTypeInfoRecordOf(named_type);
    if (self->named.bound == nullptr)
        return KwErrorThrowGeneric(KwSTR("Can't unbind typeinfo: not bound"));
    KwValueRelease(self->named.bound);
    self->named.bound = nullptr;
    return true;
}

static bool ThrowNotBound() {
    return KwErrorThrowGeneric(KwSTR("Can't resolve typeinfo: not bound"));
}

extern "C" bool KwNamedTypeInfoResolve(KwTypeInfoRef type, KwTypeInfoRef& r_bound_type) {
    KwTypeInfoRef bound = KwTypeInfoRecordOf(type)->named.bound;
    if (bound == nullptr)
        return ThrowNotBound();
    r_bound_type = bound;
    return true;
}

bool KwTypeInfoBindNewNamedAndRelease(KwNameRef name, KwTypeInfoRef anonymous,
                                      KwTypeInfoRef& r_type) {
    KwTypeInfoRef named;
    if (!KwNamedTypeInfoCreate(name, named)) {
        KwValueRelease(anonymous);
        return false;
    }
    bool bound = KwNamedTypeInfoBind(named, anonymous);
    KwValueRelease(anonymous);
    if (!bound) {
        KwValueRelease(named);
        return false;
    }
    r_type = named;
    return true;
}

extern "C" KwNameRef KwAliasTypeInfoGetName(KwTypeInfoRef type) {
    return KwTypeInfoRecordOf(type)->alias.name;
}

extern "C" KwTypeInfoRef KwAliasTypeInfoGetTarget(KwTypeInfoRef type) {
    return KwTypeInfoRecordOf(type)->alias.target;
}

extern "C" KwNameRef KwNamedTypeInfoGetName(KwTypeInfoRef type) {
    return KwTypeInfoRecordOf(type)->named.name;
}

extern "C" bool KwNamedTypeInfoIsBound(KwTypeInfoRef type) {
    return KwTypeInfoRecordOf(type)->named.bound != nullptr;
}

extern "C" KwTypeInfoRef KwNamedTypeInfoGetBoundTypeInfo(KwTypeInfoRef type) {
    return KwTypeInfoRecordOf(type)->named.bound;
}

// An optional type is never the base of another: optional-of-optional is the optional itself.
extern "C" bool KwOptionalTypeInfoCreate(KwTypeInfoRef base, KwTypeInfoRef& r_type) {
    if (KwTypeInfoIsOptional(base)) {
        r_type = KwValueRetain(base);
        return true;
    }
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindOptional, record))
        return false;
    record->optional.base = KwValueRetain(base);
    return KwTypeInfoInterAndRelease(record, r_type);
}

extern "C" KwTypeInfoRef KwOptionalTypeInfoGetBaseTypeInfo(KwTypeInfoRef type) {
    return KwTypeInfoRecordOf(type)->optional.base;
}

static KwTypeInfoRef SkipAliases(KwTypeInfoRef type) {
    while (KwTypeInfoIsAlias(type))
        type = KwTypeInfoRecordOf(type)->alias.target;
    return type;
}

KwTypeInfoRef KwTypeInfoResolveQuietly(KwTypeInfoRef type) {
    for (type = SkipAliases(type); KwTypeInfoIsNamed(type);) {
        KwTypeInfoRef bound = KwTypeInfoRecordOf(type)->named.bound;
        if (bound == nullptr)
            return nullptr;
        type = SkipAliases(bound);
    }
    return type;
}

extern "C" bool KwTypeInfoResolve(KwTypeInfoRef type, KwResolvedTypeInfo& r_resolved) {
    type = SkipAliases(type);
    if (KwTypeInfoIsNamed(type)) {
        KwTypeInfoRef bound = KwTypeInfoRecordOf(type)->named.bound;
        if (bound == nullptr)
            return ThrowNotBound();
        r_resolved = {0, type, bound};
        return true;
    }
    if (KwTypeInfoIsOptional(type)) {
        if (!KwTypeInfoResolve(KwTypeInfoRecordOf(type)->optional.base, r_resolved))
            return false;
        r_resolved.is_optional |= 1;
        return true;
    }
    r_resolved = {0, nullptr, type};
    return true;
}
