// The layout of a themed scrollbar along its length.
#include "platform/theme-scrollbar-layout.h"

#include <algorithm>
#include <cmath>

namespace {
// A rectangle spanning the control across and running from start for length along it.
KwRectangle Along(KwRectangle rect, bool vertical, int32_t start, int32_t length) {
    // A zero or negative length gives the empty rectangle at the origin instead of reaching the
    // unsigned cast below, where -3 would wrap to 65533. Callers can therefore pass a leftover
    // length without checking it first.
    if (length <= 0)
        return KwRectangleMake(0, 0, 0, 0);
    if (vertical)
        return KwRectangleMake(rect.x, int16_t(rect.y + start), rect.width, uint16_t(length));
    return KwRectangleMake(int16_t(rect.x + start), rect.y, uint16_t(length), rect.height);
}

bool Contains(KwRectangle r, int16_t x, int16_t y) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on the border of two adjoining pieces falls in one of them only. An empty piece contains no
    // point.
    return r.width > 0 && r.height > 0 && x >= r.x && y >= r.y && x < r.x + r.width &&
           y < r.y + r.height;
}
} // namespace

bool KwThemeHasPieces(uint32_t type) {
    return type == kKwThemeWidgetScrollbar || type == kKwThemeWidgetLittleArrows ||
           type == kKwThemeWidgetSlider;
}

KwThemeScrollbarPieces KwThemeScrollbarLayout(KwRectangle rect, bool vertical, bool disabled,
                                              const KwThemeRange& range, int32_t thumb_length,
                                              bool proportional) {
    KwThemeScrollbarPieces pieces;
    int32_t thickness = vertical ? rect.width : rect.height;
    int32_t length = vertical ? rect.height : rect.width;
    // The arrows are squares as long as the control is thick. When two of them leave no track, the
    // control is split in two: 16 thick and 31 long gives 15 and 16, the odd pixel going to the
    // second half. Track and thumb stay empty. Past this return the track is at least one pixel
    // long.
    if (2 * thickness >= length) {
        pieces.halves = true;
        pieces.first_arrow = Along(rect, vertical, 0, length / 2);
        pieces.second_arrow = Along(rect, vertical, length / 2, length - length / 2);
        return pieces;
    }
    int32_t track = length - 2 * thickness;
    pieces.first_arrow = Along(rect, vertical, 0, thickness);
    pieces.second_arrow = Along(rect, vertical, length - thickness, thickness);
    double span = range.maximum - range.minimum;
    int32_t position = 0, size = 0;
    // A disabled control or an empty range leaves size at 0, which also keeps the divisions by
    // span below from dividing by zero.
    if (!disabled && span != 0) {
        double proportional_size = std::ceil(track * range.thumb_size / span);
        // The proportional thumb covers the share of the track that thumb_size has of the span.
        // With a track of 100, a range of 0 to 50 and a thumb_size of 10 it is 20 long, and the
        // value 10 puts it at 20. Nothing clamps the value, so the layout relies on it lying
        // within the range.
        if (proportional && proportional_size >= thumb_length) {
            size = int32_t(proportional_size);
            position = int32_t(std::floor((range.value - range.minimum) * track / span));
        } else {
            size = thumb_length;
            // A thumb of fixed length no longer matches its share of the range, so the values left
            // beside thumb_size are spread over the pixels left beside the thumb. With a track of
            // 100, a range of 0 to 100, a thumb_size of 10 and a thumb of 20, the value 45 gives
            // 45 * 80 / 90 = 40, and 90 gives 80, where the thumb touches the track's end.
            double room = span - range.thumb_size;
            double offset = room != 0 ? (range.value - range.minimum) * (track - size) / room : 0;
            if (range.maximum < range.minimum)
                offset += range.thumb_size;
            position = int32_t(std::floor(offset));
        }
        if (size > track)
            size = position = 0;
    }
    // Without a thumb the whole track is reported as the part before it, and the part after it
    // stays empty.
    if (size == 0) {
        pieces.track_before = Along(rect, vertical, thickness, track);
        return pieces;
    }
    // The three pieces share their edges, so they cover the track without a gap. With arrows of
    // 16, a track of 100, position 40 and size 20 they run from 16 to 56, 56 to 76 and 76 to 116.
    pieces.track_before = Along(rect, vertical, thickness, position);
    pieces.thumb = Along(rect, vertical, thickness + position, size);
    pieces.track_after =
        Along(rect, vertical, thickness + position + size, track - position - size);
    return pieces;
}

KwThemeScrollbarPieces KwThemeSliderLayout(KwRectangle rect, bool vertical,
                                           const KwThemeRange& range, int32_t thumb_length) {
    KwThemeScrollbarPieces pieces;
    int32_t length = vertical ? rect.height : rect.width;
    double span = range.maximum - range.minimum;
    // A theme that gives no thumb length is treated like an empty range. The check must come
    // before the division by span.
    if (span == 0 || thumb_length <= 0) {
        pieces.track_before = Along(rect, vertical, 0, length);
        return pieces;
    }
    // A theme's thumb longer than the control fills it rather than covering its neighbours.
    thumb_length = std::min(thumb_length, length);
    // The thumb's centre lies half its length past this.
    int32_t start =
        int32_t(std::floor((range.value - range.minimum) * (length - thumb_length) / span));
    // With a length of 100, a thumb of 10 and a range of 0 to 50, the value 25 starts the thumb at
    // 25 * 90 / 50 = 45. The maximum starts it at 90, so its end meets the control's end. In a
    // reversed range both differences are negative and the quotient is positive again.
    pieces.track_before = Along(rect, vertical, 0, start);
    pieces.thumb = Along(rect, vertical, start, thumb_length);
    pieces.track_after = Along(rect, vertical, start + thumb_length, length - start - thumb_length);
    return pieces;
}

KwRectangle KwThemeScrollbarPiece(const KwThemeScrollbarPieces& pieces, uint32_t part) {
    switch (part) {
    case kKwThemePartFirstArrow:
        return pieces.first_arrow;
    case kKwThemePartSecondArrow:
        return pieces.second_arrow;
    case kKwThemePartTrackBefore:
        return pieces.track_before;
    case kKwThemePartTrackAfter:
        return pieces.track_after;
    case kKwThemePartThumb:
        return pieces.thumb;
    default:
        return KwRectangleMake(0, 0, 0, 0);
    }
}

uint32_t KwThemeScrollbarHitTest(const KwThemeScrollbarPieces& pieces, int16_t x, int16_t y) {
    const uint32_t order[] = {kKwThemePartSecondArrow, kKwThemePartTrackAfter, kKwThemePartThumb,
                              kKwThemePartTrackBefore, kKwThemePartFirstArrow};
    for (uint32_t part : order)
        if (Contains(KwThemeScrollbarPiece(pieces, part), x, y)) {
            // In a short control only the two arrows have any area, so the part found here is one
            // of them and swapping the two covers both cases.
            if (!pieces.halves)
                return part;
            return part == kKwThemePartFirstArrow ? kKwThemePartSecondArrow
                                                  : kKwThemePartFirstArrow;
        }
    return kKwThemePartNone;
}

KwRectangle KwThemeProgressFill(KwRectangle rect, bool vertical, const KwThemeRange& range) {
    double span = range.maximum - range.minimum;
    // The clamp keeps a value outside the range from filling more than the bar or less than
    // nothing. A reversed range works too: from 100 to 0, the value 25 has reached -75 / -100 =
    // 0.75.
    double reached = span != 0 ? std::clamp((range.value - range.minimum) / span, 0.0, 1.0) : 0;
    if (vertical) {
        // Rounding down shows a full bar only once the maximum is reached: 99 of 100 on a bar 50
        // long fills 49. The height is then taken off the bottom edge so that the fill grows
        // upwards.
        auto height = int32_t(std::floor(rect.height * reached));
        return KwRectangleMake(rect.x, rect.y + rect.height - height, rect.width, height);
    }
    return KwRectangleMake(rect.x, rect.y, int32_t(std::floor(rect.width * reached)),
                           rect.height);
}

KwRectangle KwThemeCentredAcross(KwRectangle rect, bool vertical, int32_t thickness) {
    int32_t across = vertical ? rect.width : rect.height;
    if (thickness <= 0 || thickness >= across)
        return rect;
    // An odd leftover pixel goes to the right or the bottom: a band of 10 in 21 is inset by 5 and
    // leaves 6 on the other side.
    int32_t inset = (across - thickness) / 2;
    return vertical ? KwRectangleMake(rect.x + inset, rect.y, thickness, rect.height)
                    : KwRectangleMake(rect.x, rect.y + inset, rect.width, thickness);
}
