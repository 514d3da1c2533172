// The engine's file functions over handles: IO status codes in place of booleans.
#include "system/file-io.h"
#include "system/system-settings.h"

static KwIOStatus StatusOf(bool succeeded) {
    return succeeded ? kKwIOStatusNormal : kKwIOStatusError;
}

void KwS_close(KwFileHandle* handle) {
    if (handle != nullptr)
        handle->close();
}

// A handle may give fewer bytes than asked (a stream that inflates as it goes): the read goes on
// until it has them all, and fails when a read brings none.
KwIOStatus KwS_readfixedbycall(void* buffer, uint32_t count, KwFileHandle* handle) {
    if (Kwabortflag || buffer == nullptr || handle == nullptr)
        return kKwIOStatusError;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t filled = 0; filled < count;) {
        uint32_t got = 0;
        if (!handle->read(bytes + filled, count - filled, got) || got == 0)
            return kKwIOStatusError;
        filled += got;
    }
    return kKwIOStatusNormal;
}

KwIOStatus KwS_readsome(void* buffer, uint32_t count, uint32_t& r_got, KwFileHandle* handle) {
    r_got = 0;
    if (Kwabortflag || buffer == nullptr || handle == nullptr)
        return kKwIOStatusError;
    bool read = handle->read(buffer, count, r_got);
    if (handle->isExhausted())
        return kKwIOStatusEndOfData;
    return StatusOf(read);
}

KwIOStatus KwS_writebycall(const void* data, uint32_t size, uint32_t count, KwFileHandle* handle) {
    if (handle != nullptr && handle == Kwstdinhandle)
        return kKwIOStatusNormal;
    uint64_t length = uint64_t(size) * count;
    return StatusOf(handle != nullptr && length <= UINT32_MAX &&
                    handle->write(data, uint32_t(length)));
}

KwIOStatus KwS_putback(uint8_t byte, KwFileHandle* handle) {
    return StatusOf(handle != nullptr && handle->putBack(byte));
}

KwIOStatus KwS_flush(KwFileHandle* handle) { return StatusOf(handle != nullptr && handle->flush()); }

KwIOStatus KwS_truncate(KwFileHandle* handle) {
    return StatusOf(handle != nullptr && handle->truncate());
}

KwIOStatus KwS_sync(KwFileHandle* handle) { return StatusOf(handle != nullptr && handle->sync()); }

KwIOStatus KwS_seek_set(KwFileHandle* handle, int64_t offset) {
    return StatusOf(handle != nullptr && handle->seek(offset, kKwFileSeekFromStart));
}

KwIOStatus KwS_seek_cur(KwFileHandle* handle, int64_t offset) {
    return StatusOf(handle != nullptr && handle->seek(offset, kKwFileSeekFromCurrent));
}

KwIOStatus KwS_seek_end(KwFileHandle* handle, int64_t offset) {
    return StatusOf(handle != nullptr && handle->seek(offset, kKwFileSeekFromEnd));
}

int64_t KwS_tell(KwFileHandle* handle) { return handle != nullptr ? handle->tell() : 0; }

int64_t KwS_fsize(KwFileHandle* handle) { return handle != nullptr ? handle->getSize() : 0; }

bool KwS_eof(KwFileHandle* handle) {
    return handle != nullptr && handle->tell() == handle->getSize();
}

KwIOStatus KwS_writeat(const void* data, uint32_t length, int64_t position, KwFileHandle* handle) {
    if (handle == nullptr)
        return kKwIOStatusError;
    int64_t saved = handle->tell();
    bool written = handle->seek(position, kKwFileSeekFromStart) && handle->write(data, length);
    bool returned = handle->seek(saved, kKwFileSeekFromStart);
    return StatusOf(written && returned);
}

KwFileHandle* KwS_openmemoryread(const void* data, uint32_t length) {
    return KwMemoryFileHandleCreateBorrowed(data, length);
}

KwFileHandle* KwS_openmemorywrite() { return KwMemoryFileHandleCreateEmpty(); }

KwIOStatus KwS_closetakingbuffer(KwFileHandle* handle, void*& r_data, uint32_t& r_length) {
    if (handle == nullptr)
        return kKwIOStatusError;
    bool taken = handle->takeBuffer(r_data, r_length);
    handle->close();
    return StatusOf(taken);
}

KwFileHandle* KwS_opencallbackstream(const KwFileCallbacks* callbacks, void* context) {
    return KwCallbackFileHandleCreate(callbacks, context);
}
