// The status icon's menu text, item paths, tooltip and click messages.
#include "platform/status-menu.h"

#include "../engine_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusMenu, ATabbedLineIsASubmenuAndAParenthesisDisables) {
    std::vector<KwStatusMenuItem> menu = KwBuildStatusMenu("A|a\n\tB|b\n(C");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].label, "A");
    EXPECT_EQ(menu[0].tag, "a");
    ASSERT_EQ(menu[0].children.size(), 1u);
    EXPECT_EQ(menu[0].children[0].label, "B");
    EXPECT_EQ(menu[0].children[0].id, 2u);
    EXPECT_EQ(menu[1].label, "(C");
    EXPECT_TRUE(menu[1].disabled);
    EXPECT_EQ(menu[1].id, 3u);
    EXPECT_EQ(KwStatusMenuPath(menu, 2), "a|b");
    EXPECT_EQ(KwStatusMenuPath(menu, 3), "(C"); // no tag: the label
    EXPECT_EQ(KwStatusMenuPath(menu, 9), "");
}

TEST(StatusMenu, LinesNestByDepth) {
    // Two levels down and back; a separator; "((" is an enabled label.
    std::vector<KwStatusMenuItem> menu =
        KwBuildStatusMenu("File\n\tOpen|open\n\t\tRecent|recent\n\tClose\n-\n((x)|lit");
    ASSERT_EQ(menu.size(), 3u);
    ASSERT_EQ(menu[0].children.size(), 2u);
    ASSERT_EQ(menu[0].children[0].children.size(), 1u);
    EXPECT_EQ(KwStatusMenuPath(menu, 3), "File|open|recent");
    EXPECT_EQ(KwStatusMenuPath(menu, 4), "File|Close");
    EXPECT_TRUE(menu[1].separator);
    EXPECT_FALSE(menu[2].disabled);
    EXPECT_EQ(KwStatusMenuPath(menu, 6), "lit");

    // A first line deeper than a later one: both stay on the first level.
    std::vector<KwStatusMenuItem> odd = KwBuildStatusMenu("\tDeep\nShallow\n");
    ASSERT_EQ(odd.size(), 3u); // the empty last line is an item too, as the line count gives
    EXPECT_TRUE(odd[0].children.empty());
    EXPECT_TRUE(KwBuildStatusMenu("").empty());
}

TEST(StatusMenu, TheTooltipKeeps127Units) {
    Owned<__KwString> long_tip(MakeString(std::string(200, 'x').c_str()));
    EXPECT_EQ(KwStatusTooltipText(long_tip.get()), std::string(127, 'x'));
    Owned<__KwString> short_tip(MakeString("hello"));
    EXPECT_EQ(KwStatusTooltipText(short_tip.get()), "hello");
    EXPECT_EQ(KwStatusTooltipText(nullptr), "");
    // A character outside the basic plane across the cut is left out whole.
    std::u16string units(126, u'y');
    units += u"\U0001F600";
    KwStringRef paired = nullptr;
    ASSERT_TRUE(KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(units.data()),
                                        uindex_t(units.size()), paired));
    EXPECT_EQ(KwStatusTooltipText(paired), std::string(126, 'y'));
    KwValueRelease(paired);
}

TEST(StatusMenu, ADoubleClickSendsNoClickForItsRelease) {
    KwStatusIconClicks clicks;
    auto step = [](KwStatusIconMessage m) {
        return m.name == nullptr ? std::string("-") : m.name + (" " + std::to_string(m.button));
    };
    EXPECT_EQ(step(clicks.released(kKwStatusIconLeft)), "statusIconClick 1");
    EXPECT_EQ(step(clicks.doubleClicked(kKwStatusIconLeft)), "statusIconDoubleClick 1");
    EXPECT_EQ(step(clicks.released(kKwStatusIconLeft)), "-");
    EXPECT_EQ(step(clicks.released(kKwStatusIconLeft)), "statusIconClick 1");
    EXPECT_EQ(step(clicks.released(kKwStatusIconRight)), "statusIconClick 2");
    EXPECT_EQ(step(clicks.released(kKwStatusIconMiddle)), "statusIconClick 3");
}

} // namespace
