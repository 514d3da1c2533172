// The PE headers read field by field in little-endian order, so the same code serves every host.
#include "installer/pe-section-table.h"

#include <cstring>

namespace {

constexpr size_t kSectionNameLength = 8;
constexpr size_t kSectionHeaderLength = 40;
constexpr size_t kFileHeaderLength = 20;
constexpr uint64_t kNewHeaderOffsetField = 0x3C;

uint32_t Little16(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t Little32(const uint8_t* bytes) {
    return Little16(bytes) | Little16(bytes + 2) << 16;
}

bool LiesWithin(uint64_t offset, uint64_t length, uint64_t file_size) {
    return offset <= file_size && length <= file_size - offset;
}

bool ReadChecked(const KwImageFile& file, uint64_t offset, void* buffer, size_t count) {
    return LiesWithin(offset, count, file.size) && file.read(file.context, offset, buffer, count);
}

bool NameMatches(const uint8_t* stored, const char* name) {
    size_t length = strnlen(name, kSectionNameLength);
    return std::memcmp(stored, name, length) == 0;
}

} // namespace

bool KwPeSectionLocate(const KwImageFile& file, const char* name, KwImageSectionPlace& r_place) {
    uint8_t dos_magic[2];
    uint8_t new_header_field[4];
    if (!ReadChecked(file, 0, dos_magic, sizeof dos_magic) || dos_magic[0] != 'M' ||
        dos_magic[1] != 'Z' ||
        !ReadChecked(file, kNewHeaderOffsetField, new_header_field, sizeof new_header_field))
        return false;
    uint64_t new_header = Little32(new_header_field);
    // The signature "PE\0\0" and the file header after it.
    uint8_t header[4 + kFileHeaderLength];
    if (!ReadChecked(file, new_header, header, sizeof header) ||
        std::memcmp(header, "PE\0\0", 4) != 0)
        return false;
    uint32_t section_count = Little16(header + 4 + 2);
    uint32_t optional_header_length = Little16(header + 4 + 16);
    uint64_t table = new_header + sizeof header + optional_header_length;
    if (!LiesWithin(table, uint64_t(section_count) * kSectionHeaderLength, file.size))
        return false;
    for (uint32_t index = 0; index < section_count; index++) {
        uint8_t section[kSectionHeaderLength];
        if (!ReadChecked(file, table + uint64_t(index) * kSectionHeaderLength, section,
                         sizeof section))
            return false;
        if (!NameMatches(section, name))
            continue;
        uint32_t virtual_size = Little32(section + 8);
        uint32_t raw_size = Little32(section + 16);
        uint32_t raw_offset = Little32(section + 20);
        // The raw size is rounded up to the file alignment; the virtual size is what the section
        // holds, and bytes it has beyond the raw size are zeros that the file does not carry.
        uint32_t size = virtual_size != 0 && virtual_size < raw_size ? virtual_size : raw_size;
        // A section that claims raw bytes the file lacks comes from a cut file: unusable.
        if (raw_offset == 0 || size == 0 || !LiesWithin(raw_offset, raw_size, file.size))
            return false;
        r_place = {raw_offset, size};
        return true;
    }
    return false;
}
