// Tests of chunks as object references: stacks, backgrounds, cards, controls and owners.
#include "syntax/chunk.h"

#include "base/script-error-globals.h"
#include "script/script-tokenizer.h"
#include "stacks/stack_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A stack S with cards A and B, B and a third card holding the background group G; button "OK"
// on B.
class ChunkObjectTest : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
        Name(stack, "S");
        a = AddCard(stack, "A");
        b = AddCard(stack, "B");
        third = AddCard(stack, "T");
        group = AddControl<TestGroup>(stack);
        Name(*group, "G");
        group->setFlag(true, kKwGroupFlagShared);
        b->insertObject(group);
        third->insertObject(group);
        ok = AddControl(stack);
        Name(*ok, "OK");
        b->insertObject(ok);
        stack.setCurrentCard(a);
        Kwdefaultstack.setObject(&stack);
    }
    void TearDown() override {
        Kwdefaultstack.setObject(nullptr);
        StackServicesFixture::TearDown();
    }

    // The object the chunk resolves to, or the first execution error.
    KwObjectAndPart resolve(const char* script, std::string& r_error) {
        Kwexecutionerrors.clear();
        Owned<__KwString> text(MakeString(script));
        KwScriptTokenizer sp(text.get());
        KwChunk chunk(false);
        KwObjectAndPart found;
        r_error.clear();
        if (chunk.parse(sp, false) != kKwParseOk) {
            r_error = "parse " + ErrorLines(Kwparsingerrors).front();
            return found;
        }
        chunk.evalObjectReference(ctxt, found, true);
        if (ctxt.hasError()) {
            r_error = ErrorLines(Kwexecutionerrors).front();
            ctxt.setStatus(kKwExecStatusNormal);
        }
        return found;
    }

    KwExecContext ctxt{nullptr, nullptr, nullptr};
    KwStack stack;
    KwCard *a = nullptr, *b = nullptr, *third = nullptr;
    TestGroup* group = nullptr;
    TestControl* ok = nullptr;
};

TEST_F(ChunkObjectTest, ResolvesStacksCardsAndControls) {
    std::string error;
    EXPECT_EQ(resolve("card 2", error).object, b);
    EXPECT_EQ(resolve("card \"T\" of stack \"S\"", error).object, third);
    KwObjectAndPart button = resolve("button \"OK\" of card 2 of stack \"S\"", error);
    EXPECT_EQ(button.object, ok);
    EXPECT_EQ(button.part, b->getId());
    EXPECT_EQ(resolve("button 1 of card \"B\"", error).object, ok);
    EXPECT_EQ(resolve("last card", error).object, third) << error;
    EXPECT_EQ(resolve("card \"window\"", error).object, a);
    EXPECT_EQ(resolve("\"card 3\"", error).object, third); // a string holding a reference
    KwObjectAndPart owner = resolve("owner of button \"OK\" of card 2", error);
    EXPECT_EQ(owner.object, b);
}

TEST_F(ChunkObjectTest, CardsOfABackgroundAndFailures) {
    std::string error;
    EXPECT_EQ(resolve("card 2 of background \"G\"", error).object, third);
    EXPECT_EQ(stack.getBackgroundFilter(), 0u);
    EXPECT_EQ(resolve("card 3 of background \"G\"", error).object, nullptr);
    EXPECT_EQ(error, "88");
    EXPECT_EQ(stack.getBackgroundFilter(), 0u);
    resolve("button \"Cancel\" of card 2", error);
    EXPECT_EQ(error, "89");
    resolve("stack \"Nowhere\"", error);
    EXPECT_EQ(error, "91");
    resolve("\"hello there\"", error); // text that is no reference
    EXPECT_EQ(error, "69");
    resolve("\"card 1 extra\"", error); // tokens left over
    EXPECT_EQ(error, "69");
}

} // namespace
