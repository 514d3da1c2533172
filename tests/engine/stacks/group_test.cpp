// The group object: fitting around its children, margins, scrolling and own scrollbars, moves and
// resizes, finding and counting its controls, copies and the message path.
#include "stacks/group.h"

#include "base/drawing-services.h"
#include "stack_test_support.h"

namespace {
// An own scrollbar that records its range.
class TestScrollbar : public KwScrollbarBase {
  public:
    TestScrollbar() = default;
    TestScrollbar(const TestScrollbar& source) = default;
    KwCardControl* cloneControl() const override { return new TestScrollbar(*this); }
    // Keeps the four values as given, so a test can see what the group worked out. The thumb is
    // also what getThumbPosition answers, so changing it plays the part of a user's drag.
    void setRange(double position, double size, double line, double end) override {
        thumb = position, thumb_size = size, line_increment = line, end_value = end;
    }
    void setThumbPosition(double position) override { thumb = position; }
    double getThumbPosition() const override { return thumb; }

    double thumb = 0, thumb_size = 0, line_increment = 0, end_value = 0;
};

KwRectangle Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return KwRectangleMake(x, y, w, h);
}

// The last two numbers are width and height, not the right and bottom edges: "6,1,108,63" reaches
// to 114 and 64.
std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

struct GroupTest : StackServicesFixture {
    // A child control at the rectangle, appended on top of the group.
    TestControl* Child(KwGroup& owner, KwRectangle rect, KwObjectTypeCode type = kKwObjectTypeButton) {
        // The rectangle is applied before the control is appended, so the refit on appending
        // already sees its final place.
        auto* control = new TestControl(type);
        control->assignId(stack.newObjectId());
        control->applyRect(rect);
        owner.appendAndOpenControl(control);
        return control;
    }
    // The new group is still empty when it joins its owner; tests fill it through Child
    // afterwards.
    KwGroup* Nested(KwGroup& owner) {
        auto* nested = new KwGroup;
        nested->assignId(stack.newObjectId());
        owner.appendAndOpenControl(nested);
        return nested;
    }

    // Comes before the group so that it outlives it, as several tests make it the group's owner.
    KwStack stack;
    KwGroup group; // not listed anywhere; owned by the test
};

TEST_F(GroupTest, ANewGroupHasTheGroupDefaults) {
    EXPECT_EQ(group.getType(), kKwObjectTypeGroup);
    EXPECT_TRUE(group.getFlag(kKwObjectFlagTraversalOn));
    EXPECT_TRUE(group.getFlag(kKwGroupFlagRadioBehavior));
    EXPECT_FALSE(group.isBackground());
    EXPECT_FALSE(group.getFlag(kKwObjectFlagShowBorder));
    EXPECT_FALSE(group.getFlag(kKwObjectFlagOpaque));
    EXPECT_EQ(group.getScrollbarWidth(), 20);
    EXPECT_EQ(group.getSavedLayer(), -1);
}

TEST_F(GroupTest, TheGroupFitsItsVisibleChildrenWithMarginsAndBorder) {
    Child(group, Rect(10, 20, 30, 40));
    TestControl* far = Child(group, Rect(100, 5, 10, 10));
    // The children span 10 to 110 across and 5 to 60 down, which is 10,5,100,55 before the
    // margins.
    EXPECT_EQ(Text(group.getRect()), "6,1,108,63"); // the children's bounds grown by 4 each side
    group.setShowBorder(true); // border width 2
    EXPECT_EQ(Text(group.getRect()), "4,-1,112,67");
    group.setShowBorder(false);
    // Setting the flag directly does not refit the group, so computeRect has to be called; it
    // answers whether the rectangle changed.
    far->setFlag(false, kKwObjectFlagVisible);
    EXPECT_TRUE(group.computeRect(false));
    EXPECT_EQ(Text(group.getRect()), "6,16,38,48");
    EXPECT_FALSE(group.computeRect(false)); // nothing changed
}

// A child moved, resized, hidden or shown through its properties refits the group around its
// children, unless the group's updates are locked.
TEST_F(GroupTest, AChildsNewRectangleOrVisibilityRefitsTheGroup) {
    Child(group, Rect(10, 20, 30, 40));
    TestControl* moving = Child(group, Rect(20, 30, 10, 10));
    EXPECT_EQ(Text(group.getRect()), "6,16,38,48");
    // setRectangle and setVisible tell the owner, unlike applyRect and setFlag, so no call to
    // computeRect is needed here.
    moving->setRectangle(false, Rect(100, 5, 10, 10));
    EXPECT_EQ(Text(group.getRect()), "6,1,108,63");
    moving->setVisible(false);
    EXPECT_EQ(Text(group.getRect()), "6,16,38,48");
    // While locked, the group keeps its rectangle even though a visible child now lies at 200,
    // well outside it.
    group.setOption(true, kKwGroupOptionLockUpdates);
    moving->setVisible(true);
    moving->setRectangle(false, Rect(200, 5, 10, 10));
    EXPECT_EQ(Text(group.getRect()), "6,16,38,48");
}

TEST_F(GroupTest, TheNameShownAboveTheChildrenAndTheScrollbarsWidenTheGroup) {
    // A font of ascent 10 and descent 4 for every object.
    KwDrawingServices saved = Kwdrawingservices;
    // Only its address is used, as a font that is not null. It is static because the lambdas must
    // convert to plain function pointers and so cannot capture anything.
    static int font_stand_in;
    Kwdrawingservices.createFont = [](KwNameRef, uint8_t, uint16_t, KwFont*& r_font) {
        r_font = reinterpret_cast<KwFont*>(&font_stand_in);
        return true;
    };
    Kwdrawingservices.releaseFont = [](KwFont*) {};
    Kwdrawingservices.getAscent = [](KwFont*) { return 10.0f; };
    Kwdrawingservices.getDescent = [](KwFont*) { return 4.0f; };
    Child(group, Rect(10, 20, 30, 40));
    group.setFlag(true, kKwGroupFlagShowName | kKwGroupFlagHScrollbar | kKwGroupFlagVScrollbar);
    // Margins alone give 6,16,38,48. The line height of 14 less the border width of 2 moves the
    // top up by 12 to 4, and each scrollbar adds 20, which makes 58 by 80. The content then starts
    // at 4 + 10 = 14 and ends at 84 - 20 = 64, so it is 50 high.
    group.computeRect(false);
    // Up by the line height less the border width; the scrollbar width below and on the right.
    EXPECT_EQ(Text(group.getRect()), "6,4,58,80");
    // The view starts below the ascent and stops at the scrollbars.
    EXPECT_EQ(Text(group.getContentRect()), "6,14,38,50");
    // The service table is global and must not keep these functions for later tests. The checks
    // above do not leave the test when they fail, so this line is still reached.
    Kwdrawingservices = saved;
}

TEST_F(GroupTest, LockLocAndClipsToRectKeepTheRectangle) {
    TestControl* child = Child(group, Rect(10, 10, 10, 10));
    // One round sets only LockLoc and the other only ClipsToRect, which shows that either one is
    // enough by itself.
    for (bool lock_loc : {true, false}) {
        group.setFlag(lock_loc, kKwGroupFlagLockLoc);
        group.setOption(!lock_loc, kKwGroupOptionClipsToRect);
        KwRectangle before = group.getRect();
        // applyRect moves the child without a refit, leaving computeRect as the one step that
        // could change the group.
        child->applyRect(Rect(200, 200, 10, 10));
        EXPECT_FALSE(group.computeRect(false));
        EXPECT_EQ(Text(group.getRect()), Text(before));
        child->applyRect(Rect(10, 10, 10, 10));
    }
}

// The group's bounds reach the edge of the 16-bit range and stop there, never wrapping to the
// other side.
TEST_F(GroupTest, BoundsOfChildrenAtTheEdgesOfTheCoordinateRangeClamp) {
    // A margin of 4 would put the left edge at -32772, so it stops at -32768. The right edge is
    // -32758 + 4 = -32754, hence a width of 14, not 18.
    Child(group, Rect(-32768, 0, 10, 10));
    EXPECT_EQ(Text(group.getRect()), "-32768,-4,14,18");
    KwGroup right;
    // The child ends at 32767, so there is no room for the right margin: from 32756 to 32767
    // leaves a width of 11.
    Child(right, Rect(32760, 0, 7, 10));
    EXPECT_EQ(Text(right.getRect()), "32756,-4,11,18");
}

TEST_F(GroupTest, MarginsAreStoredOnlyWhenTheyDifferFromTheDefault) {
    Child(group, Rect(10, 10, 10, 10));
    EXPECT_FALSE(group.getFlag(kKwGroupFlagMarginsStored));
    // Only the left side grows: the edge goes from 10 to 0, and the right one stays at 20 + 4 =
    // 24.
    group.setLeftMargin(10);
    EXPECT_TRUE(group.getFlag(kKwGroupFlagMarginsStored));
    EXPECT_EQ(Text(group.getRect()), "0,6,24,18");
    // All four margins are back at 4, so nothing needs storing and the flag clears itself.
    group.setLeftMargin(4);
    EXPECT_FALSE(group.getFlag(kKwGroupFlagMarginsStored));
    group.setMargins(0);
    EXPECT_TRUE(group.getFlag(kKwGroupFlagMarginsStored));
    EXPECT_EQ(Text(group.getRect()), "10,10,10,10");
}

// A group 100 wide holding children 300 wide, scrolled horizontally.
struct ScrollTest : GroupTest {
    void SetUp() override {
        GroupTest::SetUp();
        left = Child(group, Rect(0, 0, 150, 10));
        Child(group, Rect(150, 0, 150, 10));
        group.setMargins(0);
        // The lock goes on before the group is narrowed. Without it computeRect would fit the
        // group to its children again, 300 wide, and leave nothing to scroll.
        group.setFlag(true, kKwGroupFlagLockLoc);
        group.applyRect(Rect(0, 0, 100, 30));
        group.computeRect(false);
    }
    // Starts at x 0, so while the group stays put its x is the scroll offset with the sign turned.
    TestControl* left = nullptr;
};

TEST_F(ScrollTest, ScrollingIsClampedToTheContent) {
    group.setFlag(true, kKwGroupFlagHScrollbar); // the view is 100 wide, the bar below it
    // The cases run in order, each from the offset the last one left. The greatest offset is 300 -
    // 100 = 200, so 15 + 500 stops at 200, and -50 then gives 150. The call answers true even when
    // the limit keeps the content still.
    struct Case {
        int32_t delta;
        int32_t offset;
    } cases[] = {{-10, 0}, {15, 15}, {500, 200}, {-50, 150}, {-1000, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(group.hScroll(c.delta, false));
        EXPECT_EQ(group.getHScroll(), c.offset) << c.delta;
        EXPECT_EQ(left->getRect().x, -c.offset);
    }
}

TEST_F(ScrollTest, UnboundedScrollKeepsAnyOffsetWithoutAScrollbar) {
    group.setFlag(true, kKwGroupFlagUnboundedHScroll);
    // A negative offset moves the content to the right, which opens a gap of 40 at the left of the
    // view.
    group.hScroll(-40, false);
    EXPECT_EQ(group.getHScroll(), -40);
    EXPECT_EQ(left->getRect().x, 40);
    group.setFlag(true, kKwGroupFlagHScrollbar); // a scrollbar bounds it again
    // Turning the scrollbar on leaves the old offset alone; it is the next scroll that brings -41
    // up to 0.
    group.hScroll(-1, false);
    EXPECT_EQ(group.getHScroll(), 0);
}

TEST_F(ScrollTest, ContentNarrowerThanTheViewAlwaysScrollsToZero) {
    // Content less view is now 300 - 400 = -100. The upper limit must not fall below 0, or the
    // content would be pushed off the left edge.
    group.applyRect(Rect(0, 0, 400, 30));
    group.hScroll(30, false);
    EXPECT_EQ(group.getHScroll(), 0);
    EXPECT_EQ(left->getRect().x, 0);
}

TEST_F(ScrollTest, AnOpenGroupSendsScrollbarDragWithTheNewOffset) {
    group.setFlag(true, kKwGroupFlagHScrollbar);
    Name(group, "G");
    group.open();
    // The second argument asks for the message, which the other scroll tests turn off with false.
    // The message carries the new offset, 25, as its parameter.
    EXPECT_TRUE(group.hScroll(25, true));
    EXPECT_EQ(sent, std::vector<std::string>{"G:scrollbarDrag 25"});
    group.close();
}

TEST_F(ScrollTest, MovingAScrolledGroupCarriesItsChildrenAndKeepsTheOffset) {
    group.setFlag(true, kKwGroupFlagHScrollbar);
    group.hScroll(40, false);
    // The size is unchanged, so this is a pure move by 10 and 20: the child goes from -40,0 to
    // -30,20.
    group.setRect(Rect(10, 20, 100, 30));
    EXPECT_EQ(group.getHScroll(), 40);
    EXPECT_EQ(Text(left->getRect()), "-30,20,150,10");
    EXPECT_EQ(Text(group.getRect()), "10,20,100,30");
}

TEST_F(ScrollTest, ResizingFromAHandleLeavesTheChildrenWhereTheyAre) {
    group.setFlag(true, kKwGroupFlagHScrollbar);
    group.hScroll(40, false);
    group.setState(true, 0x100); // the pointer tool drags a handle
    // The top-left corner stays and the group only grows to the right and down, so the offset of
    // 40 remains within the new limit of 300 - 150 = 150.
    group.setRect(Rect(0, 0, 150, 40));
    EXPECT_EQ(Text(left->getRect()), "-40,0,150,10");
    EXPECT_EQ(group.getHScroll(), 40);
    // Growing to the left from the top-left corner pulls the content in: no gap at the left.
    group.setState(false, 0x100);
    // The left edge goes from 0 to -60 while the right one stays at 150. A child left at -40 would
    // show a gap of 20, so the content moves to the new edge and the offset becomes 0.
    group.setRect(Rect(-60, 0, 210, 40));
    EXPECT_EQ(Text(left->getRect()), "-60,0,150,10");
    EXPECT_EQ(group.getHScroll(), 0);
}

TEST_F(ScrollTest, OwnScrollbarsAreLaidOutAndGetTheirRanges) {
    auto* bar = new TestScrollbar;
    // The bar is handed over to the group, which becomes its owner, so the test does not delete
    // it.
    group.setHScrollbar(bar);
    EXPECT_TRUE(bar->isEmbedded());
    EXPECT_EQ(bar->getOwner(), &group);
    group.hScroll(30, false);
    // Passes the group's state on to the bar. It sits in the bottom 20 of the 30 high group, hence
    // y 10; the thumb is the offset, its size the view's width and the end value the content's
    // width.
    group.setScrollbars();
    EXPECT_EQ(Text(bar->getRect()), "0,10,100,20");
    EXPECT_EQ(bar->thumb, 30);
    EXPECT_EQ(bar->thumb_size, 100);
    EXPECT_EQ(bar->line_increment, 8);
    EXPECT_EQ(bar->end_value, 300);
    bar->thumb = 70; // the user drags the thumb
    // Goes the other way and scrolls the group to wherever the thumb now stands.
    group.readScrollbars();
    EXPECT_EQ(group.getHScroll(), 70);
    EXPECT_EQ(left->getRect().x, -70);
}

TEST_F(GroupTest, AResizeSendsResizeControlOnceNotAgainFromItsOwnHandler) {
    // The service functions are plain pointers, so their lambdas reach the group and the counter
    // through statics. Both are set anew below because statics keep their values when the test is
    // repeated.
    static KwGroup* resized = nullptr;
    static int sends = 0;
    resized = &group;
    sends = 0;
    Kwstackservices.hasHandler = [](KwObject*, KwNameRef) { return true; };
    Kwstackservices.sendMessage = [](KwObject*, KwNameRef, KwParameter*) {
        sends++;
        // Without a guard in the group this resize would send the message again, and so on without
        // end.
        resized->setRect(Rect(0, 0, 50, 50)); // the handler resizes the group again
        return kKwExecStatusNormal;
    };
    group.setRect(Rect(0, 0, 30, 30));
    EXPECT_EQ(sends, 1);
    // The size matches the one the handler set, so this is a move. Had the handler's 50 by 50 been
    // lost, it would count as a resize from 30 by 30 and send again.
    group.setRect(Rect(5, 5, 50, 50)); // a move alone sends nothing
    EXPECT_EQ(sends, 1);
}

TEST_F(GroupTest, ControlsAreCountedAndFoundThroughNestedGroups) {
    TestControl* a = Child(group, Rect(0, 0, 5, 5));
    KwGroup* nested = Nested(group);
    TestControl* b = Child(*nested, Rect(0, 0, 5, 5), kKwObjectTypeField);
    TestControl* c = Child(*nested, Rect(0, 0, 5, 5));
    TestControl* d = Child(group, Rect(0, 0, 5, 5));
    // findNum counts the group itself first for groups and any control.
    KwObject* expected[] = {&group, a, nested, b, c, d};
    for (uint32_t i = 0; i < 6; i++) {
        // The counter is the number of matches to pass over, so 0 answers the group itself. The
        // walk takes a nested group first and then its children, before going on to the next
        // sibling.
        uint32_t counter = i;
        EXPECT_EQ(group.findNum(kKwObjectTypeAnyControl, counter), expected[i]) << i;
    }
    // The buttons in order are a, c and d; b is a field and does not use up the counter.
    uint32_t counter = 2;
    EXPECT_EQ(group.findNum(kKwObjectTypeButton, counter), d);
    uint32_t count = 0;
    // Counts the buttons up to and including c, which are a and c. The answer is true because c
    // was reached.
    EXPECT_TRUE(group.count(kKwObjectTypeButton, c, count));
    EXPECT_EQ(count, 2u);
    // Descendants by chunk do not count the group itself.
    EXPECT_EQ(group.getControlByOrdinal(kKwOrdinalFirst, kKwObjectTypeAnyControl), a);
    EXPECT_EQ(group.getControlByOrdinal(kKwOrdinalLast, kKwObjectTypeAnyControl), d);
    // There are five descendants, a, nested, b, c and d, so the middle one is the third.
    EXPECT_EQ(group.getControlByOrdinal(kKwOrdinalMiddle, kKwObjectTypeAnyControl), b);
    EXPECT_EQ(group.getControlByOrdinal(kKwOrdinalLast, kKwObjectTypeField), b);
    EXPECT_EQ(group.getControlById(c->getId(), kKwObjectTypeButton), c);
    // The id exists but belongs to a button, and the type has to match as well.
    EXPECT_EQ(group.getControlById(c->getId(), kKwObjectTypeField), nullptr);
    // No control has the name "2", so the text is taken as a number and gives the second button.
    EXPECT_EQ(group.getControlByName(Owned<__KwString>(MakeString("2")).get(), kKwObjectTypeButton), c);
    EXPECT_EQ(group.findControlById(kKwObjectTypeAnyControl, c->getId()), c);
    // findId looks into the children only for alt ids (or images).
    EXPECT_EQ(group.findId(kKwObjectTypeAnyControl, a->getId(), false), nullptr);
    EXPECT_EQ(group.findId(kKwObjectTypeAnyControl, a->getId(), true), a);
}

TEST_F(GroupTest, TheLastControlOfAnyTypeIsTheTopmostDescendant) {
    Child(group, Rect(0, 0, 5, 5));
    KwGroup* nested = Nested(group);
    TestControl* inner = Child(*nested, Rect(0, 0, 5, 5));
    // The nested group is the last direct child, but its own child comes after it in the walk.
    EXPECT_EQ(group.getControlByOrdinal(kKwOrdinalLast, kKwObjectTypeAnyControl), inner);
    KwGroup empty;
    // The group itself is not among its descendants, so an empty group has no last control.
    EXPECT_EQ(empty.getControlByOrdinal(kKwOrdinalLast, kKwObjectTypeAnyControl), nullptr);
}

TEST_F(GroupTest, ACopyCopiesEveryChildAndMissingIdsAreAssignedLater) {
    Name(group, "G");
    group.setOwner(&stack);
    TestControl* a = Child(group, Rect(0, 0, 5, 5));
    KwGroup* nested = Nested(group);
    Child(*nested, Rect(1, 1, 5, 5));
    // The second argument decides about ids: true keeps those of the source children, false leaves
    // them 0.
    KwGroup with_ids(group, true);
    KwGroup* copy_nested = KwGroupFromObject(static_cast<KwObject*>(with_ids.getControls()->next()));
    ASSERT_NE(copy_nested, nullptr);
    EXPECT_NE(copy_nested, nested);
    EXPECT_EQ(with_ids.getControls()->getId(), a->getId());
    // The copied children must belong to the copied group; otherwise they would still point into
    // the source.
    EXPECT_EQ(copy_nested->getControls()->getOwner(), copy_nested);

    KwGroup without(group, false);
    // The new ids are drawn from the stack, so the copy needs one as its owner first.
    without.setOwner(&stack);
    EXPECT_EQ(without.getControls()->getId(), 0u);
    // Takes an id just before the assignment, so any greater one must have been handed out
    // afterwards. Both the direct child and the one inside the nested group are checked.
    uint32_t last = stack.newObjectId();
    without.assignMissingIds();
    EXPECT_GT(without.getControls()->getId(), last);
    EXPECT_GT(KwGroupFromObject(static_cast<KwObject*>(without.getControls()->next()))->getControls()->getId(), last);
}

TEST_F(GroupTest, RemovingAControlGivesItToTheStackAndRefits) {
    group.setOwner(&stack);
    Child(group, Rect(0, 0, 10, 10));
    TestControl* far = Child(group, Rect(100, 100, 10, 10));
    group.open();
    // The group holds a pointer to its focused control, which removal has to clear, since the
    // control may be deleted afterwards, as it is below.
    group.setFocusedControl(far);
    group.removeControl(far, true);
    EXPECT_EQ(far->getOwner(), &stack);
    EXPECT_EQ(far->getOpenCount(), 0u);
    EXPECT_EQ(group.getFocusedControl(), nullptr);
    EXPECT_EQ(Text(group.getRect()), "-4,-4,18,18");
    group.close();
    // Once removed, the control is no longer deleted with the group, and having the stack as owner
    // does not change that for this test.
    delete far;
}

TEST_F(GroupTest, AMessageNotHandledInANestedGroupGoesUpToItsOwners) {
    Name(group, "Outer");
    group.setOwner(&stack);
    Name(stack, "S");
    KwGroup* nested = Nested(group);
    Name(*nested, "Inner");
    // Each object's turn is noted in handled. As none of them handles the message, it climbs from
    // the inner group to the outer one and then to the stack.
    EXPECT_EQ(nested->handle(kKwHandlerKindMessage, kKwEmptyName, nullptr, nested),
              kKwExecStatusNotHandled);
    EXPECT_EQ(handled, (std::vector<std::string>{"Inner", "Outer", "S"}));
    handled.clear();
    // A normal status from the nested group ends the climb, so its owners are not asked.
    statuses[nested] = kKwExecStatusNormal;
    nested->handle(kKwHandlerKindMessage, kKwEmptyName, nullptr, nested);
    EXPECT_EQ(handled, std::vector<std::string>{"Inner"});
}

// A button of a radio family, hilited on one card.
class HiliteButton : public TestControl {
  public:
    // Hilited on one card at most. The initial 0 is neither of the card ids asked for below.
    bool getHiliteForCard(uint32_t card_id) const override { return card_id == hilited_on; }
    uint32_t hilited_on = 0;
};

TEST_F(GroupTest, TheHilitedRadioButtonIsTheFirstHilitedForTheCard) {
    auto* off = new HiliteButton;
    auto* on = new HiliteButton;
    on->hilited_on = 7;
    group.appendAndOpenControl(off);
    group.appendAndOpenControl(on);
    // The first button in the list is passed over because it is not hilited on card 7.
    EXPECT_EQ(group.getHilitedRadioButton(7), on);
    EXPECT_EQ(group.getHilitedRadioButton(8), nullptr);
}

TEST_F(GroupTest, SelectedChildrenAreUnitedThroughNestedGroups) {
    TestControl* a = Child(group, Rect(0, 0, 10, 10));
    KwGroup* nested = Nested(group);
    TestControl* b = Child(*nested, Rect(50, 50, 10, 10));
    KwRectangle united{};
    // With nothing selected the answer is false, so the rectangle is not to be relied on.
    EXPECT_FALSE(group.getSelectedChildrenRect(united));
    a->select();
    b->select();
    EXPECT_TRUE(group.getSelectedChildrenRect(united));
    // The rectangles 0 to 10 and 50 to 60 unite to 60 by 60, though the second lies one group
    // deeper.
    EXPECT_EQ(Text(united), "0,0,60,60");
}

TEST_F(GroupTest, DisablingTheGroupDisablesItsChildrenAndScrollbars) {
    TestControl* a = Child(group, Rect(0, 0, 10, 10));
    KwGroup* nested = Nested(group);
    TestControl* b = Child(*nested, Rect(0, 0, 10, 10));
    auto* bar = new TestScrollbar;
    group.setVScrollbar(bar);
    KwObject& as_object = group; // the way the disabled and enabled properties reach it
    // One call must reach the direct child, the child inside the nested group and the group's own
    // scrollbar, which is not one of its children.
    as_object.setDisabled(0, true);
    EXPECT_TRUE(a->getFlag(kKwObjectFlagDisabled));
    EXPECT_TRUE(b->getFlag(kKwObjectFlagDisabled));
    EXPECT_TRUE(bar->getFlag(kKwObjectFlagDisabled));
    as_object.setDisabled(0, false);
    EXPECT_FALSE(b->getFlag(kKwObjectFlagDisabled));
    EXPECT_FALSE(bar->getFlag(kKwObjectFlagDisabled));
}

TEST_F(GroupTest, AGroupIsNotDeletableWhileItRunsAHandlerOrIsCantDelete) {
    EXPECT_FALSE(group.isDeletable(true)); // no owner
    group.setOwner(&stack);
    Child(group, Rect(0, 0, 5, 5));
    EXPECT_TRUE(group.isDeletable(true));
    // The running handler is counted in and out, so the group can be deleted again only after the
    // matching leaveHandler.
    group.enterHandler();
    EXPECT_FALSE(group.isDeletable(true));
    group.leaveHandler();
    group.setFlag(true, kKwGroupFlagCantDelete);
    EXPECT_FALSE(group.isDeletable(true));
    // Passing false leaves the CantDelete flag out of the decision.
    EXPECT_TRUE(group.isDeletable(false));
}
} // namespace
