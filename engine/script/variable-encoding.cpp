// The variable value encoding: a variable's value as one tagged block of bytes, and back.
#include "script/variable.h"

#include <cstring>

#include "exec/exec-context.h"

namespace {

enum : uint8_t {
    kTagEmpty = 2,
    kTagText = 3,
    kTagNumber = 4,
    kTagArray = 5,
};

constexpr uint32_t kMaxTextLength = 65534;      // the 2-byte length also counts the zero byte
constexpr uint32_t kMaxKeyLength = 254;         // the 1-byte length also counts the zero byte
constexpr uint32_t kArrayCountMask = 0x3FFFFFFF;
constexpr uint32_t kArrayLongElements = 0x40000000; // element lengths take 4 bytes

bool WriteBytes(KwStreamRef stream, const void* bytes, uint32_t count) {
    return count == 0 || KwStreamWrite(stream, bytes, count);
}

// Text or bytes with a 2-byte length that counts a trailing zero byte; 0 for nothing.
bool WriteCountedBytes(KwStreamRef stream, const uint8_t* bytes, uint32_t count) {
    if (count > kMaxTextLength)
        count = kMaxTextLength;
    if (count == 0)
        return KwStreamWriteUInt16(stream, 0);
    return KwStreamWriteUInt16(stream, uint16_t(count + 1)) && WriteBytes(stream, bytes, count) &&
           KwStreamWriteUInt8(stream, 0);
}

// Doubles go least significant byte first, whatever the host.
bool WriteDouble(KwStreamRef stream, double number) {
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    uint8_t bytes[8];
    for (int i = 0; i < 8; i++)
        bytes[i] = uint8_t(bits >> (8 * i));
    return KwStreamWrite(stream, bytes, 8);
}

bool ReadDouble(KwStreamRef stream, double& r_number) {
    uint8_t bytes[8];
    if (!KwStreamRead(stream, bytes, 8))
        return false;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; i--)
        bits = (bits << 8) | bytes[i];
    std::memcpy(&r_number, &bits, sizeof bits);
    return true;
}

// The native text of a value, as the legacy forms store it. Freed with KwMemoryDeallocate.
bool CopyNativeText(KwExecContext& ctxt, KwValueRef value, char_t*& r_chars, uindex_t& r_count) {
    KwStringRef text;
    if (!ctxt.convertToString(value, text))
        return false;
    bool converted = KwStringConvertToNative(text, r_chars, r_count);
    KwValueRelease(text);
    return converted;
}

struct ArrayElement {
    char_t* key;
    uindex_t key_length;
    char_t* value;
    uindex_t value_length;
};

void FreeElements(ArrayElement* elements, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        KwMemoryDeallocate(elements[i].key);
        KwMemoryDeallocate(elements[i].value);
    }
    KwMemoryDeleteArray(elements);
}

// The legacy array form: a header word, then each element that is not an array itself as its
// key (1-byte counted, zero-terminated) and its text (2- or 4-byte length, no terminator).
bool WriteLegacyArray(KwStreamRef stream, KwArrayRef array) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    uint32_t capacity = KwArrayGetCount(array);
    ArrayElement* elements = nullptr;
    if (capacity != 0 && !KwMemoryNewArray(capacity, elements))
        return false;
    uint32_t count = 0;
    bool long_elements = false;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value)) {
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray)
            continue;
        ArrayElement& element = elements[count];
        if (!CopyNativeText(ctxt, key, element.key, element.key_length) ||
            !CopyNativeText(ctxt, value, element.value, element.value_length)) {
            KwMemoryDeallocate(element.key);
            FreeElements(elements, count);
            return false;
        }
        count++;
        long_elements = long_elements || element.value_length > 0xFFFF;
    }
    bool written = KwStreamWriteUInt32(stream, (count & kArrayCountMask) |
                                                   (long_elements ? kArrayLongElements : 0));
    for (uint32_t i = 0; written && i < count; i++) {
        const ArrayElement& element = elements[i];
        uint32_t key_length = element.key_length > kMaxKeyLength ? kMaxKeyLength : element.key_length;
        written = KwStreamWriteUInt8(stream, uint8_t(key_length + 1)) &&
                  WriteBytes(stream, element.key, key_length) && KwStreamWriteUInt8(stream, 0) &&
                  (long_elements ? KwStreamWriteUInt32(stream, element.value_length)
                                 : KwStreamWriteUInt16(stream, uint16_t(element.value_length))) &&
                  WriteBytes(stream, element.value, element.value_length);
    }
    FreeElements(elements, count);
    return written;
}

// Reads count bytes as native text; the count comes from the block, so it is read piece by
// piece and a short block fails before anything large is allocated.
bool ReadNativeChars(KwStreamRef stream, uint32_t count, KwStringRef& r_string) {
    KwStringRef string;
    if (!KwStringCreateMutable(0, string))
        return false;
    char_t chunk[4096];
    while (count > 0) {
        uint32_t piece = count < sizeof chunk ? count : uint32_t(sizeof chunk);
        if (!KwStreamRead(stream, chunk, piece) || !KwStringAppendNativeChars(string, chunk, piece)) {
            KwValueRelease(string);
            return false;
        }
        count -= piece;
    }
    if (KwStringCopyAndRelease(string, r_string))
        return true;
    KwValueRelease(string);
    return false;
}

bool ReadLegacyArray(KwStreamRef stream, KwArrayRef array) {
    uint32_t header;
    if (!KwStreamReadUInt32(stream, header))
        return false;
    bool long_elements = (header & kArrayLongElements) != 0;
    for (uint32_t i = 0; i < (header & kArrayCountMask); i++) {
        uint8_t key_length;
        if (!KwStreamReadUInt8(stream, key_length))
            return false;
        KwStringRef key_text;
        uint8_t terminator = 0;
        if (!ReadNativeChars(stream, key_length == 0 ? 0 : key_length - 1u, key_text))
            return false;
        if (key_length != 0 && !KwStreamReadUInt8(stream, terminator)) {
            KwValueRelease(key_text);
            return false;
        }
        KwNameRef key;
        if (terminator != 0 || !KwNameCreateAndRelease(key_text, key)) {
            KwValueRelease(key_text);
            return false;
        }
        uint32_t value_length = 0;
        uint16_t short_length = 0;
        bool read = long_elements ? KwStreamReadUInt32(stream, value_length)
                                  : KwStreamReadUInt16(stream, short_length);
        if (!long_elements)
            value_length = short_length;
        KwStringRef value;
        read = read && ReadNativeChars(stream, value_length, value);
        bool stored = read && KwArrayStoreValue(array, true, key, value);
        if (read)
            KwValueRelease(value);
        KwValueRelease(key);
        if (!stored)
            return false;
    }
    return true;
}

} // namespace

bool KwVariable::encode(void*& r_buffer, size_t& r_length) {
    KwStreamRef stream;
    if (!KwMemoryOutputStreamCreate(stream))
        return false;
    bool written;
    switch (value_.type) {
    case kKwExecTypeNone:
        written = KwStreamWriteUInt8(stream, kTagEmpty);
        break;
    case kKwExecTypeStringRef: {
        char_t* chars;
        uindex_t count;
        written = KwStringConvertToNative(value_.payload.stringRef, chars, count);
        if (written) {
            written = KwStreamWriteUInt8(stream, kTagText) && WriteCountedBytes(stream, chars, count);
            KwMemoryDeallocate(chars);
        }
        break;
    }
    case kKwExecTypeDataRef:
        written = KwStreamWriteUInt8(stream, kTagText) &&
                  WriteCountedBytes(stream, KwDataGetBytePtr(value_.payload.dataRef),
                                    KwDataGetLength(value_.payload.dataRef));
        break;
    case kKwExecTypeArrayRef:
        written = KwStreamWriteUInt8(stream, kTagArray) &&
                  WriteLegacyArray(stream, value_.payload.arrayRef);
        break;
    case kKwExecTypeUInt:
        written = KwStreamWriteUInt8(stream, kTagNumber) && WriteDouble(stream, value_.payload.uintValue);
        break;
    case kKwExecTypeInt:
        written = KwStreamWriteUInt8(stream, kTagNumber) && WriteDouble(stream, value_.payload.intValue);
        break;
    case kKwExecTypeDouble:
        written = KwStreamWriteUInt8(stream, kTagNumber) && WriteDouble(stream, value_.payload.doubleValue);
        break;
    case kKwExecTypeFloat:
        written = KwStreamWriteUInt8(stream, kTagNumber) && WriteDouble(stream, value_.payload.floatValue);
        break;
    default: // values of other kinds have no encoded form
        written = false;
        break;
    }
    void* bytes = nullptr;
    uindex_t count = 0;
    KwMemoryOutputStreamFinish(stream, bytes, count);
    KwValueRelease(stream);
    if (!written) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    r_buffer = bytes;
    r_length = count;
    return true;
}

bool KwVariable::decode(const void* buffer, size_t length) {
    if (length > UINT32_MAX)
        return false;
    KwStreamRef stream;
    if (!KwMemoryInputStreamCreate(buffer, uindex_t(length), stream))
        return false;
    uint8_t tag;
    bool read = KwStreamReadUInt8(stream, tag);
    if (read) {
        switch (tag) {
        case kTagEmpty:
            clear();
            break;
        case kTagText: {
            uint16_t count;
            KwStringRef text = nullptr;
            uint8_t terminator = 0;
            read = KwStreamReadUInt16(stream, count) &&
                   ReadNativeChars(stream, count == 0 ? 0 : count - 1u, text);
            read = read && (count == 0 || (KwStreamReadUInt8(stream, terminator) && terminator == 0));
            read = read && setValueRef(text);
            if (text != nullptr)
                KwValueRelease(text);
            break;
        }
        case kTagNumber: {
            double number;
            read = ReadDouble(stream, number);
            if (read)
                setNumber(number);
            break;
        }
        case kTagArray: {
            KwArrayRef array = nullptr;
            read = KwArrayCreateMutable(array);
            read = read && ReadLegacyArray(stream, array) && setValueRef(array);
            if (array != nullptr)
                KwValueRelease(array);
            break;
        }
        default:
            read = false;
            break;
        }
    }
    KwValueRelease(stream);
    return read;
}
