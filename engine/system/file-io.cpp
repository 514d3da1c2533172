// The system layer's file operations: handle results turned into IO status codes.
#include "system/file-io.h"

#include <new>

bool Kwabortflag = false;

static KwIOStatus StatusOf(bool ok) {
    return ok ? kKwIOStatusNormal : kKwIOStatusError;
}

KwFileHandle* KwS_openmemoryread(const void* bytes, uint32_t length) {
    return new (std::nothrow) KwMemoryFileHandle(bytes, length);
}

KwFileHandle* KwS_openmemorywrite() {
    return new (std::nothrow) KwMemoryFileHandle();
}

KwIOStatus KwS_closetakingbuffer(KwFileHandle* handle, void*& r_buffer, size_t& r_length) {
    bool taken = handle->takeBuffer(r_buffer, r_length);
    handle->close();
    return StatusOf(taken);
}

void KwS_close(KwFileHandle* handle) {
    handle->close();
}

KwIOStatus KwS_readfixed(void* buffer, uint32_t count, KwFileHandle* handle) {
    if (Kwabortflag || buffer == nullptr || handle == nullptr)
        return kKwIOStatusError;
    uint32_t read;
    return StatusOf(handle->read(buffer, count, read) && read == count);
}

KwIOStatus KwS_readsome(void* buffer, uint32_t count, uint32_t& r_read, KwFileHandle* handle) {
    r_read = 0;
    if (Kwabortflag || buffer == nullptr || handle == nullptr)
        return kKwIOStatusError;
    bool ok = handle->read(buffer, count, r_read);
    if (handle->isExhausted())
        return kKwIOStatusEnd;
    return StatusOf(ok);
}

KwIOStatus KwS_write(const void* buffer, uint32_t size, uint32_t count, KwFileHandle* handle) {
    uint64_t length = uint64_t(size) * count;
    if (handle == nullptr || length > UINT32_MAX)
        return kKwIOStatusError;
    return StatusOf(handle->write(buffer, uint32_t(length)));
}

KwIOStatus KwS_seek_set(KwFileHandle* handle, int64_t position) {
    return StatusOf(handle->seek(position, kKwFileSeekFromStart));
}

KwIOStatus KwS_seek_cur(KwFileHandle* handle, int64_t offset) {
    return StatusOf(handle->seek(offset, kKwFileSeekFromCurrent));
}

KwIOStatus KwS_seek_end(KwFileHandle* handle, int64_t offset) {
    return StatusOf(handle->seek(offset, kKwFileSeekFromEnd));
}

int64_t KwS_tell(KwFileHandle* handle) {
    return handle->tell();
}

int64_t KwS_fsize(KwFileHandle* handle) {
    return handle->getSize();
}
