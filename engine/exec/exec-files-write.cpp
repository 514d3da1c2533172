// The Files module's writes to open files, devices, processes and the standard streams, and
// seeks in files.
#include "exec/exec-files.h"

#include "base/exec-errors.h"
#include "base/text-normalize.h"
#include "exec/exec-context.h"
#include "system/file-io.h"
#include "system/open-file-table.h"
#include "system/process-table.h"
#include "system/system-settings.h"

#include <cstring>
#include <string>

namespace {

bool IsTextUnit(uint32_t unit) {
    return unit == kKwFileReadCharacter || unit == kKwFileReadItem || unit == kKwFileReadLine ||
           unit == kKwFileReadWord;
}

template <typename Integer> void AppendBigEndian(std::string& x_bytes, Integer value) {
    for (size_t i = sizeof value; i-- > 0;)
        x_bytes += char(uint8_t(uint64_t(value) >> (8 * i)));
}

template <typename Value> void AppendHostOrder(std::string& x_bytes, Value value) {
    char bytes[sizeof value];
    memcpy(bytes, &value, sizeof value);
    x_bytes.append(bytes, sizeof value);
}

// One number as the unit writes it: integers in network order, reals in the host's.
void AppendNumber(std::string& x_bytes, uint32_t unit, double number) {
    int64_t whole = int64_t(number);
    switch (unit) {
    case kKwFileReadInt1:
    case kKwFileReadUInt1:
        x_bytes += char(uint8_t(whole));
        return;
    case kKwFileReadInt2:
        AppendBigEndian(x_bytes, int16_t(whole));
        return;
    case kKwFileReadUInt2:
        AppendBigEndian(x_bytes, uint16_t(whole));
        return;
    case kKwFileReadInt4:
        AppendBigEndian(x_bytes, int32_t(whole));
        return;
    case kKwFileReadUInt4:
        AppendBigEndian(x_bytes, uint32_t(whole));
        return;
    case kKwFileReadInt8: // a sign word, then the low 32 bits
        AppendBigEndian(x_bytes, int32_t(whole < 0 ? -1 : 0));
        AppendBigEndian(x_bytes, uint32_t(whole));
        return;
    case kKwFileReadUInt8:
        AppendBigEndian(x_bytes, uint32_t(0));
        AppendBigEndian(x_bytes, uint32_t(whole));
        return;
    case kKwFileReadReal4:
        AppendHostOrder(x_bytes, float(number));
        return;
    case kKwFileReadReal8:
        AppendHostOrder(x_bytes, number);
        return;
    default:
        return;
    }
}

// The comma-separated numbers of the text; a piece that is no number is 222.
bool NumbersAsBytes(KwExecContext& ctxt, KwStringRef text, uint32_t unit, std::string& r_bytes) {
    uindex_t length = KwStringGetLength(text);
    for (uindex_t start = 0; start <= length;) {
        uindex_t comma = length;
        if (!KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, comma))
            comma = length;
        KwStringRef piece;
        double number = 0;
        bool converted = KwStringCopySubstring(text, start, comma - start, piece);
        if (converted) {
            converted = ctxt.convertStringToReal(piece, false, number);
            KwValueRelease(piece);
        }
        if (!converted) {
            ctxt.throwError(kKwExecErrorWriteNotANumber);
            return false;
        }
        AppendNumber(r_bytes, unit, number);
        start = comma + 1;
    }
    return true;
}

// The text's bytes in the row's encoding: native and binary rows take native bytes.
bool TextAsBytes(KwStringRef text, uint32_t encoding, std::string& r_bytes) {
    if (encoding < kKwFileTextNative || encoding > kKwFileTextBinary)
        return false;
    bool native = encoding == kKwFileTextNative || encoding == kKwFileTextBinary;
    if (native && KwStringIsNative(text)) {
        const char_t* chars = KwStringGetNativeCharPtr(text);
        r_bytes.assign(reinterpret_cast<const char*>(chars), KwStringGetLength(text));
        return chars != nullptr || KwStringIsEmpty(text);
    }
    uint8_t* bytes = nullptr;
    uindex_t count = 0;
    bool made = native ? KwStringConvertToNative(text, bytes, count)
                       : KwStringConvertToBytes(text, KwIOTextEncodingToStringEncoding(encoding),
                                                false, bytes, count);
    if (!made)
        return false;
    r_bytes.assign(reinterpret_cast<const char*>(bytes), count);
    KwMemoryDeallocate(bytes);
    return true;
}

// The bytes the text writes as by the unit; false when it cannot be written (after 222 for a
// number that is not one).
bool BytesToWrite(KwExecContext& ctxt, KwStringRef text, uint32_t unit, uint32_t encoding,
                  std::string& r_bytes) {
    if (IsTextUnit(unit))
        return TextAsBytes(text, encoding, r_bytes);
    // Units that are neither text nor numbers convert their pieces and write nothing.
    return NumbersAsBytes(ctxt, text, unit, r_bytes) && KwFileReadUnitIsNumber(unit);
}

void ReportWrite(KwExecContext& ctxt, bool written) {
    if (written)
        ctxt.setTheResultToEmpty();
    else
        ctxt.setTheResultToCString("error writing file");
}

enum class Place { kHere, kMovedOn, kEnd };

// A text row's line endings are the host's; a binary row's text goes as it is. An update row
// writes where its reads have got to.
void WriteToFile(KwExecContext& ctxt, KwNameRef name, KwStringRef data, uint32_t unit, Place place,
                 int64_t position) {
    uint32_t index;
    if (!KwOpenFilesFind(name, index) || !KwOpenModeWrites(KwOpenFiles[index].mode)) {
        ctxt.setTheResultToCString("file is not open for write");
        return;
    }
    KwOpenFileRow& row = KwOpenFiles[index];
    if ((place != Place::kHere || !row.read_ahead.empty()) &&
        KwOpenFileRowSettle(row) != kKwIOStatusNormal) {
        ReportWrite(ctxt, false);
        return;
    }
    KwIOStatus moved = place == Place::kEnd    ? KwS_seek_end(row.writer, 0)
                       : place == Place::kHere ? kKwIOStatusNormal
                       : position < 0          ? KwS_seek_end(row.writer, position)
                                               : KwS_seek_cur(row.writer, position);
    if (moved != kKwIOStatusNormal) {
        ctxt.setTheResultToCString("error seeking in file");
        return;
    }
    bool binary = row.text_encoding == kKwFileTextBinary;
    KwStringRef text = nullptr;
    if (binary || !kKwTextFilesEndLinesWithCRLF)
        text = KwValueRetain(data);
    else if (!KwStringConvertLineEndingsToCRLF(data, text)) {
        ReportWrite(ctxt, false);
        return;
    }
    std::string bytes;
    bool written = BytesToWrite(ctxt, text, unit, row.text_encoding, bytes) &&
                   KwOpenFileRowWrite(row, bytes.data(), bytes.size()) == kKwIOStatusNormal;
    KwValueRelease(text);
    ReportWrite(ctxt, written);
}

// Text up to a character 4 is written and then the child's input is closed, which is how a script
// tells a child that reads to its end that its input is done.
void WriteToProcess(KwExecContext& ctxt, KwNameRef name, KwStringRef data, uint32_t unit) {
    uint32_t index;
    if (!KwOpenProcessesFind(name, index) || !KwOpenModeWrites(KwOpenProcesses[index].mode) ||
        KwOpenProcesses[index].writer == nullptr) {
        ctxt.setTheResultToCString("process is not open for write");
        return;
    }
    KwProcessRow& row = KwOpenProcesses[index];
    bool binary = row.text_encoding == kKwFileTextBinary;
    uindex_t end_of_input = 0;
    bool ends_input = !binary && KwStringFirstIndexOfChar(data, 4, 0, kKwStringOptionExact,
                                                          end_of_input);
    KwStringRef text = nullptr;
    bool made = true;
    if (ends_input)
        made = KwStringCopySubstring(data, 0, end_of_input, text);
    else
        text = KwValueRetain(data);
    if (made && !binary && kKwTextFilesEndLinesWithCRLF) {
        KwStringRef converted = nullptr;
        made = KwStringConvertLineEndingsToCRLF(text, converted);
        KwValueRelease(text);
        text = made ? converted : nullptr;
    }
    std::string bytes;
    bool written = made && BytesToWrite(ctxt, text, unit, row.text_encoding, bytes) &&
                   KwOpenFileRowWrite(row, bytes.data(), bytes.size()) == kKwIOStatusNormal;
    if (text != nullptr)
        KwValueRelease(text);
    if (written && ends_input) {
        KwS_close(row.writer);
        row.writer = nullptr;
        row.mode = row.mode == kKwOpenModeUpdate ? kKwOpenModeRead : kKwOpenModeNeither;
    }
    if (written)
        ctxt.setTheResultToEmpty();
    else
        ctxt.setTheResultToCString("error writing to process");
}

void WriteToStream(KwExecContext& ctxt, KwFileHandle* stream, KwStringRef data, uint32_t unit) {
    std::string bytes;
    ReportWrite(
        ctxt, stream != nullptr && BytesToWrite(ctxt, data, unit, kKwFileTextNative, bytes) &&
                  bytes.size() <= UINT32_MAX &&
                  KwS_write(bytes.data(), 1, uint32_t(bytes.size()), stream) == kKwIOStatusNormal);
}

// The row's reader, or its writer when it has none; 523 when there is neither.
KwFileHandle* SeekHandle(KwExecContext& ctxt, KwNameRef name, KwOpenFileRow*& r_row) {
    uint32_t index;
    if (KwOpenFilesFind(name, index)) {
        r_row = &KwOpenFiles[index];
        if (KwFileHandle* handle = r_row->reader != nullptr ? r_row->reader : r_row->writer)
            return handle;
    }
    ctxt.throwError(kKwExecErrorSeekNotOpen);
    return nullptr;
}

void Seek(KwExecContext& ctxt, KwNameRef name, KwIOStatus (*move)(KwFileHandle*, int64_t),
          int64_t offset) {
    KwOpenFileRow* row;
    KwFileHandle* handle = SeekHandle(ctxt, name, row);
    if (handle == nullptr)
        return;
    if (KwOpenFileRowSettle(*row) != kKwIOStatusNormal || move(handle, offset) != kKwIOStatusNormal)
        ctxt.throwError(kKwExecErrorSeekFailed);
}

} // namespace

void KwFilesExecWriteToFileOrDriver(KwExecContext& ctxt, KwNameRef name, KwStringRef data,
                                    uint32_t unit) {
    WriteToFile(ctxt, name, data, unit, Place::kHere, 0);
}

void KwFilesExecWriteToFileOrDriverAt(KwExecContext& ctxt, KwNameRef name, KwStringRef data,
                                      uint32_t unit, int64_t position) {
    WriteToFile(ctxt, name, data, unit, Place::kMovedOn, position);
}

void KwFilesExecWriteToFileOrDriverAtEndLegacy(KwExecContext& ctxt, KwNameRef name,
                                               KwStringRef data, uint32_t unit) {
    WriteToFile(ctxt, name, data, unit, Place::kEnd, 0);
}

void KwFilesExecWriteToProcess(KwExecContext& ctxt, KwNameRef name, KwStringRef data,
                               uint32_t unit) {
    WriteToProcess(ctxt, name, data, unit);
}

void KwFilesExecWriteToStdout(KwExecContext& ctxt, KwStringRef data, uint32_t unit) {
    WriteToStream(ctxt, Kwstdouthandle, data, unit);
}

void KwFilesExecWriteToStderr(KwExecContext& ctxt, KwStringRef data, uint32_t unit) {
    WriteToStream(ctxt, Kwstderrhandle, data, unit);
}

void KwFilesExecSeekToEofInFile(KwExecContext& ctxt, KwNameRef name) {
    Seek(ctxt, name, KwS_seek_end, 0);
}

void KwFilesExecSeekAbsoluteInFile(KwExecContext& ctxt, int64_t position, KwNameRef name) {
    Seek(ctxt, name, KwS_seek_set, position);
}

void KwFilesExecSeekRelativeInFile(KwExecContext& ctxt, int64_t offset, KwNameRef name) {
    Seek(ctxt, name, offset < 0 ? KwS_seek_end : KwS_seek_cur, offset);
}
