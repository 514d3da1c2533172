// Stack lookups: cards by ordinal, number, name and id; controls, clips and stacks by id and
// name, through the id cache, the family and the dispatcher; control-list entries.
#include "stack_test_support.h"

namespace {
// The stack has four named cards, and cards holds them in stack order: index 0 is card number 1.
// The expected values below are such indexes, one less than the card's number.
struct StackLookupTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(stack, "Main");
        for (const char* name : {"one", "Two", "three", "four"})
            cards.push_back(AddCard(stack, name));
    }
    // A null value passes a null string, for the ordinals that need no text. The string is
    // released on return, after the lookup has used it.
    KwCard* ByChunk(uint32_t ordinal, const char* value = nullptr) {
        Owned<__KwString> text(value != nullptr ? MakeString(value) : nullptr);
        return stack.getCardByChunk(ordinal, text.get(), kKwObjectTypeCard);
    }

    KwStack stack;
    std::vector<KwCard*> cards;
};

TEST_F(StackLookupTest, CardsByOrdinalNumberNameAndId) {
    // With the second card current, this, next and previous give three different cards: indexes 1,
    // 2 and 0.
    stack.setCurrentCard(cards[1]);
    // Kept in a local because the table stores the pointer from c_str(), which is valid as long as
    // this string lives.
    std::string id_of_third = std::to_string(cards[2]->getId());
    // By name, "TWO" matches regardless of case, "3" is taken as a card number and gives index 2,
    // and "0" is no card. "Window" gives the current card, though no card has that name. The
    // middle of four cards is the third, and first plus 4 runs past the end. An id that is unknown
    // or not a number finds nothing.
    const struct {
        uint32_t ordinal;
        const char* value;
        int expected; // index into cards, -1 none
    } cases[] = {
        {kKwOrdinalThis, nullptr, 1},    {kKwOrdinalFirst, nullptr, 0},
        {kKwOrdinalFirst + 3, nullptr, 3}, {kKwOrdinalFirst + 4, nullptr, -1},
        {kKwOrdinalLast, nullptr, 3},    {kKwOrdinalMiddle, nullptr, 2},
        {kKwOrdinalNext, nullptr, 2},    {kKwOrdinalPrevious, nullptr, 0},
        {kKwOrdinalByName, "TWO", 1},    {kKwOrdinalByName, "3", 2},
        {kKwOrdinalByName, "0", -1},     {kKwOrdinalByName, "five", -1},
        {kKwOrdinalByName, "Window", 1}, {kKwOrdinalById, id_of_third.c_str(), 2},
        {kKwOrdinalById, "77", -1},      {kKwOrdinalById, "x", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ordinal) + " " + (c.value ? c.value : ""));
        EXPECT_EQ(ByChunk(c.ordinal, c.value), c.expected < 0 ? nullptr : cards[c.expected]);
    }
    // An object type other than card finds nothing, even for an ordinal that has a card.
    EXPECT_EQ(stack.getCardByChunk(kKwOrdinalFirst, nullptr, kKwObjectTypeButton), nullptr);
    stack.setCurrentCard(cards[3]);
    EXPECT_EQ(ByChunk(kKwOrdinalNext), cards[0]); // around the ring
    // A lookup that finds nothing answers null without leaving an execution error.
    EXPECT_TRUE(ErrorLines(Kwexecutionerrors).empty());
}

// Cards 0 and 2 are marked, and the ordinals count among these two: first plus 1 is index 2, not
// index 1. From card 0, next skips the unmarked card 1, and previous goes round the end and skips
// card 3 to reach the same card.
TEST_F(StackLookupTest, OnlyMarkedCardsCountWhileTheFilterIsSet) {
    cards[0]->setMark(true);
    cards[2]->setMark(true);
    stack.setCurrentCard(cards[0]);
    stack.setOnlyMarked(true);
    EXPECT_EQ(ByChunk(kKwOrdinalFirst + 1), cards[2]);
    EXPECT_EQ(ByChunk(kKwOrdinalLast), cards[2]);
    EXPECT_EQ(ByChunk(kKwOrdinalNext), cards[2]);
    EXPECT_EQ(ByChunk(kKwOrdinalPrevious), cards[2]);
    // The card exists but is not marked, so the filter hides it from a search by name too.
    EXPECT_EQ(ByChunk(kKwOrdinalByName, "Two"), nullptr);
    cards[2]->setMark(false);
    EXPECT_EQ(ByChunk(kKwOrdinalNext), cards[0]); // no other marked card: the current one
    cards[0]->setMark(false);
    // With no marked card left there is nothing to step to, not even the current card, which was
    // the answer while it was still marked.
    EXPECT_EQ(ByChunk(kKwOrdinalNext), nullptr);
    // The current card answers its own id whether or not it passes.
    EXPECT_EQ(stack.getCardById(cards[0]->getId()), cards[0]);
    // A card that is neither marked nor current is not found by its id.
    EXPECT_EQ(stack.getCardById(cards[1]->getId()), nullptr);
}

// Asking for the first card changes an empty stack: the lookup creates the card and makes it
// current instead of answering null.
TEST_F(StackLookupTest, AStackWithoutCardsGetsAFirstCardWhenAskedForOne) {
    KwStack empty;
    KwCard* card = empty.getCardByChunk(kKwOrdinalFirst, nullptr, kKwObjectTypeCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(empty.getCurrentCard(), card);
    EXPECT_EQ(card->getId(), 1002u);
}

TEST_F(StackLookupTest, ACardFoundByIdIsAnsweredFromTheCacheNextTime) {
    // The cache does not exist until a lookup has found something to put in it.
    EXPECT_EQ(stack.getIdCache(), nullptr);
    EXPECT_EQ(stack.findCardById(cards[3]->getId()), cards[3]);
    ASSERT_NE(stack.getIdCache(), nullptr);
    EXPECT_EQ(stack.findCachedObject(cards[3]->getId()), cards[3]);
    EXPECT_EQ(stack.findCardById(4242), nullptr);
    // The failed search for 4242 added no entry, so the one card found earlier is still all the
    // cache holds.
    EXPECT_EQ(stack.getIdCache()->getCount(), 1u);
}

TEST_F(StackLookupTest, ControlsByIdTypeAndName) {
    TestControl* button = AddControl(stack);
    TestControl* field = AddControl(stack, kKwObjectTypeField);
    Name(*button, "OK");
    TestGroup* group = AddControl<TestGroup>(stack);
    auto* inner = new TestControl(kKwObjectTypeButton); // the group's, not the stack's
    // The id comes from the stack's own counter, so it cannot clash with the ids of the controls
    // added above.
    inner->assignId(stack.newObjectId());
    group->children.push_back(inner);

    EXPECT_EQ(stack.findControlById(kKwObjectTypeButton, button->getId(), false), button);
    EXPECT_EQ(stack.findControlById(kKwObjectTypeAnyControl, field->getId(), false), field);
    EXPECT_EQ(stack.findControlById(kKwObjectTypeField, button->getId(), false), nullptr);
    // A cached object of another type does not end the search.
    EXPECT_EQ(stack.findControlById(kKwObjectTypeButton, field->getId(), false), nullptr);
    // The last argument decides whether the search goes into groups: the inner button is missed
    // with false and found with true.
    EXPECT_EQ(stack.findControlById(kKwObjectTypeButton, inner->getId(), false), nullptr);
    EXPECT_EQ(stack.findControlById(kKwObjectTypeButton, inner->getId(), true), inner);

    // A name may carry its type. The plain name matches regardless of case, 'button "OK"' finds
    // the button even when any control is asked for, and 'field "OK"' does not match a button of
    // that name.
    Owned<__KwName> ok(MakeName("ok")), quoted(MakeName("button \"OK\"")),
        as_field(MakeName("field \"OK\""));
    EXPECT_EQ(stack.findControlByName(kKwObjectTypeButton, ok.get()), button);
    EXPECT_EQ(stack.findControlByName(kKwObjectTypeAnyControl, quoted.get()), button);
    EXPECT_EQ(stack.findControlByName(kKwObjectTypeButton, as_field.get()), nullptr);
    delete inner;
}

TEST_F(StackLookupTest, ObjectsByTypeAndNameTryANumberAsAnIdFirst) {
    KwStack small;
    // Each newObjectId() moves the counter that getId() reads. The control added next therefore
    // takes its id from this higher range, well away from the 16 that the other control is given
    // by hand.
    while (small.getId() < 1015)
        small.newObjectId();
    auto* named = AddControl(small);
    Name(*named, "0x10");
    auto* sixteen = new TestControl;
    sixteen->assignId(16);
    sixteen->setOwner(&small);
    small.appendControl(sixteen);
    Owned<__KwName> hex(MakeName("0x10"));
    // The text "0x10" reads as the number 16, so the control with that id wins over the one that
    // bears the text as its name.
    EXPECT_EQ(small.findObjectByTypeAndName(kKwObjectTypeButton, hex.get()), sixteen);
    small.removeControl(sixteen);
    delete sixteen;
    // With no control of id 16 left, the same text falls back to the name.
    EXPECT_EQ(small.findObjectByTypeAndName(kKwObjectTypeButton, hex.get()), named);
}

TEST_F(StackLookupTest, ClipsByNumberNameAndId) {
    auto* first = new TestClip, *second = new TestClip;
    // The first clip is named after the second one's position, so the search for "2" has two
    // candidates and shows which rule comes first.
    Name(*first, "2");
    stack.appendAudioClip(first);
    stack.appendAudioClip(second);
    // The log labels an object by its name, or by its id when it has none, as for the second clip.
    EXPECT_EQ(sent, (std::vector<std::string>{"2:newAudioclip",
                                              std::to_string(second->getId()) + ":newAudioclip"}));
    EXPECT_EQ(second->getId(), first->getId() + 1); // each takes a new id
    EXPECT_EQ(first->getOwner(), &stack);
    Owned<__KwName> two(MakeName("2")), three(MakeName("3")), zero(MakeName("0"));
    KwObject* clip = nullptr;
    EXPECT_TRUE(stack.findClipByName(kKwObjectTypeAudioClip, two.get(), clip));
    EXPECT_EQ(clip, second); // the second clip, not the clip named 2
    // With two clips, 3 is past the end and 0 comes before the first; neither finds a clip. The
    // video search below fails because both clips are audio.
    EXPECT_FALSE(stack.findClipByName(kKwObjectTypeAudioClip, three.get(), clip));
    EXPECT_FALSE(stack.findClipByName(kKwObjectTypeAudioClip, zero.get(), clip));
    EXPECT_FALSE(stack.findClipByName(kKwObjectTypeVideoClip, two.get(), clip));
    EXPECT_EQ(stack.findObjectById(kKwObjectTypeAudioClip, first->getId()), first);
    EXPECT_EQ(stack.findObjectById(kKwObjectTypeVideoClip, first->getId()), nullptr);
    // Emptied so that the next comparison sees just the message that the removal sends.
    sent.clear();
    stack.removeAudioClip(first);
    EXPECT_EQ(sent, std::vector<std::string>{"2:deleteAudioclip"});
    EXPECT_EQ(stack.findClipById(kKwObjectTypeAudioClip, first->getId()), nullptr);
    // Removal takes the clip out of the stack without destroying it, so the test deletes it, after
    // the last use of its id.
    delete first;
}

// Builds a family of four: the main stack, its substacks Alpha and Beta, and Nested under Beta.
// subs holds the direct substacks in order, so Alpha is index 0 and has number 1.
struct StackFamilyTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(main, "Main");
        for (const char* name : {"Alpha", "Beta"}) {
            auto* sub = new KwStack;
            Name(*sub, name);
            main.appendSubstack(sub);
            subs.push_back(sub);
        }
        auto* nested = new KwStack; // a substack of a substack, for numbering
        Name(*nested, "Nested");
        subs[1]->appendSubstack(nested);
    }
    KwStack main;
    std::vector<KwStack*> subs;
};

TEST_F(StackFamilyTest, SubstacksByNameNumberAndFilePath) {
    Owned<__KwName> beta(MakeName("beta")), one(MakeName("1")), main_name(MakeName("Main")),
        path(MakeName("/stacks/beta.rev")), missing(MakeName("Gamma"));
    EXPECT_EQ(subs[0]->findSubstackByName(beta.get()), subs[1]); // through the main stack
    EXPECT_EQ(subs[0]->findSubstackByName(main_name.get()), &main);
    // The same "1" gives three answers in this test: Alpha from the main stack, Nested from Beta,
    // and none from Alpha, which has no substacks.
    EXPECT_EQ(main.findSubstackByName(one.get()), subs[0]);
    // A number counts among the substacks of the stack asked.
    EXPECT_EQ(subs[1]->findSubstackByName(one.get())->getNameAsCString(), std::string("Nested"));
    EXPECT_EQ(subs[0]->findSubstackByName(one.get()), nullptr);
    Owned<__KwString> file(MakeString("/stacks/beta.rev"));
    subs[1]->assignFileName(file.get());
    // A substack is found by its file's path as well as by its name, once it has been given that
    // file name.
    EXPECT_EQ(main.findSubstackByName(path.get()), subs[1]);
    EXPECT_EQ(main.findStackByName(missing.get()), nullptr);
    KwStack gamma;
    Name(gamma, "Gamma");
    // Gamma is outside the family. The same name found nothing above, so the second answer must
    // come from this list.
    dispatcher_stacks = {&gamma};
    EXPECT_EQ(main.findStackByName(missing.get()), &gamma); // the dispatcher's search
    EXPECT_TRUE(ErrorLines(Kwexecutionerrors).empty());
}

TEST_F(StackFamilyTest, StacksByIdUseAltIds) {
    EXPECT_EQ(main.findStackById(0), nullptr);
    EXPECT_EQ(main.findStackById(main.getId()), nullptr); // the counter is not the stack's id
    EXPECT_EQ(main.findSubstackById(0), nullptr);
    EXPECT_EQ(subs[0]->findStackById(subs[0]->getId()), nullptr); // alt id 0: never by id
}

TEST_F(StackFamilyTest, ObjectsByIdSearchTheFamilyAndThenTheDispatcher) {
    TestControl* in_beta = AddControl(*subs[1]);
    // Asked from Alpha, the search reaches a control in its sibling Beta, so it covers the whole
    // family and not just the stack asked.
    EXPECT_EQ(subs[0]->findObjectById(kKwObjectTypeButton, in_beta->getId()), in_beta);
    EXPECT_EQ(main.findObjectById(kKwObjectTypeButton, 0), nullptr);
    // Static, because the lambda below captures nothing and so cannot reach an ordinary local.
    static KwObject* elsewhere;
    TestControl remote;
    elsewhere = &remote;
    EXPECT_EQ(main.findObjectById(kKwObjectTypeButton, 5), nullptr);
    Kwstackservices.findStackByObjectId = [](KwObjectTypeCode, uint32_t) { return elsewhere; };
    EXPECT_EQ(main.findObjectById(kKwObjectTypeButton, 5), &remote);
    Owned<__KwName> name(MakeName("nothing"));
    // The name is not a number, so it is not tried as an id, and the service above, which would
    // answer any id, does not supply an object.
    EXPECT_EQ(main.findObjectByTypeAndName(kKwObjectTypeButton, name.get()), nullptr);
}

TEST_F(StackFamilyTest, StackFilesLoadTheStackTheyName) {
    static KwStack* loaded;
    KwStack library;
    Name(library, "Library");
    loaded = &library;
    // Answers the library whatever the path, so the checks that follow turn on the list of names
    // and not on any real file.
    Kwstackservices.loadStackFile = [](KwStringRef) { return loaded; };
    Owned<__KwName> lib(MakeName("library")), other(MakeName("Other"));
    Owned<__KwString> path(MakeString("/x/library.rev"));
    // Before the list is set the name leads nowhere, although the service is already able to load
    // the stack.
    EXPECT_EQ(main.findStackInStackFiles(lib.get()), nullptr);
    main.setStackFiles({{lib.get(), path.get()}});
    EXPECT_EQ(TextOf(main.getStackFileFor(lib.get())), "/x/library.rev");
    EXPECT_EQ(main.findStackInStackFiles(lib.get()), &library);
    EXPECT_EQ(main.findStackInStackFiles(other.get()), nullptr);
}

// An entry resolves its id once; a control deleted afterwards reads as none and the entry does
// not search the stack again, even when another control takes that id.
TEST_F(StackLookupTest, AnEntryNeverFollowsOrReResolvesADeadHandle) {
    TestControl* first = AddControl(stack);
    uint32_t id = first->getId();
    KwObjectPointer* entry = cards[0]->appendEntryForId(id);
    // This first read looks up the id and ties the entry to the control found. Without it the
    // entry would still be unresolved when the control dies, and the later reads would test
    // nothing.
    EXPECT_EQ(entry->getObject(), first);
    stack.removeControl(first);
    delete first;
    auto* successor = new TestControl;
    // Takes the dead control's id, so a fresh search by id would find this one. The null that
    // follows shows that no such search was made.
    successor->assignId(id);
    successor->setOwner(&stack);
    stack.appendControl(successor);
    EXPECT_EQ(entry->getObject(), nullptr);
    // Clearing the handle makes the entry unresolved again, and the next read searches by id and
    // finds the successor.
    entry->clearHandle();
    EXPECT_EQ(entry->getObject(), successor);
    // A new id also drops the control held so far: the entry reads as none, since nothing has id
    // 4242, instead of still giving the successor.
    entry->setId(4242);
    EXPECT_EQ(entry->getObject(), nullptr);
}

// Records each resolution of its parent script and answers what it is told.
class ResolvingControl : public TestControl {
  public:
    // The log is borrowed and shared by several controls, so it has to outlive them or at least
    // their last resolution.
    ResolvingControl(std::vector<std::string>* log, bool resolves) : resolves(resolves), log_(log) {}
    bool resolveParentScript() override {
        // The name is logged before the answer is given, so a control that fails appears in the
        // log too, as its last entry.
        log_->push_back(getNameAsCString());
        return resolves;
    }
    bool resolves;

  private:
    std::vector<std::string>* log_;
};

TEST_F(StackFamilyTest, ParentScriptsResolveThroughControlsThenSubstacksUntilOneFails) {
    std::vector<std::string> log;
    auto add = [&](KwStack& stack, const char* name, bool resolves) {
        auto* control = AddControl<ResolvingControl>(stack, &log, resolves);
        Name(*control, name);
        return control;
    };
    AddCard(main);
    add(main, "m1", true);
    add(main, "m2", true);
    add(*subs[0], "a1", true);
    ResolvingControl* failing = add(*subs[1], "b1", false);
    // Beta's only substack is Nested, so this control is the deepest of the family and the last in
    // the order.
    add(*subs[1]->getSubstacks(), "n1", true);

    // The walk stops at b1: n1 comes after it and is not asked, and the failure is passed up to
    // the main stack.
    EXPECT_FALSE(main.resolveParentScripts());
    EXPECT_EQ(log, (std::vector<std::string>{"m1", "m2", "a1", "b1"}));

    log.clear();
    failing->resolves = true;
    // The second run starts over from m1; controls that resolved in the first run are asked again.
    EXPECT_TRUE(main.resolveParentScripts());
    EXPECT_EQ(log, (std::vector<std::string>{"m1", "m2", "a1", "b1", "n1"}));
}
} // namespace

namespace {
// The stack-file paths resolved against the stack's file, and other paths against the stack's.
TEST_F(StackFamilyTest, FileReferencesResolveAgainstTheStacksFile) {
    // A relative entry is joined to the folder of the stack's file, so "/x/y/main.stk" with
    // "libs/a.stk" gives "/x/y/libs/a.stk". Entries that start with a slash or a drive letter stay
    // as they are, and so does a relative one when the file name has no folder, as with
    // "main.stk".
    struct Case {
        const char* file;
        const char* entry;
        const char* resolved;
    } cases[] = {
        {"/x/y/main.stk", "libs/a.stk", "/x/y/libs/a.stk"},
        {"/x/y/main.stk", "/abs/a.stk", "/abs/a.stk"},
        {"/x/y/main.stk", "c:/a.stk", "c:/a.stk"},
        {"main.stk", "libs/a.stk", "libs/a.stk"},
        {"", "libs/a.stk", "libs/a.stk"},
    };
    // Upper case on purpose: the list below spells the name "lib", and the match ignores case.
    Owned<__KwName> lib(MakeName("LIB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Owned<__KwString> file(MakeString(c.file));
        main.assignFileName(file.get());
        // Each line is a name, a comma and a path. The wanted entry stands between another valid
        // line and one without a comma, so neither its position nor a malformed neighbour may
        // upset the search.
        Owned<__KwString> text(MakeString((std::string("other,x\nlib,") + c.entry + "\nnone").c_str()));
        ASSERT_TRUE(main.setStackFilesText(text.get()));
        Owned<__KwString> resolved;
        ASSERT_TRUE(main.resolveStackFileFor(lib.get(), resolved.out()));
        EXPECT_EQ(TextOf(resolved.get()), c.resolved);
    }
    Owned<__KwString> listed;
    // Reads back what the last round of the loop set, which is why the lib line shows
    // "libs/a.stk".
    ASSERT_TRUE(main.copyStackFilesText(listed.out()));
    EXPECT_EQ(TextOf(listed.get()), "other,x\nlib,libs/a.stk"); // the line without a path went
    Owned<__KwName> unknown(MakeName("gone"));
    Owned<__KwString> none;
    EXPECT_FALSE(main.resolveStackFileFor(unknown.get(), none.out()));

    // A substack of a saved stack resolves from its main stack's folder; an unsaved one cannot.
    Owned<__KwString> saved(MakeString("/p/q.stk")), image(MakeString("./img.png")),
        resolved, unresolved;
    main.assignFileName(saved.get());
    // Alpha has no file name of its own. The folder of "/p/q.stk" is "/p", and "./img.png" joined
    // to it loses its "./", giving "/p/img.png".
    ASSERT_TRUE(subs[0]->resolveFilename(image.get(), resolved.out()));
    EXPECT_EQ(TextOf(resolved.get()), "/p/img.png");
    // Without a file name there is no folder to start from, and the call fails instead of
    // answering the relative path.
    main.assignFileName(nullptr);
    EXPECT_FALSE(subs[0]->resolveFilename(image.get(), unresolved.out()));

    Owned<__KwString> messy(MakeString("/a/./b//c/../d.stk"));
    // The path is tidied when it is set: "./" goes, the double slash becomes one, and "c/.."
    // cancels out, which leaves "/a/b/d.stk".
    ASSERT_TRUE(main.setFilename(messy.get()));
    EXPECT_EQ(TextOf(main.getFileName()), "/a/b/d.stk");
}

// The first main stack is never deleted; another one with cantDelete is, as part of its family.
TEST_F(StackFamilyTest, TheFirstMainStackIsNotDeletable) {
    static KwStack* first;
    first = &main;
    KwObject root;
    main.setOwner(&root);
    EXPECT_TRUE(main.isDeletable());
    Kwstackservices.getFirstStack = [] { return first; };
    EXPECT_FALSE(main.isDeletable());
    // The refusal leaves an error whose text starts with its number; the four characters compared
    // are that number and its comma.
    EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "347,");
    Kwexecutionerrors.clear();
    // The service reads this variable on each call, so from here on main no longer counts as the
    // first stack and may be deleted.
    first = nullptr;
    // The flag protects Alpha when Alpha itself is asked, but does not keep its main stack from
    // being deleted.
    subs[0]->setFlag(true, kKwStackFlagCantDelete);
    EXPECT_TRUE(main.isDeletable());
    EXPECT_FALSE(subs[0]->isDeletable());
    // root is a local and dies at the end of this test, before the fixture's main does, so main
    // must not keep it as its owner.
    main.setOwner(nullptr);
}
} // namespace
