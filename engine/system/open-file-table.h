// The open-file table: the files and devices scripts opened by name, and the row shape that the
// open-process table shares.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

#include <string>
#include <vector>

// The modes a script opens a file, device or process in.
enum KwOpenMode : uint32_t {
    kKwOpenModeAppend = 0,
    kKwOpenModeNeither = 1,
    kKwOpenModeRead = 3,
    kKwOpenModeWrite = 4,
    kKwOpenModeUpdate = 5,
};

inline bool KwOpenModeReads(uint32_t mode) {
    return mode == kKwOpenModeRead || mode == kKwOpenModeUpdate;
}
inline bool KwOpenModeWrites(uint32_t mode) {
    return mode == kKwOpenModeAppend || mode == kKwOpenModeWrite || mode == kKwOpenModeUpdate;
}

// The text encoding a row's reads decode and its writes encode. Detect is asked for when opening
// and never kept in a row; binary rows pass bytes unchanged.
enum KwFileTextEncoding : uint32_t {
    kKwFileTextDetect = 0,
    kKwFileTextNative = 1,
    kKwFileTextUTF8 = 2,
    kKwFileTextUTF16 = 3, // the machine's order
    kKwFileTextUTF16LE = 4,
    kKwFileTextUTF16BE = 5,
    kKwFileTextUTF32 = 6, // the machine's order
    kKwFileTextUTF32LE = 7,
    kKwFileTextUTF32BE = 8,
    kKwFileTextBinary = 9,
};

// The foundation's encoding of a row's text; native for native, binary and unknown codes.
KwStringEncoding KwIOTextEncodingToStringEncoding(uint32_t encoding);

// Text files end their lines as the host's own text files do: carriage return and line feed on
// Windows, a line feed alone here. Reads take either.
#ifdef _WIN32
inline constexpr bool kKwTextFilesEndLinesWithCRLF = true;
#else
inline constexpr bool kKwTextFilesEndLinesWithCRLF = false;
#endif

// Bytes the reader took beyond what it gave the script: those of bytes from start on. The next read
// of the row starts with them, and the handle stands that far past where the script's reads have
// got to. Kept with the bytes before start, so that a read that takes a few leaves the rest where
// it lies.
struct KwReadAhead {
    std::string bytes;
    size_t start = 0;

    size_t size() const { return bytes.size() - start; }
    bool empty() const { return start == bytes.size(); }
    void clear() {
        bytes.clear();
        start = 0;
    }
};

// One open file, device or process. An update row reads and writes through one handle (reader
// and writer are the same); a row owns its handles and one reference to its name.
struct KwOpenFileRow {
    KwNameRef name;         // as the script gave it
    uint32_t mode;          // KwOpenMode
    uint32_t text_encoding; // KwFileTextEncoding
    KwFileHandle* reader;   // null when the row is not read
    KwFileHandle* writer;   // null when the row is not written
    KwReadAhead read_ahead;
    // Bytes the script wrote that the writer has not had yet: a file's writes wait until a piece
    // is full, the row is read, moved or closed (KwOpenFileRowFlush), while a device's or a
    // process's go at once.
    std::string write_behind;
    bool writes_behind = false;
};

// Rows in the order they were opened; searches run from the end, so the newest of a name wins.
extern std::vector<KwOpenFileRow> KwOpenFiles;

// Whether two script names name one open file. On a file system that tells cases apart
// ("a.txt" and "A.txt" are two files) they must match exactly; on Windows, ignoring case.
bool KwOpenFileNamesMatch(KwNameRef left, KwNameRef right);
// The last row of that name.
bool KwOpenFilesFind(KwNameRef name, uint32_t& r_index);
// Flushes and closes the row's handle, releases its name and removes the row (the others keep
// their order); false when no row has the name.
bool KwOpenFilesClose(KwNameRef name);
// Writes to the row: kept behind while it writes behind, else written at once.
KwIOStatus KwOpenFileRowWrite(KwOpenFileRow& row, const void* bytes, size_t count);
// Hands what was kept behind to the writer.
KwIOStatus KwOpenFileRowFlush(KwOpenFileRow& row);
// Flushes the row and moves the reader back over what was read ahead, so that the handle stands
// where the script's reads and writes have got to, before the row is written or moved; a handle
// that cannot seek (a pipe) drops what was read ahead.
KwIOStatus KwOpenFileRowSettle(KwOpenFileRow& row);
// Closes every row (the engine's shut-down, and tests).
void KwOpenFilesCloseAll();

// The row through which scripts read standard input (native text): its reader is the engine's
// standard-input handle, which the row lends and never closes. Null before the system layer has
// opened the streams.
KwOpenFileRow* KwStandardInputRow();
