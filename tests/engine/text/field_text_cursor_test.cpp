// The text cursor that the stack shows while the pointer is over an editable field's text.
#include "../objects/object_test_support.h"
#include "fonts_fixture.h"
#include "base/engine-settings.h"
#include "objects/interface-state.h"
#include "stacks/stack.h"
#include "text/field.h"

namespace {

using FieldTextCursorTest = FontsTest;

constexpr uint32_t kArrowCursor = 8, kTextCursor = 9;

TEST_F(FieldTextCursorTest, TheTextCursorShowsOverEditableTextOnly) {
    uint16_t saved_tool = Kwtool;
    Kwtool = 1; // browse
    KwStack stack;
    stack.setMode(kKwWindowModeTopLevel);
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
    field.mouseMove(50, 50);
    field.mouseUnfocus();
    EXPECT_EQ(stack.getCursor(), kArrowCursor);
    EXPECT_EQ(Kwtexthovercount, 0u);
    field.close();
    stack.KwObject::close();
    Kwtool = saved_tool;
}

} // namespace
