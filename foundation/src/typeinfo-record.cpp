// Record type infos: creation and the field sequence over a type and its bases.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string.h"
#include "typeinfo-internal.h"

// The base as stored: none is kKwNullTypeInfo, a named (or alias) base its bound record type.
static bool ResolveRecordBase(KwTypeInfoRef base, KwTypeInfoRef& r_base) {
    // Null and kKwNullTypeInfo both end up as kKwNullTypeInfo, so two records without a base hold
    // the same pointer and can compare equal when they are interned.
    if (base == nullptr || base == kKwNullTypeInfo) {
        r_base = kKwNullTypeInfo;
        return true;
    }
    KwResolvedTypeInfo resolved;
    if (!KwTypeInfoResolve(base, resolved))
        return false;
    // The record behind the name is stored, not the name itself. BaseLevelOf resolves nothing, so
    // a stored name would end its walk early and hide the inherited fields.
    base = resolved.type;
    if (resolved.is_optional || !KwTypeInfoIsRecord(base))
        return KwErrorThrowGeneric(
            KwSTR("Can't create typeinfo: record base type is not a record"));
    r_base = base;
    return true;
}

extern "C" bool KwRecordTypeInfoCreate(const KwRecordTypeFieldInfo* fields, index_t field_count,
                                       KwTypeInfoRef base_type, KwTypeInfoRef& r_type) {
    // A negative field_count means the array ends at the first null name: fields named x, y, null
    // give a count of 2. With a count of 0 the array is never read.
    uindex_t count = 0;
    if (field_count >= 0)
        count = uindex_t(field_count);
    else
        while (fields[count].name != nullptr)
            count++;
    // In a counted array a null name is an error, not an end. The check runs before anything is
    // allocated, so a bad field leaves nothing to undo.
    for (uindex_t i = 0; i < count; i++)
        if (fields[i].name == nullptr || fields[i].type == nullptr)
            return KwErrorThrowGeneric(
                KwSTR("Can't create typeinfo: record field without name or type"));

    KwTypeInfoRef base = nullptr;
    if (!ResolveRecordBase(base_type, base))
        return false;
    KwTypeInfoRecord* record;
    if (!KwTypeInfoCreateOfKind(kKwTypeInfoKindRecord, record))
        return false;
    if (count > 0 && !KwMemoryNewArray(count, record->record.fields)) {
        KwValueRelease(record);
        return false;
    }
    // The record takes its own reference to each name and type, which DestroyRecordFields gives
    // back; the caller keeps its array and its references.
    for (uindex_t i = 0; i < count; i++) {
        record->record.fields[i].name = KwValueRetain(fields[i].name);
        record->record.fields[i].type = KwValueRetain(fields[i].type);
    }
    record->record.field_count = count;
    record->record.base = KwValueRetain(base);
    return KwTypeInfoInterAndRelease(record, r_type);
}

// The record type behind a named or alias argument, or null when there is none.
static KwTypeInfoRecord* RecordTypeOf(KwTypeInfoRef type) {
    KwTypeInfoRef concrete = KwTypeInfoResolveQuietly(type);
    if (concrete == nullptr || !KwTypeInfoIsRecord(concrete))
        return nullptr;
    return KwTypeInfoRecordOf(concrete);
}

// A stored base is either a record or kKwNullTypeInfo, and the latter ends every walk over the
// levels.
static KwTypeInfoRecord* BaseLevelOf(const KwTypeInfoRecord* level) {
    KwTypeInfoRef base = level->record.base;
    return base != nullptr && KwTypeInfoIsRecord(base) ? KwTypeInfoRecordOf(base) : nullptr;
}

// Gives the direct base without adding a reference. A record without a base answers
// kKwNullTypeInfo, a type that is no record answers null.
extern "C" KwTypeInfoRef KwRecordTypeInfoGetBaseType(KwTypeInfoRef type) {
    KwTypeInfoRecord* self = RecordTypeOf(type);
    return self != nullptr ? self->record.base : nullptr;
}

extern "C" uindex_t KwRecordTypeInfoGetFieldCount(KwTypeInfoRef type) {
    uindex_t total = 0;
    for (KwTypeInfoRecord* level = RecordTypeOf(type); level != nullptr; level = BaseLevelOf(level))
        total += level->record.field_count;
    return total;
}

// Walks from the type towards its bases; `below` counts the fields of the levels not yet passed.
static const KwRecordTypeFieldInfo* FieldAt(KwTypeInfoRef type, uindex_t index) {
    // Base fields take the lowest indices. With 3 base and 2 own fields, index 4 stops at the type
    // itself, where below is 3, and gives its fields[1]; index 1 goes on to the base, where below
    // is 0, and gives that level's fields[1].
    uindex_t below = KwRecordTypeInfoGetFieldCount(type);
    if (index >= below)
        return nullptr;
    for (KwTypeInfoRecord* level = RecordTypeOf(type); level != nullptr;
         level = BaseLevelOf(level)) {
        below -= level->record.field_count;
        if (index >= below)
            return &level->record.fields[index - below];
    }
    return nullptr;
}

extern "C" KwNameRef KwRecordTypeInfoGetFieldName(KwTypeInfoRef type, uindex_t index) {
    const KwRecordTypeFieldInfo* field = FieldAt(type, index);
    return field != nullptr ? field->name : nullptr;
}

extern "C" KwTypeInfoRef KwRecordTypeInfoGetFieldType(KwTypeInfoRef type, uindex_t index) {
    const KwRecordTypeFieldInfo* field = FieldAt(type, index);
    return field != nullptr ? field->type : nullptr;
}

// False covers both a type that doesn't conform and one that can't be resolved.
extern "C" bool KwRecordTypeInfoIsDerivedFrom(KwTypeInfoRef type, KwTypeInfoRef base_type) {
    KwResolvedTypeInfo source, target;
    return KwTypeInfoResolve(type, source) && KwTypeInfoResolve(base_type, target) &&
           KwResolvedTypeInfoConforms(source, target);
}
