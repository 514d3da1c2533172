// Files: reading and replacing whole files, file streams and deleting files.
#include "foundation-data.h"
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "native-files.h"
#include "system-internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

static bool ReadAll(int fd, KwStringRef path, uint8_t* bytes, size_t size, size_t& r_read) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return KwSThrowFileIOError("Failed to read from file '%{path}': %{description}", path, errno);
        if (got == 0)
            break; // the file shrank meanwhile
        done += size_t(got);
    }
    r_read = done;
    return true;
}

extern "C" bool KwSFileGetContents(KwStringRef path, KwDataRef& r_data) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    int fd = KwSNativeOpen(native.text, O_RDONLY, 0);
    if (fd < 0)
        return KwSThrowFileIOError("Failed to open file '%{path}': %{description}", path, errno);
    struct stat status;
    bool read_whole = false;
    void* block = nullptr;
    size_t got = 0;
    if (fstat(fd, &status) != 0)
        KwSThrowFileIOError("Failed to read from '%{path}'; GetFileSizeEx() failed: %{description}", path, errno);
    else if (uint64_t(status.st_size) >= (uint64_t(1) << 32))
        KwSThrowFileIOError("File '%{path}' is too large", path, 0);
    else if (KwMemoryAllocate(size_t(status.st_size), block))
        read_whole = ReadAll(fd, path, static_cast<uint8_t*>(block), size_t(status.st_size), got);
    close(fd);
    if (!read_whole) {
        KwMemoryDeallocate(block);
        return false;
    }
    if (!KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(block), uindex_t(got), r_data)) {
        KwMemoryDeallocate(block);
        return false;
    }
    return true;
}

// The temporary folder, ending with its separator.
static bool TemporaryFolder(std::string& r_folder) {
    int error_number = KwSNativeTemporaryFolder(r_folder);
    if (error_number == 0 && r_folder.size() > 247)
        error_number = ENAMETOOLONG;
    if (error_number != 0)
        return KwSThrowFileIOError("Failed to create temporary file; GetTempPath() failed: %{description}",
                                   nullptr, error_number);
    return true;
}

static bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return KwSThrowStreamIOError("Failed to write to stream: %{description}", errno);
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

// The new contents go to a file made exclusively and written through its own
// descriptor, so no other file can be slipped in under the name; the rename then replaces the
// target in one step or not at all.
extern "C" bool KwSFileSetContents(KwStringRef path, KwDataRef data) {
    KwSNativePath native;
    std::string temp_path;
    if (!native.Make(path) || !TemporaryFolder(temp_path))
        return false;
    temp_path += "kwXXXXXX";
    int fd = KwSNativeMakeTemporary(temp_path);
    if (fd < 0)
        return KwSThrowFileIOError("Failed to create temporary file; GetTempFileNameW() failed: %{description}",
                                   path, errno);
    bool written = WriteAll(fd, KwDataGetBytePtr(data), KwDataGetLength(data));
    if (close(fd) != 0 && written)
        written = KwSThrowStreamIOError("Failed to write to stream: %{description}", errno);
    int error_number = written ? KwSNativeReplace(temp_path.c_str(), native.text) : 0;
    if (error_number != 0) {
        KwStringRef temp_string;
        if (KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(temp_path.data()), uindex_t(temp_path.size()),
                                    kKwStringEncodingUTF8, false, temp_string)) {
            KwSThrowFileIOError("Failed to rename file '%{temp_path}' to '%{path}': %{description}", path,
                                error_number, temp_string);
            KwValueRelease(temp_string);
        }
        written = false;
    }
    if (!written)
        KwSNativeDelete(temp_path.c_str());
    return written;
}

// The open(2) flags and runtime-library mode of each combination of the open-mode flags.
static bool OpenFlagsFor(uint32_t mode, int& r_flags, const char*& r_stdio_mode) {
    bool reads = (mode & kKwSFileOpenModeRead) != 0;
    bool writes = (mode & kKwSFileOpenModeWrite) != 0;
    bool appends = (mode & kKwSFileOpenModeAppend) != 0;
    bool create_only = (mode & kKwSFileOpenModeCreateOnly) != 0;
    if (!reads && !writes)
        return false;
    if (!writes) {
        r_flags = O_RDONLY;
        r_stdio_mode = "r";
        return true;
    }
    int creation = create_only ? O_CREAT | O_EXCL : O_CREAT;
    if (!reads && !create_only && !appends)
        creation |= O_TRUNC;
    r_flags = (reads ? O_RDWR : O_WRONLY) | creation | (appends ? O_APPEND : 0);
    r_stdio_mode = reads ? (appends ? "ab+" : "rb+") : (appends ? "ab" : "wb");
    return true;
}

extern "C" bool KwSFileCreateStream(KwStringRef path, uint32_t mode, KwStreamRef& r_stream) {
    int flags;
    const char* stdio_mode;
    if (!OpenFlagsFor(mode, flags, stdio_mode))
        return false;
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    int fd = KwSNativeOpen(native.text, flags, 0666);
    if (fd < 0)
        return KwSThrowFileIOError("Failed to open file '%{path}': %{description}", path, errno);
    FILE* file = fdopen(fd, stdio_mode);
    if (file == nullptr) {
        int error_number = errno;
        close(fd);
        return KwSThrowFileIOError("Failed to open file '%{path}': %{description}", path, error_number);
    }
    if (!KwSStdioStreamCreate(file, true, false, r_stream)) {
        std::fclose(file);
        return false;
    }
    return true;
}

extern "C" bool KwSFileDelete(KwStringRef path) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    if (int error_number = KwSNativeDelete(native.text); error_number != 0)
        return KwSThrowFileIOError("Failed to delete file %{path}: %{description}", path, error_number);
    return true;
}
