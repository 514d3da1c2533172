// The media-graph player's loudness scale, selection span and markers.
#include "platform/media-graph-rules.h"

#include <algorithm>

namespace {
// Converts loudness to graph volume and back, picks the span to play and tracks the last marker
// passed, by arithmetic on the caller's values alone. No state is kept here: the caller holds the
// marker index between ticks and hands it in again.
constexpr int32_t kQuietest = -7000;
} // namespace

int32_t KwMediaGraphVolumeOfLoudness(uint32_t loudness) {
    return loudness < 100 ? int32_t(loudness) * 70 + kQuietest : 0;
}

uint16_t KwMediaGraphLoudnessOfVolume(int32_t volume) {
    // -3500 gives 3500 * 100 / 7000 = 50; -10000 gives -42, which the clamp turns into 0.
    int64_t loudness = (int64_t(volume) - kQuietest) * 100 / -kQuietest;
    return uint16_t(std::clamp<int64_t>(loudness, 0, 100));
}

int64_t KwMediaGraphPlayStartPosition(bool play_selection, int64_t start, int64_t finish) {
    return play_selection && start < finish ? start : 0;
}

KwMediaGraphSpan KwMediaGraphSelectionSpan(bool play_selection, int64_t start, int64_t finish,
                                           int64_t duration, int64_t current) {
    if (!play_selection)
        return {current, duration};
    // A span wholly past the end collapses and so plays the whole movie: start 80 and finish 120
    // with duration 60 both become 60. A start after the finish collapses the same way.
    int64_t stop = std::min(finish, duration);
    start = std::min(start, stop);
    if (start == stop)
        return {current, duration};
    return {std::max(current, start), stop};
}

bool KwMediaGraphPassMarkers(const int64_t* markers, uint32_t count, int64_t position,
                             int32_t& x_last_passed) {
    // Stepping back first lets a marker be reported again after the position moves back, and drops
    // an index beyond a shorter list before it is used.
    while (x_last_passed >= 0 && (uint32_t(x_last_passed) >= count || markers[x_last_passed] > position))
        x_last_passed--;
    // Markers 10, 20, 30 at position 25 give index 1; coming from -1, marker 0 is skipped without
    // a report.
    int32_t passed = int32_t(std::upper_bound(markers, markers + count, position) - markers) - 1;
    if (x_last_passed >= passed)
        return false;
    x_last_passed = passed;
    return true;
}
