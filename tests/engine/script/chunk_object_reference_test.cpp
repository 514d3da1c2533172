// Tests of chunks as object references: stacks, backgrounds, cards, controls and owners.
#include "syntax/chunk.h"

#include "base/script-error-globals.h"
#include "script/script-tokenizer.h"
#include "stacks/group.h"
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
        // The group is marked shared before it is placed on two cards, B and T.
        group->setFlag(true, kKwGroupFlagShared);
        b->insertObject(group);
        third->insertObject(group);
        ok = AddControl(stack);
        Name(*ok, "OK");
        b->insertObject(ok);
        stack.setCurrentCard(a);
        // References that name no stack, such as "card 2", are resolved from the default stack.
        Kwdefaultstack.setObject(&stack);
    }
    void TearDown() override {
        // The global must let go of the stack, which is a member of the fixture and is destroyed
        // with it.
        Kwdefaultstack.setObject(nullptr);
        StackServicesFixture::TearDown();
    }

    // The object the chunk resolves to, or the first execution error.
    KwObjectAndPart resolve(const char* script, std::string& r_error) {
        // Emptied on each call so that the front entry read below is this reference's own first
        // error.
        Kwexecutionerrors.clear();
        Owned<__KwString> text(MakeString(script));
        KwScriptTokenizer sp(text.get());
        KwChunk chunk(false);
        KwObjectAndPart found;
        r_error.clear();
        if (chunk.parse(sp, false) != kKwParseOk) {
            // The prefix keeps a parsing error from passing for an execution error with the same
            // number.
            r_error = "parse " + ErrorLines(Kwparsingerrors).front();
            return found;
        }
        chunk.evalObjectReference(ctxt, found, true);
        if (ctxt.hasError()) {
            r_error = ErrorLines(Kwexecutionerrors).front();
            // The context is shared by all calls of a test. Left in error, it would make the next
            // successful reference look failed, with no error in the list to read.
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
    // The part is the id of the card the control was found on.
    EXPECT_EQ(button.part, b->getId());
    EXPECT_EQ(resolve("button 1 of card \"B\"", error).object, ok);
    EXPECT_EQ(resolve("last card", error).object, third) << error;
    // No card here is named "window"; the reference gives A, the current card.
    EXPECT_EQ(resolve("card \"window\"", error).object, a);
    EXPECT_EQ(resolve("\"card 3\"", error).object, third); // a string holding a reference
    KwObjectAndPart owner = resolve("owner of button \"OK\" of card 2", error);
    EXPECT_EQ(owner.object, b);
}

TEST_F(ChunkObjectTest, CardsOfABackgroundAndFailures) {
    std::string error;
    // G lies on B and T only, so its second card is T, although T is card 3 of the stack.
    EXPECT_EQ(resolve("card 2 of background \"G\"", error).object, third);
    // Zero means no filter is left on the stack. It must be so after a success and, below, after a
    // failure, or later card numbers could be counted among G's cards alone.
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

// Card A holds button "Low" and the group "Outer" with button "Inner" and the group "Mid", which
// holds button "Deep": layers Low, Outer, Inner, Mid, Deep.
TEST_F(ChunkObjectTest, ControlsAreFoundAndCountedThroughNestedGroups) {
    TestControl* low = AddControl(stack);
    Name(*low, "Low");
    a->insertObject(low);
    auto* outer = AddControl<KwGroup>(stack);
    Name(*outer, "Outer");
    outer->setFlag(true, kKwGroupFlagNotBackground);
    auto* inner = new TestControl;
    // Controls made by hand get their id from the stack; the lookup by id further down depends on
    // it.
    inner->assignId(stack.newObjectId());
    Name(*inner, "Inner");
    outer->appendAndOpenControl(inner);
    auto* mid = new KwGroup;
    mid->assignId(stack.newObjectId());
    Name(*mid, "Mid");
    auto* deep = new TestControl;
    deep->assignId(stack.newObjectId());
    Name(*deep, "Deep");
    mid->appendAndOpenControl(deep);
    outer->appendAndOpenControl(mid);
    a->insertObject(outer);

    // Numbers follow the layers, counting only the kind asked for: the buttons are Low, Inner,
    // Deep and the groups Outer, Mid. Inside Outer the count starts afresh, so its button 2 is
    // Deep, which is button 3 of the card.
    const struct {
        const char* reference;
        KwObject* found;
    } kFound[] = {
        {"control 3", inner},
        {"control 5", deep},
        {"button 2", inner},
        {"last button", deep},
        {"group 2", mid},
        {"button \"Deep\"", deep},
        {"group \"Mid\"", mid},
        {"button 2 of group \"Outer\"", deep},
        {"button \"Deep\" of group 2", deep},
        {"group \"Mid\" of group \"Outer\"", mid},
    };
    std::string error;
    for (const auto& c : kFound) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(resolve(c.reference, error).object, c.found) << error;
    }
    std::string by_id = "button id " + std::to_string(deep->getId());
    EXPECT_EQ(resolve(by_id.c_str(), error).object, deep) << error;
    resolve("button 4", error);
    EXPECT_EQ(error, "89");
    // Low is a button, so looking for a group of that name fails before Mid or its button matters.
    resolve("button 1 of group \"Mid\" of group \"Low\"", error);
    EXPECT_EQ(error, "87");

    // A group's count takes in nested controls but not the group itself: Outer has Inner, Mid and
    // Deep, which makes three controls, two of them buttons.
    const struct {
        const char* reference;
        uint32_t type;
        uindex_t count;
    } kCounts[] = {
        {"card 1", kKwChunkTypeControl, 5},
        {"card 1", kKwChunkTypeButton, 3},
        {"card 1", kKwChunkTypeGroup, 2},
        {"group \"Outer\" of card 1", kKwChunkTypeButton, 2},
        {"group \"Outer\" of card 1", kKwChunkTypeControl, 3},
        {"group 2 of card 1", kKwChunkTypeButton, 1},
    };
    for (const auto& c : kCounts) {
        SCOPED_TRACE(c.reference);
        Owned<__KwString> text(MakeString(c.reference));
        KwScriptTokenizer sp(text.get());
        KwChunk chunk(false);
        ASSERT_EQ(chunk.parse(sp, false), kKwParseOk);
        uindex_t count = 0;
        EXPECT_TRUE(chunk.count(ctxt, c.type, 0, count));
        EXPECT_EQ(count, c.count);
    }
}

} // namespace
