// Tests of blocks: ranges and splits, file versions, attributes and merging, fonts, metrics of
// text and image blocks, widths, and the caret inside a block.
#include "text_model_fixture.h"

#include "base/text-style.h"
#include "stacks/stack_test_support.h"
#include "text/font.h"

#include <memory>

namespace {

// Builds blocks either bare or inside a paragraph owned by a test field, and checks what they
// report about ranges, attributes, fonts and geometry. Tests that need fonts, images or widths
// open the paragraph first, because opening gives each block its font and image, and close it
// before the paragraph is destroyed. Tests of attributes and ranges work on unopened blocks. The
// final test leaves the fixture behind and looks up images on a real stack.
const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();

// One font serves as the field's font, as the argument to open, and as the yardstick for expected
// widths and metrics.
class Blocks : public FontsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 12, font_));
        field_.setFont(font_);
    }
    void TearDown() override { KwFontRelease(font_); }

    // A paragraph of the field, closed.
    KwParagraph* fieldParagraph(const char* text, std::vector<int32_t> lengths = {}) {
        // The lengths cut the text into consecutive blocks: {2, 2} over "abcd" gives one block
        // from 0 to 2 and one from 2 to 4. The caller owns the paragraph.
        KwParagraph* paragraph = MakeParagraph(text, std::move(lengths));
        // Opening resolves image sources through the owner, so it has to be set before then.
        paragraph->setOwner(&field_);
        return paragraph;
    }

    KwFont* font_ = nullptr;
    TestField field_;
};

// Doubled, 32767 is 65534 and still fits in 16 bits, while 32768 becomes 65536 and does not.
// Either the index or the length going over is enough to ask for the later version, as 40000 with
// a length of 1 shows.
TEST_F(Blocks, MinimumFileVersionFollowsTheDoubledIndexAndLength) {
    struct Case {
        int32_t index, length;
        uint32_t version;
    } cases[] = {
        {0, 0, 2400}, {32767, 32767, 2400}, {32768, 0, 8100}, {0, 32768, 8100}, {40000, 1, 8100}};
    KwBlock block(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "+" << c.length);
        block.setRange(c.index, c.length);
        EXPECT_EQ(block.getMinimumFileVersion(), c.version);
    }
}

TEST_F(Blocks, SplitCopiesTheAttributesAndAnEmptyImageCopyLosesThem) {
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abcdef"));
    KwBlock* block = paragraph->getBlocks();
    KwBlockColor red = {0xFFFF, 0, 0};
    ASSERT_TRUE(block->setTextColor(&red));
    ASSERT_TRUE(block->setTextStyle(0x57));
    // The block keeps 0 to 2 and the returned one takes 2 to 6, already linked into the paragraph.
    KwBlock* second = block->split(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RangesOf(*paragraph), (Ranges{{0, 2}, {2, 6}}));
    ASSERT_NE(second->getTextColor(), nullptr);
    EXPECT_NE(second->getTextColor(), block->getTextColor()); // a colour of its own
    EXPECT_EQ(second->getTextColor()->red, 0xFFFF);
    EXPECT_TRUE(second->sameAs(*block, false));

    // An image block split at its start hands the whole range to the copy; split at its end, the
    // empty copy is no image.
    std::unique_ptr<KwParagraph> pictured(MakeParagraph("x"));
    KwBlock* image = pictured->getBlocks();
    ASSERT_TRUE(image->setImageSource(KwSTR("logo")));
    // The picture's one character goes to the copy, and the original is left empty at the start.
    KwBlock* whole = image->split(0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getIndex(), 0);
    EXPECT_EQ(whole->getLength(), 1);
    EXPECT_TRUE(whole->isImage());
    // The cut falls at the end of the range, so here the new block is the empty one and has its
    // attribute flags stripped.
    KwBlock* empty = whole->split(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isImage());
    EXPECT_EQ(empty->getFlags() & kKwBlockAttributeFlags, 0u);
}

TEST_F(Blocks, SettersKeepTheBitsAndClearingTheLastAttributeFreesTheRecord) {
    KwBlock block(nullptr);
    KwBlockColor blue = {0, 0, 0x8080};
    ASSERT_TRUE(block.setBackgroundColor(&blue));
    ASSERT_TRUE(block.setTextShift(-2));
    ASSERT_TRUE(block.setMetadata(KwSTR("note")));
    // The whole flag word is compared, so a stray bit from any setter would fail too.
    EXPECT_EQ(block.getFlags(), kKwBlockFlagInMemory | kKwBlockFlagBackgroundColor |
                                    kKwBlockFlagTextShift | kKwBlockFlagMetadata);
    EXPECT_EQ(block.getTextShift(), -2);
    EXPECT_EQ(TextOf(block.getMetadata()), "note");
    // A null colour or metadata, and a shift of zero, mean unset: each clears its flag along with
    // the value.
    ASSERT_TRUE(block.setBackgroundColor(nullptr));
    ASSERT_TRUE(block.setTextShift(0));
    EXPECT_EQ(block.getBackgroundColor(), nullptr);
    EXPECT_EQ(block.getTextShift(), 0);
    ASSERT_TRUE(block.setMetadata(nullptr));
    EXPECT_EQ(block.getFlags(), kKwBlockFlagInMemory);
    EXPECT_EQ(TextOf(block.getMetadata()), ""); // unset reads as empty
}

TEST_F(Blocks, SameAsComparesAttributesAndTheStatesUnlessIgnored) {
    KwBlock plain(nullptr), flagged(nullptr), linked(nullptr), other_link(nullptr);
    flagged.setFlagged(true);
    ASSERT_TRUE(linked.setLinkText(KwSTR("a")));
    ASSERT_TRUE(other_link.setLinkText(KwSTR("b")));
    EXPECT_FALSE(plain.sameAs(flagged, false));
    // The second argument leaves the flagged state out of the comparison. Link text and level
    // still count, as the checks below show.
    EXPECT_TRUE(plain.sameAs(flagged, true));
    EXPECT_FALSE(linked.sameAs(other_link, true));
    ASSERT_TRUE(other_link.setLinkText(KwSTR("a")));
    EXPECT_TRUE(linked.sameAs(other_link, false));
    plain.setLevel(1);
    EXPECT_FALSE(plain.sameAs(flagged, true));
    // Image blocks never merge, even with themselves.
    KwBlock image(nullptr);
    ASSERT_TRUE(image.setImageSource(KwSTR("logo")));
    EXPECT_FALSE(image.sameAs(image, true));
}

TEST_F(Blocks, OpenTakesTheFieldFontOrMakesOneFromTheBlocksAttributes) {
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("abcd", {2, 2}));
    KwBlock* first = BlockAt(*paragraph, 0);
    KwBlock* sized = BlockAt(*paragraph, 1);
    // Size, style and font name are all set, so nothing is left for this block to take from the
    // field's font.
    ASSERT_TRUE(sized->setTextSize(20));
    ASSERT_TRUE(sized->setTextStyle(0x57)); // bold
    ASSERT_TRUE(sized->setTextFont(KwNAME("DejaVu Sans")));
    paragraph->open(font_);
    // The same pointer, not an equal font: a block without font attributes shares the field's.
    EXPECT_EQ(first->getFont(), font_);
    ASSERT_NE(sized->getFont(), nullptr);
    EXPECT_EQ(KwFontGetSize(sized->getFont()), 20);
    EXPECT_EQ(KwFontGetStyle(sized->getFont()), kKwFontStyleBold);
    // A new field font reaches the plain block only.
    KwFont* larger;
    ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 18, larger));
    // True because the first block changed font. The sized block alone returns false below.
    EXPECT_TRUE(paragraph->recomputeFonts(larger));
    EXPECT_EQ(first->getFont(), larger);
    EXPECT_EQ(KwFontGetSize(sized->getFont()), 20);
    EXPECT_FALSE(sized->recomputeFont(larger));
    paragraph->close();
    EXPECT_EQ(first->getFont(), nullptr);
    EXPECT_EQ(sized->getFont(), nullptr);
    // Released only after closing, since until then the first block points at it.
    KwFontRelease(larger);
}

// A block that sets only its size, in a field on which nothing sets a style, is plain: the unset
// style does not ask for a condensed face.
TEST_F(Blocks, ABlockOfItsOwnSizeWithNoStyleAnywhereIsPlain) {
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("abcd", {2, 2}));
    KwBlock* sized = BlockAt(*paragraph, 1);
    ASSERT_TRUE(sized->setTextSize(20));
    paragraph->open(font_);
    ASSERT_NE(sized->getFont(), nullptr);
    EXPECT_EQ(KwFontGetSize(sized->getFont()), 20);
    EXPECT_EQ(KwFontGetStyle(sized->getFont()), 0);
    paragraph->close();
}

TEST_F(Blocks, WidthLeavesOutAFinalLineBreakAndTab) {
    // Four characters: "a", "b", a tab and the line break 0x0B.
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("ab\t\x0b"));
    paragraph->open(font_);
    KwBlock* block = paragraph->getBlocks();
    Owned<__KwString> ab(MakeString("ab"));
    float expected = KwFontMeasureTextFloat(font_, ab.get(), kIdentity);
    // A zero width would let the comparisons below pass without proving anything.
    ASSERT_GT(expected, 0);
    // Over 0 to 4 the break is dropped first and then the tab before it; over 0 to 3 only the tab
    // is. Both leave the width of "ab".
    EXPECT_FLOAT_EQ(block->measureRange(nullptr, 0, 4), expected);
    EXPECT_FLOAT_EQ(block->measureRange(nullptr, 0, 3), expected);
    EXPECT_FLOAT_EQ(block->getWidth(nullptr), expected);
    EXPECT_EQ(block->measureRange(nullptr, 0, 0), 0);
    int32_t after_break = 0;
    EXPECT_TRUE(block->findLineBreak(after_break));
    // The index reported is the one past the break: the break sits at 3, so 4.
    EXPECT_EQ(after_break, 4);
    paragraph->close();
}

TEST_F(Blocks, ImageBlocksMeasureAndHitTestByTheirImage) {
    TestImage image(20, 30);
    // The name under which the field hands out this image when the block's source is resolved.
    field_.images.emplace_back("logo", &image);
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("ab", {1, 1}));
    KwBlock* block = BlockAt(*paragraph, 1);
    ASSERT_TRUE(block->setImageSource(KwSTR("logo")));
    ASSERT_TRUE(block->setTextShift(3));
    paragraph->open(font_);
    ASSERT_EQ(block->getImage(), &image);
    EXPECT_EQ(image.opens, 1);
    EXPECT_EQ(image.referrers, std::vector<KwObject*>{&field_});
    // The ascent follows the image's height of 30, not the font, unlike the block with a missing
    // image in the next test.
    EXPECT_EQ(block->getAscent(), 30 - 1);
    EXPECT_EQ(block->getDescent(), 3);
    EXPECT_EQ(block->getLeading(), 2);
    EXPECT_EQ(block->getWidth(nullptr), 20);
    block->setX(100);
    // The image spans 100 to 120, so its middle is 110: left of it the hit gives the index before
    // the image, from it onwards the one after. With left_edge set the index before is kept, even
    // at 125.
    struct Case {
        float x;
        bool left_edge;
        int32_t index;
    } cases[] = {
        {100, false, 1}, {109.9f, false, 1}, {110, false, 2}, {125, false, 2}, {125, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(block->getIndexAtX(c.x, c.left_edge, false, false), c.index);
    }
    // Passing true makes the block drop its pointer as well as report the use, so the close that
    // follows has no image to act on.
    EXPECT_TRUE(paragraph->usesImage(&image, true));
    EXPECT_EQ(block->getImage(), nullptr);
    paragraph->close();
    EXPECT_EQ(image.opens, 1); // forgotten: the image was not closed through the block
}

TEST_F(Blocks, AnImageSourceThatNamesNoImageLeavesTheFontsMetrics) {
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("a"));
    KwBlock* block = paragraph->getBlocks();
    ASSERT_TRUE(block->setImageSource(KwSTR("missing")));
    ASSERT_TRUE(block->setTextShift(3));
    paragraph->open(font_);
    EXPECT_EQ(block->getImage(), nullptr);
    // The shift moves 3 units from ascent to descent, so their sum stays the font's own.
    EXPECT_FLOAT_EQ(block->getAscent(), KwFontGetAscent(font_) - 3);
    EXPECT_FLOAT_EQ(block->getDescent(), KwFontGetDescent(font_) + 3);
    EXPECT_FLOAT_EQ(block->getLeading(), KwFontGetLeading(font_));
    paragraph->close();
}

TEST_F(Blocks, CaretAndHitTestingRunFromTheRightInARightToLeftBlock) {
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("abc"));
    paragraph->open(font_);
    KwBlock* block = paragraph->getBlocks();
    float width = block->getWidth(nullptr);
    // The width of "a" alone, whose middle is where a hit changes from index 0 to 1.
    float a = block->measureRange(nullptr, 0, 1);
    // An x other than zero shows that positions include the block's own offset.
    block->setX(10);
    EXPECT_FLOAT_EQ(block->getCursorX(0), 10);
    EXPECT_FLOAT_EQ(block->getCursorX(1), 10 + a);
    EXPECT_FLOAT_EQ(block->getCursorX(3), 10 + width);
    EXPECT_EQ(block->getIndexAtX(10 + a / 2 - 0.5f, false, false, false), 0);
    EXPECT_EQ(block->getIndexAtX(10 + a / 2 + 0.5f, false, false, false), 1);
    EXPECT_EQ(block->getIndexAtX(1000, false, false, false), 3);
    // An odd level runs right to left: index 0 moves to the right edge at 10 + width, and index 3
    // to the left edge at 10. The hit tests below mirror those above.
    block->setLevel(1);
    EXPECT_FLOAT_EQ(block->getCursorX(0), 10 + width);
    EXPECT_FLOAT_EQ(block->getCursorX(1), 10 + width - a);
    EXPECT_FLOAT_EQ(block->getCursorX(3), 10);
    EXPECT_EQ(block->getIndexAtX(10 + width - a / 2 + 0.5f, false, false, false), 0);
    EXPECT_EQ(block->getIndexAtX(10 + width - a / 2 - 0.5f, false, false, false), 1);
    paragraph->close();
}

TEST_F(Blocks, ALineEndHitStaysBeforeTheNextBlock) {
    std::unique_ptr<KwParagraph> paragraph(fieldParagraph("abcd", {2, 2}));
    paragraph->open(font_);
    KwBlock* first = BlockAt(*paragraph, 0);
    KwBlock* last = BlockAt(*paragraph, 1);
    EXPECT_EQ(first->getIndexAtX(1000, false, false, false), 2);
    // Index 2 is also where the next block starts, so a line-end hit steps back to 1. The last
    // block has nothing after it and keeps 4.
    EXPECT_EQ(first->getIndexAtX(1000, false, true, false), 1);
    EXPECT_EQ(last->getIndexAtX(1000, false, true, false), 4); // the paragraph's end stays
    paragraph->close();
}

TEST_F(Blocks, StepsPassOverEmptyBlocks) {
    // The blocks cover 0 to 1, 1 to 1 and 1 to 3. Stepping on from index 0 reaches 1, where the
    // empty block also starts, yet the last block is returned.
    std::unique_ptr<KwParagraph> paragraph(MakeParagraph("abc", {1, 0, 2}));
    KwBlock* first = BlockAt(*paragraph, 0);
    KwBlock* last = BlockAt(*paragraph, 2);
    int32_t index = 0;
    EXPECT_EQ(first->advance(index), last);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(last->retreat(index), first);
    EXPECT_EQ(index, 0);
    // At either end of the paragraph there is no further block, and the step returns null.
    EXPECT_EQ(first->retreat(index), nullptr);
    index = 3;
    EXPECT_EQ(last->advance(index), nullptr);
}

} // namespace

namespace {

// The field finds a block's image on its stack by id or by name.
TEST(FieldImages, AnImageSourceIsAnIdOrAName) {
    KwStack stack;
    // Creating the button first shows that the search by name passes over controls that are not
    // images instead of stopping at the first match.
    Name(*AddControl(stack), "logo"); // a button by the same name comes first
    TestImage* image = AddControl<TestImage>(stack, uint16_t(20), uint16_t(30));
    Name(*image, "logo");
    TestField field;
    field.setOwner(&stack);
    Owned<__KwString> id(MakeString(std::to_string(image->getId()).c_str()));
    // Names match whatever their case, and an id is given as decimal text. A source that matches
    // nothing, "0" or the empty string gives null.
    struct Case {
        KwStringRef source;
        KwObject* found;
    } cases[] = {{KwSTR("logo"), image},    {id.get(), image},     {KwSTR("LOGO"), image},
                 {KwSTR("other"), nullptr}, {KwSTR("0"), nullptr}, {kKwEmptyString, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(TextOf(c.source));
        // The qualified name calls KwField's own lookup directly, whatever a derived class
        // overrides.
        EXPECT_EQ(field.KwField::resolveImageSource(c.source), c.found);
    }
    // The field is detached from the stack before either goes out of scope.
    field.setOwner(nullptr);
}

} // namespace
