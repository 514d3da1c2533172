// The header at the start of a binary stack file: the "QRLN" magic with its version, or the
// shell-script text header of the oldest files.
#include "stacks/stack-file-header.h"

#include "base/script-run-globals.h"
#include "system/io-primitives.h"

#include <cstring>

namespace {

const char kMagic[] = "QRLN";
const char kTextHeader[] = "#!/bin/sh\n# Tesselon 2.4 stack\n# The following is not ASCII text,\n"
                           "# so now would be a good time to q out of more\f\nexec kw $0 \"$@\"\n";
const char kTextMarker[] = "# Tesselon ";
constexpr uint32_t kTextMarkerLength = sizeof kTextMarker - 1;
constexpr uint32_t kMajorDigitOffset = 11, kMinorDigitOffset = 13;

int VersionDigit(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 36;
    return -1;
}

enum class TextHeader { kAbsent, kTransferred, kFound };

// The marker line of the text header, which must start a line ended by a lone line feed.
TextHeader FindTextHeader(const uint8_t* bytes, uint32_t& r_version) {
    // Starting at 1 keeps bytes[at - 1] inside the buffer, and the upper bound does the same for
    // the minor digit: the last start is 241, whose minor digit is byte 254.
    for (uint32_t at = 1; at + kMinorDigitOffset < kKwStackFileTextHeaderSize; at++) {
        if (memcmp(bytes + at, kTextMarker, kTextMarkerLength) != 0)
            continue;
        // The first match decides: a marker in the middle of a line ends the search.
        if (bytes[at - 1] != '\n')
            return TextHeader::kAbsent;
        if (at >= 2 && bytes[at - 2] == '\r')
            return TextHeader::kTransferred;
        int major = bytes[at + kMajorDigitOffset] - '0';
        int minor = bytes[at + kMinorDigitOffset] - '0';
        if (major < 0 || major > 9 || minor < 0 || minor > 9)
            return TextHeader::kAbsent;
        // "# Tesselon 2.4" has its digits at offsets 11 and 13, giving (2 * 10 + 4) * 100 = 2400.
        r_version = uint32_t(major * 10 + minor) * 100;
        return TextHeader::kFound;
    }
    return TextHeader::kAbsent;
}

} // namespace

bool KwStackFileParseMagic(const uint8_t* bytes, uint32_t& r_version) {
    if (memcmp(bytes, kMagic, 4) != 0)
        return false;
    uint32_t version = 0;
    for (uint32_t i = 4; i < kKwStackFileBinaryHeaderSize; i++) {
        int digit = VersionDigit(bytes[i]);
        if (digit < 0)
            return false;
        // Each place weighs ten although a character may count up to 61, so two spellings can mean
        // one version: "8000" and "7A00" both give 8000 (7, then 7 * 10 + 10 = 80, 800, 8000). The
        // largest sum, 67771, fits easily.
        version = version * 10 + uint32_t(digit);
    }
    r_version = version;
    return true;
}

void KwStackFileHeaderForVersion(uint32_t version, uint8_t* r_bytes, uint32_t& r_size) {
    // Newest first, as the first entry not above the version wins: 7500 gets "QRLN7000". A new
    // entry must keep this order.
    static const struct {
        uint32_t from;
        const char* header;
    } kBinaryHeaders[] = {{8100, "QRLN8100"},
                          {8000, "QRLN8000"},
                          {7000, "QRLN7000"},
                          {5500, "QRLN5500"},
                          {2700, "QRLN2700"}};
    for (const auto& entry : kBinaryHeaders)
        if (version >= entry.from) {
            memcpy(r_bytes, entry.header, kKwStackFileBinaryHeaderSize);
            r_size = kKwStackFileBinaryHeaderSize;
            return;
        }
    // The text is shorter than its fixed 255 bytes, so zeros fill the rest. Its version is
    // constant: any version below 2700 reads back as 2400.
    memset(r_bytes, 0, kKwStackFileTextHeaderSize);
    memcpy(r_bytes, kTextHeader, sizeof kTextHeader - 1);
    r_size = kKwStackFileTextHeaderSize;
}

KwIOStatus KwDispatcherReadHeader(KwFileHandle* handle, uint32_t& r_version) {
    uint8_t bytes[kKwStackFileTextHeaderSize];
    // Only 8 bytes are read at first, so that after a binary header the handle stands exactly at
    // the prologue. The other 247 are added behind them when the magic does not match, and
    // FindTextHeader sees the header from its start.
    if (KwIORead(bytes, kKwStackFileBinaryHeaderSize, handle) != kKwIOStatusNormal)
        return kKwIOStatusError;
    if (KwStackFileParseMagic(bytes, r_version))
        return kKwIOStatusNormal;
    if (KwIORead(bytes + kKwStackFileBinaryHeaderSize,
                 kKwStackFileTextHeaderSize - kKwStackFileBinaryHeaderSize,
                 handle) != kKwIOStatusNormal)
        return kKwIOStatusError;
    switch (FindTextHeader(bytes, r_version)) {
    case TextHeader::kFound:
        return kKwIOStatusNormal;
    case TextHeader::kTransferred:
        KwResultSetText("stack was corrupted by a non-binary file transfer");
        return kKwIOStatusError;
    case TextHeader::kAbsent:
        break;
    }
    return kKwIOStatusError;
}

// The handle is left past the bytes read, and a text header damaged in transfer puts its message
// in the result here too.
bool KwDispatcherIsStackFile(KwFileHandle* handle) {
    uint32_t version;
    return KwDispatcherReadHeader(handle, version) == kKwIOStatusNormal;
}
