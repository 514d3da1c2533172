// The system layer's file operations as IO status codes, and the memory handles behind them.
#pragma once

#include "system/file-handle.h"

// The result of every stack-file read and write.
enum KwIOStatus : uint32_t {
    kKwIOStatusNormal = 0,
    kKwIOStatusError = 2,
    kKwIOStatusEnd = 3, // end of data
};

// Set when a running script must be abandoned: reads fail until it is cleared.
extern bool Kwabortflag;

// Memory handles: over borrowed bytes (read-only), or empty and growable.
KwFileHandle* KwS_openmemoryread(const void* bytes, uint32_t length);
KwFileHandle* KwS_openmemorywrite();
// Takes the written buffer (free() it) and closes the handle; error when there is no buffer.
KwIOStatus KwS_closetakingbuffer(KwFileHandle* handle, void*& r_buffer, size_t& r_length);
void KwS_close(KwFileHandle* handle);

// Normal only when exactly count bytes were read; error while Kwabortflag is set, or with no
// handle or buffer.
KwIOStatus KwS_readfixed(void* buffer, uint32_t count, KwFileHandle* handle);
// Up to count bytes; end when the handle is exhausted after the read.
KwIOStatus KwS_readsome(void* buffer, uint32_t count, uint32_t& r_read, KwFileHandle* handle);
KwIOStatus KwS_write(const void* buffer, uint32_t size, uint32_t count, KwFileHandle* handle);
KwIOStatus KwS_seek_set(KwFileHandle* handle, int64_t position);
KwIOStatus KwS_seek_cur(KwFileHandle* handle, int64_t offset);
KwIOStatus KwS_seek_end(KwFileHandle* handle, int64_t offset);
int64_t KwS_tell(KwFileHandle* handle);
int64_t KwS_fsize(KwFileHandle* handle);
