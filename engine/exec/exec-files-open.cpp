// The Files module's open and close of files and devices: the rows of the open-file table.
#include "exec/exec-files.h"

#include "exec/exec-context.h"
#include "system/file-io.h"
#include "system/open-file-table.h"
#include "system/system-files.h"

// A text file opened to be read starts after its byte-order mark, which names the encoding and is
// no part of the text; a file opened to be written or appended to starts where it must.
static void OpenFileOrDriver(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding,
                             bool device) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    KwOpenFilesClose(name);
    KwStringRef path = KwNameGetString(name);
    uint32_t mark = 0;
    if (encoding == kKwFileTextDetect) {
        encoding = kKwFileTextNative;
        KwFileHandle* probe = device ? nullptr : KwS_open(path, kKwFileOpenRead, false, false, 0);
        if (probe != nullptr) {
            encoding = KwS_detectencoding(probe, mark);
            KwS_close(probe);
        }
    }
    KwFileHandle* reader = nullptr;
    KwFileHandle* writer = nullptr;
    switch (mode) {
    case kKwOpenModeAppend:
        writer = KwS_open(path, kKwFileOpenAppend, false, device, 0);
        break;
    case kKwOpenModeRead:
        reader = KwS_open(path, kKwFileOpenRead, true, device, mark);
        break;
    case kKwOpenModeWrite:
        writer = KwS_open(path, kKwFileOpenWrite, false, device, 0);
        break;
    case kKwOpenModeUpdate:
        reader = writer = KwS_open(path, kKwFileOpenUpdate, false, device, mark);
        break;
    default:
        break;
    }
    if (reader == nullptr && writer == nullptr) {
        ctxt.setTheResultToCString("can't open that file");
        return;
    }
    // A file's writes wait for a full piece; a device's, and those of a file that is no file
    // (a pipe), go at once.
    bool writes_behind = writer != nullptr && !device && KwS_tell(writer) >= 0;
    KwOpenFiles.push_back(
        {KwValueRetain(name), mode, encoding, reader, writer, {}, {}, writes_behind});
}

void KwFilesExecOpenFile(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding) {
    OpenFileOrDriver(ctxt, name, mode, encoding, false);
}

void KwFilesExecOpenDriver(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding) {
    OpenFileOrDriver(ctxt, name, mode, encoding, true);
}

// The writes kept behind go first: a write that fails then is the close's.
void KwFilesExecCloseFile(KwExecContext& ctxt, KwNameRef name) {
    uint32_t index;
    if (!KwOpenFilesFind(name, index)) {
        ctxt.setTheResultToCString("file is not open");
        return;
    }
    bool written = KwOpenFileRowFlush(KwOpenFiles[index]) == kKwIOStatusNormal;
    KwOpenFilesClose(name);
    if (written)
        ctxt.setTheResultToEmpty();
    else
        ctxt.setTheResultToCString("error writing file");
}

void KwFilesExecCloseDriver(KwExecContext& ctxt, KwNameRef name) {
    KwFilesExecCloseFile(ctxt, name);
}
