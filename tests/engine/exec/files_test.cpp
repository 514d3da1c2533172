// The Files module: opening and closing rows, deleting, secure mode, and the reader's pieces.
#include "base/secure-mode.h"
#include "exec/exec-files.h"
#include "exec/file-reader.h"
#include "system/file-io.h"
#include "system/open-file-table.h"
#include "system/system-files.h"
#include "system/system_test_support.h"

#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the commands that open, close, delete and list files inside the fixture's folder, and
// drives the file reader over rows that the tests build themselves. The commands share the global
// table of open files, the secure mode and the execution error list, so TearDown closes what is
// open and resets the rest. Tests of the reader wrap a row in a RowSource, let a KwFileReader take
// items from it and then look at what stayed in the row. Those rows are outside the global table,
// so their tests close the readers themselves.
class Files : public SystemTest, public ExecContextFixture {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        Kwexecutionerrors.clear();
    }
    void TearDown() override {
        // Files are closed while the base fixture is still set up.
        KwOpenFilesCloseAll();
        Kwsecuremode = 0;
        Kwexecutionerrors.clear();
        SystemTest::TearDown();
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line ends and zero bytes as given. The stream is a temporary, so the
        // file is written and closed when the statement ends.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    bool fileExists(const std::string& name) {
        return access((folder_ + "/" + name).c_str(), F_OK) == 0;
    }
    // The returned name is borrowed: the fixture owns it until the test is over, so callers don't
    // release it.
    KwNameRef nameIn(const std::string& name) {
        names_.emplace_back(MakeName((folder_ + "/" + name).c_str()));
        return names_.back().get();
    }
    std::string openFiles() {
        Owned<__KwString> list;
        KwFilesEvalOpenFiles(ctxt, list.out());
        return TextOf(list.get());
    }

  private:
    // Owned can be neither copied nor moved, and a deque adds elements at its end without moving
    // the others, which a vector could not do.
    std::deque<Owned<__KwName>> names_;
};

// A row of the test's own, read through the reader as the commands read files.
class RowSource : public KwFileReadSource {
  public:
    // The row is held by reference and has to outlive the source.
    explicit RowSource(KwOpenFileRow& row) : row_(row) {}
    KwOpenFileRow* findRow() override { return &row_; }
    // Lets the reader take more bytes than were asked for, which is what puts leftovers into the
    // row.
    bool canReadAhead() override { return true; }

  private:
    KwOpenFileRow& row_;
};

std::string TextOfValue(KwValueRef value) {
    if (value == nullptr)
        return "<none>";
    // Data is copied by length, so zero bytes survive. Anything else is taken to be a string, so
    // only data, strings or null may be passed in.
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeData)
        return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(KwDataRef(value))),
                           KwDataGetLength(KwDataRef(value)));
    return TextOf(KwStringRef(value));
}

TEST_F(Files, OpeningAgainClosesFirstAndListsTheNameOnce) {
    KwNameRef name = nameIn("data.txt");
    KwFilesExecOpenFile(ctxt, name, kKwOpenModeWrite, kKwFileTextDetect);
    EXPECT_TRUE(fileExists("data.txt")); // writing makes it
    KwFilesExecOpenFile(ctxt, name, kKwOpenModeRead, kKwFileTextDetect);
    // The second opening replaced the row of the first, so there is one row and it has the new
    // mode.
    ASSERT_EQ(KwOpenFiles.size(), 1u);
    EXPECT_EQ(KwOpenFiles[0].mode, kKwOpenModeRead);
    EXPECT_EQ(openFiles(), folder_ + "/data.txt");
    KwFilesExecOpenFile(ctxt, nameIn("missing.txt"), kKwOpenModeRead, kKwFileTextDetect);
    EXPECT_EQ(resultText(), "can't open that file");
    // A failed opening reports through the result and adds no row.
    EXPECT_EQ(KwOpenFiles.size(), 1u);
    KwFilesExecCloseFile(ctxt, nameIn("missing.txt"));
    EXPECT_EQ(resultText(), "file is not open");
    KwFilesExecCloseFile(ctxt, name);
    EXPECT_EQ(resultText(), "");
    EXPECT_TRUE(KwOpenFiles.empty());
}

// The mark names the encoding and is no part of the text: reading starts after it.
TEST_F(Files, AByteOrderMarkSetsTheRowsEncoding) {
    // The length is given because the bytes include zeros, at which a plain C string would end:
    // two for the mark and two for each letter.
    writeFile("wide.txt", std::string("\xFF\xFEh\0i\0", 6));
    KwFilesExecOpenFile(ctxt, nameIn("wide.txt"), kKwOpenModeRead, kKwFileTextDetect);
    ASSERT_EQ(KwOpenFiles.size(), 1u);
    EXPECT_EQ(KwOpenFiles[0].text_encoding, kKwFileTextUTF16LE);
    EXPECT_EQ(KwS_tell(KwOpenFiles[0].reader), 2);
    // Opened as binary, the same two bytes are ordinary data, so reading starts at 0 and not at 2.
    KwFilesExecOpenFile(ctxt, nameIn("wide.txt"), kKwOpenModeRead, kKwFileTextBinary);
    EXPECT_EQ(KwOpenFiles[0].text_encoding, kKwFileTextBinary); // as the script says
    EXPECT_EQ(KwS_tell(KwOpenFiles[0].reader), 0);
}

TEST_F(Files, DeletingAnOpenFileClosesItFirst) {
    writeFile("open.txt", "x");
    Owned<__KwString> path(MakeString((folder_ + "/open.txt").c_str()));
    // The file is left open on purpose, so the deletion has a row to find by its path and close.
    KwFilesExecOpenFile(ctxt, nameIn("open.txt"), kKwOpenModeUpdate, kKwFileTextDetect);
    ASSERT_EQ(KwOpenFiles.size(), 1u);
    KwFilesExecDeleteFile(ctxt, path.get());
    EXPECT_EQ(resultText(), "");
    EXPECT_TRUE(KwOpenFiles.empty());
    EXPECT_FALSE(fileExists("open.txt"));
    // Neither a file nor a folder.
    KwFilesExecDeleteFile(ctxt, path.get());
    EXPECT_EQ(resultText(), "can't delete that file");
    // The same command also removes an empty folder.
    ASSERT_TRUE(std::filesystem::create_directory(folder_ + "/gone"));
    Owned<__KwString> folder(MakeString((folder_ + "/gone").c_str()));
    KwFilesExecDeleteFile(ctxt, folder.get());
    EXPECT_EQ(resultText(), "");
    EXPECT_FALSE(fileExists("gone"));
}

TEST_F(Files, DeniedDiskAccessIsAnError) {
    Kwsecuremode = kKwSecureModeDisk;
    Owned<__KwString> list, path(MakeString(folder_.c_str()));
    KwFilesGetFiles(ctxt, list.out());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    // A refused command leaves the output null, so there is no list to release.
    EXPECT_EQ(list.get(), nullptr);
    ctxt.setStatus(kKwExecStatusNormal);
    bool there = false;
    KwFilesEvalThereIsAFolder(ctxt, path.get(), there);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    ctxt.setStatus(kKwExecStatusNormal);
    KwFilesExecOpenFile(ctxt, nameIn("x"), kKwOpenModeWrite, kKwFileTextDetect);
    // Opening for writing would create the file, so its absence shows that the refusal came before
    // the disk was touched.
    EXPECT_FALSE(fileExists("x"));
    // The three refused commands add one line each.
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"679", "679", "679"}));
}

// What a read took beyond what it gave stays in the row for the next read; settling the row
// moves a file back to where the reads have got to.
TEST_F(Files, ReadAheadGoesBack) {
    writeFile("lines.txt", "one\ntwo\n");
    Owned<__KwString> path(pathIn("lines.txt"));
    KwOpenFileRow file = {nullptr,
                          kKwOpenModeRead,
                          kKwFileTextNative,
                          KwS_open(path.get(), kKwFileOpenRead, false, false, 0),
                          nullptr,
                          {},
                          {},
                          false};
    ASSERT_NE(file.reader, nullptr);
    RowSource file_source(file);
    KwValueRef line = nullptr;
    {
        // The reader lives only in this block, and the row is checked once it is gone.
        KwFileReader reader(ctxt, file_source, 1);
        EXPECT_EQ(reader.readFor(1, kKwFileReadLine, line), kKwFileReadNormal);
    }
    EXPECT_EQ(TextOfValue(line), "one\n");
    KwValueRelease(line);
    // The leftover begins at start; the bytes before it have already been given out.
    EXPECT_EQ(file.read_ahead.bytes.substr(file.read_ahead.start), "two\n");
    KwOpenFileRowSettle(file);
    // All 8 bytes may have been taken from the file, but only "one\n" was given out, so the
    // position goes back to 4.
    EXPECT_EQ(KwS_tell(file.reader), 4);
    EXPECT_TRUE(file.read_ahead.empty());
    KwS_close(file.reader);

    TestPipe pipe;
    ASSERT_TRUE(pipe.write("a\nb\n"));
    pipe.closeWriter();
    KwOpenFileRow pipe_row = {
        nullptr, kKwOpenModeRead, kKwFileTextNative, pipe.reader, nullptr, {}, {}, false};
    RowSource pipe_source(pipe_row);
    // A pipe can't be moved back, so what the first reader took too much has to stay in the row,
    // where the second reader finds "b\n".
    for (const char* expected : {"a\n", "b\n"}) {
        KwFileReader reader(ctxt, pipe_source, 1);
        EXPECT_EQ(reader.readFor(1, kKwFileReadLine, line), kKwFileReadNormal);
        EXPECT_EQ(TextOfValue(line), expected);
        KwValueRelease(line);
    }
    KwS_close(pipe_row.reader);
}

// A count far beyond the data claims no memory for the count: the read ends with the data.
TEST_F(Files, ACountIsBoundedByTheData) {
    writeFile("four.bin", "abcd");
    Owned<__KwString> path(pathIn("four.bin"));
    KwOpenFileRow row = {nullptr,
                         kKwOpenModeRead,
                         kKwFileTextBinary,
                         KwS_open(path.get(), kKwFileOpenRead, false, false, 0),
                         nullptr,
                         {},
                         {},
                         false};
    RowSource source(row);
    KwValueRef data = nullptr;
    {
        KwFileReader reader(ctxt, source, 1);
        EXPECT_EQ(reader.readFor(4000000000u, kKwFileReadUInt8, data), kKwFileReadEnd);
    }
    // The first byte is the lowest: 'a' to 'd' are 0x61 to 0x64, which makes 0x64636261.
    EXPECT_EQ(TextOfValue(data), "1684234849"); // the four bytes as one number
    KwValueRelease(data);
    {
        KwFileReader reader(ctxt, source, 1);
        EXPECT_EQ(reader.readFor(UINT32_MAX, kKwFileReadByte, data), kKwFileReadEnd);
    }
    // The value released above must not still be in data, so the reader has to store null when it
    // finds nothing.
    EXPECT_EQ(data, nullptr); // nothing was left
    KwS_close(row.reader);
}

TEST_F(Files, AnEmptyPipeTimesOut) {
    // The writing end stays open, so an empty pipe means waiting for data and not the end of it.
    TestPipe pipe;
    KwOpenFileRow row = {nullptr, kKwOpenModeRead, kKwFileTextBinary, pipe.reader, nullptr, {}, {},
                         false};
    RowSource source(row);
    KwValueRef data = nullptr;
    {
        KwFileReader reader(ctxt, source, 0.2); // less than one wait
        EXPECT_EQ(reader.readFor(1, kKwFileReadByte, data), kKwFileReadTimedOut);
    }
    EXPECT_EQ(data, nullptr);
    KwS_close(row.reader);
}

} // namespace
