// The stack object: defaults, copies and their names, pastes, the id counter, the stack's
// property rows, its end of the message path, registries and the window-to-stack mapping.
#include "base/engine-settings.h"
#include "stacks/stack.h"

#include "objects/object-visitor.h"
#include "stack_test_support.h"
#include "stacks/stack-properties.h"

namespace {
using StackTest = StackServicesFixture;

// A stack has no separate counter for the ids it gives out. newObjectId raises the stack's own id
// and answers the new value: 1001 becomes 1002 and then 1003. The id of a stack therefore changes
// as objects are added, and code must not keep it as a fixed key.
TEST_F(StackTest, NewStackDefaults) {
    KwStack stack;
    EXPECT_EQ(stack.getId(), 1001u);
    KwRectangle rect = stack.getRect();
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.width, 256);
    EXPECT_EQ(rect.height, 256);
    EXPECT_EQ(stack.getDecorations(), 0x21F);
    EXPECT_EQ(stack.getFlags(), 0x1200840u); // opaque, visible, decorations set, resizable
    EXPECT_EQ(stack.getMinWidth(), 32);
    EXPECT_EQ(stack.getMaxHeight(), 65535);
    EXPECT_EQ(stack.getAppliedOpacity(), 100);
    EXPECT_EQ(stack.getMode(), 0);
    EXPECT_EQ(stack.getCurrentCard(), nullptr);
    EXPECT_STREQ(stack.getTypeName(), "stack");
    EXPECT_EQ(stack.newObjectId(), 1002u);
    EXPECT_EQ(stack.newObjectId(), 1003u);
    EXPECT_EQ(stack.getId(), 1003u); // the id is the counter
}

TEST_F(StackTest, UnnamedCopiesWithinOneSecondCountUp) {
    static uint32_t seconds = 1700000000; // a fresh second on every run of the test
    // The step of 10 leaves room for the increment further down, so the seconds used by one run
    // are not met again by the next run in the same process. The variable is static because the
    // clock lambda has no captures.
    seconds += 10;
    Kwstackservices.currentSeconds = [] { return seconds; };
    KwStack source;
    std::vector<std::string> names;
    // Each copy is destroyed at the end of its statement, yet the suffix still rises. It therefore
    // depends on the names given within this second and not on the stacks that are still alive.
    for (int i = 0; i < 3; i++)
        names.push_back(KwStack(source).getNameAsCString());
    std::string t = std::to_string(seconds);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Stack " + t, "Stack " + t + ".2", "Stack " + t + ".3"}));
    // A new second starts again without a suffix. The clock is used only for unnamed sources; a
    // named one passes its name on unchanged.
    seconds++;
    EXPECT_STREQ(KwStack(source).getNameAsCString(), ("Stack " + std::to_string(seconds)).c_str());
    Name(source, "Named");
    EXPECT_STREQ(KwStack(source).getNameAsCString(), "Named");
}

TEST_F(StackTest, ACopyKeepsEveryIdAndTheCounterAndPointsAtItsOwnControls) {
    KwStack source;
    Name(source, "Source");
    TestControl* button = AddControl(source);
    TestGroup* group = AddControl<TestGroup>(source);
    KwCard* first = AddCard(source, "one");
    // The button is on the first card only and the group on both, so the copy has to rebuild a
    // shared control as well as a single one.
    first->insertObject(button);
    first->insertObject(group);
    KwCard* second = AddCard(source, "two");
    second->insertObject(group);
    auto* clip = new TestClip;
    source.appendAudioClip(clip);
    source.setVerticalScroll(20);

    KwStack copy(source);
    EXPECT_EQ(copy.getId(), source.getId());
    // The copy's counter goes on from the same value as the source's, so from here on both stacks
    // can give out equal ids. An id identifies an object only within its own stack.
    EXPECT_EQ(copy.newObjectId(), source.getId() + 1);
    KwObject* copied_button = copy.findControlById(kKwObjectTypeButton, button->getId(), false);
    ASSERT_NE(copied_button, nullptr);
    // The same id must lead to a different object, owned by the copy. A pointer shared with the
    // source would be left dangling when either stack is destroyed.
    EXPECT_NE(copied_button, button);
    EXPECT_EQ(copied_button->getOwner(), &copy);
    EXPECT_EQ(copy.findControlById(kKwObjectTypeGroup, group->getId(), false)->getOwner(), &copy);
    auto* copied_first = static_cast<KwCard*>(copy.findCardById(first->getId()));
    ASSERT_NE(copied_first, nullptr);
    EXPECT_EQ(copy.getCurrentCard(), copied_first);
    // The entries of a copied card must point at the copied controls. Comparing with
    // `copied_button` shows that they were resolved again within the new stack.
    EXPECT_EQ(copied_first->getEntries()->getObject(), copied_button);
    EXPECT_NE(copy.findCardById(second->getId()), nullptr);
    EXPECT_NE(copy.findClipById(kKwObjectTypeAudioClip, clip->getId()), nullptr);
    EXPECT_NE(copy.findClipById(kKwObjectTypeAudioClip, clip->getId()), clip);
    EXPECT_EQ(copy.getRect().height, 256 + 20); // the scrolled menu bar is added back
    EXPECT_TRUE(KwStringIsEmpty(copy.getFileName()));
}

TEST_F(StackTest, PastedStacksTakeTheFirstFreeCopyName) {
    KwStack test, copy_of_test, unnamed_taken;
    Name(test, "Test");
    Name(copy_of_test, "Copy of Test");
    dispatcher_stacks = {&test, &copy_of_test, &unnamed_taken}; // the last answers the empty name

    // "Test" and "Copy of Test" are both taken, so the numbered form is the first free name.
    KwStack pasted;
    Name(pasted, "Test");
    pasted.paste();
    EXPECT_STREQ(pasted.getNameAsCString(), "Copy (2) of Test");

    // The list of stacks is filled by hand and doesn't include `pasted`, so its new name isn't
    // taken and the number is 2 again. The pasted stack keeps its own spelling, "test", although
    // it clashed with "Test".
    KwStack lower_case; // stack names are caseless
    Name(lower_case, "test");
    lower_case.paste();
    EXPECT_STREQ(lower_case.getNameAsCString(), "Copy (2) of test");

    // The empty name is answered by `unnamed_taken`, so it counts as taken, and "Unnamed" stands
    // in for it in the copy's name.
    KwStack nameless;
    nameless.paste();
    EXPECT_STREQ(nameless.getNameAsCString(), "Copy of Unnamed");

    // A name that no stack has is kept as it is.
    KwStack free_name;
    Name(free_name, "Other");
    free_name.paste();
    EXPECT_STREQ(free_name.getNameAsCString(), "Other");
}

// Pasted and cloned stacks are main stacks owned by the first main stack, not substacks of it.
TEST_F(StackTest, APastedStackNamesItselfAsAMainStack) {
    KwStack first, substack;
    Name(first, "First");
    Name(substack, "Sub");
    first.appendSubstack(&substack);
    Kwstackservices.getFirstStack = [] {
        return static_cast<KwStack*>(current->dispatcher_stacks[0]);
    };
    dispatcher_stacks = {&first};

    KwStack pasted;
    Name(pasted, "Pasted");
    pasted.paste();
    // The owner alone doesn't make a substack: `pasted` is owned by `first` and must still
    // describe itself without "of stack "First"", in the long name and in the long id alike. The
    // real substack below does name its main stack.
    ASSERT_EQ(pasted.getOwner(), &first);
    auto NameForm = [](const KwObject& object, KwObjectNameForm form) {
        Owned<__KwString> text;
        return object.getNameForm(form, text.out()) ? TextOf(text.get()) : "<failed>";
    };
    for (KwObjectNameForm form : {kKwNameFormLongName, kKwNameFormLongId})
        EXPECT_EQ(NameForm(pasted, form), "stack \"Pasted\"");
    EXPECT_EQ(NameForm(substack, kKwNameFormLongName), "stack \"Sub\" of stack \"First\"");
    // The substack is a local variable destroyed before `first`, so it has to leave the list
    // first, or `first` would be left with a pointer to a destroyed stack.
    first.removeSubstack(&substack);
}

TEST_F(StackTest, IdBelowTheCounterFailsWith557AndAHigherOneIsAnnounced) {
    KwStack stack;
    Name(stack, "S");
    ExecContextFixture fixture;
    // 1000 is below the counter at 1001 and could lead to ids that were already given out. The
    // call fails, the id stays as it was and no message is sent.
    stack.setId(fixture.ctxt, 1000);
    EXPECT_EQ(fixture.ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), std::vector<std::string>{"557"});
    EXPECT_EQ(stack.getId(), 1001u);
    EXPECT_TRUE(sent.empty());

    // The first context is left in its error status, so the second call gets a new one.
    ExecContextFixture again;
    stack.setId(again.ctxt, 2000);
    EXPECT_EQ(again.ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_EQ(stack.getId(), 2000u);
    // Raising the id moves the counter with it, and the next object gets 2001. The message carries
    // the old id and then the new one.
    EXPECT_EQ(stack.newObjectId(), 2001u);
    EXPECT_EQ(sent, std::vector<std::string>{"S:idChanged 1001 2000"});
}

TEST_F(StackTest, ObjectPropertiesWithoutAStackMeaningFailToGetAndSet) {
    KwStack stack;
    const uint32_t blocked[] = {kKwPropertyShowBorder, kKwPropertyBorderWidth,
                                kKwPropertyEnabled,    kKwPropertyDisabled,
                                kKwPropertyThreeD,     kKwPropertyLockLocation,
                                kKwPropertyTooltip,    kKwPropertyUnicodeTooltip};
    for (uint32_t property : blocked) {
        SCOPED_TRACE(property);
        // The errors are collected in a global list. It is cleared for each property, so that
        // exactly two lines are expected: 348 from the get and then 361 from the set.
        Kwexecutionerrors.clear();
        ExecContextFixture get;
        KwExecValue value;
        EXPECT_FALSE(stack.getProperty(get.ctxt, 0, property, nullptr, false, value));
        ExecContextFixture set;
        KwExecValue flag;
        KwExecValueSetValueRef(flag, KwValueRetain(kKwTrue));
        EXPECT_FALSE(stack.setProperty(set.ctxt, 0, property, nullptr, false, flag));
        EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"348", "361"}));
    }
    ExecContextFixture fixture;
    uint32_t id = 0;
    stack.getUnsignedProperty(fixture.ctxt, 0, 220, false, id); // the object table's row
    EXPECT_EQ(id, 1001u);
}

TEST_F(StackTest, AMessageGoesFromASubstackToItsMainStackAndThenTheDispatcher) {
    static std::vector<std::string> dispatched;
    // The list is static because the dispatcher lambda has no captures, and so it has to be
    // emptied for a repeated run.
    dispatched.clear();
    Kwstackservices.dispatcherHandle = [](uint32_t, KwNameRef, KwParameter*, KwObject* from) {
        dispatched.push_back(StackServicesFixture::NameOf(from));
        return kKwExecStatusNotHandled;
    };
    auto* main = new KwStack; // owned by first
    KwStack first;
    Name(first, "First");
    Name(*main, "Main");
    main->setOwner(&first); // main stacks are owned by the first main stack
    auto* sub = new KwStack;
    Name(*sub, "Sub");
    // From here `sub` belongs to `main` and goes with it, so the test deletes only `main`.
    main->appendSubstack(sub);
    // Both stacks have a stack as their owner, yet only `sub` is a substack: being listed in
    // `main` is what sets it apart from a main stack owned by `first`.
    EXPECT_FALSE(sub->isMainStack());
    EXPECT_TRUE(main->isMainStack());

    statuses[sub] = kKwExecStatusPass;
    // "Sub" passes the message on, "Main" gets it next, and the dispatcher then receives it with
    // "Main" as its source. The path must not go on to `first`, although `first` owns `main`.
    EXPECT_EQ(sub->handle(kKwHandlerKindMessage, kKwEmptyName, nullptr, true), kKwExecStatusPass);
    EXPECT_EQ(handled, (std::vector<std::string>{"Sub", "Main"})); // the first stack is skipped
    EXPECT_EQ(dispatched, std::vector<std::string>{"Main"});

    handled.clear();
    // With false as the last argument the message stays with the stack itself: neither the main
    // stack nor the dispatcher is tried.
    EXPECT_EQ(sub->handle(kKwHandlerKindMessage, kKwEmptyName, nullptr, false), kKwExecStatusPass);
    EXPECT_EQ(handled, std::vector<std::string>{"Sub"});

    // An error ends the path, is returned to the caller and records the stack it happened in as
    // the error object.
    statuses[main] = kKwExecStatusError;
    EXPECT_EQ(main->handle(kKwHandlerKindMessage, kKwEmptyName, nullptr, true), kKwExecStatusError);
    EXPECT_EQ(Kwerrorobject.getObject(), main);
    delete main;
}

TEST_F(StackTest, AcceleratorsFoldTheKeyAndKeepTheirOrder) {
    KwStack stack;
    TestControl a, b;
    // "K" and "k" are the same accelerator, so the first two entries compete for one key, and the
    // one added first wins: `a` is found before `b`.
    stack.addAccelerator(&a, 'K');
    stack.addAccelerator(&b, 'k');
    stack.addAccelerator(&a, 'x');
    EXPECT_EQ(stack.findAccelerator('k'), &a);
    // `a` has entries for "k" and "x", and only the first is removed. "K" then leads to `b`, while
    // "x" still leads to `a`; an object with several keys needs one call for each.
    stack.removeAccelerator(&a); // the first entry of a only
    EXPECT_EQ(stack.findAccelerator('K'), &b);
    EXPECT_EQ(stack.findAccelerator('x'), &a);
    EXPECT_EQ(stack.findAccelerator('y'), nullptr);
}

TEST_F(StackTest, ScriptOnlyStacksGetAFirstCardAndShowInvisiblesInherits) {
    KwStack stack;
    Owned<__KwString> script(MakeString("on mouseUp\nend mouseUp"));
    // The stack gets a card so that it has a current one. The card takes the next id after the
    // stack's 1001.
    stack.setAsScriptOnly(script.get());
    EXPECT_NE(stack.getStackBits() & kKwStackBitScriptOnly, 0);
    ASSERT_NE(stack.getCurrentCard(), nullptr);
    EXPECT_EQ(stack.getCurrentCard()->getOwner(), &stack);
    EXPECT_EQ(stack.getCurrentCard()->getId(), 1002u);

    // Until a value is set on the stack, it follows the global setting. An explicit "off" then
    // wins over the global, which is still on at that point.
    EXPECT_FALSE(stack.showsInvisibles());
    Kwshowinvisibles = true;
    EXPECT_TRUE(stack.showsInvisibles());
    stack.setShowInvisibles(kKwShowInvisiblesOff);
    EXPECT_FALSE(stack.showsInvisibles());
    // The global outlives the test and has to be put back.
    Kwshowinvisibles = false;
    EXPECT_TRUE(stack.changeFlags2(true, kKwStackFlag2TransientlyOpen));
    // The answer tells whether the flag changed, so setting it a second time gives false.
    EXPECT_FALSE(stack.changeFlags2(true, kKwStackFlag2TransientlyOpen));
}

TEST_F(StackTest, ScriptOnlyStacksLoadedWithoutAnInterfaceReportTheirScript) {
    static struct {
        bool parsed;
        uint32_t handlers, line, column;
    } parse;
    // The parser is replaced by one that answers from `parse`, so each row decides the result
    // without depending on what the script says.
    Kwstackservices.parseScript = [](KwObject*, uint32_t& r_handlers, uint32_t& r_line,
                                     uint32_t& r_column) {
        r_handlers = parse.handlers, r_line = parse.line, r_column = parse.column;
        return parse.parsed;
    };
    KwStack stack;
    Owned<__KwString> script(MakeString("on x\nend x"));
    const struct {
        bool parsed;
        uint32_t handlers, line, column;
        bool answer;
        const char* report; // after the executable's path
    } cases[] = {
        {true, 2, 0, 0, true, ""},
        {true, 0, 0, 0, false, ": Script has no handlers\n"},
        {false, 0, 3, 7, false, ": Script parsing error at line 3, column 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        parse = {c.parsed, c.handlers, c.line, c.column};
        testing::internal::CaptureStderr();
        EXPECT_EQ(stack.setScriptAndReport(script.get()), c.answer);
        std::string report = testing::internal::GetCapturedStderr();
        // The report starts with the path of the executable, which differs between machines, so
        // only the text from the first colon on is compared.
        std::string tail =
            report.substr(report.find(':') == std::string::npos ? 0 : report.find(':'));
        // For the row that expects nothing the whole output is compared, so that even a lone path
        // would fail the test.
        EXPECT_EQ(c.report[0] == 0 ? report : tail, c.report);
        // The script is set in each case, also when the answer is false.
        EXPECT_EQ(stack.getScript(), script.get());
    }
}

TEST_F(StackTest, VisitsCardsThenControlsThenSubstacksWhenRecursing) {
    struct Order : KwObjectVisitor {
        std::string seen;
        bool OnObject(KwObject* object) override {
            // Only the first letter of the type name is kept: "c" for a card, "b" for the button
            // and "s" for a stack.
            seen += object->getTypeName()[0];
            return true;
        }
    };
    KwStack stack;
    // The control is added before the card but is visited after it, so the order follows the kind
    // of object and not the order of creation. The substack is reached only with the recursive
    // flag.
    AddControl(stack);
    AddCard(stack);
    stack.appendSubstack(new KwStack);
    Order plain, recursive;
    EXPECT_TRUE(stack.visitChildren(0, 0, plain));
    EXPECT_TRUE(stack.visitChildren(kKwVisitRecursive, 0, recursive));
    EXPECT_EQ(plain.seen, "cb");
    EXPECT_EQ(recursive.seen, "cbs");
}

TEST_F(StackTest, SaveRequestSavesOnlyWhenNoHandlerTakesIt) {
    static int saves;
    saves = 0;
    Kwstackservices.saveStack = [](KwStack*, KwStringRef, int32_t) { return ++saves, true; };
    KwStack stack;
    AddCard(stack, "c");
    EXPECT_TRUE(stack.saveRequest(kKwEmptyString, -1));
    // A handler that takes the message replaces the save, and the request still answers true. The
    // answer therefore doesn't tell whether anything was saved.
    EXPECT_EQ(saves, 0); // the recording sender answers handled
    // With a sender that answers pass, the request falls through to the save service, which is
    // called exactly once.
    Kwstackservices.sendMessage = [](KwObject*, KwNameRef, KwParameter*) {
        return kKwExecStatusPass;
    };
    EXPECT_TRUE(stack.saveRequest(kKwEmptyString, -1));
    EXPECT_EQ(saves, 1);
}

TEST_F(StackTest, MapRectUndoesTheMenuBarScrollAndTheScale) {
    KwStack stack;
    KwRectangle r = KwRectangleMake(10, 20, 100, 50);
    KwRectangle same = KwStackMapRect(&stack, r);
    EXPECT_EQ(same.x, 10);
    EXPECT_EQ(same.y, 20);
    stack.setVerticalScroll(30);
    ASSERT_NE(stack.getView(), nullptr);
    stack.getView()->setScaleFactor(2); // the view's scale, which the scaleFactor sets
    // The scale is undone before the scroll is added: y is 20 / 2 + 30 = 40, where the other order
    // would give (20 + 30) / 2 = 25. x is 10 / 2 = 5, and the size is only scaled, from 100 by 50
    // to 50 by 25.
    KwRectangle mapped = KwStackMapRect(&stack, r);
    EXPECT_EQ(mapped.x, 5);
    EXPECT_EQ(mapped.y, 10 + 30);
    EXPECT_EQ(mapped.width, 50);
    EXPECT_EQ(mapped.height, 25);
}
} // namespace
