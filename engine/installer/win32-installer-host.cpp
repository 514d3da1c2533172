// What the installer commands ask of Windows: files through the W calls and file mappings, the
// processes that use a module through the process status calls, registry keys by their hive.
#include "installer/installer-host.h"

#include "foundation-win32-calls.h"
#include "system/system-interface.h"
#include "system/win32-file-handle.h"
#include "system/win32-strings.h"

#include <string>
#include <vector>
#include <windows.h>
#include <psapi.h>

namespace {

// The native form of a script path, made absolute; empty when it cannot be made.
std::wstring NativePathOf(KwStringRef path) {
    KwStringRef resolved = nullptr, native = nullptr;
    std::wstring text;
    if (path != nullptr && !KwStringIsEmpty(path) && Kwsysteminterface != nullptr &&
        Kwsysteminterface->resolvePath(path, resolved)) {
        if (Kwsysteminterface->pathToNative(resolved, native)) {
            KwSystemWideString wide(native);
            if (wide)
                text = wide.c_str();
            KwValueRelease(native);
        }
        KwValueRelease(resolved);
    }
    return text;
}

// Fills a growing array through a call that says how many bytes it wrote: the array grows by
// 1024 entries until the answer leaves room to spare, so that nothing was cut off.
template <typename Entry, typename Fill>
bool ReadGrowingList(std::vector<Entry>& r_entries, Fill fill) {
    for (size_t count = 1024;; count += 1024) {
        r_entries.resize(count);
        DWORD bytes = 0;
        if (!fill(r_entries.data(), DWORD(count * sizeof(Entry)), bytes))
            return false;
        if (bytes < count * sizeof(Entry)) {
            r_entries.resize(bytes / sizeof(Entry));
            return true;
        }
    }
}

// A module's file path; false when it cannot be read.
bool ModulePathOf(HANDLE process, HMODULE module, std::wstring& r_path) {
    r_path = KwSGrowingText([process, module](wchar_t* buffer, unsigned long size) {
        return GetModuleFileNameExW(process, module, buffer, size);
    });
    return !r_path.empty();
}

// The file's version description in US English, Unicode; empty when it has none.
std::wstring FileDescriptionOf(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<uint8_t> info(size);
    void* text = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data()) ||
        !VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\FileDescription", &text,
                        &length) ||
        text == nullptr || length == 0)
        return {};
    std::wstring description(static_cast<const wchar_t*>(text), length);
    description.resize(wcsnlen(description.c_str(), description.size()));
    return description;
}

// Whether one of the process's modules is the file, caseless and normalised; its executable's
// path (its first module) comes back with the answer.
bool ProcessHasModule(DWORD id, KwStringRef module, std::wstring& r_executable) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    if (process == nullptr)
        return false; // ended, or not ours to read
    std::vector<HMODULE> modules;
    bool found = false;
    if (ReadGrowingList(modules, [process](HMODULE* list, DWORD bytes, DWORD& r_needed) {
            return EnumProcessModules(process, list, bytes, &r_needed) != 0;
        }) &&
        !modules.empty() && ModulePathOf(process, modules[0], r_executable)) {
        for (HMODULE each : modules) {
            std::wstring path;
            KwStringRef text = nullptr;
            found = ModulePathOf(process, each, path) &&
                    KwStringCreateWithSystemWideChars(path.data(), path.size(), text) &&
                    KwStringIsEqualTo(text, module, kKwStringOptionFolded);
            if (text != nullptr)
                KwValueRelease(text);
            if (found)
                break;
        }
    }
    CloseHandle(process);
    return found;
}

} // namespace

bool KwInstallerMapFile(KwStringRef path, KwInstallerMappedFile& r_file) {
    std::wstring native = NativePathOf(path);
    if (native.empty())
        return false;
    HANDLE file = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_READONLY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    // An empty file cannot be mapped; the view keeps the mapping, the mapping its file.
    HANDLE mapping = size != INVALID_FILE_SIZE && size > 0
                         ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
                         : nullptr;
    CloseHandle(file);
    if (mapping == nullptr)
        return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);
    if (view == nullptr)
        return false;
    r_file.data = static_cast<const uint8_t*>(view);
    r_file.size = size;
    r_file.mapping_length = size;
    return true;
}

void KwInstallerUnmapFile(KwInstallerMappedFile& x_file) {
    if (x_file.data != nullptr)
        UnmapViewOfFile(x_file.data);
    x_file = KwInstallerMappedFile{};
}

KwFileHandle* KwInstallerOpenOutputFile(KwStringRef path) {
    std::wstring native = NativePathOf(path);
    if (native.empty())
        return nullptr;
    // A link at the name is opened itself, not followed, and then refused.
    HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION information;
    KwFileHandle* handle = nullptr;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        handle = KwWindowsFileHandleCreate(file, false, false);
    if (handle == nullptr)
        CloseHandle(file);
    return handle;
}

bool KwInstallerListTasksWithModule(KwStringRef module, KwStringRef& r_lines) {
    std::vector<DWORD> processes;
    std::wstring lines;
    if (ReadGrowingList(processes, [](DWORD* list, DWORD bytes, DWORD& r_written) {
            return EnumProcesses(list, bytes, &r_written) != 0;
        })) {
        for (DWORD id : processes) {
            std::wstring executable;
            if (ProcessHasModule(id, module, executable))
                lines += (lines.empty() ? L"" : L"\n") + executable + L"," +
                         FileDescriptionOf(executable);
        }
    }
    return KwStringCreateWithSystemWideChars(lines.data(), lines.size(), r_lines);
}

bool KwInstallerCanDeleteRegistryKey(KwStringRef key) {
    static const struct {
        const char* prefix;
        HKEY hive;
    } kHives[] = {{"HKCU\\", HKEY_CURRENT_USER},
                  {"HKCR\\", HKEY_CLASSES_ROOT},
                  {"HKLM\\", HKEY_LOCAL_MACHINE}};
    for (const auto& hive : kHives) {
        if (!KwStringBeginsWithCString(key, hive.prefix, kKwStringOptionCaseless))
            continue;
        KwStringRef rest = nullptr;
        if (!KwStringCopySubstring(key, 5, KwStringGetLength(key) - 5, rest))
            return false;
        KwSystemWideString subkey(rest);
        KwValueRelease(rest);
        HKEY opened;
        LONG status = subkey ? RegOpenKeyExW(hive.hive, subkey.c_str(), 0, DELETE, &opened)
                             : ERROR_INVALID_PARAMETER;
        if (status == ERROR_SUCCESS)
            RegCloseKey(opened);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return false;
}

bool KwInstallerCanDeleteFilePath(KwStringRef path) {
    std::wstring native = NativePathOf(path);
    HANDLE file = native.empty() ? INVALID_HANDLE_VALUE
                                 : CreateFileW(native.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
