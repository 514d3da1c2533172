// The Interface routines of stack windows: which stack a sheet attaches to, the default stack
// kept over a palette or a dialog, closing the default stack, and the version a save asks for.
#include "stack_test_support.h"

#include "base/engine-settings.h"
#include "objects/interface-state.h"
#include "stacks/card-list.h"
#include "stacks/exec-interface-saving.h"
#include "stacks/exec-interface-windows.h"
#include "stacks/stack-list.h"

namespace {
// The stacks open for real, each with one card, against a private stack list. The rectangles are
// chosen so that centring gives different x values over Main and over Other.
struct ExecInterfaceWindowsTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_stacks = Kwstacks;
        Kwstacks = &open_stacks;
        for (KwStack* s : {&main, &other, &dialog})
            AddCard(*s, "card");
        dialog.setFlag(false, kKwObjectFlagVisible); // no modal loop: nothing would end it
        Name(main, "Main");
        Name(other, "Other");
        Name(dialog, "Dialog");
        main.applyRect(KwRectangleMake(0, 0, 400, 300));
        other.applyRect(KwRectangleMake(500, 0, 200, 100));
        dialog.applyRect(KwRectangleMake(0, 0, 100, 50));
    }
    void TearDown() override {
        // The stacks are closed while Kwstacks still points at the list they were opened in. The
        // dialog goes first because it may be attached to one of the others as a sheet.
        for (KwStack* s : {&dialog, &other, &main})
            s->close();
        Kwstacks = saved_stacks;
        // These globals outlive the fixture and could go on naming stacks that are about to be
        // destroyed.
        Kwtopstack.reset();
        Kwrecent.clear();
        Kwlockscreen = 0;
        Kwrecordeddefaultstack.reset();
        StackServicesFixture::TearDown();
    }

    KwStackList* saved_stacks;
    // Declared before the stacks, so it is destroyed after them.
    KwStackList open_stacks{true};
    KwStack main, other, dialog;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(ExecInterfaceWindowsTest, ADialogOrPaletteLeavesTheDefaultStackAsItWas) {
    Kwdefaultstack.setObject(&main);
    main.openInWindow(main.getRect(), kKwWindowModeTopLevel, nullptr);
    // The order matters. The dialog starts at x 0 and the modal pass centres it over Main at (400
    // - 100) / 2 = 150; the palette pass then keeps that place. With the palette first, the dialog
    // would still be at 0.
    for (int32_t mode : {kKwWindowModeModal, kKwWindowModePalette}) {
        KwInterfaceExecOpenStack(ctxt, &dialog, mode);
        EXPECT_EQ(dialog.getMode(), mode);
        EXPECT_TRUE(Kwdefaultstack.refersTo(&main));
        // Placed over the default stack: a dialog centred on it, a palette where it was.
        EXPECT_EQ(dialog.getRect().x, 150);
        dialog.close();
    }
}

TEST_F(ExecInterfaceWindowsTest, ASheetWithoutAParentAttachesToTheDefaultOrElseTheTopStack) {
    other.openInWindow(other.getRect(), kKwWindowModeTopLevel, nullptr);
    Kwdefaultstack.setObject(&main); // closed: the top stack takes the sheet
    KwInterfaceExecSheetStack(ctxt, &dialog, nullptr, false);
    EXPECT_EQ(dialog.getMode(), kKwWindowModeSheet);
    EXPECT_EQ(dialog.getOwnerStack(), &other);
    // 500 + (200 - 100) / 2 = 550, measured from Other's left edge.
    EXPECT_EQ(dialog.getRect().x, 550); // centred on the parent

    main.openInWindow(main.getRect(), kKwWindowModeTopLevel, nullptr);
    Kwdefaultstack.setObject(&main);
    // The dialog is still open as a sheet of Other here, and the call moves it to Main without a
    // close in between.
    KwInterfaceExecSheetStack(ctxt, &dialog, nullptr, false);
    EXPECT_EQ(dialog.getOwnerStack(), &main);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
}

TEST_F(ExecInterfaceWindowsTest, ClosingTheDefaultStackClosesItAndWithoutOneDoesNothing) {
    Kwdefaultstack.reset();
    // There is nothing to close, so the call only has to return without trouble.
    KwInterfaceExecCloseDefaultStack(ctxt);
    main.openInWindow(main.getRect(), kKwWindowModeTopLevel, nullptr);
    Kwdefaultstack.setObject(&main);
    sent.clear();
    KwInterfaceExecCloseDefaultStack(ctxt);
    EXPECT_FALSE(main.isOpen());
    // Both messages go to the current card, the card's own before the stack's.
    EXPECT_EQ(sent, (std::vector<std::string>{"card:closeCard", "card:closeStack"}));
}

TEST_F(ExecInterfaceWindowsTest, ASaveAsksForTheSettingsTheFormatsOrTheNewestVersion) {
    // Static so that the lambda without captures below can reach it. Being static, it keeps its
    // contents if the test is run again, hence the clear.
    static std::vector<int32_t> versions;
    versions.clear();
    // A pass means that no script has done the saving itself, so each save goes on to the
    // saveStack slot.
    Kwstackservices.sendMessage = [](KwObject*, KwNameRef, KwParameter*) {
        return kKwExecStatusPass; // no handler takes saveStackRequest
    };
    Kwstackservices.saveStack = [](KwStack*, KwStringRef, int32_t version) {
        versions.push_back(version);
        return true;
    };
    uint16_t saved_setting = Kwstackfileversion;
    Kwstackfileversion = 5500;
    Owned<__KwString> format(MakeString("2.7"));
    KwInterfaceExecSaveStack(ctxt, &main);
    KwInterfaceExecSaveStackWithVersion(ctxt, &main, format.get());
    KwInterfaceExecSaveStackWithNewestVersion(ctxt, &main);
    // The plain save takes the setting 5500, the text "2.7" becomes 2700, and the newest version
    // is passed on as -1.
    EXPECT_EQ(versions, (std::vector<int32_t>{5500, 2700, -1}));

    Owned<__KwString> old_format(MakeString("2.3"));
    KwInterfaceExecSaveStackWithVersion(ctxt, &main, old_format.get());
    // "2.3" is turned down before the saveStack slot is reached, so the list keeps its three
    // versions and the error text begins with 632.
    EXPECT_EQ(versions.size(), 3u); // refused before saving
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    Owned<__KwString> errors;
    ASSERT_TRUE(Kwexecutionerrors.copyAsString(errors.out()));
    EXPECT_EQ(TextOf(errors.get()).substr(0, 4), "632,");
    Kwstackfileversion = saved_setting;
}
} // namespace
