// The file functions' system calls on Windows: UTF-8 paths become UTF-16 for the W calls.
#include "foundation-win32-calls.h"
#include "native-files.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

int ResultOf(BOOL succeeded) {
    return succeeded ? 0 : KwSErrnoOfSystemError(GetLastError());
}

} // namespace

int KwSNativeOpen(const char* path, int flags, int mode) {
    return _wopen(KwSWideFromUTF8(path).c_str(), flags | _O_BINARY | _O_NOINHERIT,
                  mode & (_S_IREAD | _S_IWRITE));
}

int KwSNativeMakeTemporary(std::string& x_path) {
    std::wstring name = KwSWideFromUTF8(x_path);
    if (_wmktemp_s(name.data(), name.size() + 1) != 0)
        return -1;
    int fd = _wopen(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
    if (fd >= 0)
        x_path = KwSUTF8FromWide(name);
    return fd;
}

int KwSNativeTemporaryFolder(std::string& r_folder) {
    wchar_t folder[MAX_PATH + 1];
    DWORD count = GetTempPathW(MAX_PATH + 1, folder);
    if (count == 0 || count > MAX_PATH)
        return ENAMETOOLONG;
    r_folder = KwSUTF8FromWide(std::wstring_view(folder, count));
    if (r_folder.back() != '\\')
        r_folder += '\\';
    return 0;
}

// The temporary file may lie on another volume: the system copies it there.
int KwSNativeReplace(const char* from, const char* to) {
    return ResultOf(
        MoveFileExW(KwSWideFromUTF8(from).c_str(), KwSWideFromUTF8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH));
}

int KwSNativeDelete(const char* path) {
    return ResultOf(DeleteFileW(KwSWideFromUTF8(path).c_str()));
}

int KwSNativeMakeFolder(const char* path) {
    return ResultOf(CreateDirectoryW(KwSWideFromUTF8(path).c_str(), nullptr));
}

int KwSNativeRemoveFolder(const char* path) {
    return ResultOf(RemoveDirectoryW(KwSWideFromUTF8(path).c_str()));
}

// A reparse point is the system's symbolic link.
int KwSNativeFileType(const char* path, bool follow_links, KwSFileType& r_type) {
    DWORD attributes = GetFileAttributesW(KwSWideFromUTF8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return KwSErrnoOfSystemError(GetLastError());
    r_type = !follow_links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                 ? kKwSFileTypeSymbolicLink
             : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kKwSFileTypeDirectory
                                                            : kKwSFileTypeRegular;
    return 0;
}

// The wide-character search, since the run-time's folder reading goes through the ANSI code page
// and so loses or garbles names outside it.
int KwSNativeFolderEntries(const char* path, std::vector<std::string>& r_names) {
    std::wstring folder = KwSWideFromUTF8(path);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return KwSErrnoOfSystemError(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return ENOTDIR;
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/'))
        folder += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L'*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) // an empty drive root has no "." entry either
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : KwSErrnoOfSystemError(GetLastError());
    do {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
            r_names.push_back(KwSUTF8FromWide(found.cFileName));
    } while (FindNextFileW(search, &found));
    DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : KwSErrnoOfSystemError(error);
}
