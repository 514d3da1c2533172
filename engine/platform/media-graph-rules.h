// The rules of the Windows media-graph player that need no system calls: its loudness scale, where
// play begins and ends within a selection, and which marker a tick reports.
#pragma once

#include <cstdint>

// The graph's volume is hundredths of a decibel, -10000 (silent) to 0 (full); the player's
// loudness 0 to 100 spans only -7000 to 0, below which the sound is already inaudible.
int32_t KwMediaGraphVolumeOfLoudness(uint32_t loudness);
// The loudness a graph volume reads as, 0 to 100.
uint16_t KwMediaGraphLoudnessOfVolume(int32_t volume);

// Where play begins from a stopped player: the selection's start when only the selection plays
// and it is a proper span (start before finish), else the start of the movie.
int64_t KwMediaGraphPlayStartPosition(bool play_selection, int64_t start, int64_t finish);

// The positions the graph plays between. Without the selection only the stop moves (to the end of
// the movie) and the current position stays. With it, the span is clamped to the movie, an empty
// one plays the whole movie, and a current position before the span moves to its start.
struct KwMediaGraphSpan {
    int64_t current;
    int64_t stop;
};
KwMediaGraphSpan KwMediaGraphSelectionSpan(bool play_selection, int64_t start, int64_t finish,
                                           int64_t duration, int64_t current);

// A tick at the position over ascending markers: the last-passed index (-1 for none) follows the
// position back, and moves forward to the last marker at or before it. True when it moved forward,
// with that marker's index: only the latest marker of a jump is reported.
bool KwMediaGraphPassMarkers(const int64_t* markers, uint32_t count, int64_t position,
                             int32_t& x_last_passed);
