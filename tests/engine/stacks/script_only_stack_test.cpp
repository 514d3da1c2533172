// Script-only stack files: reading every encoding, writing the text form, and saves that fail
// without harming the file they were to replace.
#include "../system/system_test_support.h"
#include "objects/object.h"
#include "stacks/script-only-stack.h"
#include "stacks/stack.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The length comes from the string, not from a terminator, so an empty text gives an empty vector.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Puts the byte order mark first, then splits each 16-bit unit in the same order: 's' (0x0073)
// becomes 73 00 after FF FE, and 00 73 after FE FF. Surrogates would pass through as two separate
// units.
Bytes Utf16(const std::u16string& text, bool big_endian) {
    Bytes bytes = big_endian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (char16_t unit : text) {
        uint8_t high = uint8_t(unit >> 8), low = uint8_t(unit & 0xFF);
        bytes.push_back(big_endian ? high : low);
        bytes.push_back(big_endian ? low : high);
    }
    return bytes;
}

// Binary mode keeps CR and LF as stored, which the exact comparisons below need. A file that can't
// be opened reads as "", so a missing file looks like an empty one.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is on disk before the save
// under test starts. Existing contents are truncated.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads with the system interface running, each test in a folder of its own.
struct ScriptOnlyStackTest : SystemTest {
    // The caller owns the returned stack and deletes it. Text that is no script-only stack still
    // has to give a normal status; only the null result tells it apart.
    KwStack* read(const Bytes& bytes, const char* path = "/x/lib.txt") {
        KwStack* stack = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(KwDispatcherReadScriptOnlyStack(Owned<__KwString>(MakeString(path)).get(),
                                                  bytes.data(), uint32_t(bytes.size()), nullptr,
                                                  stack),
                  kKwIOStatusNormal);
        return stack;
    }
    KwIOStatus save(KwStack* stack, const std::string& path) {
        return KwDispatcherSaveScriptOnlyStack(stack,
                                               Owned<__KwString>(MakeString(path.c_str())).get());
    }
};

std::string NameOf(const KwStack& stack) {
    return stack.getName() != nullptr ? TextOf(KwNameGetString(stack.getName())) : "<none>";
}

TEST_F(ScriptOnlyStackTest, EachByteOrderMarkDecodesTheHeaderAndScript) {
    const std::u16string text = u"script \"Lib\"\r\non a\r\nend a";
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"UTF-8", BytesOf("\xEF\xBB\xBFscript \"Lib\"\r\non a\r\nend a")},
        {"UTF-16 little-endian", Utf16(text, false)},
        {"UTF-16 big-endian", Utf16(text, true)},
        {"no mark: native text", BytesOf("script \"Lib\"\ron a\rend a")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KwStack* stack = read(c.bytes);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(NameOf(*stack), "Lib");
        EXPECT_EQ(TextOf(stack->getScript()), "on a\nend a");
        // Tests one bit of the mask, so other stack bits may be set without failing here.
        EXPECT_TRUE((stack->getStackBits() & kKwStackBitScriptOnly) != 0);
        EXPECT_FALSE(stack->getFlag(kKwObjectFlagVisible));
        EXPECT_EQ(TextOf(stack->getFileName()), "/x/lib.txt");
        delete stack;
    }
}

TEST_F(ScriptOnlyStackTest, TextWithoutTheHeaderLineIsNoScriptOnlyStack) {
    const char* texts[] = {
        "on startUp\nend startUp",   // a plain script
        "script Lib\non a",          // the name must be quoted
        "script \"Lib\" more\non a", // nothing may follow the name
        "",                          // nothing at all
        "\xEF\xBB\xBF",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The status is checked inside read, so this covers both halves: no stack, and no error
        // either.
        EXPECT_EQ(read(BytesOf(text)), nullptr);
    }
    // A header alone is a stack with an empty script.
    KwStack* stack = read(BytesOf("script \"Empty\""));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(TextOf(stack->getScript()), "");
    delete stack;
}

TEST_F(ScriptOnlyStackTest, SavingWritesTheMarkTheHeaderAndLineFeedsAndReadsBack) {
    // Mixes LF, CR LF and a lone CR on purpose. Each must come out as a single LF, so CR LF may
    // not turn into two line ends.
    KwStack* stack = read(BytesOf("script \"Tools\"\non go\r\n  put 1\rend go"));
    ASSERT_NE(stack, nullptr);
    std::string path = folder_ + "/tools.txt";
    // Gives the save a file to replace; otherwise the backup check below would have nothing to
    // prove.
    WriteFile(path, "old contents");
    EXPECT_EQ(save(stack, path),
              kKwIOStatusNormal);
    EXPECT_EQ(FileText(path), "\xEF\xBB\xBFscript \"Tools\"\non go\n  put 1\nend go");
    EXPECT_EQ(access((path + "~").c_str(), F_OK), -1) << "the backup goes once the save succeeds";
    // The stack was read as /x/lib.txt, so this shows that a successful save moves it to the new
    // path.
    EXPECT_EQ(TextOf(stack->getFileName()), path);

    std::string saved = FileText(path);
    // The path given here becomes the stack's file name, which the save with a null path below
    // falls back on.
    KwStack* again = read(BytesOf(saved), path.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NameOf(*again), "Tools");
    EXPECT_EQ(TextOf(again->getScript()), TextOf(stack->getScript()));
    // Saving again to its own file name needs no path.
    EXPECT_EQ(KwDispatcherSaveScriptOnlyStack(again, nullptr), kKwIOStatusNormal);
    EXPECT_EQ(FileText(path), saved);
    delete again;
    delete stack;
}

TEST_F(ScriptOnlyStackTest, RefusedSavesSayWhy) {
    // The empty path leaves the stack without a file name, so a null path has nothing to fall back
    // on.
    KwStack* stack = read(BytesOf("script \"S\"\non a\nend a"), "");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(KwDispatcherSaveScriptOnlyStack(stack, nullptr), kKwIOStatusError);
    EXPECT_EQ(resultText(), "stack does not have a filename");

    std::string missing = folder_ + "/no such folder/s.txt";
    EXPECT_EQ(save(stack, missing),
              kKwIOStatusError);
    EXPECT_EQ(resultText(), "can't open stack script file, bad path");

    // The path is the folder itself: it exists but can't be opened for writing as a file, hence a
    // different message from the missing folder's.
    EXPECT_EQ(save(stack, folder_),
              kKwIOStatusError);
    EXPECT_EQ(resultText(), "can't open stack script file, no permission");
    delete stack;
}

#ifndef _WIN32 // the file-size limit of FileSizeLimit
// A disk that fills up part-way through the write (here a file-size limit, which binds root too)
// leaves the old file whole and no partial file beside it.
TEST_F(ScriptOnlyStackTest, ASaveThatFailsPartWayLeavesTheOldFileAsItWas) {
    // 5 + 65536 + 6 = 65547 bytes of script, far over the 4096 byte limit below, so the write
    // can't fit.
    std::string script = "on a\n" + std::string(64 * 1024, 'x') + "\nend a";
    KwStack* stack = read(BytesOf("script \"Big\"\n" + script));
    ASSERT_NE(stack, nullptr);
    std::string path = folder_ + "/big.txt";
    WriteFile(path, "the good old file");

    KwIOStatus status;
    {
        // Lives only for this block, so the limit object is gone before the results are checked.
        FileSizeLimit full_disk(4096);
        status = save(stack, path);
    }

    EXPECT_EQ(status, kKwIOStatusError);
    EXPECT_EQ(resultText(), "error writing stack script file");
    EXPECT_EQ(FileText(path), "the good old file");
    // The whole folder is compared, so a leftover under any name fails the test, not just a "~"
    // backup.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"big.txt"});
    delete stack;
}
#endif

} // namespace
