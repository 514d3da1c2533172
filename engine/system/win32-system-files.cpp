// The Windows system: files and folders, opening files and devices, code modules and path forms.
#include "foundation-win32-calls.h"
#include "system/host-system.h"
#include "system/system-paths.h"
#include "system/system-settings.h"
#include "system/win32-file-handle.h"
#include "system/win32-strings.h"
#include "system/windows-path-rules.h"

#include <cwctype>
#include <io.h>
#include <string>
#include <windows.h>
// After windows.h, whose types they use:
#include <iphlpapi.h>
#include <shlobj.h>

namespace {

// Runs a system call over one path; a path that cannot be passed fails.
template <typename Call> bool WithPath(KwStringRef path, Call call) {
    KwSystemWideString native(path);
    return native && call(native.c_str());
}

bool AttributesOf(KwStringRef path, DWORD& r_attributes) {
    return WithPath(path, [&](const wchar_t* native) {
        r_attributes = GetFileAttributesW(native);
        return r_attributes != INVALID_FILE_ATTRIBUTES;
    });
}

// Seconds since 1970 of a file time.
int64_t SecondsOf(const FILETIME& time) {
    uint64_t ticks = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return int64_t(int32_t((int64_t(ticks) - 116444736000000000LL) / 10000000));
}

struct OpenWay {
    DWORD access;
    DWORD creation;
};

OpenWay OpenWayOfMode(uint32_t mode) {
    switch (mode) {
    case kKwFileOpenRead:
        return {GENERIC_READ, OPEN_EXISTING};
    case kKwFileOpenWrite:
        return {GENERIC_WRITE, CREATE_ALWAYS};
    case kKwFileOpenUpdate:
        return {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS};
    case kKwFileOpenAppend:
        return {GENERIC_WRITE, OPEN_ALWAYS};
    case kKwFileOpenReadWrite:
        return {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS};
    default:
        return {0, OPEN_ALWAYS}; // no access asked for: only made to exist
    }
}

// A mapped view of a whole read-only file; null when it cannot be mapped (empty, too large).
KwFileHandle* MapWholeFile(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > INT64_C(0xFFFFFFFF))
        return nullptr;
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr)
        return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping); // the view keeps the mapping and the file
    if (view == nullptr)
        return nullptr;
    KwFileHandle* handle = KwMappedFileHandleCreate(view, uint32_t(size.QuadPart));
    if (handle == nullptr)
        UnmapViewOfFile(view);
    return handle;
}

bool StringOfNativePath(const std::wstring& path, KwStringRef& r_string) {
    return KwStringCreateWithSystemWideChars(path.data(), path.size(), r_string);
}

// The system's folder for temporary files in native form, ending with its separator.
bool TemporaryFolder(std::wstring& r_folder) {
    r_folder.assign(MAX_PATH + 1, L'\0');
    DWORD count = GetTempPathW(DWORD(r_folder.size()), r_folder.data());
    if (count == 0 || count > MAX_PATH)
        return false;
    r_folder.resize(count);
    return true;
}

// The special folders that have a name, by their shell folder number.
struct NamedFolder {
    const char* name;
    int number;
};
constexpr NamedFolder kNamedFolders[] = {
    {"desktop", 0}, {"fonts", 20}, {"documents", 5}, {"start", 11},
    {"system", 36}, {"home", 40},  {"support", 26},
};

bool EqualsIgnoringCase(KwStringRef string, const char* text) {
    return KwStringIsEqualToCString(string, text, kKwStringOptionCaseless);
}

// A whole number in the text, as the shell's folder numbers are given.
// The number is given only for a name that is one: a name is looked up in the table after.
bool FolderNumber(KwStringRef name, int& r_number) {
    std::u16string text;
    if (!KwStringToUTF16(name, text) || text.empty() || text.size() > 9)
        return false;
    int number = 0;
    for (char16_t c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    r_number = number;
    return true;
}

} // namespace

bool KwHostSystem::createFolder(KwStringRef path) {
    return WithPath(path, [](const wchar_t* native) { return CreateDirectoryW(native, nullptr); });
}

bool KwHostSystem::deleteFolder(KwStringRef path) {
    return WithPath(path, [](const wchar_t* native) { return RemoveDirectoryW(native) != 0; });
}

bool KwHostSystem::deleteFile(KwStringRef path) {
    return WithPath(path, [](const wchar_t* native) { return DeleteFileW(native) != 0; });
}

// The system copies across volumes itself; write-through makes the move complete on return.
// A file takes the place of one already there, as the saves that rename over their target need;
// a folder never does, so that no file is lost under it.
bool KwHostSystem::renameFileOrFolder(KwStringRef from, KwStringRef to) {
    KwSystemWideString native_from(from), native_to(to);
    if (!native_from || !native_to)
        return false;
    DWORD attributes = GetFileAttributesW(native_from.c_str());
    DWORD flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        flags |= MOVEFILE_REPLACE_EXISTING;
    return MoveFileExW(native_from.c_str(), native_to.c_str(), flags) != 0;
}

bool KwHostSystem::createAlias(KwStringRef target, KwStringRef alias) {
    KwSystemWideString native_target(target), native_alias(alias);
    if (!native_target || !native_alias)
        return false;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    std::wstring folder = native_target.c_str();
    size_t last = folder.rfind(L'\\');
    link->SetPath(native_target.c_str());
    if (last != std::wstring::npos)
        link->SetWorkingDirectory(folder.substr(0, last).c_str());
    IPersistFile* file = nullptr;
    bool saved =
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Save(native_alias.c_str(), TRUE));
    if (file != nullptr)
        file->Release();
    link->Release();
    return saved;
}

bool KwHostSystem::resolveAlias(KwStringRef alias, KwStringRef& r_target) {
    KwStringRef resolved = nullptr, engine_target = nullptr;
    bool found = false;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = {};
    if (resolveNativePath(alias, resolved) &&
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        KwSystemWideString native(resolved);
        found = native && SUCCEEDED(file->Load(native.c_str(), STGM_READ)) &&
                SUCCEEDED(link->Resolve(nullptr, SLR_ANY_MATCH | SLR_NO_UI | SLR_UPDATE)) &&
                SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
                KwStringCreateWithSystemWide(target, engine_target) &&
                pathFromNative(engine_target, r_target);
    }
    if (!found)
        setErrno(int32_t(GetLastError()));
    for (IUnknown* object : {static_cast<IUnknown*>(file), static_cast<IUnknown*>(link)})
        if (object != nullptr)
            object->Release();
    for (KwStringRef string : {resolved, engine_target})
        if (string != nullptr)
            KwValueRelease(string);
    if (!found)
        KwSystemSetResultText("can't get");
    return found;
}

bool KwHostSystem::getCurrentFolder(KwStringRef& r_path) {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    DWORD count = size != 0 ? GetCurrentDirectoryW(size, folder.data()) : 0;
    if (count == 0 || count >= size)
        return false;
    folder.resize(count);
    return StringOfNativePath(folder, r_path);
}

bool KwHostSystem::setCurrentFolder(KwStringRef path) {
    return WithPath(path, [](const wchar_t* native) { return SetCurrentDirectoryW(native) != 0; });
}

bool KwHostSystem::getSpecialFolder(KwStringRef name, KwStringRef& r_path) {
    std::wstring folder;
    if (EqualsIgnoringCase(name, "temporary")) {
        if (!TemporaryFolder(folder))
            return false;
    } else if (EqualsIgnoringCase(name, "engine") || EqualsIgnoringCase(name, "resources")) {
        folder = KwSModulePath();
        if (folder.empty())
            return false;
        folder.resize(folder.rfind(L'\\') != std::wstring::npos ? folder.rfind(L'\\') : 0);
    } else {
        int number = -1;
        if (!FolderNumber(name, number))
            for (const NamedFolder& named : kNamedFolders)
                if (EqualsIgnoringCase(name, named.name))
                    number = named.number;
        if (number < 0) {
            r_path = KwValueRetain(kKwEmptyString);
            return true;
        }
        wchar_t found[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, number, nullptr, SHGFP_TYPE_CURRENT, found)))
            return false;
        folder = found;
    }
    KwStringRef found_path, long_path;
    if (!StringOfNativePath(folder, found_path))
        return false;
    if (!longFilePath(found_path, long_path)) {
        r_path = found_path;
        return true;
    }
    KwValueRelease(found_path);
    r_path = long_path;
    return true;
}

double KwHostSystem::getFreeDiskSpace() {
    DWORD sectors_per_cluster, bytes_per_sector, free_clusters, clusters;
    if (!GetDiskFreeSpaceW(nullptr, &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                           &clusters))
        return 0;
    return double(free_clusters) * double(sectors_per_cluster) * double(bytes_per_sector);
}

// The roots come as "C:\" strings one after the other; the list drops their "\".
bool KwHostSystem::getDrives(KwStringRef& r_text) {
    DWORD size = GetLogicalDriveStringsW(0, nullptr);
    std::wstring roots(size + 1, L'\0');
    if (size == 0 || GetLogicalDriveStringsW(size, roots.data()) == 0)
        return false;
    std::wstring list;
    for (const wchar_t* root = roots.c_str(); *root != L'\0'; root += wcslen(root) + 1) {
        std::wstring drive = root;
        if (!drive.empty() && drive.back() == L'\\')
            drive.pop_back();
        list += (list.empty() ? L"" : L"\n") + drive;
    }
    return StringOfNativePath(list, r_text);
}

bool KwHostSystem::fileExists(KwStringRef path) {
    DWORD attributes;
    return AttributesOf(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool KwHostSystem::folderExists(KwStringRef path) {
    DWORD attributes;
    return AttributesOf(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool KwHostSystem::isReadOnly(KwStringRef path) {
    DWORD attributes;
    return AttributesOf(path, attributes) &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

// The write bits decide the read-only attribute; the others have no counterpart.
bool KwHostSystem::changePermissions(KwStringRef path, uint32_t mode) {
    DWORD attributes;
    if (!AttributesOf(path, attributes))
        return false;
    if ((mode & 0222) == 0)
        attributes = (attributes | FILE_ATTRIBUTE_READONLY) & ~DWORD(FILE_ATTRIBUTE_NORMAL);
    else if (attributes == FILE_ATTRIBUTE_READONLY)
        attributes = FILE_ATTRIBUTE_NORMAL;
    else
        attributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
    return WithPath(
        path, [=](const wchar_t* native) { return SetFileAttributesW(native, attributes) != 0; });
}

uint32_t KwHostSystem::setUmask(uint32_t mask) {
    return uint32_t(_umask(int(mask & 0777)));
}

// Devices are opened as they exist and for this process alone; a COM device is a serial port and
// takes "serialcontrolstring". Files are shared with other readers and writers, and those opened
// only for reading may be mapped.
KwFileHandle* KwHostSystem::openFileOrDevice(KwStringRef path, uint32_t mode, bool map_allowed) {
    std::u16string text;
    if (!KwStringToUTF16(path, text))
        return nullptr;
    bool device = false, serial = false;
    KwSystemWideString native(KwWindowsDevicePath(text, device, serial));
    if (!native)
        return nullptr;
    OpenWay way = OpenWayOfMode(mode);
    HANDLE file =
        CreateFileW(native.c_str(), way.access, device ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, device ? OPEN_EXISTING : way.creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        setErrno(int32_t(GetLastError()));
        return nullptr;
    }
    if (serial && !KwSerialPortConfigure(file, Kwserialcontrolstring)) {
        CloseHandle(file);
        return nullptr;
    }
    if (map_allowed && !device && way.access == GENERIC_READ) {
        if (KwFileHandle* mapped = MapWholeFile(file)) {
            CloseHandle(file);
            return mapped;
        }
    }
    KwFileHandle* handle = KwWindowsFileHandleCreate(file, false, false);
    if (handle == nullptr)
        CloseHandle(file);
    return handle;
}

// A handle of its own over the process's stream, so that closing it leaves the stream open.
KwFileHandle* KwHostSystem::openStdStream(int32_t which, uint32_t) {
    HANDLE stream = GetStdHandle(DWORD(which));
    HANDLE own = nullptr;
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), stream, GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr; // the process has no such stream
    KwFileHandle* handle = KwWindowsFileHandleCreate(own, true, which == kKwStandardInput);
    if (handle == nullptr)
        CloseHandle(own);
    return handle;
}

// A name in the temporary folder, reserved by the system creating the file, so that no other
// process can take it between the naming and the use.
bool KwHostSystem::getTemporaryFileName(KwStringRef& r_path) {
    std::wstring folder;
    wchar_t name[MAX_PATH + 1] = {};
    KwStringRef native = nullptr;
    if (TemporaryFolder(folder) && GetTempFileNameW(folder.c_str(), L"tmp", 0, name) != 0) {
        if (KwStringCreateWithSystemWide(name, native) && pathFromNative(native, r_path)) {
            KwValueRelease(native);
            return true;
        }
        DeleteFileW(name);
    }
    if (native != nullptr)
        KwValueRelease(native);
    r_path = KwValueRetain(kKwEmptyString);
    return true;
}

// The library's own folder is searched for the libraries it needs.
void* KwHostSystem::loadModule(KwStringRef path) {
    KwSystemWideString native(path);
    return native ? reinterpret_cast<void*>(
                        LoadLibraryExW(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
                  : nullptr;
}

void* KwHostSystem::resolveModuleSymbol(void* module, KwStringRef name) {
    char* native = nullptr;
    if (module == nullptr || !KwStringConvertToCString(name, native))
        return nullptr;
    void* address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), native));
    KwMemoryDeallocate(native);
    return address;
}

void KwHostSystem::unloadModule(void* module) {
    if (module != nullptr)
        FreeLibrary(static_cast<HMODULE>(module));
}

bool KwHostSystem::listFolderEntries(KwStringRef folder, KwFolderEntryCallback callback,
                                     void* context) {
    std::u16string pattern;
    if (KwStringIsEmpty(folder)) {
        KwStringRef current;
        if (!getCurrentFolder(current))
            return false;
        bool read = KwStringToUTF16(current, pattern);
        KwValueRelease(current);
        if (!read)
            return false;
    } else if (!KwStringToUTF16(folder, pattern)) {
        return false;
    }
    pattern += !pattern.empty() && pattern.back() == u'\\' ? u"*" : u"\\*";
    KwSystemWideString native(pattern);
    if (!native)
        return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(native.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return true; // a folder that cannot be searched has no entries
    do {
        if (wcscmp(found.cFileName, L".") == 0)
            continue;
        KwFolderEntry entry = {};
        if (!KwStringCreateWithSystemWide(found.cFileName, entry.name))
            entry.name = KwValueRetain(kKwEmptyString);
        entry.data_size = int64_t(uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow);
        entry.creation_time = SecondsOf(found.ftCreationTime);
        entry.modification_time = SecondsOf(found.ftLastWriteTime);
        entry.access_time = SecondsOf(found.ftLastAccessTime);
        entry.permissions = (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0555 : 0777;
        entry.is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        callback(context, entry);
        KwValueRelease(entry.name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool KwHostSystem::getExecutablePath(KwStringRef& r_path) {
    std::wstring path = KwSModulePath();
    KwStringRef native;
    if (path.empty() || !StringOfNativePath(path, native))
        return false;
    bool converted = pathFromNative(native, r_path);
    KwValueRelease(native);
    return converted;
}

bool KwHostSystem::pathToNative(KwStringRef path, KwStringRef& r_native) {
    std::u16string text;
    return KwStringToUTF16(path, text) &&
           KwStringCreateWithUTF16(KwWindowsPathToNative(text), r_native);
}

bool KwHostSystem::pathFromNative(KwStringRef native, KwStringRef& r_path) {
    std::u16string text;
    return KwStringToUTF16(native, text) &&
           KwStringCreateWithUTF16(KwWindowsPathFromNative(text), r_path);
}

bool KwHostSystem::resolvePath(KwStringRef path, KwStringRef& r_resolved) {
    KwStringRef current;
    std::u16string text, folder;
    if (!getCurrentFolder(current))
        return false;
    bool read = KwStringToUTF16(current, folder) && KwStringToUTF16(path, text);
    KwValueRelease(current);
    return read && KwStringCreateWithUTF16(KwWindowsPathResolve(text, folder), r_resolved);
}

// Asks the system for one form of an existing path; one trailing "\" is dropped.
template <typename Form>
static bool PathForm(KwHostSystem& system, KwStringRef path, Form form, KwStringRef& r_form) {
    KwStringRef resolved;
    if (!system.resolvePath(path, resolved))
        return false;
    KwSystemWideString native(resolved);
    KwValueRelease(resolved);
    DWORD size = native ? form(native.c_str(), nullptr, 0) : 0;
    std::wstring result(size, L'\0');
    DWORD count = size != 0 ? form(native.c_str(), result.data(), size) : 0;
    if (count == 0 || count >= size) {
        system.setErrno(int32_t(GetLastError()));
        return false;
    }
    result.resize(count);
    if (result.size() > 1 && result.back() == L'\\')
        result.pop_back();
    return StringOfNativePath(result, r_form);
}

bool KwHostSystem::longFilePath(KwStringRef path, KwStringRef& r_long) {
    return PathForm(*this, path, GetLongPathNameW, r_long);
}

bool KwHostSystem::shortFilePath(KwStringRef path, KwStringRef& r_short) {
    return PathForm(*this, path, GetShortPathNameW, r_short);
}

// The name servers of the machine, one per line.
bool KwHostSystem::getDNSServers(KwStringRef& r_list) {
    ULONG size = 0;
    std::string buffer;
    if (GetNetworkParams(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
        buffer.resize(size);
        if (GetNetworkParams(reinterpret_cast<FIXED_INFO*>(buffer.data()), &size) != NO_ERROR)
            buffer.clear();
    }
    std::string list;
    if (!buffer.empty())
        for (const IP_ADDR_STRING* server =
                 &reinterpret_cast<const FIXED_INFO*>(buffer.data())->DnsServerList;
             server != nullptr; server = server->Next)
            if (server->IpAddress.String[0] != '\0')
                list += (list.empty() ? "" : "\n") + std::string(server->IpAddress.String);
    return KwStringCreateWithCString(list.c_str(), r_list);
}
