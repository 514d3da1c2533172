// The payload archive reader: indexes a ZIP central directory and extracts items by name.
#include "installer/payload-archive.h"

#include <cstring>
#include <zlib.h>

uint32_t KwPayloadLastError = kKwPayloadErrorNone;

namespace {

constexpr uint32_t kDirectoryEndSignature = 0x06054B50;
constexpr uint32_t kEntrySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kDirectoryEndSize = 22;
constexpr uint32_t kEntryFixedSize = 46;
constexpr uint32_t kLocalFixedSize = 30;
constexpr uint32_t kMethodStored = 0;
constexpr uint32_t kMethodDeflated = 8;
constexpr uint32_t kInflateBufferSize = 65536;
// Deflate never expands data by more than this factor (plus a few bytes of stream overhead), so a
// larger declared size cannot be genuine.
constexpr uint64_t kMostDeflateExpansion = 1032;

struct DirectoryEnd {
    uint32_t signature;
    uint16_t disk, directory_disk, disk_entries, total_entries;
    uint32_t directory_size, directory_offset;
    uint16_t comment_length;
};

struct DirectoryEntry {
    uint32_t signature;
    uint16_t version_made_by, version_needed, flags, method, time, date;
    uint32_t crc32, compressed_size, uncompressed_size;
    uint16_t name_length, extra_length, comment_length, disk_start, internal_attributes;
    uint32_t external_attributes, local_header_offset;
};

struct LocalHeader {
    uint32_t signature;
    uint16_t version_needed, flags, method, time, date;
    uint32_t crc32, compressed_size, uncompressed_size;
    uint16_t name_length, extra_length;
};

bool Fail(KwPayloadError code) {
    KwPayloadLastError = code;
    return false;
}

uint32_t ReadUInt32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// The last record that passes every test, scanning back from the end (the comment may hold
// stray signatures). Sums are 64-bit so that no field can wrap them.
bool FindDirectoryEnd(const KwPayloadArchive& archive, DirectoryEnd& r_end, uint32_t& r_position) {
    if (archive.size < kDirectoryEndSize)
        return false;
    for (int64_t position = archive.size - kDirectoryEndSize; position >= 0; position--) {
        if (ReadUInt32(archive.data + position) != kDirectoryEndSignature)
            continue;
        DirectoryEnd end;
        KwPayloadUnpack("ISSSSIIS", archive.data + position, &end);
        if (uint64_t(end.comment_length) + kDirectoryEndSize + uint64_t(position) <= archive.size &&
            end.directory_offset < position && end.directory_size < archive.size &&
            end.disk_entries <= end.total_entries &&
            uint64_t(end.disk_entries) * 48 <= end.directory_size) {
            r_end = end;
            r_position = uint32_t(position);
            return true;
        }
    }
    return false;
}

bool IndexDirectory(KwPayloadArchive& x_archive) {
    DirectoryEnd end;
    uint32_t end_position;
    if (!FindDirectoryEnd(x_archive, end, end_position))
        return Fail(kKwPayloadErrorNoDirectoryEnd);
    void* entries;
    if (!KwMemoryAllocate(sizeof(KwPayloadEntry) * (end.total_entries > 0 ? end.total_entries : 1),
                          entries))
        return Fail(kKwPayloadErrorNoMemory);
    x_archive.entries = static_cast<KwPayloadEntry*>(entries);
    uint64_t cursor = end.directory_offset;
    for (uint32_t index = 0; index < end.disk_entries; index++) {
        if (cursor + kEntryFixedSize > end_position)
            return Fail(kKwPayloadErrorEntryHeaderOverrun);
        if (ReadUInt32(x_archive.data + cursor) != kEntrySignature)
            return Fail(kKwPayloadErrorEntrySignature);
        DirectoryEntry entry;
        KwPayloadUnpack("ISSSSSSIIISSSSSII", x_archive.data + cursor, &entry);
        uint64_t next = cursor + kEntryFixedSize + entry.name_length + entry.extra_length +
                        entry.comment_length;
        if (next > end_position)
            return Fail(kKwPayloadErrorEntryOverrun);
        if (entry.local_header_offset > end.directory_offset ||
            entry.compressed_size > end.directory_offset)
            return Fail(kKwPayloadErrorEntryOffsets);
        KwPayloadEntry& stored = x_archive.entries[index];
        if (!KwStringCreateWithNativeChars(x_archive.data + cursor + kEntryFixedSize,
                                           entry.name_length, stored.name))
            return Fail(kKwPayloadErrorNoMemory);
        stored.method = entry.method;
        stored.crc32 = entry.crc32;
        stored.compressed_size = entry.compressed_size;
        stored.uncompressed_size = entry.uncompressed_size;
        stored.local_header_offset = entry.local_header_offset;
        x_archive.entry_count = index + 1;
        cursor = next;
    }
    return true;
}

const KwPayloadEntry* FindEntry(const KwPayloadArchive* archive, KwStringRef item) {
    for (uint32_t index = 0; index < archive->entry_count; index++)
        if (KwStringIsEqualTo(archive->entries[index].name, item, kKwStringOptionFolded))
            return &archive->entries[index];
    KwPayloadLastError = kKwPayloadErrorNoSuchItem;
    return nullptr;
}

// The item's bytes after its local header, which must lie inside the archive, in a form this
// reader decodes.
bool LocateData(const KwPayloadArchive& archive, const KwPayloadEntry& entry,
                const uint8_t*& r_data) {
    uint64_t header = entry.local_header_offset;
    if (header + kLocalFixedSize > archive.size)
        return Fail(kKwPayloadErrorDataOverrun);
    if (ReadUInt32(archive.data + header) != kLocalSignature)
        return Fail(kKwPayloadErrorLocalSignature);
    LocalHeader local;
    KwPayloadUnpack("ISSSSSIIISS", archive.data + header, &local);
    uint64_t start = header + kLocalFixedSize + local.name_length + local.extra_length;
    if (start + entry.compressed_size > archive.size)
        return Fail(kKwPayloadErrorDataOverrun);
    // Only the compressed size was checked against the archive: stored bytes are the same bytes,
    // so the two sizes must agree.
    if (entry.method == kMethodStored && entry.uncompressed_size != entry.compressed_size)
        return Fail(kKwPayloadErrorDataOverrun);
    // An item this reader cannot decode is refused, not "extracted" as nothing.
    if (entry.method != kMethodStored && entry.method != kMethodDeflated)
        return Fail(kKwPayloadErrorMethod);
    r_data = archive.data + start;
    return true;
}

bool ExtractStored(const KwPayloadEntry& entry, const uint8_t* data, KwPayloadConsumer consumer,
                   void* context) {
    uint32_t crc = uint32_t(crc32(0, data, entry.uncompressed_size));
    if (!consumer(context, data, entry.uncompressed_size, 0, entry.uncompressed_size))
        return false;
    return crc == entry.crc32 || Fail(kKwPayloadErrorChecksum);
}

bool ExtractDeflated(const KwPayloadEntry& entry, const uint8_t* data, KwPayloadConsumer consumer,
                     void* context) {
    void* buffer;
    if (!KwMemoryAllocate(kInflateBufferSize, buffer))
        return Fail(kKwPayloadErrorNoMemory);
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK) {
        KwMemoryDeallocate(buffer);
        return Fail(kKwPayloadErrorInflate);
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = entry.compressed_size;
    uint8_t* output = static_cast<uint8_t*>(buffer);
    uint32_t offset = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool delivered = true;
    int status = Z_OK;
    while (delivered && status != Z_STREAM_END) {
        stream.next_out = output;
        stream.avail_out = kInflateBufferSize;
        status = inflate(&stream, Z_SYNC_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            delivered = Fail(kKwPayloadErrorInflate); // a truncated stream ends here too
            break;
        }
        uint32_t produced = kInflateBufferSize - stream.avail_out;
        // More bytes than declared are no whole item either, and no consumer is handed bytes
        // past the total it was told (nor an offset that wraps).
        if (uint64_t(offset) + produced > entry.uncompressed_size) {
            delivered = Fail(kKwPayloadErrorChecksum);
            break;
        }
        if (produced > 0) {
            delivered = consumer(context, output, produced, offset, entry.uncompressed_size);
            crc = crc32(crc, output, produced);
            offset += produced;
        }
    }
    inflateEnd(&stream);
    KwMemoryDeallocate(buffer);
    if (!delivered)
        return false;
    // The declared size is part of what is checked: fewer bytes than it are no whole item.
    return (uint32_t(crc) == entry.crc32 && offset == entry.uncompressed_size) ||
           Fail(kKwPayloadErrorChecksum);
}

struct MemoryTarget {
    uint8_t* bytes;
    uint32_t size;
};

// Writes no byte past the declared size: an item that inflates to more fails instead.
bool CopyToMemory(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset, uint32_t) {
    MemoryTarget& target = *static_cast<MemoryTarget*>(context);
    if (uint64_t(offset) + count > target.size)
        return false;
    memcpy(target.bytes + offset, bytes, count);
    return true;
}

} // namespace

uint32_t KwPayloadUnpack(const char* format, const uint8_t* bytes, void* r_record) {
    uint8_t* record = static_cast<uint8_t*>(r_record);
    size_t field = 0;
    uint32_t consumed = 0;
    for (const char* kind = format; *kind != '\0'; kind++) {
        bool wide = *kind == 'I' || *kind == 'i';
        size_t width = wide ? 4 : 2;
        field = (field + width - 1) / width * width; // natural alignment
        uint32_t value = bytes[consumed] | uint32_t(bytes[consumed + 1]) << 8;
        if (wide)
            value |= uint32_t(bytes[consumed + 2]) << 16 | uint32_t(bytes[consumed + 3]) << 24;
        if (wide)
            memcpy(record + field, &value, 4);
        else {
            uint16_t narrow = uint16_t(value);
            memcpy(record + field, &narrow, 2);
        }
        field += width;
        consumed += uint32_t(width);
    }
    return consumed;
}

bool KwPayloadArchiveOpen(const uint8_t* data, uint32_t size, KwPayloadArchive*& r_archive) {
    if (size == 0)
        return Fail(kKwPayloadErrorEmpty);
    void* record;
    if (!KwMemoryAllocate(sizeof(KwPayloadArchive), record))
        return Fail(kKwPayloadErrorNoMemory);
    KwPayloadArchive* archive = static_cast<KwPayloadArchive*>(record);
    *archive = {data, size, 0, nullptr};
    if (!IndexDirectory(*archive)) {
        KwPayloadArchiveClose(archive);
        return false;
    }
    r_archive = archive;
    return true;
}

void KwPayloadArchiveClose(KwPayloadArchive* archive) {
    if (archive == nullptr)
        return;
    for (uint32_t index = 0; index < archive->entry_count; index++)
        KwValueRelease(archive->entries[index].name);
    KwMemoryDeallocate(archive->entries);
    KwMemoryDeallocate(archive);
}

bool KwPayloadArchiveList(KwPayloadArchive* archive, KwPayloadListCallback callback,
                          void* context) {
    for (uint32_t index = 0; index < archive->entry_count; index++)
        if (!callback(context, archive->entries[index].name))
            return false;
    return true;
}

bool KwPayloadArchiveDescribe(KwPayloadArchive* archive, KwStringRef item,
                              KwPayloadItemInfo& r_info) {
    const KwPayloadEntry* entry = FindEntry(archive, item);
    if (entry == nullptr)
        return false;
    r_info = {entry->crc32, entry->uncompressed_size, entry->compressed_size, 0};
    return true;
}

// Streams the entry whose data was located.
static bool ExtractEntry(const KwPayloadEntry& entry, const uint8_t* data,
                         KwPayloadConsumer consumer, void* context) {
    if (entry.method == kMethodStored)
        return ExtractStored(entry, data, consumer, context);
    return ExtractDeflated(entry, data, consumer, context);
}

bool KwPayloadArchiveExtract(KwPayloadArchive* archive, KwStringRef item,
                             KwPayloadConsumer consumer, void* context) {
    const KwPayloadEntry* entry = FindEntry(archive, item);
    const uint8_t* data;
    return entry != nullptr && LocateData(*archive, *entry, data) &&
           ExtractEntry(*entry, data, consumer, context);
}

bool KwPayloadArchiveExtractToMemory(KwPayloadArchive* archive, KwStringRef item,
                                     uint8_t*& r_bytes, uint32_t& r_size) {
    const KwPayloadEntry* entry = FindEntry(archive, item);
    const uint8_t* data;
    if (entry == nullptr || !LocateData(*archive, *entry, data))
        return false; // refused before a block of the declared size is made
    uint32_t size = entry->uncompressed_size;
    if (entry->method != kMethodStored &&
        size > uint64_t(entry->compressed_size) * kMostDeflateExpansion + 64)
        return Fail(kKwPayloadErrorInflate);
    void* block;
    if (!KwMemoryAllocate(size > 0 ? size : 1, block))
        return Fail(kKwPayloadErrorNoMemory);
    MemoryTarget target = {static_cast<uint8_t*>(block), size};
    if (!ExtractEntry(*entry, data, CopyToMemory, &target)) {
        KwMemoryDeallocate(block);
        return false;
    }
    r_bytes = target.bytes;
    r_size = target.size;
    return true;
}
