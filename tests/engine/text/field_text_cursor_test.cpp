// The text cursor that the stack shows while the pointer is over an editable field's text.
#include "../objects/object_test_support.h"
#include "fonts_fixture.h"
#include "base/engine-settings.h"
#include "objects/interface-state.h"
#include "stacks/stack.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"

namespace {

using FieldTextCursorTest = FontsTest;

// Both tests put a field inside a stack, feed the field pointer positions, and read the resulting
// cursor from the stack, its owner. The field gets its owner and rectangle before it opens, and
// closes before the stack does. The current tool, the selection field and the hover count are
// globals, so each test puts back what it sets.
constexpr uint32_t kPointerCursor = 1, kArrowCursor = 8, kTextCursor = 9;

TEST_F(FieldTextCursorTest, TheTextCursorShowsOverEditableTextOnly) {
    uint16_t saved_tool = Kwtool;
    Kwtool = 1; // browse
    KwStack stack;
    stack.setMode(kKwWindowModeTopLevel);
    // The qualified call runs KwObject's own open and bypasses any override; the close at the end
    // is qualified to match.
    stack.KwObject::open();
    KwField field;
    field.setOwner(&stack);
    field.applyRect(KwRectangleMake(10, 10, 200, 120));
    field.open();
    field.mouseMove(50, 50);
    EXPECT_EQ(stack.getCursor(), kTextCursor);
    field.mouseMove(300, 300);
    EXPECT_EQ(stack.getCursor(), kArrowCursor);
    field.setFlag(true, kKwFieldFlagLockText);
    field.mouseMove(50, 50);
    EXPECT_EQ(stack.getCursor(), kArrowCursor); // locked text is not edited
    field.setFlag(false, kKwFieldFlagLockText);
    // Moving back over the unlocked text gives mouseUnfocus a hover to end.
    field.mouseMove(50, 50);
    field.mouseUnfocus();
    EXPECT_EQ(stack.getCursor(), kArrowCursor);
    EXPECT_EQ(Kwtexthovercount, 0u);
    field.close();
    stack.KwObject::close();
    Kwtool = saved_tool;
}

TEST_F(FieldTextCursorTest, OverTheSelectionThePointerShowsThatTheTextMayBeDragged) {
    uint16_t saved_tool = Kwtool;
    Kwtool = 1; // browse
    KwStack stack;
    stack.setMode(kKwWindowModeTopLevel);
    stack.KwObject::open();
    KwField field;
    field.setOwner(&stack);
    field.applyRect(KwRectangleMake(10, 10, 200, 120));
    Owned<__KwString> text(MakeString("one two three"));
    ASSERT_TRUE(field.setPlainText(0, text.get()));
    field.open();
    // The middle of the character at the position.
    auto over = [&](int32_t position) {
        KwParagraph* paragraph = field.findParagraph(position);
        KwParagraphBox at, next;
        EXPECT_TRUE(paragraph->getCaretRect(at, position, field.getFixedHeight(), false, kKwCaretWhole));
        EXPECT_TRUE(paragraph->getCaretRect(next, position + 1, field.getFixedHeight(), false, kKwCaretWhole));
        // Halfway between the carets before and after the character: at x 20 and 28 the pointer
        // goes to 24, plus the content's left edge. This needs both carets on one line.
        field.mouseMove(field.getContentLeft() + (at.x + next.x) / 2,
                        field.getContentTop() + at.y + at.height / 2);
        return stack.getCursor();
    };
    // Positions 4 to 7 cover "two": 4 is its first letter, 7 the space behind it.
    field.takeSelection(4, 7, false, false);
    Kwselectionfield.setObject(&field);
    EXPECT_EQ(over(5), kPointerCursor);
    EXPECT_EQ(over(1), kTextCursor);
    EXPECT_EQ(over(7), kTextCursor); // the selection's end is outside it
    EXPECT_EQ(over(4), kPointerCursor);
    // An empty selection contains no character, so position 5 goes back to the text cursor.
    field.takeSelection(2, 2, false, false);
    EXPECT_EQ(over(5), kTextCursor);
    // The global must let go of the field before this local object is destroyed.
    Kwselectionfield.reset();
    field.mouseUnfocus();
    field.close();
    stack.KwObject::close();
    Kwtool = saved_tool;
}

} // namespace
