// The legacy array formats: the flat one of old stack files and custom properties, and the
// nested one of the object streams and the old array encoding.
#include "system/legacy-arrays.h"

#include "base/legacy-value-string.h"
#include "base/value-tests.h"
#include "system/io-growing-read.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// The flat format opens with one 32-bit header: the low 30 bits hold the element count, and the
// bit above them says that value lengths take four bytes instead of two. Three elements, one of
// them with a 70000-byte value, give 0x40000003. The top bit is never written and is ignored on
// reading.
constexpr uint32_t kCountMask = 0x3FFFFFFF;
constexpr uint32_t kWideValues = 0x40000000;

// The byte in front of each element of the nested format; a zero there ends the body. LoadBody
// refuses anything above kNested, so a new type has to move that bound as well.
enum LegacyElementType : uint8_t {
    kEnd = 0,
    kEmpty = 1,
    kText = 2,
    kNumber = 3,
    kNumberAlso = 4, // read as kNumber, never written
    kNested = 5,
};
} // namespace

// The value's legacy text as native bytes ("?" for characters without a native form).
static bool NativeTextOf(KwValueRef value, std::string& r_text) {
    KwStringRef text;
    if (!KwLegacyValueToString(value, text))
        return false;
    // The buffer gets one native byte per character, so the string's length is also the byte
    // count.
    uindex_t length = KwStringGetLength(text);
    r_text.assign(length, '\0');
    KwStringGetNativeChars(text, 0, length, reinterpret_cast<char_t*>(r_text.data()));
    KwValueRelease(text);
    return true;
}

// The key's native bytes, one per character. MeasureElement relies on this when it counts the key
// by its string length without converting it.
static std::string NativeKey(KwNameRef key) {
    KwStringRef text = KwNameGetString(key);
    std::string bytes(KwStringGetLength(text), '\0');
    KwStringGetNativeChars(text, 0, uindex_t(bytes.size()),
                           reinterpret_cast<char_t*>(bytes.data()));
    return bytes;
}

// Elements are gathered before anything is written, because the header comes first and depends on
// all of them: on how many are kept, and on whether any single value needs a four-byte length.
KwIOStatus KwLegacyArraySave(KwArrayRef array, KwFileHandle* handle) {
    struct Element {
        std::string key, value;
    };
    std::vector<Element> elements;
    bool wide = false;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    // The flat format has no form for arrays, so array values, empty ones included, are left out
    // and not counted.
    while (KwArrayIterate(array, iterator, key, value)) {
        if (KwValueIsArray(value))
            continue;
        Element element{NativeKey(key), {}};
        if (!NativeTextOf(value, element.value))
            return kKwIOStatusError;
        // One value over 65535 bytes widens the length of every value in the file, as the reader
        // picks a single width from the header.
        wide = wide || element.value.size() > 0xFFFF;
        elements.push_back(std::move(element));
    }
    // A failed iteration must not pass for a shorter array, and a larger count would spill into
    // the flag bit.
    if (KwArrayIterationFailed(iterator) || elements.size() > kCountMask)
        return kKwIOStatusError;
    KwIOStatus status =
        KwIOWriteUInt32(uint32_t(elements.size()) | (wide ? kWideValues : 0), handle);
    // Once status is not normal each remaining step is skipped, so the first failure is what the
    // caller gets. Key "ab" is stored as 3, 'a', 'b', 0; the cut at 254 keeps length plus NUL
    // within the prefix byte's 255.
    for (const Element& element : elements) {
        // The key's prefix counts its NUL, even for an empty key; a key too long is cut.
        uint32_t kept = element.key.size() < 254 ? uint32_t(element.key.size()) : 254;
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt8(uint8_t(kept + 1), handle);
        if (status == kKwIOStatusNormal && kept != 0)
            status = KwIOWriteBytes(element.key.data(), kept, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt8(0, handle);
        if (status == kKwIOStatusNormal && element.value.size() > UINT32_MAX)
            status = kKwIOStatusError;
        // The cast to 16 bits loses nothing: wide is false only when every value has at most 65535
        // bytes.
        if (status == kKwIOStatusNormal)
            status = wide ? KwIOWriteUInt32(uint32_t(element.value.size()), handle)
                          : KwIOWriteUInt16(uint16_t(element.value.size()), handle);
        if (status == kKwIOStatusNormal && !element.value.empty())
            status = KwIOWriteBytes(element.value.data(), uint32_t(element.value.size()), handle);
    }
    return status;
}

// Takes over the malloc block of a counted read: a name or a native string.
static bool NameOfBytes(uint8_t* bytes, uint32_t length, KwNameRef& r_name) {
    bool made = KwNameCreateWithNativeChars(bytes, length, r_name);
    free(bytes);
    return made;
}

// Takes over the block on every path: it becomes the string's buffer, or is freed here when the
// string can't be made. A null block, which is how a counted read answers an empty value, gives
// the empty string.
static bool StringOfBytes(uint8_t* bytes, uint32_t length, KwStringRef& r_string) {
    if (bytes == nullptr)
        return KwStringCopy(kKwEmptyString, r_string);
    if (KwStringCreateWithNativeCharBufferAndRelease(bytes, length, length, r_string))
        return true;
    free(bytes);
    return false;
}

// Stores the value under the key case-sensitively, releasing both.
static KwIOStatus StoreAndRelease(KwArrayRef array, KwNameRef key, KwValueRef value) {
    bool stored = KwArrayStoreValue(array, true, key, value);
    KwValueRelease(key);
    KwValueRelease(value);
    return stored ? kKwIOStatusNormal : kKwIOStatusError;
}

// Adds to the array as it reads, so elements stored before a failure stay in it.
KwIOStatus KwLegacyArrayLoad(KwArrayRef array, KwFileHandle* handle) {
    uint32_t header = 0; // no elements when it can't be read
    KwIOStatus status = KwIOReadUInt32(header, handle);
    uint8_t width = (header & kWideValues) != 0 ? 4 : 2;
    // The count bounds nothing: each element must arrive before the next is read.
    for (uint32_t i = 0; status == kKwIOStatusNormal && i < (header & kCountMask); i++) {
        uint8_t *key_bytes, *value_bytes;
        uint32_t key_length, value_length;
        // Keys carry a terminator and are translated from Mac text when Kwmacromanfile is set; the
        // values below have neither terminator nor translation.
        status = KwIOReadCountedBytes(key_bytes, key_length, handle, 1, true, true);
        if (status != kKwIOStatusNormal)
            break;
        KwNameRef key;
        if (!NameOfBytes(key_bytes, key_length, key))
            return kKwIOStatusError;
        status = KwIOReadCountedBytes(value_bytes, value_length, handle, width, false, false);
        KwStringRef value;
        if (status == kKwIOStatusNormal && !StringOfBytes(value_bytes, value_length, value))
            status = kKwIOStatusError;
        // The key already exists at this point, so a value that can't be read or made must give it
        // back.
        if (status != kKwIOStatusNormal) {
            KwValueRelease(key);
            break;
        }
        // Key and value are both released in there even when storing fails, so neither may be
        // touched afterwards.
        status = StoreAndRelease(array, key, value);
    }
    return status;
}

// The element's type and, for text, its bytes.
static LegacyElementType TypeOf(KwValueRef value, std::string& r_text, bool& r_ok) {
    r_ok = true;
    switch (KwValueGetTypeCode(value)) {
    // Null has no payload and LoadValue answers the empty string for it, so null does not survive
    // a round trip.
    case kKwValueTypeCodeNull:
        return kEmpty;
    case kKwValueTypeCodeNumber:
        return kNumber;
    case kKwValueTypeCodeArray:
        // An empty array is saved as empty text and comes back as an empty string; only arrays
        // with entries are nested.
        if (!KwArrayIsEmpty(static_cast<KwArrayRef>(value)))
            return kNested;
        r_text.clear();
        return kText;
    default:
        r_ok = NativeTextOf(value, r_text);
        return kText;
    }
}

// A measure that could not hand every entry out: larger than any record, so the save is refused.
constexpr uint64_t kMeasureFailed = UINT64_MAX;

static uint64_t MeasureBody(KwArrayRef array, bool nested_only, uint32_t depth);

// Everything after the type byte: size, key with NUL, value.
static uint64_t MeasureElement(KwNameRef key, KwValueRef value, uint32_t depth) {
    std::string text;
    bool ok;
    // The size counts its own four bytes and the key's NUL, but not the type byte. Key "a" with
    // text "xyz" gives 4 + 1 + 1, then 4 + 3 for the counted text: 13.
    uint64_t head = 4 + KwStringGetLength(KwNameGetString(key)) + 1;
    switch (TypeOf(value, text, ok)) {
    case kText:
        return head + 4 + text.size();
    case kNumber:
        return head + 8;
    case kNested: {
        uint64_t body = MeasureBody(static_cast<KwArrayRef>(value), false, depth + 1);
        return body == kMeasureFailed ? kMeasureFailed : head + body;
    }
    default:
        return head;
    }
}

// Four bytes of count and the closing zero, plus a type byte and the measured size per element. An
// array holding just "a" with "xyz" takes 5 + 1 + 13 = 19 bytes. This must follow whatever
// SaveBody and SaveElement write.
static uint64_t MeasureBody(KwArrayRef array, bool nested_only, uint32_t depth) {
    uint64_t size = 4 + 1;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value))
        if (!nested_only || KwValueIsArray(value)) {
            uint64_t element = MeasureElement(key, value, depth);
            if (element == kMeasureFailed)
                return kMeasureFailed;
            size += 1 + element;
        }
    return KwArrayIterationFailed(iterator) ? kMeasureFailed : size;
}

uint32_t KwLegacyArrayMeasure(KwArrayRef array, bool nested_only) {
    if (nested_only && !KwArrayHasNestedArrays(array))
        return 0;
    uint64_t size = MeasureBody(array, nested_only, 0);
    // Sizes that don't fit, and a failed measure with them, are answered as UINT32_MAX.
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}

static KwIOStatus SaveBody(KwArrayRef array, bool nested_only, KwObjectOutputStream& stream,
                           uint32_t depth);

static KwIOStatus SaveElement(KwNameRef key, KwValueRef value, KwObjectOutputStream& stream,
                              uint32_t depth) {
    std::string text;
    bool ok;
    LegacyElementType type = TypeOf(value, text, ok);
    // The size precedes the payload in the stream, so a nested array is measured in full before
    // any of it is written, and its own nested arrays are measured again when their turn comes.
    uint64_t size = MeasureElement(key, value, depth);
    if (!ok || size > UINT32_MAX)
        return kKwIOStatusError;
    std::string key_bytes = NativeKey(key);
    KwIOStatus status = stream.writeUInt8(type);
    if (status == kKwIOStatusNormal)
        status = stream.writeUInt32(uint32_t(size));
    // The extra byte is the NUL that c_str() guarantees after the key.
    if (status == kKwIOStatusNormal)
        status = stream.write(key_bytes.c_str(), uint32_t(key_bytes.size()) + 1);
    if (status != kKwIOStatusNormal)
        return status;
    switch (type) {
    case kText:
        status = stream.writeUInt32(uint32_t(text.size()));
        return status != kKwIOStatusNormal ? status
                                           : stream.write(text.data(), uint32_t(text.size()));
    case kNumber: {
        // The real's bit pattern goes out as a 64-bit integer, which leaves the byte order to the
        // stream; LoadValue reverses this with the same copy.
        double real = KwNumberFetchAsReal(static_cast<KwNumberRef>(value));
        uint64_t bits;
        memcpy(&bits, &real, sizeof bits);
        return stream.writeUInt64(bits);
    }
    case kNested:
        // nested_only filters the outermost array alone: from here down every entry is saved.
        return SaveBody(static_cast<KwArrayRef>(value), false, stream, depth + 1);
    default:
        return kKwIOStatusNormal;
    }
}

static KwIOStatus SaveBody(KwArrayRef array, bool nested_only, KwObjectOutputStream& stream,
                           uint32_t depth) {
    // The outermost array has depth 0, so depth 256 is still accepted and 257 refused. LoadBody
    // applies the same limit, so what passes here is not too deep to load.
    if (depth > kKwIOValueMaxDepth)
        return kKwIOStatusError;
    // This counts all entries, including those nested_only skips, so it can exceed the number of
    // elements that follow. Loading relies on the end byte instead.
    KwIOStatus status = stream.writeUInt32(KwArrayGetCount(array));
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (status == kKwIOStatusNormal && KwArrayIterate(array, iterator, key, value))
        if (!nested_only || KwValueIsArray(value))
            status = SaveElement(key, value, stream, depth);
    // Checked before the end byte goes out, since that byte would make a partly iterated array
    // look complete.
    if (KwArrayIterationFailed(iterator))
        return kKwIOStatusError;
    return status != kKwIOStatusNormal ? status : stream.writeUInt8(kEnd);
}

KwIOStatus KwLegacyArraySaveElements(KwArrayRef array, bool nested_only,
                                     KwObjectOutputStream& stream) {
    return SaveBody(array, nested_only, stream, 0);
}

static KwIOStatus LoadBody(KwArrayRef array, KwObjectInputStream& stream, uint32_t depth);

static KwIOStatus LoadValue(uint8_t type, KwObjectInputStream& stream, uint32_t depth,
                            KwValueRef& r_value) {
    switch (type) {
    case kEmpty:
        r_value = KwValueRetain(kKwEmptyString);
        return kKwIOStatusNormal;
    case kText: {
        uint32_t length;
        KwIOStatus status = stream.readUInt32(length);
        uint8_t* bytes = nullptr;
        // The length comes from the file, so the block is read through KwIOReadGrowing in pieces
        // and not claimed on the strength of that number.
        if (status == kKwIOStatusNormal)
            status = KwIOReadGrowing(
                length, [&stream](void* into, uint32_t piece) { return stream.read(into, piece); },
                bytes);
        KwStringRef string;
        if (status == kKwIOStatusNormal && !StringOfBytes(bytes, length, string))
            status = kKwIOStatusError;
        if (status == kKwIOStatusNormal)
            r_value = string;
        return status;
    }
    case kNumber:
    case kNumberAlso: {
        uint64_t bits;
        KwIOStatus status = stream.readUInt64(bits);
        if (status != kKwIOStatusNormal)
            return status;
        double real;
        memcpy(&real, &bits, sizeof real);
        KwNumberRef number;
        if (!KwNumberCreateWithReal(real, number))
            return kKwIOStatusError;
        r_value = number;
        return kKwIOStatusNormal;
    }
    case kNested: {
        KwArrayRef nested;
        if (!KwArrayCreateMutable(nested))
            return kKwIOStatusError;
        KwArrayRef loaded = nullptr;
        // LoadBody fills the mutable array first; the hand-over then makes it immutable or
        // releases it, so nested needs no release here on either path.
        KwIOStatus status = KwIOHandOverArray(LoadBody(nested, stream, depth + 1), nested, loaded);
        if (status == kKwIOStatusNormal)
            r_value = loaded;
        return status;
    }
    default:
        return kKwIOStatusError;
    }
}

// Each element is stored as soon as it is read, and a failed store is caught at the top of the
// next round, where status skips the read and is returned. Elements already stored stay in the
// array.
static KwIOStatus LoadBody(KwArrayRef array, KwObjectInputStream& stream, uint32_t depth) {
    if (depth > kKwIOValueMaxDepth)
        return kKwIOStatusError;
    uint32_t count; // bounds nothing: the body ends at its zero byte
    KwIOStatus status = stream.readUInt32(count);
    for (;;) {
        uint8_t type;
        uint32_t size;
        if (status == kKwIOStatusNormal)
            status = stream.readUInt8(type);
        // The status is tested first because type is only set by a successful read. At the end
        // byte the status returned is normal.
        if (status != kKwIOStatusNormal || type == kEnd)
            return status;
        if (type > kNested)
            return kKwIOStatusError;
        // The size is read to get past it and not used: the type alone decides how much LoadValue
        // consumes.
        status = stream.readUInt32(size);
        KwNameRef key;
        if (status == kKwIOStatusNormal)
            status = stream.readName(key, false);
        if (status != kKwIOStatusNormal)
            return status;
        KwValueRef value;
        status = LoadValue(type, stream, depth, value);
        // LoadValue sets value only on success, so the key is all there is to release.
        if (status != kKwIOStatusNormal) {
            KwValueRelease(key);
            return status;
        }
        status = StoreAndRelease(array, key, value);
    }
}

KwIOStatus KwLegacyArrayLoadElements(KwArrayRef array, KwObjectInputStream& stream) {
    return LoadBody(array, stream, 0);
}
