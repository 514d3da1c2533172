// Finding a named section of an ELF executable through its section headers, and mapping it.
#include "installer/executable-section.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kComparedNameLength = 8;

// Reads exactly count bytes at the offset.
bool ReadAt(int descriptor, uint64_t offset, void* buffer, size_t count) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        ssize_t got = pread(descriptor, bytes, count, off_t(offset));
        if (got <= 0)
            return false;
        bytes += got;
        offset += uint64_t(got);
        count -= size_t(got);
    }
    return true;
}

bool LiesWithin(uint64_t offset, uint64_t length, uint64_t file_size) {
    return offset <= file_size && length <= file_size - offset;
}

bool IsUsableHeader(const Elf64_Ehdr& header, uint64_t file_size) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_shentsize == sizeof(Elf64_Shdr) && header.e_shnum > 0 &&
           header.e_shstrndx < header.e_shnum &&
           LiesWithin(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), file_size);
}

// Whether the section's name, at the offset in the name table, begins with the given name.
bool NameMatches(const std::unique_ptr<char[]>& names, uint64_t names_size, uint32_t name_offset,
                 const char* name) {
    size_t length = strnlen(name, kComparedNameLength);
    return name_offset <= names_size && length <= names_size - name_offset &&
           std::memcmp(names.get() + name_offset, name, length) == 0;
}

// The bytes of a range of the file in one read: the program looks through its own section
// headers and their names at every start, and a read of each costs a system call.
std::unique_ptr<char[]> ReadRange(int descriptor, uint64_t offset, uint64_t length,
                                  uint64_t file_size) {
    if (!LiesWithin(offset, length, file_size) || length > SIZE_MAX)
        return nullptr;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size_t(length)]);
    if (bytes != nullptr && !ReadAt(descriptor, offset, bytes.get(), size_t(length)))
        bytes.reset();
    return bytes;
}

bool MapRange(int descriptor, uint64_t offset, uint32_t size, KwExecutableSection& r_section) {
    uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    uint64_t start = offset / page * page;
    size_t length = size_t(offset - start) + size;
    void* mapping = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, off_t(start));
    if (mapping == MAP_FAILED)
        return false;
    r_section = {static_cast<const uint8_t*>(mapping) + (offset - start), size, mapping, length};
    return true;
}

bool FindAndMap(int descriptor, const char* name, KwExecutableSection& r_section) {
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return false;
    uint64_t file_size = uint64_t(status.st_size);
    Elf64_Ehdr header;
    if (!ReadAt(descriptor, 0, &header, sizeof header) || !IsUsableHeader(header, file_size))
        return false;
    std::unique_ptr<char[]> headers =
        ReadRange(descriptor, header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr),
                  file_size);
    if (headers == nullptr)
        return false;
    auto section_at = [&headers](uint32_t index) {
        Elf64_Shdr section;
        std::memcpy(&section, headers.get() + size_t(index) * sizeof section, sizeof section);
        return section;
    };
    Elf64_Shdr names = section_at(header.e_shstrndx);
    std::unique_ptr<char[]> name_bytes =
        ReadRange(descriptor, names.sh_offset, names.sh_size, file_size);
    if (name_bytes == nullptr)
        return false;
    for (uint32_t index = 0; index < header.e_shnum; index++) {
        Elf64_Shdr section = section_at(index);
        if (section.sh_type == SHT_NULL ||
            !NameMatches(name_bytes, names.sh_size, section.sh_name, name))
            continue;
        // A section without file contents, or one that claims bytes the file lacks, is unusable.
        if (section.sh_type == SHT_NOBITS || section.sh_size == 0 ||
            section.sh_size > UINT32_MAX || !LiesWithin(section.sh_offset, section.sh_size,
                                                        file_size))
            return false;
        return MapRange(descriptor, section.sh_offset, uint32_t(section.sh_size), r_section);
    }
    return false;
}

} // namespace

bool KwExecutableSectionMap(const char* path, const char* name, KwExecutableSection& r_section) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool found = FindAndMap(descriptor, name, r_section);
    close(descriptor); // the mapping stays valid without the descriptor
    return found;
}

void KwExecutableSectionUnmap(KwExecutableSection& x_section) {
    if (x_section.mapping != nullptr)
        munmap(x_section.mapping, x_section.mapping_length);
    x_section = {nullptr, 0, nullptr, 0};
}

const uint8_t* KwInstallerFindSection(const char* name, uint32_t& r_size) {
    KwExecutableSection section;
    if (!KwExecutableSectionMap("/proc/self/exe", name, section))
        return nullptr;
    r_size = section.size;
    return section.data;
}
