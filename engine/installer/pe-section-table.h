// Finding a named section in the section table of a PE image file (a Windows executable), from
// the file's bytes alone: nothing of it is trusted before it is checked against the file's size.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads exactly count bytes at the offset of the file; false when they are not all there.
using KwImageFileRead = bool (*)(void* context, uint64_t offset, void* buffer, size_t count);

struct KwImageFile {
    KwImageFileRead read;
    void* context;
    uint64_t size;
};

// Where a section's bytes lie in the file.
struct KwImageSectionPlace {
    uint64_t offset;
    uint32_t size;
};

// The first section whose name begins with the given name (up to 8 characters compared, the room
// a section header has): its file contents, which lie whole within the file. False when the file
// is not a PE image, its headers or section table run outside it, or the section has no contents.
bool KwPeSectionLocate(const KwImageFile& file, const char* name, KwImageSectionPlace& r_place);
