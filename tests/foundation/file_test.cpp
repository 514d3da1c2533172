// Files: whole-file reads and replacement, file streams, folders, types and path checks.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using test_values::Text;


// The pending error's message and its "error_code", emptying the slot.
struct Caught {
    std::string message;
    // Text form of the code, such as "2". It stays empty when the error has no info or the info
    // has no such key.
    std::string code;
};

Caught CatchError() {
    KwErrorRef error;
    // With nothing pending both fields come back empty, so a test that expects a message fails on
    // the comparison.
    if (!KwErrorCatch(error))
        return {};
    Caught caught{Text(KwErrorGetMessage(error)), ""};
    KwValueRef code;
    KwNameRef key;
    // 10 is the length of "error_code" in bytes, without the terminating null.
    EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("error_code"), 10, key));
    // An error may carry no info at all, so that is checked before the lookup. The fetched code
    // isn't released here, and it is turned into text while the error is still held.
    if (KwErrorGetInfo(error) != nullptr && KwArrayFetchValue(KwErrorGetInfo(error), false, key, code)) {
        KwStringRef text;
        EXPECT_TRUE(KwValueCopyDescription(code, text));
        caught.code = Text(text);
        KwValueRelease(text);
    }
    KwValueRelease(key);
    KwValueRelease(error);
    return caught;
}

// A UTF-8 path as the system layer reads it; a narrow path would go through the ANSI code page on
// Windows.
std::filesystem::path PathOf(const std::string& text) {
    // The char8_t string tells the path constructor that the bytes are UTF-8, whatever the
    // platform's narrow encoding is.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line ends and control characters as they are on disk. A file that can't be
    // opened yields an empty string.
    std::ifstream file(PathOf(path), std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // contents can be read back as soon as the function returns. An existing file is overwritten.
    std::ofstream(PathOf(path), std::ios::binary) << contents;
}

// Each test works in a fresh folder of its own, removed afterwards.
class Files : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kw-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        for (KwStringRef path : paths_)
            KwValueRelease(path);
    }
    std::string In(const std::string& name) const { return folder_ + "/" + name; }
    // Makes a path string that stays valid until TearDown, so tests can write Path(...) directly
    // inside a call. The length is passed explicitly, which lets a null byte inside the text reach
    // the code under test.
    KwStringRef Path(const std::string& text) {
        KwStringRef path = nullptr;
        EXPECT_TRUE(KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), uindex_t(text.size()),
                                            kKwStringEncodingUTF8, false, path));
        paths_.push_back(path);
        return path;
    }

    std::string folder_;
    // Holds one reference for each string Path has made, released in TearDown.
    std::vector<KwStringRef> paths_;
};

TEST_F(Files, InvalidPaths) {
    // An empty path, a backslash and an embedded null are all refused. The explicit length 3 is
    // needed because the literal would otherwise end at its null and give just "a".
    const std::string cases[] = {"", In("a\\b"), std::string("a\0b", 3)};
    for (const std::string& text : cases) {
        KwDataRef data;
        EXPECT_FALSE(KwSFileGetContents(Path(text), data));
        EXPECT_EQ(CatchError().message, "No valid native path representation for path '" +
                                            (text.size() == 3 ? std::string("a\0b", 3) : text) + "'");
    }
}

TEST_F(Files, ContentsRoundTrip) {
    // The 15 bytes include a null, a carriage return with line feed, and 0x1A, which text mode on
    // Windows takes as the end of the file. They survive only if both directions are binary and go
    // by length.
    const std::string bytes("binary\0\r\n\x1A tail", 15);
    KwDataRef data, back;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), 15, data));
    ASSERT_TRUE(KwSFileSetContents(Path(In("f.bin")), data));
    EXPECT_EQ(ReadFile(In("f.bin")), bytes);
    ASSERT_TRUE(KwSFileGetContents(Path(In("f.bin")), back));
    EXPECT_TRUE(KwDataIsEqualTo(back, data));
    KwValueRelease(back);
    KwValueRelease(data);

    EXPECT_FALSE(KwSFileGetContents(Path(In("missing")), back));
    EXPECT_EQ(CatchError().message, "Failed to open file '" + In("missing") + "': No such file or directory");
}

// The final rename fails, and the old file stays as it was: on POSIX when the temporary folder is
// on another file system; on Windows, whose move copies across volumes, when another handle holds
// the old file open without sharing its deletion.
TEST_F(Files, FailedReplaceKeepsTheOldFile) {
    WriteFile(In("keep.txt"), "old contents");
#ifdef _WIN32
    const char* temp_variable = "TMP";
    const std::string temp_folder = In("temp");
    std::filesystem::create_directory(temp_folder);
    HANDLE holder = CreateFileW(PathOf(In("keep.txt")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::string temp_file = "\\temp\\kw"; // the system's own form of the folder
    const std::string reason = "Permission denied";
#else
    struct stat here, there;
    ASSERT_EQ(stat(folder_.c_str(), &here), 0);
    // A rename fails across devices only, so the test needs /dev/shm to exist and to have a device
    // number other than that of the test folder. Otherwise it is skipped.
    if (stat("/dev/shm", &there) != 0 || there.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system for the temporary folder";
    const char* temp_variable = "TMPDIR";
    const std::string temp_folder = "/dev/shm";
    const std::string temp_file = "'/dev/shm/kw";
    const std::string reason = "Invalid cross-device link";
#endif
    const char* saved = std::getenv(temp_variable);
    // The value is copied because setenv may invalidate the pointer getenv returned. The pointer
    // is afterwards only compared with null, to tell an unset variable from an empty one when
    // restoring.
    std::string saved_value = saved != nullptr ? saved : "";
    setenv(temp_variable, temp_folder.c_str(), 1);
    KwDataRef data;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("new"), 3, data));
    EXPECT_FALSE(KwSFileSetContents(Path(In("keep.txt")), data));
    if (saved != nullptr)
        setenv(temp_variable, saved_value.c_str(), 1);
    else
        unsetenv(temp_variable);
    std::string message = CatchError().message;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(message.rfind("Failed to rename file '", 0), 0u) << message;
    // The temporary file must be named as the source, before "' to '". If it isn't found at all,
    // find returns npos, the largest value, and the comparison fails too.
    EXPECT_LT(message.find(temp_file), message.find("' to '")) << message;
    EXPECT_NE(message.find("' to '" + In("keep.txt") + "': " + reason), std::string::npos)
        << message;
#ifdef _WIN32
    // Closed before TearDown removes the folder, since this handle doesn't share deletion of the
    // file.
    CloseHandle(holder);
#endif
    EXPECT_EQ(ReadFile(In("keep.txt")), "old contents");
    for (const auto& entry :
         std::filesystem::directory_iterator(temp_folder)) // the temporary file is gone
        EXPECT_NE(entry.path().filename().string().rfind("kw", 0), 0u) << entry.path();
    KwValueRelease(data);
}

TEST_F(Files, StreamsWriteAtTheCurrentPosition) {
    KwStreamRef stream;
    ASSERT_TRUE(KwSFileCreateStream(Path(In("s.txt")), kKwSFileOpenModeRead | kKwSFileOpenModeWrite, stream));
    ASSERT_TRUE(KwStreamWrite(stream, "hello world", 11));
    // Offset 6 is just after "hello ", so the five bytes of "WORLD" replace "world" without
    // changing the length.
    ASSERT_TRUE(KwStreamSeek(stream, 6));
    ASSERT_TRUE(KwStreamWrite(stream, "WORLD", 5));
    ASSERT_TRUE(KwStreamSeek(stream, 0));
    // One byte more than is read, and zeroed, so the five characters are null-terminated for the
    // string comparison.
    char buffer[6] = {};
    ASSERT_TRUE(KwStreamRead(stream, buffer, 5));
    EXPECT_STREQ(buffer, "hello");
    // Reading left the position at 5, so "!" replaces the space there and moves the position to 6.
    ASSERT_TRUE(KwStreamWrite(stream, "!", 1)); // reading then writing, in place
    int64_t position;
    ASSERT_TRUE(KwStreamTell(stream, position));
    EXPECT_EQ(position, 6);
    KwValueRelease(stream); // closes the file
    EXPECT_EQ(ReadFile(In("s.txt")), "hello!WORLD");

    // With append the existing eleven bytes are kept and the new one goes after them, without a
    // seek.
    ASSERT_TRUE(KwSFileCreateStream(Path(In("s.txt")), kKwSFileOpenModeWrite | kKwSFileOpenModeAppend, stream));
    ASSERT_TRUE(KwStreamWrite(stream, "+", 1));
    KwValueRelease(stream);
    EXPECT_EQ(ReadFile(In("s.txt")), "hello!WORLD+");

    ASSERT_TRUE(KwSFileCreateStream(Path(In("s.txt")), kKwSFileOpenModeWrite, stream)); // truncates
    KwValueRelease(stream);
    EXPECT_EQ(ReadFile(In("s.txt")), "");
}

TEST_F(Files, StreamOpenFailures) {
    WriteFile(In("exists"), "x");
    KwStreamRef stream = nullptr;
    // Create-only refuses a file that is already there instead of truncating it.
    EXPECT_FALSE(KwSFileCreateStream(Path(In("exists")), kKwSFileOpenModeCreateOnly | kKwSFileOpenModeWrite, stream));
    EXPECT_EQ(CatchError().message, "Failed to open file '" + In("exists") + "': File exists");
    // Append alone doesn't say whether to read or write. The call returns false without throwing,
    // so here a false result comes with no error to catch.
    EXPECT_FALSE(KwSFileCreateStream(Path(In("exists")), kKwSFileOpenModeAppend, stream));
    EXPECT_FALSE(KwErrorIsPending()); // neither read nor write
    // Opening for reading alone doesn't create a missing file.
    EXPECT_FALSE(KwSFileCreateStream(Path(In("absent")), kKwSFileOpenModeRead, stream));
    EXPECT_EQ(CatchError().message, "Failed to open file '" + In("absent") + "': No such file or directory");
}

TEST_F(Files, FoldersAndEntries) {
    KwProperListRef entries;
    ASSERT_TRUE(KwSFileCreateDirectory(Path(In("sub"))));
    // A trailing slash on the folder is accepted. The length of 0 also shows that "." and ".."
    // aren't listed.
    ASSERT_TRUE(KwSFileGetDirectoryEntries(Path(In("sub/")), entries));
    EXPECT_EQ(KwProperListGetLength(entries), 0u);
    KwValueRelease(entries);

    WriteFile(In("sub/one"), "1");
    // The two escaped bytes are one accented letter in UTF-8. The listing must return the same
    // bytes, whatever encoding the system uses for names.
    WriteFile(In("sub/caf\xC3\xA9"), "2");
    ASSERT_TRUE(KwSFileGetDirectoryEntries(Path(In("sub")), entries));
    std::vector<std::string> names;
    // The names are copied into standard strings, so they outlast the release of the list below.
    for (uindex_t index = 0; index < KwProperListGetLength(entries); index += 1)
        names.push_back(Text(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(entries, index))));
    // The system lists entries in no fixed order, so they are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xC3\xA9", "one"}));
    KwValueRelease(entries);

    // A regular file can't be listed. This error names the path twice and also carries an
    // error_code in its info, read by CatchError as text.
    EXPECT_FALSE(KwSFileGetDirectoryEntries(Path(In("sub/one")), entries));
    Caught caught = CatchError();
    EXPECT_EQ(caught.message, "Failed to get entries of directory " + In("sub/one") + ": " + In("sub/one") +
                                  " is not a directory");
    EXPECT_EQ(caught.code, "2");

    // Deleting a folder doesn't reach into it: it fails while entries remain and succeeds once
    // both files are deleted.
    EXPECT_FALSE(KwSFileDeleteDirectory(Path(In("sub"))));
    EXPECT_EQ(CatchError().message, "Failed to delete directory " + In("sub") + ": Directory not empty");
    ASSERT_TRUE(KwSFileDelete(Path(In("sub/one"))));
    ASSERT_TRUE(KwSFileDelete(Path(In("sub/caf\xC3\xA9"))));
    ASSERT_TRUE(KwSFileDeleteDirectory(Path(In("sub"))));
    EXPECT_FALSE(KwSFileDelete(Path(In("sub"))));
    EXPECT_EQ(CatchError().message, "Failed to delete file " + In("sub") + ": No such file or directory");
    // Only the last part of a path is created. The parent "no" doesn't exist, so the call fails.
    EXPECT_FALSE(KwSFileCreateDirectory(Path(In("no/such"))));
    EXPECT_EQ(CatchError().message, "Failed to create directory " + In("no/such") + ": No such file or directory");
}

// The link to a folder is a fixture of the repository: Wine, which runs the Windows build's tests,
// answers the call that makes one with success but makes none.
TEST_F(Files, Types) {
    WriteFile(In("plain"), "x");
    std::filesystem::create_directory(In("dir"));
    const std::string link = std::string(ORVANE_FILE_FIXTURES) + "/folder-link";
    // The same link appears twice: without following it is reported as a link, and with following
    // as the folder it points to.
    const struct {
        std::string path;
        bool follow;
        KwSFileType type;
    } cases[] = {
        {In("plain"), false, kKwSFileTypeRegular},
        {In("dir"), false, kKwSFileTypeDirectory},
        {link, false, kKwSFileTypeSymbolicLink},
        {link, true, kKwSFileTypeDirectory},
    };
    for (const auto& test : cases) {
        KwSFileType type;
        ASSERT_TRUE(KwSFileGetType(Path(test.path), test.follow, type)) << test.path;
        EXPECT_EQ(type, test.type) << test.path;
    }
    KwSFileType type;
    // A path with nothing behind it is an error, not a type of its own.
    EXPECT_FALSE(KwSFileGetType(Path(In("none")), true, type));
    EXPECT_EQ(CatchError().message,
              "Failed to get attributes from file '" + In("none") + "': No such file or directory");
}

} // namespace
