// Data values' text filters: URL-form encoding and decoding.
#include "data-internal.h"
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"

// Converts strings to and from URL form, where a space is "+", a line feed is "%0D%0A" and other
// bytes outside the plain set are "%XX". KwUrlEncode works on the string's UTF-8 bytes and writes
// into a buffer sized for the worst case, which the new string then takes over. KwUrlDecode works
// in place on a native copy of the text and reads the resulting bytes as UTF-8.
constexpr char kHexDigits[] = "0123456789ABCDEF";

static bool StaysAsItIs(uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

extern "C" bool KwUrlEncode(KwStringRef string, KwStringRef& r_string) {
    char* utf8;
    uindex_t length;
    if (!KwStringConvertToUTF8(string, utf8, length))
        return false;
    // Widened before multiplying: 800,000,000 bytes give 4,800,000,000, which 32 bits could not
    // hold, so the check below can refuse it.
    uint64_t most = uint64_t(length) * 6; // a line feed spells "%0D%0A"
    void* block;
    if (most >= UINT32_MAX) {
        KwMemoryDeallocate(utf8);
        return KwErrorThrowOutOfMemory();
    }
    if (!KwMemoryAllocate(most + 1, block)) {
        KwMemoryDeallocate(utf8);
        return false;
    }
    char_t* text = static_cast<char_t*>(block);
    uindex_t written = 0;
    // Writes three units for one byte: 0xE9 gives "%E9", the high half 14 picking 'E' and the low
    // half 9 picking '9'.
    auto put_escape = [&](uint8_t byte) {
        text[written++] = '%';
        text[written++] = kHexDigits[byte >> 4];
        text[written++] = kHexDigits[byte & 15];
    };
    for (uindex_t index = 0; index < length; index += 1) {
        uint8_t byte = uint8_t(utf8[index]);
        if (StaysAsItIs(byte)) {
            text[written++] = byte;
        } else if (byte == ' ') {
            text[written++] = '+';
        } else if (byte == '\n') {
            put_escape('\r');
            put_escape('\n');
        } else {
            put_escape(byte);
        }
    }
    KwMemoryDeallocate(utf8);
    // The string owns the buffer only once this succeeds; on failure it is still ours to free.
    if (!KwStringCreateWithNativeCharBufferAndRelease(text, written, uindex_t(most + 1), r_string)) {
        KwMemoryDeallocate(text);
        return false;
    }
    return true;
}

// A character that is not a hex digit counts as 0.
static uint8_t HexValue(char_t character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return 0;
}

extern "C" bool KwUrlDecode(KwStringRef string, KwStringRef& r_string) {
    char_t* text;
    uindex_t length;
    if (!KwStringConvertToNative(string, text, length))
        return false;
    uint8_t* bytes = text; // decoding only ever shortens, so it runs in place
    uindex_t written = 0;
    for (uindex_t index = 0; index < length; index += 1) {
        char_t character = text[index];
        if (character == '+') {
            bytes[written++] = ' ';
        } else if (character == '\r') {
            if (index + 1 < length && text[index + 1] == '\n')
                index += 1;
            bytes[written++] = '\n';
        } else if (character == '%' && index + 2 < length) {
            // "%4a" gives 4 << 4 | 10 = 0x4A, the letter "J", while "%G1" gives 0x01.
            uint8_t byte = uint8_t(HexValue(text[index + 1]) << 4 | HexValue(text[index + 2]));
            index += 2;
            // Dropping an escaped carriage return turns "%0D%0A" into one line feed, which undoes
            // what KwUrlEncode writes.
            if (byte != '\r')
                bytes[written++] = byte;
        } else {
            bytes[written++] = character; // a "%" too near the end stays as it is
        }
    }
    bool decoded = KwStringCreateWithBytes(bytes, written, kKwStringEncodingUTF8, false, r_string);
    KwMemoryDeallocate(text);
    return decoded;
}
