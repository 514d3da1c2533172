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

namespace {

using test_values::Text;


// The pending error's message and its "error_code", emptying the slot.
struct Caught {
    std::string message;
    std::string code;
};

Caught CatchError() {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return {};
    Caught caught{Text(KwErrorGetMessage(error)), ""};
    KwValueRef code;
    KwNameRef key;
    EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("error_code"), 10, key));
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

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Each test works in a fresh folder of its own, removed afterwards.
class Files : public testing::Test {
  protected:
    void SetUp() override {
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
    KwStringRef Path(const std::string& text) {
        KwStringRef path = nullptr;
        EXPECT_TRUE(KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), uindex_t(text.size()),
                                            kKwStringEncodingUTF8, false, path));
        paths_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<KwStringRef> paths_;
};

TEST_F(Files, InvalidPaths) {
    const std::string cases[] = {"", In("a\\b"), std::string("a\0b", 3)};
    for (const std::string& text : cases) {
        KwDataRef data;
        EXPECT_FALSE(KwSFileGetContents(Path(text), data));
        EXPECT_EQ(CatchError().message, "No valid native path representation for path '" +
                                            (text.size() == 3 ? std::string("a\0b", 3) : text) + "'");
    }
}

TEST_F(Files, ContentsRoundTrip) {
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

// A temporary folder on another file system makes the final rename fail.
TEST_F(Files, FailedReplaceKeepsTheOldFile) {
    struct stat here, there;
    ASSERT_EQ(stat(folder_.c_str(), &here), 0);
    if (stat("/dev/shm", &there) != 0 || there.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system for the temporary folder";
    WriteFile(In("keep.txt"), "old contents");
    const char* saved = std::getenv("TMPDIR");
    std::string saved_value = saved != nullptr ? saved : "";
    setenv("TMPDIR", "/dev/shm", 1);
    KwDataRef data;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("new"), 3, data));
    EXPECT_FALSE(KwSFileSetContents(Path(In("keep.txt")), data));
    if (saved != nullptr)
        setenv("TMPDIR", saved_value.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::string message = CatchError().message;
    EXPECT_EQ(message.rfind("Failed to rename file '/dev/shm/kw", 0), 0u) << message;
    EXPECT_NE(message.find("' to '" + In("keep.txt") + "': Invalid cross-device link"), std::string::npos);
    EXPECT_EQ(ReadFile(In("keep.txt")), "old contents");
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) // the temporary file is gone
        EXPECT_NE(entry.path().filename().string().rfind("kw", 0), 0u) << entry.path();
    KwValueRelease(data);
}

TEST_F(Files, StreamsWriteAtTheCurrentPosition) {
    KwStreamRef stream;
    ASSERT_TRUE(KwSFileCreateStream(Path(In("s.txt")), kKwSFileOpenModeRead | kKwSFileOpenModeWrite, stream));
    ASSERT_TRUE(KwStreamWrite(stream, "hello world", 11));
    ASSERT_TRUE(KwStreamSeek(stream, 6));
    ASSERT_TRUE(KwStreamWrite(stream, "WORLD", 5));
    ASSERT_TRUE(KwStreamSeek(stream, 0));
    char buffer[6] = {};
    ASSERT_TRUE(KwStreamRead(stream, buffer, 5));
    EXPECT_STREQ(buffer, "hello");
    ASSERT_TRUE(KwStreamWrite(stream, "!", 1)); // reading then writing, in place
    int64_t position;
    ASSERT_TRUE(KwStreamTell(stream, position));
    EXPECT_EQ(position, 6);
    KwValueRelease(stream); // closes the file
    EXPECT_EQ(ReadFile(In("s.txt")), "hello!WORLD");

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
    EXPECT_FALSE(KwSFileCreateStream(Path(In("exists")), kKwSFileOpenModeCreateOnly | kKwSFileOpenModeWrite, stream));
    EXPECT_EQ(CatchError().message, "Failed to open file '" + In("exists") + "': File exists");
    EXPECT_FALSE(KwSFileCreateStream(Path(In("exists")), kKwSFileOpenModeAppend, stream));
    EXPECT_FALSE(KwErrorIsPending()); // neither read nor write
    EXPECT_FALSE(KwSFileCreateStream(Path(In("absent")), kKwSFileOpenModeRead, stream));
    EXPECT_EQ(CatchError().message, "Failed to open file '" + In("absent") + "': No such file or directory");
}

TEST_F(Files, FoldersAndEntries) {
    KwProperListRef entries;
    ASSERT_TRUE(KwSFileCreateDirectory(Path(In("sub"))));
    ASSERT_TRUE(KwSFileGetDirectoryEntries(Path(In("sub/")), entries));
    EXPECT_EQ(KwProperListGetLength(entries), 0u);
    KwValueRelease(entries);

    WriteFile(In("sub/one"), "1");
    WriteFile(In("sub/caf\xC3\xA9"), "2");
    ASSERT_TRUE(KwSFileGetDirectoryEntries(Path(In("sub")), entries));
    std::vector<std::string> names;
    for (uindex_t index = 0; index < KwProperListGetLength(entries); index += 1)
        names.push_back(Text(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(entries, index))));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xC3\xA9", "one"}));
    KwValueRelease(entries);

    EXPECT_FALSE(KwSFileGetDirectoryEntries(Path(In("sub/one")), entries));
    Caught caught = CatchError();
    EXPECT_EQ(caught.message, "Failed to get entries of directory " + In("sub/one") + ": " + In("sub/one") +
                                  " is not a directory");
    EXPECT_EQ(caught.code, "2");

    EXPECT_FALSE(KwSFileDeleteDirectory(Path(In("sub"))));
    EXPECT_EQ(CatchError().message, "Failed to delete directory " + In("sub") + ": Directory not empty");
    ASSERT_TRUE(KwSFileDelete(Path(In("sub/one"))));
    ASSERT_TRUE(KwSFileDelete(Path(In("sub/caf\xC3\xA9"))));
    ASSERT_TRUE(KwSFileDeleteDirectory(Path(In("sub"))));
    EXPECT_FALSE(KwSFileDelete(Path(In("sub"))));
    EXPECT_EQ(CatchError().message, "Failed to delete file " + In("sub") + ": No such file or directory");
    EXPECT_FALSE(KwSFileCreateDirectory(Path(In("no/such"))));
    EXPECT_EQ(CatchError().message, "Failed to create directory " + In("no/such") + ": No such file or directory");
}

TEST_F(Files, Types) {
    WriteFile(In("plain"), "x");
    std::filesystem::create_directory(In("dir"));
    std::filesystem::create_directory_symlink(In("dir"), In("link"));
    const struct {
        const char* name;
        bool follow;
        KwSFileType type;
    } cases[] = {
        {"plain", false, kKwSFileTypeRegular},
        {"dir", false, kKwSFileTypeDirectory},
        {"link", false, kKwSFileTypeSymbolicLink},
        {"link", true, kKwSFileTypeDirectory},
    };
    for (const auto& test : cases) {
        KwSFileType type;
        ASSERT_TRUE(KwSFileGetType(Path(In(test.name)), test.follow, type)) << test.name;
        EXPECT_EQ(type, test.type) << test.name;
    }
    KwSFileType type;
    EXPECT_FALSE(KwSFileGetType(Path(In("none")), true, type));
    EXPECT_EQ(CatchError().message,
              "Failed to get attributes from file '" + In("none") + "': No such file or directory");
}

} // namespace
