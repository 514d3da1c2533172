// Data values: base64 text (RFC 4648 alphabet) in lines of 72 characters.
#include "data-internal.h"
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"

// Converts bytes to base64 text and back. Encoding turns each group of three bytes into four
// characters and breaks the lines as it writes; decoding collects four alphabet characters at a
// time and rebuilds the bytes. A block belongs to the function until a string or data value takes
// it over, so the failure paths free what they still hold.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uindex_t kLineLength = 72;

extern "C" bool KwDataEncodeBase64(KwDataRef data, KwStringRef& r_string) {
    const KwDataRecord* input = KwDataResolve(data);
    // Counted in 64 bits so that a long input cannot wrap. 100 bytes give 102 / 3 * 4 = 136
    // characters and one line break, 137 in total; 54 bytes fill one line exactly and still get a
    // break, 73 in total.
    uint64_t characters = (uint64_t(input->length) + 2) / 3 * 4;
    uint64_t total = characters + characters / kLineLength;
    if (total > UINT32_MAX)
        return KwErrorThrowOutOfMemory();
    void* block;
    if (!KwMemoryAllocate(total + 1, block))
        return false;
    char_t* text = static_cast<char_t*>(block);
    uindex_t written = 0;
    auto put = [&](char_t character) {
        text[written++] = character;
        // A line and its break take 73 places, so the remainder is 72 just when a line is full:
        // after 72 characters, then after 145.
        if (written % (kLineLength + 1) == kLineLength)
            text[written++] = '\n';
    };
    for (uindex_t index = 0; index < input->length; index += 3) {
        uindex_t left = input->length - index;
        // The bytes fill the group from the top. A single byte 0x41 gives 0x410000, whose first
        // two sextets are both 16, so the text is "QQ==".
        uint32_t group = uint32_t(input->bytes[index]) << 16;
        if (left > 1)
            group |= uint32_t(input->bytes[index + 1]) << 8;
        if (left > 2)
            group |= input->bytes[index + 2];
        put(kAlphabet[group >> 18]);
        put(kAlphabet[(group >> 12) & 63]);
        put(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? kAlphabet[group & 63] : '=');
    }
    text[written] = 0;
    if (!KwStringCreateWithNativeCharBufferAndRelease(text, written, uindex_t(total + 1), r_string)) {
        KwMemoryDeallocate(text);
        return false;
    }
    return true;
}

// The sextet of an alphabet character, or -1.
static int SextetOf(char_t character) {
    if (character >= 'A' && character <= 'Z')
        return character - 'A';
    if (character >= 'a' && character <= 'z')
        return character - 'a' + 26;
    if (character >= '0' && character <= '9')
        return character - '0' + 52;
    if (character == '+')
        return 62;
    if (character == '/')
        return 63;
    return -1;
}

extern "C" bool KwDataDecodeBase64(KwStringRef string, KwDataRef& r_data) {
    char_t* text;
    uindex_t length;
    if (!KwStringConvertToNative(string, text, length))
        return false;
    void* block;
    if (!KwMemoryAllocate(length, block)) {
        KwMemoryDeallocate(text);
        return false;
    }
    uint8_t* output = static_cast<uint8_t*>(block);
    uindex_t produced = 0, position = 0;
    for (bool padded = false; !padded;) {
        uint32_t group = 0;
        int significant = 0;
        while (significant < 4 && position < length) {
            char_t character = text[position++];
            // Padding or a zero character ends the whole decoding, not just this group; what
            // follows it is ignored.
            if (character == '=' || character == 0)
                break;
            int sextet = SextetOf(character);
            // Line breaks and other characters outside the alphabet are skipped without using up a
            // place in the group.
            if (sextet < 0)
                continue;
            group |= uint32_t(sextet) << (18 - 6 * significant);
            significant += 1;
        }
        // Running out of text also ends the loop, so unpadded input decodes too. After a text of
        // whole groups, one more round finds no sextets and writes nothing; a single leftover
        // sextet yields no byte either.
        padded = significant < 4;
        // Two sextets spell one byte, three spell two, four spell three.
        for (int index = 0; index + 1 < significant; index += 1)
            output[produced++] = uint8_t(group >> (16 - 8 * index));
    }
    KwMemoryDeallocate(text);
    if (produced == 0) {
        KwMemoryDeallocate(output);
        r_data = KwValueRetain(kKwEmptyData);
        return true;
    }
    void* shrunk;
    if (!KwMemoryReallocate(output, produced, shrunk)) {
        KwMemoryDeallocate(output);
        return false;
    }
    if (!KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(shrunk), produced, r_data)) {
        KwMemoryDeallocate(shrunk);
        return false;
    }
    return true;
}
