// The media-graph player's rules: its loudness scale, the span a selection plays and the markers a
// tick reports.
#include "platform/media-graph-rules.h"

#include <gtest/gtest.h>

namespace {

// Checks the number rules of media playback: the conversion between loudness and volume, the span
// that a selection plays, and the marker to report at a tick. The functions keep no state of their
// own here; for markers the caller holds the index of the last one passed and hands it in again at
// every tick.
TEST(MediaGraphRules, LoudnessScaleBothWays) {
    struct Case {
        uint32_t loudness;
        // Each step of loudness is worth 70, counted down from 0 at full loudness: 99 gives -70
        // and 50 gives -3500. Values over 100 are held at 0.
        int32_t volume;
    } to_volume[] = {{0, -7000}, {1, -6930}, {50, -3500}, {99, -70}, {100, 0}, {250, 0}};
    for (const Case& c : to_volume)
        EXPECT_EQ(KwMediaGraphVolumeOfLoudness(c.loudness), c.volume) << c.loudness;
    struct Reading {
        int32_t volume;
        // The way back is (volume + 7000) / 70, held between 0 and 100.
        uint16_t loudness;
    } to_loudness[] = {{-10000, 0}, {-7000, 0}, {-3500, 50}, {-70, 99}, {0, 100}, {500, 100}};
    for (const Reading& r : to_loudness)
        EXPECT_EQ(KwMediaGraphLoudnessOfVolume(r.volume), r.loudness) << r.volume;
}

TEST(MediaGraphRules, SelectionDecidesWherePlayBeginsAndStops) {
    EXPECT_EQ(KwMediaGraphPlayStartPosition(true, 20, 50), 20);
    EXPECT_EQ(KwMediaGraphPlayStartPosition(true, 50, 20), 0) << "a finish before the start";
    EXPECT_EQ(KwMediaGraphPlayStartPosition(true, 30, 30), 0);
    EXPECT_EQ(KwMediaGraphPlayStartPosition(false, 20, 50), 0);

    struct Case {
        const char* what;
        bool play_selection;
        int64_t start, finish, duration, current;
        // A finish of 500 is cut to the duration of 100. A selection whose start is not before its
        // finish is ignored, so play runs from the current position to the end.
        int64_t r_current, r_stop;
    } cases[] = {
        {"no selection: to the end, from where it is", false, 20, 50, 100, 10, 10, 100},
        {"before the span moves to its start", true, 20, 50, 100, 10, 20, 50},
        {"inside the span stays", true, 20, 50, 100, 30, 30, 50},
        {"a finish past the end is the end", true, 20, 500, 100, 10, 20, 100},
        {"an empty span plays everything", true, 40, 40, 100, 10, 10, 100},
        {"a start past the finish is empty too", true, 80, 50, 100, 10, 10, 100},
    };
    for (const Case& c : cases) {
        KwMediaGraphSpan span =
            KwMediaGraphSelectionSpan(c.play_selection, c.start, c.finish, c.duration, c.current);
        EXPECT_EQ(span.current, c.r_current) << c.what;
        EXPECT_EQ(span.stop, c.r_stop) << c.what;
    }
}

TEST(MediaGraphRules, ATickReportsOnlyTheLatestMarkerPassed) {
    const int64_t markers[] = {0, 100, 200};
    // Starting at -1 lets the marker at position 0 be reported as index 0.
    int32_t last = -1;
    EXPECT_TRUE(KwMediaGraphPassMarkers(markers, 3, 50, last));
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(KwMediaGraphPassMarkers(markers, 3, 60, last)) << "nothing new passed";
    // Markers 1 and 2 are both passed in this tick, but only index 2 is left to see.
    EXPECT_TRUE(KwMediaGraphPassMarkers(markers, 3, 250, last)) << "a jump from 5 to 25";
    EXPECT_EQ(last, 2);
    // Back before the second marker: the index follows, and passing it again reports it again.
    EXPECT_FALSE(KwMediaGraphPassMarkers(markers, 3, 90, last));
    EXPECT_EQ(last, 0);
    // Reaching a marker's exact position counts as passing it.
    EXPECT_TRUE(KwMediaGraphPassMarkers(markers, 3, 100, last));
    EXPECT_EQ(last, 1);
    int32_t none = -1;
    EXPECT_FALSE(KwMediaGraphPassMarkers(markers, 0, 100, none));
    EXPECT_EQ(none, -1);
}

} // namespace
