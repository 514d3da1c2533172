// Character-set text: UTF-8 through the engine's codec, code pages through the system interface.
#include "system/charset-text.h"

#include "base/utf8-codec.h"
#include "system/system-interface.h"

#include <cstdlib>

namespace {
// Converts text between numbered character sets and UTF-16, sending UTF-8 to the codec and every
// other set to the system interface. The two public byte-level functions choose the route; the two
// data-level ones wrap them in a lambda and leave measuring and allocating to ConvertData. Lengths
// and capacities stay in bytes all the way through, even where the pointer is to UTF-16 units.
uint32_t ConvertBySystem(const void* input, uint32_t length, void* output, uint32_t capacity,
                         uint32_t direction, uint8_t charset) {
    if (Kwsysteminterface == nullptr || length == 0)
        return 0;
    return Kwsysteminterface->convertTextByLanguage(input, length, output, capacity, direction,
                                                    charset);
}

// Measures, allocates and converts; the data holds the bytes produced.
template <typename Convert>
bool ConvertData(KwDataRef data, Convert convert, KwDataRef& r_converted) {
    const uint8_t* input = KwDataGetBytePtr(data);
    uint32_t length = KwDataGetLength(data);
    // The same conversion runs twice on the same input: with no buffer it only measures, then it
    // fills a buffer of exactly that size.
    uint32_t needed = convert(input, length, nullptr, 0);
    // Zero stands for empty input and for a set that cannot be converted alike; both give empty
    // data and success.
    if (needed == 0)
        return KwDataCreateWithBytes(nullptr, 0, r_converted);
    auto* output = static_cast<uint8_t*>(malloc(needed));
    if (output == nullptr)
        return false;
    uint32_t produced = convert(input, length, output, needed);
    // The second pass's count sets the length of the data, not the size measured.
    bool made = KwDataCreateWithBytes(output, produced, r_converted);
    free(output);
    return made;
}
} // namespace

uint32_t KwCharsetBytesToWide(const uint8_t* bytes, uint32_t byte_count, unichar_t* units,
                              uint32_t capacity, uint8_t charset) {
    if (charset == kKwCharsetUTF8)
        return KwUTF8Decode(bytes, byte_count, units, capacity);
    return ConvertBySystem(bytes, byte_count, units, capacity, kKwConvertFromCodePage, charset);
}

uint32_t KwCharsetWideToBytes(const unichar_t* units, uint32_t byte_count, uint8_t* bytes,
                              uint32_t capacity, uint8_t charset) {
    if (charset == kKwCharsetUTF8)
        return KwUTF8Encode(units, byte_count, bytes, capacity);
    return ConvertBySystem(units, byte_count, bytes, capacity, kKwConvertToCodePage, charset);
}

bool KwDataDecodeCharset(KwDataRef data, uint8_t charset, KwDataRef& r_utf16) {
    return ConvertData(
        data,
        [charset](const uint8_t* input, uint32_t length, uint8_t* output, uint32_t capacity) {
            return KwCharsetBytesToWide(input, length, reinterpret_cast<unichar_t*>(output),
                                        capacity, charset);
        },
        r_utf16);
}

bool KwDataEncodeCharset(KwDataRef utf16, uint8_t charset, KwDataRef& r_data) {
    return ConvertData(
        utf16,
        [charset](const uint8_t* input, uint32_t length, uint8_t* output, uint32_t capacity) {
            // The length is passed on undivided: three UTF-16 units arrive here as 6.
            return KwCharsetWideToBytes(reinterpret_cast<const unichar_t*>(input), length, output,
                                        capacity, charset);
        },
        r_data);
}
