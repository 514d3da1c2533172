// Opening files by script path, and the text encoding a file's byte-order mark names.
#include "base/engine-settings.h"
#include "system/file-io.h"
#include "system/open-file-table.h"
#include "system/system-files.h"

#include <cstring>

KwFileHandle* KwS_open(KwStringRef path, uint32_t mode, bool map_allowed, bool device,
                       int64_t start_offset) {
    if (path == nullptr || KwStringIsEmpty(path) || Kwsysteminterface == nullptr)
        return nullptr;
    KwStringRef resolved, native;
    if (!Kwsysteminterface->resolvePath(path, resolved))
        return nullptr;
    bool made = Kwsysteminterface->pathToNative(resolved, native);
    KwValueRelease(resolved);
    if (!made)
        return nullptr;
    KwFileHandle* handle =
        device ? Kwsysteminterface->openDevice(native, mode)
               : Kwsysteminterface->openFileOrDevice(native, mode, map_allowed && Kwmemorymapfiles);
    KwValueRelease(native);
    if (handle == nullptr)
        return nullptr;
    KwIOStatus placed = mode == kKwFileOpenAppend ? KwS_seek_end(handle, 0)
                        : start_offset != 0       ? KwS_seek_set(handle, start_offset)
                                                  : kKwIOStatusNormal;
    if (placed != kKwIOStatusNormal && !device) {
        handle->close();
        return nullptr;
    }
    return handle;
}

uint32_t KwFileTextEncodingOfMark(const uint8_t* bytes, uint32_t count, uint32_t& r_mark_length) {
    struct Mark {
        uint8_t bytes[4];
        uint32_t length;
        uint32_t encoding;
    };
    // In this order: the UTF-32 little-endian mark begins with the UTF-16 one.
    static constexpr Mark kMarks[] = {
        {{0xFF, 0xFE, 0x00, 0x00}, 4, kKwFileTextUTF32LE},
        {{0x00, 0x00, 0xFE, 0xFF}, 4, kKwFileTextUTF32BE},
        {{0xFE, 0xFF}, 2, kKwFileTextUTF16BE},
        {{0xFF, 0xFE}, 2, kKwFileTextUTF16LE},
        {{0xEF, 0xBB, 0xBF}, 3, kKwFileTextUTF8},
    };
    for (const Mark& mark : kMarks)
        if (count >= mark.length && memcmp(bytes, mark.bytes, mark.length) == 0) {
            r_mark_length = mark.length;
            return mark.encoding;
        }
    r_mark_length = 0;
    return kKwFileTextNative;
}

uint32_t KwS_detectencoding(KwFileHandle* handle, uint32_t& r_mark_length) {
    r_mark_length = 0;
    int64_t position = KwS_tell(handle);
    int64_t size = KwS_fsize(handle);
    uint8_t first[4];
    uint32_t count = size < 4 ? uint32_t(size > 0 ? size : 0) : 4;
    uint32_t got = 0;
    uint32_t encoding = kKwFileTextNative;
    if (count > 0 && KwS_seek_set(handle, 0) == kKwIOStatusNormal &&
        KwS_readsome(first, count, got, handle) != kKwIOStatusError)
        encoding = KwFileTextEncodingOfMark(first, got, r_mark_length);
    KwS_seek_set(handle, position);
    return encoding;
}
