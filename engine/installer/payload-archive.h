// The payload archive reader: a read-only ZIP reader over archive bytes held in memory.
#pragma once

#include "foundation.h"

// Codes of KwPayloadLastError.
enum KwPayloadError : uint32_t {
    kKwPayloadErrorNone = 0,
    kKwPayloadErrorNoMemory = 1,
    kKwPayloadErrorEmpty = 2,
    kKwPayloadErrorNoDirectoryEnd = 3,      // no usable end-of-central-directory record
    kKwPayloadErrorEntryHeaderOverrun = 4,  // a directory entry's header runs past the directory
    kKwPayloadErrorEntrySignature = 5,
    kKwPayloadErrorEntryOverrun = 6,        // its name, extra field and comment run past it
    kKwPayloadErrorEntryOffsets = 7,        // its local offset or compressed size is too large
    kKwPayloadErrorNoSuchItem = 8,
    kKwPayloadErrorLocalSignature = 9,
    kKwPayloadErrorDataOverrun = 10,        // the item's data runs past the end of the archive
    kKwPayloadErrorChecksum = 11,
    kKwPayloadErrorInflate = 12,
    kKwPayloadErrorMethod = 13, // a compression method other than stored and deflated
};

// The code of the most recent failure; it starts at 0 and is never cleared.
extern uint32_t KwPayloadLastError;

// One item of the central directory.
struct KwPayloadEntry {
    KwStringRef name; // the stored name as native text, owned
    uint32_t method;  // 0 stored, 8 deflated
    uint32_t crc32;
    uint32_t compressed_size;
    uint32_t uncompressed_size;
    uint32_t local_header_offset;
};

// An index of the archive's bytes, which it borrows: they must outlive it, unchanged.
struct KwPayloadArchive {
    const uint8_t* data;
    uint32_t size;
    uint32_t entry_count;
    KwPayloadEntry* entries;
};

struct KwPayloadItemInfo {
    uint32_t crc32;
    uint32_t uncompressed_size;
    uint32_t compressed_size;
    uint32_t reserved; // always 0
};

// Gives false to stop.
typedef bool (*KwPayloadListCallback)(void* context, KwStringRef name);
// Receives each piece of an item's bytes, its offset within the item and the item's declared
// size; gives false to stop.
typedef bool (*KwPayloadConsumer)(void* context, const uint8_t* bytes, uint32_t count,
                                  uint32_t offset, uint32_t total);

// Records of a packed little-endian format ("I" a u32, "S" a u16, either case) stored with
// natural alignment; the caller makes sure the bytes are there. Gives the packed size.
uint32_t KwPayloadUnpack(const char* format, const uint8_t* bytes, void* r_record);

bool KwPayloadArchiveOpen(const uint8_t* data, uint32_t size, KwPayloadArchive*& r_archive);
void KwPayloadArchiveClose(KwPayloadArchive* archive); // null is allowed
bool KwPayloadArchiveList(KwPayloadArchive* archive, KwPayloadListCallback callback, void* context);
// Names are compared caseless and normalised; the first match wins.
bool KwPayloadArchiveDescribe(KwPayloadArchive* archive, KwStringRef item,
                              KwPayloadItemInfo& r_info);
// The consumer's false fails the extraction without a code.
bool KwPayloadArchiveExtract(KwPayloadArchive* archive, KwStringRef item,
                             KwPayloadConsumer consumer, void* context);
// A new block (KwMemoryDeallocate) of exactly the declared size, filled with the whole item.
bool KwPayloadArchiveExtractToMemory(KwPayloadArchive* archive, KwStringRef item,
                                     uint8_t*& r_bytes, uint32_t& r_size);
