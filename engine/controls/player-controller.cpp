// The player's controller bar: the rectangles of its parts, hit testing, the press, drag, release
// and hold of the mouse on it, playing while extending the selection, and its drawing.
#include "controls/player.h"

#include "base/display-services.h"
#include "controls/graphic-edit-tools.h"
#include "controls/player-drawing.h"
#include "controls/player-popups.h"
#include "render/context.h"

#include <algorithm>
#include <cmath>

namespace {
// Lays out, hit-tests, operates and draws the bar at the bottom of the player.
// getControllerPartRect is the shared source of geometry for the hit test, the mouse handlers and
// the drawing, so a part's look and its clickable place move together. A press stores the part it
// took in tracked_part_; dragging and holding act on that part, and the release clears it.
// controller_flags_ carries the pressed step buttons, the open volume pop-up and whether the movie
// was stopped before a step. Times become offsets along the well, and points become times again,
// through Scale.
constexpr int32_t kButtonSize = 26;
constexpr int32_t kThumbWidth = 13;
constexpr int32_t kVolumeAreaHeight = 78;
// Centres the 6 wide track in the 26 wide button: 10 on each side.
constexpr int32_t kVolumeMargin = (26 - 6) / 2;
// Below this width the bar has no step buttons; below the smaller one, no well.
constexpr int32_t kStepButtonsWidth = 156;
// The well starts 52 from the left, after two buttons, so at this width it is 26 wide. At 156,
// with both step buttons showing, it is 52.
constexpr int32_t kWellWidth = 78;
constexpr uint16_t kControllerGray = 0x2222;
constexpr uint16_t kLoadedGray = 0x3E3E;
constexpr uint16_t kModifierControl = 0x02, kModifierOption = 0x04;

// a · b / c in unsigned 64 bits, 0 when c is 0.
uint64_t Scale(uint64_t a, uint64_t b, uint64_t c) {
    // Multiplying first keeps the fraction: 200 · 500 / 1000 is 100, while 500 / 1000 alone would
    // be 0. The product must fit in 64 bits.
    return c == 0 ? 0 : a * b / c;
}

// The host may leave the query unset; presses then count as unmodified.
uint16_t Modifiers() {
    return Kwdisplayservices.queryModifiers != nullptr ? Kwdisplayservices.queryModifiers() : 0;
}

struct UnitColor {
    float red, green, blue;
};

// The player's own colours and their defaults: the division by 255 is an integer one.
UnitColor OwnColor(const KwColor& c) {
    // 0xFFFF / 255 is 257, which gives exactly 1. 0x8080 / 255 is cut to 129, which gives about
    // 0.502.
    return {float(c.red / 255) / 257, float(c.green / 255) / 257, float(c.blue / 255) / 257};
}
UnitColor FixedGray(uint16_t level) {
    // Divides in floating point, unlike OwnColor, so the level is not cut: 0x2222 gives about
    // 0.133.
    float v = float(level) / 255 / 257;
    return {v, v, v};
}

// Fills the path gathered so far, opaquely. Callers add one or more shapes first, as with the two
// bars of the pause sign, and fill them together.
void Fill(KwGContextRef g, UnitColor c) {
    KwGContextSetFillRGBAColor(g, c.red, c.green, c.blue, 1);
    KwGContextFill(g);
}

// Icons are given in fractions of their button: (0.5, 0.5) in a 26 by 26 button at the origin is
// (13, 13).
KwGPoint At(KwRectangle r, float fx, float fy) {
    return {float(r.x) + fx * float(r.width), float(r.y) + fy * float(r.height)};
}

void AddTriangle(KwGContextRef g, KwGPoint a, KwGPoint b, KwGPoint c) {
    KwGPoint points[] = {a, b, c};
    KwGContextAddPolygon(g, points, 3);
}

void AddFractionRect(KwGContextRef g, KwRectangle r, float fx, float fy, float fw, float fh) {
    KwGPoint origin = At(r, fx, fy);
    KwGContextAddRectangle(g, origin.x, origin.y, fw * float(r.width), fh * float(r.height));
}

void AddRoundRect(KwGContextRef g, float x, float y, float w, float h, float corner) {
    KwGContextAddRoundedRectangle(g, x, y, w, h, corner, corner);
}

bool Contains(KwRectangle r, int32_t x, int32_t y) {
    return KwRectangleContainsPoint(r, x, y);
}
} // namespace

void KwPlayerFillThumbEllipse(KwGContextRef g, float cx, float cy, float width, float height,
                              float from_y, float to_y) {
    const float stops[] = {0, 0.5f, 1};
    const uint32_t colors[] = {0xFFB7B7B7, 0xFFFFFFFF, 0xFFB7B7B7};
    // May be negative, as when the bar's thumb passes 18 and 7 below its top. The three colours
    // are symmetric, so the direction does not show.
    float length = to_y - from_y;
    KwGAffineTransform frame = {0, length, -length, 0, cx, from_y};
    KwGContextSetFillGradient(g, kKwGGradientKindLinear, stops, colors, 3, false, false, 1, frame,
                              kKwGImageFilterMedium);
    KwGContextAddEllipse(g, cx, cy, width / 2, height / 2, 0);
    KwGContextFill(g);
}

void KwPlayerDrawSunkTrack(KwGContextRef g, KwRectangle area, float shadow_x, float shadow_y,
                           KwGRectangle bar, float bar_corner, KwGRectangle strip,
                           float strip_corner) {
    KwGLayerEffects effects = {};
    effects.flags = kKwGLayerEffectInnerShadow;
    effects.inner_shadow = {0x38383838, kKwGBlendModeSourceOver, 0, 0, shadow_x, shadow_y, false};
    // The inner shadow applies to what is drawn up to the matching KwGContextEnd, so the bar and
    // the strip must both lie between the two calls.
    KwGContextBeginWithEffects(
        g, {float(area.x), float(area.y), float(area.width), float(area.height)}, effects);
    AddRoundRect(g, bar.x, bar.y, bar.width, bar.height, bar_corner);
    Fill(g, {0, 0, 0});
    AddRoundRect(g, strip.x, strip.y, strip.width, strip.height, strip_corner);
    // Multiplying by 257 widens the 8-bit level 56 to the 16-bit level that FixedGray divides down
    // again.
    Fill(g, FixedGray(56 * 257));
    KwGContextEnd(g);
}

// --- geometry ---

KwRectangle KwPlayer::getControllerRect() const {
    // The border is taken off first, so the bar sits inside it. A player less tall than the bar
    // gets a bar that starts above its own top.
    KwRectangle r = getRect();
    if (getFlag(kKwObjectFlagShowBorder))
        r = KwRectangleInset(r, getBorderWidth());
    return KwRectangleMake(r.x, int32_t(r.y) + int32_t(r.height) - kKwPlayerControllerHeight,
                           r.width, kKwPlayerControllerHeight);
}

// Works from the bar's rectangle and the player's present state, so results go stale when the
// time, loudness or selection changes. A part that is not shown comes back as a zero rectangle,
// which the drawing code tests for.
KwRectangle KwPlayer::getControllerPartRect(KwRectangle c, KwPlayerControllerPart part) {
    int32_t w = c.width;
    // Without a platform player there is no thumb, and times spread over the full width of the
    // well.
    int32_t thumb_width = platform_player_ != nullptr ? kThumbWidth : 0;
    auto well = [&]() {
        if (w < kWellWidth)
            return KwRectangleMake(0, 0, 0, 0);
        // 52 is the room for the volume and play buttons; 104 adds the two step buttons. A bar 300
        // wide has a well of 196.
        return KwRectangleMake(c.x + 52, c.y, w < kStepButtonsWidth ? w - 52 : w - 104,
                               kButtonSize);
    };
    auto track = [&]() {
        KwRectangle area = getControllerPartRect(c, kKwPlayerPartVolumeArea);
        // The area is 78 high, so with margins of 10 the track is 58 high.
        return KwRectangleMake(area.x + kVolumeMargin, area.y + kVolumeMargin, 6,
                               int32_t(area.height) - 2 * kVolumeMargin);
    };
    auto knob = [&]() {
        KwRectangle t = track();
        // The knob is 13 high, so it travels 58 - 13 = 45. Loudness 100 puts it at the track's
        // top, 0 at 45 below, and 50 at 45 - 22 = 23 below.
        int32_t travel = int32_t(t.height) - 13;
        return KwRectangleMake(c.x + 6, t.y + travel - travel * int32_t(loudness_) / 100, 13, 13);
    };
    uint64_t d = getDuration();
    // The offset of a time along the well (the well less the thumb).
    auto offset = [&](KwRectangle g, uint64_t time) {
        // The inner maximum keeps a well narrower than the thumb, or a hidden one, from turning
        // negative and wrapping when made unsigned. The cap matters for times far past the
        // duration, whose offset might not fit in 32 bits.
        return int32_t(std::min<uint64_t>(Scale(uint64_t(std::max<int32_t>(g.width - thumb_width, 0)),
                                                time, d),
                                          INT32_MAX));
    };
    switch (part) {
    case kKwPlayerPartVolume:
        return KwRectangleMake(c.x, c.y, kButtonSize, kButtonSize);
    case kKwPlayerPartVolumeArea:
        // Lies above the bar, outside the controller rectangle, with its bottom edge on the top of
        // the volume button.
        return KwRectangleMake(c.x, c.y - kVolumeAreaHeight, kButtonSize, kVolumeAreaHeight);
    case kKwPlayerPartVolumeTrack:
        return track();
    case kKwPlayerPartVolumeKnob:
        return knob();
    case kKwPlayerPartPlay:
        return KwRectangleMake(c.x + 26, c.y, kButtonSize, kButtonSize);
    case kKwPlayerPartStepBack:
        return w >= kStepButtonsWidth ? KwRectangleMake(c.x + w - 52, c.y, kButtonSize, kButtonSize)
                                      : KwRectangleMake(0, 0, 0, 0);
    case kKwPlayerPartStepForward:
        return w >= kStepButtonsWidth ? KwRectangleMake(c.x + w - 26, c.y, kButtonSize, kButtonSize)
                                      : KwRectangleMake(0, 0, 0, 0);
    case kKwPlayerPartThumb: {
        if (platform_player_ == nullptr)
            return KwRectangleMake(0, 0, 0, 0);
        KwRectangle g = well();
        // The time is cut to the duration so that the thumb stays at the well's end at most. In a
        // well of 196 the travel is 183; halfway through, the thumb is at 2 + 91 = 93.
        uint64_t at = Scale(uint64_t(std::max<int32_t>(g.width - kThumbWidth, 0)),
                            std::min(getCurrentTime(), d), d);
        return KwRectangleMake(g.x + 2 + int32_t(at), g.y, kThumbWidth, g.height);
    }
    case kKwPlayerPartWell:
        return well();
    case kKwPlayerPartSelectionStart: {
        KwRectangle g = well();
        return KwRectangleMake(g.x + offset(g, selection_start_), g.y, kThumbWidth, g.height);
    }
    case kKwPlayerPartSelectionEnd: {
        KwRectangle g = well();
        // With no duration every offset is 0, so the end marker is put at the right end
        // explicitly; otherwise it would fall on the start marker.
        int32_t x = d == 0 ? g.x + g.width - thumb_width : g.x + offset(g, selection_end_);
        return KwRectangleMake(x, g.y, kThumbWidth, g.height);
    }
    case kKwPlayerPartSelectedSpan: {
        KwRectangle g = well();
        int32_t s = d == 0 ? 0 : offset(g, selection_start_);
        int32_t e = d == 0 ? g.width - thumb_width : offset(g, selection_end_);
        // Runs between the middles of the two markers, hence the shift by half a thumb.
        return KwRectangleMake(g.x + thumb_width / 2 + s, g.y, e - s, g.height);
    }
    case kKwPlayerPartVolumeLevel: {
        KwRectangle t = track(), k = knob();
        return KwRectangleMake(t.x, k.y + 2, t.width, t.y + int32_t(t.height) - k.y);
    }
    case kKwPlayerPartPlayedSpan: {
        KwRectangle g = well();
        if (d == 0)
            return KwRectangleMake(g.x + thumb_width / 2, g.y, 0, g.height);
        // While a selection shows, the played part is measured within it, not from the movie's
        // start.
        bool selection = getFlag(kKwPlayerFlagShowSelection) && selection_start_ != selection_end_;
        uint64_t low = selection ? selection_start_ : 0, high = selection ? selection_end_ : d;
        uint64_t position = getCurrentTime();
        if (position == 0)
            position = low;
        // With a selection from 200 to 600, a position of 800 counts as 600. The upper bound is at
        // least low, because std::clamp is undefined when its bounds are reversed.
        position = std::clamp(position, low, std::max(low, high));
        int32_t s = offset(g, low), p = offset(g, position);
        return KwRectangleMake(g.x + thumb_width / 2 + s, g.y, p - s, g.height);
    }
    case kKwPlayerPartLoadedSpan: {
        KwRectangle g = well();
        return KwRectangleMake(g.x + thumb_width / 2, g.y, d == 0 ? 0 : offset(g, getLoadedTime()),
                               g.height);
    }
    default:
        return KwRectangleMake(0, 0, 0, 0);
    }
}

// Gives the first part whose rectangle holds the point. The overlaps of thumb and markers are
// settled first, then the rest by the order of the list.
KwPlayerControllerPart KwPlayer::hitTestController(int32_t x, int32_t y) {
    KwRectangle c = getControllerRect();
    KwRectangle thumb = getControllerPartRect(c, kKwPlayerPartThumb);
    // Where the thumb and a marker overlap, only a small box below the thumb's top is the thumb.
    KwRectangle thumb_box = KwRectangleMake(thumb.x, thumb.y + 7, 8, 11);
    // The start marker is tried first, so when both markers lie under the thumb the start marker
    // is the one taken.
    for (KwPlayerControllerPart marker : {kKwPlayerPartSelectionStart, kKwPlayerPartSelectionEnd})
        if (Contains(thumb, x, y) && Contains(getControllerPartRect(c, marker), x, y))
            return Contains(thumb_box, x, y) ? kKwPlayerPartThumb : marker;
    // Parts lying on others come before them: thumb and markers before the well, knob before track
    // before area. Reordering would let the larger part hide the smaller.
    for (KwPlayerControllerPart part :
         {kKwPlayerPartPlay, kKwPlayerPartVolume, kKwPlayerPartStepBack, kKwPlayerPartStepForward,
          kKwPlayerPartThumb, kKwPlayerPartSelectionStart, kKwPlayerPartSelectionEnd,
          kKwPlayerPartWell, kKwPlayerPartVolumeKnob, kKwPlayerPartVolumeTrack,
          kKwPlayerPartVolumeArea})
        if (Contains(getControllerPartRect(c, part), x, y))
            return part;
    return kKwPlayerPartNone;
}

// --- the pop-ups ---

KwColor KwPlayer::getControllerHiliteColor() {
    KwColor color;
    KwStringRef name;
    // The player's own colour goes first, then the host's, and failing both a medium blue.
    if (fetchSlotColor(2, color, name))
        return color;
    return Kwdisplayservices.getHiliteColor != nullptr ? Kwdisplayservices.getHiliteColor()
                                                       : KwColor{0, 0, 0x8080};
}

void KwPlayer::openPopup(KwPlayerPopup* popup) {
    if (popup == nullptr)
        return;
    KwRectangle r = getRect();
    if (getFlag(kKwObjectFlagShowBorder))
        r = KwRectangleInset(r, getBorderWidth());
    // The pop-up is placed against the player inside its border, the same rectangle the bar is cut
    // from.
    popup->openFor(*this, popup->placeOver(r));
}

void KwPlayer::closeVolumePopup() {
    KwPlayerVolumePopup* popup = KwPlayerVolumePopupGet(false);
    // The pop-up is not held by the player and may be open for another one, so its owner is
    // checked before it is closed.
    if (popup != nullptr && popup->isOpen() && popup->getPlayer() == this)
        popup->closePopup();
}

void KwPlayer::closePopups() {
    closeVolumePopup();
    KwPlayerRatePopup* popup = KwPlayerRatePopupGet(false);
    if (popup != nullptr && popup->isOpen() && popup->getPlayer() == this)
        popup->closePopup();
}

void KwPlayer::popupClosed() {
    // Without this, the next press on the volume button would toggle the flag off and close
    // nothing instead of opening the pop-up.
    controller_flags_ &= uint8_t(~kKwPlayerControllerVolumeOpen);
    layerRedrawAll();
}

// --- the mouse ---

namespace {
// The loudness a point gives along the volume track.
uint16_t LoudnessAt(KwRectangle track, int32_t y) {
    if (track.height == 0)
        return 0;
    // y grows downwards, so the distance is taken from the track's bottom: with the top at 100 and
    // a height of 58, y = 129 gives 29 · 100 / 58 = 50. A drag beyond either end is cut to 0 or
    // 100.
    int32_t value = (track.y + int32_t(track.height) - y) * 100 / int32_t(track.height);
    return uint16_t(std::clamp(value, 0, 100));
}
} // namespace

void KwPlayer::controllerPress(uint16_t) {
    if (!getFlag(kKwPlayerFlagShowController))
        return;
    // Set before the part is known because only a drag updates it later; a button held without
    // moving must count as inside.
    controller_flags_ |= kKwPlayerControllerInsideStep;
    KwRectangle c = getControllerRect();
    int32_t px = getMouseX(), py = getMouseY();
    KwPlayerControllerPart part = hitTestController(px, py);
    uint64_t d = getDuration();
    switch (part) {
    case kKwPlayerPartVolume:
        // The press toggles the flag first, and the new value decides between opening and closing.
        controller_flags_ ^= kKwPlayerControllerVolumeOpen;
        if ((controller_flags_ & kKwPlayerControllerVolumeOpen) != 0)
            openPopup(KwPlayerVolumePopupGet(true));
        else
            closeVolumePopup();
        layerRedrawAll();
        break;
    case kKwPlayerPartVolumeArea:
    case kKwPlayerPartVolumeTrack:
        // The area has a rectangle even while the pop-up is closed, so the press must be ignored
        // then.
        if ((controller_flags_ & kKwPlayerControllerVolumeOpen) == 0)
            break;
        loudness_ = LoudnessAt(getControllerPartRect(c, kKwPlayerPartVolumeTrack), py);
        setLoudness();
        layerRedrawAll();
        break;
    case kKwPlayerPartVolumeKnob:
    case kKwPlayerPartThumb:
    case kKwPlayerPartSelectionStart:
    case kKwPlayerPartSelectionEnd:
        // Only remembers the part; nothing moves until controllerDrag.
        tracked_part_ = part;
        break;
    case kKwPlayerPartPlay:
        // Starting goes back to normal speed, while pausing a running movie leaves the rate as it
        // is.
        if (!isPrepared() || isStopped())
            play_rate_ = 1.0;
        if (isPrepared())
            playPause(!isStopped());
        else
            playStart(kKwEmptyString);
        redrawController();
        break;
    case kKwPlayerPartStepBack:
    case kKwPlayerPartStepForward: {
        bool back = part == kKwPlayerPartStepBack;
        uint16_t modifiers = Modifiers();
        // Control runs the movie at normal speed backwards or forwards, and Option jumps to the
        // start or end. Both leave before tracked_part_ is set, so holding and releasing do
        // nothing more. With both keys down, Control wins.
        if (!fileNameIsEmpty() && (modifiers & kModifierControl) != 0) {
            double rate = back ? -1.0 : 1.0;
            if (platform_player_ != nullptr)
                KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyPlayRate,
                                            kKwPlatformPropertyTypeDouble, &rate);
            break;
        }
        if (!fileNameIsEmpty() && (modifiers & kModifierOption) != 0) {
            setCurrentTime(back ? 0 : d, true);
            break;
        }
        controller_flags_ |= back ? kKwPlayerControllerStepBackPressed
                                  : kKwPlayerControllerStepForwardPressed;
        // Must be read before the pause below, which would make a playing movie look stopped.
        // controllerRelease uses the flag to decide whether to play on.
        bool stopped = isStopped();
        controller_flags_ = uint8_t(stopped ? controller_flags_ | kKwPlayerControllerWasStopped
                                            : controller_flags_ & ~kKwPlayerControllerWasStopped);
        if (back)
            playStepBackward();
        else
            playStepForward();
        if (!stopped)
            playPause(true);
        tracked_part_ = part;
        redrawController();
        break;
    }
    case kKwPlayerPartWell: {
        // A plain press in the well collapses the selection onto its start before moving the time.
        selection_end_ = selection_start_;
        syncSelection(true);
        KwRectangle g = getControllerPartRect(c, kKwPlayerPartWell);
        // A point 98 into a well of 196, with a duration of 1000, gives 500. A point left of the
        // well counts as 0, since a negative value would wrap to a huge one.
        uint64_t t = Scale(d, uint64_t(std::max<int32_t>(px - g.x, 0)), g.width);
        // While the movie plays only its selection, a press before the selection goes to its
        // start.
        if (!isStopped() && getFlag(kKwPlayerFlagPlaySelection) && t < selection_start_)
            t = selection_start_;
        setCurrentTime(t, true);
        layerRedrawAll();
        break;
    }
    default:
        break;
    }
}

// Without a shown selection, the play button, thumb and well act as in a plain press. With one,
// play runs playSelection, and the thumb and well move an end of the selection. The step buttons
// open the rate pop-up either way.
void KwPlayer::controllerShiftPress(uint16_t button) {
    if (!getFlag(kKwPlayerFlagShowController))
        return;
    int32_t px = getMouseX(), py = getMouseY();
    KwPlayerControllerPart part = hitTestController(px, py);
    bool show_selection = getFlag(kKwPlayerFlagShowSelection);
    if (part == kKwPlayerPartPlay) {
        if (show_selection)
            playSelection();
        else
            controllerPress(button);
        return;
    }
    if (part == kKwPlayerPartStepBack || part == kKwPlayerPartStepForward) {
        openPopup(KwPlayerRatePopupGet(true));
        layerRedrawAll();
        return;
    }
    if (part != kKwPlayerPartThumb && part != kKwPlayerPartWell)
        return;
    if (!show_selection) {
        controllerPress(button);
        return;
    }
    KwRectangle c = getControllerRect();
    KwRectangle g = getControllerPartRect(c, kKwPlayerPartWell);
    uint64_t d = getDuration();
    uint64_t now = getCurrentTime();
    uint64_t t = Scale(d, uint64_t(std::max<int32_t>(px - g.x, 0)), g.width);
    bool collapsed = selection_start_ == kKwPlayerNoTime || selection_end_ == kKwPlayerNoTime ||
                     selection_start_ == selection_end_;
    // Missing or empty selections are first anchored at the current time, which then serves as the
    // fixed end.
    if (collapsed)
        selection_start_ = selection_end_ = now;
    if (part == kKwPlayerPartThumb) {
        KwRectangle thumb = getControllerPartRect(c, kKwPlayerPartThumb);
        // The right half of the thumb takes hold of the end, the left half of the start. The edge
        // moves only with the drag that follows.
        bool end = px >= thumb.x + thumb.width / 2;
        if (collapsed)
            (end ? selection_start_ : selection_end_) = now;
        tracked_part_ = end ? kKwPlayerPartSelectionEnd : kKwPlayerPartSelectionStart;
    } else {
        // Halving each time before adding avoids overflow of the sum, and the last term restores
        // what the halves lose: 5 and 7 give 2 + 3 + 1 = 6.
        uint64_t middle = selection_start_ / 2 + selection_end_ / 2 +
                          (selection_start_ % 2 + selection_end_ % 2) / 2;
        // Past the middle the end moves, otherwise the start, so the nearer edge follows the
        // press. From a collapsed selection at 400, a press at 700 selects 400 to 700.
        if (t > middle) {
            if (collapsed)
                selection_start_ = now;
            selection_end_ = t;
            // Remembering the moved edge lets the same press go on as a drag.
            tracked_part_ = kKwPlayerPartSelectionEnd;
        } else {
            if (collapsed)
                selection_end_ = now;
            selection_start_ = t;
            tracked_part_ = kKwPlayerPartSelectionStart;
        }
    }
    if (!fileNameIsEmpty())
        syncSelection(true);
    redrawController();
}

void KwPlayer::controllerDrag(int32_t x, int32_t y) {
    KwRectangle c = getControllerRect();
    KwRectangle g = getControllerPartRect(c, kKwPlayerPartWell);
    uint64_t d = getDuration();
    // Pointers beyond the well count as its ends, so the time stays between 0 and the duration and
    // the difference below is not negative. With a hidden well the width is 0 and Scale gives 0.
    int32_t clamped = std::clamp<int32_t>(x, g.x, g.x + g.width);
    uint64_t t = Scale(d, uint64_t(clamped - g.x), g.width);
    switch (tracked_part_) {
    case kKwPlayerPartVolumeKnob:
        loudness_ = LoudnessAt(getControllerPartRect(c, kKwPlayerPartVolumeTrack), y);
        setLoudness();
        layerRedrawAll();
        break;
    case kKwPlayerPartStepBack:
    case kKwPlayerPartStepForward: {
        // Sliding off a step button does not end the press; controllerHold sees the cleared flag
        // and sets the rate to 0 until the pointer returns.
        bool inside = Contains(getControllerPartRect(c, KwPlayerControllerPart(tracked_part_)), x, y);
        controller_flags_ = uint8_t(inside ? controller_flags_ | kKwPlayerControllerInsideStep
                                           : controller_flags_ & ~kKwPlayerControllerInsideStep);
        break;
    }
    case kKwPlayerPartThumb:
        setCurrentTime(t, true);
        layerRedrawAll();
        break;
    case kKwPlayerPartSelectionStart:
        // The start stops at the end instead of crossing it: with the end at 600, a drag to 800
        // gives 600.
        selection_start_ = std::min({t, selection_end_, d});
        syncSelection(true);
        break;
    case kKwPlayerPartSelectionEnd:
        // The limit by the duration is applied last, so the end stays within the movie even if the
        // start does not.
        selection_end_ = std::min(std::max(t, selection_start_), d);
        syncSelection(true);
        break;
    default:
        break;
    }
}

void KwPlayer::controllerRelease() {
    switch (tracked_part_) {
    case kKwPlayerPartStepBack:
    case kKwPlayerPartStepForward:
        // Inverting widens the value to int, hence the cast back to 8 bits.
        controller_flags_ &= uint8_t(~(tracked_part_ == kKwPlayerPartStepBack
                                           ? kKwPlayerControllerStepBackPressed
                                           : kKwPlayerControllerStepForwardPressed));
        // A movie that played before the press plays again.
        playPause((controller_flags_ & kKwPlayerControllerWasStopped) != 0);
        layerRedrawAll();
        break;
    case kKwPlayerPartSelectionStart:
    case kKwPlayerPartSelectionEnd:
        syncSelection(true);
        redrawController();
        break;
    default:
        break;
    }
    // Cleared last, since the cases above still read it. From here on controllerDrag and
    // controllerHold do nothing to any part.
    tracked_part_ = kKwPlayerPartNone;
}

void KwPlayer::controllerHold() {
    if (tracked_part_ != kKwPlayerPartStepBack && tracked_part_ != kKwPlayerPartStepForward)
        return;
    bool inside = (controller_flags_ & kKwPlayerControllerInsideStep) != 0;
    // Double speed in the button's direction, or 0 while the pointer is off it. The rate goes
    // straight to the platform player; play_rate_ keeps its value.
    double rate = !inside ? 0 : tracked_part_ == kKwPlayerPartStepBack ? -2.0 : 2.0;
    if (!fileNameIsEmpty() && platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyPlayRate,
                                    kKwPlatformPropertyTypeDouble, &rate);
}

void KwPlayer::playSelection() {
    controller_flags_ |= kKwPlayerControllerExtending;
    uint64_t now = getCurrentTime();
    // An empty or missing selection starts at the current time, while an existing one keeps its
    // start. This happens even without a file, before the return below.
    if (selection_start_ == selection_end_ || selection_start_ == kKwPlayerNoTime ||
        selection_end_ == kKwPlayerNoTime)
        selection_start_ = selection_end_ = now;
    if (fileNameIsEmpty())
        return;
    if (!isPrepared() || isStopped())
        play_rate_ = 1.0;
    if (isPrepared())
        playPause(!isStopped());
    else
        playStart(kKwEmptyString);
    redrawController();
    // Asked again after the toggle: if the movie has just been paused, the selection ends where it
    // stopped.
    if (isStopped())
        selection_end_ = getCurrentTime();
    syncSelection(true);
}

// --- drawing ---

void KwPlayer::drawController(KwContext& context) {
    KwRectangle c = getControllerRect();
    KwColor color;
    KwStringRef name;
    // color is reused by each fetch, so every result is converted to a UnitColor before the next
    // one. The icons are white unless the player sets its own colour.
    UnitColor icon = fetchSlotColor(1, color, name) ? OwnColor(color) : OwnColor({0xFFFF, 0xFFFF, 0xFFFF});
    UnitColor hilite = OwnColor(getControllerHiliteColor());
    UnitColor selected = OwnColor(fetchSlotColor(0, color, name) ? color : Kwselectionhandlecolor);

    context.save();
    // Starts one pixel above and left of the bar and ends at its right edge; the clip and the
    // background use the same rectangle.
    KwRectangle d = KwRectangleMake(c.x - 1, c.y - 1, int32_t(c.width) + 1, 27);
    context.clipToRect(d);
    KwGContextRef g = nullptr;
    // If the lock fails, only the saved context state needs undoing. On success the end of the
    // function unwinds in reverse order: graphics state, lock, context.
    if (!context.lockGContext(g)) {
        context.restore();
        return;
    }
    KwGContextSave(g);
    KwGContextSetShouldAntialias(g, true);
    KwGContextAddRectangle(g, d.x, d.y, d.width, d.height);
    Fill(g, FixedGray(kControllerGray));

    auto part = [&](KwPlayerControllerPart p) { return getControllerPartRect(c, p); };
    auto fill_part = [&](KwRectangle r, UnitColor with) {
        KwGContextAddRectangle(g, r.x, r.y, r.width, r.height);
        Fill(g, with);
    };

    // The volume button: a speaker and up to three waves for the loudness.
    KwRectangle r = part(kKwPlayerPartVolume);
    if ((controller_flags_ & kKwPlayerControllerVolumeOpen) != 0)
        fill_part(r, hilite);
    KwGPoint speaker[] = {At(r, 0.28f, 0.4f), At(r, 0.28f, 0.6f), At(r, 0.4f, 0.6f),
                          At(r, 0.5f, 0.7f),  At(r, 0.5f, 0.3f),  At(r, 0.4f, 0.4f)};
    KwGContextAddPolygon(g, speaker, 6);
    Fill(g, icon);
    uint16_t loudness = getLoudness();
    KwGContextSetStrokeRGBAColor(g, icon.red, icon.green, icon.blue, 1);
    KwGContextSetStrokeWidth(g, float(r.width) / 20);
    struct Wave {
        uint16_t above;
        float x, top, bottom;
    };
    // A wave shows only above its limit: loudness 60 draws one, 61 two, and 96 or more all three.
    for (Wave wave : {Wave{30, 0.6f, 0.4f, 0.6f}, Wave{60, 0.7f, 0.35f, 0.65f},
                      Wave{95, 0.8f, 0.3f, 0.7f}})
        if (loudness > wave.above) {
            KwGPoint top = At(r, wave.x, wave.top), bottom = At(r, wave.x, wave.bottom);
            KwGContextAddLine(g, top.x, top.y, bottom.x, bottom.y);
            KwGContextStroke(g);
        }

    // Play or pause.
    r = part(kKwPlayerPartPlay);
    // Shows what a press would do: a triangle to play while stopped, two bars to pause while
    // playing.
    if (isStopped()) {
        AddTriangle(g, At(r, 0.35f, 0.3f), At(r, 0.35f, 0.7f), At(r, 0.68f, 0.5f));
    } else {
        AddFractionRect(g, r, 0.3f, 0.3f, 0.15f, 0.4f);
        AddFractionRect(g, r, 0.55f, 0.3f, 0.15f, 0.4f);
    }
    Fill(g, icon);

    // The well, sunk by an inner shadow.
    KwRectangle well = part(kKwPlayerPartWell);
    // A hidden well is a zero rectangle, so without this test its track would be drawn near the
    // origin.
    if (!KwRectangleIsEmpty(well)) {
        float x = float(well.x) + 4, w = float(well.width) - 10, y = float(well.y) + 10;
        KwPlayerDrawSunkTrack(g, well, 0, -1, {x, y, w, 5}, 10, {x + 1, y + 3, w - 2, 2}, 10);

        // The loaded, selected and played spans share one row, 3 high and 11 below the top,
        // centred in the bar that runs from 10 to 15. They are drawn in that order, so a later one
        // covers an earlier one.
        r = part(kKwPlayerPartLoadedSpan);
        AddRoundRect(g, float(r.x) - 1, float(r.y) + 11, r.width, 3, 30);
        Fill(g, FixedGray(kLoadedGray));
    }
    // The same test as in the played span's rectangle, so the fill and the markers agree on
    // whether a selection shows.
    bool selection = getFlag(kKwPlayerFlagShowSelection) && selection_start_ != selection_end_;
    if (selection && !KwRectangleIsEmpty(well)) {
        r = part(kKwPlayerPartSelectedSpan);
        KwGContextAddRectangle(g, r.x, float(r.y) + 11, r.width, 3);
        Fill(g, selected);
    }

    // The step buttons, when the bar is wide enough for them.
    r = part(kKwPlayerPartStepForward);
    if (!KwRectangleIsEmpty(r)) {
        if ((controller_flags_ & kKwPlayerControllerStepForwardPressed) != 0)
            fill_part(r, hilite);
        AddFractionRect(g, r, 0.3f, 0.3f, 0.15f, 0.4f);
        AddTriangle(g, At(r, 0.55f, 0.3f), At(r, 0.55f, 0.7f), At(r, 0.75f, 0.5f));
        Fill(g, icon);
    }
    r = part(kKwPlayerPartStepBack);
    if (!KwRectangleIsEmpty(r)) {
        if ((controller_flags_ & kKwPlayerControllerStepBackPressed) != 0)
            fill_part(r, hilite);
        AddTriangle(g, At(r, 0.2f, 0.5f), At(r, 0.4f, 0.3f), At(r, 0.4f, 0.7f));
        AddFractionRect(g, r, 0.5f, 0.3f, 0.15f, 0.4f);
        Fill(g, icon);
    }

    if (!KwRectangleIsEmpty(well)) {
        r = part(kKwPlayerPartPlayedSpan);
        if (r.width != 0) {
            AddRoundRect(g, float(r.x) - 1, float(r.y) + 11, r.width, 3, 30);
            Fill(g, hilite);
        }
        if (selection) {
            for (KwPlayerControllerPart marker :
                 {kKwPlayerPartSelectionStart, kKwPlayerPartSelectionEnd}) {
                r = part(marker);
                // The start marker hangs from the top with its tip down, and the end marker stands
                // at the bottom with its tip up, so both stay visible where they share a place.
                bool top = marker == kKwPlayerPartSelectionStart;
                float tip = top ? 0.25f : 0.73f, edge = top ? 0.05f : 0.93f,
                      shoulder = top ? 0.1f : 0.88f;
                KwGPoint pentagon[] = {At(r, 0.3f, edge), At(r, 0.7f, edge), At(r, 0.7f, shoulder),
                                       At(r, 0.5f, tip), At(r, 0.3f, shoulder)};
                KwGContextAddPolygon(g, pentagon, 5);
                Fill(g, icon);
            }
        }
        // Drawn last to lie over the spans and markers. The ellipse's centre, 4 right and 12.5
        // down, is the middle of the 8 by 11 box that hitTestController gives the thumb.
        r = part(kKwPlayerPartThumb);
        if (!KwRectangleIsEmpty(r))
            KwPlayerFillThumbEllipse(g, float(r.x) + 4, float(r.y) + 12.5f, 9.6f, 8.8f, float(r.y) + 18,
                             float(r.y) + 7);
    }
    KwGContextRestore(g);
    context.unlockGContext(g);
    context.restore();
}
