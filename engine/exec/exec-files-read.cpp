// The Files module's reads from open files, devices, processes and standard input.
#include "exec/exec-files.h"

#include "base/text-normalize.h"
#include "exec/exec-context.h"
#include "exec/file-reader.h"
#include "system/file-io.h"
#include "system/process-table.h"
#include "system/system-files.h"
#include "system/system-interface.h"
#include "system/system-settings.h"

#include <unistd.h>

namespace {

// A row of the open-file table, found by its name.
class OpenFileSource : public KwFileReadSource {
  public:
    OpenFileSource(KwNameRef name, bool is_driver) : name_(name), is_driver_(is_driver) {}
    KwOpenFileRow* findRow() override {
        uint32_t index;
        return KwOpenFilesFind(name_, index) ? &KwOpenFiles[index] : nullptr;
    }
    bool canReadAhead() override { return !is_driver_; }

  private:
    KwNameRef name_;
    bool is_driver_;
};

// A row of the open-process table: the child's output, which may bring more until the child has
// ended. Found without pruning, so that a row whose process has just ended stays while it is read.
class ProcessSource : public KwFileReadSource {
  public:
    explicit ProcessSource(KwNameRef name) : name_(name) {}
    KwOpenFileRow* findRow() override { return find(); }
    bool canReadAhead() override { return true; }
    bool hasEnded() override {
        Kwsysteminterface->checkProcesses();
        KwProcessRow* row = find();
        return row == nullptr || row->pid == 0;
    }

  private:
    KwProcessRow* find() {
        for (size_t index = KwOpenProcesses.size(); index-- > 0;)
            if (KwOpenProcesses[index].name == name_)
                return &KwOpenProcesses[index];
        return nullptr;
    }
    KwNameRef name_;
};

class StandardInputSource : public KwFileReadSource {
  public:
    KwOpenFileRow* findRow() override { return KwStandardInputRow(); }
    bool canReadAhead() override { return true; }
};

double Seconds(double timeout, uint32_t unit) {
    return unit == kKwFilesTimeoutMilliseconds ? timeout / 1000
           : unit == kKwFilesTimeoutTicks      ? timeout / 60
                                               : timeout;
}

// The row ready to be read: readable, and moved on from where it stands (or back from the end)
// by the position. False with the result set.
bool PrepareRead(KwExecContext& ctxt, KwNameRef name, const int64_t* position, bool from_end) {
    uint32_t index;
    if (!KwOpenFilesFind(name, index) || !KwOpenModeReads(KwOpenFiles[index].mode)) {
        ctxt.setTheResultToCString("file is not open for read");
        return false;
    }
    KwOpenFileRow& row = KwOpenFiles[index];
    if (position == nullptr) {
        KwOpenFileRowFlush(row);
        KwS_sync(row.reader);
        return true;
    }
    KwOpenFileRowSettle(row);
    KwIOStatus moved =
        from_end ? KwS_seek_end(row.reader, *position) : KwS_seek_cur(row.reader, *position);
    if (moved != kKwIOStatusNormal) {
        ctxt.setTheResultToCString("error seeking in file");
        return false;
    }
    return true;
}

// The result tells how the read ended, and "it" holds what it read.
void CompleteRead(KwExecContext& ctxt, KwFileReadStatus status, KwValueRef data, bool binary) {
    switch (status) {
    case kKwFileReadError:
        ctxt.setTheResultToCString("error reading file");
        break;
    case kKwFileReadEnd:
        ctxt.setTheResultToCString("eof");
        break;
    case kKwFileReadTimedOut:
        ctxt.setTheResultToCString("timed out");
        break;
    default:
        ctxt.setTheResultToEmpty();
        break;
    }
    if (data == nullptr) {
        ctxt.setItToEmpty();
        return;
    }
    KwStringRef text = nullptr;
    if (!binary && KwValueGetTypeCode(data) == kKwValueTypeCodeString &&
        KwStringNormalizeLineEndings(static_cast<KwStringRef>(data), text)) {
        KwValueRelease(data);
        data = text;
    }
    ctxt.setItToValue(data);
    KwValueRelease(data);
}

enum class ReadForm { kCount, kUntil };

struct ReadRequest {
    ReadForm form;
    uint32_t count;
    uint32_t unit;
    KwStringRef terminator;
    double timeout;
};

// The terminator character 4 alone, in any case, reads a file to its end.
bool IsEndOfFileTerminator(KwStringRef terminator) {
    return terminator != nullptr && KwStringGetLength(terminator) == 1 &&
           KwStringGetCharAtIndex(terminator, 0) == 4;
}

void Read(KwExecContext& ctxt, KwFileReadSource& source, const ReadRequest& request, bool is_file) {
    KwValueRef data = nullptr;
    KwFileReadStatus status;
    bool binary;
    {
        KwFileReader reader(ctxt, source, request.timeout);
        binary = reader.isBinary();
        if (request.form == ReadForm::kCount)
            status = reader.readFor(request.count, request.unit, data);
        else if (is_file && (request.terminator == nullptr || KwStringIsEmpty(request.terminator) ||
                             IsEndOfFileTerminator(request.terminator)))
            status = reader.readToEnd(data);
        else
            status = reader.readUntil(request.count, request.terminator, false, data);
    }
    CompleteRead(ctxt, status, data, binary);
}

void ReadFromFile(KwExecContext& ctxt, bool is_driver, KwNameRef name, const int64_t* position,
                  bool from_end, const ReadRequest& request) {
    if (!PrepareRead(ctxt, name, position, from_end))
        return;
    OpenFileSource source(name, is_driver);
    Read(ctxt, source, request, true);
}

void ReadFromProcess(KwExecContext& ctxt, KwNameRef name, ReadRequest request) {
    uint32_t index;
    if (!KwOpenProcessesFind(name, index) || !KwOpenModeReads(KwOpenProcesses[index].mode)) {
        ctxt.setTheResultToCString("process is not open for read");
        return;
    }
    if (request.form == ReadForm::kUntil && IsEndOfFileTerminator(request.terminator) &&
        KwOpenProcesses[index].text_encoding == kKwFileTextBinary)
        request.terminator = kKwEmptyString;
    ProcessSource source(name);
    Read(ctxt, source, request, false);
}

// Standard input is there to be read without a user interface, or when it is no console.
void ReadFromStandardInput(KwExecContext& ctxt, const ReadRequest& request) {
    StandardInputSource source;
    if (source.findRow() == nullptr ||
        (!Kwnoui && KwS_isinteractive(STDIN_FILENO))) {
        ctxt.setTheResultToCString("eof");
        ctxt.setItToEmpty();
        return;
    }
    Read(ctxt, source, request, false);
}

ReadRequest CountRequest(uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit) {
    return {ReadForm::kCount, count, unit, nullptr, Seconds(timeout, timeout_unit)};
}

ReadRequest UntilRequest(KwStringRef terminator, double timeout, uint32_t timeout_unit) {
    return {ReadForm::kUntil, 1, 0, terminator, Seconds(timeout, timeout_unit)};
}

} // namespace

void KwFilesExecReadFromFileOrDriverFor(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                        uint32_t count, uint32_t unit, double timeout,
                                        uint32_t timeout_unit) {
    ReadFromFile(ctxt, is_driver, name, nullptr, false,
                 CountRequest(count, unit, timeout, timeout_unit));
}

void KwFilesExecReadFromFileOrDriverAtFor(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                          int64_t position, uint32_t count, uint32_t unit,
                                          double timeout, uint32_t timeout_unit) {
    ReadFromFile(ctxt, is_driver, name, &position, false,
                 CountRequest(count, unit, timeout, timeout_unit));
}

void KwFilesExecReadFromFileOrDriverAtEndForLegacy(KwExecContext& ctxt, bool is_driver,
                                                   KwNameRef name, int64_t offset, uint32_t count,
                                                   uint32_t unit, double timeout,
                                                   uint32_t timeout_unit) {
    ReadFromFile(ctxt, is_driver, name, &offset, true,
                 CountRequest(count, unit, timeout, timeout_unit));
}

void KwFilesExecReadFromFileOrDriverUntil(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                          KwStringRef terminator, double timeout,
                                          uint32_t timeout_unit) {
    ReadFromFile(ctxt, is_driver, name, nullptr, false,
                 UntilRequest(terminator, timeout, timeout_unit));
}

void KwFilesExecReadFromFileOrDriverAtUntil(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                            int64_t position, KwStringRef terminator,
                                            double timeout, uint32_t timeout_unit) {
    ReadFromFile(ctxt, is_driver, name, &position, false,
                 UntilRequest(terminator, timeout, timeout_unit));
}

void KwFilesExecReadFromFileOrDriverAtEndUntilLegacy(KwExecContext& ctxt, bool is_driver,
                                                     KwNameRef name, int64_t offset,
                                                     KwStringRef terminator, double timeout,
                                                     uint32_t timeout_unit) {
    ReadFromFile(ctxt, is_driver, name, &offset, true,
                 UntilRequest(terminator, timeout, timeout_unit));
}

void KwFilesExecReadFromStdinFor(KwExecContext& ctxt, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t timeout_unit) {
    ReadFromStandardInput(ctxt, CountRequest(count, unit, timeout, timeout_unit));
}

void KwFilesExecReadFromStdinUntil(KwExecContext& ctxt, KwStringRef terminator, double timeout,
                                   uint32_t timeout_unit) {
    ReadFromStandardInput(ctxt, UntilRequest(terminator, timeout, timeout_unit));
}

void KwFilesExecReadFromProcessFor(KwExecContext& ctxt, KwNameRef name, uint32_t count,
                                   uint32_t unit, double timeout, uint32_t timeout_unit) {
    ReadFromProcess(ctxt, name, CountRequest(count, unit, timeout, timeout_unit));
}

void KwFilesExecReadFromProcessUntil(KwExecContext& ctxt, KwNameRef name, KwStringRef terminator,
                                     double timeout, uint32_t timeout_unit) {
    ReadFromProcess(ctxt, name, UntilRequest(terminator, timeout, timeout_unit));
}
