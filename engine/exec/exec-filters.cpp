// The Filters module: gzip, base64, digests, the Mac and ISO byte tables and URL encoding.
#include "exec/exec-filters.h"

#include "base/exec-errors.h"
#include "base/hex-digits.h"
#include "base/mac-roman.h"
#include "base/md5.h"
#include "base/sha1.h"
#include "exec/exec-context.h"
#include "system/ssl-ciphers.h"

#include <string>

namespace {

// These are the two gzip identification bytes and the compression method, where 8 is deflate.
constexpr uint8_t kGzipMagic[] = {0x1F, 0x8B, 0x08};
constexpr uint8_t kGzipFlagLimit = 32; // flag bits above these are reserved
// The fixed part of a gzip header takes ten bytes, so anything shorter cannot be a gzip stream.
constexpr uindex_t kGzipShortest = 10;

bool LooksLikeGzip(KwDataRef data) {
    uindex_t length = KwDataGetLength(data);
    const uint8_t* bytes = KwDataGetBytePtr(data);
    // The length test must come first, because it is what makes reading bytes 0 to 3 valid for
    // short or empty data. This is only a look at the header; damage further on shows up when
    // decompressing.
    return length >= kGzipShortest && bytes[0] == kGzipMagic[0] && bytes[1] == kGzipMagic[1] &&
           bytes[2] == kGzipMagic[2] && bytes[3] < kGzipFlagLimit;
}

// Each byte is replaced by its table entry, so the length never changes. The table type demands
// exactly 256 entries, which gives every possible byte value an index.
void Translate(KwExecContext& ctxt, KwDataRef data, const uint8_t (&table)[256],
               KwDataRef& r_result) {
    uindex_t length = KwDataGetLength(data);
    const uint8_t* bytes = KwDataGetBytePtr(data);
    std::string translated(length, '\0');
    for (uindex_t i = 0; i < length; ++i)
        translated[i] = char(table[bytes[i]]);
    if (!KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(translated.data()), length,
                               r_result))
        ctxt.setStatus(kKwExecStatusError);
}

// The text's native bytes, handed to the caller's step; false when they cannot be had.
template <typename Step> bool WithNativeBytes(KwStringRef text, Step step) {
    // The buffer belongs to this function and is freed as soon as step returns, so step must copy
    // whatever it wants to keep. A false from step is passed on just like a failed conversion.
    char_t* chars;
    uindex_t count;
    if (!KwStringConvertToNative(text, chars, count))
        return false;
    bool done = step(chars, count);
    KwMemoryDeallocate(chars);
    return done;
}

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The plus sign is not in this set: it gets escaped as %2B, because a bare + stands for a space.
bool StaysAsItIs(char_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '*' || c == '-' || c == '.' || c == '_';
}

// A character that is no hexadecimal digit, or none at all, counts 0.
uint8_t HexValueAt(const char_t* chars, uindex_t count, uindex_t index) {
    // The index is compared with count before the character is read, so an escape cut off by the
    // end of the text reads nothing beyond it.
    int value = index < count ? KwHexDigitValue(char(chars[index])) : -1;
    return value < 0 ? 0 : uint8_t(value);
}

bool MakeNativeString(const std::string& bytes, KwStringRef& r_result) {
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes.data()),
                                         uindex_t(bytes.size()), r_result);
}

} // namespace

void KwFiltersEvalCompress(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result) {
    if (!KwDataCompress(data, r_result))
        ctxt.throwError(kKwExecErrorCompress);
}

void KwFiltersEvalDecompress(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result) {
    // Checking the header first separates two errors: data that is not gzip at all, and gzip data
    // that fails to unpack.
    if (!LooksLikeGzip(data)) {
        ctxt.throwError(kKwExecErrorDecompressNotGzip);
        return;
    }
    if (!KwDataDecompress(data, r_result))
        ctxt.throwError(kKwExecErrorDecompressCorrupt);
}

void KwFiltersEvalBase64Encode(KwExecContext& ctxt, KwDataRef data, KwStringRef& r_result) {
    if (!KwDataEncodeBase64(data, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwFiltersEvalBase64Decode(KwExecContext& ctxt, KwStringRef text, KwDataRef& r_result) {
    if (!KwDataDecodeBase64(text, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

// Large inputs go to the system's OpenSSL where it starts: its digests run faster than the
// portable ones, which serve small inputs (no library to start for them) and hosts without it.
// Both give the same bytes.
constexpr size_t kLibraryDigestThreshold = size_t(1) << 20;

// False means either that the input is below the threshold or that the library gave no digest. The
// callers treat both alike and compute the digest with the portable code.
static bool DigestWithLibrary(const char* name, const void* bytes, size_t length,
                              uint8_t* r_digest) {
    return length >= kLibraryDigestThreshold && KwSslDigest(name, bytes, length, r_digest);
}

void KwFiltersEvalMD5Digest(KwExecContext& ctxt, const void* bytes, size_t length,
                            KwDataRef& r_result) {
    // The buffer has the library's maximum digest size because KwSslDigest may fill it; only the
    // first 16 bytes, the length of an MD5 digest, go into the result.
    uint8_t digest[kKwSslDigestMaxSize];
    if (!DigestWithLibrary("MD5", bytes, length, digest)) {
        KwMD5Context context;
        KwMD5Init(context);
        KwMD5Append(context, static_cast<const uint8_t*>(bytes), int32_t(length));
        KwMD5Finish(context, digest);
    }
    if (!KwDataCreateWithBytes(digest, 16, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwFiltersEvalSHA1Digest(KwExecContext& ctxt, const void* bytes, size_t length,
                             KwDataRef& r_result) {
    uint8_t digest[kKwSslDigestMaxSize];
    if (!DigestWithLibrary("SHA1", bytes, length, digest)) {
        KwSHA1Context context;
        KwSHA1Init(context);
        KwSHA1Append(context, static_cast<const uint8_t*>(bytes), length);
        KwSHA1Finish(context, digest);
    }
    // A SHA-1 digest is 20 bytes, whichever branch produced it.
    if (!KwDataCreateWithBytes(digest, 20, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwFiltersEvalIsoToMac(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result) {
    Translate(ctxt, data, kKwNativeToMacTable, r_result);
}

void KwFiltersEvalMacToIso(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result) {
    Translate(ctxt, data, kKwMacToNativeTable, r_result);
}

// Works on native bytes, so a character outside the unescaped set becomes one escape for each of
// its bytes.
void KwFiltersEvalUrlEncode(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_result) {
    bool made = WithNativeBytes(text, [&](const char_t* chars, uindex_t count) {
        std::string encoded;
        for (uindex_t i = 0; i < count; ++i) {
            char_t c = chars[i];
            if (StaysAsItIs(c)) {
                encoded += char(c);
            } else if (c == ' ') {
                encoded += '+';
            } else if (c == '\n') {
                // A line feed is written as an escaped CR LF pair. The decoder drops the CR again,
                // so a line break survives the round trip as one line feed.
                encoded += "%0D%0A";
            } else {
                encoded += '%';
                // The high four bits come first: a slash, 0x2F, gives 2 and 15, hence %2F.
                encoded += kUpperHexDigits[c >> 4];
                encoded += kUpperHexDigits[c & 15];
            }
        }
        return MakeNativeString(encoded, r_result);
    });
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// Malformed escapes do not make the decoding fail: a missing or invalid hexadecimal digit counts
// as 0.
void KwFiltersEvalUrlDecode(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_result) {
    bool made = WithNativeBytes(text, [&](const char_t* chars, uindex_t count) {
        std::string decoded;
        for (uindex_t i = 0; i < count; ++i) {
            char_t c = chars[i];
            if (c == '%') {
                uint8_t high = HexValueAt(chars, count, i + 1);
                uint8_t low = HexValueAt(chars, count, i + 2);
                // The two digits are skipped even when they are invalid or absent. In a text
                // ending in "%4", the digits read as 4 and 0, "@" (0x40) is added, and i passes
                // count, which ends the loop.
                i += 2;
                uint8_t byte = uint8_t(high << 4 | low);
                // Dropping an escaped CR turns %0D%0A into a single line feed; an escaped CR on
                // its own disappears.
                if (byte != '\r')
                    decoded += char(byte);
            } else if (c == '+') {
                decoded += ' ';
            } else if (c == '\r') {
                // An unescaped CR is treated differently from an escaped one: it becomes a line
                // feed, and a line feed right after it is skipped so that the pair counts once.
                decoded += '\n';
                if (i + 1 < count && chars[i + 1] == '\n')
                    i += 1;
            } else {
                decoded += char(c);
            }
        }
        return MakeNativeString(decoded, r_result);
    });
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}
