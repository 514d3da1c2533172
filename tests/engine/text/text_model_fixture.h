// What the paragraph and block tests share: a field double, an image double, and paragraphs built
// from text with blocks of given ranges.
#pragma once

#include "fonts_fixture.h"
#include "text/block-image.h"
#include "text/block.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <string>
#include <utility>
#include <vector>

// A field with no card data: its paragraphs are what the test gives it. Image sources name the
// test's images by their map key.
class TestField : public KwField {
  public:
    TestField() = default;
    KwCardControl* cloneControl() const override { return nullptr; }
    KwObject* resolveImageSource(KwStringRef source) override;
    std::vector<std::pair<std::string, KwObject*>> images;
};

// An image control of a fixed size that counts how often text opened it.
class TestImage : public KwCardControl, public KwBlockImage {
  public:
    TestImage(uint16_t width, uint16_t height) : width_(width), height_(height) {}
    KwObjectTypeCode getType() const override { return kKwObjectTypeImage; }
    const char* getTypeName() const override { return "image"; }
    KwCardControl* cloneControl() const override { return nullptr; }
    uint16_t getImageWidth() const override { return width_; }
    uint16_t getImageHeight() const override { return height_; }
    void openInText() override { opens++; }
    void closeInText() override { opens--; }
    void addReferrer(KwObject* referrer) override { referrers.push_back(referrer); }

    int opens = 0;
    std::vector<KwObject*> referrers;

  private:
    uint16_t width_, height_;
};

inline KwObject* TestField::resolveImageSource(KwStringRef source) {
    for (auto& [name, image] : images)
        if (TextOf(source) == name)
            return image;
    return nullptr;
}

// A lone paragraph of the text with the blocks' lengths in order (one block over all without).
inline KwParagraph* MakeParagraph(const char* text, std::vector<int32_t> lengths = {}) {
    KwParagraph* paragraph = new KwParagraph;
    Owned<__KwString> string(MakeString(text));
    EXPECT_TRUE(paragraph->setText(string.get()));
    if (lengths.empty())
        return paragraph;
    KwBlock* block = paragraph->getBlocks();
    int32_t index = 0;
    for (size_t i = 0; i < lengths.size(); i++) {
        if (i != 0) {
            KwBlock* next = block->split(index);
            EXPECT_NE(next, nullptr);
            block = next;
        }
        block->setRange(index, lengths[i]);
        index += lengths[i];
    }
    return paragraph;
}

// Each block's [index, end) in order.
inline std::vector<std::pair<int32_t, int32_t>> RangesOf(const KwParagraph& paragraph) {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    KwBlock* first = paragraph.getBlocks();
    if (first == nullptr)
        return ranges;
    KwBlock* block = first;
    do {
        ranges.emplace_back(block->getIndex(), block->getEnd());
        block = block->nextBlock();
    } while (block != first);
    return ranges;
}

// The block at position n of the paragraph's ring.
inline KwBlock* BlockAt(const KwParagraph& paragraph, int n) {
    KwBlock* block = paragraph.getBlocks();
    while (n-- > 0)
        block = block->nextBlock();
    return block;
}

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// A test field 400 pixels wide in the pinned sans-serif face at 12 pixels, for the caret and
// pointer tests; widthOf measures text in that face.
class FieldTextTest : public FontsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 12, font_));
        field_.setFont(font_);
        field_.setContentWidth(400);
    }
    void TearDown() override {
        field_.setParagraphs(nullptr);
        KwFontRelease(font_);
    }
    int32_t widthOf(const char* text) {
        return int32_t(KwFontMeasureTextFloat(font_, KwSTR(text), KwGAffineTransformMakeIdentity()));
    }

    KwFont* font_ = nullptr;
    TestField field_;
};
