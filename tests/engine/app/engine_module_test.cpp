// The engine module of compiled code, called from compiled code: script objects of a stack,
// their properties, owners and children, sends, posts, script text, the log and the wait loop.
#include "app/engine-module.h"

#include "app_test_support.h"
#include "library-caller.h"
#include "stacks/stack_test_support.h"

#include "app/event-queue.h"
#include "app/notifications.h"

#include <utility>

namespace {

// A stack S with cards A and B, button OK on B and the substack Sub; A is the current card of the
// default stack. Kwscreen is a display connection on a clock the test moves.
class EngineModule : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        // The clock is replaced before the display connection and the event queue exist, so that
        // both only ever see the test's time.
        FakeClock::install();
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_result_ = Kwresult;
        // Scripts leave their results in this global, so the test gives it a variable of its own
        // and keeps the old one for TearDown.
        Kwresult = result_;
        screen_ = new KwDisplayBase;
        Kwscreen = screen_;
        KwEventQueueInitialize();
        Name(stack, "S");
        a = AddCard(stack, "A");
        b = AddCard(stack, "B");
        ok = AddControl(stack);
        Name(*ok, "OK");
        b->insertObject(ok);
        // The current card is set outright because "this card", and the card that hears the log,
        // depend on it.
        stack.setCurrentCard(a);
        sub = new KwStack;
        Name(*sub, "Sub");
        stack.appendSubstack(sub);
        Kwdefaultstack.setObject(&stack);
        caller_ = std::make_unique<LibraryCaller>("com.orvane.engine");
    }
    void TearDown() override {
        // The order matters: the caller goes first, then the values the test kept, then the queue
        // with its unrun events. The global screen is cleared before the connection is deleted, so
        // nothing can reach it afterwards.
        caller_.reset();
        for (KwValueRef value : held_)
            KwValueRelease(value);
        KwEventQueueFinalize();
        Kwscreen = nullptr;
        delete screen_;
        // The global is pointed back before the test's variable is destroyed, so it never refers
        // to a dead one.
        Kwresult = saved_result_;
        result_->destroy();
        KwRuntimeSystemReset();
        StackServicesFixture::TearDown();
    }

    // A value the test keeps until it ends.
    KwValueRef hold(KwValueRef value) {
        // Takes over one reference from the caller, which TearDown releases. A borrowed value must
        // be retained before it is passed in.
        held_.push_back(value);
        return value;
    }
    // Each call makes a new value, so two for the same object are equal but not the same pointer.
    // A part of 0 stands for no part.
    KwValueRef object(KwObject* target, uint32_t part = 0) {
        KwValueRef value = nullptr;
        EXPECT_TRUE(KwEngineScriptObjectCreate(target, part, value));
        return hold(value);
    }
    // The constant string is not the test's to release, so it is retained first to balance the
    // release in TearDown.
    KwValueRef text(const char* value) { return hold(KwValueRetain(KwSTR(value))); }
    // The text is read as a list of values and must hold exactly one. A list passed as one
    // argument needs its own brackets, as in [4].
    KwValueRef values(const char* written) {
        std::vector<KwValueRef> read = library_values::Reader(written).list();
        EXPECT_EQ(read.size(), 1u);
        return hold(read.front());
    }

    // A script object as its name reads ("@nothing" when it refers to nothing, "@gone" when its
    // object died); other values as the library tests write them.
    static std::string Write(KwValueRef value) {
        // Lists are written here and not by the library's writer, so that script objects inside
        // them also read as their names.
        if (value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeProperList) {
            std::string text = "[";
            uindex_t index = 0;
            KwValueRef element;
            // The iteration moves the index on before the element is used: it is 1 for the first
            // element, and the comma starts with the second.
            while (KwProperListIterate(static_cast<KwProperListRef>(value), index, element))
                text += (index > 1 ? ", " : "") + Write(element);
            return text + "]";
        }
        if (value == nullptr || KwValueGetTypeInfo(value) != kKwEngineScriptObjectTypeInfo)
            return library_values::Write(value);
        bool exists = false;
        // Existence is asked first, since reading the name of an object that is gone would raise
        // an error. Both an empty reference and a deleted object end as "@nothing".
        KwEngineEvalScriptObjectExists(value, exists);
        if (!exists)
            return "@nothing";
        KwValueRef name = nullptr;
        KwEngineExecGetPropertyOfScriptObject(KwSTR("name"), value, name);
        // The name can fail to read even for an object that exists, for instance while script
        // access is off. The error's message is then written in its place.
        if (name == nullptr)
            return "@" + CaughtOutcome().message;
        std::string written = "@" + library_values::Write(name);
        KwValueRelease(name);
        return written;
    }

    // The outcome of a call through compiled code: the out values and the result, or the error.
    std::string call(const char* handler, std::vector<KwValueRef> arguments) {
        // Each argument gets a reference of its own, because the call may put a new value in an
        // out argument's place. The loop at the end then releases whatever the slots hold, and the
        // test's values stay untouched.
        for (KwValueRef& argument : arguments)
            argument = argument != nullptr ? KwValueRetain(argument) : nullptr;
        KwValueRef result = nullptr;
        std::string outcome;
        if (!caller_->invoke(handler, arguments, result)) {
            Outcome caught = CaughtOutcome();
            // Keeps the error's name after its last dot. With no dot, rfind gives npos, adding 1
            // wraps to 0, and the whole name stays.
            outcome = "!" + caught.error.substr(caught.error.rfind('.') + 1) + ": " + caught.message;
        } else {
            KwTypeInfoRef signature = nullptr;
            // The signature tells which arguments are written back: those of mode "in" are left
            // out of the outcome.
            EXPECT_TRUE(KwScriptQueryHandlerSignatureOfModule(module(), KwNAME(handler), signature));
            for (uindex_t i = 0; i < arguments.size(); i++)
                if (KwHandlerTypeInfoGetParameterMode(signature, i) != kKwHandlerTypeFieldModeIn)
                    outcome += (outcome.empty() ? "" : ", ") + Write(arguments[i]);
            // A null result counts as no result. An out value alone reads "true", a result alone
            // "=> true", and a handler with neither gives an empty text.
            if (result != kKwNull)
                outcome += (outcome.empty() ? "=> " : " => ") + Write(result);
            KwValueRelease(result);
        }
        for (KwValueRef argument : arguments)
            KwValueRelease(argument);
        return outcome;
    }
    static KwScriptModuleRef module() {
        KwScriptModuleRef found = nullptr;
        KwScriptLookupModule(KwNAME("com.orvane.engine"), found);
        return found;
    }

    KwStack stack;
    KwStack* sub = nullptr; // the stack's
    KwCard *a = nullptr, *b = nullptr;
    TestControl* ok = nullptr;
    std::unique_ptr<LibraryCaller> caller_;

  private:
    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
    KwDisplayBase* screen_ = nullptr;
    std::vector<KwValueRef> held_;
};

TEST_F(EngineModule, ReferencesResolveToScriptObjectsOfTheDefaultStack) {
    const std::pair<const char*, std::string> kCases[] = {
        {"card 2", R"(=> @"card "B"")"},
        {"button \"OK\" of card \"B\"", R"(=> @"button "OK"")"},
        {"this card", R"(=> @"card "A"")"},
        {"button 99", "=> @nothing"},
        {"card 2 of", "=> @nothing"},
        {"card 2 and more", "=> @nothing"},
        {"", "=> @nothing"},
    };
    // Unknown objects, broken references and trailing words all give an empty script object
    // instead of an error.
    for (const auto& [reference, outcome] : kCases)
        EXPECT_EQ(call("KwEngineExecResolveScriptObject", {text(reference)}), outcome) << reference;
    EXPECT_EQ(Kwexecutionerrors.getCount(), 0u) << "a bad reference reports nothing";
    EXPECT_EQ(Kwparsingerrors.getCount(), 0u);

    // The part id the reference gave belongs to the value: equal values hold the same object and part.
    std::vector<KwValueRef> arguments = {text("button 1 of card 2")};
    KwValueRef button = nullptr;
    // Invoked directly, because the value itself is compared below and not its written form.
    ASSERT_TRUE(caller_->invoke("KwEngineExecResolveScriptObject", arguments, button));
    hold(button);
    // The reference went through card 2, so that card's id is the part. The same button with part
    // 0 is a different value, while equal values must also hash alike.
    EXPECT_TRUE(KwValueIsEqualTo(button, object(ok, b->getId())));
    EXPECT_FALSE(KwValueIsEqualTo(button, object(ok, 0)));
    EXPECT_EQ(KwValueHash(button), KwValueHash(object(ok, b->getId())));
}

TEST_F(EngineModule, AScriptObjectOfADeletedObjectStopsExisting) {
    // This control is in no stack, so the test can delete it without upsetting the fixture.
    auto* loose = new TestControl;
    KwValueRef value = object(loose);
    EXPECT_EQ(call("KwEngineEvalScriptObjectExists", {value, nullptr}), "true");
    // The value does not keep its object alive: it lives on and reports that the object is gone.
    delete loose;
    EXPECT_EQ(call("KwEngineEvalScriptObjectExists", {value, nullptr}), "false");
    EXPECT_EQ(call("KwEngineEvalScriptObjectDoesNotExist", {value, nullptr}), "true");
    for (const char* handler : {"KwEngineEvalOwnerOfScriptObject", "KwEngineEvalChildrenOfScriptObject"})
        EXPECT_EQ(call(handler, {value, nullptr}), "!ScriptObjectDoesNotExistError: object does not exist")
            << handler;
    EXPECT_EQ(call("KwEngineExecGetPropertyOfScriptObject", {text("name"), value, nullptr}),
              "!ScriptObjectDoesNotExistError: object does not exist");
    // The first argument chooses between a message, with false, and a function, with true.
    EXPECT_EQ(call("KwEngineExecSendToScriptObject", {kKwFalse, text("hello"), value}),
              "!ScriptObjectDoesNotExistError: object does not exist");
}

TEST_F(EngineModule, OwnersAndChildren) {
    // Asked without a part, the button's owner is the stack, although the button is placed on card
    // B.
    EXPECT_EQ(call("KwEngineEvalOwnerOfScriptObject", {object(ok), nullptr}), R"(@"stack "S"")");
    EXPECT_EQ(call("KwEngineEvalOwnerOfScriptObject", {object(sub), nullptr}), R"(@"stack "S"")");
    // A main stack has no owner, which gives an empty script object and not an error.
    EXPECT_EQ(call("KwEngineEvalOwnerOfScriptObject", {object(&stack), nullptr}), "@nothing");
    // The card's children come back as one list of script objects, here the single button placed
    // on it.
    EXPECT_EQ(call("KwEngineEvalChildrenOfScriptObject", {object(b, b->getId()), nullptr}),
              "[" + Write(object(ok)) + "]");
    EXPECT_EQ(call("KwEngineEvalChildrenOfScriptObject", {object(a), nullptr}), "[]");
}

TEST_F(EngineModule, PropertiesBuiltInAndCustom) {
    EXPECT_EQ(call("KwEngineExecGetPropertyOfScriptObject", {text("name"), object(ok), nullptr}),
              R"("button "OK"")");
    // The arguments are the new value, the property's name and the object, in that order.
    EXPECT_EQ(call("KwEngineExecSetPropertyOfScriptObject", {text("Fine"), text("name"), object(ok)}), "");
    // The name is read from the object itself, so the check does not rest on the handler that
    // reads properties.
    EXPECT_EQ(TextOf(KwNameGetString(ok->getName())), "Fine");
    // Any name that is not one property word is a custom property of the current set.
    EXPECT_EQ(call("KwEngineExecSetPropertyOfScriptObject", {values("[1, \"two\"]"), text("cRows"), object(ok)}), "");
    // The list was stored as an array with keys from 1 and comes back as that array, no longer as
    // a list.
    EXPECT_EQ(call("KwEngineExecGetPropertyOfScriptObject", {text("cRows"), object(ok), nullptr}), "{1: 1, 2: \"two\"}");
    // Two words make no built-in property, so this is a custom one that was never set, and it
    // reads as empty.
    EXPECT_EQ(call("KwEngineExecGetPropertyOfScriptObject", {text("name name"), object(ok), nullptr}), "\"\"");
    // A script object has no form that a script's property can hold, so the set is refused.
    EXPECT_EQ(call("KwEngineExecSetPropertyOfScriptObject", {object(a), text("cObject"), object(ok)}),
              "!GenericError: unrepresentable value");
}

void Script(KwObject& object, const char* script) { object.assignScript(Owned<__KwString>(MakeString(script)).get()); }

TEST_F(EngineModule, SendsSetTheHandledFlagAndReturnTheResult) {
    Script(*ok, "on mouseUp a, b\nset the cGot of me to a & \"|\" & b\nreturn \"done\"\nend mouseUp\n"
                "function twice x\nreturn x * 2\nend twice\n"
                "on passing\npass passing\nend passing\n"
                "on broken\nthrow \"bad\"\nend broken");
    // The list is spread over the handler's parameters: a takes 1 and b takes "x", so cGot becomes
    // "1|x".
    EXPECT_EQ(call("KwEngineExecSendToScriptObjectWithArguments",
                   {kKwFalse, text("mouseUp"), object(ok), values(R"([1, "x"])")}),
              R"(=> "done")");
    EXPECT_EQ(call("KwEngineEvalMessageWasHandled", {nullptr}), "true");
    EXPECT_EQ(call("KwEngineExecGetPropertyOfScriptObject", {text("cGot"), object(ok), nullptr}), R"("1|x")");
    // The true makes this a function call. 4 times 2 is written 8.0, because the script's
    // arithmetic gives a real number.
    EXPECT_EQ(call("KwEngineExecSendToScriptObjectWithArguments", {kKwTrue, text("twice"), object(ok), values("[4]")}),
              "=> 8.0");
    // Without arguments the parameters are empty, and the handler still returns its result.
    EXPECT_EQ(call("KwEngineExecSendToScriptObject", {kKwFalse, text("mouseUp"), object(ok)}), R"(=> "done")");

    // Passed, or taken by nobody: no error, no result, and not handled.
    for (const char* message : {"passing", "nobody"}) {
        EXPECT_EQ(call("KwEngineExecSendToScriptObject", {kKwFalse, text(message), object(ok)}), "") << message;
        EXPECT_EQ(call("KwEngineEvalMessageWasHandled", {nullptr}), "false") << message;
        EXPECT_EQ(call("KwEngineEvalMessageWasNotHandled", {nullptr}), "true") << message;
    }

    // The error thrown by the script arrives under one general message, without the text "bad".
    EXPECT_EQ(call("KwEngineExecSendToScriptObject", {kKwFalse, text("broken"), object(ok)}),
              "!GenericError: script error");
    // An argument the engine cannot hold stops the send before it goes.
    KwValueRef element = object(a);
    KwProperListRef unrepresentable = nullptr;
    // A list as such can be sent, but the script object inside this one cannot, and one such
    // element is enough to stop the send.
    ASSERT_TRUE(KwProperListCreate(&element, 1, unrepresentable));
    EXPECT_EQ(call("KwEngineExecSendToScriptObjectWithArguments",
                   {kKwFalse, text("mouseUp"), object(ok), hold(unrepresentable)}),
              "!GenericError: unrepresentable value");
}

TEST_F(EngineModule, PostsWaitInTheDisplayQueue) {
    EXPECT_EQ(call("KwEngineExecPostToScriptObject", {text("later"), object(ok)}), "");
    EXPECT_EQ(call("KwEngineExecPostToScriptObjectWithArguments", {text("later"), object(ok), values("[1]")}), "");
    // Both posts only added an entry to the display's pending messages.
    EXPECT_EQ(Kwscreen->getPendingMessageCount(), 2u);
    EXPECT_EQ(handled, std::vector<std::string>{}) << "nothing is sent before the loop turns";
}

TEST_F(EngineModule, ScriptTextRunsOnTheDefaultStacksCard) {
    // The value the script returns becomes the result: 6 times 7 is written 42.0. A script that
    // returns nothing, such as "get 1", gives no result at all.
    EXPECT_EQ(call("KwEngineExecExecuteScript", {text("return 6 * 7")}), "=> 42.0");
    EXPECT_EQ(call("KwEngineExecExecuteScript", {text("get 1")}), "");
    // A script that does not parse fails with the same message as one that fails while running.
    EXPECT_EQ(call("KwEngineExecExecuteScript", {text("put 1 +")}), "!GenericError: script error");
    // The script needs a card to run on, so without a default stack it is refused with a message
    // of its own.
    Kwdefaultstack.setObject(nullptr);
    EXPECT_EQ(call("KwEngineExecExecuteScript", {text("get 1")}), "!GenericError: no default stack");
}

TEST_F(EngineModule, NoScriptAccessRefusesEveryScriptObjectOperation) {
    // From here to the matching end call every refused operation must give the same error. The end
    // has to be reached, or the tests that follow would be refused as well.
    KwEngineBeginNoScriptAccess();
    const std::string refused = "!ScriptObjectNoContextError: script access not allowed";
    EXPECT_EQ(call("KwEngineExecResolveScriptObject", {text("card 1")}), refused);
    EXPECT_EQ(call("KwEngineExecGetPropertyOfScriptObject", {text("name"), object(ok), nullptr}), refused);
    EXPECT_EQ(call("KwEngineExecSetPropertyOfScriptObject", {text("x"), text("name"), object(ok)}), refused);
    EXPECT_EQ(call("KwEngineExecSendToScriptObject", {kKwFalse, text("m"), object(ok)}), refused);
    EXPECT_EQ(call("KwEngineExecPostToScriptObject", {text("m"), object(ok)}), refused);
    EXPECT_EQ(call("KwEngineExecExecuteScript", {text("get 1")}), refused);
    // Access comes before existence; the tests of existence, owners and children need none.
    auto* loose = new TestControl;
    KwValueRef gone = object(loose);
    delete loose;
    // The object is deleted, yet the error is about access, which shows the order of the two
    // checks.
    EXPECT_EQ(call("KwEngineExecSendToScriptObject", {kKwFalse, text("m"), gone}), refused);
    EXPECT_EQ(call("KwEngineEvalScriptObjectExists", {object(ok), nullptr}), "true");
    // Invoked directly, because writing a script object reads its name, and reading a property is
    // refused here. The children of card A can still go through call, as their empty list has no
    // name to read.
    std::vector<KwValueRef> arguments = {KwValueRetain(object(ok)), nullptr};
    KwValueRef result = nullptr;
    ASSERT_TRUE(caller_->invoke("KwEngineEvalOwnerOfScriptObject", arguments, result));
    KwValueRelease(result);
    KwValueRelease(arguments[0]);
    // The owner arrived in the second argument's slot and the test now holds it. Equality can be
    // checked without script access.
    EXPECT_TRUE(KwValueIsEqualTo(hold(arguments[1]), object(&stack)));
    EXPECT_EQ(call("KwEngineEvalChildrenOfScriptObject", {object(a), nullptr}), "[]");
    KwEngineEndNoScriptAccess();
    EXPECT_EQ(call("KwEngineExecResolveScriptObject", {text("card 1")}), R"(=> @"card "A"")");
}

// What the cards and stacks hear of "logChanged": "<object>:<its parameter>". The stack double
// answers for the objects whose handlers it stands in for, the default stack's card among them.
std::vector<std::string> g_heard;
void (*g_on_heard)() = nullptr;

void ListenForTheLog() {
    g_heard.clear();
    g_on_heard = nullptr;
    // The service is a plain function pointer, so the lambda captures nothing and keeps what it
    // hears in globals. Messages other than "logChanged" are reported as not handled.
    Kwstackservices.handleSelf = [](KwObject* object, uint32_t, KwNameRef message, KwParameter* parameters) {
        if (TextOf(KwNameGetString(message)) != "logChanged")
            return kKwExecStatusNotHandled;
        g_heard.push_back(StackServicesFixture::NameOf(object) + ":" + ParameterText(parameters));
        // The hook is cleared before it runs, so it fires once even if what it does leads to
        // another "logChanged".
        if (g_on_heard != nullptr)
            std::exchange(g_on_heard, nullptr)();
        return kKwExecStatusNormal;
    };
}

// The log's lines of one turn reach the default stack's card as one "logChanged": the
// descriptions of the values, strings quoted.
TEST_F(EngineModule, LogLinesOfOneTurnArriveTogether) {
    ListenForTheLog();
    EXPECT_EQ(call("KwEngineExecLog", {text("one")}), "");
    EXPECT_EQ(call("KwEngineExecLog", {values("2")}), "");
    EXPECT_EQ(call("KwEngineExecLog", {kKwNull}), "");
    // The values fill the %@ marks in turn: the first gets "a", the second finds none left and
    // becomes <overflow>. The percent sign after 100 starts no mark and stays as it is.
    EXPECT_EQ(call("KwEngineExecLogWithValues", {text("%@ and %@, 100% done"), values(R"(["a"])")}), "");
    // The first line queues the flush and the three after it join the same one.
    EXPECT_EQ(KwEventQueueCount(), 1u) << "one flush for the turn";
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    EXPECT_EQ(g_heard, std::vector<std::string>{"A:\"one\"\n2\n<null>\n\"a\" and <overflow>, 100% done"});

    // The flush has run, so a new line must queue another, and that one carries only the new line.
    EXPECT_EQ(call("KwEngineExecLog", {text("next")}), "");
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    // The queue is empty after the second flush, so neither left another behind.
    EXPECT_FALSE(KwEventQueueDispatchEvent());
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[1], "A:\"next\"");
}

// A flush freed unrun with its queue loses nothing: the next line queues another that carries
// both lines.
TEST_F(EngineModule, ALogFlushFreedUnrunIsQueuedAgain) {
    ListenForTheLog();
    KwEngineExecLog(KwSTR("one"));
    // Frees the queued flush without running it, so the log holds a line but nothing waits to
    // deliver it.
    KwEventQueueFinalize();
    KwEngineExecLog(KwSTR("two"));
    // One event delivers both lines in their order, though the first line's own flush is gone.
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    EXPECT_EQ(g_heard, std::vector<std::string>{"A:\"one\"\n\"two\""});
}

// What is logged while "logChanged" is heard goes out with the next flush instead of being lost.
TEST_F(EngineModule, LinesLoggedWhileTheLogIsHeardComeNext) {
    ListenForTheLog();
    g_on_heard = [] { KwEngineExecLog(KwSTR("reply")); };
    KwEngineExecLog(KwSTR("first"));
    // The first event delivers "first", and the hook logs "reply" in the middle of it. That line
    // queues its own flush, which the second dispatch runs, and nothing is left for a third.
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    EXPECT_FALSE(KwEventQueueDispatchEvent());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A:\"first\"", "A:\"reply\""}));
}

int g_action_runs = 0;
// Counts the turns of the wait. The context passed with the action is not used.
void CountRun(void*) { g_action_runs++; }

TEST_F(EngineModule, RunloopActionsRunOnEveryTurnOfTheWait) {
    KwForeignValueRef callback = nullptr, context = nullptr;
    void* function = reinterpret_cast<void*>(CountRun);
    void* nothing = nullptr;
    // A foreign value is made from the address of the pointer, not from the pointer itself. The
    // null context is wrapped in the same way, so the handler still receives a value for it.
    ASSERT_TRUE(KwForeignValueCreate(kKwPointerTypeInfo, &function, callback));
    ASSERT_TRUE(KwForeignValueCreate(kKwPointerTypeInfo, &nothing, context));
    hold(callback);
    hold(context);
    std::vector<KwValueRef> arguments = {KwValueRetain(callback), KwValueRetain(context), nullptr};
    KwValueRef added = nullptr;
    ASSERT_TRUE(caller_->invoke("KwEngineAddRunloopAction", arguments, added));
    EXPECT_EQ(added, kKwTrue);
    KwValueRelease(added);
    // The new action comes back in the out argument. The test keeps it, because removal needs this
    // same value.
    KwValueRef action = hold(arguments[2]);
    KwValueRelease(arguments[0]);
    KwValueRelease(arguments[1]);

    // A break queues nothing (a thread breaks waits often) and ends the wait long before the
    // minute, with the turn after the wake.
    ASSERT_TRUE(KwNotifyInitialize());
    g_action_runs = 0;
    // The break comes before the wait and must not be lost: the wait that starts afterwards still
    // ends early.
    EXPECT_EQ(call("KwEngineRunloopBreakWait", {}), "");
    // False shows that the break left no notification to dispatch.
    EXPECT_FALSE(KwNotifyDispatch(true));
    EXPECT_EQ(call("KwEngineRunloopWait", {}), "=> true");
    // The action ran on the first turn and on the turn after the wake, which makes 2.
    EXPECT_EQ(g_action_runs, 2);
    // The test's clock starts at 1000, so a wait of the full minute would have moved it to 1060.
    EXPECT_LT(FakeClock::now, 1000.0 + 60.0);

    EXPECT_EQ(call("KwEngineRemoveRunloopAction", {action}), "");
    // No break is pending now, so this wait runs its full time and the clock passes 1060. The
    // count stays at 2 although the loop turned again.
    EXPECT_EQ(call("KwEngineRunloopWait", {}), "=> true");
    EXPECT_EQ(g_action_runs, 2) << "removed";
    EXPECT_GE(FakeClock::now, 1000.0 + 60.0) << "a wait without events lasts its minute";
    KwNotifyFinalize();
}

} // namespace
