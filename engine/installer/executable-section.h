// Finding a named section of the running system's executable format (ELF here, PE on Windows)
// and mapping its bytes read-only.
#pragma once

#include <cstddef>
#include <cstdint>

// A read-only mapping of one section's bytes (data is null when there was none to map).
struct KwExecutableSection {
    const uint8_t* data;
    uint32_t size;
    void* mapping; // the page-aligned mapping that holds the bytes
    size_t mapping_length;
};

// The first section of the executable file (64-bit little-endian ELF here, a PE image on
// Windows; the path is UTF-8) whose name begins with the given name (up to 8 characters
// compared, as section names once were limited to 8); false when the file cannot be read, is not
// such a file, its tables run outside it, or no section with file contents matches.
bool KwExecutableSectionMap(const char* path, const char* name, KwExecutableSection& r_section);
void KwExecutableSectionUnmap(KwExecutableSection& x_section);

// The named section of the running program's file, mapped for the rest of the process;
// null when there is none. The mapping is the only copy: nothing is read into memory.
const uint8_t* KwInstallerFindSection(const char* name, uint32_t& r_size);
