// The dragged snapshot rectangle.
#include "platform/snapshot-selection.h"

#include <algorithm>
#include <cstdlib>

KwRectangle KwSnapshotSelection(KwPoint start, KwPoint end) {
    int32_t width = std::abs(int32_t(end.x) - int32_t(start.x)) + 1;
    int32_t height = std::abs(int32_t(end.y) - int32_t(start.y)) + 1;
    if (width < 4 && height < 4)
        return KwRectangle{start.x, start.y, 0, 0};
    return KwRectangleMake(std::min(start.x, end.x), std::min(start.y, end.y), width, height);
}
