// The dispatcher's paste of the clipboard's objects: a paste that is not a script's needs the
// pointer tool, and a clipboard without objects pastes nothing; a picture dropped on the image
// being painted floats over it.
#include "../stacks/stack_test_support.h"
#include "app/dispatcher.h"
#include "base/clipboard.h"
#include "base/engine-settings.h"
#include "exec/exec-context.h"
#include "images/editable-rep.h"
#include "images/exec-image-transforms.h"
#include "images/image-import.h"
#include "images/image.h"
#include "objects/object-globals.h"
#include "objects/control.h"
#include "stacks/exec-pasteboard.h"

#include <algorithm>

namespace {

// Gives each test a stack with one card, fresh clipboards and the browse tool. The tool, the
// clipboards and the default stack are globals that the dispatcher reads, so they are set up
// before a test and the tool is put back after it.
struct DispatcherPasteTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        KwClipboardsCreate();
        // The tool is saved before it is changed. Browse is the tool under which a paste that is
        // not a script's must be refused.
        saved_tool = Kwtool;
        Kwtool = kKwToolBrowse;
        first = AddCard(stack, "First");
        Kwdefaultstack.setObject(&stack);
    }
    void TearDown() override {
        Kwtool = saved_tool;
        // The clipboards go before the base fixture takes down the services set up ahead of them.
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
    // A copy that failed would make the refusals below pass for the wrong reason, so it is ruled
    // out first.
    ASSERT_FALSE(ctxt.hasError());
    KwObject* made = nullptr;
    // The first argument tells whether the paste is explicit. With false the tool decides, and
    // made must stay null.
    EXPECT_FALSE(dispatcher.paste(false, made));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(Cards(), 1u) << "the paste key under browse pastes nothing";
    // The same clipboard under the same tool now pastes, so only the argument makes the
    // difference. The count goes from 1 to 2, and the new card belongs to the stack.
    EXPECT_TRUE(dispatcher.paste(true, made));
    EXPECT_EQ(Cards(), 2u);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getOwner(), &stack);
}

TEST_F(DispatcherPasteTest, AClipboardWithoutObjectsPastesNothing) {
    KwStringRef text = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("words", text));
    // The clipboard holds something, but no objects. The paste below is explicit, so the tool
    // cannot be what stops it.
    Kwclipboard->addText(text);
    KwValueRelease(text);
    KwObject* made = nullptr;
    EXPECT_FALSE(dispatcher.paste(true, made));
    EXPECT_EQ(Cards(), 1u);
}

TEST_F(DispatcherPasteTest, APictureDroppedOnTheImageBeingPaintedFloatsAsItsSelection) {
    auto* image = new KwImage;
    // The image is larger than the 4 by 3 picture dropped on it, so the size of the selection
    // tells which of the two it came from.
    image->applyRect(KwRectangleMake(0, 0, 20, 20));
    stack.appendControl(image);
    image->setOwner(first);
    first->insertObject(image);
    // The drop needs pixels that can be painted, and the cast of the image's rep further down is
    // valid only after this conversion.
    ASSERT_NE(image->convertToEditable(), nullptr);
    KwImageBitmap* picture = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(4, 3, picture));
    // The picture has 4 times 3, so 12 pixels.
    std::fill(picture->data, picture->data + 12, 0xFF00FF00);
    KwDataRef png = nullptr;
    ASSERT_TRUE(KwImageEncodePNGData(picture, png));
    KwImageBitmapDestroy(picture);
    Kwdragboard->addImage(png);
    KwValueRelease(png);
    // The image not being painted comes first: the other order would leave a selection from the
    // painted round and hide a wrong result.
    for (bool edited : {false, true}) {
        Kweditedimage = KwObjectHandle(edited ? image : nullptr);
        // The destination and the action are set in each round, so that both drops start alike
        // whatever the drop before left behind.
        Kwdragdestination.setObject(image);
        Kwdragaction = 2; // a copy
        dispatcher.dragFinish(false);
        auto* rep = static_cast<KwEditableImageRep*>(image->getRep());
        EXPECT_EQ(rep->hasSelection(), edited) << (edited ? "painted" : "not painted");
        if (edited) {
            EXPECT_EQ(rep->getSelectionRect().width, 4);
            EXPECT_EQ(rep->getSelectionRect().height, 3);
        }
    }
    // These handles are global and the image belongs to this test's stack, so they are emptied
    // before the fixture takes the stack down.
    Kweditedimage.reset();
    Kwselectedimage.reset();
    Kwdragdestination.reset();
    Kwdragaction = 0;
    Kwtool = kKwToolBrowse;
}

} // namespace
