// Where a themed scrollbar's pieces lie: the arrows at its ends, the track on either side of the
// thumb, and the thumb. Drawing, part rectangles and hit tests share it, so that a press lands on
// the piece that was drawn there.
#pragma once

#include "render/theme.h"

// Scrollbars, little arrows and sliders: the widgets laid out as arrows, tracks and a thumb.
bool KwThemeHasPieces(uint32_t type);

struct KwThemeScrollbarPieces {
    KwRectangle first_arrow{}, track_before{}, thumb{}, track_after{}, second_arrow{};
    // Short controls are only two arrows, each half of it.
    bool halves = false;
};

// The pieces of a scrollbar in the rectangle. thumb_length is the theme's own thumb length, used
// unless proportional thumbs are on and the proportional one is at least as long. A disabled
// control, or one with an empty range, has no thumb; a thumb longer than the track is dropped.
KwThemeScrollbarPieces KwThemeScrollbarLayout(KwRectangle rect, bool vertical, bool disabled,
                                              const KwThemeRange& range, int32_t thumb_length,
                                              bool proportional);

// The pieces of a slider: a thumb thumb_length long, centred along the control at the value's
// place in the room the thumb leaves, spanning the control's thickness; no arrows. With an empty
// range there is no thumb and the track before is the whole length.
KwThemeScrollbarPieces KwThemeSliderLayout(KwRectangle rect, bool vertical,
                                           const KwThemeRange& range, int32_t thumb_length);

// The piece of the part (first arrow to thumb); empty for any other part.
KwRectangle KwThemeScrollbarPiece(const KwThemeScrollbarPieces& pieces, uint32_t part);

// The part under the point, tried from the second arrow back to the first, 0 for none; the two
// halves of a short control answer the other arrow's part.
uint32_t KwThemeScrollbarHitTest(const KwThemeScrollbarPieces& pieces, int16_t x, int16_t y);

// The filled part of a progress bar: the share of the range the value has reached (clamped to
// the range), from the left, or from the bottom of a vertical bar; empty for an empty range.
KwRectangle KwThemeProgressFill(KwRectangle rect, bool vertical, const KwThemeRange& range);

// A band of the thickness centred across the rectangle; the rectangle when it is thinner.
KwRectangle KwThemeCentredAcross(KwRectangle rect, bool vertical, int32_t thickness);
