// The paragraph test scenes: wrapped and selected text, alignments, tab stops, right-to-left text,
// lists with their labels, and borders with padding, a background and decorated runs; and fields
// drawn whole: their frames, margins, alignment and scrolled text.
#include "text-scenes.h"

#include "base/text-style.h"
#include "exec/exec-context.h"
#include "text/field-range.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/font.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

class SceneField : public KwField {
  public:
    KwCardControl* cloneControl() const override { return nullptr; }
};

// A field of paragraphs in the pinned sans-serif face, laid out in the scene's width and drawn
// one under the other from (4, 4).
class Scene {
  public:
    explicit Scene(int32_t width) {
        if (KwFontCreate(KwNAME("DejaVu Sans"), 0, 13, font_))
            field_.setFont(font_);
        field_.setContentWidth(width);
        field_.setFlag(false, kKwFieldFlagFixedLineHeight);
    }
    ~Scene() {
        field_.setParagraphs(nullptr);
        KwFontRelease(font_);
    }
    SceneField& field() { return field_; }

    KwParagraph* add(const std::u16string& text) {
        KwParagraph* paragraph = new KwParagraph;
        KwStringRef string = nullptr;
        if (KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(text.data()),
                                    uindex_t(text.size()), string)) {
            paragraph->setText(string);
            KwValueRelease(string);
        }
        paragraph->setOwner(&field_);
        if (KwParagraph* first = field_.getParagraphs())
            first->previousParagraph()->insertAfter(paragraph);
        else
            field_.setParagraphs(paragraph);
        return paragraph;
    }

    // Opens and lays out every paragraph, once.
    void layOut() {
        if (laid_out_)
            return;
        laid_out_ = true;
        KwParagraph* first = field_.getParagraphs();
        KwParagraph* paragraph = first;
        do {
            paragraph->open(font_);
            paragraph->layout(true);
            paragraph = paragraph->nextParagraph();
        } while (paragraph != first);
    }

    void draw(KwContext& context) {
        layOut();
        KwParagraph* first = field_.getParagraphs();
        KwParagraph* paragraph = first;
        int16_t y = 4;
        do {
            KwParagraphDrawRequest request = {};
            request.context = &context;
            request.x = 4;
            request.y = y;
            request.content_width = field_.getContentWidth();
            request.height = paragraph->getHeight(0);
            request.hilite_left = 4;
            request.hilite_width = field_.getContentWidth();
            request.text_style = kKwTextStylePlain;
            paragraph->draw(request);
            y = int16_t(y + request.height);
            paragraph = paragraph->nextParagraph();
        } while (paragraph != first);
    }

  private:
    SceneField field_;
    KwFont* font_ = nullptr;
    bool laid_out_ = false;
};

void DrawPlain(KwContext& context) {
    Scene scene(232);
    KwParagraph* p =
        scene.add(u"The quick brown fox jumps over the lazy dog, and the dog sleeps on in the sun.");
    scene.add(u"A second paragraph: one line.");
    // A selection from the middle of the first line into the second.
    p->setSelection(10, 30, false, false);
    scene.draw(context);
}

void DrawAligned(KwContext& context) {
    Scene scene(232);
    const char16_t* text = u"Words laid out in a narrow field, aligned.";
    for (uint8_t align : {3, 1, 2})
        scene.add(text)->setTextAlign(align);
    scene.draw(context);
}

void DrawTabbed(KwContext& context) {
    Scene scene(232);
    const uint16_t stops[] = {60, 110, 160};
    const uint32_t alignments[] = {0, 0, 1, 2, 0};
    scene.field().setTabStops(stops, 3);
    scene.field().setTabAlignments(alignments, 5);
    scene.add(u"Name\tCity\tAge\tCost");
    scene.add(u"Ann\tOslo\t7\t3.50");
    // The long name pushes the rest a stop on, and the last column moves to the next line.
    scene.add(u"Bartholomew\tRome\t12\t20.00");
    scene.add(u"a\tb\tc\td\te"); // past the last stop, stops repeat every 50
    scene.draw(context);
}

void DrawRightToLeft(KwContext& context) {
    Scene scene(232);
    scene.field().setTextDirection(1);
    scene.add(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD abc \u05D8\u05E7\u05E1\u05D8");
    scene.add(u"\u05E4\u05E1\u05E7\u05D4 \u05E9\u05E0\u05D9\u05D9\u05D4 \u05D0\u05E8\u05D5\u05DB\u05D4 "
              u"\u05DE\u05E2\u05D8 \u05D9\u05D5\u05EA\u05E8 \u05E9\u05E2\u05D5\u05D1\u05E8\u05EA "
              u"\u05DC\u05E9\u05D5\u05E8\u05D4 \u05D4\u05D1\u05D0\u05D4");
    scene.draw(context);
}

void DrawList(KwContext& context) {
    Scene scene(232);
    for (const char16_t* text : {u"First item", u"Second item, long enough to wrap onto a line",
                                 u"Third item"})
        scene.add(text)->setListStyle(kKwListStyleDecimal);
    for (const char16_t* text : {u"Inner", u"Inner again"}) {
        KwParagraph* inner = scene.add(text);
        inner->setListStyle(kKwListStyleDisc);
        inner->setListDepth(1);
    }
    scene.add(u"Fourth item")->setListStyle(kKwListStyleUpperRoman);
    scene.draw(context);
}

void DrawBorder(KwContext& context) {
    Scene scene(232);
    KwParagraph* boxed = scene.add(u"A bordered paragraph with padding and a boxed word.");
    boxed->setBorderWidth(2);
    boxed->setPadding(4);
    boxed->setBorderColor(0xFF2050A0);
    boxed->setBackgroundColor(0xFFF0E8D0);
    boxed->setSpaceBelow(6);
    KwBlock* block = boxed->getBlocks();
    // "boxed" in a box, "word" underlined and struck out.
    KwBlock* word = block->split(40);
    KwBlock* rest = word->split(45);
    word->setTextStyle(kKwTextStylePlain | kKwTextStyleBox);
    KwBlock* decorated = rest->split(46);
    decorated->split(50);
    decorated->setTextStyle(kKwTextStylePlain | kKwTextStyleUnderline | kKwTextStyleStrikeout);
    KwParagraph* gridded = scene.add(u"Under a grid line");
    gridded->setHGrid(true);
    KwParagraph* indented = scene.add(u"Hanging indent: the first line starts left of the rest.");
    indented->setFirstIndent(-16);
    indented->setLeftIndent(16);
    scene.draw(context);
}

// A field of the pinned face, opened with its text, as a card shows it.
class SceneControl {
  public:
    SceneControl(KwRectangle rect, const char* text) {
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        KwStringRef face = nullptr;
        if (KwStringCreateWithCString("DejaVu Sans", face)) {
            field_.setTextFont(ctxt, face);
            KwValueRelease(face);
        }
        field_.setTextSize(13);
        field_.applyRect(rect);
        KwStringRef string = nullptr;
        if (KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text), uindex_t(strlen(text)),
                                    kKwStringEncodingUTF8, false, string)) {
            field_.setPlainText(0, string);
            KwValueRelease(string);
        }
    }
    ~SceneControl() { field_.close(); }
    KwField& field() { return field_; }
    void draw(KwContext& context) {
        field_.open();
        field_.draw(context, field_.getRect(), false, false);
    }

  private:
    KwField field_;
};

void DrawFields(KwContext& context) {
    // A bevelled field with wrapped text and a selection.
    SceneControl plain(KwRectangleMake(4, 4, 150, 70),
                       "A field with wrapped text in its margins.\nA second line.");
    plain.field().getParagraphs()->setSelection(2, 7, false, false);
    plain.draw(context);
    // A flat border with a shadow; centred text.
    SceneControl shadow(KwRectangleMake(164, 4, 130, 70), "Centred\nin a shadow");
    shadow.field().setFlag(false, kKwObjectFlagThreeD);
    shadow.field().setFlag(true, kKwObjectFlagShadow | (1u << kKwFieldTextAlignShift));
    shadow.draw(context);
    // Transparent over a grey band, wide margins; and a field scrolled down with room kept for
    // its vertical scrollbar.
    context.setForeground({0xD000, 0xD000, 0xD000});
    context.fillRect(KwRectangleMake(0, 84, 300, 70), false);
    SceneControl transparent(KwRectangleMake(4, 84, 140, 66), "Transparent,\nwide margins");
    transparent.field().setFlag(false, kKwObjectFlagOpaque | kKwObjectFlagShowBorder);
    transparent.field().setMargins(kKwFieldWideMargin);
    transparent.draw(context);
    SceneControl scrolled(KwRectangleMake(154, 84, 140, 66), "one\ntwo\nthree\nfour\nfive\nsix");
    scrolled.field().setFlag(true, kKwFieldFlagVScrollbar);
    scrolled.field().open();
    scrolled.field().vScroll(20, false);
    scrolled.draw(context);
    scrolled.field().close();
}

void DrawFieldContent(KwContext& context) {
    // Column lines at the tab stops 50 and 80, the last interval repeating.
    SceneControl columns(KwRectangleMake(4, 4, 292, 40), "one\ttwo\tthree\tfour\nfive\tsix");
    uint16_t stops[] = {50, 80};
    columns.field().setTabStops(stops, 2);
    columns.field().setFlag(true, kKwFieldFlagVGrid | kKwFieldFlagDontWrap);
    columns.draw(context);
    // Row lines under the text continuing to the bottom; dotted lines at the baselines.
    SceneControl rows(KwRectangleMake(4, 50, 140, 70), "first\nsecond");
    rows.field().setFlag(true, kKwFieldFlagHGrid);
    rows.draw(context);
    SceneControl lined(KwRectangleMake(152, 50, 144, 70), "lined\npaper");
    lined.field().setFlag(true, kKwFieldFlagShowLines | kKwFieldFlagFixedLineHeight);
    lined.draw(context);
    // Without its border the background reaches 2 pixels beyond the content; a found-text box.
    context.setForeground({0xD000, 0xD000, 0xD000});
    context.fillRect(KwRectangleMake(0, 124, 300, 56), false);
    SceneControl borderless(KwRectangleMake(8, 130, 132, 44), "find the word");
    borderless.field().setFlag(false, kKwObjectFlagShowBorder);
    borderless.field().open();
    borderless.field().setFound(5, 3);
    borderless.draw(context);
    borderless.field().clearFound();
    borderless.field().close();
    // Provisional input-method text underlined, with the caret inside it.
    SceneControl composing(KwRectangleMake(152, 130, 144, 44), "abc");
    KwField& field = composing.field();
    field.open();
    field.setState(true, kKwObjectStateFocused);
    Kwselectionfield.setObject(&field);
    field.takeSelection(3, 3, false, false);
    field.startComposition();
    field.setCompositionCursor(1);
    KwStringRef provisional = nullptr;
    if (KwStringCreateWithCString("xyz", provisional)) {
        field.typeText(provisional);
        KwValueRelease(provisional);
    }
    field.placeCaret(false, true);
    composing.draw(context);
    field.stopComposition(false, false);
    field.removeCaret();
    field.setState(false, kKwObjectStateFocused);
    Kwselectionfield.reset();
    field.close();
    // A list with its second line hilited and the focus frame around it.
    SceneControl list(KwRectangleMake(4, 184, 292, 52), "first\nsecond\nthird");
    KwField& lines = list.field();
    lines.setFlag(true, kKwFieldFlagListBehavior | kKwFieldFlagLockText | kKwFieldFlagDontWrap);
    lines.open();
    lines.setState(true, kKwObjectStateFocused);
    lines.getParagraphs()->nextParagraph()->selectAll(true);
    lines.setFocusedParagraph(lines.getParagraphs()->nextParagraph());
    lines.placeCaret(false, false);
    list.draw(context);
    lines.removeCaret();
    lines.setState(false, kKwObjectStateFocused);
    lines.close();
}

// Sets a property of [start, end) of the field's text as a script does, from its text form.
void SetRange(KwField& field, int32_t start, int32_t end, bool lines, uint32_t property,
              const char* value, const char* element = nullptr) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef text = nullptr;
    KwNameRef key = nullptr;
    if (!KwStringCreateWithCString(value, text))
        return;
    if (element != nullptr)
        KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(element),
                                    uindex_t(strlen(element)), key);
    KwExecValue exec;
    KwExecValueSetValueRef(exec, text);
    KwFieldSetRangeProperty(ctxt, field, 0, start, end, lines, property, key, false, exec);
    if (key != nullptr)
        KwValueRelease(key);
}

// Styles of ranges set as scripts set them: characters bold, large, coloured and underlined; a
// centred line on a tinted band; an indented line with its own tab stops.
void DrawFieldRanges(KwContext& context) {
    enum : uint32_t {
        kForeColor = 238, kBackColor = 239, kTextAlign = 296, kTextSize = 299,
        kTabStops = 581, kLeftIndent = 600, kTextStyle = 658,
    };
    SceneControl ranges(KwRectangleMake(4, 4, 292, 112),
                        "Bold words, big words and colours\nCentred on a tinted band\n"
                        "Indented:\tcolumn\tnext");
    KwField& field = ranges.field();
    field.open();
    SetRange(field, 0, 4, false, kTextStyle, "bold");
    SetRange(field, 12, 15, false, kTextSize, "20");
    SetRange(field, 26, 33, false, kForeColor, "200,0,0");
    SetRange(field, 26, 33, false, kTextStyle, "true", "underline");
    SetRange(field, 34, 58, true, kTextAlign, "center");
    SetRange(field, 34, 58, true, kBackColor, "230,230,160");
    SetRange(field, 59, 60, false, kLeftIndent, "20");
    SetRange(field, 59, 60, false, kTabStops, "110,200");
    ranges.draw(context);
    field.close();
}

// Flags [start, end), inside one block, in the style when given.
void Flag(KwParagraph* paragraph, int32_t start, int32_t end, uint16_t style = 0) {
    KwBlock* block = paragraph->findBlock(start, false, false);
    if (block->getIndex() < start)
        block = block->split(start);
    if (end < block->getEnd())
        block->split(end);
    block->setFlagged(true);
    if (style != 0)
        block->setTextStyle(style);
}

void DrawFlagged(KwContext& context) {
    Scene scene(232);
    // Each run of flagged blocks gets one dashed red underline, across styles too ("borwn").
    KwParagraph* typos = scene.add(u"Teh quick borwn fox jumsp over the lazzy dog.");
    Flag(typos, 0, 3);
    Flag(typos, 10, 13, kKwTextStylePlain | kKwTextStyleItalic);
    Flag(typos, 13, 15);
    Flag(typos, 20, 25);
    Flag(typos, 35, 40);
    KwParagraph* wrapped = scene.add(u"A flagged run that wraps onto the next line stays flagged.");
    Flag(wrapped, 10, 43);
    scene.draw(context);
}

// A press in the middle of the first paragraph dragged into the third, as the field asks its
// paragraphs: the first runs to its end, the second is whole, the third from its start.
void DrawDragged(KwContext& context) {
    Scene scene(232);
    KwParagraph* first = scene.add(u"A press here, in the first paragraph,");
    KwParagraph* middle = scene.add(u"passes over the whole second one");
    KwParagraph* last = scene.add(u"and lets go in the third.");
    scene.layOut();
    int32_t y = first->getHeight(0) / 2;
    first->selectAtPoint(80, y, 0, false, false, false, 0, true, false, true);
    first->selectAtPoint(120, first->getHeight(0) + 4, 0, true, false, false, 0, true, false,
                         false);
    middle->selectAtPoint(120, middle->getHeight(0) + 4, 0, true, false, false, 1, false, false,
                          false);
    last->selectAtPoint(120, y, 0, true, false, false, 1, false, true, false);
    scene.draw(context);
}

} // namespace

const TextScene kTextScenes[] = {
    {"paragraph-plain", 240, 88, 16, DrawPlain},
    {"paragraph-aligned", 240, 104, 16, DrawAligned},
    {"paragraph-tabbed", 240, 104, 16, DrawTabbed},
    {"paragraph-rtl", 240, 60, 16, DrawRightToLeft},
    {"paragraph-list", 240, 152, 16, DrawList},
    {"paragraph-border", 240, 128, 16, DrawBorder},
    {"paragraph-flagged", 240, 84, 16, DrawFlagged},
    {"paragraph-dragged", 240, 76, 16, DrawDragged},
    {"field-frames", 300, 160, 16, DrawFields},
    {"field-content", 300, 240, 16, DrawFieldContent},
    {"field-ranges", 300, 120, 16, DrawFieldRanges},
};
const size_t kTextSceneCount = std::size(kTextScenes);

KwGraphicsContext* TextSceneDraw(const TextScene& scene) {
    KwGraphicsContext* context = KwGraphicsContextCreate(scene.width, scene.height, true);
    if (context == nullptr)
        return nullptr;
    context->setForeground(context->getWhite());
    context->fillRect({0, 0, uint16_t(scene.width), uint16_t(scene.height)}, false);
    context->setForeground(context->getBlack());
    scene.draw(*context);
    if (!KwGContextIsValid(context->getGContext())) {
        delete context;
        return nullptr;
    }
    return context;
}
