// The engine's file functions over handles: IO status codes in place of booleans.
#pragma once

#include "base/script-run-globals.h"
#include "system/file-handle.h"

// Every status is kKwIOStatusNormal or kKwIOStatusError unless said; a missing handle is an error.
void KwS_close(KwFileHandle* handle);
// Normal only when exactly count bytes were read, in as many reads as the handle needs. While a
// script is being abandoned (Kwabortflag), reads fail so that loaders stop at once.
KwIOStatus KwS_readfixedbycall(void* buffer, uint32_t count, KwFileHandle* handle);
inline KwIOStatus KwS_readfixed(void* buffer, uint32_t count, KwFileHandle* handle) {
    if (handle != nullptr && buffer != nullptr && !Kwabortflag &&
        handle->readInPlace(buffer, count))
        return kKwIOStatusNormal;
    return KwS_readfixedbycall(buffer, count, handle);
}
// The next count bytes where the handle keeps them, passed over, as KwS_readfixed would have read
// them; null when they are not in memory (or a read would fail), and the handle left as it was.
// They stay valid until the handle is next written, moved or closed.
inline const uint8_t* KwS_readinplace(uint32_t count, KwFileHandle* handle) {
    return handle != nullptr && !Kwabortflag ? handle->passInPlace(count) : nullptr;
}
// End of data when the handle is exhausted after the read (the bytes read are in r_got).
KwIOStatus KwS_readsome(void* buffer, uint32_t count, uint32_t& r_got, KwFileHandle* handle);
// size x count bytes; the standard-input handle (which keeps no bytes in memory) accepts and
// ignores them.
KwIOStatus KwS_writebycall(const void* data, uint32_t size, uint32_t count, KwFileHandle* handle);
inline KwIOStatus KwS_write(const void* data, uint32_t size, uint32_t count, KwFileHandle* handle) {
    uint64_t length = uint64_t(size) * count;
    if (handle != nullptr && length <= UINT32_MAX && handle->writeInPlace(data, uint32_t(length)))
        return kKwIOStatusNormal;
    return KwS_writebycall(data, size, count, handle);
}
// Room for the next count bytes where the handle keeps them, passed over: the caller fills them at
// once, as one KwS_write of them would have written. Null when the handle keeps no bytes in memory
// or has no room for them, and the handle left as it was.
inline uint8_t* KwS_writeinplace(uint32_t count, KwFileHandle* handle) {
    return handle != nullptr ? handle->reserveInPlace(count) : nullptr;
}
KwIOStatus KwS_putback(uint8_t byte, KwFileHandle* handle);
KwIOStatus KwS_flush(KwFileHandle* handle);
KwIOStatus KwS_truncate(KwFileHandle* handle);
KwIOStatus KwS_sync(KwFileHandle* handle);
KwIOStatus KwS_seek_set(KwFileHandle* handle, int64_t offset);
KwIOStatus KwS_seek_cur(KwFileHandle* handle, int64_t offset);
KwIOStatus KwS_seek_end(KwFileHandle* handle, int64_t offset);
int64_t KwS_tell(KwFileHandle* handle);
int64_t KwS_fsize(KwFileHandle* handle);
// True when the position is the size.
bool KwS_eof(KwFileHandle* handle);
// Writes at the position from the start and comes back to where it was.
KwIOStatus KwS_writeat(const void* data, uint32_t length, int64_t position, KwFileHandle* handle);

// A read-only handle over the caller's bytes, which must outlive it.
KwFileHandle* KwS_openmemoryread(const void* data, uint32_t length);
KwFileHandle* KwS_openmemorywrite();
// Takes the written bytes (the caller frees them with KwMemoryDeallocate) and closes the handle.
KwIOStatus KwS_closetakingbuffer(KwFileHandle* handle, void*& r_data, uint32_t& r_length);
KwFileHandle* KwS_opencallbackstream(const KwFileCallbacks* callbacks, void* context);
