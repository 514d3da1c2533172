// Text measured through the engine's fonts: 10^5 words of mixed text cut into runs and measured
// through the font list and the measuring cache, beside HarfBuzz shaping the same words directly
// with the same FreeType face. The target is within 1.5× of the shaping.
#include "graphics-bench-support.h"

#include "app/engine-services.h"
#include "text/font.h"

#include "harfbuzz-peer.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWords = 100000, kVocabulary = 3000;
constexpr uint16_t kSize = 12;

// Words of 1 to 12 letters (capitals, accented letters, digits and punctuation among them),
// drawn with the skew of real text: a few words often, most rarely. Each but the first follows a
// space, as the runs cut them.
std::vector<std::u16string> MakeWords() {
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   u"\u00e9\u00e8\u00fc\u00f1\u00e70123456789,.;'-";
    std::mt19937 random(59);
    std::vector<std::u16string> vocabulary(kVocabulary);
    for (std::u16string& word : vocabulary) {
        size_t length = 1 + random() % 12;
        for (size_t i = 0; i < length; i++)
            word += letters[random() % letters.size()];
    }
    std::vector<std::u16string> words;
    for (int i = 0; i < kWords; i++) {
        // Rank r with the chance 1 / r, roughly.
        double u = std::uniform_real_distribution<double>(0, 1)(random);
        size_t rank = size_t(std::pow(double(kVocabulary), u)) - 1;
        words.push_back((i == 0 ? u"" : u" ") + vocabulary[rank % kVocabulary]);
    }
    return words;
}

const std::vector<std::u16string>& Words() {
    static const std::vector<std::u16string> words = MakeWords();
    return words;
}

// Warm: every word is in the measuring cache after the first pass. Cold: the cache is emptied
// before each pass, so each word of the vocabulary is shaped once in it.
void FontListMeasure(benchmark::State& state, bool cold) {
    std::u16string joined;
    for (const std::u16string& word : Words())
        joined += word;
    KwStringRef text;
    KwFont* font;
    if (!KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(joined.data()),
                                 uindex_t(joined.size()), text) ||
        !KwFontCreate(KwNAME("DejaVu Sans"), 0, kSize, font))
        return state.SkipWithError("no text or font");
    KwGAffineTransform identity = KwGAffineTransformMakeIdentity();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            KwGTextCacheFlush();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(KwFontMeasureTextFloat(font, text, identity));
    }
    state.SetItemsProcessed(state.iterations() * kWords);
    KwFontRelease(font);
    KwValueRelease(text);
}

void HarfBuzzShape(benchmark::State& state) {
    HarfBuzzShapeTexts(state, Words(), kSize);
    state.SetItemsProcessed(state.iterations() * kWords);
}

} // namespace

BENCHMARK_CAPTURE(FontListMeasure, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FontListMeasure, cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzShape)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return KwGraphicsBenchMain(argc, argv, [] {
        KwEngineInstallServices();
        KwFontInitialize();
    });
}
