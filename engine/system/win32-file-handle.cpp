// File handles over Win32 handles: files, devices, pipes and the standard streams.
#include "system/win32-file-handle.h"
#include "system/host-file-handle.h"
#include "system/system-interface.h"
#include "system/system-settings.h"
#include "system/win32-strings.h"

#include <new>
#include <windows.h>

namespace {

// File reads go to the system in pieces of at most this many bytes.
constexpr uint32_t kReadPieceSize = 4 * 1024 * 1024;

void SaveSystemError() {
    KwSystemSaveErrno(int(GetLastError()));
}

class KwWindowsFileHandle : public KwHostFileHandle {
  public:
    KwWindowsFileHandle(HANDLE handle, bool is_pipe, bool is_standard_input)
        : KwHostFileHandle(is_pipe, is_standard_input), m_handle(handle) {}

    void close() override {
        if (isOpen())
            CloseHandle(m_handle);
        delete this;
    }
    bool truncate() override { return SetEndOfFile(m_handle) != 0; }
    bool sync() override {
        int64_t position = tell();
        return position >= 0 && seek(position, kKwFileSeekFromStart);
    }
    bool flush() override { return FlushFileBuffers(m_handle) != 0; }
    int64_t tell() override {
        LARGE_INTEGER none{}, position{};
        return SetFilePointerEx(m_handle, none, &position, FILE_CURRENT) ? position.QuadPart : -1;
    }
    void* getHandle() override { return m_handle; }
    int64_t getSize() override {
        LARGE_INTEGER size{};
        return GetFileSizeEx(m_handle, &size) ? size.QuadPart : 0;
    }

  private:
    bool isOpen() override { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    bool readPipe(uint8_t* buffer, uint32_t length, uint32_t& x_count) override;
    bool readFile(uint8_t* buffer, uint32_t length, uint32_t& x_count) override;
    bool writeAll(const uint8_t* bytes, uint32_t length) override;
    bool moveTo(int64_t offset, int32_t origin) override;

    HANDLE m_handle;
};

// Takes only what is waiting, so that a read never blocks. A pipe whose writer has gone is
// exhausted. A standard stream that is no pipe (a console, a file or the null device) cannot tell
// what is waiting: it is read as a file, and its end fails the read as a pipe's end does.
bool KwWindowsFileHandle::readPipe(uint8_t* buffer, uint32_t length, uint32_t& x_count) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(m_handle, nullptr, 0, nullptr, &waiting, nullptr)) {
        DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            if (x_count > 0)
                return true;
            m_exhausted = true;
            return false;
        }
        if (GetFileType(m_handle) != FILE_TYPE_PIPE)
            return readFile(buffer, length, x_count) && !(m_exhausted && x_count == 0);
        KwSystemSaveErrno(int(error));
        return false;
    }
    uint32_t wanted = length - x_count;
    if (waiting < wanted)
        wanted = waiting;
    if (wanted == 0)
        return true;
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer + x_count, wanted, &got, nullptr)) {
        SaveSystemError();
        return false;
    }
    x_count += got;
    return true;
}

bool KwWindowsFileHandle::readFile(uint8_t* buffer, uint32_t length, uint32_t& x_count) {
    while (x_count < length) {
        uint32_t wanted = length - x_count;
        DWORD got = 0;
        if (!ReadFile(m_handle, buffer + x_count, wanted < kReadPieceSize ? wanted : kReadPieceSize,
                      &got, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) {
                m_exhausted = true;
                return true;
            }
            SaveSystemError();
            return false;
        }
        if (got == 0) {
            m_exhausted = true;
            return true;
        }
        x_count += got;
    }
    m_exhausted = false;
    return true;
}

// All bytes in one call: a short write is a failure.
bool KwWindowsFileHandle::writeAll(const uint8_t* bytes, uint32_t length) {
    DWORD written = 0;
    if (!WriteFile(m_handle, bytes, length, &written, nullptr)) {
        SaveSystemError();
        return false;
    }
    return written == length;
}

bool KwWindowsFileHandle::moveTo(int64_t offset, int32_t origin) {
    DWORD method = origin == kKwFileSeekFromStart     ? FILE_BEGIN
                   : origin == kKwFileSeekFromCurrent ? FILE_CURRENT
                                                      : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(m_handle, distance, nullptr, method) != 0;
}

} // namespace

const int kKwClosedHandleError = int(ERROR_INVALID_HANDLE);

KwFileHandle* KwWindowsFileHandleCreate(void* handle, bool is_pipe, bool is_standard_input) {
    return new (std::nothrow)
        KwWindowsFileHandle(static_cast<HANDLE>(handle), is_pipe, is_standard_input);
}

void KwMappedViewRelease(void* view, uint32_t) {
    UnmapViewOfFile(view);
}

bool KwSerialPortConfigure(void* handle, KwStringRef settings) {
    DCB state{};
    state.DCBlength = sizeof state;
    KwSystemWideString text(settings);
    if (!GetCommState(handle, &state) || !text || !BuildCommDCBW(text.c_str(), &state) ||
        !SetCommState(handle, &state)) {
        SaveSystemError();
        KwSystemSetResultText("SetCommState error");
        return false;
    }
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD; // a read returns at once with what has arrived
    timeouts.WriteTotalTimeoutConstant = 2000;
    if (!SetCommTimeouts(handle, &timeouts)) {
        SaveSystemError();
        KwSystemSetResultText("SetCommTimeouts error");
        return false;
    }
    return true;
}
