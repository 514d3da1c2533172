// Handler type infos: creation, the signature accessors and the call layouts they keep.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string.h"
#include "typeinfo-internal.h"

static bool CreateHandlerType(const KwHandlerTypeFieldInfo* parameters, index_t parameter_count,
                              KwTypeInfoRef return_type, uint32_t extra_flags,
                              KwTypeInfoRef& r_type) {
    uindex_t count = 0;
    if (parameter_count >= 0)
        count = uindex_t(parameter_count);
    else
        while (parameters[count].type != nullptr)
            count++;
    for (uindex_t i = 0; i < count; i++) {
        if (parameters[i].type == nullptr)
            return KwErrorThrowGeneric(
                KwSTR("Can't create typeinfo: handler parameter without type"));
        if (parameters[i].mode > kKwHandlerTypeFieldModeInOut)
            return KwErrorThrowGeneric(
                KwSTR("Can't create typeinfo: invalid handler parameter mode"));
    }

    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindHandler, record))
        return false;
    record->flags |= extra_flags;
    if (count > 0 && !KwMemoryNewArray(count, record->handler.parameters)) {
        KwValueRelease(record);
        return false;
    }
    for (uindex_t i = 0; i < count; i++)
        record->handler.parameters[i] = {KwValueRetain(parameters[i].type), parameters[i].mode};
    record->handler.parameter_count = count;
    record->handler.return_type =
        KwValueRetain(return_type != nullptr ? return_type : kKwNullTypeInfo);
    return KwTypeInfoInterAndRelease(record, r_type);
}

extern "C" bool KwHandlerTypeInfoCreate(const KwHandlerTypeFieldInfo* parameters,
                                        index_t parameter_count, KwTypeInfoRef return_type,
                                        KwTypeInfoRef& r_type) {
    return CreateHandlerType(parameters, parameter_count, return_type, 0, r_type);
}

extern "C" bool KwForeignHandlerTypeInfoCreate(const KwHandlerTypeFieldInfo* parameters,
                                               index_t parameter_count, KwTypeInfoRef return_type,
                                               KwTypeInfoRef& r_type) {
    return CreateHandlerType(parameters, parameter_count, return_type,
                             kKwTypeInfoFlagForeignHandler, r_type);
}

void KwTypeInfoDestroyHandlerLayouts(KwTypeInfoRecord* record) {
    for (KwHandlerTypeInfoLayout* layout = record->handler.layouts; layout != nullptr;) {
        KwHandlerTypeInfoLayout* next = layout->next;
        KwMemoryDelete(layout);
        layout = next;
    }
    KwMemoryDeleteArray(record->handler.layout_types);
}

// The handler type behind a named or alias argument, or null when there is none.
static KwTypeInfoRecord* HandlerTypeOf(KwTypeInfoRef type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr || !KwTypeInfoIsHandler(concrete))
        return nullptr;
    return KwTypeInfoRecordOf(concrete);
}

static const KwHandlerTypeFieldInfo* ParameterAt(KwTypeInfoRef type, uindex_t index) {
    KwTypeInfoRecord* self = HandlerTypeOf(type);
    if (self == nullptr || index >= self->handler.parameter_count)
        return nullptr;
    return &self->handler.parameters[index];
}

extern "C" bool KwHandlerTypeInfoIsForeign(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = HandlerTypeOf(type);
    return self != nullptr && (self->flags & kKwTypeInfoFlagForeignHandler) != 0;
}

extern "C" KwTypeInfoRef KwHandlerTypeInfoGetReturnType(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = HandlerTypeOf(type);
    return self != nullptr ? self->handler.return_type : nullptr;
}

extern "C" uindex_t KwHandlerTypeInfoGetParameterCount(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = HandlerTypeOf(type);
    return self != nullptr ? self->handler.parameter_count : 0;
}

extern "C" KwHandlerTypeFieldMode KwHandlerTypeInfoGetParameterMode(KwTypeInfoRef type,
                                                                    uindex_t index) {
    const KwHandlerTypeFieldInfo* parameter = ParameterAt(type, index);
    return parameter != nullptr ? parameter->mode : kKwHandlerTypeFieldModeIn;
}

extern "C" KwTypeInfoRef KwHandlerTypeInfoGetParameterType(KwTypeInfoRef type, uindex_t index) {
    const KwHandlerTypeFieldInfo* parameter = ParameterAt(type, index);
    return parameter != nullptr ? parameter->type : nullptr;
}
