// Replacing a file's contents so that a failure at any step leaves the old file as it was, with
// the system's atomic replacing move.
#include "system/file-replacement.h"

#include "foundation-win32-calls.h"
#include "system/file-io.h"
#include "system/system-interface.h"
#include "system/win32-file-handle.h"
#include "system/win32-strings.h"

#include <cerrno>
#include <string>
#include <windows.h>

namespace {

// The native path of an engine path, resolved against the current folder while the system
// interface is running.
bool NativePath(KwStringRef path, std::wstring& r_native) {
    KwStringRef native = nullptr, resolved = nullptr;
    bool made = Kwsysteminterface != nullptr && Kwsysteminterface->pathToNative(path, native) &&
                Kwsysteminterface->resolvePath(native, resolved);
    KwSystemWideString text(made ? resolved : nullptr);
    for (KwStringRef step : {native, resolved})
        if (step != nullptr)
            KwValueRelease(step);
    if (!text || text.c_str()[0] == L'\0')
        return false;
    r_native = text.c_str();
    return true;
}

std::wstring FolderOf(const std::wstring& path) {
    std::wstring::size_type separator = path.rfind(L'\\');
    return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

// A new file is named "<target>.saving-<process id>-<number>".
std::wstring NewFilePrefix(const std::wstring& target) {
    return target + L".saving-";
}

bool ProcessIsRunning(DWORD process) {
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (handle == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED; // someone else's: running
    bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
    CloseHandle(handle);
    return running;
}

// New files of earlier saves of the target whose process is gone: a save that was killed left
// them. Those of this process and of processes still running are left alone.
void RemoveStaleNewFiles(const std::wstring& target) {
    std::wstring prefix = NewFilePrefix(target);
    std::wstring name_prefix = prefix.substr(FolderOf(target).size() + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // The search also matches short (8.3) names, which need not start with the prefix.
        if (wcsncmp(found.cFileName, name_prefix.c_str(), name_prefix.size()) != 0)
            continue;
        const wchar_t* number = found.cFileName + name_prefix.size();
        wchar_t* end = nullptr;
        unsigned long process = wcstoul(number, &end, 10);
        if (end == number || *end != L'-' || process == 0 || process == GetCurrentProcessId() ||
            ProcessIsRunning(DWORD(process)))
            continue;
        DeleteFileW((FolderOf(target) + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

bool KwFileReplacement::begin(KwStringRef path) {
    abandon();
    std::wstring target;
    if (!NativePath(path, target))
        return false;
    RemoveStaleNewFiles(target);
    std::wstring prefix = NewFilePrefix(target) + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 1000; attempt++) {
        std::wstring name = prefix + std::to_wstring(GetTickCount() + attempt);
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            errno = KwSErrnoOfSystemError(error); // callers tell a bad path from a refusal by it
            return false;
        }
        if ((m_handle = KwWindowsFileHandleCreate(file, false, false)) == nullptr) {
            CloseHandle(file);
            DeleteFileW(name.c_str());
            return false;
        }
        m_target = KwSUTF8FromWide(target);
        m_temporary = KwSUTF8FromWide(name);
        return true;
    }
    return false;
}

// The flush has pushed the bytes to the disk already.
bool KwFileReplacement::syncToDisk(KwFileHandle*) {
    return true;
}

// The replacing move writes through: the folder entry is on the disk when it returns.
void KwFileReplacement::syncFolderOf(const std::string&) {}

bool KwFileReplacement::fileExists(const std::string& path) {
    return GetFileAttributesW(KwSWideFromUTF8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool KwFileReplacement::removeFile(const std::string& path) {
    return DeleteFileW(KwSWideFromUTF8(path).c_str()) != 0;
}

bool KwFileReplacement::makeBackup(const std::string& target, const std::string& backup) {
    std::wstring from = KwSWideFromUTF8(target), to = KwSWideFromUTF8(backup);
    return CreateHardLinkW(to.c_str(), from.c_str(), nullptr) ||
           CopyFileW(from.c_str(), to.c_str(), TRUE);
}

bool KwFileReplacement::moveReplacing(const std::string& from, const std::string& to) {
    return MoveFileExW(KwSWideFromUTF8(from).c_str(), KwSWideFromUTF8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
