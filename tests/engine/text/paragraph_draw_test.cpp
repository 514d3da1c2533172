// Tests of block and paragraph drawing through a context that records the calls that matter
// (clips, text, fills) and draws them too.
#include "text_model_fixture.h"

#include "base/text-style.h"
#include "render/graphics-context.h"
#include "stacks/stack.h"
#include "text/line.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Draws laid-out paragraphs into a 300 by 100 bitmap through a context that logs chosen calls
// before passing them on, then checks the logged geometry. A test picks a font, builds a paragraph
// under the field, sets its attributes, opens and lays it out, and draws it. The log is shared and
// keeps growing, so each test clears it just before the drawing it checks. Expected positions
// mostly come from measuring with the same fonts rather than from fixed pixel counts.
const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();

// One logged call. Text entries leave the rectangle empty and fill in x and y; the other kinds
// fill in the rectangle and leave x and y at 0.
struct Call {
    std::string what; // "clip", "narrow" (clipToRect), "text", "fill", "box" (drawRect)
    KwRectangle rect = {};
    float x = 0;
    int16_t y = 0;
};

// Each override logs first and forwards second, so a call that the base class makes back into an
// overridden method lands in the log after the call that caused it.
class RecordingContext : public KwGraphicsContext {
  public:
    explicit RecordingContext(KwGContextRef context) : KwGraphicsContext(context) {}
    void setClip(KwRectangle rect) override {
        calls.push_back({"clip", rect});
        KwGraphicsContext::setClip(rect);
    }
    void drawTextSubstring(float x, int16_t y, KwStringRef text, uint32_t start, uint32_t length,
                           KwFont* font, bool image, bool split, bool right_to_left) override {
        calls.push_back({"text", KwRectangle{}, x, y});
        KwGraphicsContext::drawTextSubstring(x, y, text, start, length, font, image, split,
                                             right_to_left);
    }
    void clipToRect(KwRectangle rect) override {
        calls.push_back({"narrow", rect});
        KwGraphicsContext::clipToRect(rect);
    }
    void drawRect(KwRectangle rect, bool inside) override {
        calls.push_back({"box", rect});
        KwGraphicsContext::drawRect(rect, inside);
    }
    void setForeground(const KwColor& color) override {
        // Colours go to a list of their own, so clearing the calls does not clear them.
        foregrounds.push_back(color);
        KwGraphicsContext::setForeground(color);
    }
    void fillRect(KwRectangle rect, bool inside) override {
        calls.push_back({"fill", rect});
        KwGraphicsContext::fillRect(rect, inside);
    }
    // Copies the calls of one kind in the order they were made. Index 0 is the earliest of that
    // kind, but the order between different kinds is lost.
    std::vector<Call> of(const std::string& what) const {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.what == what)
                found.push_back(call);
        return found;
    }
    std::vector<Call> calls;
    std::vector<KwColor> foregrounds;
};

class ParagraphDrawing : public FontsTest {
  protected:
    void SetUp() override {
        field_.setContentWidth(300);
        KwGContextRef pixels = nullptr;
        // A failed assertion in SetUp keeps the test body from running, so no test draws without a
        // context.
        ASSERT_TRUE(KwGContextCreate(300, 100, true, pixels));
        context_ = std::make_unique<RecordingContext>(pixels);
        // Only the test's own reference is dropped here. The context goes on drawing to the
        // bitmap, so it has to hold a reference itself.
        KwGContextRelease(pixels);
    }
    void TearDown() override {
        // The paragraph was opened with font_, so the field lets go of it before the font is
        // released.
        field_.setParagraphs(nullptr);
        KwFontRelease(font_);
    }
    // Has to run before openAndLayOut, which opens the paragraph with whatever font_ holds then.
    void useFont(uint16_t size) {
        KwFontRelease(font_);
        ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, size, font_));
        field_.setFont(font_);
    }
    // Makes this paragraph the field's list. The lengths divide the text into blocks: "boxbox"
    // with {3, 3} becomes two blocks of three characters.
    KwParagraph* paragraph(const char* text, std::vector<int32_t> lengths = {}) {
        KwParagraph* made = MakeParagraph(text, std::move(lengths));
        made->setOwner(&field_);
        field_.setParagraphs(made);
        return made;
    }
    // Attributes that affect measuring are set before this call, because the layout is computed
    // here.
    KwParagraph* openAndLayOut(KwParagraph* p) {
        p->open(font_);
        // The method returns a value, so it needs EXPECT: a googletest ASSERT compiles only in a
        // function returning void.
        EXPECT_TRUE(p->layout(true));
        return p;
    }
    // Draws the paragraph with its top at y, over the field's full 300-pixel width. The height is
    // asked for at each call, so it follows a change such as hiding the paragraph.
    void draw(KwParagraph* p, int16_t y = 0) {
        KwParagraphDrawRequest request = {};
        request.context = context_.get();
        request.y = y;
        request.content_width = 300;
        request.height = p->getHeight(0);
        request.hilite_width = 300;
        request.text_style = kKwTextStylePlain;
        p->draw(request);
    }
    float widthOf(const char* text) {
        return KwFontMeasureTextFloat(font_, KwSTR(text), kIdentity);
    }

    KwFont* font_ = nullptr;
    TestField field_;
    std::unique_ptr<RecordingContext> context_;
};

TEST_F(ParagraphDrawing, ASelectionInsideABlockDrawsItThreeTimesUnderThreeClips) {
    useFont(12);
    KwParagraph* p = openAndLayOut(paragraph("abcdef"));
    // Selects "cd", leaving "ab" on its left and "ef" on its right.
    p->setSelection(2, 4, false, false);
    context_->calls.clear();
    draw(p);
    std::vector<Call> texts = context_->of("text");
    std::vector<Call> clips = context_->of("clip");
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(clips.size(), 4u); // three strips, then the clip restored
    int32_t before = int32_t(widthOf("ab")), through = int32_t(widthOf("abcd"));
    int32_t whole = int32_t(widthOf("abcdef"));
    // The unselected strips come first, left then right, and the selected middle is drawn last.
    EXPECT_EQ(clips[0].rect.x, 0);
    EXPECT_EQ(clips[0].rect.width, before);
    EXPECT_EQ(clips[1].rect.x, through);
    // Both ends are truncated separately, which can move the difference by one: 40.2 and 27.9 are
    // 12.3 apart, but 40 - 27 is 13.
    EXPECT_NEAR(clips[1].rect.width, whole - through, 1);
    EXPECT_EQ(clips[2].rect.x, before);
    EXPECT_EQ(clips[2].rect.width, through - before);
    EXPECT_EQ(clips[3].rect.width, 300);
    // The highlight of the selected part comes first, under the text.
    std::vector<Call> fills = context_->of("fill");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].rect.x, before);
}

TEST_F(ParagraphDrawing, UnderlinesAreAsThickAsASixteenthOfTheAscentOneThicknessDown) {
    struct Case {
        uint16_t size;
        // The ascent is divided by 16 and rounded up: up to 16 gives 1, above 16 and up to 32
        // gives 2.
        uint16_t thickness;
    } cases[] = {{12, 1}, {24, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        useFont(12);
        // The vertical tab is the line break, at index 5, so the range 0 to 5 measured below
        // covers just "under".
        KwParagraph* p = paragraph("under\v");
        KwBlock* block = p->getBlocks();
        ASSERT_TRUE(block->setTextStyle(kKwTextStylePlain | kKwTextStyleUnderline));
        ASSERT_TRUE(block->setTextSize(c.size));
        openAndLayOut(p);
        // Confirms that the font really gives this case its thickness, so a different font fails
        // here and not in the drawing checks.
        ASSERT_EQ(uint16_t(std::ceil(KwFontGetAscent(block->getFont()) / 16)), c.thickness);
        context_->calls.clear();
        draw(p);
        std::vector<Call> texts = context_->of("text");
        std::vector<Call> fills = context_->of("fill");
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect.height, c.thickness);
        // With a thickness of 2 and text drawn at y, the line fills y + 2 up to y + 4.
        EXPECT_EQ(fills[0].rect.y, texts[0].y + c.thickness);
        // The line break is not underlined.
        EXPECT_EQ(fills[0].rect.width, int32_t(block->measureRange(nullptr, 0, 5)));
    }
}

// A link draws in its stack's link colour, underlined as the stack says; a stack without its
// own link attributes gives the global ones.
TEST_F(ParagraphDrawing, LinksTakeTheirStacksLinkColourAndUnderlining) {
    KwStack stack;
    field_.setOwner(&stack);
    useFont(12);
    KwParagraph* p = paragraph("link\v");
    ASSERT_TRUE(p->getBlocks()->setTextStyle(kKwTextStylePlain | kKwTextStyleLink));
    openAndLayOut(p);
    struct Case {
        // The order of the cases matters: the first needs a stack without attributes of its own,
        // and the second gives it some for good.
        KwColor own;
        bool underline;
    } cases[] = {{Kwlinkattributes.colors[0], true}, {{0x1111, 0x2222, 0x3333}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underline);
        if (!c.underline) {
            // Held by reference, so the two assignments change the stack itself.
            KwStack::KwLinkColors& own = stack.ensureOwnLinkAttributes();
            own.colors[0] = c.own;
            own.underline = 0;
        }
        context_->calls.clear();
        context_->foregrounds.clear();
        draw(p);
        ASSERT_FALSE(context_->foregrounds.empty());
        EXPECT_EQ(context_->foregrounds[0].red, c.own.red);
        EXPECT_EQ(context_->foregrounds[0].blue, c.own.blue);
        // With no selection or border here, the underline is the one fill expected.
        EXPECT_EQ(context_->of("fill").size(), c.underline ? 1u : 0u);
    }
    // The stack is local and is destroyed before TearDown runs, so the field must drop its
    // paragraph and owner here.
    field_.setParagraphs(nullptr);
    field_.setOwner(nullptr);
}

TEST_F(ParagraphDrawing, HiddenParagraphsDrawNothingAndLinesBelowTheClipOnlyTheirBorders) {
    useFont(12);
    KwParagraph* p = paragraph("text");
    ASSERT_TRUE(p->setBorderWidth(2));
    openAndLayOut(p);
    context_->calls.clear();
    draw(p, 200); // below the 100-pixel clip
    EXPECT_TRUE(context_->of("text").empty());
    EXPECT_EQ(context_->of("fill").size(), 4u); // top, left, right and bottom
    // Hidden after layout and drawn without a new one, so the drawing itself has to honour the
    // flag.
    ASSERT_TRUE(p->setHidden(true));
    context_->calls.clear();
    draw(p);
    // Looks at the whole log, so even a clip or a highlight would fail.
    EXPECT_TRUE(context_->calls.empty());
}

TEST_F(ParagraphDrawing, BoxedNeighboursDrawOneBoxWhoseInnerSidesAreClippedAway) {
    useFont(12);
    KwParagraph* p = paragraph("boxbox", {3, 3});
    for (int n : {0, 1}) {
        ASSERT_TRUE(BlockAt(*p, n)->setTextStyle(kKwTextStylePlain | kKwTextStyleBox));
        // The differing sizes keep the neighbours distinct although both are boxed.
        ASSERT_TRUE(BlockAt(*p, n)->setTextSize(n == 0 ? 12 : 13)); // two blocks
    }
    openAndLayOut(p);
    context_->calls.clear();
    draw(p);
    std::vector<Call> clips = context_->of("narrow");
    std::vector<Call> boxes = context_->of("box");
    ASSERT_EQ(clips.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    float split = BlockAt(*p, 1)->getX();
    // The first box keeps its left side and loses its right; the second the other way round.
    EXPECT_EQ(clips[0].rect.x, 0);
    // Both clips truncate the same split, so they meet without a gap: at 21.7 the first ends at 21
    // and the second starts there.
    EXPECT_EQ(clips[0].rect.x + clips[0].rect.width, int32_t(split));
    EXPECT_EQ(clips[1].rect.x, int32_t(split));
    EXPECT_EQ(clips[1].rect.x + clips[1].rect.width, 300);
    // A box starts one pixel left of its block, so a block at 0 gives -1.
    EXPECT_EQ(boxes[0].rect.x, -1);
    EXPECT_EQ(boxes[1].rect.x, int32_t(split) - 1);
}

} // namespace
