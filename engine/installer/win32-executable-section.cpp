// Finding a named section of a PE executable through its section table, and mapping it.
#include "foundation-win32-calls.h"
#include "installer/executable-section.h"
#include "installer/pe-section-table.h"

#include <string>
#include <windows.h>

namespace {

bool ReadFileAt(void* context, uint64_t offset, void* buffer, size_t count) {
    OVERLAPPED place{};
    place.Offset = DWORD(offset);
    place.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    return count <= MAXDWORD &&
           ReadFile(static_cast<HANDLE>(context), buffer, DWORD(count), &got, &place) &&
           got == count;
}

// A view must begin at a multiple of the allocation granularity.
bool MapRange(HANDLE file, uint64_t offset, uint32_t size, KwExecutableSection& r_section) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    uint64_t start = offset / info.dwAllocationGranularity * info.dwAllocationGranularity;
    size_t length = size_t(offset - start) + size;
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr)
        return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, DWORD(start >> 32), DWORD(start), length);
    CloseHandle(mapping); // the view keeps the mapping alive
    if (view == nullptr)
        return false;
    r_section = {static_cast<const uint8_t*>(view) + (offset - start), size, view, length};
    return true;
}

bool MapNamedSection(const wchar_t* path, const char* name, KwExecutableSection& r_section) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    KwImageSectionPlace place;
    bool found = GetFileSizeEx(file, &size) &&
                 KwPeSectionLocate({ReadFileAt, file, uint64_t(size.QuadPart)}, name, place) &&
                 MapRange(file, place.offset, place.size, r_section);
    CloseHandle(file);
    return found;
}

} // namespace

bool KwExecutableSectionMap(const char* path, const char* name, KwExecutableSection& r_section) {
    std::wstring wide = KwSWideFromUTF8(path);
    return !wide.empty() && MapNamedSection(wide.c_str(), name, r_section);
}

void KwExecutableSectionUnmap(KwExecutableSection& x_section) {
    if (x_section.mapping != nullptr)
        UnmapViewOfFile(x_section.mapping);
    x_section = {nullptr, 0, nullptr, 0};
}

const uint8_t* KwInstallerFindSection(const char* name, uint32_t& r_size) {
    std::wstring path = KwSModulePath();
    KwExecutableSection section;
    if (path.empty() || !MapNamedSection(path.c_str(), name, section))
        return nullptr;
    r_size = section.size;
    return section.data;
}
