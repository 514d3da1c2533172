// The dispatcher's paste of the clipboard's objects: a paste that is not a script's needs the
// pointer tool, and a clipboard without objects pastes nothing.
#include "../stacks/stack_test_support.h"
#include "app/dispatcher.h"
#include "base/clipboard.h"
#include "base/engine-settings.h"
#include "exec/exec-context.h"
#include "objects/control.h"
#include "stacks/exec-pasteboard.h"

namespace {

struct DispatcherPasteTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        KwClipboardsCreate();
        saved_tool = Kwtool;
        Kwtool = kKwToolBrowse;
        first = AddCard(stack, "First");
        Kwdefaultstack.setObject(&stack);
    }
    void TearDown() override {
        Kwtool = saved_tool;
        KwClipboardsDestroy();
        StackServicesFixture::TearDown();
    }
    uint32_t Cards() { return stack.countObjects(kKwObjectTypeCard, 0, nullptr); }

    KwStack stack;
    KwCard* first = nullptr;
    KwDispatcher dispatcher;
    uint16_t saved_tool = 0;
};

TEST_F(DispatcherPasteTest, OnlyAnExplicitPastePutsObjectsIntoTheStackUnderTheBrowseTool) {
    KwExecContext ctxt(&stack, nullptr, nullptr);
    KwObjectAndPart copied = {first, 0};
    KwPasteboardExecCopyObjectsToClipboard(ctxt, &copied, 1);
    ASSERT_FALSE(ctxt.hasError());
    KwObject* made = nullptr;
    EXPECT_FALSE(dispatcher.paste(false, made));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(Cards(), 1u) << "the paste key under browse pastes nothing";
    EXPECT_TRUE(dispatcher.paste(true, made));
    EXPECT_EQ(Cards(), 2u);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getOwner(), &stack);
}

TEST_F(DispatcherPasteTest, AClipboardWithoutObjectsPastesNothing) {
    KwStringRef text = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("words", text));
    Kwclipboard->addText(text);
    KwValueRelease(text);
    KwObject* made = nullptr;
    EXPECT_FALSE(dispatcher.paste(true, made));
    EXPECT_EQ(Cards(), 1u);
}

} // namespace
