// The capsule reader over streams written by tools/make-capsule: sections, digests, padding,
// input that comes in pieces, streaming in bounded memory, section streams and bad data.
#include "base/md5.h"
#include "capsule_test_support.h"
#include "engine_test_support.h"
#include "installer/capsule-reader.h"
#include "foundation-sanitizers.h"
#include "system/file-handle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#if defined(KW_ADDRESS_SANITIZED)
// The sanitizer's own count of heap bytes in use (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

struct Section {
    uint32_t type;
    uint32_t length;
    std::string data;
    std::string digest;
    bool operator==(const Section&) const = default;
};

// Reads every section whole, in odd-sized steps so that reads cross the inflater's buffers.
struct Recorder {
    std::vector<Section> sections;
    bool go_on = true;
};

bool Record(void* context, const uint8_t digest[16], uint32_t type, uint32_t length,
            KwFileHandle* stream) {
    Recorder& recorder = *static_cast<Recorder*>(context);
    Section section{type, length, std::string(),
                    std::string(reinterpret_cast<const char*>(digest), 16)};
    char buffer[1000];
    uint32_t got = 0;
    while (stream->read(buffer, sizeof buffer, got) && got > 0)
        section.data.append(buffer, got);
    recorder.sections.push_back(section);
    return recorder.go_on;
}

class CapsuleReaderTest : public testing::Test {
  protected:
    void TearDown() override { KwCapsuleReaderDestroy(reader_); }
    KwCapsuleReader* make(KwCapsuleSectionCallback callback, void* context) {
        EXPECT_TRUE(KwCapsuleReaderCreate(callback, context, reader_));
        return reader_;
    }
    // The whole stream as the final input, processed once.
    bool readWhole(const std::string& stream, Recorder& recorder) {
        make(Record, &recorder);
        return KwCapsuleReaderAddMemory(reader_, stream.data(), uint32_t(stream.size()), true) &&
               KwCapsuleReaderProcess(reader_);
    }
    KwCapsuleReader* reader_ = nullptr;
};

std::string Md5(const std::string& bytes) {
    uint8_t digest[16];
    KwMD5Digest(bytes.data(), int32_t(bytes.size()), digest);
    return std::string(reinterpret_cast<const char*>(digest), 16);
}

TEST_F(CapsuleReaderTest, SectionsComeInOrderWithTheirDataAndTheDigestBeforeEach) {
    Recorder recorder;
    ASSERT_TRUE(readWhole(CapsuleStream("all_kinds"), recorder));
    std::vector<uint32_t> types;
    for (const Section& section : recorder.sections)
        types.push_back(section.type);
    EXPECT_EQ(types, (std::vector<uint32_t>{kKwCapsuleSectionPrologue, kKwCapsuleSectionMainStack,
                                            kKwCapsuleSectionAuxiliaryScriptOnlyStack,
                                            kKwCapsuleSectionAuxiliaryStack,
                                            kKwCapsuleSectionStartupScript,
                                            kKwCapsuleSectionChecksum, kKwCapsuleSectionEnd}));
    EXPECT_EQ(recorder.sections[1].data.substr(0, 8), "QRLN8100");
    EXPECT_EQ(recorder.sections[1].length, 48u);
    EXPECT_EQ(recorder.sections[4].data, std::string("put 1\0", 6));
    // The tool's checksum (Python's hashlib) is the digest the reader hands with that section.
    const Section& checksum = recorder.sections[5];
    EXPECT_EQ(checksum.data, checksum.digest);
    EXPECT_EQ(recorder.sections[0].digest, Md5(""));
}

TEST_F(CapsuleReaderTest, PaddingBelongsToNoSection) {
    Recorder recorder;
    ASSERT_TRUE(readWhole(CapsuleStream("padded"), recorder));
    ASSERT_EQ(recorder.sections.size(), 7u);
    for (uint32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.sections[2 + i].data, std::string("abcde").substr(0, i < 3 ? i + 1 : 5));
    }
    EXPECT_EQ(recorder.sections[6].type, kKwCapsuleSectionEnd);
}

TEST_F(CapsuleReaderTest, ExtendedHeadersDecode) {
    Recorder recorder;
    ASSERT_TRUE(readWhole(CapsuleStream("extended_small"), recorder));
    ASSERT_EQ(recorder.sections.size(), 3u);
    EXPECT_EQ(recorder.sections[0].type, kKwCapsuleSectionPrologue);
    EXPECT_EQ(recorder.sections[0].length, 8u);
    EXPECT_EQ(recorder.sections[1].data, "script \"t\"\n");
    EXPECT_EQ(recorder.sections[2].type, kKwCapsuleSectionEnd);
}

// Input that comes in pieces is buffered section by section before the last piece; the result
// is the same as one final block, whatever the size of the pieces, whether the last piece holds
// data or only says that no more will come.
TEST_F(CapsuleReaderTest, PiecesGiveTheSameSectionsAsOneBlock) {
    for (const char* name : {"all_kinds", "padded", "extended_small", "startup_unterminated"}) {
        for (uint32_t piece : {1u, 5u, 64u, 4096u}) {
            for (bool empty_last : {false, true}) {
                SCOPED_TRACE(std::string(name) + " in pieces of " + std::to_string(piece) +
                             (empty_last ? ", then an empty final one" : ""));
                std::string stream = CapsuleStream(name);
                Recorder whole;
                ASSERT_TRUE(readWhole(stream, whole));
                KwCapsuleReaderDestroy(reader_);
                Recorder pieces;
                make(Record, &pieces);
                for (size_t at = 0; at < stream.size(); at += piece) {
                    size_t count = std::min<size_t>(piece, stream.size() - at);
                    bool final = !empty_last && at + count == stream.size();
                    ASSERT_TRUE(KwCapsuleReaderAddCopy(reader_, stream.data() + at, uint32_t(count),
                                                       final));
                    ASSERT_TRUE(KwCapsuleReaderProcess(reader_));
                }
                if (empty_last) {
                    ASSERT_TRUE(KwCapsuleReaderAddMemory(reader_, nullptr, 0, true));
                    ASSERT_TRUE(KwCapsuleReaderProcess(reader_));
                }
                EXPECT_EQ(pieces.sections, whole.sections);
                KwCapsuleReaderDestroy(reader_);
                reader_ = nullptr;
            }
        }
    }
}

size_t HeapInUse() {
#if defined(KW_ADDRESS_SANITIZED)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
    size_t used = 0;
    _HEAPINFO block{};
    while (_heapwalk(&block) == _HEAPOK)
        if (block._useflag == _USEDENTRY)
            used += block._size;
    return used;
#else
    return mallinfo2().uordblks;
#endif
}

// Checks the large section's bytes as they stream (byte i is i mod 4, then a 16-byte tail) and
// the most heap in use meanwhile.
struct LargeSectionCheck {
    uint32_t type = 0;
    uint32_t length = 0;
    uint64_t read = 0;
    bool bytes_match = true;
    std::string tail;
    size_t peak_heap = 0;
};

constexpr uint32_t kLargeLength = 20 * 1024 * 1024;
const std::string kLargeTail = "end of the large";

bool CheckLarge(void* context, const uint8_t*, uint32_t type, uint32_t length,
                KwFileHandle* stream) {
    LargeSectionCheck& check = *static_cast<LargeSectionCheck*>(context);
    if (type == kKwCapsuleSectionEnd)
        return true;
    check.type = type;
    check.length = length;
    uint8_t buffer[3000];
    uint32_t got = 0;
    while (stream->read(buffer, sizeof buffer, got) && got > 0) {
        for (uint32_t i = 0; i < got; i++, check.read++) {
            if (check.read >= kLargeLength - kLargeTail.size())
                check.tail += char(buffer[i]);
            else if (buffer[i] != check.read % 4)
                check.bytes_match = false;
        }
        check.peak_heap = std::max(check.peak_heap, HeapInUse());
    }
    return true;
}

// Two 4 KiB buffers, zlib's window and state: well under this; the section is 20 MiB.
constexpr size_t kStreamingHeapBound = 128 * 1024;

TEST_F(CapsuleReaderTest, ATwentyMebibyteSectionWithTypeOver127StreamsInBoundedMemory) {
    std::string stream = CapsuleStream("extended_large");
    LargeSectionCheck check;
    size_t before = HeapInUse();
    make(CheckLarge, &check);
    ASSERT_TRUE(KwCapsuleReaderAddMemory(reader_, stream.data(), uint32_t(stream.size()), true));
    ASSERT_TRUE(KwCapsuleReaderProcess(reader_));
    EXPECT_EQ(check.type, 128u);
    EXPECT_EQ(check.length, kLargeLength);
    EXPECT_EQ(check.read, kLargeLength);
    EXPECT_TRUE(check.bytes_match);
    EXPECT_EQ(check.tail, kLargeTail);
    EXPECT_LT(check.peak_heap - before, kStreamingHeapBound);
}

// Before the last input a section over 1 MiB is not buffered: it waits, then streams.
TEST_F(CapsuleReaderTest, ALargeSectionWaitsForTheFinalInput) {
    std::string stream = CapsuleStream("extended_large");
    LargeSectionCheck check;
    make(CheckLarge, &check);
    size_t half = stream.size() / 2;
    ASSERT_TRUE(KwCapsuleReaderAddMemory(reader_, stream.data(), uint32_t(half), false));
    ASSERT_TRUE(KwCapsuleReaderProcess(reader_));
    EXPECT_EQ(check.length, 0u);
    ASSERT_TRUE(KwCapsuleReaderAddMemory(reader_, stream.data() + half,
                                         uint32_t(stream.size() - half), true));
    ASSERT_TRUE(KwCapsuleReaderProcess(reader_));
    EXPECT_EQ(check.read, kLargeLength);
    EXPECT_EQ(check.tail, kLargeTail);
}

// A plain section header, the data and its padding, as tools/make-capsule writes them.
std::string PlainSection(uint32_t type, const std::string& data) {
    uint32_t header = type << 24 | uint32_t(data.size());
    std::string bytes = {char(header >> 24), char(header >> 16), char(header >> 8), char(header)};
    return bytes + data + std::string(-data.size() % 4, '\0');
}

// Data that does not compress makes a stream many input buffers long, whose refills leave any
// number of unread bytes behind: every byte of it is still read, to the last.
TEST_F(CapsuleReaderTest, AStreamOfManyBuffersIsReadToItsLastByte) {
    std::mt19937 random(7);
    for (uint32_t length : {70001u, 262144u, 1000003u}) {
        SCOPED_TRACE(length);
        std::string data(length, '\0');
        for (char& byte : data)
            byte = char(random());
        std::string stream =
            Deflated(PlainSection(kKwCapsuleSectionAuxiliaryScriptOnlyStack, data) +
                     PlainSection(kKwCapsuleSectionEnd, ""));
        ASSERT_GT(stream.size(), length);
        Recorder recorder;
        EXPECT_TRUE(readWhole(stream, recorder));
        ASSERT_EQ(recorder.sections.size(), 2u);
        EXPECT_TRUE(recorder.sections[0].data == data);
        EXPECT_EQ(recorder.sections[1].type, kKwCapsuleSectionEnd);
        KwCapsuleReaderDestroy(reader_);
        reader_ = nullptr;
    }
}

TEST_F(CapsuleReaderTest, BadDataFailsAndACleanEndWithoutAnEndSectionPasses) {
    struct Case {
        const char* name;
        bool read;
    } cases[] = {
        {"no_end", true},
        {"truncated_header", false}, // two bytes where a header should be
        {"stray_input", false},      // two bytes after the stream that are never taken
        {"not_deflate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        EXPECT_EQ(readWhole(CapsuleStream(c.name), recorder), c.read);
        KwCapsuleReaderDestroy(reader_);
        reader_ = nullptr;
    }
}

TEST_F(CapsuleReaderTest, TheCallbacksFalseStopsTheReader) {
    Recorder recorder;
    recorder.go_on = false;
    EXPECT_FALSE(readWhole(CapsuleStream("all_kinds"), recorder));
    EXPECT_EQ(recorder.sections.size(), 1u);
}

// What a stack reader does to a section stream: put one byte back, skip forwards, leave the rest.
struct StreamMoves {
    std::vector<std::string> seen;
};

bool MoveAbout(void* context, const uint8_t*, uint32_t type, uint32_t, KwFileHandle* stream) {
    std::vector<std::string>& seen = static_cast<StreamMoves*>(context)->seen;
    if (type != kKwCapsuleSectionAuxiliaryScriptOnlyStack)
        return true;
    char bytes[8] = {};
    uint32_t got = 0;
    auto read = [&](uint32_t count) {
        return stream->read(bytes, count, got) ? std::string(bytes, got) : "<failed>";
    };
    seen.push_back(read(3));
    seen.push_back(stream->seek(-1, kKwFileSeekFromCurrent) ? "back" : "no");
    seen.push_back(stream->seek(-1, kKwFileSeekFromCurrent) ? "back" : "no"); // only once
    seen.push_back(std::to_string(stream->tell()));
    seen.push_back(read(2));
    seen.push_back(stream->seek(1, kKwFileSeekFromStart) ? "back" : "no"); // never backwards
    seen.push_back(stream->seek(10, kKwFileSeekFromStart) ? "skip" : "no");
    seen.push_back(read(4));
    seen.push_back(stream->seek(41, kKwFileSeekFromStart) ? "skip" : "no"); // past the padding
    return true; // the rest is left unread
}

TEST_F(CapsuleReaderTest, SectionStreamsPutBackOnceAndSkipOnlyForwards) {
    StreamMoves moves;
    make(MoveAbout, &moves);
    std::string stream = CapsuleStream("all_kinds");
    ASSERT_TRUE(KwCapsuleReaderAddMemory(reader_, stream.data(), uint32_t(stream.size()), true));
    EXPECT_TRUE(KwCapsuleReaderProcess(reader_)); // the later sections still read
    // The auxiliary script-only stack is 'script "helper"\n...' (37 bytes, padded to 40).
    EXPECT_EQ(moves.seen, (std::vector<std::string>{"scr", "back", "no", "2", "ri", "no", "skip",
                                                    "lper", "no"}));
}

} // namespace
