// Reads, writes and releases plain records member by member, as their schema describes them.
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-stream.h"
#include "foundation-value.h"
#include "pickle-internal.h"

// Moves a plain record between memory and a stream, or frees what it owns, by walking the field
// table of its schema. KwPickleRead, KwPickleWrite and KwPickleRelease loop over the rows up to
// kKwPickleFieldKindNone and switch on the kind, while Member turns a byte offset into a typed
// reference. Arrays of records and variants call the same three functions for their elements. The
// wire holds no field names, so reading and writing must agree on member order and encoding. A
// failed read releases the record it was filling, so owned members must start out null and their
// counts zero.
template <typename T> static T& Member(void* record, size_t offset) {
    return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}

// The offset must belong to a member that really has type T, since the cast takes the caller's
// word for it.
template <typename T> static const T& Member(const void* record, size_t offset) {
    return *reinterpret_cast<const T*>(static_cast<const char*>(record) + offset);
}

// A range test, so the enumerators from Byte to VariantArray must be just the kinds that ReadField
// and WriteField handle. A wire kind placed outside the range would be missing from
// MinimumWireBytes.
static bool IsSerialisedKind(KwPickleFieldKind kind) {
    return kind >= kKwPickleFieldKindByte && kind <= kKwPickleFieldKindVariantArray;
}

// Every serialised member takes at least one byte, so this bounds how many records of the
// schema the rest of the input can hold (a schema of no members still counts one byte each).
static size_t MinimumWireBytes(const KwPickleRecordInfo* info) {
    size_t bytes = 0;
    for (const KwPickleFieldInfo* field = info->fields; field->kind != kKwPickleFieldKindNone; field++)
        if (IsSerialisedKind(field->kind))
            bytes += 1;
    // Three serialised members and one other give 3, so 30 remaining bytes cannot hold more than
    // 10 records. A result of 0 would put no limit on the count.
    return bytes == 0 ? 1 : bytes;
}

// Searches up to the row whose kind is -1. Other negative kinds are skipped, because the cast
// would otherwise let -2 match 0xFFFFFFFE. If two rows share a kind the first one wins, and
// callers take null to mean an unknown kind.
static const KwPickleRecordInfo* FindVariant(const KwPickleVariantInfo* variant, uint32_t kind) {
    for (const KwPickleVariantCase* row = variant->cases; row->kind != -1; row++)
        if (row->kind >= 0 && uint32_t(row->kind) == kind)
            return row->record_info;
    return nullptr;
}

// A counted array member: the count is stored only with its block, so a release after a failed
// allocation finds a consistent pair.
static bool ReadArrayStorage(KwStreamRef stream, const KwPickleFieldInfo& field, void* record,
                             size_t element_size, size_t min_wire_bytes, uint32_t& r_count) {
    uint32_t count;
    void* block;
    // The count has to pass its limit before it is used to size an allocation.
    if (!KwPickleReadCount(stream, min_wire_bytes, count) ||
        !KwPickleAllocateElements(count, element_size, block))
        return false;
    // From here the record owns the block, although no element has been read. If one fails later,
    // the release in KwPickleRead finds the block through this member and, for elements that own
    // something, walks all of them, so unread elements must already be zero.
    Member<void*>(record, field.offset) = block;
    Member<uint32_t>(record, field.count_offset) = count;
    r_count = count;
    return true;
}

// One loop for the element types whose reader fits this signature, each counted as at least one
// wire byte. On failure it just returns, because the enclosing KwPickleRead frees the block and
// the elements read so far.
template <typename T, bool (*ReadElement)(KwStreamRef, T&)>
static bool ReadElements(KwStreamRef stream, const KwPickleFieldInfo& field, void* record) {
    uint32_t count;
    if (!ReadArrayStorage(stream, field, record, sizeof(T), 1, count))
        return false;
    T* elements = Member<T*>(record, field.offset);
    for (uint32_t i = 0; i < count; i++)
        if (!ReadElement(stream, elements[i]))
            return false;
    return true;
}

// Elements lie inline, info->size bytes apart. If element 1 of 3 fails, its own KwPickleRead
// releases it, and then the outer call releases all three; that works because a release leaves
// null members behind.
static bool ReadRecordArray(KwStreamRef stream, const KwPickleFieldInfo& field, void* record) {
    const KwPickleRecordInfo* info = field.schema.record;
    uint32_t count;
    if (!ReadArrayStorage(stream, field, record, info->size, MinimumWireBytes(info), count))
        return false;
    char* elements = Member<char*>(record, field.offset);
    for (uint32_t i = 0; i < count; i++)
        if (!KwPickleRead(stream, info, elements + size_t(i) * info->size))
            return false;
    return true;
}

// The kind comes first on the wire, since it selects the schema for the bytes that follow.
// r_element is set only on success, so ReleaseElements does not find a freed element in the slot.
static bool ReadVariant(KwStreamRef stream, const KwPickleVariantInfo* variant, void*& r_element) {
    uint32_t kind;
    // The largest kind accepted is 0x7FFFFFFE, which is still positive as a signed 32-bit integer,
    // like the kinds in the rows.
    if (!KwPickleReadUInt(stream, kind) || kind >= 0x7FFFFFFFu)
        return false;
    const KwPickleRecordInfo* info = FindVariant(variant, kind);
    if (info == nullptr)
        return false;
    void* element;
    if (!KwMemoryNew(info->size, element))
        return false;
    // The failed read has already released the members, so only the block is left to free.
    if (!KwPickleRead(stream, info, element)) {
        KwMemoryDelete(element);
        return false;
    }
    // Stored after the members, so it replaces anything the schema put at kind_offset.
    // WriteVariantArray and ReleaseElements find the schema again through this value.
    Member<uint32_t>(element, variant->kind_offset) = kind;
    r_element = element;
    return true;
}

// The block holds pointers, with a separate allocation for each element, as the cases can differ
// in size. The kind alone takes a byte, hence the minimum of 1.
static bool ReadVariantArray(KwStreamRef stream, const KwPickleFieldInfo& field, void* record) {
    uint32_t count;
    if (!ReadArrayStorage(stream, field, record, sizeof(void*), 1, count))
        return false;
    void** elements = Member<void**>(record, field.offset);
    for (uint32_t i = 0; i < count; i++)
        if (!ReadVariant(stream, field.schema.variant, elements[i]))
            return false;
    return true;
}

// Each case must consume what the same case in WriteField produces, or the members after it would
// be read from the wrong position.
static bool ReadField(KwStreamRef stream, const KwPickleFieldInfo& field, void* record) {
    switch (field.kind) {
    case kKwPickleFieldKindByte:
        return KwStreamReadUInt8(stream, Member<uint8_t>(record, field.offset));
    case kKwPickleFieldKindUIndex:
    case kKwPickleFieldKindEnum:
        return KwPickleReadUInt(stream, Member<uint32_t>(record, field.offset));
    case kKwPickleFieldKindValueRef:
        return KwPickleReadValue(stream, Member<KwValueRef>(record, field.offset));
    case kKwPickleFieldKindStringRef:
        return KwPickleReadString(stream, Member<KwStringRef>(record, field.offset));
    case kKwPickleFieldKindNameRef:
        return KwPickleReadName(stream, Member<KwNameRef>(record, field.offset));
    case kKwPickleFieldKindTypeInfoRef:
        return KwPickleReadTaggedTypeInfo(stream, Member<KwTypeInfoRef>(record, field.offset));
    case kKwPickleFieldKindBytes: {
        // Locals take the result, so that pointer and count change together and only on success.
        uint8_t* bytes;
        uint32_t count;
        if (!KwPickleReadBytes(stream, bytes, count))
            return false;
        Member<uint8_t*>(record, field.offset) = bytes;
        Member<uint32_t>(record, field.count_offset) = count;
        return true;
    }
    case kKwPickleFieldKindUIndexArray:
        return ReadElements<uint32_t, KwPickleReadUInt>(stream, field, record);
    case kKwPickleFieldKindValueRefArray:
        return ReadElements<KwValueRef, KwPickleReadValue>(stream, field, record);
    case kKwPickleFieldKindNameRefArray:
        return ReadElements<KwNameRef, KwPickleReadName>(stream, field, record);
    case kKwPickleFieldKindTypeInfoRefArray:
        return ReadElements<KwTypeInfoRef, KwPickleReadTaggedTypeInfo>(stream, field, record);
    case kKwPickleFieldKindRecordArray:
        return ReadRecordArray(stream, field, record);
    case kKwPickleFieldKindVariantArray:
        return ReadVariantArray(stream, field, record);
    // Other kinds take no input, and the member keeps the value it had.
    default:
        return true;
    }
}

// Members are read in table order, so reordering the rows changes the format. The release on
// failure covers the whole record, including members not reached yet. Afterwards the owned members
// are null and a further release does no harm, but bytes, integers and enums keep what was read.
extern "C" bool KwPickleRead(KwStreamRef stream, const KwPickleRecordInfo* info, void* record) {
    for (const KwPickleFieldInfo* field = info->fields; field->kind != kKwPickleFieldKindNone; field++)
        if (!ReadField(stream, *field, record)) {
            KwPickleRelease(info, record);
            return false;
        }
    return true;
}

// Gives names the signature that WriteElements needs. The string goes out without a value tag, as
// in WriteField.
static bool WriteNameString(KwStreamRef stream, KwNameRef name) {
    return KwPickleWriteString(stream, KwNameGetString(name));
}

// The count precedes the elements, as ReadElements expects. With a count of 0 the pointer is not
// followed, so an empty array may be null.
template <typename T, bool (*WriteElement)(KwStreamRef, T)>
static bool WriteElements(KwStreamRef stream, const KwPickleFieldInfo& field, const void* record) {
    uint32_t count = Member<uint32_t>(record, field.count_offset);
    const T* elements = Member<T*>(record, field.offset);
    if (!KwPickleWriteUInt(stream, count))
        return false;
    for (uint32_t i = 0; i < count; i++)
        if (!WriteElement(stream, elements[i]))
            return false;
    return true;
}

static bool WriteRecordArray(KwStreamRef stream, const KwPickleFieldInfo& field, const void* record) {
    const KwPickleRecordInfo* info = field.schema.record;
    uint32_t count = Member<uint32_t>(record, field.count_offset);
    const char* elements = Member<char*>(record, field.offset);
    if (!KwPickleWriteUInt(stream, count))
        return false;
    // The stride is the one ReadRecordArray uses: with a size of 24, element 2 begins at byte 48.
    for (uint32_t i = 0; i < count; i++)
        if (!KwPickleWrite(stream, info, elements + size_t(i) * info->size))
            return false;
    return true;
}

static bool WriteVariantArray(KwStreamRef stream, const KwPickleFieldInfo& field, const void* record) {
    const KwPickleVariantInfo* variant = field.schema.variant;
    uint32_t count = Member<uint32_t>(record, field.count_offset);
    void* const* elements = Member<void**>(record, field.offset);
    if (!KwPickleWriteUInt(stream, count))
        return false;
    for (uint32_t i = 0; i < count; i++) {
        // The format has no mark for a missing element, so a null one fails the write.
        if (elements[i] == nullptr)
            return false;
        uint32_t kind = Member<uint32_t>(elements[i], variant->kind_offset);
        // The kind is looked up before it is written, so a kind without a schema does not reach
        // the stream.
        const KwPickleRecordInfo* info = FindVariant(variant, kind);
        if (info == nullptr || !KwPickleWriteUInt(stream, kind) || !KwPickleWrite(stream, info, elements[i]))
            return false;
    }
    return true;
}

static bool WriteField(KwStreamRef stream, const KwPickleFieldInfo& field, const void* record) {
    switch (field.kind) {
    case kKwPickleFieldKindByte:
        return KwStreamWriteUInt8(stream, Member<uint8_t>(record, field.offset));
    case kKwPickleFieldKindUIndex:
    case kKwPickleFieldKindEnum:
        return KwPickleWriteUInt(stream, Member<uint32_t>(record, field.offset));
    case kKwPickleFieldKindValueRef:
        return KwPickleWriteValue(stream, Member<KwValueRef>(record, field.offset));
    case kKwPickleFieldKindStringRef:
        return KwPickleWriteString(stream, Member<KwStringRef>(record, field.offset));
    case kKwPickleFieldKindNameRef:
        return WriteNameString(stream, Member<KwNameRef>(record, field.offset));
    case kKwPickleFieldKindTypeInfoRef:
        return KwPickleWriteTypeInfo(stream, Member<KwTypeInfoRef>(record, field.offset));
    case kKwPickleFieldKindBytes:
        return KwPickleWriteBytes(stream, Member<uint8_t*>(record, field.offset),
                                  Member<uint32_t>(record, field.count_offset));
    case kKwPickleFieldKindUIndexArray:
        return WriteElements<uint32_t, KwPickleWriteUInt>(stream, field, record);
    case kKwPickleFieldKindValueRefArray:
        return WriteElements<KwValueRef, KwPickleWriteValue>(stream, field, record);
    case kKwPickleFieldKindNameRefArray:
        return WriteElements<KwNameRef, WriteNameString>(stream, field, record);
    case kKwPickleFieldKindTypeInfoRefArray:
        return WriteElements<KwTypeInfoRef, KwPickleWriteTypeInfo>(stream, field, record);
    case kKwPickleFieldKindRecordArray:
        return WriteRecordArray(stream, field, record);
    case kKwPickleFieldKindVariantArray:
        return WriteVariantArray(stream, field, record);
    default:
        return true;
    }
}

// Stops at the first failure without taking back what is already in the stream, so the output is
// incomplete after a false return. The record itself is not changed.
extern "C" bool KwPickleWrite(KwStreamRef stream, const KwPickleRecordInfo* info, const void* record) {
    for (const KwPickleFieldInfo* field = info->fields; field->kind != kKwPickleFieldKindNone; field++)
        if (!WriteField(stream, *field, record))
            return false;
    return true;
}

// The null makes a second release harmless, which the nested failures of KwPickleRead depend on.
// Members that were never read get here as well, so KwValueRelease has to accept null.
template <typename T> static void ReleaseRef(void* record, size_t offset) {
    T& member = Member<T>(record, offset);
    KwValueRelease(member);
    member = nullptr;
}

// Does not look at the elements, so references they hold must be released before this call.
// Pointer and count are reset together to stay a consistent pair.
static void ClearArray(const KwPickleFieldInfo& field, void* record) {
    KwMemoryDelete(Member<void*>(record, field.offset));
    Member<void*>(record, field.offset) = nullptr;
    Member<uint32_t>(record, field.count_offset) = 0;
}

static void ReleaseElements(const KwPickleFieldInfo& field, void* record) {
    void* block = Member<void*>(record, field.offset);
    // Covers arrays that were never read as well as those already cleared.
    if (block == nullptr)
        return;
    uint32_t count = Member<uint32_t>(record, field.count_offset);
    for (uint32_t i = 0; i < count; i++) {
        if (field.kind == kKwPickleFieldKindRecordArray) {
            KwPickleRelease(field.schema.record, static_cast<char*>(block) + size_t(i) * field.schema.record->size);
            continue;
        }
        // Values, names and type infos are all released as a KwValueRef, so one branch serves
        // their arrays.
        if (field.kind != kKwPickleFieldKindVariantArray) {
            KwValueRelease(static_cast<KwValueRef*>(block)[i]);
            continue;
        }
        void* element = static_cast<void**>(block)[i];
        // After a failed read, the slots from the failing element onwards are still null.
        if (element == nullptr)
            continue;
        // The kind is the only clue to what the element owns, so it must not change between
        // reading and release, and it is fetched before the element is freed.
        uint32_t kind = Member<uint32_t>(element, field.schema.variant->kind_offset);
        if (const KwPickleRecordInfo* info = FindVariant(field.schema.variant, kind))
            KwPickleRelease(info, element);
        KwMemoryDelete(element);
    }
    ClearArray(field, record);
}

static void ReleaseField(const KwPickleFieldInfo& field, void* record) {
    switch (field.kind) {
    case kKwPickleFieldKindValueRef:
    case kKwPickleFieldKindStringRef:
    case kKwPickleFieldKindNameRef:
    case kKwPickleFieldKindTypeInfoRef:
        ReleaseRef<KwValueRef>(record, field.offset);
        return;
    case kKwPickleFieldKindBytes:
    // Bytes and integers own nothing, so the block can go without a walk over its elements.
    case kKwPickleFieldKindUIndexArray:
        ClearArray(field, record);
        return;
    case kKwPickleFieldKindValueRefArray:
    case kKwPickleFieldKindNameRefArray:
    case kKwPickleFieldKindTypeInfoRefArray:
    case kKwPickleFieldKindRecordArray:
    case kKwPickleFieldKindVariantArray:
        ReleaseElements(field, record);
        return;
    default:
        return;
    }
}

// Drops what the members own but not the record's own memory; ReadVariant and ReleaseElements
// delete their elements themselves for that reason.
extern "C" void KwPickleRelease(const KwPickleRecordInfo* info, void* record) {
    for (const KwPickleFieldInfo* field = info->fields; field->kind != kKwPickleFieldKindNone; field++)
        ReleaseField(*field, record);
}
