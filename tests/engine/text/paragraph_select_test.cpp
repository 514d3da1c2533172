// Tests of selecting with the pointer: presses, drags within and across paragraphs, words and
// whole paragraphs, the shift-click, and points above and below the text.
#include "text_model_fixture.h"

#include "base/display-services.h"
#include "text/line.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Paragraph i's selection as [start, end) and its two crossing bits ("<" runs in from before,
// ">" runs on past the end); "-" when nothing is selected.
std::string SelectionOf(const KwParagraph& paragraph) {
    if (!paragraph.isSelected())
        return "-";
    int32_t start = 0, end = 0;
    paragraph.getSelection(start, end);
    std::string text = std::to_string(start) + "," + std::to_string(end);
    if ((paragraph.getState() & kKwParagraphSelectedFromStart) != 0)
        text = "<" + text;
    if ((paragraph.getState() & kKwParagraphSelectedToEnd) != 0)
        text += ">";
    return text;
}

class PointerSelection : public FieldTextTest {
  protected:
    void TearDown() override {
        Kwdisplayservices.eventModifiers = saved_modifiers_;
        FieldTextTest::TearDown();
    }

    // The field's paragraphs, one line each unless the width wraps them, open and laid out.
    void makeText(std::vector<const char*> texts) {
        for (const char* text : texts) {
            KwParagraph* paragraph = MakeParagraph(text);
            paragraph->setOwner(&field_);
            if (KwParagraph* first = field_.getParagraphs())
                first->previousParagraph()->insertAfter(paragraph);
            else
                field_.setParagraphs(paragraph);
            paragraph->open(font_);
            ASSERT_TRUE(paragraph->layout(true));
            paragraphs_.push_back(paragraph);
        }
    }
    int32_t top(size_t i) const {
        int32_t y = 0;
        for (size_t k = 0; k < i; k++)
            y += paragraphs_[k]->getHeight(0);
        return y;
    }
    // What the field does with a point: asks the focused paragraph and goes on up or down as it
    // answers until one takes the point.
    void point(int32_t x, int32_t y, bool extending, bool by_word = false,
               bool by_paragraph = false) {
        int32_t previous = 0;
        for (int step = 0;; step++) {
            ASSERT_LT(step, 20) << "the walk does not end";
            size_t last = paragraphs_.size() - 1;
            int32_t answer = paragraphs_[focused_]->selectAtPoint(
                x, y - top(focused_), 0, extending, by_word, by_paragraph, previous,
                focused_ == 0, focused_ == last, !extending || pressing_);
            if (answer == 0)
                break;
            if (answer < 0 && focused_ > 0)
                focused_--;
            else if (answer > 0 && focused_ < last)
                focused_++;
            previous = answer;
        }
        pressing_ = false;
    }
    void press(int32_t x, int32_t y, bool by_word = false, bool by_paragraph = false) {
        for (KwParagraph* paragraph : paragraphs_)
            paragraph->setSelection(kKwNoIndex, kKwNoIndex, false, false);
        point(x, y, false, by_word, by_paragraph);
    }
    void shiftPress(int32_t x, int32_t y) {
        saved_modifiers_ = Kwdisplayservices.eventModifiers;
        Kwdisplayservices.eventModifiers = []() -> uint16_t { return 0x01; };
        pressing_ = true;
        point(x, y, true);
        Kwdisplayservices.eventModifiers = saved_modifiers_;
    }
    // The line's middle: a y inside paragraph i.
    int32_t inside(size_t i) { return top(i) + paragraphs_[i]->getHeight(0) / 2; }
    std::vector<std::string> selections() const {
        std::vector<std::string> result;
        for (KwParagraph* paragraph : paragraphs_)
            result.push_back(SelectionOf(*paragraph));
        return result;
    }

    std::vector<KwParagraph*> paragraphs_;
    size_t focused_ = 0;
    bool pressing_ = false;
    uint16_t (*saved_modifiers_)() = Kwdisplayservices.eventModifiers;
};

using Selections = std::vector<std::string>;

TEST_F(PointerSelection, ADragSelectsToTheEdgesOfEveryParagraphItCrosses) {
    makeText({"alpha beta", "gamma delta", "epsilon"});
    press(widthOf("al") + 1, inside(0));
    EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 2);
    EXPECT_EQ(selections(), (Selections{"-", "-", "-"}));

    point(widthOf("gamma de") + 1, inside(1), true);
    EXPECT_EQ(selections(), (Selections{"2,10>", "<0,8", "-"}));
    point(widthOf("eps") + 1, inside(2), true);
    EXPECT_EQ(selections(), (Selections{"2,10>", "<0,11>", "<0,3"}));
    EXPECT_EQ(paragraphs_[2]->getFocusedIndex(), 3);

    // Back before the anchor: the paragraphs below leave the selection.
    point(widthOf("a") + 1, inside(0), true);
    EXPECT_EQ(focused_, 0u);
    EXPECT_EQ(selections(), (Selections{"1,2", "-", "-"}));
    EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 1);

    // And up from the last paragraph: from its start, the middle whole, the first to its end.
    press(widthOf("eps") + 1, inside(2));
    point(widthOf("alph") + 1, inside(0), true);
    EXPECT_EQ(selections(), (Selections{"4,10>", "<0,11>", "<0,3"}));
    EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 4);
    // Down again past the anchor.
    point(widthOf("epsil") + 1, inside(2), true);
    EXPECT_EQ(selections(), (Selections{"-", "-", "3,5"}));
}

TEST_F(PointerSelection, PointsAboveAndBelowTheTextGoToItsEnds) {
    makeText({"alpha beta", "gamma delta"});
    press(20, -5);
    EXPECT_EQ(focused_, 0u);
    EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 0);
    press(20, top(2) + 5);
    EXPECT_EQ(focused_, 1u);
    EXPECT_EQ(paragraphs_[1]->getFocusedIndex(), 11);
    EXPECT_EQ(selections(), (Selections{"-", "-"}));

    // Dragged below the last paragraph the selection runs to its end; above the first, from its
    // start. Each walk ends with the edge paragraph taking the point.
    press(widthOf("gam") + 1, inside(1));
    point(20, top(2) + 30, true);
    EXPECT_EQ(selections(), (Selections{"-", "3,11>"}));
    point(20, -30, true);
    EXPECT_EQ(selections(), (Selections{"<0,10>", "<0,3"}));
    EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 0);
}

TEST_F(PointerSelection, WordAndParagraphGesturesSelectWholeUnits) {
    makeText({"alpha beta gamma", "delta"});
    struct Case {
        const char* before; // the text left of the point
        bool by_word, by_paragraph;
        const char* selection;
        int32_t focus;
    } cases[] = {
        {"alpha be", true, false, "6,10", 10},
        {"alpha beta", true, false, "10,11", 11}, // on the space: not starting before it
        {"al", false, true, "0,16", 16},
        {"al", false, false, "-", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        press(widthOf(c.before) + 1, inside(0), c.by_word, c.by_paragraph);
        EXPECT_EQ(SelectionOf(*paragraphs_[0]), c.selection);
        EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), c.focus);
    }

    // A drag by words takes whole words and keeps the word it started on, either way.
    press(widthOf("alpha be") + 1, inside(0), true);
    point(widthOf("alpha beta ga") + 1, inside(0), true, true);
    EXPECT_EQ(SelectionOf(*paragraphs_[0]), "6,16");
    point(widthOf("a") + 1, inside(0), true, true);
    EXPECT_EQ(SelectionOf(*paragraphs_[0]), "0,10");
    EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 0);
    // Into the next paragraph by paragraphs: both whole.
    press(widthOf("al") + 1, inside(0), false, true);
    point(widthOf("de") + 1, inside(1), true, false, true);
    EXPECT_EQ(selections(), (Selections{"0,16>", "<0,5"}));
}

TEST_F(PointerSelection, AShiftClickBeyondTheAnchorKeepsTheFarEnd) {
    makeText({"alpha beta gamma"});
    struct Case {
        bool shift;
        const char* selection;
    } cases[] = {{true, "2,10"}, {false, "2,6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        press(widthOf("alpha ") + 1, inside(0));
        point(widthOf("alpha beta") + 1, inside(0), true);
        ASSERT_EQ(SelectionOf(*paragraphs_[0]), "6,10");
        if (c.shift) {
            shiftPress(widthOf("al") + 1, inside(0));
        } else {
            pressing_ = true;
            point(widthOf("al") + 1, inside(0), true);
        }
        EXPECT_EQ(SelectionOf(*paragraphs_[0]), c.selection);
        EXPECT_EQ(paragraphs_[0]->getFocusedIndex(), 2);
    }
}

TEST_F(PointerSelection, TheLinesOfTheOldAndNewSelectionAreMarkedForRedraw) {
    field_.setContentWidth(widthOf("alpha beta "));
    makeText({"alpha beta gamma delta"});
    KwParagraph* p = paragraphs_[0];
    ASSERT_NE(p->getLines()->nextLine(), p->getLines());
    int32_t first_line = 3;
    press(widthOf("al"), first_line);
    p->clearDirtyLines();
    KwParagraphBox dirty = {};
    point(widthOf("alpha"), first_line, true);
    ASSERT_TRUE(p->getDirtyRect(0, dirty));
    EXPECT_EQ(dirty.y, 0);
    EXPECT_EQ(dirty.height, KwParagraph::getLineHeight(p->getLines(), 0));
    // The same point again changes nothing and marks nothing.
    p->clearDirtyLines();
    point(widthOf("alpha"), first_line, true);
    ASSERT_TRUE(p->getDirtyRect(0, dirty));
    EXPECT_LT(dirty.width, 0);
}

TEST_F(PointerSelection, SettingOrSelectingAllMarksTheLinesItChanges) {
    field_.setContentWidth(widthOf("alpha beta "));
    makeText({"alpha beta gamma delta"});
    KwParagraph* p = paragraphs_[0];
    int32_t height = KwParagraph::getLineHeight(p->getLines(), 0), all = p->getHeight(0);
    ASSERT_GT(all, 2 * height);
    struct Case {
        std::function<void()> change;
        int32_t top, bottom; // of the dirty lines; -1 for none
    } cases[] = {
        {[&] { p->setSelection(12, 15, false, false); }, height, 2 * height},
        {[&] { p->setSelection(1, 3, false, false); }, 0, 2 * height}, // the old one and the new
        {[&] { p->setSelection(1, 3, false, false); }, -1, -1},
        {[&] { p->selectAll(true); }, 0, all},
        {[&] { p->selectAll(false); }, 0, all},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(i);
        p->clearDirtyLines();
        cases[i].change();
        KwParagraphBox dirty = {};
        ASSERT_TRUE(p->getDirtyRect(0, dirty));
        if (cases[i].top < 0) {
            EXPECT_LT(dirty.width, 0);
            continue;
        }
        EXPECT_EQ(dirty.y, cases[i].top);
        EXPECT_EQ(dirty.y + dirty.height, cases[i].bottom);
    }
}

// Moving up and down keeps the caret's x: the field asks for the point at that x a little above
// or below the caret, and a paragraph answers with the nearest index on that line.
TEST_F(PointerSelection, UpThenDownAtTheCaretsXComesBack) {
    field_.setContentWidth(widthOf("wide words "));
    makeText({"wide words iiii lll"});
    KwParagraph* p = paragraphs_[0];
    ASSERT_NE(p->getLines()->nextLine(), p->getLines());
    p->setFocusedIndex(14); // "iii|i" on the second line
    KwParagraphBox caret = {};
    ASSERT_TRUE(p->getCaretRect(caret, -1, 0, false, kKwCaretWhole));
    int32_t goal = caret.x;
    point(goal, caret.y - 4, false);
    int32_t up = p->getFocusedIndex();
    EXPECT_LT(up, 11);
    KwParagraphBox above = {};
    ASSERT_TRUE(p->getCaretRect(above, -1, 0, false, kKwCaretWhole));
    EXPECT_LT(above.y, caret.y);
    // The nearest index to the goal on the first line.
    int32_t miss = std::abs(above.x - goal);
    for (int32_t index : {up - 1, up + 1}) {
        KwParagraphBox other = {};
        ASSERT_TRUE(p->getCaretRect(other, index, 0, false, kKwCaretWhole));
        EXPECT_GE(std::abs(other.x - goal), miss) << index;
    }
    point(goal, above.y + above.height + 4, false);
    EXPECT_EQ(p->getFocusedIndex(), 14);
}

} // namespace
