// The installer start-up over capsules written by tools/make-capsule: the length word, the file
// beside the program, every section kind and failure message, and a program carrying its capsule.
#include "app/startup.h"
#include "capsule_test_support.h"
#include "installer/executable-section.h"
#include "installer/installer-stacks.h"
#include "installer/installer-startup.h"
#include "system/file-handle.h"
#include "system/system-settings.h"
#include "system/system_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#ifndef _WIN32
#include <elf.h>
#endif

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(KwFileHandle* stream, uint32_t limit = 0xFFFFFFFF) {
    std::string bytes;
    char buffer[512];
    uint32_t got = 0;
    while (bytes.size() < limit && stream->read(buffer, sizeof buffer, got) && got > 0)
        bytes.append(buffer, got);
    return bytes.substr(0, limit);
}

// Records what the start-up hands to the stacks subsystem: the kind of stack, its length and
// its first bytes (binary stacks are read from the stream to its end).
class RecordingStacks final : public KwInstallerStacks {
  public:
    void prepare(const char* startup_folder, const char* engine_folder) override {
        log.push_back(std::string("prepare ") + startup_folder + " " + engine_folder);
    }
    bool loadMainStack(KwFileHandle* section, KwStringRef engine_path) override {
        log.push_back("main " + Describe(ReadAll(section)) + " as " + TextOf(engine_path));
        return !fail_main;
    }
    bool loadMainScriptOnlyStack(KwFileHandle* section, uint32_t length,
                                 KwStringRef engine_path) override {
        log.push_back("main script-only " + Describe(ReadAll(section, length)) + " as " +
                      TextOf(engine_path));
        return !fail_main;
    }
    bool loadAuxiliaryStack(KwFileHandle* section) override {
        log.push_back("aux " + Describe(ReadAll(section)));
        return !fail_auxiliary;
    }
    bool loadAuxiliaryScriptOnlyStack(KwFileHandle* section, uint32_t length) override {
        log.push_back("aux script-only " + Describe(ReadAll(section, length)));
        return !fail_auxiliary;
    }
    void runStartupScript(KwStringRef script) override { log.push_back("run " + TextOf(script)); }
    void open() override { log.push_back("open"); }

    std::vector<std::string> log;
    bool fail_main = false;
    bool fail_auxiliary = false;

  private:
    static std::string Describe(const std::string& bytes) {
        std::string first_line = bytes.substr(0, bytes.find('\n'));
        if (first_line.compare(0, 4, "QRLN") == 0)
            first_line = first_line.substr(0, 8);
        return std::to_string(bytes.size()) + " " + first_line;
    }
};

class InstallerStartupTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        saved_stacks_ = Kwinstallerstacks;
        Kwinstallerstacks = &stacks_;
    }
    void TearDown() override {
        Kwinstallerstacks = saved_stacks_;
        SystemTest::TearDown();
    }
    KwInstallerStacks* saved_stacks_ = nullptr; // the engine's own loader
    uint32_t readEmbedded(const std::string& stream) {
        std::string section = EmbeddedSection(stream);
        Owned<__KwString> path(MakeString("/opt/app/orvane"));
        return KwInstallerReadCapsule(BytesOf(section), uint32_t(section.size()), path.get());
    }
    void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    RecordingStacks stacks_;
};

const std::string kMain = "main script-only 11 script \"t\" as /opt/app/orvane";

TEST_F(InstallerStartupTest, EverySectionKindAndFailure) {
    struct Case {
        const char* fixture;
        const char* result; // "" for success
        std::vector<std::string> log;
    } cases[] = {
        {"main_and_quit", "", {kMain, "run quit 3"}},
        {"no_checksum", "", {kMain, "run quit 3"}},
        {"all_kinds",
         "",
         {"main 48 QRLN8100 as /opt/app/orvane", "aux script-only 37 script \"helper\"",
          "aux 48 QRLN8100", "run put 1"}},
        {"padded",
         "",
         {kMain, "aux script-only 1 a", "aux script-only 2 ab", "aux script-only 3 abc",
          "aux script-only 5 abcde"}},
        {"no_end", "", {kMain}},
        {"startup_zero", "", {kMain, "run quit 3"}},
        {"startup_unterminated", "", {kMain, "run quit 4", "aux script-only 1 Z"}},
        {"after_end", "unexpected data encountered", {kMain}},
        {"startup_first", "failed to read startup script", {}},
        {"short_prologue", "failed to read project prologue", {}},
        {"short_checksum", "failed to read project checksum", {kMain}},
        {"truncated_header", "installer corrupted", {kMain}},
        {"stray_input", "installer corrupted", {kMain}},
        {"not_deflate", "installer corrupted", {}},
        // A capsule without a main stack has nothing to start.
        {"empty", "installer corrupted", {}},
        {"no_main_stack", "installer corrupted", {"aux script-only 37 script \"helper\""}},
        {"unknown_type_5", "unrecognized section encountered", {kMain}},
        {"unknown_type_6", "unrecognized section encountered", {kMain}},
        {"unknown_type_9", "unrecognized section encountered", {kMain}},
        {"unknown_type_11", "unrecognized section encountered", {kMain}},
        {"extended_small", "", {kMain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        stacks_.log.clear();
        KwResultClear();
        EXPECT_EQ(readEmbedded(CapsuleStream(c.fixture)), *c.result == '\0' ? 0u : 2u);
        EXPECT_EQ(resultText(), c.result);
        EXPECT_EQ(stacks_.log, c.log);
    }
}

// Every prefix and every flipped byte of a capsule with every kind of section, as it is stored
// (deflated) and as it reads (each damaged capsule deflated again).
TEST_F(InstallerStartupTest, EveryPrefixAndFlippedByteOfACapsuleIsRefusedOrRead) {
    // Read to the end, or refused with a message: never a crash.
    auto ExpectRefusedOrRead = [this](uint32_t result) {
        EXPECT_TRUE(result == 0 || (result == 2 && !resultText().empty())) << result;
    };
    std::string stream = CapsuleStream("all_kinds");
    std::string capsule = Inflated(stream);
    ASSERT_GT(capsule.size(), 100u);
    for (const std::string* bytes : {&stream, &capsule}) {
        bool deflated = bytes == &stream;
        SCOPED_TRACE(deflated ? "stored" : "read");
        for (size_t length = 0; length < bytes->size(); length++) {
            SCOPED_TRACE(length);
            std::string prefix = bytes->substr(0, length);
            ExpectRefusedOrRead(readEmbedded(deflated ? prefix : Deflated(prefix)));
        }
        for (size_t at = 0; at < bytes->size(); at++) {
            SCOPED_TRACE(at);
            std::string flipped = *bytes;
            flipped[at] = char(flipped[at] ^ 0xFF);
            ExpectRefusedOrRead(readEmbedded(deflated ? flipped : Deflated(flipped)));
        }
    }
}

// A section of any type that claims nearly 4 GiB is refused once its bytes run out, with the
// engine's own loaders, and takes no block of the length it claims.
TEST_F(InstallerStartupTest, SectionsClaimingNearlyFourGibibytesAreRefused) {
    Kwinstallerstacks = saved_stacks_;
    std::string prologue = std::string("\x01\0\0\x08", 4) + std::string(8, '\0');
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 10u, 11u, 128u}) {
        SCOPED_TRACE(type);
        uint32_t length = 0xFFFFFFF0;
        uint32_t header = 0x80000000 | (type & 0x7F) << 24 | (length & 0xFFFFFF);
        uint32_t extension = (type >> 7) << 8 | length >> 24;
        std::string section;
        for (uint32_t word : {header, extension})
            for (int shift = 24; shift >= 0; shift -= 8)
                section += char(word >> shift);
        section += "script \"s\"\non a\nend a\n"; // what bytes there are
        KwSystemSetResultText("");
        EXPECT_EQ(readEmbedded(Deflated(prologue + section)), 2u);
        EXPECT_FALSE(resultText().empty());
    }
}

TEST_F(InstallerStartupTest, AChangeInAnyByteOfTheChecksumIsAMismatch) {
    for (int index = 0; index < 16; index++) {
        SCOPED_TRACE(index);
        stacks_.log.clear();
        std::string name = "checksum_flip_" + std::to_string(index);
        EXPECT_EQ(readEmbedded(CapsuleStream(name.c_str())), 2u);
        EXPECT_EQ(resultText(), "project checksum mismatch");
        EXPECT_EQ(stacks_.log, (std::vector<std::string>{kMain, "run quit 3"}));
    }
}

TEST_F(InstallerStartupTest, TheLengthWordMustExceedSixteenAndFitTheSection) {
    std::string stream = CapsuleStream("main_and_quit");
    for (uint32_t word : {0u, 4u, 16u, uint32_t(stream.size()) + 5}) {
        SCOPED_TRACE(word);
        std::string section = EmbeddedSection(stream);
        for (int i = 0; i < 4; i++)
            section[i] = char(word >> (8 * i));
        EXPECT_EQ(KwInstallerReadCapsule(BytesOf(section), uint32_t(section.size()), nullptr), 2u);
        EXPECT_EQ(resultText(), "installer corrupted");
    }
    EXPECT_TRUE(stacks_.log.empty());
    // 17 passes the length test: the 13 bytes after it are read, and hold a section of type 5.
    std::string stream_17 = CapsuleStream("length_17");
    ASSERT_EQ(stream_17.size(), 13u);
    EXPECT_EQ(readEmbedded(stream_17), 2u);
    EXPECT_EQ(resultText(), "unrecognized section encountered");
    EXPECT_EQ(KwInstallerReadCapsule(nullptr, 0, nullptr), 2u);
    EXPECT_EQ(resultText(), "installer corrupted");
}

TEST_F(InstallerStartupTest, StacksThatFailToLoadNameTheirKind) {
    stacks_.fail_main = true;
    EXPECT_EQ(readEmbedded(CapsuleStream("all_kinds")), 2u);
    EXPECT_EQ(resultText(), "failed to read project stack");
    stacks_.fail_main = false;
    stacks_.fail_auxiliary = true;
    EXPECT_EQ(readEmbedded(CapsuleStream("all_kinds")), 2u);
    EXPECT_EQ(resultText(), "failed to read auxillary stack");
    // Without a stacks subsystem no stack can be read.
    Kwinstallerstacks = nullptr;
    EXPECT_EQ(readEmbedded(CapsuleStream("main_and_quit")), 2u);
    EXPECT_EQ(resultText(), "failed to read project stack");
}

TEST_F(InstallerStartupTest, BitThirtyOneReadsTheFileBesideTheProgram) {
    const std::string marker("\0\0\0\x80", 4);
    std::string program = folder_ + "/orvane";
    Owned<__KwString> path(MakeString(program.c_str()));
    EXPECT_EQ(KwInstallerReadCapsule(BytesOf(marker), 4, path.get()), 2u);
    EXPECT_EQ(resultText(), "installer corrupted"); // no "orvane.dat"
    writeFile(program + ".dat", "");                // an empty capsule holds no main stack
    EXPECT_EQ(KwInstallerReadCapsule(BytesOf(marker), 4, path.get()), 2u);
    EXPECT_EQ(resultText(), "installer corrupted");
    writeFile(program + ".dat", CapsuleStream("main_and_quit"));
    EXPECT_EQ(KwInstallerReadCapsule(BytesOf(marker), 4, path.get()), 0u);
    EXPECT_EQ(stacks_.log, (std::vector<std::string>{
                               "main script-only 11 script \"t\" as " + program, "run quit 3"}));
}

// The running test program carries no ".project" section.
TEST_F(InstallerStartupTest, WithoutACapsuleTheStartupIsCorrupted) {
    Owned<__KwString> program(MakeString("/opt/app/orvane"));
    KwStringRef saved_path = Kwexecutablepath;
    Kwexecutablepath = program.get();
    uint32_t size = 0;
    EXPECT_EQ(KwInstallerFindSection(".project", size), nullptr);
    EXPECT_NE(KwInstallerFindSection(".text", size), nullptr);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(KwInstallerStartup(), 2u);
    EXPECT_EQ(resultText(), "installer corrupted");
    ASSERT_FALSE(stacks_.log.empty());
    EXPECT_EQ(stacks_.log[0].compare(0, 8, "prepare "), 0);
    EXPECT_EQ(stacks_.log.size(), 1u);                                        // nothing opens
    EXPECT_EQ(stacks_.log[0].substr(stacks_.log[0].size() - 9), " /opt/app"); // the engine folder
    Kwexecutablepath = saved_path;
}

// tools/make-capsule embeds the capsule, or the marker, with objcopy; the section finder and
// the start-up read it back from the program.
#ifndef _WIN32 // the tools run on the build machine; capsule_forms checks the Windows program's
TEST_F(InstallerStartupTest, AProgramCarriesItsCapsuleOrTheMarker) {
    std::string program = folder_ + "/program";
    std::string capsule = folder_ + "/capsule.dat";
    writeFile(capsule, CapsuleStream("main_and_quit"));
    std::string tool = ORVANE_SOURCE_DIR "/tools/make-capsule";
    ASSERT_EQ(::system(("cp /bin/true '" + program + "' && '" + tool + "' embed '" + program +
                        "' '" + capsule + "'")
                           .c_str()),
              0);
    KwExecutableSection section;
    ASSERT_TRUE(KwExecutableSectionMap(program.c_str(), ".project", section));
    Owned<__KwString> path(MakeString(program.c_str()));
    EXPECT_EQ(KwInstallerReadCapsule(section.data, section.size, path.get()), 0u);
    EXPECT_EQ(stacks_.log, (std::vector<std::string>{
                               "main script-only 11 script \"t\" as " + program, "run quit 3"}));
    KwExecutableSectionUnmap(section);

    ASSERT_EQ(::system(("'" + tool + "' embed '" + program + "'").c_str()), 0);
    ASSERT_TRUE(KwExecutableSectionMap(program.c_str(), ".project", section));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(section.data), section.size),
              std::string("\0\0\0\x80", 4));
    KwExecutableSectionUnmap(section);
    EXPECT_FALSE(KwExecutableSectionMap(capsule.c_str(), ".project", section)); // not ELF
}

// The section finder reads the header table and the name table whole: a table or a name that
// runs past what the file or the name table holds finds nothing, whichever field claims it.
TEST_F(InstallerStartupTest, SectionTablesRunningOutsideTheFileFindNothing) {
    std::string program = folder_ + "/program";
    std::string tool = ORVANE_SOURCE_DIR "/tools/make-capsule";
    ASSERT_EQ(::system(("cp /bin/true '" + program + "' && '" + tool + "' embed '" + program +
                        "'").c_str()),
              0);
    std::ifstream in(program, std::ios::binary);
    const std::string intact((std::istreambuf_iterator<char>(in)), {});
    Elf64_Ehdr header;
    std::memcpy(&header, intact.data(), sizeof header);
    auto header_offset = [&header](uint32_t index) {
        return size_t(header.e_shoff) + size_t(index) * sizeof(Elf64_Shdr);
    };
    auto section_at = [&](uint32_t index) {
        Elf64_Shdr section;
        std::memcpy(&section, intact.data() + header_offset(index), sizeof section);
        return section;
    };
    const Elf64_Shdr names = section_at(header.e_shstrndx);
    uint32_t project = 0;
    while (project < header.e_shnum &&
           intact.compare(names.sh_offset + section_at(project).sh_name, 9,
                          std::string(".project\0", 9)) != 0)
        project++;
    ASSERT_LT(project, header.e_shnum);
    const uint64_t past_end = intact.size();

    struct Case {
        const char* what;
        size_t offset; // where the changed field lies in the file
        uint64_t value;
        size_t width;
    };
    const Case cases[] = {
        {"intact", 0, 0, 0},
        {"headers past the end", offsetof(Elf64_Ehdr, e_shoff), past_end - 64, 8},
        {"names past the end", header_offset(header.e_shstrndx) + offsetof(Elf64_Shdr, sh_offset),
         past_end, 8},
        {"name table longer than the file",
         header_offset(header.e_shstrndx) + offsetof(Elf64_Shdr, sh_size), past_end + 1, 8},
        {"name past the name table", header_offset(project) + offsetof(Elf64_Shdr, sh_name),
         uint32_t(names.sh_size - 4), 4},
        {"section past the end", header_offset(project) + offsetof(Elf64_Shdr, sh_offset),
         past_end - 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = intact;
        std::memcpy(bytes.data() + c.offset, &c.value, c.width);
        writeFile(program, bytes);
        KwExecutableSection section{};
        bool found = KwExecutableSectionMap(program.c_str(), ".project", section);
        EXPECT_EQ(found, c.width == 0);
        if (found) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(section.data), section.size),
                      std::string("\0\0\0\x80", 4));
        }
        KwExecutableSectionUnmap(section);
    }
}
#endif

} // namespace
