// The variable value encoding: a variable's value as one tagged block of bytes, and back.
#include "script/variable.h"

#include <cstring>

#include "exec/exec-context.h"
#include "system/io-primitives.h"
#include "system/legacy-arrays.h"

namespace {

// The first byte of an encoded value, by which decode picks its reader. These numbers are stored
// data, so a changed one would make earlier blocks unreadable.
enum : uint8_t {
    kTagEmpty = 2,
    kTagText = 3,
    kTagNumber = 4,
    kTagArray = 5,
};

// The largest count that still fits: 65534 + 1 is 65535, the top of a 16-bit length.
constexpr uint32_t kMaxTextLength = 65534; // the 2-byte length also counts the zero byte
constexpr uint32_t kMaxKeyLength = 254;    // the 1-byte length also counts the zero byte
// The header word is shared: the low 30 bits hold the element count and the bit above them the
// length flag.
constexpr uint32_t kArrayCountMask = 0x3FFFFFFF;
constexpr uint32_t kArrayLongElements = 0x40000000; // element lengths take 4 bytes

bool WriteBytes(KwStreamRef stream, const void* bytes, uint32_t count) {
    return count == 0 || KwStreamWrite(stream, bytes, count);
}

// Text or bytes with a 2-byte length that counts a trailing zero byte; 0 for nothing.
bool WriteCountedBytes(KwStreamRef stream, const uint8_t* bytes, uint32_t count) {
    // Longer text is cut to the limit and not refused, so the length written stays in step with
    // the bytes that follow.
    if (count > kMaxTextLength)
        count = kMaxTextLength;
    if (count == 0)
        return KwStreamWriteUInt16(stream, 0);
    // "abc" becomes the length 4, the three characters and a zero byte. Empty text is a bare 0
    // with no terminator, handled above.
    return KwStreamWriteUInt16(stream, uint16_t(count + 1)) && WriteBytes(stream, bytes, count) &&
           KwStreamWriteUInt8(stream, 0);
}

// Doubles go least significant byte first, whatever the host.
bool WriteDouble(KwStreamRef stream, double number) {
    uint64_t bits;
    // Copying the bytes gives the bit pattern without reading the double through a pointer of
    // another type.
    std::memcpy(&bits, &number, sizeof bits);
    uint8_t bytes[8];
    // Shifting works on the value and not on memory, so host byte order plays no part. 1.0 has the
    // bits 0x3FF0000000000000 and gives six zero bytes, then 0xF0, then 0x3F.
    for (int i = 0; i < 8; i++)
        bytes[i] = uint8_t(bits >> (8 * i));
    return KwStreamWrite(stream, bytes, 8);
}

// The native text of a value, as the legacy forms store it. Freed with KwMemoryDeallocate.
bool CopyNativeText(KwExecContext& ctxt, KwValueRef value, char_t*& r_chars, uindex_t& r_count) {
    // Goes by way of a string, so numbers and names are handled like text; the string is only a
    // stepping stone and is released whether or not the native conversion worked.
    KwStringRef text;
    if (!ctxt.convertToString(value, text))
        return false;
    bool converted = KwStringConvertToNative(text, r_chars, r_count);
    KwValueRelease(text);
    return converted;
}

// One key and value pair in native text; both buffers are owned by the element and freed by
// FreeElements.
struct ArrayElement {
    char_t* key;
    uindex_t key_length;
    char_t* value;
    uindex_t value_length;
};

// count is the number of finished elements, which may be fewer than were allocated.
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
    // A context of its own, needed only because convertToString is a method of one.
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    // An upper bound: nested arrays are skipped below, so the count written can be smaller.
    uint32_t capacity = KwArrayGetCount(array);
    ArrayElement* elements = nullptr;
    // An empty array allocates nothing, and elements stays null.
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
        // Everything is converted before a byte is written, because the header at the front needs
        // the final count and the longest value's size.
        if (!CopyNativeText(ctxt, key, element.key, element.key_length) ||
            !CopyNativeText(ctxt, value, element.value, element.value_length)) {
            // This element is not yet counted, so FreeElements would pass over it; a key converted
            // before its value failed has to be freed here.
            KwMemoryDeallocate(element.key);
            FreeElements(elements, count);
            return false;
        }
        count++;
        // One value above 65535 bytes switches every element to 4-byte lengths, since the flag in
        // the header covers the whole array.
        long_elements = long_elements || element.value_length > 0xFFFF;
    }
    // The loop ends the same way at the end of the array and on a failure, so the iterator has to
    // be asked which it was.
    if (KwArrayIterationFailed(iterator)) {
        FreeElements(elements, count);
        return false;
    }
    bool written = KwStreamWriteUInt32(stream, (count & kArrayCountMask) |
                                                   (long_elements ? kArrayLongElements : 0));
    for (uint32_t i = 0; written && i < count; i++) {
        const ArrayElement& element = elements[i];
        uint32_t key_length =
            element.key_length > kMaxKeyLength ? kMaxKeyLength : element.key_length;
        // Key "a" with value "xy" gives 2, 'a', 0, then the length 2 and 'x', 'y': the key's
        // length counts its zero byte, while the value's does not and has no terminator.
        written = KwStreamWriteUInt8(stream, uint8_t(key_length + 1)) &&
                  WriteBytes(stream, element.key, key_length) && KwStreamWriteUInt8(stream, 0) &&
                  (long_elements ? KwStreamWriteUInt32(stream, element.value_length)
                                 : KwStreamWriteUInt16(stream, uint16_t(element.value_length))) &&
                  WriteBytes(stream, element.value, element.value_length);
    }
    FreeElements(elements, count);
    return written;
}

} // namespace

// Writes a tag byte and then the form for the value's type into a memory stream. On success the
// caller owns the buffer; on failure neither out parameter is touched.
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
            written =
                KwStreamWriteUInt8(stream, kTagText) && WriteCountedBytes(stream, chars, count);
            KwMemoryDeallocate(chars);
        }
        break;
    }
    // Data shares the text tag, so decode brings it back as a string; the same cut at 65534 bytes
    // applies.
    case kKwExecTypeDataRef:
        written = KwStreamWriteUInt8(stream, kTagText) &&
                  WriteCountedBytes(stream, KwDataGetBytePtr(value_.payload.dataRef),
                                    KwDataGetLength(value_.payload.dataRef));
        break;
    case kKwExecTypeArrayRef:
        written = KwStreamWriteUInt8(stream, kTagArray) &&
                  WriteLegacyArray(stream, value_.payload.arrayRef);
        break;
    // Each numeric type is widened to a double under one tag, so the integer 5 and the real 5.0
    // encode to the same bytes and the original type is not kept.
    case kKwExecTypeUInt:
        written =
            KwStreamWriteUInt8(stream, kTagNumber) && WriteDouble(stream, value_.payload.uintValue);
        break;
    case kKwExecTypeInt:
        written =
            KwStreamWriteUInt8(stream, kTagNumber) && WriteDouble(stream, value_.payload.intValue);
        break;
    case kKwExecTypeDouble:
        written = KwStreamWriteUInt8(stream, kTagNumber) &&
                  WriteDouble(stream, value_.payload.doubleValue);
        break;
    case kKwExecTypeFloat:
        written = KwStreamWriteUInt8(stream, kTagNumber) &&
                  WriteDouble(stream, value_.payload.floatValue);
        break;
    default: // values of other kinds have no encoded form
        written = false;
        break;
    }
    void* bytes = nullptr;
    uindex_t count = 0;
    // The stream is finished after a failure as well, to get hold of the bytes already written so
    // that they can be freed.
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

// Text and arrays are read by the stack-file readers, so text of a Mac-Roman stack file being
// read is translated to the native set as the file's own text is.
bool KwVariable::decode(const void* buffer, size_t length) {
    // The memory reader takes a 32-bit length, and the cast below would silently shorten a larger
    // one.
    if (length > UINT32_MAX)
        return false;
    KwFileHandle* handle = KwS_openmemoryread(buffer, uint32_t(length));
    if (handle == nullptr)
        return false;
    uint8_t tag;
    // An empty buffer fails here, as there is no tag to read; an encoded empty value is one byte
    // long.
    bool read = KwIOReadUInt8(tag, handle) == kKwIOStatusNormal;
    if (read) {
        switch (tag) {
        case kTagEmpty:
            clear();
            break;
        case kTagText: {
            // Null until the reader sets it, so that the release below can tell whether there is
            // anything to drop.
            KwStringRef text = nullptr;
            // The text is read into a local first, so a failed read leaves the variable's value as
            // it was.
            read = KwIOReadLegacyString(text, handle, false, 2) == kKwIOStatusNormal &&
                   setValueRef(text);
            if (text != nullptr)
                KwValueRelease(text);
            break;
        }
        case kTagNumber: {
            double number;
            read = KwIOReadReal64(number, handle) == kKwIOStatusNormal;
            if (read)
                setNumber(number);
            break;
        }
        case kTagArray: {
            KwArrayRef array = nullptr;
            read = KwArrayCreateMutable(array);
            // The array is filled completely before the variable sees it, so a load that breaks
            // off halfway never shows up as a partial value.
            read =
                read && KwLegacyArrayLoad(array, handle) == kKwIOStatusNormal && setValueRef(array);
            if (array != nullptr)
                KwValueRelease(array);
            break;
        }
        default:
            read = false;
            break;
        }
    }
    // Every case leaves the switch by break and not by return, so the handle is closed on each
    // outcome.
    KwS_close(handle);
    return read;
}
