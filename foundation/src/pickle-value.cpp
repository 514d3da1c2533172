// Tagged values in pickles: the shared constants, numbers, names, strings, data, arrays and lists.
#include "foundation-array.h"
#include "foundation-data.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-number.h"
#include "foundation-proper-list.h"
#include "foundation-stream.h"
#include "foundation-value.h"
#include "pickle-internal.h"

// Turns values into a tag byte with an optional payload, and back. KwPickleReadValue switches on
// the tag and KwPickleWriteValue on the type code, and both hand over to helpers for the larger
// types. Arrays and proper lists call them again for their elements, while type infos go to
// KwPickleReadTypeInfo and KwPickleWriteTypeInfo. A successful read gives the caller one reference
// in r_value; a failed one releases what it had built so far. Null, the booleans and the numbers
// 0, 1 and -1 are written as a tag alone.
static bool ReadInteger(KwStreamRef stream, bool negative, KwValueRef& r_value) {
    uint32_t magnitude;
    if (!KwPickleReadUInt(stream, magnitude))
        return false;
    // Only what a 32-bit integer holds; anything larger is malformed.
    if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
        return false;
    // Negating in unsigned arithmetic avoids signed overflow at the lower limit. A magnitude of 5
    // becomes 0xFFFFFFFB, which is -5, and 0x80000000 stays as it is and becomes -2147483648.
    int32_t integer = negative ? int32_t(0u - magnitude) : int32_t(magnitude);
    KwNumberRef number;
    if (!KwNumberCreateWithInteger(integer, number))
        return false;
    r_value = number;
    return true;
}

static bool ReadReal(KwStreamRef stream, KwValueRef& r_value) {
    double real;
    KwNumberRef number;
    if (!KwStreamReadDouble(stream, real) || !KwNumberCreateWithReal(real, number))
        return false;
    r_value = number;
    return true;
}

static bool ReadData(KwStreamRef stream, KwValueRef& r_value) {
    uint8_t* bytes;
    uint32_t count;
    if (!KwPickleReadBytes(stream, bytes, count))
        return false;
    KwDataRef data;
    bool created = KwDataCreateWithBytes(bytes, count, data);
    // The block is freed whether or not the data was created.
    KwMemoryDelete(bytes);
    if (created)
        r_value = data;
    return created;
}

// Stops at the first bad entry and leaves the array to the caller, with the entries stored so far
// still in it.
static bool ReadArrayEntries(KwStreamRef stream, KwArrayRef array, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        KwNameRef key;
        if (!KwPickleReadName(stream, key))
            return false;
        KwValueRef element;
        bool stored = KwPickleReadValue(stream, element);
        // An element exists only if its read succeeded, so it is released in here, while the key
        // is released on both paths. The array keeps its entries through its own references.
        if (stored) {
            stored = KwArrayStoreValue(array, true, key, element);
            KwValueRelease(element);
        }
        KwValueRelease(key);
        if (!stored)
            return false;
    }
    return true;
}

static bool ReadArray(KwStreamRef stream, KwValueRef& r_value) {
    uint32_t count;
    KwArrayRef array;
    // An entry is a key and a value of at least a byte each, hence the minimum of 2. The count is
    // read first, so a bad one fails before there is an array to release.
    if (!KwPickleReadCount(stream, 2, count) || !KwArrayCreateMutable(array))
        return false;
    KwArrayRef result;
    // The mutable array is given up only when KwArrayCopyAndRelease succeeds. If the entries or
    // the copy fail, it is still held here and has to be released.
    if (!ReadArrayEntries(stream, array, count) || !KwArrayCopyAndRelease(array, result)) {
        KwValueRelease(array);
        return false;
    }
    r_value = result;
    return true;
}

static bool ReadProperList(KwStreamRef stream, KwValueRef& r_value) {
    uint32_t count;
    void* block;
    if (!KwPickleReadCount(stream, 1, count) ||
        !KwPickleAllocateElements(count, sizeof(KwValueRef), block))
        return false;
    KwValueRef* elements = static_cast<KwValueRef*>(block);
    uint32_t read = 0;
    // read counts the elements that hold a reference. If the third of five fails, read stays at 2
    // and the cleanup releases elements 0 and 1.
    while (read < count && KwPickleReadValue(stream, elements[read]))
        read += 1;
    KwProperListRef list;
    // On success the list takes over the vector and its references, so neither may be released
    // here. If creation fails, both still belong to this function and the code below frees them.
    if (read == count && KwProperListCreateTakingVector(elements, read, list)) {
        r_value = list;
        return true;
    }
    for (uint32_t i = 0; i < read; i++)
        KwValueRelease(elements[i]);
    KwMemoryDelete(elements);
    return false;
}

// The constants are retained, so that callers release them like any newly created value.
static bool Shared(KwValueRef value, KwValueRef& r_value) {
    r_value = KwValueRetain(value);
    return true;
}

// made has to be a reference. Callers pass the reading call and the variable it fills as arguments
// of one call, and their order of evaluation is not fixed; by value, the pointer might be copied
// before the read sets it. It is looked at only if ok is true.
template <typename T> static bool Produced(bool ok, T* const& made, KwValueRef& r_value) {
    if (ok)
        r_value = made;
    return ok;
}

bool KwPickleReadValue(KwStreamRef stream, KwValueRef& r_value) {
    uint8_t tag;
    if (!KwStreamReadUInt8(stream, tag))
        return false;
    // The shared constants need no payload, so their cases read nothing beyond the tag.
    switch (tag) {
    case kKwPickleValueTagNull:
        return Shared(kKwNull, r_value);
    case kKwPickleValueTagTrue:
        return Shared(kKwTrue, r_value);
    case kKwPickleValueTagFalse:
        return Shared(kKwFalse, r_value);
    // Reals 0.0, 1.0 and -1.0 read back as the shared integers.
    case kKwPickleValueTagIntegerZero:
    case kKwPickleValueTagRealZero:
        return Shared(kKwZero, r_value);
    case kKwPickleValueTagIntegerOne:
    case kKwPickleValueTagRealOne:
        return Shared(kKwOne, r_value);
    case kKwPickleValueTagIntegerMinusOne:
    case kKwPickleValueTagRealMinusOne:
        return Shared(kKwMinusOne, r_value);
    case kKwPickleValueTagIntegerPositive:
        return ReadInteger(stream, false, r_value);
    case kKwPickleValueTagIntegerNegative:
        return ReadInteger(stream, true, r_value);
    case kKwPickleValueTagReal:
        return ReadReal(stream, r_value);
    case kKwPickleValueTagName: {
        KwNameRef name;
        return Produced(KwPickleReadName(stream, name), name, r_value);
    }
    case kKwPickleValueTagString: {
        KwStringRef string;
        return Produced(KwPickleReadString(stream, string), string, r_value);
    }
    case kKwPickleValueTagData:
        return ReadData(stream, r_value);
    case kKwPickleValueTagArray:
        return ReadArray(stream, r_value);
    case kKwPickleValueTagProperList:
        return ReadProperList(stream, r_value);
    default:
        // The type info tags form one range. Those in it that cannot be rebuilt, such as the error
        // tag, are refused by KwPickleReadTypeInfo.
        if (tag < kKwPickleValueTagAliasTypeInfo || tag > kKwPickleValueTagErrorTypeInfo)
            return false;
        KwTypeInfoRef type;
        return Produced(KwPickleReadTypeInfo(stream, tag, type), type, r_value);
    }
}

static bool WriteTag(KwStreamRef stream, KwPickleValueTag tag) {
    return KwStreamWriteUInt8(stream, tag);
}

static bool WriteNumber(KwStreamRef stream, KwNumberRef number) {
    // Integers and reals have separate tags even for 0, 1 and -1, although the reader maps both to
    // the same constants.
    if (KwNumberIsInteger(number)) {
        int32_t integer = KwNumberFetchAsInteger(number);
        if (integer == 0)
            return WriteTag(stream, kKwPickleValueTagIntegerZero);
        if (integer == 1)
            return WriteTag(stream, kKwPickleValueTagIntegerOne);
        if (integer == -1)
            return WriteTag(stream, kKwPickleValueTagIntegerMinusOne);
        if (integer > 0)
            return WriteTag(stream, kKwPickleValueTagIntegerPositive) &&
                   KwPickleWriteUInt(stream, uint32_t(integer));
        // Unsigned negation gives the magnitude for the lowest integer too: -5 gives 5, and
        // -2147483648 gives 0x80000000, the largest magnitude ReadInteger accepts for a negative
        // number.
        return WriteTag(stream, kKwPickleValueTagIntegerNegative) &&
               KwPickleWriteUInt(stream, 0u - uint32_t(integer));
    }
    double real = KwNumberFetchAsReal(number);
    if (real == 0.0) // negative zero too
        return WriteTag(stream, kKwPickleValueTagRealZero);
    if (real == 1.0)
        return WriteTag(stream, kKwPickleValueTagRealOne);
    if (real == -1.0)
        return WriteTag(stream, kKwPickleValueTagRealMinusOne);
    // NaN equals none of the values above, so it gets here and is written as a double.
    return WriteTag(stream, kKwPickleValueTagReal) && KwStreamWriteDouble(stream, real);
}

// The count goes out before the entries, so the iteration must yield just that many for the reader
// to stay in step.
static bool WriteArray(KwStreamRef stream, KwArrayRef array) {
    if (!WriteTag(stream, kKwPickleValueTagArray) || !KwPickleWriteUInt(stream, KwArrayGetCount(array)))
        return false;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element))
        if (!KwPickleWriteString(stream, KwNameGetString(key)) || !KwPickleWriteValue(stream, element))
            return false;
    // KwArrayIterate returns false at the end and also on failure, so the iterator has to tell
    // which it was.
    return !KwArrayIterationFailed(iterator);
}

// Length first, then each element with its own tag, as ReadProperList expects.
static bool WriteProperList(KwStreamRef stream, KwProperListRef list) {
    if (!WriteTag(stream, kKwPickleValueTagProperList) ||
        !KwPickleWriteUInt(stream, KwProperListGetLength(list)))
        return false;
    uindex_t index = 0;
    KwValueRef element;
    while (KwProperListIterate(list, index, element))
        if (!KwPickleWriteValue(stream, element))
            return false;
    return true;
}

// An element of an unsupported type makes the whole write fail, however deeply it is nested. The
// tags and counts around it are in the stream by then, so the output cannot be used after a false
// return.
bool KwPickleWriteValue(KwStreamRef stream, KwValueRef value) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
        return WriteTag(stream, kKwPickleValueTagNull);
    case kKwValueTypeCodeBoolean:
        // Booleans are told apart by identity with kKwTrue; any other boolean is written as false.
        return WriteTag(stream, value == kKwTrue ? kKwPickleValueTagTrue : kKwPickleValueTagFalse);
    case kKwValueTypeCodeNumber:
        return WriteNumber(stream, static_cast<KwNumberRef>(value));
    case kKwValueTypeCodeName:
        return WriteTag(stream, kKwPickleValueTagName) &&
               KwPickleWriteString(stream, KwNameGetString(static_cast<KwNameRef>(value)));
    case kKwValueTypeCodeString:
        return WriteTag(stream, kKwPickleValueTagString) &&
               KwPickleWriteString(stream, static_cast<KwStringRef>(value));
    case kKwValueTypeCodeData: {
        KwDataRef data = static_cast<KwDataRef>(value);
        return WriteTag(stream, kKwPickleValueTagData) &&
               KwPickleWriteBytes(stream, KwDataGetBytePtr(data), KwDataGetLength(data));
    }
    case kKwValueTypeCodeArray:
        return WriteArray(stream, static_cast<KwArrayRef>(value));
    case kKwValueTypeCodeProperList:
        return WriteProperList(stream, static_cast<KwProperListRef>(value));
    case kKwValueTypeCodeTypeInfo:
        return KwPickleWriteTypeInfo(stream, static_cast<KwTypeInfoRef>(value));
    default: // string lists, sets, custom values, records, handlers, errors, foreign values
        return false;
    }
}
