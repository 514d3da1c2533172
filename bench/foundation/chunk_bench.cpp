// Counting and fetching the lines and items of a 1 MB text, against a plain memchr scan of it.
#include "bench-support.h"
#include "foundation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

// About 1 MB of short lines of comma-separated items.
const std::string& Text() {
    // The text is built on the first call and shared by every benchmark after that, so the
    // reference returned stays valid while they run.
    static const std::string text = [] {
        std::string result;
        // The size is tested before a whole line is added, so the text ends with a line break and
        // goes a little past 1048576 bytes. Each line has three commas and one line break.
        for (int i = 0; result.size() < (1u << 20); i++)
            result += "row " + std::to_string(i) + ",alpha,beta,gamma\n";
        return result;
    }();
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Delimiters found by memchr over the same bytes: the floor that the iterators are held against.
uindex_t MemchrCount(const std::string& text, char delimiter) {
    uindex_t count = 0;
    // Each search starts one byte past the delimiter just found. In "a\nb\n" the hits are at 1 and
    // 3, then `p` equals the end, the length is 0 and memchr returns null, which leaves a count of
    // 2.
    for (const char* p = text.data(); (p = static_cast<const char*>(
                                           std::memchr(p, delimiter, text.data() + text.size() - p)));
         p++)
        count++;
    return count;
}

// Work and memchr scan run in turn within each iteration, each with its own clock readings, so
// that both meet the same conditions. The benchmark's own time covers the two together;
// `memchr_ratio`, total over total, is the figure that sets them apart.
template <typename Work>
void RunAgainstMemchr(benchmark::State& state, char delimiter, Work work) {
    KwStringRef text = nullptr, line = nullptr, item = nullptr;
    const std::string& bytes = Text();
    KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes.data()),
                                  uindex_t(bytes.size()), text);
    KwStringCreateWithCString("\n", line);
    KwStringCreateWithCString(",", item);
    // The delimiter decides the unit, so the iterator and memchr look for the same character.
    // Anything but a line break is taken to mean items.
    KwTextUnit type = delimiter == '\n' ? kKwTextUnitLine : kKwTextUnitItem;
    double iterator_seconds = 0, memchr_seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work(text, type, line, item));
        iterator_seconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(MemchrCount(bytes, delimiter));
        memchr_seconds += Seconds(start);
    }
    state.counters["memchr_ratio"] = iterator_seconds / memchr_seconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    KwValueRelease(text);
    KwValueRelease(line);
    KwValueRelease(item);
}

// The iterator belongs to the caller and is deleted once the count has been read. Creating and
// deleting it are part of the time measured.
uindex_t CountChunks(KwStringRef text, KwTextUnit type, KwStringRef line, KwStringRef item) {
    KwTextChunkIterator* iterator =
        KwTextChunkIteratorCreate(text, nullptr, type, line, item, kKwStringOptionExact);
    uindex_t count = iterator->countChunks();
    delete iterator;
    return count;
}

// "line i of x" for i = 1, 2, ...: each fetch makes its own iterator, as a script loop does.
uindex_t FetchChunksInTurn(KwStringRef text, KwTextUnit type, KwStringRef line,
                           KwStringRef item) {
    // The sum of the lengths gives the fetches a result that the caller can keep from being
    // optimised away.
    uindex_t total = 0;
    for (uindex_t i = 0;; i++) {
        KwTextChunkIterator* iterator =
            KwTextChunkIteratorCreate(text, nullptr, type, line, item, kKwStringOptionExact);
        // The iterator is new, so it is moved by the full chunk number: 1 for the first, 2 for the
        // second. The loop ends at the first number for which no chunk is found.
        bool found = iterator->advance(i + 1);
        // The length has to be read before the iterator is deleted.
        total += iterator->chunkLength();
        delete iterator;
        if (!found)
            return total;
    }
}

void BM_CountLines(benchmark::State& state) {
    RunAgainstMemchr(state, '\n', CountChunks);
}
void BM_CountItems(benchmark::State& state) {
    RunAgainstMemchr(state, ',', CountChunks);
}
void BM_FetchLinesInTurn(benchmark::State& state) {
    RunAgainstMemchr(state, '\n', FetchChunksInTurn);
}
void BM_FetchItemsInTurn(benchmark::State& state) {
    RunAgainstMemchr(state, ',', FetchChunksInTurn);
}

BENCHMARK(BM_CountLines);
BENCHMARK(BM_CountItems);
BENCHMARK(BM_FetchLinesInTurn);
BENCHMARK(BM_FetchItemsInTurn);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv); }
