// Caseless search over a 1 MB text, in native and UTF-16 form, and caseless hashing and equality.
#include "foundation.h"

#include "foundation/side-by-side.h"

#include <benchmark/benchmark.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace {

// A megabyte of mixed-case words with the needle only at the very end.
std::string MakeText() {
    static const char* const kWords[] = {"Lorem ", "IPSUM ", "dolor ", "Sit ", "amet, ",
                                         "Consectetur ", "adipiscing ", "ELIT. "};
    std::string text;
    text.reserve(1 << 20);
    // The i / 3 term shifts the pick, so the word order repeats after 24 words instead of 8: it
    // starts 0, 7, 6, 6, 5, 4, 4. The loop stops 16 short of 1 << 20 to leave room for the needle.
    // No word contains "ne", so no partial match longer than one letter comes before the end.
    for (size_t i = 0; text.size() < (1 << 20) - 16; i++)
        text += kWords[(i * 7 + i / 3) % 8];
    text += "Needle-Found";
    return text;
}

// Strings shared by the benchmarks that call Shared(), made once and kept for the rest of the
// process. The needle differs from the text's last word in the case of its letters, so an exact
// comparison would not find it.
struct Fixture {
    KwStringRef native = nullptr;
    KwStringRef utf16 = nullptr;
    KwStringRef needle = nullptr;

    Fixture() {
        // The main that BENCHMARK_MAIN generates knows nothing of this library, so it is
        // initialised here, before the fixture creates its first string.
        KwInitialize();
        std::string text = MakeText();
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                      uindex_t(text.size()), native);
        // Copying char by char into 16-bit units is a correct conversion only because the text is
        // pure ASCII.
        std::u16string units(text.begin(), text.end());
        units += u"\u03A9"; // keeps it UTF-16
        KwStringCreateWithChars(units.data(), uindex_t(units.size()), utf16);
        KwStringCreateWithCString("needle-FOUND", needle);
    }
};

// The local static is built on the first call, so whichever benchmark runs first pays for it. The
// callers call this before their timing loop, which keeps that cost out of the figures.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_CaselessFindNative(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        KwRange range;
        benchmark::DoNotOptimize(
            KwStringFind(f.native, 0, UINT32_MAX, f.needle, kKwStringOptionCaseless, &range));
    }
    // A native character is one byte, so the length is also the byte count.
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.native));
}
BENCHMARK(BM_CaselessFindNative);

void BM_CaselessFindUtf16(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        KwRange range;
        benchmark::DoNotOptimize(
            KwStringFind(f.utf16, 0, UINT32_MAX, f.needle, kKwStringOptionCaseless, &range));
    }
    // Each UTF-16 unit is two bytes, hence the factor 2. At equal bytes per second this form gets
    // through half as many characters as the native one.
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.utf16) * 2);
}
BENCHMARK(BM_CaselessFindUtf16);

void BM_CaselessHashNative(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringHash(f.native, kKwStringOptionCaseless));
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.native));
}
BENCHMARK(BM_CaselessHashNative);

void BM_CaselessHashUtf16(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringHash(f.utf16, kKwStringOptionCaseless));
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.utf16) * 2);
}
BENCHMARK(BM_CaselessHashUtf16);

// Both strings hold the same characters, so no mismatch can end the comparison early. The bytes
// reported are those of one string, not of the pair.
void BM_CaselessEqualityNative(benchmark::State& state) {
    Fixture& f = Shared();
    KwStringRef native_copy; // a distinct buffer of the same text
    KwStringCreateWithNativeChars(KwStringGetNativeCharPtr(f.native), KwStringGetLength(f.native),
                                  native_copy);
    for (auto _ : state)
        benchmark::DoNotOptimize(KwStringIsEqualTo(f.native, native_copy, kKwStringOptionCaseless));
    state.SetBytesProcessed(int64_t(state.iterations()) * KwStringGetLength(f.native));
    KwValueRelease(native_copy);
}
BENCHMARK(BM_CaselessEqualityNative);

// Caseless search of UTF-16 text of Latin and Cyrillic words in mixed case, with the needle only at
// the end, beside ICU folding the text and the needle and then finding: within 1.5x of it, and
// 10x the text about 10x the time.
void BM_CaselessFindUtf16AgainstIcu(benchmark::State& state) {
    static const char16_t* const kWords[] = {u"Lorem ", u"IPSUM ", u"\u041F\u0440\u0438\u0432\u0435\u0442 ",
                                             u"\u041C\u0418\u0420 ", u"dolor ", u"Sit ",
                                             u"\u0434\u043E\u043C ", u"ELIT. "};
    std::u16string units;
    // The argument is a lower bound: words are added whole, the longest being seven units, and the
    // needle adds 14. For 100000 the text has 100014 to 100020 units, which is why units.size() is
    // reported and not the argument.
    for (size_t i = 0; units.size() < size_t(state.range(0)); i++)
        units += kWords[(i * 7 + i / 3) % 8];
    units += u"Needle-\u041D\u0430\u0439\u0434\u0435\u043D\u043E";
    // Differs from the end of the text in the Latin N and in the first three Cyrillic letters, so
    // a match needs folding in both scripts.
    std::u16string needle_units = u"needle-\u043D\u0410\u0419\u0434\u0435\u043D\u043E";
    KwStringRef text, needle;
    KwStringCreateWithChars(units.data(), uindex_t(units.size()), text);
    KwStringCreateWithChars(needle_units.data(), uindex_t(needle_units.size()), needle);
    // Full case folding turns one UTF-16 unit into at most three, so three times the length is
    // enough. The buffers are allocated once out here, so the ICU side pays for no allocation in
    // its timed passes.
    std::vector<UChar> folded(units.size() * 3), folded_needle(needle_units.size() * 3 + 1);
    KwBenchSideBySide(
        state, int64_t(units.size()),
        [&] {
            KwRange range;
            benchmark::DoNotOptimize(
                KwStringFind(text, 0, UINT32_MAX, needle, kKwStringOptionCaseless, &range));
        },
        [&] {
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = u_strFoldCase(folded.data(), int32_t(folded.size()),
                                           reinterpret_cast<const UChar*>(units.data()),
                                           int32_t(units.size()), U_FOLD_CASE_DEFAULT, &status);
            // The needle is folded again on each pass because KwStringFind is also handed its
            // needle unfolded each time.
            int32_t needle_length = u_strFoldCase(
                folded_needle.data(), int32_t(folded_needle.size()),
                reinterpret_cast<const UChar*>(needle_units.data()), int32_t(needle_units.size()),
                U_FOLD_CASE_DEFAULT, &status);
            // Folding can change the length, so the search is bounded by the lengths the two calls
            // returned, not by the buffer sizes.
            benchmark::DoNotOptimize(u_strFindFirst(folded.data(), length, folded_needle.data(),
                                                    needle_length));
        });
    KwValueRelease(text);
    KwValueRelease(needle);
}
BENCHMARK(BM_CaselessFindUtf16AgainstIcu)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
