// The reads of the read command over one row of the open-file or open-process table: counts of
// units, reads until a terminator, and the rest of a file, decoded by the row's text encoding.
#pragma once

#include "foundation.h"
#include "system/open-file-table.h"

#include <cstdint>
#include <string>

class KwExecContext;
struct UBreakIterator;

// The outcome of a read.
enum KwFileReadStatus : uint32_t {
    kKwFileReadNormal = 0,
    kKwFileReadError = 2,
    kKwFileReadEnd = 3,
    kKwFileReadTimedOut = 4,
};

// Where a read takes its bytes: a row of the open-file or open-process table. A wait lets other
// handlers run, which may open or close rows, so the reader finds its row again after each one.
class KwFileReadSource {
  public:
    // The row, or null once it has been closed.
    virtual KwOpenFileRow* findRow() = 0;
    // Whether the reader may read more than it needs now. A device is read for exactly what the
    // read needs, as its reads wait for every byte asked.
    virtual bool canReadAhead() = 0;
    // After a short read: whether the source has ended. A file ends where its data does; a source
    // that can bring more later (a process) says so.
    virtual bool hasEnded() { return true; }

  protected:
    ~KwFileReadSource() = default;
};

// One read command's reader. It reads the row's handle in pieces and decodes from them; what it
// read beyond what it gave the command stays in the row's read-ahead for the next read (a seek or
// write of the row puts it back first, KwOpenFileRowSettle). When a read brings fewer bytes than asked, the
// reader waits for more in steps of a quarter second (dispatching events) until the time-out is
// used up or the source has ended; the context gets 470 when a wait is aborted, and the read fails
// when its row was closed meanwhile.
class KwFileReader {
  public:
    KwFileReader(KwExecContext& ctxt, KwFileReadSource& source, double timeout_seconds);
    ~KwFileReader();
    KwFileReader(const KwFileReader&) = delete;
    KwFileReader& operator=(const KwFileReader&) = delete;

    // count units (KwFileReadUnit) as the row's encoding reads them; r_data is data on a binary
    // row, else a string; null when nothing was read.
    KwFileReadStatus readFor(uint64_t count, uint32_t unit, KwValueRef& r_data);
    // Until the terminator has been read count times (in word mode: count words ended by white
    // space); an empty terminator on a binary row reads to the end.
    KwFileReadStatus readUntil(uint32_t count, KwStringRef terminator, bool word_mode,
                               KwValueRef& r_data);
    // Everything to the end of the data.
    KwFileReadStatus readToEnd(KwValueRef& r_data);

    bool isBinary() const { return encoding_ == kKwFileTextBinary; }

  private:
    // The bytes buffered from the handle: [position_, buffer_.size()) are not yet given out; mark_
    // is where the code point being decoded began, kept so it can be put back.
    KwFileReadStatus fill(size_t wanted, bool may_wait);
    KwFileReadStatus nextByte(uint8_t& r_byte);
    bool peekByte(uint8_t& r_byte);
    // Handles a short read; false when the read ends (with x_status set to how).
    bool waitForMore(KwFileReadStatus& x_status);

    // A block of the foundation's allocator, the caller's (null for none).
    KwFileReadStatus readBytes(uint64_t count, uint8_t*& r_bytes, size_t& r_count);
    KwFileReadStatus readNumbers(uint64_t count, uint32_t unit, KwStringRef& r_list);
    KwFileReadStatus readCodepoints(uint64_t count, bool graphemes, std::u16string& r_text);
    KwFileReadStatus nextCodepoint(uint32_t& r_codepoint);
    bool startsCluster(const std::u16string& cluster, uint32_t codepoint);
    KwFileReadStatus readBytesUntil(uint32_t count, const std::string& terminator, bool word_mode,
                                    bool lines, std::string& r_bytes);
    KwFileReadStatus readTextUntil(uint32_t count, const std::u16string& terminator, bool word_mode,
                                   std::u16string& r_text);
    // The until read with a terminator in its composed form.
    KwFileReadStatus readUntilComposed(uint32_t count, const std::u16string& terminator,
                                       bool word_mode, KwValueRef& r_data);

    KwExecContext& ctxt_;
    KwFileReadSource& source_;
    KwFileHandle* handle_ = nullptr; // the row's reader (null when the row cannot be read)
    uint32_t encoding_ = kKwFileTextBinary;
    bool reads_ahead_;
    double timeout_;
    bool byte_wait_ = false;  // the byte loop of an until read on a binary row
    bool until_read_ = false; // its waits end early on any event
    std::string buffer_;
    size_t position_ = 0;
    size_t mark_ = 0;
    UBreakIterator* clusters_ = nullptr;
};
