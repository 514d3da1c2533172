// UUIDs (RFC 4122): random and name-based ones, their text form and their network byte form.
#pragma once

#include <cstdint>

// Host byte order; the network form has the three integer fields most significant byte first.
struct KwUuid {
    uint32_t time_low;
    uint16_t time_mid;
    uint16_t time_hi_and_version;
    uint8_t clock_seq_hi_and_reserved;
    uint8_t clock_seq_low;
    uint8_t node[6];
};

constexpr uint32_t kKwUuidTextLength = 36;

// Version 4; false when random bytes cannot be had.
bool KwUuidGenerateRandom(KwUuid& r_uuid);
// Version 3, from the MD5 of the namespace's network form followed by the name.
void KwUuidGenerateMd5(const KwUuid& name_space, const uint8_t* name, uint32_t name_length,
                       KwUuid& r_uuid);
// Version 5, the same from SHA-1.
void KwUuidGenerateSha1(const KwUuid& name_space, const uint8_t* name, uint32_t name_length,
                        KwUuid& r_uuid);
// Sets the version and the RFC 4122 variant.
void KwUuidSetVersion(KwUuid& x_uuid, uint32_t version);
// 36 lower-case characters and a NUL.
void KwUuidFormat(const KwUuid& uuid, char r_text[kKwUuidTextLength + 1]);
// Only the exact 36-character form (hexadecimal digits of either case) is accepted.
bool KwUuidParse(const char* text, KwUuid& r_uuid);
void KwUuidToNetworkBytes(const KwUuid& uuid, uint8_t r_bytes[16]);
void KwUuidFromNetworkBytes(const uint8_t bytes[16], KwUuid& r_uuid);
