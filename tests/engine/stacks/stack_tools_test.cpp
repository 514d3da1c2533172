// The tool in force for a stack's objects and the cursor that it shows.
#include "base/engine-settings.h"
#include "objects/interface-state.h"
#include "stacks/stack.h"

#include "stack_test_support.h"

#include <utility>

namespace {

using StackToolsTest = StackServicesFixture;

struct ToolCase {
    uint16_t tool;
    int32_t mode;
    bool cant_modify;
    uint16_t in_force;
    uint32_t cursor;
};

TEST_F(StackToolsTest, TheToolInForceAndItsCursorFollowTheModeAndTheStack) {
    const ToolCase cases[] = {
        {1, kKwWindowModeTopLevel, false, 1, 8},     // browse: the arrow
        {16, kKwWindowModeTopLevel, false, 16, 1},   // the pointer edits a stack that may change
        {16, kKwWindowModeTopLevel, true, 1, 8},     // but browses one that can't be modified
        {2, kKwWindowModeTopLevel, false, 2, 2},     // brush
        {15, kKwWindowModeTopLevel, false, 15, 11},  // pencil
        {8, kKwWindowModeTopLevel, false, 8, 13},    // an object tool: the cross
        {2, kKwWindowModePalette, false, 1, 8},      // other modes browse
        {10, kKwWindowModeModal, false, 10, 15},     // help stays help
    };
    uint16_t saved_tool = Kwtool;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " mode " << c.mode);
        KwStack stack;
        stack.setMode(c.mode);
        stack.setFlag(c.cant_modify, kKwStackFlagCantModify);
        Kwtool = c.tool;
        EXPECT_EQ(stack.getTool(&stack), c.in_force);
        EXPECT_EQ(stack.getCursorForTool(), c.cursor);
    }
    Kwtool = saved_tool;
}

TEST_F(StackToolsTest, TheBusyCursorAndALockedCursorTakeThePlaceOfTheToolsOwn) {
    uint16_t saved_tool = Kwtool;
    Kwtool = 1; // browse
    KwStack stack;
    stack.setMode(kKwWindowModeTopLevel);
    stack.resetCursor(true);
    EXPECT_EQ(stack.getCursor(), 8u);
    Kwbusycursor = true;
    stack.resetCursor(false);
    EXPECT_EQ(stack.getCursor(), 14u); // the watch
    Kwbusycursor = false;
    Kwlockcursor = true;
    Kwcursor = 28;
    stack.resetCursor(false);
    EXPECT_EQ(stack.getCursor(), 28u);
    Kwlockcursor = false;
    Kwcursor = 0;
    Kwtool = saved_tool;
}

// Browse shows the default cursor when one is set (the text cursor still wins over text); a
// rebuilt cursor table makes a stack forget only the standard cursors it applied.
TEST_F(StackToolsTest, TheDefaultCursorServesBrowseAndOnlyStandardCursorsAreForgotten) {
    uint16_t saved_tool = Kwtool;
    Kwtool = 1; // browse
    KwStack stack;
    stack.setMode(kKwWindowModeTopLevel);
    Kwdefaultcursor = 1005;
    EXPECT_EQ(stack.getCursorForTool(), 1005u);
    Kwtexthovercount = 1;
    EXPECT_EQ(stack.getCursorForTool(), 9u);
    Kwtexthovercount = 0;
    Kwdefaultcursor = 0;
    for (auto [applied, kept] : {std::pair{9u, 0u}, std::pair{28u, 0u}, std::pair{1005u, 1005u}}) {
        stack.setCursor(applied, true);
        stack.forgetStandardCursor();
        EXPECT_EQ(stack.getCursor(), kept) << applied;
    }
    Kwtool = saved_tool;
}

} // namespace
