// The bytes of colour-space descriptions, read and written.
#include "base/color-space-description.h"

#include <cstring>
#include <vector>

namespace {

// Converts colour-space descriptions to and from bytes: a 4-byte kind at offset 0, then whatever
// that kind carries. Words are taken apart and put together by shifts, so the result does not
// depend on the host's byte order; 2 in four bytes is 02 00 00 00. Reader and writer branch on the
// same three kinds, and a kind they do not know passes with its kind word alone.
uint64_t ReadLittleEndian(const uint8_t* bytes, int count) {
    uint64_t word = 0;
    for (int b = count - 1; b >= 0; b--)
        word = word << 8 | bytes[b];
    return word;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t word, int count) {
    for (int b = 0; b < count; b++)
        out.push_back(uint8_t(word >> (8 * b)));
}

} // namespace

bool KwColorSpaceDescriptionRead(const uint8_t* bytes, size_t count,
                                 KwColorSpaceDescription& r_description) {
    if (bytes == nullptr || count < 4)
        return false;
    // Clears what an earlier read left, so fields the kind does not use are at their defaults.
    r_description = {};
    r_description.kind = uint32_t(ReadLittleEndian(bytes, 4));
    if (r_description.kind == kKwColorSpaceCalibrated) {
        // Nine doubles take 72 bytes, so at least 76 are needed; the last double starts at offset
        // 68.
        if (count < 4 + sizeof r_description.calibrated)
            return false;
        for (int i = 0; i < 9; i++) {
            uint64_t word = ReadLittleEndian(bytes + 4 + 8 * i, 8);
            std::memcpy(&r_description.calibrated[i], &word, sizeof word);
        }
    } else if (r_description.kind == kKwColorSpaceSRGB) {
        // With 4 to 7 bytes there is no whole intent word, and the intent stays 0.
        if (count >= 8)
            r_description.intent = uint32_t(ReadLittleEndian(bytes + 4, 4));
    } else if (r_description.kind == kKwColorSpaceProfile) {
        if (count == 4)
            return false;
        // The profile is not copied: it points into the caller's bytes, which must outlive the
        // description.
        r_description.profile = bytes + 4;
        r_description.profile_size = count - 4;
    }
    return true;
}

bool KwColorSpaceDescriptionCreateData(const KwColorSpaceDescription& description,
                                       KwDataRef& r_data) {
    std::vector<uint8_t> bytes;
    PutLittleEndian(bytes, description.kind, 4);
    if (description.kind == kKwColorSpaceCalibrated) {
        for (double value : description.calibrated) {
            uint64_t word;
            std::memcpy(&word, &value, sizeof word);
            PutLittleEndian(bytes, word, 8);
        }
    } else if (description.kind == kKwColorSpaceSRGB) {
        PutLittleEndian(bytes, description.intent, 4);
    } else if (description.kind == kKwColorSpaceProfile && description.profile != nullptr) {
        bytes.insert(bytes.end(), description.profile,
                     description.profile + description.profile_size);
    }
    // Checked before the cast to uindex_t.
    if (bytes.size() > UINT32_MAX)
        return false;
    return KwDataCreateWithBytes(bytes.data(), uindex_t(bytes.size()), r_data);
}
