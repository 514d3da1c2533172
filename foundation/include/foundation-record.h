// Record values: one value per field of a record type info, convertible to and from arrays.
#pragma once

#include "foundation-types.h"

// A record holds a vector of exactly KwRecordTypeInfoGetFieldCount(type) values, ordered as the
// type's whole field sequence: the deepest base type's fields first, then each derived level's.
// Field names compare caselessly.
extern "C" {

bool KwRecordCreate(KwTypeInfoRef record_type, const KwValueRef* values, uindex_t value_count,
                    KwRecordRef& r_record);
bool KwRecordCreateMutable(KwTypeInfoRef record_type, KwRecordRef& r_record);
bool KwRecordIsMutable(KwRecordRef record);

// Lends the field's value; false with nothing pending when the name is not a field.
bool KwRecordFetchValue(KwRecordRef record, KwNameRef field_name, KwValueRef& r_value);
// The record must be mutable (not tested). The value must conform to the field's type.
bool KwRecordStoreValue(KwRecordRef record, KwNameRef field_name, KwValueRef value);
// Lends the field name and value at x_index (start at 0) and advances; false past the last field.
bool KwRecordIterate(KwRecordRef record, uindex_t& x_index, KwNameRef& r_field_name,
                     KwValueRef& r_value);

bool KwRecordEncodeAsArray(KwRecordRef record, KwArrayRef& r_array);
// False with nothing pending when a field is missing from the array.
bool KwRecordDecodeFromArray(KwArrayRef array, KwTypeInfoRef record_type, KwRecordRef& r_record);

bool KwRecordCopy(KwRecordRef record, KwRecordRef& r_copy);
bool KwRecordCopyAndRelease(KwRecordRef record, KwRecordRef& r_copy);
bool KwRecordMutableCopy(KwRecordRef record, KwRecordRef& r_copy);
bool KwRecordMutableCopyAndRelease(KwRecordRef record, KwRecordRef& r_copy);
bool KwRecordCopyAsBaseType(KwRecordRef record, KwTypeInfoRef base_type, KwRecordRef& r_copy);
bool KwRecordCopyAsBaseTypeAndRelease(KwRecordRef record, KwTypeInfoRef base_type,
                                      KwRecordRef& r_copy);
bool KwRecordCopyAsDerivedType(KwRecordRef record, KwTypeInfoRef derived_type,
                               KwRecordRef& r_copy);
bool KwRecordCopyAsDerivedTypeAndRelease(KwRecordRef record, KwTypeInfoRef derived_type,
                                         KwRecordRef& r_copy);
}
