// The rectangle a snapshot drag selects.
#include "platform/snapshot-selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both end pixels belong to the selection, so a side is the distance plus one: 10 to 13 is 4 wide.
// One side above 3 is enough to count as a drag, which is why 4 x 1 selects.
TEST(SnapshotSelection, ADragSpansBothCornersAndAClickSelectsNothing) {
    struct Case {
        KwPoint start, end;
        KwRectangle selected;
    } cases[] = {
        {{10, 10}, {12, 12}, {10, 10, 0, 0}}, // 3 x 3: a click
        {{10, 10}, {13, 10}, {10, 10, 4, 1}}, // 4 x 1
        {{10, 10}, {10, 13}, {10, 10, 1, 4}}, // 1 x 4
        {{20, 30}, {5, 8}, {5, 8, 16, 23}},   // either order
        {{7, 7}, {7, 7}, {7, 7, 0, 0}},
    };
    for (const Case& c : cases) {
        KwRectangle r = KwSnapshotSelection(c.start, c.end);
        SCOPED_TRACE(std::to_string(c.start.x) + "," + std::to_string(c.start.y) + " to " +
                     std::to_string(c.end.x) + "," + std::to_string(c.end.y));
        EXPECT_EQ(r.width, c.selected.width);
        EXPECT_EQ(r.height, c.selected.height);
        // An empty selection has no meaningful position, so only its zero size is checked.
        if (c.selected.width != 0) {
            EXPECT_EQ(r.x, c.selected.x);
            EXPECT_EQ(r.y, c.selected.y);
        }
    }
}

} // namespace
