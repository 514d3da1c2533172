// The engine's loader of capsule stacks: script-only stacks become the main stack or join the
// main stacks, and a second stack of a taken name never replaces the first.
#include "../stacks/stack_io_test_support.h"
#include "../system/system_test_support.h"
#include "app/dispatcher.h"
#include "app/main-loop.h"
#include "installer/installer-stacks.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"
#include "system/file-handle.h"
#include "system/file-io.h"

#include <string>

namespace {

struct StackFileCase {
    const char* label;
    uint32_t version;
    const char* hex;
};
#include "../../fixtures/stack_file_cases.inc"

class InstallerStackLoaderTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_NE(Kwinstallerstacks, nullptr) << "the engine installs its own loader";
        dispatcher_ = new KwDispatcher;
        Kwdispatcher = dispatcher_;
    }
    void TearDown() override {
        Kwdefaultstack.reset();
        Kwrecordeddefaultstack.reset();
        delete dispatcher_; // takes its main stacks with it
        SystemTest::TearDown();
    }
    bool loadMain(const std::string& text, const char* path) {
        KwFileHandle* section = KwS_openmemoryread(text.data(), uint32_t(text.size()));
        bool loaded = Kwinstallerstacks->loadMainScriptOnlyStack(
            section, uint32_t(text.size()), Owned<__KwString>(MakeString(path)).get());
        KwS_close(section);
        return loaded;
    }
    bool loadBinaryMain(const std::string& bytes, const char* path) {
        KwFileHandle* section = KwS_openmemoryread(bytes.data(), uint32_t(bytes.size()));
        bool loaded =
            Kwinstallerstacks->loadMainStack(section, Owned<__KwString>(MakeString(path)).get());
        KwS_close(section);
        return loaded;
    }
    bool loadAuxiliary(const std::string& text) {
        KwFileHandle* section = KwS_openmemoryread(text.data(), uint32_t(text.size()));
        bool loaded =
            Kwinstallerstacks->loadAuxiliaryScriptOnlyStack(section, uint32_t(text.size()));
        KwS_close(section);
        return loaded;
    }
    static std::string NameOf(const KwObject* stack) {
        return stack != nullptr ? TextOf(KwNameGetString(stack->getName())) : "<none>";
    }

    KwDispatcher* dispatcher_ = nullptr;
};

TEST_F(InstallerStackLoaderTest, TheMainScriptOnlyStackBecomesHomeDefaultAndRecordedStack) {
    ASSERT_TRUE(
        loadMain("\xEF\xBB\xBFscript \"Installer\"\non startUp\nend startUp", "/opt/orvane"));
    KwStack* home = dispatcher_->getFirstStack();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(NameOf(home), "Installer");
    EXPECT_EQ(TextOf(home->getFileName()), "/opt/orvane");
    EXPECT_EQ(TextOf(home->getScript()), "on startUp\nend startUp");
    EXPECT_TRUE(Kwdefaultstack.refersTo(home));
    EXPECT_TRUE(Kwrecordeddefaultstack.refersTo(home));
}

TEST_F(InstallerStackLoaderTest, ABinaryMainStackIsReadFromItsSection) {
    for (const StackFileCase& c : kStackFileCases) {
        if (std::string(c.label) != "minimal" || c.version != 8100)
            continue;
        Bytes file = Hex(c.hex);
        ASSERT_TRUE(loadBinaryMain(std::string(file.begin(), file.end()), "/opt/orvane"));
        KwStack* home = dispatcher_->getFirstStack();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(NameOf(home), "S");
        EXPECT_EQ(TextOf(home->getFileName()), "/opt/orvane");
        EXPECT_TRUE(Kwdefaultstack.refersTo(home));
        return;
    }
    FAIL() << "the minimal 8.1 stack file is a fixture";
}

TEST_F(InstallerStackLoaderTest, SectionsThatHoldNoScriptOnlyStackFailToLoad) {
    EXPECT_FALSE(loadMain("on startUp\nend startUp", "/opt/orvane"));
    EXPECT_FALSE(loadAuxiliary("just text"));
    EXPECT_EQ(dispatcher_->getFirstStack(), nullptr);
}

TEST_F(InstallerStackLoaderTest, AuxiliaryStacksJoinTheMainStacksUnlessTheNameIsTaken) {
    ASSERT_TRUE(loadMain("script \"Main\"\n", "/opt/orvane"));
    ASSERT_TRUE(loadAuxiliary("script \"Library\"\non helper\nend helper"));
    KwStack* library = dispatcher_->findMainStack(KwNAME("library"));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(TextOf(library->getFileName()), "");

    // The same name from the same (empty) path is the stack already there.
    ASSERT_TRUE(loadAuxiliary("script \"LIBRARY\"\non other\nend other"));
    EXPECT_EQ(dispatcher_->findMainStack(KwNAME("library")), library);
    EXPECT_EQ(TextOf(library->getScript()), "on helper\nend helper");

    // The main stack's name from another file leaves the main stack in place.
    ASSERT_TRUE(loadAuxiliary("script \"Main\"\non impostor\nend impostor"));
    KwStack* main_stack = dispatcher_->findMainStack(KwNAME("main"));
    ASSERT_NE(main_stack, nullptr);
    EXPECT_EQ(TextOf(main_stack->getScript()), "");
    EXPECT_EQ(dispatcher_->getFirstStack(), main_stack);
}

} // namespace
