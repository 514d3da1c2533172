// The visual styles' classes, parts and states of the engine's widgets, and where the pieces of
// tabs, option menus, combo boxes, scrollbar grippers and menus lie.
#include "platform/visual-style-rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives a rectangle as one literal, so the layout cases below can be compared whole.
std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// Types the styles do not cover have a null class name, which must not be used to build a
// std::string, so it is turned into "none".
std::string ClassOf(uint32_t type, bool vista) {
    const char* name = KwStyleClassName(KwStyleClassOf(type, vista));
    return name != nullptr ? name : "none";
}

TEST(VisualStyleRules, EachWidgetTypeOpensItsClass) {
    struct Case {
        uint32_t type;
        // The two columns are the answers with the vista flag set and not set. They differ for the
        // option menu and its pieces alone.
        const char* vista;
        const char* before_vista;
    } cases[] = {
        {kKwThemeWidgetPushButton, "Button", "Button"},
        {kKwThemeWidgetGroupBoxLast, "Button", "Button"},
        // The option menu and its pieces take the styles only from Vista on; the combo box's
        // button has them before.
        {kKwThemeWidgetOptionMenu, "Combobox", "none"},
        {kKwStylePieceOptionMenuFace, "Combobox", "none"},
        {kKwStylePieceComboButton, "Combobox", "Combobox"},
        {kKwThemeWidgetTextFieldFrame, "Edit", "Edit"},
        {kKwThemeWidgetTabItem, "Tab", "Tab"},
        {kKwThemeWidgetLittleArrows, "Spin", "Spin"},
        {kKwStylePieceScrollGripperHorizontal, "Scrollbar", "Scrollbar"},
        {kKwStylePieceProgressChunkVertical, "Progress", "Progress"},
        {kKwStylePieceSliderThumbVertical, "Trackbar", "Trackbar"},
        {kKwStylePieceTooltip, "Tooltip", "Tooltip"},
        {kKwStylePieceSpinPart, "Spin", "Spin"},
        // A list field's frame is not among the styles' widgets: the field takes the text
        // field's frame.
        {kKwThemeWidgetListBoxFrame, "none", "none"},
        {0, "none", "none"},
        {99, "none", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassOf(c.type, true), c.vista) << c.type;
        EXPECT_EQ(ClassOf(c.type, false), c.before_vista) << c.type;
    }
    // The halves of short scrollbars have a handle of their own on the same class.
    EXPECT_NE(KwStyleClassOf(kKwStylePieceSpinPart, true),
              KwStyleClassOf(kKwThemeWidgetLittleArrows, true));
}

TEST(VisualStyleRules, PartsAndStatesFollowTheDescription) {
    constexpr uint32_t disabled = kKwThemeStateDisabled, pressed = kKwThemeStatePressed,
                       checked = kKwThemeStateChecked, hot = kKwThemeStateHot,
                       focused = kKwThemeStateFocused, is_default = kKwThemeStateDefault,
                       over = kKwThemeStateControlHot;
    // The part number is the style's own, and the state counts within that part. Check boxes and
    // radio buttons use runs of four (normal, hot, pressed, disabled), with the checked run after
    // the unchecked one: checked and hot is 4 + 2 = 6, disabled and checked 4 + 4 = 8. Scroll
    // arrows share part 1 and use a run of four each for up, down, left and right, so left pressed
    // is 8 + 3 = 11. The states for the mouse over the bar follow at 17 to 20, and disabled still
    // wins over them.
    struct Case {
        const char* what;
        // The part matters for the spin halves, whose type alone does not say which of the four
        // arrows is meant; the other cases leave it 0.
        uint32_t type, state, part;
        int32_t style_part, style_state;
    } cases[] = {
        {"check box checked and hot", kKwThemeWidgetCheckBox, checked | hot, 0, 3, 6},
        {"radio disabled and checked", kKwThemeWidgetRadioButton, disabled | checked, 0, 2, 8},
        {"radio pressed under the mouse", kKwThemeWidgetRadioButton, pressed | hot, 0, 2, 3},
        {"push button default", kKwThemeWidgetPushButton, is_default, 0, 1, 5},
        {"push button pressed beats focus", kKwThemeWidgetPushButton, pressed | hot | focused, 0, 1,
         3},
        {"push button pressed away from the mouse", kKwThemeWidgetPushButton, pressed, 0, 1, 1},
        {"push button disabled beats all", kKwThemeWidgetPushButton, disabled | pressed | hot, 0, 1,
         4},
        {"option menu face", kKwStylePieceOptionMenuFace, hot, 0, 5, 2},
        {"option menu button", kKwStylePieceOptionMenuButton, hot, 0, 6, 1},
        {"field read-only", kKwThemeWidgetTextFieldFrame, kKwThemeStateReadOnly | focused, 0, 1, 6},
        {"field focused", kKwThemeWidgetTextFieldFrame, focused | hot, 0, 1, 5},
        {"tab pane", kKwThemeWidgetTabPane, disabled, 0, 9, 1},
        {"tab selected", kKwThemeWidgetTabItem, checked | hot, 0, 5, 3},
        {"tab hot", kKwThemeWidgetTabItem, hot, 0, 4, 2},
        {"scroll track pressed", kKwStylePieceScrollTrackVertical, pressed | hot, 0, 7, 3},
        {"scroll track disabled", kKwStylePieceScrollTrackHorizontal, disabled, 0, 4, 4},
        {"arrow up", kKwStylePieceScrollArrowUp, 0, 0, 1, 1},
        {"arrow down hot", kKwStylePieceScrollArrowDown, hot, 0, 1, 6},
        {"arrow left pressed", kKwStylePieceScrollArrowLeft, pressed | hot, 0, 1, 11},
        {"arrow right disabled", kKwStylePieceScrollArrowRight, disabled | over, 0, 1, 16},
        {"arrow up, mouse over the bar", kKwStylePieceScrollArrowUp, over, 0, 1, 17},
        {"arrow right, mouse over the bar", kKwStylePieceScrollArrowRight, over, 0, 1, 20},
        {"thumb dragged away from the mouse", kKwStylePieceScrollThumbVertical, pressed, 0, 3, 3},
        {"thumb, mouse over the bar", kKwStylePieceScrollThumbHorizontal, over, 0, 2, 5},
        {"gripper as its thumb", kKwStylePieceScrollGripperVertical, hot, 0, 9, 2},
        {"progress bar vertical", kKwStylePieceProgressBarVertical, hot, 0, 2, 1},
        {"progress chunk disabled", kKwStylePieceProgressChunkHorizontal, disabled, 0, 3, 4},
        {"slider track", kKwStylePieceSliderTrackHorizontal, hot, 0, 1, 1},
        {"slider thumb disabled", kKwStylePieceSliderThumbHorizontal, disabled, 0, 4, 5},
        {"slider thumb pressed", kKwStylePieceSliderThumbVertical, pressed, 0, 8, 3},
        {"tooltip", kKwStylePieceTooltip, hot, 0, 1, 1},
        {"spin half, right", kKwStylePieceSpinPart, hot, kKwStyleSpinPartBase + kKwStyleSpinRight,
         3, 2},
        {"spin half, up", kKwStylePieceSpinPart, 0, kKwStyleSpinPartBase + kKwStyleSpinUp, 1, 1},
        {"group box disabled", kKwThemeWidgetGroupBox, disabled, 0, 4, 4},
    };
    // Pressed is not treated alike everywhere: a push button pressed with the mouse moved off it
    // looks normal (1), but a scrollbar thumb stays pressed (3), since a drag goes on when the
    // mouse leaves it. In a text field read-only wins over focus, and focus over hot.
    for (const Case& c : cases) {
        KwThemeWidget widget;
        widget.type = c.type;
        widget.state = c.state;
        widget.part = c.part;
        KwStylePart part;
        // Stops at a type without a part, since the numbers checked next are written by this call.
        ASSERT_TRUE(KwStylePartOf(widget, part)) << c.what;
        EXPECT_EQ(part.part, c.style_part) << c.what;
        EXPECT_EQ(part.state, c.style_state) << c.what;
    }
}

TEST(VisualStyleRules, CompositeWidgetsAndUnknownTypesHaveNoPart) {
    // Apart from the list field's frame and the unknown 99, these types are made of several
    // pieces. A part exists for each piece and not for the whole: the slider's track and thumb
    // have parts above, the slider itself has none. A caller has to lay out the pieces and ask for
    // them one by one.
    const uint32_t types[] = {kKwThemeWidgetOptionMenu,   kKwThemeWidgetComboBox,
                              kKwThemeWidgetLittleArrows, kKwThemeWidgetScrollbar,
                              kKwThemeWidgetProgressBar,  kKwThemeWidgetSlider,
                              kKwThemeWidgetListBoxFrame, 99};
    for (uint32_t type : types) {
        KwThemeWidget widget;
        widget.type = type;
        KwStylePart part;
        EXPECT_FALSE(KwStylePartOf(widget, part)) << type;
    }
    // A spin half must name one of the four spin parts.
    const uint32_t spins[] = {0, kKwStyleSpinPartBase, kKwStyleSpinPartBase + 5};
    for (uint32_t spin : spins) {
        KwThemeWidget widget;
        widget.type = kKwStylePieceSpinPart;
        widget.part = spin;
        KwStylePart part;
        EXPECT_FALSE(KwStylePartOf(widget, part)) << spin;
    }
}

TEST(VisualStyleRules, MetricsAreTheTabsAndTheOptionMenuArrow) {
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricTabOverlap), -1);
    // The number 5 gives the same -1 as the tab overlap, so a caller cannot tell the two apart by
    // value. The row height further down gives 0, which is a different answer.
    EXPECT_EQ(KwThemeWindowsMetric(5), -1);
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricTabExtraWidth), 12);
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricTabTextInset), 11);
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricTabDrop), 2);
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricTabStart), 2);
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricOptionArrowWidth), 20);
    EXPECT_EQ(KwThemeWindowsMetric(kKwThemeMetricTabRowHeight), 0);
}

TEST(VisualStyleRules, TabItemsOverlapTheirNeighboursAroundTheSelectedOne) {
    KwRectangle tab = KwRectangleMake(20, 10, 40, 20);
    // The tab spans 20 to 60. An unselected one gives up a pixel of height, 19 for 20. The
    // selected one starts 2 further left and keeps its right edge at 60, hence the width of 42.
    // The tab before the selected one instead reaches 2 further right, to 62, so that it runs
    // under its neighbour. Being first changes nothing by itself, but adds one pixel of height to
    // a selected tab.
    struct Case {
        const char* what;
        uint32_t state, attributes;
        const char* rect;
    } cases[] = {
        {"unselected", 0, 0, "20,10,40,19"},
        {"first unselected", 0, kKwThemeAttributeTabFirst, "20,10,40,19"},
        {"selected first", kKwThemeStateChecked,
         kKwThemeAttributeTabFirst | kKwThemeAttributeTabSelected, "18,10,42,21"},
        {"selected", kKwThemeStateChecked, kKwThemeAttributeTabSelected, "18,10,42,20"},
        {"before the selected", 0, kKwThemeAttributeTabBeforeSelected, "20,10,42,19"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(KwStyleTabItemRect(tab, c.state, c.attributes)), c.rect) << c.what;
}

TEST(VisualStyleRules, DropDownButtonsSitAtTheRightEdge) {
    // The control's right edge is at 110. The option menu's button ends 2 short of it, 93 + 15 =
    // 108, at full height, while the combo box's button ends 1 short, 89 + 20 = 109, and is inset
    // by 1 at top and bottom as well.
    KwRectangle control = KwRectangleMake(10, 5, 100, 22);
    EXPECT_EQ(Text(KwStyleOptionMenuButton(control)), "93,5,15,22");
    EXPECT_EQ(Text(KwStyleComboButton(control)), "89,6,20,20");
    // The text area reaches the button, inside the frame.
    EXPECT_EQ(Text(KwStyleComboText(control)), "12,7,77,18");
    // A control too small for its button leaves no room for text rather than wrapping.
    EXPECT_EQ(Text(KwStyleComboText(KwRectangleMake(0, 0, 10, 30))), "2,2,0,26");
    // Nor does a button reach outside a control narrower than it.
    EXPECT_EQ(Text(KwStyleComboButton(KwRectangleMake(0, 0, 10, 30))), "0,1,9,28");
    // The gap of 2 at the right is kept first and the button gets the rest, 10 - 2 = 8 instead of
    // 15.
    EXPECT_EQ(Text(KwStyleOptionMenuButton(KwRectangleMake(40, 0, 10, 20))), "40,0,8,20");
}

TEST(VisualStyleRules, AGripperIsCentredOnAThumbItFits) {
    KwRectangle grip;
    // Half of the spare room on each axis, rounded down: (17 - 8) / 2 gives 4 across, and 30 + (40
    // - 8) / 2 = 46 along the thumb.
    ASSERT_TRUE(KwStyleGripperRect(KwRectangleMake(0, 30, 17, 40), 8, 8, grip));
    EXPECT_EQ(Text(grip), "4,46,8,8");
    // A thumb 6 long cannot hold a gripper of 8, and a size of 0 means there is nothing to draw.
    // Both answer false, so the rectangle is to be used only after true.
    EXPECT_FALSE(KwStyleGripperRect(KwRectangleMake(0, 30, 17, 6), 8, 8, grip)) << "too short";
    EXPECT_FALSE(KwStyleGripperRect(KwRectangleMake(0, 30, 17, 40), 0, 8, grip)) << "no size";
}

TEST(VisualStyleRules, MenuPartsFollowTheirStates) {
    // The background is three layers in nested rectangles: the inner one is inset by 3 on every
    // side, 120 - 6 = 114 by 80 - 6 = 74, and the gutter is the inner one's left strip, 28 wide.
    KwStyleMenuBackground background = KwStyleMenuBackgroundOf(KwRectangleMake(0, 0, 120, 80));
    EXPECT_EQ(background.whole.part, 10);
    EXPECT_EQ(background.inner.part, 9);
    EXPECT_EQ(background.gutter.part, 13);
    EXPECT_EQ(Text(background.inner_rect), "3,3,114,74");
    EXPECT_EQ(Text(background.gutter_rect), "3,3,28,74");
    // In a menu 20 wide the inner rectangle is 20 - 6 = 14 wide, and the gutter is cut to that so
    // it does not run over the right border.
    EXPECT_EQ(Text(KwStyleMenuBackgroundOf(KwRectangleMake(0, 0, 20, 80)).gutter_rect), "3,3,14,74");

    EXPECT_EQ(KwStyleMenuBarPart(true).state, 1);
    EXPECT_EQ(KwStyleMenuBarPart(false).state, 2);
    // The same engine state maps differently on the bar and in a popup. The bar has normal, hot
    // and pressed and repeats them from 4 when disabled, so disabled and hot is 5. A popup item
    // has no pressed look: pressed and hot shows as hot (2), and disabled and pressed as plain
    // disabled (3).
    struct Case {
        uint32_t state;
        int32_t bar_item, item;
    } cases[] = {
        {0, 1, 1},
        {kKwThemeStateHot, 2, 2},
        {kKwThemeStatePressed | kKwThemeStateHot, 3, 2},
        {kKwThemeStateDisabled, 4, 3},
        {kKwThemeStateDisabled | kKwThemeStateHot, 5, 4},
        {kKwThemeStateDisabled | kKwThemeStatePressed, 6, 3},
    };
    for (const Case& c : cases) {
        KwStylePart bar_item = KwStyleMenuBarItemPart(c.state);
        KwStylePart item = KwStyleMenuItemPart(false, c.state);
        EXPECT_EQ(bar_item.part, 8);
        EXPECT_EQ(bar_item.state, c.bar_item) << c.state;
        EXPECT_EQ(item.part, 14);
        EXPECT_EQ(item.state, c.item) << c.state;
    }
    // The flag alone moves the part from 14 to 15, with the state left at 0.
    EXPECT_EQ(KwStyleMenuItemPart(true, 0).part, 15);
}

} // namespace
