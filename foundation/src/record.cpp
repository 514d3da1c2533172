// Record values: one value per field of a record type, checked against the field types.
#include "foundation-array.h"
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-record.h"
#include "foundation-string.h"
#include "foundation-typeinfo.h"
#include "modules.h"
#include "value-internal.h"

enum : uint32_t { kRecordFlagMutable = 1 };

struct KwRecordRecord : __KwRecord {
    KwTypeInfoRef type;
    KwValueRef* values;
    uindex_t value_count; // at least the type's field count; a record reused as its base keeps all
};

static KwRecordRecord* RecordOf(KwRecordRef record) {
    return static_cast<KwRecordRecord*>(record);
}

static uindex_t FieldCount(KwRecordRef record) {
    return KwRecordTypeInfoGetFieldCount(RecordOf(record)->type);
}

static bool ThrowNotEnoughFields() {
    return KwErrorThrowGenericWithMessage(KwSTR("record does not conform to target type: not enough fields"),
                                          nullptr);
}

static bool CheckField(KwTypeInfoRef type, uindex_t index, KwValueRef value) {
    KwTypeInfoRef field_type = KwRecordTypeInfoGetFieldType(type, index);
    if (KwTypeInfoConforms(KwValueGetTypeInfo(value), field_type))
        return true;
    return KwErrorThrowGenericWithMessage(KwSTR("record field %{field} does not conform to target type %{type}"),
                                          "field", value, "type", static_cast<KwValueRef>(field_type), nullptr);
}

// Level by level from the deepest base, so a short vector is reported at the first level it
// cannot fill, after the fields below it were checked.
static bool CheckValues(KwTypeInfoRef type, const KwValueRef* values, uindex_t count) {
    KwTypeInfoRef levels[64];
    uindex_t depth = 0;
    for (KwTypeInfoRef level = type; level != kKwNullTypeInfo && depth < 64;
         level = KwRecordTypeInfoGetBaseType(level))
        levels[depth++] = level;
    uindex_t offset = 0;
    while (depth > 0) {
        uindex_t end = KwRecordTypeInfoGetFieldCount(levels[--depth]);
        if (count < end)
            return ThrowNotEnoughFields();
        for (; offset < end; offset++)
            if (!CheckField(type, offset, values[offset]))
                return false;
    }
    return true;
}

static bool CreateRecord(KwTypeInfoRef type, uindex_t count, KwRecordRecord*& r_record) {
    KwRecordRecord* record;
    if (!KwValueCreateOfKind(kKwValueTypeCodeRecord, record))
        return false;
    if (!KwMemoryNewArray(count, record->values)) {
        KwMemoryDelete(record);
        return false;
    }
    record->type = KwValueRetain(type);
    record->value_count = count;
    r_record = record;
    return true;
}

extern "C" bool KwRecordCreate(KwTypeInfoRef record_type, const KwValueRef* values, uindex_t value_count,
                               KwRecordRef& r_record) {
    if (!CheckValues(record_type, values, value_count))
        return false;
    uindex_t count = KwRecordTypeInfoGetFieldCount(record_type);
    KwRecordRecord* record;
    if (!CreateRecord(record_type, count, record))
        return false;
    for (uindex_t i = 0; i < count; i++)
        record->values[i] = KwValueRetain(values[i]);
    r_record = record;
    return true;
}

extern "C" bool KwRecordCreateMutable(KwTypeInfoRef record_type, KwRecordRef& r_record) {
    uindex_t count = KwRecordTypeInfoGetFieldCount(record_type);
    KwRecordRecord* record;
    if (!CreateRecord(record_type, count, record))
        return false;
    for (uindex_t i = 0; i < count; i++)
        record->values[i] = KwValueRetain(kKwNull);
    record->flags |= kRecordFlagMutable;
    r_record = record;
    return true;
}

extern "C" bool KwRecordIsMutable(KwRecordRef record) {
    return (record->flags & kRecordFlagMutable) != 0;
}

// Own fields of the type first, then its base's and on down, so a derived field hides a base one.
static bool FindField(KwTypeInfoRef type, KwNameRef name, uindex_t& r_index) {
    for (KwTypeInfoRef level = type; level != kKwNullTypeInfo; level = KwRecordTypeInfoGetBaseType(level)) {
        KwTypeInfoRef base = KwRecordTypeInfoGetBaseType(level);
        uindex_t first = base != kKwNullTypeInfo ? KwRecordTypeInfoGetFieldCount(base) : 0;
        for (uindex_t i = first; i < KwRecordTypeInfoGetFieldCount(level); i++)
            if (KwNameIsEqualTo(KwRecordTypeInfoGetFieldName(type, i), name)) {
                r_index = i;
                return true;
            }
    }
    return false;
}

extern "C" bool KwRecordFetchValue(KwRecordRef record, KwNameRef field_name, KwValueRef& r_value) {
    uindex_t index;
    if (!FindField(RecordOf(record)->type, field_name, index))
        return false;
    r_value = RecordOf(record)->values[index];
    return true;
}

extern "C" bool KwRecordStoreValue(KwRecordRef record, KwNameRef field_name, KwValueRef value) {
    KwRecordRecord* self = RecordOf(record);
    uindex_t index;
    if (!FindField(self->type, field_name, index))
        return false;
    if (!KwTypeInfoConforms(KwValueGetTypeInfo(value), KwRecordTypeInfoGetFieldType(self->type, index)))
        return KwErrorThrowGeneric(nullptr);
    KwValueRetain(value);
    KwValueRelease(self->values[index]);
    self->values[index] = value;
    return true;
}

extern "C" bool KwRecordIterate(KwRecordRef record, uindex_t& x_index, KwNameRef& r_field_name,
                                KwValueRef& r_value) {
    if (x_index >= FieldCount(record))
        return false;
    r_field_name = KwRecordTypeInfoGetFieldName(RecordOf(record)->type, x_index);
    r_value = RecordOf(record)->values[x_index];
    x_index += 1;
    return true;
}

extern "C" bool KwRecordEncodeAsArray(KwRecordRef record, KwArrayRef& r_array) {
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    uindex_t index = 0;
    KwNameRef name;
    KwValueRef value;
    while (KwRecordIterate(record, index, name, value))
        if (!KwArrayStoreValue(array, false, name, value)) {
            KwValueRelease(array);
            return false;
        }
    if (KwArrayCopyAndRelease(array, r_array))
        return true;
    KwValueRelease(array);
    return false;
}

extern "C" bool KwRecordDecodeFromArray(KwArrayRef array, KwTypeInfoRef record_type, KwRecordRef& r_record) {
    KwRecordRef record;
    if (!KwRecordCreateMutable(record_type, record))
        return false;
    uindex_t count = KwRecordTypeInfoGetFieldCount(record_type);
    for (uindex_t i = 0; i < count; i++) {
        KwNameRef name = KwRecordTypeInfoGetFieldName(record_type, i);
        KwValueRef value;
        if (!KwArrayFetchValue(array, false, name, value) || !KwRecordStoreValue(record, name, value)) {
            KwValueRelease(record);
            return false;
        }
    }
    if (KwRecordCopyAndRelease(record, r_record))
        return true;
    KwValueRelease(record);
    return false;
}

static bool Rebuild(KwRecordRef record, KwRecordRef& r_copy) {
    return KwRecordCreate(RecordOf(record)->type, RecordOf(record)->values, FieldCount(record), r_copy);
}

// The plain forms lend the argument to the AndRelease form and take it back when that fails.
template <typename... Extra>
static bool Retaining(bool (*and_release)(KwRecordRef, Extra..., KwRecordRef&), KwRecordRef record,
                      Extra... extra, KwRecordRef& r_copy) {
    KwValueRetain(record);
    if (and_release(record, extra..., r_copy))
        return true;
    KwValueRelease(record);
    return false;
}

extern "C" bool KwRecordCopyAndRelease(KwRecordRef record, KwRecordRef& r_copy) {
    if (!KwRecordIsMutable(record)) {
        r_copy = record;
        return true;
    }
    if (KwValueIsSolelyOwned(record)) {
        record->flags &= ~kRecordFlagMutable;
        r_copy = record;
        return true;
    }
    if (!Rebuild(record, r_copy))
        return false;
    KwValueRelease(record);
    return true;
}

extern "C" bool KwRecordCopy(KwRecordRef record, KwRecordRef& r_copy) {
    return Retaining(KwRecordCopyAndRelease, record, r_copy);
}

extern "C" bool KwRecordMutableCopyAndRelease(KwRecordRef record, KwRecordRef& r_copy) {
    if (!Rebuild(record, r_copy))
        return false;
    r_copy->flags |= kRecordFlagMutable;
    KwValueRelease(record);
    return true;
}

extern "C" bool KwRecordMutableCopy(KwRecordRef record, KwRecordRef& r_copy) {
    return Retaining(KwRecordMutableCopyAndRelease, record, r_copy);
}

static void ReplaceType(KwRecordRecord* record, KwTypeInfoRef type) {
    KwValueRetain(type);
    KwValueRelease(record->type);
    record->type = type;
    record->flags &= ~kRecordFlagMutable;
}

extern "C" bool KwRecordCopyAsBaseTypeAndRelease(KwRecordRef record, KwTypeInfoRef base_type,
                                                 KwRecordRef& r_copy) {
    KwRecordRecord* self = RecordOf(record);
    // The values kept must cover every field of the new type.
    if (KwRecordTypeInfoGetFieldCount(base_type) > FieldCount(record))
        return ThrowNotEnoughFields();
    if (KwValueIsSolelyOwned(record)) {
        ReplaceType(self, base_type);
        r_copy = record;
        return true;
    }
    if (!KwRecordCreate(base_type, self->values, KwRecordTypeInfoGetFieldCount(base_type), r_copy))
        return false;
    KwValueRelease(record);
    return true;
}

extern "C" bool KwRecordCopyAsBaseType(KwRecordRef record, KwTypeInfoRef base_type, KwRecordRef& r_copy) {
    return Retaining<KwTypeInfoRef>(KwRecordCopyAsBaseTypeAndRelease, record, base_type, r_copy);
}

extern "C" bool KwRecordCopyAsDerivedTypeAndRelease(KwRecordRef record, KwTypeInfoRef derived_type,
                                                    KwRecordRef& r_copy) {
    KwRecordRecord* self = RecordOf(record);
    uindex_t own_count = FieldCount(record);
    uindex_t derived_count = KwRecordTypeInfoGetFieldCount(derived_type);
    // A type with fewer fields cannot hold this record's values.
    if (derived_count < own_count)
        return ThrowNotEnoughFields();
    if (KwValueIsSolelyOwned(record)) {
        if (derived_count > self->value_count) {
            uindex_t old_count = self->value_count;
            if (!KwMemoryReallocateArray(derived_count, self->values, self->value_count))
                return false;
            for (uindex_t i = old_count; i < derived_count; i++)
                self->values[i] = KwValueRetain(kKwNull);
        }
        for (uindex_t i = own_count; i < derived_count && i < self->value_count; i++) {
            KwValueRelease(self->values[i]); // values kept from a wider type give way to null
            self->values[i] = KwValueRetain(kKwNull);
        }
        ReplaceType(self, derived_type);
        r_copy = record;
        return true;
    }
    KwRecordRef derived;
    if (!KwRecordCreateMutable(derived_type, derived))
        return false;
    for (uindex_t i = 0; i < own_count; i++) {
        KwValueRelease(RecordOf(derived)->values[i]);
        RecordOf(derived)->values[i] = KwValueRetain(self->values[i]);
    }
    if (!KwRecordCopyAndRelease(derived, r_copy)) {
        KwValueRelease(derived);
        return false;
    }
    KwValueRelease(record);
    return true;
}

extern "C" bool KwRecordCopyAsDerivedType(KwRecordRef record, KwTypeInfoRef derived_type, KwRecordRef& r_copy) {
    return Retaining<KwTypeInfoRef>(KwRecordCopyAsDerivedTypeAndRelease, record, derived_type, r_copy);
}

static void RecordDestroy(KwValueRef value) {
    KwRecordRecord* self = RecordOf(static_cast<KwRecordRef>(value));
    for (uindex_t i = 0; i < self->value_count; i++)
        KwValueRelease(self->values[i]);
    KwMemoryDeleteArray(self->values);
    KwValueRelease(self->type);
}

static bool RecordCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwRecordRef record = static_cast<KwRecordRef>(value), copy;
    if (!(release ? KwRecordCopyAndRelease(record, copy) : KwRecordCopy(record, copy)))
        return false;
    r_copy = copy;
    return true;
}

static bool RecordEqual(KwValueRef left, KwValueRef right) {
    KwRecordRecord* a = RecordOf(static_cast<KwRecordRef>(left));
    KwRecordRecord* b = RecordOf(static_cast<KwRecordRef>(right));
    if (a->type != b->type)
        return false;
    for (uindex_t i = 0; i < FieldCount(a); i++)
        if (!KwValueIsEqualTo(a->values[i], b->values[i]))
            return false;
    return true;
}

static hash_t RecordHash(KwValueRef value) {
    KwRecordRecord* self = RecordOf(static_cast<KwRecordRef>(value));
    hash_t word = KwHashPointer(self->type);
    hash_t hash = KwHashBytesStream(0, &word, sizeof word);
    for (uindex_t i = 0; i < FieldCount(self); i++) {
        word = KwValueHash(self->values[i]);
        hash = KwHashBytesStream(hash, &word, sizeof word);
    }
    return hash;
}

static KwTypeInfoRef RecordTypeInfo(KwValueRef value) {
    return RecordOf(static_cast<KwRecordRef>(value))->type;
}

bool KwRecordInitialize() {
    // Records have no description: describing one fails with nothing pending.
    KwValueRegisterKind(kKwValueTypeCodeRecord,
                        {RecordDestroy, RecordCopy, RecordEqual, RecordHash, nullptr, RecordTypeInfo});
    return true;
}

void KwRecordFinalize() {}
