// The installer mode's answers: the environment, the fatal start-up error's text, the browser
// form of "do" and the resources folder.
#include "base/stack-services.h"
#include "engine_test_support.h"
#include "installer/installer-mode-hooks.h"
#include "stacks/stack.h"
#include "system/system_test_support.h"

#include <gtest/gtest.h>

namespace {

using InstallerModeHooks = SystemTest;

TEST_F(InstallerModeHooks, TheStartupErrorTextIsTheResultWhenItIsAString) {
    struct Case {
        const char* name;
        void (*set)();
        const char* text;
    } cases[] = {
        {"a string", [] { Kwresult->setCString("installer corrupted"); }, "installer corrupted"},
        {"the empty string", [] { Kwresult->setCString(""); }, ""},
        {"emptied", [] { Kwresult->clear(); }, "unknown reason"},
        {"a number", [] { Kwresult->setNumber(3); }, "unknown reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        const char* title = nullptr;
        Owned<__KwString> text;
        ASSERT_TRUE(KwModeGetStartupErrorText(title, text.out()));
        EXPECT_STREQ(title, "Initialization Error");
        EXPECT_EQ(TextOf(text.get()), c.text);
    }
}

TEST_F(InstallerModeHooks, TheModeIsTheInstallerWithoutABrowser) {
    EXPECT_STREQ(KwModeGetEnvironment(), "installer");
    Kwexecutionerrors.clear();
    Owned<__KwString> script(MakeString("put 1"));
    EXPECT_FALSE(KwModeDoInBrowser(script.get()));
    EXPECT_EQ(ExecutionErrorsText(), "702,0,0");
    Kwexecutionerrors.clear();
}

TEST_F(InstallerModeHooks, TheResourcesFolderIsTheSystemsAnswer) {
    Owned<__KwString> name(MakeString("resources")), expected, answer;
    ASSERT_TRUE(system_->getSpecialFolder(name.get(), expected.out()));
    ASSERT_TRUE(KwModeGetResourcesFolder(answer.out()));
    EXPECT_EQ(TextOf(answer.get()), TextOf(expected.get()));
}

TEST_F(InstallerModeHooks, StacksAreMadePlainOrCopied) {
    KwStack* made = nullptr;
    ASSERT_TRUE(KwModeCreateStack(made));
    ASSERT_TRUE(made->assignNameFromCString("Installer"));
    KwStack* copy = nullptr;
    ASSERT_TRUE(KwModeCloneStack(*made, copy));
    EXPECT_NE(copy, made);
    EXPECT_STREQ(copy->getNameAsCString(), "Installer");
    EXPECT_EQ(copy->getId(), made->getId());
    delete copy;
    delete made;
}

// The installer's own stack is the first main stack; only it is refused.
TEST_F(InstallerModeHooks, OnlyTheInstallersOwnStackCannotBeSaved) {
    KwStack installer, other;
    static KwStack* s_first = nullptr;
    s_first = &installer;
    auto saved = Kwstackservices.getFirstStack;
    Kwstackservices.getFirstStack = [] { return s_first; };
    EXPECT_EQ(KwModeCanSaveStack(&other), 0u);
    EXPECT_EQ(resultText(), "");
    EXPECT_EQ(KwModeCanSaveStack(&installer), 2u);
    EXPECT_EQ(resultText(), "can't save into installer");
    Kwstackservices.getFirstStack = nullptr; // no dispatcher yet: nothing is the installer's
    EXPECT_EQ(KwModeCanSaveStack(&installer), 0u);
    Kwstackservices.getFirstStack = saved;
}

} // namespace
