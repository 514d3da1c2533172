// The data tools over large values beside python3 doing the same in the same run: sort of 10^6
// lines as text (caseless, sorted with str.lower keys), as numbers (float keys) and
// internationally (locale.strxfrm keys; and beside ICU sort keys in C++, what the engine calls);
// split, and split then combine, of 10^6 items (str.split, str.join); base64, MD5 and compress of 100 MB
// (base64, hashlib, zlib; compress also beside zlib called here). Each reports
// engine_over_python, its time over python3's; the goals: sorting at most 1.5, the encodings at
// most 1.2 over the C library they call.
#include "bench-support.h"
#include "script-beside-python.h"

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Both sides make the same values: 10^6 lines of a word and a scrambled number, 10^6 numbers
// with a fraction, 10^6 items, and 100 MB of one 1 MB text (lines of words and numbers) repeated,
// so that compress meets text, not a run of one byte.
constexpr const char* kEngineSetUp =
    "local sLines, sNumbers, sItems, sData\n"
    "on setUp\n"
    "  if sLines is not empty then exit setUp\n"
    "  repeat with i = 1 to 1000000\n"
    "    put (i * 7919) mod 1000003 into n\n"
    "    put n mod 4 + 1 into k\n"
    "    put return & item k of \"pear,Apple,éclair,zebra\" & n after sLines\n"
    "    put return & n / 8 after sNumbers\n"
    "    put \",\" & i after sItems\n"
    "  end repeat\n"
    "  put char 2 to -1 of sLines into sLines\n"
    "  put char 2 to -1 of sNumbers into sNumbers\n"
    "  put char 2 to -1 of sItems into sItems\n"
    "  put line 1 to 80000 of sLines & return into tChunk\n"
    "  put char 1 to 1048576 of tChunk into tChunk\n"
    "  repeat 100\n"
    "    put tChunk after sData\n"
    "  end repeat\n"
    "end setUp\n";

constexpr const char* kPythonSetUp =
    "import base64, hashlib, locale, time, zlib\n"
    "locale.setlocale(locale.LC_COLLATE, '')\n"
    "words = ['pear', 'Apple', '\\u00e9clair', 'zebra']\n"
    "def num(n):\n"
    "    return ('%.15g' % n)\n"
    "ns = [(i * 7919) % 1000003 for i in range(1, 1000001)]\n"
    "lines = '\\n'.join(words[n % 4] + str(n) for n in ns)\n"
    "numbers = '\\n'.join(num(n / 8) for n in ns)\n"
    "items = ','.join(str(i) for i in range(1, 1000001))\n"
    "chunk = ('\\n'.join(lines.split('\\n')[:80000]) + '\\n')[:1048576]\n"
    "data = (chunk * 100).encode('latin-1', 'replace')\n";

// Runs the handler "run" (after the set-up, which the warm-up run did) beside python3's script
// after its set-up; the engine's seconds a run.
double Compare(benchmark::State& state, const std::string& run, const std::string& python) {
    return KwBenchRunBesidePython(
        state, std::string(kEngineSetUp) + "on run\n  setUp\n" + run + "end run\n",
        std::string(kPythonSetUp) + "t = time.perf_counter()\n" + python +
            "print(time.perf_counter() - t)\n");
}

template <typename Work> double SecondsOf(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SortLinesAsText(benchmark::State& state) {
    Compare(state, "  put sLines into x\n  sort x\n",
            "x = '\\n'.join(sorted(lines.split('\\n'), key=str.lower))\n");
}

void SortLinesExactly(benchmark::State& state) {
    Compare(state, "  put sLines into x\n  set the caseSensitive to true\n  set the formSensitive to true\n  sort x\n",
            "x = '\\n'.join(sorted(lines.split('\\n')))\n");
}

void SortLinesNumerically(benchmark::State& state) {
    Compare(state, "  put sNumbers into x\n  sort x numeric\n",
            "x = '\\n'.join(sorted(numbers.split('\\n'), key=float))\n");
}

// The same lines sorted by ICU sort keys of one collator, made once each: the C library the
// engine's international sort calls, with nothing of the engine around it.
double IcuSortSeconds() {
    std::vector<std::u16string> lines;
    const char16_t* words[] = {u"pear", u"Apple", u"\u00e9clair", u"zebra"};
    for (int i = 1; i <= 1000000; i++) {
        int n = int((int64_t(i) * 7919) % 1000003);
        std::string digits = std::to_string(n);
        lines.push_back(words[n % 4] + std::u16string(digits.begin(), digits.end()));
    }
    return SecondsOf([&] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* collator = ucol_open("en_US", &status);
        ucol_setStrength(collator, UCOL_SECONDARY);
        std::vector<std::string> keys(lines.size());
        for (size_t i = 0; i < lines.size(); i++) {
            const UChar* units = reinterpret_cast<const UChar*>(lines[i].data());
            int32_t length = ucol_getSortKey(collator, units, int32_t(lines[i].size()), nullptr, 0);
            keys[i].resize(size_t(length));
            ucol_getSortKey(collator, units, int32_t(lines[i].size()),
                            reinterpret_cast<uint8_t*>(keys[i].data()), length);
        }
        std::vector<size_t> order(lines.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.data());
        ucol_close(collator);
    });
}

void SortLinesInternationally(benchmark::State& state) {
    double own = Compare(state, "  put sLines into x\n  sort x international\n",
                         "x = '\\n'.join(sorted(lines.split('\\n'), key=locale.strxfrm))\n");
    double icu = IcuSortSeconds();
    state.counters["icu_seconds"] = icu;
    state.counters["engine_over_icu"] = own / icu;
}

void SplitItems(benchmark::State& state) {
    Compare(state, "  put sItems into x\n  split x by comma\n", "x = items.split(',')\n");
}

// Combine's own time is this less the split's.
void SplitAndCombineItems(benchmark::State& state) {
    Compare(state, "  put sItems into x\n  split x by comma\n  combine x using comma\n",
            "x = ','.join(items.split(','))\n");
}

void Base64HundredMegabytes(benchmark::State& state) {
    Compare(state, "  get base64Encode(sData)\n", "x = base64.encodebytes(data)\n");
}

void Md5HundredMegabytes(benchmark::State& state) {
    Compare(state, "  get md5Digest(sData)\n", "x = hashlib.md5(data).digest()\n");
}

// zlib's deflate at the default level over the same 100 MB, as the engine's compress calls it.
double ZlibSeconds() {
    std::string chunk;
    const char* words[] = {"pear", "Apple", "\xe9" "clair", "zebra"};
    for (int i = 1; chunk.size() < 1048576; i++) {
        int n = int((int64_t(i) * 7919) % 1000003);
        chunk += std::string(words[n % 4]) + std::to_string(n) + "\n";
    }
    chunk.resize(1048576);
    std::string data;
    for (int i = 0; i < 100; i++)
        data += chunk;
    return SecondsOf([&] {
        z_stream stream = {};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::unique_ptr<uint8_t[]> out(new uint8_t[deflateBound(&stream, uLong(data.size()))]);
        stream.next_in = reinterpret_cast<Bytef*>(data.data());
        stream.avail_in = uInt(data.size());
        stream.next_out = out.get();
        stream.avail_out = uInt(deflateBound(&stream, uLong(data.size())));
        deflate(&stream, Z_FINISH);
        benchmark::DoNotOptimize(crc32(0, reinterpret_cast<Bytef*>(data.data()), uInt(data.size())));
        deflateEnd(&stream);
    });
}

void CompressHundredMegabytes(benchmark::State& state) {
    double own = Compare(state, "  get compress(sData)\n", "x = zlib.compress(data)\n");
    double zlib_seconds = ZlibSeconds();
    state.counters["zlib_seconds"] = zlib_seconds;
    state.counters["engine_over_zlib"] = own / zlib_seconds;
}

BENCHMARK(SortLinesAsText)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SortLinesExactly)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SortLinesNumerically)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SortLinesInternationally)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitItems)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitAndCombineItems)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Base64HundredMegabytes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5HundredMegabytes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CompressHundredMegabytes)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
