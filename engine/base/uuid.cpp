// UUIDs (RFC 4122): random and name-based ones, their text form and their network byte form.
#include "base/uuid.h"

#include "base/hex-digits.h"
#include "base/md5.h"
#include "base/sha1.h"
#include "foundation-system.h"
#include "foundation.h"

#include <cstdio>
#include <cstring>

// Builds UUIDs from random bytes or from a digest, and converts them to and from text and bytes.
// All three generators fill the whole value first and call KwUuidSetVersion last, because it
// overwrites bits that the random data or digest has just set. The name-based ones hash the
// namespace in its network form, so equal inputs give equal UUIDs on hosts of either byte order.
bool KwUuidGenerateRandom(KwUuid& r_uuid) {
    KwDataRef random;
    if (!KwSRandomData(16, random))
        return false;
    // A short result is refused before the copy, which reads 16 bytes regardless. The data is
    // released on both outcomes.
    bool complete = KwDataGetLength(random) == 16;
    if (complete) {
        static_assert(sizeof(KwUuid) == 16);
        memcpy(&r_uuid, KwDataGetBytePtr(random), 16);
        KwUuidSetVersion(r_uuid, 4);
    }
    KwValueRelease(random);
    return complete;
}

void KwUuidGenerateMd5(const KwUuid& name_space, const uint8_t* name, uint32_t name_length,
                       KwUuid& r_uuid) {
    uint8_t namespace_bytes[16];
    KwUuidToNetworkBytes(name_space, namespace_bytes);
    KwMD5Context context;
    KwMD5Init(context);
    KwMD5Append(context, namespace_bytes, 16);
    // The digest takes signed counts; feed longer names in pieces.
    for (uint32_t done = 0; done < name_length;) {
        // A name of 0x90000000 bytes goes in as two pieces of 0x40000000 and one of 0x10000000. An
        // empty name skips the loop, leaving the namespace alone to be hashed.
        uint32_t piece = name_length - done < 0x40000000 ? name_length - done : 0x40000000;
        KwMD5Append(context, name + done, int32_t(piece));
        done += piece;
    }
    uint8_t digest[16];
    KwMD5Finish(context, digest);
    KwUuidFromNetworkBytes(digest, r_uuid);
    // This must follow the load from the digest, which would otherwise overwrite the version and
    // variant.
    KwUuidSetVersion(r_uuid, 3);
}

void KwUuidGenerateSha1(const KwUuid& name_space, const uint8_t* name, uint32_t name_length,
                        KwUuid& r_uuid) {
    uint8_t namespace_bytes[16];
    KwUuidToNetworkBytes(name_space, namespace_bytes);
    KwSHA1Context context;
    KwSHA1Init(context);
    KwSHA1Append(context, namespace_bytes, 16);
    KwSHA1Append(context, name, name_length);
    uint8_t digest[20];
    KwSHA1Finish(context, digest);
    KwUuidFromNetworkBytes(digest, r_uuid); // the first 16 of the 20 bytes
    KwUuidSetVersion(r_uuid, 5);
}

void KwUuidSetVersion(KwUuid& x_uuid, uint32_t version) {
    // The version replaces the top four bits: version 4 turns 0xABCD into 0x4BCD. It must fit in
    // four bits, as the cast drops anything higher.
    x_uuid.time_hi_and_version = uint16_t(version << 12 | (x_uuid.time_hi_and_version & 0x0FFF));
    // The top two bits become binary 10, so 0xFF becomes 0xBF and the fourth group of the text
    // starts with 8, 9, a or b.
    x_uuid.clock_seq_hi_and_reserved = uint8_t(0x80 | (x_uuid.clock_seq_hi_and_reserved & 0x3F));
}

void KwUuidFormat(const KwUuid& uuid, char r_text[kKwUuidTextLength + 1]) {
    // Every field is passed as unsigned int, which "%x" expects whatever the width of long.
    snprintf(r_text, kKwUuidTextLength + 1, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
             unsigned(uuid.time_low), unsigned(uuid.time_mid), unsigned(uuid.time_hi_and_version),
             unsigned(uuid.clock_seq_hi_and_reserved), unsigned(uuid.clock_seq_low),
             unsigned(uuid.node[0]), unsigned(uuid.node[1]), unsigned(uuid.node[2]),
             unsigned(uuid.node[3]), unsigned(uuid.node[4]), unsigned(uuid.node[5]));
}

// The value of the hexadecimal digits text[offset, offset + count).
static uint32_t HexValue(const char* text, int offset, int count) {
    // Callers must have checked the digits first, since a negative digit value would spoil every
    // bit. Up to eight digits fit: "1a" gives 1, then 1 * 16 + 10 = 26.
    uint32_t value = 0;
    for (int i = 0; i < count; i++)
        value = value << 4 | uint32_t(KwHexDigitValue(text[offset + i]));
    return value;
}

bool KwUuidParse(const char* text, KwUuid& r_uuid) {
    // The exact length is settled first, so the fixed offsets used below all lie inside the text.
    if (text == nullptr || strlen(text) != kKwUuidTextLength)
        return false;
    for (uint32_t i = 0; i < kKwUuidTextLength; i++) {
        // These are the places between the groups of 8, 4, 4, 4 and 12 digits.
        bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen_place ? text[i] != '-' : KwHexDigitValue(text[i]) < 0)
            return false;
    }
    // Nothing is stored until the whole text has passed, so a refused text leaves r_uuid as it
    // was. The offsets step over the hyphens.
    r_uuid.time_low = HexValue(text, 0, 8);
    r_uuid.time_mid = uint16_t(HexValue(text, 9, 4));
    r_uuid.time_hi_and_version = uint16_t(HexValue(text, 14, 4));
    r_uuid.clock_seq_hi_and_reserved = uint8_t(HexValue(text, 19, 2));
    r_uuid.clock_seq_low = uint8_t(HexValue(text, 21, 2));
    // The last group starts at 24, two digits to a byte, so the sixth byte reads 34 and 35.
    for (int i = 0; i < 6; i++)
        r_uuid.node[i] = uint8_t(HexValue(text, 24 + 2 * i, 2));
    return true;
}

void KwUuidToNetworkBytes(const KwUuid& uuid, uint8_t r_bytes[16]) {
    // Shifting gives the same bytes on any host, where copying the struct would not: 0x12345678 is
    // written as 12 34 56 78.
    r_bytes[0] = uint8_t(uuid.time_low >> 24);
    r_bytes[1] = uint8_t(uuid.time_low >> 16);
    r_bytes[2] = uint8_t(uuid.time_low >> 8);
    r_bytes[3] = uint8_t(uuid.time_low);
    r_bytes[4] = uint8_t(uuid.time_mid >> 8);
    r_bytes[5] = uint8_t(uuid.time_mid);
    r_bytes[6] = uint8_t(uuid.time_hi_and_version >> 8);
    r_bytes[7] = uint8_t(uuid.time_hi_and_version);
    r_bytes[8] = uuid.clock_seq_hi_and_reserved;
    r_bytes[9] = uuid.clock_seq_low;
    memcpy(r_bytes + 10, uuid.node, 6);
}

void KwUuidFromNetworkBytes(const uint8_t bytes[16], KwUuid& r_uuid) {
    // Each byte is widened before shifting, because a byte promoted to int could be shifted into
    // the sign bit by 24.
    r_uuid.time_low = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                      uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
    r_uuid.time_mid = uint16_t(bytes[4] << 8 | bytes[5]);
    r_uuid.time_hi_and_version = uint16_t(bytes[6] << 8 | bytes[7]);
    r_uuid.clock_seq_hi_and_reserved = bytes[8];
    r_uuid.clock_seq_low = bytes[9];
    memcpy(r_uuid.node, bytes + 10, 6);
}
