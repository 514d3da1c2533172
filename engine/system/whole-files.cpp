// Whole files: a file read into text or data at once, and text or data saved as a file.
#include "base/secure-mode.h"
#include "base/text-normalize.h"
#include "system/file-io.h"
#include "system/file-replacement.h"
#include "system/io-growing-read.h"
#include "system/open-file-table.h"
#include "system/system-files.h"
#include "system/system-settings.h"

#include <cstdlib>

namespace {

// The file's bytes; the result text says why when it fails.
bool LoadBytes(KwStringRef path, uint8_t*& r_bytes, uint32_t& r_count) {
    // Checked before the open, so a refused disk access never reaches the file system; the caller
    // sees the same text as for a failed open.
    if (!KwSecureModeCanAccessDisk()) {
        KwSystemSetResultText("can't open file");
        return false;
    }
    KwFileHandle* handle = KwS_open(path, kKwFileOpenRead, false, false, 0);
    if (handle == nullptr) {
        KwSystemSetResultText("can't open file");
        return false;
    }
    int64_t size = KwS_fsize(handle);
    uint8_t* bytes = nullptr;
    // The size is that of a file that may change as it is read: it is trusted for no more than
    // the reads bring, and a file too large for one value is refused.
    bool read = size >= 0 && size < int64_t(UINT32_MAX) &&
                KwIOReadGrowingFrom(handle, uint32_t(size), bytes) == kKwIOStatusNormal;
    // Closed before the outcome is tested, so success and failure both give the handle back.
    KwS_close(handle);
    if (!read) {
        KwSystemSetResultText("error reading file");
        return false;
    }
    // The results are set only on success, and the caller then owns the bytes and releases them
    // with free(). The size was tested below UINT32_MAX, so the cast loses nothing.
    r_bytes = bytes;
    r_count = uint32_t(size);
    KwSystemSetResultText("");
    return true;
}

bool SaveBytes(KwStringRef path, const uint8_t* bytes, uint32_t count) {
    KwFileReplacement replacement;
    if (!KwSecureModeCanAccessDisk() || !replacement.begin(path)) {
        KwSystemSetResultText("can't open file");
        return false;
    }
    // The commit runs only after a normal write status, so a failed write never goes on to replace
    // the file.
    if (KwS_write(bytes, 1, count, replacement.handle()) != kKwIOStatusNormal ||
        replacement.commit() != KwFileReplacement::Outcome::kReplaced) {
        KwSystemSetResultText("error writing file");
        return false;
    }
    KwSystemSetResultText("");
    return true;
}

} // namespace

bool KwS_loadbinaryfile(KwStringRef path, KwDataRef& r_data) {
    uint8_t* bytes;
    uint32_t count;
    if (!LoadBytes(path, bytes, count))
        return false;
    bool made = KwDataCreateWithBytes(bytes, count, r_data);
    free(bytes);
    // LoadBytes has already emptied the result text, so a failure after it must set the text
    // again.
    if (!made)
        KwSystemSetResultText("error reading file");
    return made;
}

bool KwS_loadtextfile(KwStringRef path, KwStringRef& r_text) {
    uint8_t* bytes;
    uint32_t count;
    if (!LoadBytes(path, bytes, count))
        return false;
    // The mark's length is skipped in decoding: with a mark of 3 in a file of 10 bytes, decoding
    // starts at offset 3 and takes 7.
    uint32_t mark = 0;
    uint32_t encoding = KwFileTextEncodingOfMark(bytes, count, mark);
    KwStringRef decoded = nullptr;
    bool made =
        KwStringCreateWithBytes(bytes + mark, count - mark,
                                KwIOTextEncodingToStringEncoding(encoding), false, decoded) &&
        KwStringNormalizeLineEndings(decoded, r_text);
    free(bytes);
    // The decoded string is only a step towards r_text. It is released even when the line endings
    // could not be normalized.
    if (decoded != nullptr)
        KwValueRelease(decoded);
    if (!made)
        KwSystemSetResultText("error reading file");
    return made;
}

bool KwS_savebinaryfile(KwStringRef path, KwDataRef data) {
    return SaveBytes(path, KwDataGetBytePtr(data), KwDataGetLength(data));
}

bool KwS_savetextfile(KwStringRef path, KwStringRef text) {
    KwStringRef lines = nullptr;
    char_t* chars = nullptr;
    uindex_t count = 0;
    // Without CRLF endings the text itself is retained, so the release below balances in both
    // cases.
    bool made = (kKwTextFilesEndLinesWithCRLF ? KwStringConvertLineEndingsToCRLF(text, lines)
                                              : (lines = KwValueRetain(text)) != nullptr) &&
                KwStringConvertToNative(lines, chars, count);
    if (lines != nullptr)
        KwValueRelease(lines);
    // Conversion comes before SaveBytes, so text that cannot be converted leaves an existing file
    // untouched.
    if (!made) {
        KwSystemSetResultText("error writing file");
        return false;
    }
    bool saved = SaveBytes(path, chars, count);
    // Freed whether or not the save succeeded; SaveBytes does not take over the buffer.
    KwMemoryDeallocate(chars);
    return saved;
}
