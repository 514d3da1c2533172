// The marks of a button's menu items: "(" before a disabled item, "!n"/"!c" for a check item
// and "!u"/"!r" for a radio item, each changed only where the item has it.
#include "objects/exec-interface-visibility.h"

#include "../engine_test_support.h"

#include <gtest/gtest.h>

namespace {
TEST(MenuItemMarks, EachCommandChangesOnlyTheMarkItsItemHas) {
    const struct {
        const char* text;
        uindex_t offset;
        bool hilite;
        bool value;
        const char* changed; // null: unchanged
    } kCases[] = {
        {"A\nB", 2, false, true, "A\n(B"},     // disable item 2
        {"A\n(B", 2, false, true, nullptr},    // already disabled
        {"A\n(B", 2, false, false, "A\nB"},    // enable
        {"A\nB", 2, false, false, nullptr},    // already enabled
        {"!nSave", 0, true, true, "!cSave"},   // hilite a check item
        {"(!uOpen", 0, true, true, "(!rOpen"}, // a disabled radio item
        {"!cSave", 0, true, false, "!nSave"},  // unhilite
        {"(!rOpen", 0, true, false, "(!uOpen"},
        {"!cSave", 0, true, true, nullptr}, // already hilited
        {"Quit", 0, true, true, nullptr},   // no mark
        {"!xOdd", 0, true, true, nullptr},  // no letter of a mark
        {"A", 1, false, true, "A("},        // an item past the end is one to be
        {"A", 5, false, true, nullptr},     // beyond the text
        {"A\n!", 2, true, true, nullptr},   // the text ends inside the mark
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Owned<__KwString> text(MakeString(c.text));
        Owned<__KwString> changed;
        bool did = KwInterfaceMarkMenuItem(text.get(), c.offset, c.hilite, c.value, changed.out());
        EXPECT_EQ(did, c.changed != nullptr);
        if (c.changed != nullptr && did) {
            EXPECT_EQ(TextOf(changed.get()), c.changed);
        }
        EXPECT_EQ(TextOf(text.get()), c.text); // the text given stays as it was
    }
}
} // namespace
