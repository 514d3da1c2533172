// The file functions over script paths: existence, listings, byte-order marks, opening, whole
// files, and the open-file table.
#include "base/secure-mode.h"
#include "system/file-io.h"
#include "system/open-file-table.h"
#include "system/system-files.h"
#include "system/system-settings.h"
#include "system_test_support.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

// Sets a file's access and modification times, in seconds since 1970.
void SetFileTimes(const std::string& path, int64_t access, int64_t modification) {
#ifdef _WIN32
    // FILETIME counts 100-nanosecond ticks, so seconds are scaled by 10,000,000 and then moved
    // from the 1970 epoch to the 1601 one. 2000 seconds become 20,000,000,000 ticks, plus the
    // offset: 116,444,756,000,000,000.
    auto file_time = [](int64_t seconds) {
        uint64_t ticks = uint64_t(seconds) * 10000000 + 116444736000000000ull; // since 1601
        // The structure takes the low 32 bits first, then the high 32 bits; the DWORD conversion
        // drops the upper half.
        return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
    };
    // OPEN_EXISTING makes a wrong path fail here instead of leaving a new empty file, and changing
    // times needs only the right to write attributes.
    HANDLE file =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME accessed = file_time(access), modified = file_time(modification);
    // The null creation time leaves that one as it is, so a test can't expect a fixed value for
    // it.
    EXPECT_TRUE(SetFileTime(file, nullptr, &accessed, &modified));
    CloseHandle(file);
#else
    // The array order is fixed by utimensat: access first, then modification, each with zero
    // nanoseconds.
    struct timespec times[2] = {{access, 0}, {modification, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
#endif
}

// Adds file helpers to the system fixture and clears the process-wide state these tests change.
class SystemFiles : public SystemTest {
  protected:
    // The open-file table and the secure mode are globals that outlive a test; entries or a mode
    // left behind would change the results of the next one. It also runs after a failed ASSERT, so
    // tests need no cleanup of their own for these two.
    void TearDown() override {
        KwOpenFilesCloseAll();
        Kwsecuremode = 0;
        SystemTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller's next line. Binary mode keeps Windows from expanding line feeds.
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    // Binary mode shows the line ends really stored. A file that can't be opened reads as "", the
    // same as an empty one.
    std::string readFile(const std::string& name) {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::string listing(const char* folder, bool files, bool detailed) {
        Owned<__KwString> path(folder != nullptr ? MakeString(folder) : nullptr);
        Owned<__KwString> list;
        EXPECT_TRUE(KwS_listfolderentries(path.get(), files, detailed, list.out()));
        return list.get() != nullptr ? TextOf(list.get()) : "<none>";
    }
};

TEST_F(SystemFiles, ExistenceTellsFilesFromFolders) {
    writeFile("file", "x");
    ASSERT_TRUE(std::filesystem::create_directory(folder_ + "/folder"));
    Owned<__KwString> file(pathIn("file")), folder(pathIn("folder")), empty(MakeString(""));
    EXPECT_TRUE(KwS_exists(file.get(), true));
    EXPECT_FALSE(KwS_exists(file.get(), false));
    EXPECT_FALSE(KwS_exists(folder.get(), true));
    EXPECT_TRUE(KwS_exists(folder.get(), false));
    // The empty path names nothing: not the current folder it would resolve to.
    EXPECT_FALSE(KwS_exists(empty.get(), true));
    EXPECT_FALSE(KwS_exists(empty.get(), false));
}

TEST_F(SystemFiles, ByteOrderMarksNameTheEncoding) {
    const struct {
        // A std::string with an explicit length, because some marks hold zero bytes, at which a
        // plain literal would end.
        std::string bytes;
        uint32_t encoding;
        // The length of the mark in bytes, 0 where there is none.
        uint32_t mark;
    } kCases[] = {
        {std::string("\xFF\xFE\0\0", 4), kKwFileTextUTF32LE, 4},
        {std::string("\0\0\xFE\xFF", 4), kKwFileTextUTF32BE, 4},
        {"\xFE\xFF", kKwFileTextUTF16BE, 2},
        {std::string("\xFF\xFE\0", 3), kKwFileTextUTF16LE, 2}, // too short for the UTF-32 mark
        {"\xFF\xFE"
         "a",
         kKwFileTextUTF16LE, 2},
        {"\xEF\xBB\xBF", kKwFileTextUTF8, 3},
        {"\xEF\xBB", kKwFileTextNative, 0},
        {"abcd", kKwFileTextNative, 0},
        {"", kKwFileTextNative, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // No case expects 99, so a function that left the mark unset when it finds none would
        // fail.
        uint32_t mark = 99;
        EXPECT_EQ(KwFileTextEncodingOfMark(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                           uint32_t(c.bytes.size()), mark),
                  c.encoding);
        EXPECT_EQ(mark, c.mark);
    }
    // A handle is examined from its start and left where it was.
    writeFile("marked", "\xEF\xBB\xBFtext");
    Owned<__KwString> path(pathIn("marked"));
    // The file has 7 bytes, 3 of mark and 4 of text; starting at 5 puts the handle well past the
    // mark, so detection has to go back for it and then return.
    KwFileHandle* handle = KwS_open(path.get(), kKwFileOpenRead, false, false, 5);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(KwS_tell(handle), 5);
    uint32_t mark = 0;
    EXPECT_EQ(KwS_detectencoding(handle, mark), kKwFileTextUTF8);
    EXPECT_EQ(mark, 3u);
    EXPECT_EQ(KwS_tell(handle), 5);
    KwS_close(handle);
}

TEST_F(SystemFiles, AppendStartsAtTheEnd) {
    writeFile("log", "ab");
    Owned<__KwString> path(pathIn("log"));
    KwFileHandle* handle = KwS_open(path.get(), kKwFileOpenAppend, false, false, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(KwS_write("c", 1, 1, handle), kKwIOStatusNormal);
    KwS_close(handle);
    EXPECT_EQ(readFile("log"), "abc");
    Owned<__KwString> missing(pathIn("missing"));
    EXPECT_EQ(KwS_open(missing.get(), kKwFileOpenRead, true, false, 0), nullptr);
}

TEST_F(SystemFiles, DetailedLinesHoldSizeTimesAndPermissions) {
    // Zeroed first, so what isn't set below has a known value; the expected lines show empty
    // columns between the commas.
    KwFolderEntry entry = {};
    entry.name = MakeString("ab");
    entry.data_size = 10;
    entry.creation_time = 1000;
    entry.modification_time = 2000;
    entry.access_time = 3000;
    entry.permissions = 0777;
    Owned<__KwString> line;
    ASSERT_TRUE(KwFolderEntryFormatDetailed(entry, line.out()));
    // The times come out as creation, modification, access, and the permissions in octal.
    EXPECT_EQ(TextOf(line.get()), "ab,10,,1000,2000,3000,,,,777,");
    // The entry doesn't release its name by itself, so the test does so before storing another and
    // again at the end.
    KwValueRelease(entry.name);
    // Names are URL-encoded from their composed form.
    entry.name = MakeUnicodeString(u"a be\u0301");
    entry.permissions = 0555;
    Owned<__KwString> encoded;
    ASSERT_TRUE(KwFolderEntryFormatDetailed(entry, encoded.out()));
    // The e and the combining accent U+0301 compose to U+00E9, whose UTF-8 bytes are C3 A9; the
    // space becomes a plus sign.
    EXPECT_EQ(TextOf(encoded.get()), "a+b%C3%A9,10,,1000,2000,3000,,,,555,");
    KwValueRelease(entry.name);
}

TEST_F(SystemFiles, ListingsOfARealFolder) {
    // Even an empty folder lists its parent among the folders, but never among the files.
    EXPECT_EQ(listing(folder_.c_str(), false, false), "..");
    EXPECT_EQ(listing(folder_.c_str(), true, false), "");
    writeFile("ab", "0123456789");
    writeFile("ro", "x");
    // Read permission alone, 0444, is listed as 555 below: the column tells read-only from
    // writable and doesn't repeat the mode bits.
    std::filesystem::permissions(folder_ + "/ro", std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
    ASSERT_TRUE(std::filesystem::create_directory(folder_ + "/sub"));
    // Done after the write, which would itself set a new modification time. The two values differ
    // so that swapped columns would show.
    SetFileTimes(folder_ + "/ab", 3000, 2000);
    EXPECT_EQ(listing(folder_.c_str(), false, false), "..\nsub");
    std::string files = listing(folder_.c_str(), true, true);
    // The pattern accepts its line anywhere in the list, so the order of files doesn't matter, and
    // takes any digits for the creation time, which the test doesn't control.
    std::regex ab("(^|\n)ab,10,,[0-9]+,2000,3000,,,,777,(\n|$)");
    std::regex read_only("(^|\n)ro,1,,[0-9]+,[0-9]+,[0-9]+,,,,555,(\n|$)");
    EXPECT_TRUE(std::regex_search(files, ab)) << files;
    EXPECT_TRUE(std::regex_search(files, read_only)) << files;
    // The current folder by default.
    Owned<__KwString> folder(MakeString(folder_.c_str())), was;
    // The current folder belongs to the whole process, so it is saved here and put back after the
    // listing.
    KwS_getcurdir(was.out());
    ASSERT_TRUE(KwS_setcurdir(folder.get()));
    EXPECT_EQ(listing(nullptr, false, false), "..\nsub");
    EXPECT_TRUE(KwS_setcurdir(was.get()));
    // Windows deletes no read-only file, so the folder's removal needs it writable again.
    std::filesystem::permissions(folder_ + "/ro", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(SystemFiles, TextFilesLoadDecodedWithLineFeeds) {
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // \xBF escape. The text covers a CR LF pair and a lone CR, each of which must become one line
    // feed.
    writeFile("marked.txt", "\xEF\xBB\xBF"
                            "a\r\nb\rc\xC3\xA9");
    Owned<__KwString> path(pathIn("marked.txt")), text;
    ASSERT_TRUE(KwS_loadtextfile(path.get(), text.out()));
    EXPECT_EQ(UnitsOf(text.get()), u"a\nb\nc\u00E9");
    EXPECT_STREQ(KwSystemResultText(), "");
    Owned<__KwString> missing(pathIn("missing.txt"));
    Owned<__KwString> none;
    EXPECT_FALSE(KwS_loadtextfile(missing.get(), none.out()));
    EXPECT_STREQ(KwSystemResultText(), "can't open file");
}

// Text takes this system's line ends (Windows' carriage return and line feed); the bytes of data
// go as given, and a save that cannot finish leaves the file it would have replaced.
TEST_F(SystemFiles, SavesWriteWholeFiles) {
    Owned<__KwString> path(pathIn("saved.txt")), text(MakeString("a\nb"));
    ASSERT_TRUE(KwS_savetextfile(path.get(), text.get()));
#ifdef _WIN32
    EXPECT_EQ(readFile("saved.txt"), "a\r\nb");
#else
    EXPECT_EQ(readFile("saved.txt"), "a\nb");
#endif
    Owned<__KwData> data(MakeData("\x01\x02"));
    // Replaces the longer text with two bytes, so leftovers of the old content would show in the
    // comparison.
    ASSERT_TRUE(KwS_savebinaryfile(path.get(), data.get()));
    EXPECT_EQ(readFile("saved.txt"), "\x01\x02");
    // Saving doesn't create missing parent folders.
    Owned<__KwString> nowhere(pathIn("no/such/folder/file"));
    EXPECT_FALSE(KwS_savebinaryfile(nowhere.get(), data.get()));
    EXPECT_STREQ(KwSystemResultText(), "can't open file");
    // With this mode set, a save to a path that worked a moment ago fails with the same text as an
    // unopenable file, and the two bytes saved before must survive it. TearDown resets the mode.
    Kwsecuremode = kKwSecureModeDisk;
    EXPECT_FALSE(KwS_savetextfile(path.get(), text.get()));
    EXPECT_STREQ(KwSystemResultText(), "can't open file");
    EXPECT_EQ(readFile("saved.txt"), "\x01\x02");
}

// Names match as the file system's do: exactly here, ignoring case on Windows.
TEST_F(SystemFiles, TheOpenFileTableFindsNamesAsTheFileSystemDoes) {
    // Entries go straight into the table with a memory stream as their handle, so no file is
    // needed on disk and both spellings can be present on every system.
    auto add = [](const char* name) {
        KwOpenFiles.push_back({MakeName(name),
                               kKwOpenModeWrite,
                               kKwFileTextNative,
                               nullptr,
                               KwS_openmemorywrite(),
                               {},
                               {},
                               false});
    };
    add("a.txt");
    add("A.txt");
    add("a.txt");
    Owned<__KwName> lower(MakeName("a.txt")), upper(MakeName("A.txt")), other(MakeName("b"));
    uint32_t index = 0;
    ASSERT_TRUE(KwOpenFilesFind(lower.get(), index));
    EXPECT_EQ(index, 2u); // the newest of a name
    ASSERT_TRUE(KwOpenFilesFind(upper.get(), index));
    // A failed search leaves the index alone: the checks below still see the value found for the
    // upper-case name.
    EXPECT_FALSE(KwOpenFilesFind(other.get(), index));
#ifdef _WIN32
    EXPECT_EQ(index, 2u); // the newest of either spelling
    // Either spelling matches all three entries here, and each close removes just one, so two
    // closes leave one.
    EXPECT_TRUE(KwOpenFilesClose(upper.get()));
    EXPECT_TRUE(KwOpenFilesClose(upper.get()));
    ASSERT_EQ(KwOpenFiles.size(), 1u);
    EXPECT_TRUE(KwOpenFileNamesMatch(KwOpenFiles[0].name, upper.get()));
#else
    EXPECT_EQ(index, 1u);
    // Only one entry has exactly this name, so the second close finds nothing and returns false,
    // with both lower-case entries still in the table.
    EXPECT_TRUE(KwOpenFilesClose(upper.get()));
    EXPECT_FALSE(KwOpenFilesClose(upper.get()));
    ASSERT_EQ(KwOpenFiles.size(), 2u);
    EXPECT_TRUE(KwOpenFilesClose(lower.get()));
    ASSERT_EQ(KwOpenFiles.size(), 1u);
#endif
    EXPECT_TRUE(KwOpenFileNamesMatch(KwOpenFiles[0].name, lower.get()));
}

} // namespace
