// The open-file table: the files and devices scripts opened by name.
#include "system/open-file-table.h"
#include "system/file-io.h"
#include "system/system-settings.h"

std::vector<KwOpenFileRow> KwOpenFiles;

static KwOpenFileRow s_standard_input = {
    nullptr, kKwOpenModeRead, kKwFileTextNative, nullptr, nullptr, {}, {}, false};

KwStringEncoding KwIOTextEncodingToStringEncoding(uint32_t encoding) {
    switch (encoding) {
    case kKwFileTextUTF8:
        return kKwStringEncodingUTF8;
    case kKwFileTextUTF16:
        return kKwStringEncodingUTF16;
    case kKwFileTextUTF16LE:
        return kKwStringEncodingUTF16LE;
    case kKwFileTextUTF16BE:
        return kKwStringEncodingUTF16BE;
    case kKwFileTextUTF32:
        return kKwStringEncodingUTF32;
    case kKwFileTextUTF32LE:
        return kKwStringEncodingUTF32LE;
    case kKwFileTextUTF32BE:
        return kKwStringEncodingUTF32BE;
    default:
        return kKwStringEncodingNative;
    }
}

// Names are interned by their exact text, so exact equality is the same name.
bool KwOpenFileNamesMatch(KwNameRef left, KwNameRef right) {
#ifdef _WIN32
    return KwNameIsEqualTo(left, right);
#else
    return left == right;
#endif
}

bool KwOpenFilesFind(KwNameRef name, uint32_t& r_index) {
    for (size_t index = KwOpenFiles.size(); index-- > 0;)
        if (KwOpenFileNamesMatch(KwOpenFiles[index].name, name)) {
            r_index = uint32_t(index);
            return true;
        }
    return false;
}

// The most a file row keeps behind before it writes.
static constexpr size_t kWriteBehind = 65536;

KwIOStatus KwOpenFileRowFlush(KwOpenFileRow& row) {
    if (row.write_behind.empty())
        return kKwIOStatusNormal;
    KwIOStatus status =
        row.write_behind.size() <= UINT32_MAX
            ? KwS_write(row.write_behind.data(), 1, uint32_t(row.write_behind.size()), row.writer)
            : kKwIOStatusError;
    row.write_behind.clear();
    return status;
}

KwIOStatus KwOpenFileRowWrite(KwOpenFileRow& row, const void* bytes, size_t count) {
    if (row.writes_behind && row.write_behind.size() + count <= kWriteBehind) {
        row.write_behind.append(static_cast<const char*>(bytes), count);
        return kKwIOStatusNormal;
    }
    if (KwOpenFileRowFlush(row) != kKwIOStatusNormal || count > UINT32_MAX)
        return kKwIOStatusError;
    return KwS_write(bytes, 1, uint32_t(count), row.writer);
}

KwIOStatus KwOpenFileRowSettle(KwOpenFileRow& row) {
    KwIOStatus status = KwOpenFileRowFlush(row);
    if (!row.read_ahead.empty())
        KwS_seek_cur(row.reader, -int64_t(row.read_ahead.size()));
    row.read_ahead.clear();
    return status;
}

// A file row has one handle: the reader, the writer, or one handle that is both.
static void CloseRow(KwOpenFileRow& row) {
    KwOpenFileRowFlush(row);
    KwFileHandle* handle = row.reader != nullptr ? row.reader : row.writer;
    if (handle != nullptr)
        handle->close();
    KwValueRelease(row.name);
}

bool KwOpenFilesClose(KwNameRef name) {
    uint32_t index;
    if (!KwOpenFilesFind(name, index))
        return false;
    CloseRow(KwOpenFiles[index]);
    KwOpenFiles.erase(KwOpenFiles.begin() + index);
    return true;
}

void KwOpenFilesCloseAll() {
    for (KwOpenFileRow& row : KwOpenFiles)
        CloseRow(row);
    KwOpenFiles.clear();
    KwOpenFiles.shrink_to_fit();
    s_standard_input.read_ahead.clear();
}

// The row follows the handle: when the system layer opens the streams anew, what was read ahead
// of the old one is gone with it.
KwOpenFileRow* KwStandardInputRow() {
    if (s_standard_input.reader != Kwstdinhandle) {
        s_standard_input.reader = Kwstdinhandle;
        s_standard_input.read_ahead.clear();
    }
    return Kwstdinhandle != nullptr ? &s_standard_input : nullptr;
}
