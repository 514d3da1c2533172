// "char i of x" for every i, each fetch with its own iterator as a script loop makes it, over
// native, Cyrillic and mixed text (combining marks and surrogate pairs), beside the same loop over
// native text of the length: 10x the length should take about 10x the time.
#include "bench-support.h"
#include "foundation/side-by-side.h"

#include <string>

namespace {

enum TextKind { kNative, kCyrillic, kMixed };

KwStringRef MakeText(TextKind kind, int64_t characters) {
    std::u16string units;
    for (int64_t i = 0; i < characters; i++) {
        if (kind == kNative)
            units += char16_t('a' + i % 26);
        else if (kind == kCyrillic)
            units += char16_t(0x0430 + i % 32);
        else if (i % 50 == 0)
            units += u"\U0001F600";
        else if (i % 10 == 0)
            units += u"\u0435\u0301"; // one character of two units
        else
            units += char16_t(0x0430 + i % 32);
    }
    KwStringRef text;
    KwStringCreateWithChars(units.data(), uindex_t(units.size()), text);
    return text;
}

uindex_t FetchEveryCharacter(KwStringRef text, int64_t characters) {
    uindex_t total = 0;
    for (int64_t i = 0; i < characters; i++) {
        KwTextChunkIterator* chars = KwTextChunkIteratorCreate(
            text, nullptr, kKwTextUnitCharacter, nullptr, nullptr, kKwStringOptionExact);
        chars->advance(uindex_t(i + 1));
        total += chars->chunkLength();
        delete chars;
    }
    return total;
}

void BM_EveryCharacter(benchmark::State& state) {
    TextKind kind = TextKind(state.range(0));
    int64_t characters = state.range(1);
    KwStringRef text = MakeText(kind, characters);
    KwStringRef native = MakeText(kNative, characters);
    KwBenchSideBySide(
        state, characters,
        [&] { benchmark::DoNotOptimize(FetchEveryCharacter(text, characters)); },
        [&] { benchmark::DoNotOptimize(FetchEveryCharacter(native, characters)); });
    KwValueRelease(text);
    KwValueRelease(native);
}
BENCHMARK(BM_EveryCharacter)
    ->ArgNames({"kind", "chars"})
    ->ArgsProduct({{kNative, kCyrillic, kMixed}, {4000, 40000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv);
}
