// Payload extraction of a 100 MB deflated item, beside zlib inflating the same bytes directly.
#include "bench-support.h"
#include "installer/payload-archive.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

// Compares the engine's payload reader with plain zlib on one and the same deflate stream. The
// fixture generates the text, deflates it once and wraps the result by hand in a single-entry zip
// held in memory. One benchmark extracts the entry through a callback that counts bytes, the other
// inflates the bare stream in chunks. Both check their result in every iteration, and both report
// the uncompressed size as bytes processed.
constexpr uint32_t kItemSize = 100 * 1000 * 1000;
constexpr uint32_t kChunk = 65536;

void PutUInt16(std::vector<uint8_t>& x_bytes, uint32_t value) {
    x_bytes.push_back(uint8_t(value));
    x_bytes.push_back(uint8_t(value >> 8));
}
// Low half first, giving the little-endian order zip uses: 0x04034B50 is stored as 50 4B 03 04.
void PutUInt32(std::vector<uint8_t>& x_bytes, uint32_t value) {
    PutUInt16(x_bytes, value & 0xFFFF);
    PutUInt16(x_bytes, value >> 16);
}

// Text-like bytes (words from a small vocabulary) that deflate about as well as real files.
std::vector<uint8_t> ItemBytes() {
    static const char* kWords[] = {"payload ", "install ", "engine ", "stack ", "card ",
                                   "field ",   "button ",  "script\n", "the ",   "of "};
    std::vector<uint8_t> bytes;
    bytes.reserve(kItemSize);
    uint32_t state = 12345;
    while (bytes.size() < kItemSize) {
        state = state * 1103515245 + 12345;
        // The 10 must equal the number of words in kWords.
        const char* word = kWords[(state >> 16) % 10];
        bytes.insert(bytes.end(), word, word + strlen(word));
    }
    // The last word can overshoot the size by up to 7 bytes; this trims it, so the item is exactly
    // kItemSize long.
    bytes.resize(kItemSize);
    return bytes;
}

struct Fixture {
    std::vector<uint8_t> deflated; // raw deflate stream
    std::vector<uint8_t> archive;  // one item "big.bin" holding it
    // Taken over the uncompressed bytes, as the zip headers and the check after inflating both
    // need.
    uint32_t crc = 0;
};

const Fixture& TheFixture() {
    static Fixture fixture = [] {
        Fixture made;
        std::vector<uint8_t> item = ItemBytes();
        made.crc = uint32_t(crc32(0, item.data(), kItemSize));
        z_stream stream = {};
        // Negative window bits give a raw stream without zlib's header and trailer, the form a zip
        // entry holds; the inflating side must pass the same -15.
        deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // deflateBound makes room for the worst case, so a single call with Z_FINISH can complete
        // the stream; total_out then gives the true length.
        made.deflated.resize(deflateBound(&stream, kItemSize));
        stream.next_in = item.data();
        stream.avail_in = kItemSize;
        stream.next_out = made.deflated.data();
        stream.avail_out = uint32_t(made.deflated.size());
        deflate(&stream, Z_FINISH);
        made.deflated.resize(stream.total_out);
        deflateEnd(&stream);
        const char name[] = "big.bin";
        std::vector<uint8_t>& zip = made.archive;
        uint32_t compressed = uint32_t(made.deflated.size());
        // The local header. Field order and widths are fixed by the format: 30 bytes, then the 7
        // bytes of the name without its terminating zero, then the data.
        PutUInt32(zip, 0x04034B50);
        for (uint32_t field : {20u, 0u, 8u, 0u, 0u}) // version, flags, method, time, date
            PutUInt16(zip, field);
        PutUInt32(zip, made.crc);
        PutUInt32(zip, compressed);
        PutUInt32(zip, kItemSize);
        PutUInt16(zip, 7);
        PutUInt16(zip, 0);
        zip.insert(zip.end(), name, name + 7);
        zip.insert(zip.end(), made.deflated.begin(), made.deflated.end());
        // Noted before the directory entry is appended, since the end record must point here: 30 +
        // 7 + compressed bytes from the start.
        uint32_t directory = uint32_t(zip.size());
        PutUInt32(zip, 0x02014B50);
        for (uint32_t field : {20u, 20u, 0u, 8u, 0u, 0u}) // made by, needed, flags, method, time, date
            PutUInt16(zip, field);
        PutUInt32(zip, made.crc);
        PutUInt32(zip, compressed);
        PutUInt32(zip, kItemSize);
        for (uint32_t field : {7u, 0u, 0u, 0u, 0u}) // name, extra, comment, disk, internal
            PutUInt16(zip, field);
        PutUInt32(zip, 0); // external attributes
        PutUInt32(zip, 0); // local header offset
        zip.insert(zip.end(), name, name + 7);
        // Must be measured before the end record is added: 46 bytes of entry plus the 7 of the
        // name make 53.
        uint32_t directory_size = uint32_t(zip.size()) - directory;
        PutUInt32(zip, 0x06054B50);
        for (uint32_t field : {0u, 0u, 1u, 1u}) // disks, entries here and in all
            PutUInt16(zip, field);
        PutUInt32(zip, directory_size);
        PutUInt32(zip, directory);
        PutUInt16(zip, 0);
        return made;
    }();
    return fixture;
}

// The context is the caller's uint64_t counter, so the extraction loop can compare the total
// delivered with kItemSize.
bool Discard(void* context, const uint8_t* bytes, uint32_t count, uint32_t, uint32_t) {
    benchmark::DoNotOptimize(bytes);
    *static_cast<uint64_t*>(context) += count;
    return true;
}

void ExtractThroughTheArchiveReader(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    KwPayloadArchive* archive = nullptr;
    // Opened once outside the timed loop, over bytes of the static fixture that outlive the
    // archive.
    if (!KwPayloadArchiveOpen(fixture.archive.data(), uint32_t(fixture.archive.size()), archive)) {
        state.SkipWithError("the archive does not open");
        return;
    }
    KwStringRef name;
    KwStringCreateWithCString("big.bin", name);
    for (auto _ : state) {
        uint64_t delivered = 0;
        if (!KwPayloadArchiveExtract(archive, name, Discard, &delivered) || delivered != kItemSize)
            state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kItemSize);
    KwValueRelease(name);
    KwPayloadArchiveClose(archive);
}

// The same stream with the same 64 KiB buffer and the same CRC-32, straight through zlib.
void InflateWithZlibDirectly(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state) {
        z_stream stream = {};
        inflateInit2(&stream, -15);
        stream.next_in = const_cast<uint8_t*>(fixture.deflated.data());
        stream.avail_in = uint32_t(fixture.deflated.size());
        uLong crc = crc32(0, nullptr, 0);
        int status = Z_OK;
        // Z_OK means more output is to come. The end of the stream and any error both leave the
        // loop, and the check below tells them apart.
        while (status == Z_OK) {
            stream.next_out = buffer.data();
            stream.avail_out = kChunk;
            status = inflate(&stream, Z_SYNC_FLUSH);
            // Only the part of the buffer just filled is summed: 100,000,000 bytes make 1525 full
            // chunks and a last one of 57,600.
            crc = crc32(crc, buffer.data(), kChunk - stream.avail_out);
        }
        inflateEnd(&stream);
        if (status != Z_STREAM_END || uint32_t(crc) != fixture.crc)
            state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kItemSize);
}

BENCHMARK(ExtractThroughTheArchiveReader)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateWithZlibDirectly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv); }
