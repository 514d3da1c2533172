// Paragraph layout: 1 MB of prose laid out into lines 400 pixels wide (as a field's paragraphs of
// about 1 KB, and as one paragraph), and 10^5 points hit-tested on the laid-out text, beside
// HarfBuzz shaping the same text with the same FreeType face. The target is layout within 3× of
// the shaping.
#include "graphics-bench-support.h"

#include "app/engine-services.h"
#include "text/field.h"
#include "text/font.h"
#include "text/line.h"
#include "text/paragraph.h"

#include "harfbuzz-peer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Generates repeatable pseudo-random prose, links it into a field as a ring of paragraphs, and
// times laying it out and finding the text under random points. HarfBuzz shapes the same generated
// paragraphs for comparison. Generation and setup stay outside the timed loops. A hit test depends
// on an earlier layOut, which records where each paragraph starts vertically.
constexpr size_t kTextUnits = 1 << 20, kParagraphUnits = 1024;
constexpr int kHits = 100000, kVocabulary = 3000;
constexpr int32_t kWidth = 400;
constexpr uint16_t kSize = 12;

// Words of 1 to 12 letters drawn with the skew of real text, joined by spaces, cut into
// paragraphs at the first space after every kParagraphUnits units.
std::vector<std::u16string> MakeParagraphs(size_t paragraph_units) {
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   u"\u00e9\u00e8\u00fc\u00f1\u00e70123456789,.;'-";
    std::mt19937 random(61);
    std::vector<std::u16string> vocabulary(kVocabulary);
    for (std::u16string& word : vocabulary) {
        size_t length = 1 + random() % 12;
        for (size_t i = 0; i < length; i++)
            word += letters[random() % letters.size()];
    }
    std::vector<std::u16string> paragraphs(1);
    size_t total = 0;
    while (total < kTextUnits) {
        // Raising the vocabulary size to a uniform power favours low indices: u = 0 gives word 0,
        // u = 0.5 gives 3000^0.5 = 54.7, so word 53. Word 0 alone takes about 9% of the draws.
        double u = std::uniform_real_distribution<double>(0, 1)(random);
        const std::u16string& word = vocabulary[(size_t(std::pow(double(kVocabulary), u)) - 1) %
                                                kVocabulary];
        std::u16string& paragraph = paragraphs.back();
        if (!paragraph.empty())
            paragraph += u' ';
        paragraph += word;
        total += word.size() + 1;
        // The test on total avoids leaving an empty paragraph at the end. Since total counts a
        // space for the first word too, it exceeds the size of a lone paragraph, so a limit of
        // kTextUnits never splits the text.
        if (paragraph.size() >= paragraph_units && total < kTextUnits)
            paragraphs.emplace_back();
    }
    return paragraphs;
}

class BenchField : public KwField {
  public:
    KwCardControl* cloneControl() const override { return nullptr; }
};

// A field holding the paragraphs, open in the pinned sans-serif face.
class LaidOutText {
  public:
    explicit LaidOutText(size_t paragraph_units) {
        KwFontCreate(KwNAME("DejaVu Sans"), 0, kSize, font_);
        field_.setFont(font_);
        field_.setContentWidth(kWidth);
        for (const std::u16string& text : MakeParagraphs(paragraph_units)) {
            KwParagraph* paragraph = new KwParagraph;
            KwStringRef string = nullptr;
            KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(text.data()),
                                    uindex_t(text.size()), string);
            paragraph->setText(string);
            KwValueRelease(string);
            paragraph->setOwner(&field_);
            // The paragraphs form a ring, so the one before the first is the last: each new
            // paragraph is appended in text order without a walk.
            if (KwParagraph* first = field_.getParagraphs())
                first->previousParagraph()->insertAfter(paragraph);
            else
                field_.setParagraphs(paragraph);
            paragraph->open(font_);
        }
    }
    ~LaidOutText() {
        // The paragraphs were opened with font_, so they are detached before the font is released.
        field_.setParagraphs(nullptr);
        KwFontRelease(font_);
    }
    // Lays every paragraph out; answers the number of lines.
    size_t layOut() {
        size_t lines = 0;
        forEach([&](KwParagraph* paragraph) {
            paragraph->layout(true);
            KwLine* first = paragraph->getLines();
            KwLine* line = first;
            // Lines form a ring as well; the walk ends on returning to the first, and a paragraph
            // needs at least one line.
            do {
                lines++;
                line = line->nextLine();
            } while (line != first);
        });
        // Running sums of the heights give each paragraph's top: heights 30, 15 and 45 give tops
        // 0, 30 and 45 and a total of 90.
        tops_.clear();
        int32_t top = 0;
        forEach([&](KwParagraph* paragraph) {
            tops_.push_back(top);
            top += paragraph->getHeight(0);
        });
        height_ = top;
        return lines;
    }
    // The index under the point, through the paragraph whose band holds y.
    int32_t hit(int32_t x, int32_t y) {
        // Finds the last top not below y. With tops 0, 30 and 45, y = 30 gives upper_bound 2 and
        // so paragraph 1. y must not be negative, or the subtraction wraps, and layOut must have
        // filled tops_.
        size_t n = size_t(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin()) - 1;
        int32_t start = 0, end = 0;
        paragraphAt(n)->hitTest(x, y - tops_[n], 0, false, false, start, end);
        return start;
    }
    int32_t height() const { return height_; }

  private:
    // Visits the ring once and rebuilds paragraphs_ on the way, which lets hit reach a paragraph
    // by index. The field must hold at least one paragraph; MakeParagraphs starts with one.
    template <typename F> void forEach(F each) {
        KwParagraph* first = field_.getParagraphs();
        KwParagraph* paragraph = first;
        paragraphs_.clear();
        do {
            paragraphs_.push_back(paragraph);
            each(paragraph);
            paragraph = paragraph->nextParagraph();
        } while (paragraph != first);
    }
    KwParagraph* paragraphAt(size_t n) const { return paragraphs_[n]; }

    BenchField field_;
    KwFont* font_ = nullptr;
    std::vector<int32_t> tops_;
    std::vector<KwParagraph*> paragraphs_;
    int32_t height_ = 0;
};

void Layout(benchmark::State& state, size_t paragraph_units) {
    LaidOutText text(paragraph_units);
    size_t lines = 0;
    for (auto _ : state)
        lines = text.layOut();
    state.counters["lines"] = double(lines);
    // Two bytes per UTF-16 unit, the same count as HarfBuzzShape reports, so the two rates compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextUnits) * 2);
}

void HitTest(benchmark::State& state) {
    LaidOutText text(kParagraphUnits);
    // Must precede the choice of points: height() is 0 until then, and the modulo below would
    // divide by zero.
    text.layOut();
    std::mt19937 random(7);
    std::vector<std::pair<int32_t, int32_t>> points(kHits);
    // x runs from -20 to 419, so some points miss the 400-pixel column on either side, while y
    // stays within the laid-out height.
    for (auto& point : points)
        point = {int32_t(random() % (kWidth + 40)) - 20, int32_t(random() % text.height())};
    for (auto _ : state) {
        int64_t sum = 0;
        for (auto [x, y] : points)
            sum += text.hit(x, y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}

void HarfBuzzShape(benchmark::State& state) {
    // The generator's fixed seed yields the same paragraphs as the field gets, and they are built
    // once, before timing starts.
    HarfBuzzShapeTexts(state, MakeParagraphs(kParagraphUnits), kSize);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextUnits) * 2);
}

} // namespace

BENCHMARK_CAPTURE(Layout, paragraphs, kParagraphUnits)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Layout, one_paragraph, kTextUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(HitTest)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzShape)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return KwGraphicsBenchMain(argc, argv, [] {
        KwEngineInstallServices();
        KwFontInitialize();
    });
}
