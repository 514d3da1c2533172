// Typed values in stack files: a tag byte and a payload per value, arrays and lists nested.
#include "base/value-tests.h"
#include "system/io-growing-read.h"
#include "system/io-primitives.h"

#include <cstdlib>

enum KwIOValueTag : uint8_t {
    kKwIOValueTagNull = 0,
    kKwIOValueTagFalse = 1,
    kKwIOValueTagTrue = 2,
    kKwIOValueTagInteger = 3, // big-endian i32
    kKwIOValueTagReal = 4,    // little-endian double
    kKwIOValueTagEmptyName = 5,
    kKwIOValueTagName = 6, // compact length + UTF-8
    kKwIOValueTagEmptyString = 7,
    kKwIOValueTagString = 8, // compact length + UTF-8
    kKwIOValueTagEmptyData = 9,
    kKwIOValueTagData = 10, // big-endian u32 count + bytes
    kKwIOValueTagEmptyArray = 11,
    kKwIOValueTagSequenceArray = 12, // u32 count, then the values of keys 1 to count
    kKwIOValueTagKeyedArray = 13,    // u32 count, then key and value per element
    kKwIOValueTagEmptyProperList = 14,
    kKwIOValueTagProperList = 15, // u32 count, then the elements
};

static KwIOStatus WriteValue(KwValueRef value, KwFileHandle* handle, uint32_t depth);
static KwIOStatus ReadValue(KwValueRef& r_value, KwFileHandle* handle, uint32_t depth);

// Arrays, lists and data are kept out of line (noinline): inlined into the value writer and
// reader, their loops would make every number and string pay for the registers they save.

static KwIOStatus WriteTag(KwIOValueTag tag, KwFileHandle* handle) {
    return KwIOWriteUInt8(tag, handle);
}

// Keys are exactly 1 to count: all integers, the smallest 1 and as many as the span. False too,
// r_failed set, when an entry could not be handed out.
static bool IsSequence(KwArrayRef array, bool& r_failed) {
    int64_t smallest = INT64_MAX, largest = INT64_MIN;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element)) {
        int32_t index;
        if (!KwArrayKeyIsExactIndex(key, index))
            return false;
        smallest = index < smallest ? index : smallest;
        largest = index > largest ? index : largest;
    }
    r_failed = KwArrayIterationFailed(iterator);
    return !r_failed && smallest == 1 && largest - smallest + 1 == KwArrayGetCount(array);
}

[[gnu::noinline]] static KwIOStatus WriteArray(KwArrayRef array, KwFileHandle* handle,
                                               uint32_t depth) {
    uindex_t count = KwArrayGetCount(array);
    if (count == 0)
        return WriteTag(kKwIOValueTagEmptyArray, handle);
    bool failed = false;
    bool sequence = IsSequence(array, failed);
    if (failed)
        return kKwIOStatusError;
    KwIOStatus status =
        WriteTag(sequence ? kKwIOValueTagSequenceArray : kKwIOValueTagKeyedArray, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(count, handle);
    if (sequence) {
        for (uindex_t i = 1; i <= count && status == kKwIOStatusNormal; i++) {
            KwValueRef element;
            if (!KwArrayFetchValueAtIndex(array, index_t(i), element))
                return kKwIOStatusError;
            status = WriteValue(element, handle, depth + 1);
        }
        return status;
    }
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (status == kKwIOStatusNormal && KwArrayIterate(array, iterator, key, element)) {
        status = KwIOWriteName(key, handle, true, 0);
        if (status == kKwIOStatusNormal)
            status = WriteValue(element, handle, depth + 1);
    }
    return KwArrayIterationFailed(iterator) ? kKwIOStatusError : status;
}

[[gnu::noinline]] static KwIOStatus WriteProperList(KwProperListRef list, KwFileHandle* handle,
                                                    uint32_t depth) {
    uindex_t count = KwProperListGetLength(list);
    if (count == 0)
        return WriteTag(kKwIOValueTagEmptyProperList, handle);
    KwIOStatus status = WriteTag(kKwIOValueTagProperList, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(count, handle);
    for (uindex_t i = 0; i < count && status == kKwIOStatusNormal; i++)
        status = WriteValue(KwProperListFetchElementAtIndex(list, i), handle, depth + 1);
    return status;
}

static KwIOStatus WriteValue(KwValueRef value, KwFileHandle* handle, uint32_t depth) {
    if (depth > kKwIOValueMaxDepth)
        return kKwIOStatusError;
    KwIOStatus status;
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
        return WriteTag(kKwIOValueTagNull, handle);
    case kKwValueTypeCodeBoolean:
        return WriteTag(value == kKwTrue ? kKwIOValueTagTrue : kKwIOValueTagFalse, handle);
    case kKwValueTypeCodeNumber: {
        auto number = static_cast<KwNumberRef>(value);
        bool integer = KwNumberIsInteger(number);
        KwIOValueTag tag = integer ? kKwIOValueTagInteger : kKwIOValueTagReal;
        // The tag and its number go in place with one bounds check.
        if (uint8_t* room = KwS_writeinplace(integer ? 5 : 9, handle)) {
            room[0] = tag;
            if (integer)
                KwIOBigEndianBytes(uint32_t(KwNumberFetchAsInteger(number)), room + 1);
            else
                KwIOLittleEndianBytes<uint64_t>(KwNumberFetchAsReal(number), room + 1);
            return kKwIOStatusNormal;
        }
        status = WriteTag(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        return integer ? KwIOWriteInt32(KwNumberFetchAsInteger(number), handle)
                       : KwIOWriteReal64(KwNumberFetchAsReal(number), handle);
    }
    case kKwValueTypeCodeName: {
        auto name = static_cast<KwNameRef>(value);
        if (KwNameIsEmpty(name))
            return WriteTag(kKwIOValueTagEmptyName, handle);
        status = WriteTag(kKwIOValueTagName, handle);
        return status != kKwIOStatusNormal ? status : KwIOWriteName(name, handle, true, 0);
    }
    case kKwValueTypeCodeString: {
        auto string = static_cast<KwStringRef>(value);
        if (KwStringIsEmpty(string))
            return WriteTag(kKwIOValueTagEmptyString, handle);
        status = WriteTag(kKwIOValueTagString, handle);
        return status != kKwIOStatusNormal ? status : KwIOWriteString(string, handle, true, 0);
    }
    case kKwValueTypeCodeData: {
        auto data = static_cast<KwDataRef>(value);
        if (KwDataIsEmpty(data))
            return WriteTag(kKwIOValueTagEmptyData, handle);
        status = WriteTag(kKwIOValueTagData, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt32(KwDataGetLength(data), handle);
        return status != kKwIOStatusNormal
                   ? status
                   : KwIOWriteBytes(KwDataGetBytePtr(data), KwDataGetLength(data), handle);
    }
    case kKwValueTypeCodeArray:
        return WriteArray(static_cast<KwArrayRef>(value), handle, depth);
    case kKwValueTypeCodeProperList:
        return WriteProperList(static_cast<KwProperListRef>(value), handle, depth);
    default:
        return kKwIOStatusError; // sets, records, custom values ... have no stored form
    }
}

KwIOStatus KwIOWriteValue(KwValueRef value, KwFileHandle* handle) {
    return WriteValue(value, handle, 0);
}

static KwIOStatus ReadNumber(KwIOValueTag tag, KwValueRef& r_value, KwFileHandle* handle) {
    KwNumberRef number;
    KwIOStatus status;
    bool made;
    if (tag == kKwIOValueTagInteger) {
        int32_t integer;
        status = KwIOReadInt32(integer, handle);
        made = status == kKwIOStatusNormal && KwNumberCreateWithInteger(integer, number);
    } else {
        double real;
        status = KwIOReadReal64(real, handle);
        made = status == kKwIOStatusNormal && KwNumberCreateWithReal(real, number);
    }
    if (status != kKwIOStatusNormal)
        return status;
    if (!made)
        return kKwIOStatusError;
    r_value = number;
    return kKwIOStatusNormal;
}

[[gnu::noinline]] static KwIOStatus ReadData(KwValueRef& r_value, KwFileHandle* handle) {
    uint32_t count;
    KwIOStatus status = KwIOReadUInt32(count, handle);
    if (status != kKwIOStatusNormal)
        return status;
    uint8_t* bytes = nullptr;
    status = KwIOReadGrowingFrom(handle, count, bytes);
    if (status != kKwIOStatusNormal)
        return status;
    KwDataRef data;
    bool made = bytes != nullptr ? KwDataCreateWithBytesAndRelease(bytes, count, data)
                                 : KwDataCreateWithBytes(nullptr, 0, data);
    if (!made) {
        free(bytes);
        return kKwIOStatusError;
    }
    r_value = data;
    return kKwIOStatusNormal;
}

// Elements arrive one by one, so a damaged count claims no memory of its own: the read ends at
// the end of the input.
[[gnu::noinline]] static KwIOStatus ReadArray(KwIOValueTag tag, KwValueRef& r_value,
                                              KwFileHandle* handle, uint32_t depth) {
    uint32_t count;
    KwIOStatus status = KwIOReadUInt32(count, handle);
    if (status != kKwIOStatusNormal)
        return status;
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return kKwIOStatusError;
    for (uint32_t i = 1; i <= count && status == kKwIOStatusNormal; i++) {
        KwNameRef key = nullptr;
        if (tag == kKwIOValueTagKeyedArray)
            status = KwIOReadName(key, handle, true, 0);
        KwValueRef element = nullptr;
        if (status == kKwIOStatusNormal)
            status = ReadValue(element, handle, depth + 1);
        if (status == kKwIOStatusNormal) {
            bool stored = key != nullptr ? KwArrayStoreValue(array, true, key, element)
                                         : KwArrayStoreValueAtIndex(array, index_t(i), element);
            status = stored ? kKwIOStatusNormal : kKwIOStatusError;
        }
        if (element != nullptr)
            KwValueRelease(element);
        if (key != nullptr)
            KwValueRelease(key);
    }
    KwArrayRef read = nullptr;
    status = KwIOHandOverArray(status, array, read);
    if (status == kKwIOStatusNormal)
        r_value = read;
    return status;
}

KwIOStatus KwIOHandOverArray(KwIOStatus status, KwArrayRef array, KwArrayRef& r_array) {
    if (status == kKwIOStatusNormal && !KwArrayCopyAndRelease(array, array))
        status = kKwIOStatusError;
    if (status != kKwIOStatusNormal) {
        KwValueRelease(array);
        return status;
    }
    r_array = array;
    return kKwIOStatusNormal;
}

[[gnu::noinline]] static KwIOStatus ReadProperList(KwValueRef& r_value, KwFileHandle* handle,
                                                   uint32_t depth) {
    uint32_t count;
    KwIOStatus status = KwIOReadUInt32(count, handle);
    if (status != kKwIOStatusNormal)
        return status;
    KwProperListRef list;
    if (!KwProperListCreateMutable(list))
        return kKwIOStatusError;
    for (uint32_t i = 0; i < count && status == kKwIOStatusNormal; i++) {
        KwValueRef element;
        status = ReadValue(element, handle, depth + 1);
        if (status != kKwIOStatusNormal)
            break;
        if (!KwProperListPushElementOntoBack(list, element))
            status = kKwIOStatusError;
        KwValueRelease(element);
    }
    if (status == kKwIOStatusNormal && !KwProperListCopyAndRelease(list, list))
        status = kKwIOStatusError;
    if (status != kKwIOStatusNormal) {
        KwValueRelease(list);
        return status;
    }
    r_value = list;
    return kKwIOStatusNormal;
}

static KwIOStatus Shared(KwValueRef constant, KwValueRef& r_value) {
    r_value = KwValueRetain(constant);
    return kKwIOStatusNormal;
}

template <typename Ref> static KwIOStatus Made(KwIOStatus status, Ref made, KwValueRef& r_value) {
    if (status == kKwIOStatusNormal)
        r_value = made;
    return status;
}

static KwIOStatus ReadValue(KwValueRef& r_value, KwFileHandle* handle, uint32_t depth) {
    if (depth > kKwIOValueMaxDepth)
        return kKwIOStatusError;
    uint8_t tag;
    KwIOStatus status = KwIOReadUInt8(tag, handle);
    if (status != kKwIOStatusNormal)
        return status;
    switch (tag) {
    case kKwIOValueTagNull:
        return Shared(kKwNull, r_value);
    case kKwIOValueTagFalse:
        return Shared(kKwFalse, r_value);
    case kKwIOValueTagTrue:
        return Shared(kKwTrue, r_value);
    case kKwIOValueTagInteger:
    case kKwIOValueTagReal:
        return ReadNumber(KwIOValueTag(tag), r_value, handle);
    case kKwIOValueTagEmptyName:
        return Shared(kKwEmptyName, r_value);
    case kKwIOValueTagName: {
        KwNameRef name = nullptr;
        status = KwIOReadName(name, handle, true, 0);
        return Made(status, name, r_value);
    }
    case kKwIOValueTagEmptyString:
        return Shared(kKwEmptyString, r_value);
    case kKwIOValueTagString: {
        KwStringRef string = nullptr;
        status = KwIOReadString(string, handle, true, 0);
        return Made(status, string, r_value);
    }
    case kKwIOValueTagEmptyData:
        return Shared(kKwEmptyData, r_value);
    case kKwIOValueTagData:
        return ReadData(r_value, handle);
    case kKwIOValueTagEmptyArray:
        return Shared(kKwEmptyArray, r_value);
    case kKwIOValueTagSequenceArray:
    case kKwIOValueTagKeyedArray:
        return ReadArray(KwIOValueTag(tag), r_value, handle, depth);
    case kKwIOValueTagEmptyProperList:
        return Shared(kKwEmptyProperList, r_value);
    case kKwIOValueTagProperList:
        return ReadProperList(r_value, handle, depth);
    default:
        return kKwIOStatusError;
    }
}

KwIOStatus KwIOReadValue(KwValueRef& r_value, KwFileHandle* handle) {
    return ReadValue(r_value, handle, 0);
}
