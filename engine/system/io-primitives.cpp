// Stack-file IO primitives: fixed-size values, compact lengths, counted blocks and strings.
#include "system/io-primitives.h"

#include "base/mac-roman.h"
#include "system/io-growing-read.h"
#include "system/io-string-bytes.h"

#include <cstdlib>
#include <cstring>

bool Kwmacromanfile = false;

KwIOStatus KwIORead(void* buffer, uint32_t count, KwFileHandle* handle) {
    return KwS_readfixed(buffer, count, handle);
}

KwIOStatus KwIOWrite(const void* buffer, uint32_t size, uint32_t count, KwFileHandle* handle) {
    return KwS_write(buffer, size, count, handle);
}

KwIOStatus KwIOReadBytes(void* buffer, uint32_t count, KwFileHandle* handle) {
    return KwS_readfixed(buffer, count, handle);
}

KwIOStatus KwIOWriteBytes(const void* buffer, uint32_t count, KwFileHandle* handle) {
    return KwS_write(buffer, 1, count, handle);
}

// The prefix of a counted block; widths other than 1, 2 and 4 read as 0 without reading.
static KwIOStatus ReadPrefix(uint32_t& r_prefix, KwFileHandle* handle, uint8_t width) {
    r_prefix = 0;
    switch (width) {
    case 1: {
        uint8_t prefix;
        KwIOStatus status = KwIOReadBigEndian(prefix, handle);
        r_prefix = prefix;
        return status;
    }
    case 2: {
        uint16_t prefix;
        KwIOStatus status = KwIOReadBigEndian(prefix, handle);
        r_prefix = prefix;
        return status;
    }
    case 4:
        return KwIOReadBigEndian(r_prefix, handle);
    default:
        return kKwIOStatusNormal;
    }
}

KwIOStatus KwIOWriteCountedBytes(const void* bytes, uint32_t length, KwFileHandle* handle,
                                 uint8_t width, bool terminate) {
    uint64_t counted = length == 0 ? 0 : uint64_t(length) + (terminate ? 1 : 0);
    KwIOStatus status;
    switch (width) {
    case 1:
        counted = counted < 255 ? counted : 255;
        status = KwIOWriteBigEndian(uint8_t(counted), handle);
        break;
    case 2:
        counted = counted < 65535 ? counted : 65535;
        status = KwIOWriteBigEndian(uint16_t(counted), handle);
        break;
    case 4:
        if (counted > UINT32_MAX)
            return kKwIOStatusError;
        status = KwIOWriteBigEndian(uint32_t(counted), handle);
        break;
    default:
        return kKwIOStatusNormal;
    }
    if (status != kKwIOStatusNormal || counted == 0)
        return status;
    status = KwS_write(bytes, 1, uint32_t(counted) - (terminate ? 1 : 0), handle);
    if (status == kKwIOStatusNormal && terminate)
        status = KwIOWriteBigEndian(uint8_t(0), handle);
    return status;
}

KwIOStatus KwIOReadCountedBytes(uint8_t*& r_bytes, uint32_t& r_length, KwFileHandle* handle,
                                uint8_t width, bool terminate, bool translate) {
    uint32_t prefix;
    KwIOStatus status = ReadPrefix(prefix, handle, width);
    if (status != kKwIOStatusNormal)
        return status;
    uint8_t* bytes = nullptr;
    if (prefix != 0) {
        // The text and, with the terminator option, the stored terminator in the last place.
        status = KwIOReadGrowingFrom(handle, prefix, bytes);
        if (status != kKwIOStatusNormal)
            return status;
    }
    uint32_t length = prefix - (terminate && prefix != 0 ? 1 : 0);
    if (terminate && prefix != 0)
        bytes[length] = 0;
    if (translate && Kwmacromanfile)
        KwIOTranslateFromMac(bytes, length);
    r_bytes = bytes;
    r_length = length;
    return kKwIOStatusNormal;
}

KwIOStatus KwIOWriteCString(const char* cstring, KwFileHandle* handle, uint8_t width) {
    uint32_t length = cstring != nullptr ? uint32_t(strnlen(cstring, UINT32_MAX)) : 0;
    return KwIOWriteCountedBytes(cstring, length, handle, width, true);
}

KwIOStatus KwIOReadCString(char*& r_cstring, KwFileHandle* handle, uint8_t width) {
    uint8_t* bytes;
    uint32_t length;
    KwIOStatus status = KwIOReadCountedBytes(bytes, length, handle, width, true, true);
    if (status == kKwIOStatusNormal)
        r_cstring = reinterpret_cast<char*>(bytes);
    return status;
}

// The string's bytes in the encoding, written as a counted block with the terminator option.
// This and its reader stay out of line (noinline), so that the Unicode-aware forms of every recent
// file, which take one branch past them, do not pay for their registers.
[[gnu::noinline]] static KwIOStatus WriteEncoded(KwStringRef string, KwStringEncoding encoding,
                                                 KwFileHandle* handle, uint8_t width) {
    KwIOStringBytes bytes;
    if (!bytes.convert(string, encoding))
        return kKwIOStatusError;
    return KwIOWriteCountedBytes(bytes.bytes(), bytes.count(), handle, width, true);
}

// A counted block with the terminator option decoded in the encoding; native bytes become the
// string's own characters.
[[gnu::noinline]] static KwIOStatus ReadEncoded(KwStringRef& r_string, KwStringEncoding encoding,
                                                bool translate, KwFileHandle* handle,
                                                uint8_t width) {
    uint8_t* bytes;
    uint32_t length;
    KwIOStatus status = KwIOReadCountedBytes(bytes, length, handle, width, true, translate);
    if (status != kKwIOStatusNormal)
        return status;
    bool made =
        encoding == kKwStringEncodingNative
            ? KwStringCreateWithNativeCharBufferAndRelease(bytes, length, length + 1, r_string)
            : KwStringCreateWithBytesAndRelease(bytes, length, encoding, false, r_string);
    if (made)
        return kKwIOStatusNormal;
    free(bytes);
    return kKwIOStatusError;
}

KwIOStatus KwIOWriteLegacyString(KwStringRef string, KwFileHandle* handle, bool unicode,
                                 uint8_t width) {
    return WriteEncoded(string, unicode ? kKwStringEncodingUTF16BE : kKwStringEncodingNative,
                        handle, width);
}

KwIOStatus KwIOReadLegacyString(KwStringRef& r_string, KwFileHandle* handle, bool unicode,
                                uint8_t width) {
    return ReadEncoded(r_string, unicode ? kKwStringEncodingUTF16BE : kKwStringEncodingNative,
                       !unicode, handle, width);
}

KwIOStatus KwIOReadLegacyName(KwNameRef& r_name, KwFileHandle* handle, bool unicode,
                              uint8_t width) {
    KwStringRef string = nullptr;
    KwIOStatus status = KwIOReadLegacyString(string, handle, unicode, width);
    return KwIONameOfString(status, string, r_name);
}

KwIOStatus KwIOWriteUTF8String(KwStringRef string, KwFileHandle* handle, uint8_t width) {
    return WriteEncoded(string, kKwStringEncodingUTF8, handle, width);
}

KwIOStatus KwIOReadCStringAsString(KwStringRef& r_string, KwFileHandle* handle, uint8_t width) {
    uint8_t* bytes;
    uint32_t length;
    KwIOStatus status = KwIOReadCountedBytes(bytes, length, handle, width, true, false);
    if (status != kKwIOStatusNormal)
        return status;
    uint32_t text =
        bytes != nullptr ? uint32_t(strnlen(reinterpret_cast<char*>(bytes), length)) : 0;
    bool made = KwStringCreateWithBytes(bytes, text, kKwStringEncodingUTF8, false, r_string);
    free(bytes);
    return made ? kKwIOStatusNormal : kKwIOStatusError;
}

// A compact length and the string's UTF-8, converted where it is not its own characters.
[[gnu::noinline]] static KwIOStatus WriteUTF8WithLength(KwStringRef string, KwFileHandle* handle) {
    KwIOStringBytes bytes;
    if (!bytes.convert(string, kKwStringEncodingUTF8))
        return kKwIOStatusError;
    KwIOStatus status = KwIOWriteCompactLength(bytes.count(), handle);
    if (status == kKwIOStatusNormal && bytes.count() != 0)
        status = KwS_write(bytes.bytes(), 1, bytes.count(), handle);
    return status;
}

KwIOStatus KwIOWriteString(KwStringRef string, KwFileHandle* handle, bool unicode_aware,
                           uint8_t width) {
    if (!unicode_aware)
        return WriteEncoded(string, kKwStringEncodingNative, handle, width);
    // Short ASCII text, the common case, goes in place with its one-word length: one bounds check
    // and no conversion. The rest is kept out of line.
    const uint8_t* chars;
    uindex_t count;
    if (KwIOLendAsciiChars(string, chars, count) && count <= 0x3FFF) {
        if (uint8_t* room = KwS_writeinplace(2 + count, handle)) {
            KwIOBigEndianBytes(uint16_t(count), room);
            memcpy(room + 2, chars, count);
            return kKwIOStatusNormal;
        }
    }
    return WriteUTF8WithLength(string, handle);
}

// The rest of a Unicode-aware string after its length's first word: the length completed, and
// the bytes, in place where the handle holds them, else copied out.
[[gnu::noinline]] static KwIOStatus ReadUTF8AfterFirstWord(KwStringRef& r_string,
                                                           KwFileHandle* handle, uint16_t first) {
    uint32_t length;
    KwIOStatus status = KwIOReadCompactLengthAfter(first, length, handle);
    if (status != kKwIOStatusNormal)
        return status;
    if (const uint8_t* in_place = KwS_readinplace(length, handle))
        return KwIOStringCreateWithUTF8(in_place, length, r_string) ? kKwIOStatusNormal
                                                                    : kKwIOStatusError;
    uint8_t* bytes = nullptr;
    status = KwIOReadGrowingFrom(handle, length, bytes);
    if (status != kKwIOStatusNormal)
        return status;
    return KwIOStringCreateWithUTF8AndRelease(bytes, length, r_string) ? kKwIOStatusNormal
                                                                       : kKwIOStatusError;
}

KwIOStatus KwIOReadString(KwStringRef& r_string, KwFileHandle* handle, bool unicode_aware,
                          uint8_t width) {
    if (!unicode_aware)
        return ReadEncoded(r_string, kKwStringEncodingNative, true, handle, width);
    uint16_t first;
    KwIOStatus status = KwIOReadBigEndian(first, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // A one-word length and bytes the handle holds in memory, the common case, become the string
    // in one step, without a copy of their own; the rest is kept out of line.
    if ((first & 0x8000) == 0) {
        if (const uint8_t* in_place = KwS_readinplace(first, handle))
            return KwIOStringCreateWithUTF8(in_place, first, r_string) ? kKwIOStatusNormal
                                                                       : kKwIOStatusError;
    }
    return ReadUTF8AfterFirstWord(r_string, handle, first);
}

KwIOStatus KwIOWriteName(KwNameRef name, KwFileHandle* handle, bool unicode_aware, uint8_t width) {
    return KwIOWriteString(KwNameGetString(name), handle, unicode_aware, width);
}

KwIOStatus KwIOReadName(KwNameRef& r_name, KwFileHandle* handle, bool unicode_aware,
                        uint8_t width) {
    KwStringRef string = nullptr;
    KwIOStatus status = KwIOReadString(string, handle, unicode_aware, width);
    return KwIONameOfString(status, string, r_name);
}

KwIOStatus KwIOReadLine(char* buffer, uint32_t capacity, KwFileHandle* handle) {
    if (capacity == 0)
        return kKwIOStatusError;
    uint32_t read;
    KwIOStatus status = KwS_readsome(buffer, capacity, read, handle);
    if (status == kKwIOStatusError)
        return status;
    if (read == 0) {
        buffer[0] = '\0';
        return kKwIOStatusEndOfData;
    }
    uint32_t kept = read - 1;
    buffer[kept] = '\0';
    uint32_t start = 0;
    while (start < kept && buffer[start] == '\n')
        start++; // line feeds at the very start stay part of the text
    const char* line_feed = static_cast<const char*>(memchr(buffer + start, '\n', kept - start));
    if (line_feed == nullptr)
        return kKwIOStatusNormal; // the byte replaced by the terminator is skipped
    uint32_t end = uint32_t(line_feed - buffer);
    buffer[end] = '\0';
    return KwS_seek_cur(handle, -int64_t(read - (end + 1)));
}

KwIOStatus KwIOReadRemainingData(KwFileHandle* handle, KwDataRef& r_data) {
    int64_t left = KwS_fsize(handle) - KwS_tell(handle);
    uint32_t count = left > 0 ? (left < UINT32_MAX ? uint32_t(left) : UINT32_MAX) : 0;
    uint8_t* bytes = count != 0 ? static_cast<uint8_t*>(malloc(count)) : nullptr;
    if (count != 0 && bytes == nullptr)
        return kKwIOStatusError;
    uint32_t read = 0;
    if (count != 0 && KwS_readsome(bytes, count, read, handle) == kKwIOStatusError)
        read = 0;
    bool made = KwDataCreateWithBytes(bytes, read, r_data);
    free(bytes);
    return made ? kKwIOStatusNormal : kKwIOStatusError;
}
