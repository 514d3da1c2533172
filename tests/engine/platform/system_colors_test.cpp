// The desktop colour that a control part takes, by control kind, state and colour kind.
#include "platform/system-colors.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemColors, ThePartOfAControlNamesItsDesktopColour) {
    using Role = KwSystemColorRole;
    struct Case {
        uint32_t control_type, state, kind;
        Role role;
    } cases[] = {
        // Text: disabled before highlighted before the kind's own.
        {1, 0x101, 1, Role::kGrayText},
        {12, 0x100, 1, Role::kHighlightText},
        {1, 0, 1, Role::kButtonText},
        {9, 0, 1, Role::kMenuText},
        {13, 0, 1, Role::kMenuText},
        {14, 0, 1, Role::kWindowText},
        {7, 0, 1, Role::kWindowText},
        // Backgrounds.
        {12, 0x100, 3, Role::kMenuHighlight},
        {7, 0x100, 3, Role::kHighlight},
        {7, 0, 3, Role::kWhite},
        {13, 0, 3, Role::kWhite},
        {10, 0, 3, Role::kMenu},
        {21, 0, 3, Role::kButtonFace},
        {1, 0x1, 3, Role::kButtonFace},
        // Edges, and the kinds with no colour.
        {1, 0, 8, Role::kButtonHighlight},
        {1, 0, 10, Role::kButtonHighlight},
        {1, 0, 9, Role::kButtonShadow},
        {1, 0, 11, Role::kButtonShadow},
        {1, 0, 2, Role::kNone},
        {1, 0, 5, Role::kNone},
        {1, 0, 7, Role::kNone},
        {1, 0, 12, Role::kNone},
        {1, 0, 0, Role::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwSystemColorRoleOf(c.control_type, c.state, c.kind), c.role)
            << c.control_type << " " << c.state << " " << c.kind;
}

} // namespace
