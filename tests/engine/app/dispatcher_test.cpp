// The dispatcher: the message top over library stacks and back scripts, the main stacks, and the
// script parse the stacks ask of it.
#include "../objects/message_path_support.h"
#include "app/dispatcher.h"
#include "base/stack-services.h"
#include "stacks/stack.h"

namespace {

// Puts a dispatcher of the test's own behind the global pointer and the stack services, over the
// objects of the message path tests. Both are global, so TearDown undoes them before the
// dispatcher member goes.
struct DispatcherTest : MessagePathTest {
    void SetUp() override {
        MessagePathTest::SetUp();
        // The table is copied before the dispatcher's services are installed over it, otherwise
        // there would be nothing to restore.
        saved_services_ = Kwstackservices;
        KwDispatcherInstallServices();
        Kwdispatcher = &dispatcher;
    }
    void TearDown() override {
        Kwdispatcher = nullptr;
        Kwstackservices = saved_services_;
        // A test may leave an entry in the back scripts, so the lists are dropped before the base
        // fixture takes down the objects they refer to.
        KwScriptListsDestroy();
        MessagePathTest::TearDown();
    }

    KwDispatcher dispatcher;
    KwStackServices saved_services_{};
};

TEST_F(DispatcherTest, APassFromOneLibraryStaysPassedWhenNoOtherTakesIt) {
    KwStack first, second;
    for (KwStack* library : {&first, &second}) {
        // The dispatcher owns the libraries, as it is the top of the message path.
        library->setOwner(&dispatcher);
        KwStacksInUseAdd(library);
    }
    Owned<__KwString> passing(MakeString("on hello\npass hello\nend hello"));
    Owned<__KwString> other(MakeString("on other\nend other"));
    first.assignScript(passing.get());
    second.assignScript(other.get());
    // One library passes the message and the other has no handler for it. The result must stay a
    // pass, not be overwritten by the other library's "not handled".
    EXPECT_EQ(dispatcher.handle(kKwHandlerKindMessage, KwNAME("hello"), nullptr, nullptr),
              kKwExecStatusPass);
    EXPECT_EQ(dispatcher.handle(kKwHandlerKindMessage, KwNAME("nobody"), nullptr, nullptr),
              kKwExecStatusNotHandled);
    // With the passing library out of use the same message is taken by nobody, which shows that
    // the pass came from its script.
    KwStacksInUseRemove(&first);
    EXPECT_EQ(dispatcher.handle(kKwHandlerKindMessage, KwNAME("hello"), nullptr, nullptr),
              kKwExecStatusNotHandled);
}

TEST_F(DispatcherTest, BackScriptsComeAfterTheLibraries) {
    PathObject back(&stack, "button", "Back", "on hello\nnote \"back\"\nend hello");
    ASSERT_TRUE(KwScriptListInsert(Kwbackscripts, &back));
    // No library is in use here, so the message reaches the back script, which handles it.
    EXPECT_EQ(dispatcher.handle(kKwHandlerKindMessage, KwNAME("hello"), nullptr, nullptr),
              kKwExecStatusNormal);
    back.removeReferences(); // leaving the tree marks its entry
    EXPECT_EQ(dispatcher.handle(kKwHandlerKindMessage, KwNAME("hello"), nullptr, nullptr),
              kKwExecStatusNotHandled);
    // A single entry means that the second message did not run the script of the object that left.
    EXPECT_EQ(PathObject::log, Strings{"Back:back"});
}

// A change of the system's settings reaches every main stack's fonts.
TEST_F(DispatcherTest, RecomputingFontsRefreshesEveryMainStack) {
    struct CountingStack : KwStack {
        // Counts only forced calls and then does the real work, so that the stacks are refreshed
        // as usual.
        bool recomputeFonts(KwFont* parent_font, bool force) override {
            forced += force ? 1 : 0;
            return KwStack::recomputeFonts(parent_font, force);
        }
        int forced = 0;
    } home, other;
    dispatcher.appendStack(&home);
    dispatcher.appendStack(&other);
    dispatcher.recomputeFonts(nullptr, true);
    EXPECT_EQ(home.forced, 1);
    EXPECT_EQ(other.forced, 1);
    // The dispatcher lives longer than these local stacks, so it must let go of them before they
    // end.
    dispatcher.removeStack(&home);
    dispatcher.removeStack(&other);
}

TEST_F(DispatcherTest, TheHomeStackIsTheFirstMainStackAlive) {
    KwStack home, other;
    dispatcher.appendStack(&home);
    dispatcher.appendStack(&other);
    // The service and the dispatcher answer from the same list, whose first stack is the home
    // stack.
    EXPECT_EQ(Kwstackservices.getFirstStack(), &home);
    EXPECT_TRUE(dispatcher.isStack(&other));
    // The next main stack moves up when the first is taken out.
    dispatcher.removeStack(&home);
    EXPECT_EQ(dispatcher.getFirstStack(), &other);
    EXPECT_TRUE(dispatcher.mainStacksChanged());
}

// The stacks' script parse reports nothing itself and leaves the errors with their position.
TEST_F(DispatcherTest, TheStacksParseKeepsItsErrors) {
    // The third line is an "if" without a condition. Lines count from 1, hence the 3 expected
    // below.
    button.setScript("on mouseUp\nnote 1\nif\nend mouseUp");
    // The count starts at 9, which neither script could give, so the 2 at the end must come from
    // the parse.
    uint32_t handlers = 9, line = 0, column = 0;
    EXPECT_FALSE(Kwstackservices.parseScript(&button, handlers, line, column));
    EXPECT_EQ(line, 3u);
    EXPECT_NE(Kwparsingerrors.getCount(), 0u);
    // A message handler and a function both count, which makes 2.
    button.setScript("on a\nend a\nfunction b\nend b");
    EXPECT_TRUE(Kwstackservices.parseScript(&button, handlers, line, column));
    EXPECT_EQ(handlers, 2u);
}

} // namespace
