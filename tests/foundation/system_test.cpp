// The system layer: the command line, random bytes and reals, and the standard streams.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using test_values::Text;


// The getter hands back a reference the caller owns, so the text is copied out before the release
// and the result stays valid afterwards. EXPECT is used because ASSERT cannot appear in a function
// that returns a value.
std::string Name() {
    KwStringRef name;
    EXPECT_TRUE(KwSCommandLineGetName(name));
    std::string text = Text(name);
    KwValueRelease(name);
    return text;
}

// Elements are borrowed from the list, so they are not released one by one; copying their text
// first lets the whole list go in one release.
std::vector<std::string> Arguments() {
    KwProperListRef list;
    EXPECT_TRUE(KwSCommandLineGetArguments(list));
    std::vector<std::string> arguments;
    for (uindex_t index = 0; index < KwProperListGetLength(list); index += 1)
        arguments.push_back(Text(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(list, index))));
    KwValueRelease(list);
    return arguments;
}

// Each test starts from a fresh command-line state.
class SystemCommandLine : public testing::Test {
  protected:
    // Finalising first drops whatever an earlier test captured. A failed ASSERT here makes
    // GoogleTest skip the test body.
    void SetUp() override {
        KwSFinalize();
        ASSERT_TRUE(KwSInitialize());
    }
};

TEST_F(SystemCommandLine, EmptyBeforeAnyCapture) {
    KwProperListRef list;
    ASSERT_TRUE(KwSCommandLineGetArguments(list));
    // A pointer comparison: the result must be the shared empty list, not just some list of length
    // 0.
    EXPECT_EQ(list, kKwEmptyProperList);
    KwValueRelease(list);
    EXPECT_EQ(Name(), "");
}

TEST_F(SystemCommandLine, CaptureFromUtf8Arguments) {
    const char* one[] = {"orvane"};
    ASSERT_TRUE(KwSCommandLineCapture(1, one));
    EXPECT_EQ(Name(), "orvane");
    EXPECT_TRUE(Arguments().empty());

    // The escapes are UTF-8 for é (C3 A9) and € (E2 82 AC); the bytes must survive the round trip
    // through the library's strings.
    const char* three[] = {"/usr/bin/orvane", "-ui", "caf\xC3\xA9 \xE2\x82\xAC"};
    ASSERT_TRUE(KwSCommandLineCapture(3, three));
    EXPECT_EQ(Name(), "/usr/bin/orvane");
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-ui", "caf\xC3\xA9 \xE2\x82\xAC"}));

    // A null vector is accepted with a count of 0, and it replaces the three arguments captured
    // above instead of keeping them.
    ASSERT_TRUE(KwSCommandLineCapture(0, nullptr));
    EXPECT_EQ(Name(), "");
    EXPECT_TRUE(Arguments().empty());
}

TEST_F(SystemCommandLine, WindowsSplittingRules) {
    const struct {
        const char16_t* line;
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {u"\"C:\\Program Files\\kw.exe\" a b", "C:\\Program Files\\kw.exe", {"a", "b"}},
        {u"kw  \"a b\"\tc", "kw", {"a b", "c"}},
        {u"kw a\\\\\\\"b", "kw", {"a\\\"b"}},    // 3 backslashes and a quote: one backslash, a quote
        {u"kw \"a\\\\\" b", "kw", {"a\\", "b"}}, // 2 backslashes and a quote: one backslash, quoting ends
        {u"kw a\\b\\", "kw", {"a\\b\\"}},        // backslashes before no quote are literal
        {u"kw \"a\"\"b\"", "kw", {"a\"b"}},
        {u"kw \"\"", "kw", {""}},
        {u"", "", {}},
    };
    // Every capture replaces the one before, so the cases need no reset between them.
    for (const auto& test : cases) {
        ASSERT_TRUE(KwSCommandLineCaptureWindows(test.line));
        EXPECT_EQ(Name(), test.name);
        EXPECT_EQ(Arguments(), test.arguments);
    }
}

TEST_F(SystemCommandLine, FilenameIsKeptAsSet) {
    KwStringRef filename, read;
    ASSERT_TRUE(KwStringCreateWithCString("stack.kw", filename));
    ASSERT_TRUE(KwSCommandLineSetFilename(filename));
    // The test gives up its own reference before reading, so the read works only if the setter
    // took one for itself.
    KwValueRelease(filename);
    ASSERT_TRUE(KwSCommandLineGetFilename(read));
    EXPECT_EQ(Text(read), "stack.kw");
    KwValueRelease(read);
}

TEST(SystemRandom, DataAndReals) {
    KwDataRef empty, first, second;
    // A request for no bytes succeeds and still yields a value that must be released.
    ASSERT_TRUE(KwSRandomData(0, empty));
    EXPECT_EQ(KwDataGetLength(empty), 0u);
    ASSERT_TRUE(KwSRandomData(32, first));
    ASSERT_TRUE(KwSRandomData(32, second));
    EXPECT_EQ(KwDataGetLength(first), 32u);
    EXPECT_FALSE(KwDataIsMutable(first));
    EXPECT_FALSE(KwDataIsEqualTo(first, second)); // 2^-256 chance of a false failure
    for (KwDataRef data : {empty, first, second})
        KwValueRelease(data);
    // The range is half open: 0.0 may be drawn, 1.0 may not.
    for (int draw = 0; draw < 1000; draw += 1) {
        double real = KwSRandomReal();
        ASSERT_GE(real, 0.0);
        ASSERT_LT(real, 1.0);
    }
}

// Replaces fd 0 by a pipe holding the bytes, and restores it afterwards.
class StandardInputFromPipe {
  public:
    // The bytes are written before anything reads, so they must fit in the pipe's buffer or the
    // write would block. Closing the write end makes a reader see the end of input after the last
    // byte.
    explicit StandardInputFromPipe(const std::string& bytes) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(ends[1]);
        saved_ = dup(0);
        dup2(ends[0], 0);
        close(ends[0]);
        // Drops an end-of-file or error flag left on stdin by earlier reads, which could otherwise
        // stop reads from reaching the pipe.
        clearerr(stdin);
    }
    ~StandardInputFromPipe() {
        dup2(saved_, 0);
        close(saved_);
        clearerr(stdin);
    }

  private:
    // A duplicate of the original descriptor 0, owned by this object and closed once it has been
    // put back.
    int saved_;
};

// Takes the pending error and returns its message, or an empty text when none is pending.
std::string PendingMessage() {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return "";
    std::string message = Text(KwErrorGetMessage(error));
    KwValueRelease(error);
    return message;
}

TEST(SystemStandardStreams, ReadingPastTheEndOfInput) {
    StandardInputFromPipe input("abcd");
    KwStreamRef stream;
    ASSERT_TRUE(KwSStreamGetStandardInput(stream));
    char buffer[10];
    // Ten bytes are asked for and four exist: a short read counts as a failure with an error, not
    // as a partial success.
    EXPECT_FALSE(KwStreamRead(stream, buffer, 10));
    EXPECT_EQ(PendingMessage(), "Reached end of file while reading from stream");
    KwValueRelease(stream);
}

bool DescriptorIsOpen(int descriptor) {
#ifdef _WIN32
    return _get_osfhandle(descriptor) != -1;
#else
    // F_GETFD only reads the descriptor's flags, so the check changes nothing; it fails when the
    // descriptor is closed.
    return fcntl(descriptor, F_GETFD) != -1;
#endif
}

TEST(SystemStandardStreams, CachedAndKeptOpen) {
    KwStreamRef first, second;
    ASSERT_TRUE(KwSStreamGetStandardOutput(first));
    ASSERT_TRUE(KwSStreamGetStandardOutput(second));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(KwStreamIsWritable(first));
    KwValueRelease(first);
    KwValueRelease(second);
    KwStreamRef error_stream;
    ASSERT_TRUE(KwSStreamGetStandardError(error_stream));
    KwValueRelease(error_stream);
    // Finalising the system layer releases the streams but leaves the process's own open.
    KwSFinalize();
    EXPECT_TRUE(DescriptorIsOpen(1));
    EXPECT_TRUE(DescriptorIsOpen(2));
    // A negative result would mean that writing through stderr had failed.
    EXPECT_GE(fprintf(stderr, "%s", ""), 0);
    // Brings the system layer back for the tests that run after this one.
    ASSERT_TRUE(KwSInitialize());
}

TEST(SystemStandardStreams, IOErrorCarriesDescriptionAndCode) {
    KwStreamRef stream;
    ASSERT_TRUE(KwSStreamGetStandardInput(stream));
    // The pipe goes under descriptor 0 after the stream was fetched, so the seek meets a pipe
    // whatever input the test process was started with.
    StandardInputFromPipe input("");
    EXPECT_FALSE(KwStreamSeek(stream, 5)); // a pipe cannot seek
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    // The run-time library's own description: Windows' reports a pipe's seek as an invalid argument.
#ifdef _WIN32
    EXPECT_EQ(Text(KwErrorGetMessage(error)), "Failed to seek in stream: Invalid argument");
#else
    EXPECT_EQ(Text(KwErrorGetMessage(error)), "Failed to seek in stream: Illegal seek");
#endif
    KwValueRelease(error);
    KwValueRelease(stream);
}

} // namespace
