// Streams: readers of booleans, numbers, strings, names, sets, tagged values and arrays.
#include "foundation-array.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-number.h"
#include "foundation-set.h"
#include "foundation-stream.h"
#include "foundation-string.h"
#include "foundation-value.h"

#include <cstring>

// Counts come from the input: the buffer grows as the bytes actually arrive, so a bad count
// fails at the end of the stream instead of demanding a huge block first.
constexpr uindex_t kReadChunk = 65536;

// Reads exactly count bytes into a block that the caller then owns, or fails and leaves nothing
// behind. A count of 150000 takes three rounds of 65536, 65536 and 18928 bytes. A count of zero
// succeeds with a null block, which is why the string and set readers deal with zero before
// calling.
static bool ReadCounted(KwStreamRef stream, uindex_t count, uint8_t*& r_bytes) {
    void* block = nullptr;
    uindex_t filled = 0;
    while (filled < count) {
        uindex_t chunk = count - filled < kReadChunk ? count - filled : kReadChunk;
        void* grown;
        if (!KwMemoryReallocate(block, size_t(filled) + chunk, grown)) {
            // A failed growth leaves the old block in our hands, so it has to be freed here.
            KwMemoryDeallocate(block);
            return false;
        }
        block = grown;
        if (!KwStreamRead(stream, static_cast<uint8_t*>(block) + filled, chunk)) {
            KwMemoryDeallocate(block);
            return false;
        }
        filled += chunk;
    }
    r_bytes = static_cast<uint8_t*>(block);
    return true;
}

// Any byte other than zero reads as true, not just 1.
extern "C" bool KwStreamReadBoolean(KwStreamRef stream, KwBooleanRef& r_boolean) {
    uint8_t byte;
    if (!KwStreamReadUInt8(stream, byte))
        return false;
    return KwBooleanCreateWithBool(byte != 0, r_boolean);
}

// One leading byte selects the form: nonzero means an 8-byte double follows, zero a 4-byte signed
// integer. The bytes 00 00 00 00 05 give the integer 5.
extern "C" bool KwStreamReadNumber(KwStreamRef stream, KwNumberRef& r_number) {
    uint8_t is_real;
    if (!KwStreamReadUInt8(stream, is_real))
        return false;
    if (is_real != 0) {
        double real;
        return KwStreamReadDouble(stream, real) && KwNumberCreateWithReal(real, r_number);
    }
    int32_t integer;
    return KwStreamReadInt32(stream, integer) && KwNumberCreateWithInteger(integer, r_number);
}

// Layout is a 32-bit byte count followed by that many native characters, with no terminator in the
// stream.
extern "C" bool KwStreamReadString(KwStreamRef stream, KwStringRef& r_string) {
    uint32_t count;
    if (!KwStreamReadUInt32(stream, count))
        return false;
    if (count == 0) {
        // The shared empty string is retained so that the caller can release the result like any
        // other.
        r_string = KwValueRetain(kKwEmptyString);
        return true;
    }
    uint8_t* chars;
    if (!ReadCounted(stream, count, chars))
        return false;
    // The characters pass to the string only on success; after a failure they are still ours to
    // free.
    if (!KwStringCreateWithNativeCharsAndRelease(chars, count, r_string)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    return true;
}

// A name is stored as a plain string. The string's reference is consumed when the name is made,
// and released here when it is not.
extern "C" bool KwStreamReadName(KwStreamRef stream, KwNameRef& r_name) {
    KwStringRef string;
    if (!KwStreamReadString(stream, string))
        return false;
    if (!KwNameCreateAndRelease(string, r_name)) {
        KwValueRelease(string);
        return false;
    }
    return true;
}

extern "C" bool KwStreamReadSet(KwStreamRef stream, KwSetRef& r_set) {
    uint32_t limb_count;
    if (!KwStreamReadUInt32(stream, limb_count))
        return false;
    if (limb_count == 0)
        return KwSetCreateWithIndices(nullptr, 0, r_set);
    // Keeps the byte count below from wrapping: 1073741824 limbs times 4 would be 2^32, which is 0
    // in 32 bits.
    if (limb_count > UINT32_MAX / 4)
        return false;
    uint8_t* bytes;
    if (!ReadCounted(stream, limb_count * 4, bytes))
        return false;
    uint32_t* limbs;
    if (!KwMemoryNewArray(limb_count, limbs)) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    for (uindex_t index = 0; index < limb_count; index += 1) {
        const uint8_t* limb = bytes + 4 * index;
        // Limbs are stored least significant byte first, unlike the count in front of them, so
        // they are put together by hand. The bytes 01 02 00 00 give 0x0201, which is 513. Shifting
        // also makes the result independent of the machine's byte order.
        limbs[index] = uint32_t(limb[0]) | uint32_t(limb[1]) << 8 | uint32_t(limb[2]) << 16 |
                       uint32_t(limb[3]) << 24;
    }
    // The raw bytes have been decoded, so they go before the set is made and the failure path
    // below has only the limbs to free.
    KwMemoryDeallocate(bytes);
    if (!KwSetCreateWithLimbsAndRelease(limbs, limb_count, r_set)) {
        KwMemoryDeleteArray(limbs);
        return false;
    }
    return true;
}

// These numbers are the tag bytes found in the stream, so changing one changes how existing data
// is read.
enum : uint8_t {
    kTagNull = 0,
    kTagTrue = 1,
    kTagFalse = 2,
    kTagInteger = 3,
    kTagString = 4,
    kTagName = 5,
    kTagSet = 6,
};

// One tag byte picks the reader for what follows; null, true and false have no further bytes. Each
// success gives the caller a reference to release, the shared constants included. An unknown tag
// fails, because the length of its data cannot be known.
extern "C" bool KwStreamReadValue(KwStreamRef stream, KwValueRef& r_value) {
    uint8_t tag;
    if (!KwStreamReadUInt8(stream, tag))
        return false;
    switch (tag) {
    case kTagNull:
        r_value = KwValueRetain(kKwNull);
        return true;
    case kTagTrue:
        r_value = KwValueRetain(kKwTrue);
        return true;
    case kTagFalse:
        r_value = KwValueRetain(kKwFalse);
        return true;
    case kTagInteger: {
        int32_t integer;
        KwNumberRef number;
        // A tagged number is always a 32-bit integer; it lacks the form byte that
        // KwStreamReadNumber expects.
        if (!KwStreamReadInt32(stream, integer) || !KwNumberCreateWithInteger(integer, number))
            return false;
        r_value = number;
        return true;
    }
    case kTagString: {
        KwStringRef string;
        if (!KwStreamReadString(stream, string))
            return false;
        r_value = string;
        return true;
    }
    case kTagName: {
        KwNameRef name;
        if (!KwStreamReadName(stream, name))
            return false;
        r_value = name;
        return true;
    }
    case kTagSet: {
        KwSetRef set;
        if (!KwStreamReadSet(stream, set))
            return false;
        r_value = set;
        return true;
    }
    default:
        return false;
    }
}

// An element is a name followed by a tagged value. Both references made here are dropped whether
// or not the store worked, so its result is kept in a variable until then.
static bool ReadElement(KwStreamRef stream, KwArrayRef array) {
    KwNameRef key;
    if (!KwStreamReadName(stream, key))
        return false;
    KwValueRef value;
    if (!KwStreamReadValue(stream, value)) {
        KwValueRelease(key);
        return false;
    }
    bool stored = KwArrayStoreValue(array, true, key, value);
    KwValueRelease(value);
    KwValueRelease(key);
    return stored;
}

// Layout is a 32-bit element count, then the elements. They are gathered in a mutable array that
// the caller never sees: one bad element discards the whole array, and r_array is set only at the
// end.
extern "C" bool KwStreamReadArray(KwStreamRef stream, KwArrayRef& r_array) {
    uint32_t count;
    if (!KwStreamReadUInt32(stream, count))
        return false;
    if (count == 0) {
        r_array = KwValueRetain(kKwEmptyArray);
        return true;
    }
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    for (uint32_t index = 0; index < count; index += 1) {
        if (!ReadElement(stream, array)) {
            KwValueRelease(array);
            return false;
        }
    }
    // The mutable array is consumed only if the copy succeeds, hence the release on failure.
    if (!KwArrayCopyAndRelease(array, r_array)) {
        KwValueRelease(array);
        return false;
    }
    return true;
}
