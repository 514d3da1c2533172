// Property rows and the typed bridge between a row's accessors and the exec values of scripts.
#pragma once

#include "exec/exec-enum-type.h"
#include "exec/exec-value.h"

class KwExecContext;

// The form of a property's value at its getter and setter. The codes are fixed: tables name them.
enum KwPropertyType : uint32_t {
    kKwPropertyTypeAny = 0,
    kKwPropertyTypeBool = 1,
    kKwPropertyTypeInt16 = 2,
    kKwPropertyTypeInt32 = 3,
    kKwPropertyTypeUInt16 = 5,
    kKwPropertyTypeUInt32 = 8,
    kKwPropertyTypeDouble = 9,
    kKwPropertyTypeString = 11,
    kKwPropertyTypeRectangle = 14,
    kKwPropertyTypePoint = 16,
    kKwPropertyTypeSet = 22,
    kKwPropertyTypeEnum = 23,
    kKwPropertyTypeCustom = 24,
    kKwPropertyTypeOptionalUInt16 = 28,
    kKwPropertyTypeOptionalUInt32 = 29,
    kKwPropertyTypeOptionalString = 31,
    kKwPropertyTypeOptionalEnum = 35,
    kKwPropertyTypeStringLines = 38,
};

// A set value is a word of bits; each row names one bit. (The foundation already has a
// KwSetTypeInfo: its value type info.)
struct KwSetTypeRow {
    const char* name;
    uint32_t bit;
};
struct KwSetTypeRecord {
    const char* name;
    uint32_t row_count;
    const KwSetTypeRow* rows;
};

// A structured value with a text form of its own, kept in a record of `size` bytes. Parse and
// format report failure through the context; free releases what the record holds.
struct KwCustomTypeRecord {
    const char* name;
    uint32_t size;
    void (*parse)(KwExecContext& ctxt, KwStringRef text, void* r_record);
    void (*format)(KwExecContext& ctxt, const void* record, KwStringRef& r_text);
    void (*free)(KwExecContext& ctxt, void* record);
};

// The accessor of a row, stored untyped: the row's type says which signature it has. Each takes
// (context, target, value ...); the target is what the caller resolved the property on (an
// object and part, or a global property's key name) and is passed through unchanged.
//
//   type                getter outputs                      setter inputs
//   any                 KwValueRef& (owned by the caller)    KwValueRef (lent)
//   bool                bool&                                bool
//   int16, int32, enum  int32_t&                             int32_t
//   uint16, uint32, set uint32_t&                            uint32_t
//   double              double&                              double
//   string, optional    KwStringRef& (null reads as empty)   KwStringRef (lent)
//     string
//   rectangle           KwRectangle&                         KwRectangle
//   point               KwPoint&                             KwPoint
//   custom              void* record (of the type's size)    const void* record
//   optionalUInt16/32   uint32_t*& (set to null: no value)   const uint32_t* (null: empty)
//   optionalEnum        int32_t*&                            const int32_t*
//   stringLines         uint32_t& count, KwStringRef*& list  uint32_t count, const KwStringRef*
//                       (owned by the caller, freed with     (lent)
//                       delete[])
using KwPropertyAccessor = void (*)();

template <typename Function> constexpr KwPropertyAccessor KwPropertyAccess(Function function) {
    return reinterpret_cast<KwPropertyAccessor>(function);
}

// One row of a property table, object or global. type_info is the set, enum or custom record of
// rows of those types. Without has_effective the row answers the plain and the effective request
// alike; is_array marks the row of the keyed form; chunk_type is 0 for properties of the object
// itself.
struct KwPropertyInfo {
    uint32_t id;
    bool effective;
    KwPropertyType type;
    const void* type_info;
    KwPropertyAccessor getter;
    KwPropertyAccessor setter;
    bool has_effective;
    bool is_array;
    uint32_t chunk_type;
};

// Whether the row answers a request for (id, effective, is_array, chunk_type).
inline bool KwPropertyInfoMatches(const KwPropertyInfo& row, uint32_t id, bool effective,
                                  bool is_array, uint32_t chunk_type) {
    return row.id == id && (!row.has_effective || row.effective == effective) &&
           row.is_array == is_array && row.chunk_type == chunk_type;
}

// A row accessor's outcome: a failure (done false) leaves the context's status error.
void KwPropertyAccessorCheck(KwExecContext& ctxt, bool done);

// Calls the row's getter and turns what it delivers into an exec value. When the context reports
// an error after the getter, r_value is left as it was.
void KwExecFetchProperty(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                         KwExecValue& r_value);
// Consumes the value: converts, range-checks or parses it for the row's type and calls the
// setter only when that succeeded. Range failures add 453, list failures 849 and enum texts
// that match nothing 855; a failed conversion leaves only the status error.
void KwExecStoreProperty(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                         KwExecValue& x_value);

// The names of the rows whose bit is set, in row order, joined by ","; no bits give empty.
void KwExecFormatSet(KwExecContext& ctxt, const KwSetTypeRecord& type, uint32_t bits,
                     KwExecValue& r_value);
// Consumes the value. Items are compared exactly (case and spaces count) and items that match
// no row are ignored, so this raises no error of its own.
void KwExecParseSet(KwExecContext& ctxt, const KwSetTypeRecord& type, KwExecValue& x_value,
                    uint32_t& r_bits);
