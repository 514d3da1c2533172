// Streams: the stream type, the generic operations and the typed big-endian reads and writes.
#include "foundation-name.h"
#include "foundation-stream.h"
#include "foundation-string.h"
#include "foundation-typeinfo.h"
#include "foundation-value.h"
#include "modules.h"

#include <cstring>

// Gives streams their value type and routes each operation through the callback table that the
// stream was created with. KwStreamInitialize must have set this type info before KwStreamCreate
// can use it, and KwStreamFinalize drops it. A stream that lacks a callback fails the matching
// operation by returning false, just as a failing callback does. The typed reads and writes sit on
// top of KwStreamRead and KwStreamWrite, so they work with any implementation that supplies those
// two.
KwTypeInfoRef kKwStreamTypeInfo = nullptr;

// The value's extra bytes: the callbacks pointer, then the implementation's state.
struct KwStreamHeader {
    // Only the pointer is kept, so the table must outlive every stream made with it; a static
    // constant table does.
    const KwStreamCallbacks* callbacks;
};

static KwStreamHeader* HeaderOf(KwStreamRef stream) {
    return static_cast<KwStreamHeader*>(KwValueGetExtraBytesPtr(stream));
}

// Gives the implementation its chance to free what its state owns. The callback may be null, as it
// is for streams that own nothing beyond their extra bytes.
static void StreamDestroy(KwValueRef value) {
    KwStreamRef stream = static_cast<KwStreamRef>(value);
    if (auto destroy = KwStreamGetCallbacks(stream)->destroy)
        destroy(stream);
}

static bool StreamDescribe(KwValueRef, KwStringRef&) {
    return false; // a stream has no text form
}

// Copies share the value; equality is identity and the hash the address (the base's defaults).
static const KwValueCustomCallbacks kStreamCallbacks = {
    0, StreamDestroy, nullptr, nullptr, nullptr, StreamDescribe, nullptr, nullptr,
};

bool KwStreamInitialize() {
    KwNameRef name;
    // 18 is the length of the literal without its terminator and must change along with the text.
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("orvane.lang.Stream"), 18, name))
        return false;
    bool created = KwNamedCustomTypeInfoCreate(name, kKwNullTypeInfo, &kStreamCallbacks, kKwStreamTypeInfo);
    // The name is released on both outcomes, since this function needs it only for the call above.
    KwValueRelease(name);
    return created;
}

void KwStreamFinalize() {
    // The test allows a call after a failed initialisation, and the reset below allows a second
    // call.
    if (kKwStreamTypeInfo != nullptr)
        KwValueRelease(kKwStreamTypeInfo);
    kKwStreamTypeInfo = nullptr;
}

extern "C" KwTypeInfoRef KwStreamTypeInfo() {
    return kKwStreamTypeInfo;
}

// Allocates one value with room for the header and extra_bytes of implementation state behind it.
// The caller fills in that state afterwards through KwStreamGetExtraBytesPtr. On failure r_stream
// is not touched.
extern "C" bool KwStreamCreate(const KwStreamCallbacks* callbacks, size_t extra_bytes,
                               KwStreamRef& r_stream) {
    KwValueRef value;
    if (!KwValueCreateCustom(kKwStreamTypeInfo, sizeof(KwStreamHeader) + extra_bytes, value))
        return false;
    KwStreamRef stream = static_cast<KwStreamRef>(value);
    HeaderOf(stream)->callbacks = callbacks;
    r_stream = stream;
    return true;
}

extern "C" void* KwStreamGetExtraBytesPtr(KwStreamRef stream) {
    // Adding 1 steps over one whole header, not one byte, and lands on the implementation's state.
    return HeaderOf(stream) + 1;
}

extern "C" const KwStreamCallbacks* KwStreamGetCallbacks(KwStreamRef stream) {
    return HeaderOf(stream)->callbacks;
}

// What a stream can do is decided by which callbacks its table fills in. This says nothing of
// whether bytes are left to read.
extern "C" bool KwStreamIsReadable(KwStreamRef stream) {
    return KwStreamGetCallbacks(stream)->read != nullptr;
}

extern "C" bool KwStreamIsWritable(KwStreamRef stream) {
    return KwStreamGetCallbacks(stream)->write != nullptr;
}

extern "C" bool KwStreamIsMarkable(KwStreamRef stream) {
    return KwStreamGetCallbacks(stream)->mark != nullptr;
}

extern "C" bool KwStreamIsSeekable(KwStreamRef stream) {
    return KwStreamGetCallbacks(stream)->seek != nullptr;
}

// False covers both a missing callback and a failing one, and without a callback r_available is
// left unset, so test the result before using it.
extern "C" bool KwStreamGetAvailableForRead(KwStreamRef stream, uindex_t& r_available) {
    auto callback = KwStreamGetCallbacks(stream)->get_available_for_read;
    return callback != nullptr && callback(stream, r_available);
}

extern "C" bool KwStreamRead(KwStreamRef stream, void* buffer, uindex_t count) {
    auto callback = KwStreamGetCallbacks(stream)->read;
    return callback != nullptr && callback(stream, buffer, count);
}

extern "C" bool KwStreamGetAvailableForWrite(KwStreamRef stream, uindex_t& r_available) {
    auto callback = KwStreamGetCallbacks(stream)->get_available_for_write;
    return callback != nullptr && callback(stream, r_available);
}

extern "C" bool KwStreamWrite(KwStreamRef stream, const void* buffer, uindex_t count) {
    auto callback = KwStreamGetCallbacks(stream)->write;
    return callback != nullptr && callback(stream, buffer, count);
}

// Prefers the stream's own skip. Without one it moves by tell and seek: at position 10, a skip of
// 5 becomes a seek to 15. Fails if neither way is there; it does not fall back to reading and
// discarding.
extern "C" bool KwStreamSkip(KwStreamRef stream, uindex_t count) {
    const KwStreamCallbacks* callbacks = KwStreamGetCallbacks(stream);
    if (callbacks->skip != nullptr)
        return callbacks->skip(stream, count);
    int64_t position;
    if (callbacks->seek == nullptr || callbacks->tell == nullptr || !callbacks->tell(stream, position))
        return false;
    // The sum is made in 64 bits, so a count near the 32-bit limit does not wrap. Whether the
    // target lies within the stream is for seek to decide.
    return callbacks->seek(stream, position + int64_t(count));
}

// The limit is only passed on; its meaning is up to the implementation.
extern "C" bool KwStreamMark(KwStreamRef stream, uindex_t limit) {
    auto callback = KwStreamGetCallbacks(stream)->mark;
    return callback != nullptr && callback(stream, limit);
}

extern "C" bool KwStreamReset(KwStreamRef stream) {
    auto callback = KwStreamGetCallbacks(stream)->reset;
    return callback != nullptr && callback(stream);
}

extern "C" bool KwStreamTell(KwStreamRef stream, int64_t& r_position) {
    auto callback = KwStreamGetCallbacks(stream)->tell;
    return callback != nullptr && callback(stream, r_position);
}

extern "C" bool KwStreamSeek(KwStreamRef stream, int64_t position) {
    auto callback = KwStreamGetCallbacks(stream)->seek;
    return callback != nullptr && callback(stream, position);
}

// Every typed form goes through these two: one call of the full width, most significant first.
static bool ReadBigEndian(KwStreamRef stream, int width, uint64_t& r_value) {
    uint8_t bytes[8];
    if (!KwStreamRead(stream, bytes, uindex_t(width)))
        return false;
    uint64_t value = 0;
    // Each byte pushes the earlier ones up by 8 bits, so 00 00 01 02 gives 258. Widths above 8
    // would overrun the buffer; the typed forms use the size of their type, which is 1 to 8.
    for (int index = 0; index < width; index += 1)
        value = value << 8 | bytes[index];
    r_value = value;
    return true;
}

// Fills the bytes from the last to the first, taking the low 8 bits each time: 258 in width 4
// becomes 00 00 01 02. Bits above the width are dropped, so a sign-extended -2 in width 2 is
// written as FF FE.
static bool WriteBigEndian(KwStreamRef stream, int width, uint64_t value) {
    uint8_t bytes[8];
    for (int index = width; index-- > 0; value >>= 8)
        bytes[index] = uint8_t(value);
    return KwStreamWrite(stream, bytes, uindex_t(width));
}

// The width follows from the type of the result, which is set only if all its bytes arrived.
template <typename T> static bool ReadTyped(KwStreamRef stream, T& r_value) {
    uint64_t bits;
    if (!ReadBigEndian(stream, sizeof(T), bits))
        return false;
    // A double needs its bit pattern copied, since a cast from the integer would convert the
    // number instead. Narrower types are integers, and the cast restores their sign: 0xFFFE
    // becomes -2 as int16_t.
    if constexpr (sizeof(T) == 8)
        std::memcpy(&r_value, &bits, 8); // doubles and 64-bit integers alike
    else
        r_value = T(bits);
    return true;
}

// The mirror of ReadTyped: 8-byte values pass on their bit pattern, narrower integers are widened
// and cut back to their width by WriteBigEndian.
template <typename T> static bool WriteTyped(KwStreamRef stream, T value) {
    uint64_t bits;
    if constexpr (sizeof(T) == 8)
        std::memcpy(&bits, &value, 8);
    else
        bits = uint64_t(value);
    return WriteBigEndian(stream, sizeof(T), bits);
}

// The type of r_value selects the template instance, and with it the number of bytes consumed: 1
// here, 8 for a double.
extern "C" bool KwStreamReadUInt8(KwStreamRef stream, uint8_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadInt8(KwStreamRef stream, int8_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadUInt16(KwStreamRef stream, uint16_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadInt16(KwStreamRef stream, int16_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadUInt32(KwStreamRef stream, uint32_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadInt32(KwStreamRef stream, int32_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadUInt64(KwStreamRef stream, uint64_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadInt64(KwStreamRef stream, int64_t& r_value) { return ReadTyped(stream, r_value); }
extern "C" bool KwStreamReadDouble(KwStreamRef stream, double& r_value) { return ReadTyped(stream, r_value); }
// The parameter type fixes the width written, so callers must pick the form that the reader will
// use; nothing in the stream records it.
extern "C" bool KwStreamWriteUInt8(KwStreamRef stream, uint8_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteInt8(KwStreamRef stream, int8_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteUInt16(KwStreamRef stream, uint16_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteInt16(KwStreamRef stream, int16_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteUInt32(KwStreamRef stream, uint32_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteInt32(KwStreamRef stream, int32_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteUInt64(KwStreamRef stream, uint64_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteInt64(KwStreamRef stream, int64_t value) { return WriteTyped(stream, value); }
extern "C" bool KwStreamWriteDouble(KwStreamRef stream, double value) { return WriteTyped(stream, value); }
