// File handles: memory buffers, borrowed buffers, callbacks, files and pipes.
#include "base/script-run-globals.h"
#include "system/file-io.h"
#include "system/memory-file-handle.h"
#include "system/system-settings.h"
#include "system_test_support.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#ifdef _WIN32
#include "system/win32-file-handle.h"

#include <windows.h>
#else
#include <termios.h>
#endif

namespace {

TEST(MemoryFileHandle, GrowsInWholeStepsWithOneToSpareAndAtLeastDoubles) {
    KwMemoryFileHandle* handle = static_cast<KwMemoryFileHandle*>(KwS_openmemorywrite());
    std::vector<uint8_t> bytes(5000, 'x');
    ASSERT_TRUE(handle->write(bytes.data(), 5000));
    EXPECT_EQ(handle->getCapacity(), 8192u);
    ASSERT_TRUE(handle->write("y", 1));
    EXPECT_EQ(handle->getCapacity(), 8192u);
    EXPECT_EQ(handle->getSize(), 5001);
    // Past the capacity it at least doubles, so a long run of writes copies little.
    ASSERT_TRUE(handle->seek(0, kKwFileSeekFromEnd));
    ASSERT_TRUE(handle->write(bytes.data(), 4000));
    EXPECT_EQ(handle->getCapacity(), 16384u);
    ASSERT_TRUE(handle->seek(5001, kKwFileSeekFromStart));
    ASSERT_TRUE(handle->truncate());
    // Overwriting in the middle keeps the length; truncating cuts at the position.
    ASSERT_TRUE(handle->seek(10, kKwFileSeekFromStart));
    ASSERT_TRUE(handle->write("ab", 2));
    EXPECT_EQ(handle->getSize(), 5001);
    ASSERT_TRUE(handle->truncate());
    void* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(KwS_closetakingbuffer(handle, data, length), kKwIOStatusNormal);
    ASSERT_EQ(length, 12u);
    EXPECT_EQ(std::string(static_cast<char*>(data), length), "xxxxxxxxxxab");
    KwMemoryDeallocate(data);
}

TEST(MemoryFileHandle, EmptyHandleHasNoBufferToTake) {
    void* data = nullptr;
    uint32_t length = 7;
    EXPECT_EQ(KwS_closetakingbuffer(KwS_openmemorywrite(), data, length), kKwIOStatusError);
}

TEST(MemoryFileHandle, BorrowedBufferIsReadOnlyAndSeeksWithinItsLength) {
    const char text[] = "0123456789";
    KwFileHandle* handle = KwS_openmemoryread(text, 10);
    EXPECT_FALSE(handle->write("x", 1));
    EXPECT_FALSE(handle->truncate());
    EXPECT_FALSE(handle->putBack('x')); // nothing read yet
    EXPECT_TRUE(handle->seek(10, kKwFileSeekFromStart));
    EXPECT_FALSE(handle->seek(11, kKwFileSeekFromStart));
    EXPECT_FALSE(handle->seek(1, kKwFileSeekFromEnd));
    EXPECT_TRUE(handle->seek(-10, kKwFileSeekFromEnd));
    EXPECT_FALSE(handle->seek(-1, kKwFileSeekFromCurrent));
    EXPECT_FALSE(handle->seek(INT64_MAX, kKwFileSeekFromEnd));
    EXPECT_EQ(handle->tell(), 0);
    EXPECT_EQ(std::memcmp(text, "0123456789", 10), 0);
    KwS_close(handle);
}

TEST(MemoryFileHandle, ShortReadReportsEndOfData) {
    std::vector<uint8_t> bytes(130, 'b');
    KwFileHandle* handle = KwS_openmemoryread(bytes.data(), 130);
    uint8_t buffer[100];
    uint32_t got = 0;
    ASSERT_EQ(KwS_readsome(buffer, 100, got, handle), kKwIOStatusNormal);
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(KwS_readsome(buffer, 100, got, handle), kKwIOStatusEndOfData);
    EXPECT_EQ(got, 30u);
    EXPECT_TRUE(KwS_eof(handle));
    // A byte put back is read again; a seek clears the exhausted state.
    EXPECT_EQ(KwS_putback('b', handle), kKwIOStatusNormal);
    EXPECT_EQ(KwS_readfixed(buffer, 1, handle), kKwIOStatusNormal);
    EXPECT_EQ(KwS_seek_set(handle, 0), kKwIOStatusNormal);
    EXPECT_FALSE(handle->isExhausted());
    EXPECT_EQ(KwS_readfixed(buffer, 100, handle), kKwIOStatusNormal);
    EXPECT_EQ(KwS_readfixed(buffer, 100, handle), kKwIOStatusError); // only 30 left
    KwS_close(handle);
}

// The inline transfers give the answers of the calls: they move the position and the length, a
// write clears an exhausted handle, and what they cannot do (a read-only buffer, a zero count, an
// abandoned script) falls to the calls.
TEST(MemoryFileHandle, TransfersInPlaceAnswerAsTheCallsDo) {
    KwFileHandle* handle = KwS_openmemorywrite();
    ASSERT_EQ(KwS_write("abcd", 1, 4, handle), kKwIOStatusNormal); // grows by the call
    ASSERT_EQ(KwS_seek_set(handle, 2), kKwIOStatusNormal);
    EXPECT_EQ(KwS_write("XYZ", 1, 3, handle), kKwIOStatusNormal); // in place, past the end
    EXPECT_EQ(KwS_tell(handle), 5);
    EXPECT_EQ(KwS_fsize(handle), 5);
    ASSERT_EQ(KwS_seek_set(handle, 1), kKwIOStatusNormal);
    char buffer[8] = {};
    EXPECT_EQ(KwS_readfixed(buffer, 3, handle), kKwIOStatusNormal);
    EXPECT_EQ(std::string(buffer, 3), "bXY");
    const uint8_t* in_place = KwS_readinplace(1, handle);
    ASSERT_NE(in_place, nullptr);
    EXPECT_EQ(*in_place, 'Z');
    EXPECT_EQ(KwS_readinplace(1, handle), nullptr); // nothing left: the position stays
    EXPECT_EQ(KwS_tell(handle), 5);
    uint32_t got = 0;
    EXPECT_EQ(KwS_readsome(buffer, 4, got, handle), kKwIOStatusEndOfData);
    EXPECT_TRUE(handle->isExhausted());
    EXPECT_EQ(KwS_write("!", 1, 1, handle), kKwIOStatusNormal);
    EXPECT_FALSE(handle->isExhausted());
    EXPECT_EQ(KwS_fsize(handle), 6);
    ASSERT_EQ(KwS_seek_set(handle, 0), kKwIOStatusNormal);
    Kwabortflag = true;
    EXPECT_EQ(KwS_readfixed(buffer, 1, handle), kKwIOStatusError);
    EXPECT_EQ(KwS_readinplace(1, handle), nullptr);
    Kwabortflag = false;
    EXPECT_EQ(KwS_tell(handle), 0);
    KwS_close(handle);

    const char bytes[] = "read only";
    KwFileHandle* borrowed = KwS_openmemoryread(bytes, 9);
    EXPECT_EQ(KwS_write("x", 1, 1, borrowed), kKwIOStatusError);
    EXPECT_EQ(KwS_write("x", 1, 0, borrowed), kKwIOStatusError);
    EXPECT_EQ(KwS_readfixed(buffer, 4, borrowed), kKwIOStatusNormal);
    EXPECT_EQ(KwS_write("x", 1, 1, borrowed), kKwIOStatusError);
    EXPECT_EQ(std::string(bytes), "read only");
    KwS_close(borrowed);
}

// A reader over a string that answers the capsule reader's way.
struct CallbackSource {
    std::string bytes;
    int64_t position = 0;
};

KwIOStatus ReadSource(void* context, void* buffer, uint32_t length, uint32_t& r_count) {
    CallbackSource& source = *static_cast<CallbackSource*>(context);
    if (source.position + length > int64_t(source.bytes.size()))
        return kKwIOStatusEndOfData;
    memcpy(buffer, source.bytes.data() + source.position, length);
    source.position += length;
    r_count = length;
    return kKwIOStatusNormal;
}
int64_t TellSource(void* context) {
    return static_cast<CallbackSource*>(context)->position;
}
KwIOStatus SeekSourceFromStart(void* context, int64_t offset) {
    static_cast<CallbackSource*>(context)->position = offset;
    return kKwIOStatusNormal;
}
KwIOStatus SeekSourceRelative(void* context, int64_t offset) {
    static_cast<CallbackSource*>(context)->position += offset;
    return offset < 0 ? kKwIOStatusError : kKwIOStatusNormal;
}

TEST(CallbackFileHandle, ReadsAndSeeksThroughTheCallbacks) {
    static const KwFileCallbacks callbacks = {ReadSource, TellSource, SeekSourceFromStart,
                                              SeekSourceRelative};
    CallbackSource source{"abcdef"};
    KwFileHandle* handle = KwS_opencallbackstream(&callbacks, &source);
    char buffer[8] = {};
    uint32_t got = 0;
    EXPECT_TRUE(handle->read(buffer, 4, got));
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_FALSE(handle->read(buffer, 4, got)); // status 3: exhausted
    EXPECT_TRUE(handle->isExhausted());
    EXPECT_TRUE(handle->seek(1, kKwFileSeekFromStart));
    EXPECT_TRUE(handle->read(buffer, 2, got));
    EXPECT_FALSE(handle->isExhausted());
    EXPECT_EQ(handle->tell(), 3);
    EXPECT_TRUE(handle->seek(1, kKwFileSeekFromCurrent));
    EXPECT_FALSE(handle->seek(-1, kKwFileSeekFromCurrent)); // the callback's error
    EXPECT_FALSE(handle->seek(0, kKwFileSeekFromEnd));
    EXPECT_FALSE(handle->write("x", 1));
    EXPECT_FALSE(handle->putBack('x'));
    EXPECT_EQ(handle->getSize(), 0);
    KwS_close(handle);
}

// A stream may answer fewer bytes than asked (the capsule's section streams do): a fixed read
// takes what comes until it has them all, and fails only when a read brings nothing.
KwIOStatus ReadThreeAtATime(void* context, void* buffer, uint32_t length, uint32_t& r_count) {
    CallbackSource& source = *static_cast<CallbackSource*>(context);
    uint32_t left = uint32_t(source.bytes.size() - source.position);
    r_count = std::min({length, left, 3u});
    memcpy(buffer, source.bytes.data() + source.position, r_count);
    source.position += r_count;
    return kKwIOStatusNormal;
}

TEST(CallbackFileHandle, FixedReadsTakeShortReadsUntilTheyHaveAll) {
    static const KwFileCallbacks callbacks = {ReadThreeAtATime, TellSource, SeekSourceFromStart,
                                              SeekSourceRelative};
    CallbackSource source{"abcdefghij"};
    KwFileHandle* handle = KwS_opencallbackstream(&callbacks, &source);
    char buffer[16] = {};
    EXPECT_EQ(KwS_readfixed(buffer, 8, handle), kKwIOStatusNormal);
    EXPECT_EQ(std::string(buffer, 8), "abcdefgh");
    EXPECT_EQ(KwS_readfixed(buffer, 3, handle), kKwIOStatusError); // two bytes are left
    KwS_close(handle);
}

class SystemFileHandle : public SystemTest {};

// The null device opened for reading, as a stream marked as a pipe (standard input redirected
// from it).
KwFileHandle* NullDeviceStream() {
#ifdef _WIN32
    return KwWindowsFileHandleCreate(CreateFileW(L"NUL", GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, 0, nullptr),
                                     true, false);
#else
    return KwPosixFileHandleCreate(open("/dev/null", O_RDONLY | O_CLOEXEC), true, false);
#endif
}

TEST_F(SystemFileHandle, FileReadsBackWithOnePutBackByte) {
    Owned<__KwString> path(pathIn("data.bin"));
    KwFileHandle* writer = system_->openFile(path.get(), kKwFileOpenWrite);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(KwS_write("hello world", 1, 11, writer), kKwIOStatusNormal);
    EXPECT_EQ(KwS_writeat("J", 1, 0, writer), kKwIOStatusNormal);
    EXPECT_EQ(KwS_tell(writer), 11);
    KwS_close(writer);

    KwFileHandle* reader = system_->openFile(path.get(), kKwFileOpenRead);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getSize(), 11);
    char buffer[32] = {};
    uint32_t got = 0;
    ASSERT_TRUE(reader->read(buffer, 5, got));
    EXPECT_EQ(std::string(buffer, got), "Jello");
    EXPECT_TRUE(reader->putBack('o'));
    EXPECT_FALSE(reader->putBack('l')); // one byte at a time
    ASSERT_TRUE(reader->read(buffer, 32, got));
    EXPECT_EQ(std::string(buffer, got), "o world");
    EXPECT_TRUE(reader->isExhausted());
    EXPECT_FALSE(reader->write("x", 1)); // opened for reading only
    KwS_close(reader);
}

TEST_F(SystemFileHandle, ReadOnlyOpenMayMapTheFile) {
    Owned<__KwString> path(pathIn("mapped.txt"));
    KwFileHandle* writer = system_->openFile(path.get(), kKwFileOpenWrite);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->write("mapped bytes", 12));
    KwS_close(writer);
    KwFileHandle* mapped = system_->openFileOrDevice(path.get(), kKwFileOpenRead, true);
    ASSERT_NE(mapped, nullptr);
    EXPECT_NE(mapped->getHandle(), nullptr);
    EXPECT_FALSE(mapped->write("x", 1));
    char buffer[16];
    uint32_t got = 0;
    EXPECT_EQ(KwS_readsome(buffer, 16, got, mapped), kKwIOStatusEndOfData);
    EXPECT_EQ(std::string(buffer, got), "mapped bytes");
    KwS_close(mapped);
}

TEST_F(SystemFileHandle, PipeReadsNeverBlockAndEndWhenTheWriterGoes) {
    TestPipe pipe;
    char buffer[8];
    uint32_t got = 99;
    EXPECT_TRUE(pipe.reader->read(buffer, 8, got)); // nothing waiting: at once, with nothing
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(pipe.write("abc"));
    EXPECT_TRUE(pipe.reader->read(buffer, 8, got));
    EXPECT_EQ(std::string(buffer, got), "abc");
    pipe.closeWriter();
    EXPECT_FALSE(pipe.reader->read(buffer, 8, got));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(pipe.reader->isExhausted());
    KwS_close(pipe.reader);
}

// Standard input redirected from the null device ends at once, as an empty pipe does.
TEST_F(SystemFileHandle, StreamFromTheNullDeviceIsExhausted) {
    KwFileHandle* reader = NullDeviceStream();
    char buffer[8];
    uint32_t got = 99;
    EXPECT_FALSE(reader->read(buffer, 8, got));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(reader->isExhausted());
    EXPECT_EQ(KwS_readsome(buffer, 8, got, reader), kKwIOStatusEndOfData);
    KwS_close(reader);
}

TEST_F(SystemFileHandle, StandardInputAcceptsAndIgnoresWrites) {
    ASSERT_NE(Kwstdinhandle, nullptr);
    EXPECT_TRUE(Kwstdinhandle->write("ignored", 7));
    EXPECT_EQ(KwS_write("ignored", 7, 1, Kwstdinhandle), kKwIOStatusNormal);
    EXPECT_EQ(system_->openStdStream(5, kKwFileOpenRead), nullptr);
}

TEST_F(SystemFileHandle, MissingFileFailsWithTheErrorNumber) {
    Owned<__KwString> path(pathIn("absent"));
    system_->setErrno(0);
    EXPECT_EQ(system_->openFile(path.get(), kKwFileOpenRead), nullptr);
    // The saved number is the C library's on POSIX and the system's own on Windows.
#ifdef _WIN32
    const int no_such_file = ERROR_FILE_NOT_FOUND;
    Owned<__KwString> device(MakeString("//./orvane-no-such-device"));
#else
    const int no_such_file = ENOENT;
    Owned<__KwString> device(MakeString("/dev/orvane-no-such-device"));
#endif
    EXPECT_EQ(system_->getErrno(), no_such_file);
    EXPECT_EQ(system_->openDevice(device.get(), kKwFileOpenUpdate), nullptr);
    EXPECT_EQ(system_->getErrno(), no_such_file);
}

} // namespace

#ifndef _WIN32 // a pseudo-terminal is POSIX's alone, and Windows offers no stand-in port
namespace {

// A pseudo-terminal stands in for a serial port: the device path opens as a terminal and takes
// the settings string.
class SerialPort : public SystemTest {
  protected:
    // The system layer keeps what an operation reports for its caller's result.
    std::string resultText() { return KwSystemResultText(); }
    void SetUp() override {
        SystemTest::SetUp();
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        port_ = ptsname(master_);
    }
    void TearDown() override {
        close(master_);
        SystemTest::TearDown();
    }
    void useSettings(const char* settings) {
        KwValueRelease(Kwserialcontrolstring);
        Kwserialcontrolstring = MakeString(settings);
    }
    int master_ = -1;
    std::string port_;
};

TEST_F(SerialPort, SettingsStringConfiguresTheTerminal) {
    useSettings("baud=19200 parity=E data=7 stop=2");
    Owned<__KwString> path(MakeString(port_.c_str()));
    KwFileHandle* port = system_->openDevice(path.get(), kKwFileOpenUpdate);
    ASSERT_NE(port, nullptr);
    termios state;
    ASSERT_EQ(tcgetattr(int(reinterpret_cast<intptr_t>(port->getHandle())), &state), 0);
    // A pseudo-terminal keeps the speed and the stop bits (it has no character size or parity).
    EXPECT_EQ(cfgetospeed(&state), speed_t(B19200));
    EXPECT_NE(state.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(state.c_lflag & ICANON, 0u); // raw
    // Reads return at once with what has arrived.
    char buffer[8];
    uint32_t got = 9;
    EXPECT_TRUE(port->read(buffer, 8, got));
    EXPECT_EQ(got, 0u);
    KwS_close(port);
}

TEST_F(SerialPort, BadSettingsCloseThePortWithTheirMessage) {
    for (const char* settings :
         {"baud=12345", "parity=X", "data=9", "stop=3", "speed=9600", "baud=9600 junk"}) {
        SCOPED_TRACE(settings);
        useSettings(settings);
        Owned<__KwString> path(MakeString(port_.c_str()));
        EXPECT_EQ(system_->openDevice(path.get(), kKwFileOpenUpdate), nullptr);
        EXPECT_EQ(resultText(), "SetCommState error");
    }
}

} // namespace
#endif
