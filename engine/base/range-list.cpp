// Range lists: sorted, disjoint pairs {first, last} of 32-bit integers, as page ranges are kept.
#include "base/range-list.h"

#include "foundation.h"

#include <algorithm>
#include <utility>

bool KwRangeListAdd(KwIntegerRange*& x_ranges, uint32_t& x_count, int32_t first, int32_t last) {
    if (first > last)
        std::swap(first, last);
    if (x_count == UINT32_MAX)
        return false;
    KwIntegerRange* ranges;
    if (!KwMemoryNewArray(x_count + 1, ranges))
        return false;
    // 64-bit bounds, so that first - 1 and last + 1 never overflow.
    int64_t touch_low = int64_t(first) - 1, touch_high = int64_t(last) + 1;
    uint32_t from = 0, to = 0;
    while (from < x_count && x_ranges[from].last < touch_low)
        ranges[to++] = x_ranges[from++];
    KwIntegerRange merged{first, last};
    if (from < x_count)
        merged.first = std::min(first, x_ranges[from].first);
    for (; from < x_count && x_ranges[from].first <= touch_high; from++)
        merged.last = std::max(merged.last, x_ranges[from].last);
    ranges[to++] = merged;
    while (from < x_count)
        ranges[to++] = x_ranges[from++];
    KwMemoryDeleteArray(x_ranges);
    x_ranges = ranges;
    x_count = to;
    return true;
}

bool KwRangeListContains(const KwIntegerRange* ranges, uint32_t count, int32_t value) {
    // The first range starting after value; the one before it is the only candidate.
    const KwIntegerRange* after =
        std::upper_bound(ranges, ranges + count, value,
                         [](int32_t v, const KwIntegerRange& range) { return v < range.first; });
    return after != ranges && value <= after[-1].last;
}
