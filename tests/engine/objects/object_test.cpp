// The object base: defaults, ids, copies, name forms, slots, alignment, relations and deletion tests.
#include "objects/object.h"

#include "base/object-services.h"
#include "object_test_support.h"
#include "objects/object-globals.h"
#include "objects/object-pool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The error list and the default stack are globals shared by the tests in this process, so they
// are emptied on the way out as well as on the way in.
struct ObjectTest : testing::Test {
    void SetUp() override { Kwexecutionerrors.clear(); }
    void TearDown() override {
        Kwexecutionerrors.clear();
        Kwdefaultstack.reset();
    }
};

TEST_F(ObjectTest, NewObjectDefaults) {
    TestObject object;
    // 0x960 is bits 5, 6, 8 and 11. The record tests expect the same word for a default object, so
    // a changed default changes saved bytes too.
    EXPECT_EQ(object.getFlags(), 0x960u);
    EXPECT_EQ(object.getBorderWidth(), 2);
    EXPECT_EQ(object.getShadowOffset(), 4);
    EXPECT_EQ(object.getInk(), 3);
    EXPECT_EQ(object.getBlendValue(), 100);
    EXPECT_EQ(object.getId(), 0u);
    EXPECT_EQ(object.getState(), 0u);
    EXPECT_EQ(object.getSlotMask(), 0);
    EXPECT_TRUE(KwNameIsEmpty(object.getName()));
    EXPECT_TRUE(KwStringIsEmpty(object.getScript()));
    EXPECT_TRUE(KwStringIsEmpty(object.getTooltip()));
    EXPECT_TRUE(object.isLone());
    EXPECT_EQ(object.getPoolFrame(), Kwpoolcurrent);
    EXPECT_EQ(KwObjectHandle(&object).getObject(), &object);
    EXPECT_STREQ(object.getTypeName(), "control");
}

// An object gets its id from its stack at the first open and keeps it through later opens and
// closes. A copy starts at 0, so two objects never share an id by copying.
TEST_F(ObjectTest, IdComesWithTheFirstOpenAndNeverWithACopy) {
    TestStack stack;
    TestObject button(kKwObjectTypeButton, "button");
    button.setOwner(&stack);
    EXPECT_EQ(button.getId(), 0u);
    button.open();
    EXPECT_EQ(button.getId(), 1001u);
    // Opens nest: after two opens and one close the button is still open, and the close further
    // down balances the first.
    button.open();
    button.close();
    EXPECT_EQ(button.getId(), 1001u);
    EXPECT_EQ(stack.last_id, 1001u); // the second open asked for nothing

    // The source is selected and open when copied, so the checks below show that neither state
    // passes to the copy, while the owner does.
    button.select();
    TestObject copy(button);
    EXPECT_EQ(copy.getId(), 0u);
    EXPECT_FALSE(copy.getState(kKwObjectStateSelected));
    EXPECT_EQ(copy.getOpenCount(), 0u);
    EXPECT_EQ(copy.getOwner(), &stack);
    button.deselect();
    button.close();

    TestObject orphan(kKwObjectTypeButton, "button");
    orphan.open(); // no owner: no stack to give an id
    EXPECT_EQ(orphan.getId(), 0u);
    orphan.close();
}

TEST_F(ObjectTest, CopyTakesSettingsAndTheDefaultStackForADeadOwner) {
    TestStack default_stack;
    // This stack takes the place of the owner that is destroyed before the copy is made.
    Kwdefaultstack.setObject(&default_stack);
    auto owner = std::make_unique<TestObject>(kKwObjectTypeCard, "card");
    TestObject source(kKwObjectTypeButton, "button");
    source.setOwner(owner.get());
    SetName(source, "OK");
    source.setFlag(true, kKwObjectFlagDisabled);
    uint16_t index;
    ASSERT_TRUE(source.createColorSlot(2, index));
    source.colorAt(index) = KwColor{1, 2, 3};
    Owned<__KwString> five(MakeString("5"));
    ASSERT_TRUE(source.setPatternFromString(4, five.get()));
    // From here the source's owner is gone. A copy must not take over a dead owner, so it falls
    // back to the default stack.
    owner.reset();

    TestObject copy(source);
    EXPECT_EQ(copy.getOwner(), &default_stack);
    EXPECT_TRUE(copy.hasName(source.getName()));
    EXPECT_EQ(copy.getFlags(), source.getFlags());
    EXPECT_EQ(copy.getSlotMask(), source.getSlotMask());
    // Colours and patterns are indexed separately: colour slot 2 and pattern slot 4 each hold the
    // first entry of their own list, index 0. The pattern set as "5" has id 136 + 5 = 141.
    EXPECT_EQ(copy.getColorAt(0).blue, 3);
    EXPECT_EQ(copy.getPatternAt(0).id, 141u);
    // Each object needs its own handle record, or a handle to the source would also follow the
    // life of the copy.
    EXPECT_NE(copy.getHandleRecord(), source.getHandleRecord());
}

// A main stack "Main" holds card 3, which holds group 4, which holds button 5.
struct NameFormTest : ObjectTest {
    // Members are destroyed in reverse order, so with this declaration order the button goes
    // before its group, the group before the card and the card before the stack.
    TestStack main_stack;
    TestObject card{kKwObjectTypeCard, "card"};
    TestObject group{kKwObjectTypeGroup, "group"};
    TestObject button{kKwObjectTypeButton, "button"};
    void SetUp() override {
        ObjectTest::SetUp();
        SetName(main_stack, "Main");
        card.setOwner(&main_stack);
        // Ids are assigned by hand because these objects are never opened, and an unopened object
        // has id 0.
        card.assignId(3);
        group.setOwner(&card);
        group.assignId(4);
        button.setOwner(&group);
        button.assignId(5);
    }
};

// A long form is the object's own form followed by " of " and the form of its owner, up to the
// main stack. In the long name each level chooses for itself: a named object gives its name and an
// unnamed one falls back to its id, so one text can mix both.
TEST_F(NameFormTest, LongIdJoinsTheOwnersForms) {
    EXPECT_EQ(NameForm(button, kKwNameFormLongId),
              "button id 5 of group id 4 of card id 3 of stack \"Main\"");
    SetName(button, "OK");
    EXPECT_EQ(NameForm(button, kKwNameFormLongName),
              "button \"OK\" of group id 4 of card id 3 of stack \"Main\"");
    SetName(group, "G");
    EXPECT_EQ(NameForm(button, kKwNameFormLongName),
              "button \"OK\" of group \"G\" of card id 3 of stack \"Main\"");
}

// The id and short id are the bare number, and the short name is the bare name without quotes. For
// an unnamed object the name forms fall back to "button id 5", the abbreviated id. The same cases
// run before and after the button gets its name.
TEST_F(NameFormTest, ShortAndPlainForms) {
    struct Case {
        KwObjectNameForm form;
        const char* unnamed;
        const char* named;
    } cases[] = {
        {kKwNameFormId, "5", "5"},
        {kKwNameFormShortId, "5", "5"},
        {kKwNameFormAbbreviatedId, "button id 5", "button id 5"},
        {kKwNameFormShortName, "button id 5", "OK"},
        {kKwNameFormName, "button id 5", "button \"OK\""},
        {kKwNameFormAbbreviatedName, "button id 5", "button \"OK\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(NameForm(button, c.form), c.unnamed);
    }
    SetName(button, "OK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(NameForm(button, c.form), c.named);
    }
}

// The largest id would print as -1 if it passed through a signed 32-bit number. The long form is
// checked as well as the two short ones.
TEST_F(NameFormTest, IdsAreUnsigned) {
    button.assignId(0xFFFFFFFFu);
    EXPECT_EQ(NameForm(button, kKwNameFormAbbreviatedId), "button id 4294967295");
    EXPECT_EQ(NameForm(button, kKwNameFormId), "4294967295");
    EXPECT_EQ(NameForm(button, kKwNameFormLongId),
              "button id 4294967295 of group id 4 of card id 3 of stack \"Main\"");
}

// A stack has no id form: its long id and long name are the same text. A stack with neither a name
// nor a file gives an empty string, even when it has an owner that could be named.
TEST_F(NameFormTest, StacksNameThemselvesByFileOrName) {
    TestStack sub;
    sub.setOwner(&main_stack);
    SetName(sub, "Sub");
    EXPECT_EQ(NameForm(sub, kKwNameFormLongId), "stack \"Sub\" of stack \"Main\"");
    EXPECT_EQ(NameForm(sub, kKwNameFormLongId), NameForm(sub, kKwNameFormLongName));
    TestStack unnamed_sub;
    unnamed_sub.setOwner(&main_stack);
    EXPECT_EQ(NameForm(unnamed_sub, kKwNameFormLongId), "");
    TestStack unnamed_main;
    EXPECT_EQ(NameForm(unnamed_main, kKwNameFormLongName), "");
    // Once the main stack has a file name, that replaces "Main" in its own form and in the owner
    // part of its substack's form. The substack still goes by its name.
    main_stack.file_name.out() = MakeString("/stacks/main.kw");
    EXPECT_EQ(NameForm(main_stack, kKwNameFormLongId), "stack \"/stacks/main.kw\"");
    EXPECT_EQ(NameForm(sub, kKwNameFormLongName), "stack \"Sub\" of stack \"/stacks/main.kw\"");
}

TEST_F(NameFormTest, HyperCardAddressingAndBackgroundGroups) {
    // With this setting on the stack, a button inside a group is a "bkgnd button" and one directly
    // on the card is a "card button".
    main_stack.hypercard = true;
    EXPECT_EQ(NameForm(button, kKwNameFormAbbreviatedId), "bkgnd button id 5");
    TestObject on_card(kKwObjectTypeButton, "button");
    on_card.setOwner(&card);
    on_card.assignId(6);
    EXPECT_EQ(NameForm(on_card, kKwNameFormAbbreviatedId), "card button id 6");
    EXPECT_EQ(NameForm(group, kKwNameFormAbbreviatedId), "group id 4"); // groups keep their word
    // The setting is off again, so "bkgnd id 7" below comes from the group being owned directly by
    // the stack. The group on a card was "group id 4".
    main_stack.hypercard = false;
    TestObject background(kKwObjectTypeGroup, "group");
    background.setOwner(&main_stack);
    background.assignId(7);
    EXPECT_EQ(NameForm(background, kKwNameFormLongId), "bkgnd id 7 of stack \"Main\"");
}

// An object without an owner is taken for a template. Its name is "the template" followed by its
// type name with a capital first letter, whichever long form is asked for.
TEST_F(ObjectTest, TemplatesNameThemselvesByTheirType) {
    TestObject button(kKwObjectTypeButton, "button");
    EXPECT_EQ(NameForm(button, kKwNameFormLongName), "the templateButton");
    EXPECT_EQ(NameForm(button, kKwNameFormLongId), "the templateButton");
    TestObject magnifier(kKwObjectTypeMagnifier); // its type name stays the base's
    EXPECT_EQ(NameForm(magnifier, kKwNameFormLongId), "the templateControl");
}

// Colours are stored without gaps, in slot order, so an index is the number of set slots below the
// one asked for. Slot 5 alone has index 0; creating slot 0 puts a colour before it and moves it to
// index 1. An index taken earlier is therefore stale after a slot is created or destroyed.
TEST_F(ObjectTest, ColorIndexCountsTheSetSlotsBelow) {
    TestObject object;
    uint16_t index;
    ASSERT_TRUE(object.createColorSlot(5, index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(object.createColorSlot(0, index));
    EXPECT_EQ(index, 0);
    object.colorAt(0).red = 10; // slot 0
    object.colorAt(1).red = 50; // slot 5
    // A failed lookup still sets the index to where the slot would go: one set slot lies below 3,
    // so 1.
    EXPECT_FALSE(object.getColorIndex(3, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(object.getColorIndex(5, index));
    EXPECT_EQ(index, 1);
    // Removing slot 0 moves slot 5's colour back to index 0 with its value intact.
    object.destroyColorSlot(0, 0);
    EXPECT_EQ(object.getSlotMask(), 1 << 5);
    EXPECT_EQ(object.getColorCount(), 1);
    EXPECT_EQ(object.getColorAt(0).red, 50);
}

// Locks and unlocks of pattern images, by pattern id.
struct PatternTest : ObjectTest {
    // The lock and unlock functions are static and have no fixture to write to, so the log is
    // static too and SetUp has to empty it.
    static inline std::vector<std::string> calls;
    static KwPattern* lock(KwObject*, uint32_t id) {
        calls.push_back("lock " + std::to_string(id));
        // The id itself serves as the image pointer, so unlock can tell which pattern it was
        // given. The pointer must never be dereferenced.
        return reinterpret_cast<KwPattern*>(uintptr_t(id));
    }
    static void unlock(KwPattern* image) {
        calls.push_back("unlock " + std::to_string(reinterpret_cast<uintptr_t>(image)));
    }
    void SetUp() override {
        ObjectTest::SetUp();
        calls.clear();
        // The whole table is copied before its slots are replaced, so TearDown can restore it in
        // one assignment.
        saved = Kwobjectservices;
        Kwobjectservices.lockPattern = lock;
        Kwobjectservices.unlockPattern = unlock;
    }
    void TearDown() override {
        // The engine's own slots go back: later tests in this process draw real patterns.
        Kwobjectservices = saved;
        ObjectTest::TearDown();
    }
    KwObjectServices saved;
    static bool set(KwObject& object, uint32_t slot, const char* text) {
        Owned<__KwString> string(MakeString(text));
        return object.setPatternFromString(slot, string.get());
    }
};

// A small number n gives pattern id 136 + n, so "5" becomes 141, while 200 is taken as it is.
// Pattern slot n has bit 8 + n in the mask, so slot 2 is bit 10. A slot holds a colour or a
// pattern: setting the pattern removes the colour at bit 2.
TEST_F(PatternTest, PatternFromNumberEmptyOrText) {
    TestObject object;
    uint16_t index;
    ASSERT_TRUE(object.createColorSlot(2, index));
    ASSERT_TRUE(set(object, 2, "5"));
    ASSERT_TRUE(object.getPatternIndex(2, index));
    EXPECT_EQ(object.getPatternAt(index).id, 141u);
    EXPECT_EQ(object.getSlotMask(), 1 << 10); // the colour of the slot went
    ASSERT_TRUE(set(object, 2, "200"));
    EXPECT_EQ(object.getPatternAt(index).id, 200u);

    // Text that is not a number is refused with an error that quotes it, and the slot keeps its
    // earlier pattern. A negative number is refused as well.
    EXPECT_FALSE(set(object, 2, "dots"));
    EXPECT_EQ(ExecutionErrorsText(), "359,0,0,dots");
    EXPECT_EQ(object.getPatternAt(index).id, 200u);
    EXPECT_FALSE(set(object, 2, "-3"));

    // Empty text succeeds and clears the slot, both its mask bit and its stored pattern.
    ASSERT_TRUE(set(object, 2, ""));
    EXPECT_EQ(object.getSlotMask(), 0);
    EXPECT_EQ(object.getPatternCount(), 0);
    EXPECT_TRUE(calls.empty()); // a closed object locks nothing
}

// Images are held only while the object is open. Opening locks the pattern set earlier, replacing
// one unlocks the old image before locking the new, clearing unlocks, and closing unlocks what is
// left. Here "3" is id 136 + 3 = 139. Each lock in the log has exactly one unlock.
TEST_F(PatternTest, OpenObjectsLockTheirPatternImages) {
    TestObject object;
    ASSERT_TRUE(set(object, 1, "140"));
    object.open();
    ASSERT_TRUE(set(object, 1, "3"));
    ASSERT_TRUE(set(object, 1, ""));
    ASSERT_TRUE(set(object, 6, "150"));
    object.close();
    EXPECT_EQ(calls, (std::vector<std::string>{"lock 140", "unlock 140", "lock 139", "unlock 139",
                                               "lock 150", "unlock 150"}));
}

// Line n of the list goes to slot n, counted from 0, and an empty line clears its slot. A bad line
// stops the work, but the slots set before it keep their new patterns, so a failed call can leave
// the object partly changed.
TEST_F(PatternTest, PatternListSetsSlotsInTurnUntilAFailure) {
    TestObject object;
    Owned<__KwString> list(MakeString("1\n\n300\nnone\n7"));
    EXPECT_FALSE(object.setPatternsFromList(list.get()));
    EXPECT_EQ(object.getSlotMask(), (1 << 8) | (1 << 10)); // slots 0 and 2; 3 failed, 4 untouched
    Owned<__KwString> short_list(MakeString("9"));
    EXPECT_TRUE(object.setPatternsFromList(short_list.get()));
    EXPECT_EQ(object.getSlotMask(), 1 << 8); // missing lines clear their slots
    EXPECT_EQ(object.getPatternAt(0).id, 145u);
}

// The object is 10 by 10, so for the first target code 1 gives x = 100 - 10 = 90, code 3 gives 100
// + (40 - 10) / 2 = 115 and code 5 gives 100 + 40 = 140. In the seventh case 32760 + 60000 = 92760
// does not fit 16 bits and must be clamped to 32767 instead of wrapping. In the last, 10 - 41 =
// -31 shifted right by one is -16, so x is 116; a division would give -15 and 115.
TEST_F(ObjectTest, AlignToRectComputesInThirtyTwoBitsAndClamps) {
    struct Case {
        KwRectangle target;
        uint16_t horizontal, vertical;
        int16_t x, y;
    } cases[] = {
        {{100, 200, 40, 20}, 1, 6, 90, 190}, // left of and above
        {{100, 200, 40, 20}, 2, 7, 100, 200},
        {{100, 200, 40, 20}, 3, 8, 115, 205}, // centred
        {{100, 200, 40, 20}, 4, 9, 130, 210},
        {{100, 200, 40, 20}, 5, 10, 140, 220}, // right of and below
        {{100, 200, 40, 20}, 0, 11, 7, 8},     // other codes leave the coordinates
        {{32760, 32760, 60000, 60000}, 5, 10, 32767, 32767},
        {{-32760, -32760, 10, 10}, 1, 6, -32768, -32768},
        {{32000, -32000, 0, 0}, 3, 8, 31995, -32005},
        {{100, 200, 41, 21}, 3, 8, 116, 206}, // odd differences round as a shift does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "," << c.vertical);
        TestObject object;
        // Each case starts from 7, 8, so codes that set nothing can be told from those that do.
        object.applyRect({7, 8, 10, 10});
        object.alignToRect(c.target, c.horizontal, c.vertical);
        EXPECT_EQ(object.getRect().x, c.x);
        EXPECT_EQ(object.getRect().y, c.y);
        EXPECT_EQ(object.getRect().width, 10);
    }
}

// The argument chooses the question: false asks about the object's own setting, true also takes
// its owners into account.
TEST_F(ObjectTest, EffectiveVisibilityAndSelectabilityFollowTheOwners) {
    TestStack stack;
    TestObject card(kKwObjectTypeCard, "card");
    TestObject group(kKwObjectTypeGroup, "group");
    TestObject field(kKwObjectTypeField, "field");
    card.setOwner(&stack);
    group.setOwner(&card);
    field.setOwner(&group);
    card.setFlag(false, kKwObjectFlagVisible); // only groups pass their visibility on
    EXPECT_TRUE(field.isVisible(true));
    // The field's own flag is untouched, so it still answers true for itself and false once its
    // owners count.
    group.setFlag(false, kKwObjectFlagVisible);
    EXPECT_TRUE(field.isVisible(false));
    EXPECT_FALSE(field.isVisible(true));

    stack.setExtraFlag(true, kKwObjectExtraCantSelect); // stacks do not pass cantSelect on
    EXPECT_TRUE(field.isSelectable(true));
    card.setExtraFlag(true, kKwObjectExtraCantSelect);
    EXPECT_TRUE(field.isSelectable(false));
    EXPECT_FALSE(field.isSelectable(true));

    EXPECT_TRUE(group.isAncestorOrSelf(&field));
    EXPECT_TRUE(field.isAncestorOrSelf(&field));
    EXPECT_FALSE(card.isAncestorOrSelf(&field)); // only groups contain
}

// One condition changes at a time, in both directions of travel, so each answer has a single
// cause.
TEST_F(ObjectTest, FocusNeedsTraversalVisibilityAndEnabled) {
    TestStack stack;
    TestObject field(kKwObjectTypeField, "field");
    field.setOwner(&stack);
    EXPECT_FALSE(field.focusNext(false));
    field.setFlag(true, kKwObjectFlagTraversalOn);
    EXPECT_TRUE(field.focusNext(false));
    field.setFlag(false, kKwObjectFlagVisible);
    EXPECT_FALSE(field.focusPrevious(false));
    // A stack that shows invisible objects lets a hidden field take the focus.
    stack.shows_invisibles = true;
    EXPECT_TRUE(field.focusPrevious(false));
    field.setFlag(true, kKwObjectFlagDisabled);
    EXPECT_FALSE(field.focusNext(false));
    // The field is enabled again first, so the last refusal can come only from its already having
    // the focus.
    field.setFlag(false, kKwObjectFlagDisabled);
    field.setState(true, kKwObjectStateFocused);
    EXPECT_FALSE(field.focusNext(false));
}

TEST_F(ObjectTest, DeletableNeedsAnOwnerAndNoRunningHandler) {
    TestStack stack;
    SetName(stack, "S");
    TestObject button(kKwObjectTypeButton, "button");
    // Without an owner the object is a template. The refusal also records an error that names it.
    EXPECT_FALSE(button.isDeletable());
    EXPECT_EQ(ExecutionErrorsText(), "347,0,0,the templateButton");
    button.setOwner(&stack);
    EXPECT_TRUE(button.isDeletable());
    {
        // The guard counts a running handler for as long as it lives. Deletion is refused during
        // that time, and the count is back at 0 after the block.
        KwRunningHandlerGuard running(&button);
        EXPECT_FALSE(button.isDeletable());
    }
    EXPECT_EQ(button.getRunningHandlers(), 0u);
    // The object held in this global cannot be deleted either, although it has an owner and runs
    // nothing.
    Kwmenuobject.setObject(&button);
    EXPECT_FALSE(button.isDeletable());
    Kwmenuobject.reset();
}

TEST_F(ObjectTest, RemoveReferencesEmptiesHandlesAndLeavesTheIdCache) {
    // The service below is a lambda without captures, so the list it fills must be static, and it
    // is emptied in case the test runs more than once.
    static std::vector<KwObject*> cancelled;
    cancelled.clear();
    Kwobjectservices.cancelPendingMessages = [](KwObject* object) { cancelled.push_back(object); };
    TestStack stack;
    TestObject button(kKwObjectTypeButton, "button");
    button.setOwner(&stack);
    button.setChangeReporting(kKwObjectInIdCache);
    KwObjectHandle handle(&button);
    button.removeReferences();
    // The service slot is global, so it is cleared before the checks; otherwise later tests would
    // keep adding to this list.
    Kwobjectservices.cancelPendingMessages = nullptr;
    EXPECT_FALSE(handle.isValid());
    // The button still exists, but a handle made after the call is not valid either: the object
    // gives out no more live references.
    EXPECT_FALSE(KwObjectHandle(&button).isValid());
    EXPECT_EQ(stack.uncached, std::vector<KwObject*>{&button});
    EXPECT_EQ(cancelled, std::vector<KwObject*>{&button});
}

// The failing object goes with the execution errors, and with its own death.
TEST_F(ObjectTest, FailingObjectIsReleasedWithTheErrorsOrTheObject) {
    auto object = std::make_unique<TestObject>();
    Kwerrorobject.setObject(object.get());
    // Clearing the parse errors must leave the failing object alone; it belongs to the execution
    // errors cleared next.
    Kwparsingerrors.clear();
    EXPECT_TRUE(Kwerrorobject.isValid());
    Kwexecutionerrors.clear();
    EXPECT_EQ(Kwerrorobject.getRecord(), nullptr);

    Kwerrorobject.setObject(object.get());
    KwObjectHandleRecord* record = Kwerrorobject.getRecord();
    record->count++; // a second holder keeps the record for the check below
    object.reset();
    // The object's death empties the global handle completely, so it holds no record at all. The
    // count of 1 left below is the one this test added, and the release gives it back.
    EXPECT_EQ(Kwerrorobject.getRecord(), nullptr);
    EXPECT_EQ(record->count, 1u);
    KwObjectHandleRecord::release(record);
}

// Closing resets the global handles that refer to the closed object. The drag source refers to
// another button and must stay valid.
TEST_F(ObjectTest, CloseDropsTheMouseAndDragHandles) {
    TestObject button(kKwObjectTypeButton, "button");
    TestObject other(kKwObjectTypeButton, "button");
    button.open();
    Kwmousecontrol.setObject(&button);
    Kwdragsource.setObject(&other);
    button.close();
    EXPECT_EQ(Kwmousecontrol.getRecord(), nullptr);
    EXPECT_TRUE(Kwdragsource.isValid());
    // The handle is global and the button it refers to is a local, so it is emptied before the
    // test ends.
    Kwdragsource.reset();
}
} // namespace
