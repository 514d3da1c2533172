// The scrollbar's input: presses on its arrows, track and thumb, dragging the thumb, the repeat of
// a held arrow or page press, releases, double clicks, keys, and its first open.
#include "controls/scrollbar.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "render/theme.h"
#include "text/field-selection.h"

#include <algorithm>
#include <cmath>

namespace {
// The tools that the scrollbar treats specially. Under another tool, a press or release of button
// 1 is reported as not handled.
enum : uint16_t {
    kToolBrowse = 1,
    kToolHelp = 10,
    kToolPointer = 16,
    kToolScrollbar = 21,
};
// The values match the X11 keysyms of the same keys.
enum : uint32_t {
    kKeyHome = 0xff50,
    kKeyLeft = 0xff51,
    kKeyUp = 0xff52,
    kKeyRight = 0xff53,
    kKeyDown = 0xff54,
    kKeyPageUp = 0xff55,
    kKeyPageDown = 0xff56,
    kKeyEnd = 0xff57,
};
constexpr uint16_t kModifierShift = 0x1;
constexpr uint16_t kOpenBorderWidth = 2;

bool Macintosh() {
    return Kwlookandfeel == kKwScrollbarLookMacintosh;
}

bool Handled(KwExecStatus status) {
    return status == kKwExecStatusNormal;
}

// Under messages blocked (an own scrollbar) the scrollbar acts as under the browse tool.
uint16_t ToolFor(const KwObject& object) {
    return object.getState(kKwObjectStateMessagesBlocked) ? uint16_t(kToolBrowse) : Kwtool;
}

// Without the callback this reports no button held, which timer() takes as a release.
uint16_t MouseButtons() {
    return Kwdisplayservices.mouseButtonState != nullptr ? Kwdisplayservices.mouseButtonState() : 0;
}

bool ShiftHeld() {
    uint16_t modifiers =
        Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
    return (modifiers & kModifierShift) != 0;
}

// Along the bar's axis: where a rectangle starts and how long it is.
int32_t StartOf(KwRectangle r, bool vertical) {
    return vertical ? r.y : r.x;
}
// Called with !vertical it gives the bar's thickness, which is also the side of an arrow square.
int32_t LengthOf(KwRectangle r, bool vertical) {
    return vertical ? r.height : r.width;
}
} // namespace

// The stored pointer position along the bar. mouseMove() does not store new positions during a
// drag, so it stays at the press and drags are measured from it. While an arrow or the track is
// held it follows the pointer.
int32_t KwScrollbar::pressPoint() const {
    return isVertical() ? getMouseY() : getMouseX();
}

void KwScrollbar::open() {
    KwScrollbarBase::open();
    // Once in its life a plain scrollbar gets a border of 2, and a side of exactly 16 grows to 20
    // to make room for it on both edges. Other sizes are kept. The thickness is computed last
    // because it has to see the new rectangle.
    if (first_open_ && !isScale() && !isProgress()) {
        setBorderWidth(kOpenBorderWidth);
        KwRectangle r = getRect();
        if (r.width == 16)
            r.width = 20;
        if (r.height == 16)
            r.height = 20;
        applyRect(r);
    }
    first_open_ = false;
    computeBarThickness();
}

// --- pressing ---

void KwScrollbar::chooseModeAndAct(KwRectangle bar) {
    // Works in two steps: it finds the pressed part and stores it in the global mode, then acts on
    // that mode. timer(), mouseUp() and the arrow drawing read the same mode later.
    bool vertical = isVertical();
    // Length of the arrow zone at each end; a scale has no arrows. For a vertical bar 16 wide and
    // 100 high at y 0 it is 15, so points below 15 hit the first arrow and points above 85 the
    // second.
    int32_t a = isScale() ? 0 : LengthOf(bar, !vertical) - 1;
    int32_t p = pressPoint(), start = StartOf(bar, vertical), length = LengthOf(bar, vertical);
    bool shift = ShiftHeld();
    if (KwTheme* theme = KwThemeForWidget(getWidgetType())) {
        // The part the theme drew under the press; on the thumb, or on nothing, the mode stays.
        switch (theme->hitTest(getThemeWidget(thumb_position_), getMouseX(), getMouseY(),
                               getRect())) {
        case kKwThemePartFirstArrow:
            Kwscrollbarmode = shift ? kKwScrollbarModeBeginning : kKwScrollbarModeLineDec;
            break;
        case kKwThemePartSecondArrow:
            Kwscrollbarmode = shift ? kKwScrollbarModeEnd : kKwScrollbarModeLineInc;
            break;
        case kKwThemePartTrackBefore:
            Kwscrollbarmode = kKwScrollbarModePageDec;
            break;
        case kKwThemePartTrackAfter:
            Kwscrollbarmode = kKwScrollbarModePageInc;
            break;
        default:
            break;
        }
    } else if (p < start + a) {
        Kwscrollbarmode = shift ? kKwScrollbarModeBeginning : kKwScrollbarModeLineDec;
    } else if (p > start + length - a) {
        Kwscrollbarmode = shift ? kKwScrollbarModeEnd : kKwScrollbarModeLineInc;
    } else {
        // A point exactly on either edge of the thumb counts as on the thumb and starts a drag.
        KwRectangle thumb = computeThumbRect(thumb_position_);
        int32_t lead = StartOf(thumb, vertical), trail = lead + LengthOf(thumb, vertical);
        Kwscrollbarmode = p < lead    ? kKwScrollbarModePageDec
                          : p > trail ? kKwScrollbarModePageInc
                                      : kKwScrollbarModeNone;
    }
    switch (Kwscrollbarmode) {
    case kKwScrollbarModeBeginning:
        moveThumb(0, "scrollbarBeginning");
        break;
    case kKwScrollbarModeEnd:
        moveThumb(end_value_, "scrollbarEnd");
        break;
    case kKwScrollbarModeLineDec:
    case kKwScrollbarModeLineInc:
        // Calls the timer directly, so the first step happens at once and the repeat is scheduled
        // from there. The redraw shows the arrow pressed.
        timer(KwN_internal, nullptr);
        redraw();
        break;
    case kKwScrollbarModePageDec:
    case kKwScrollbarModePageInc:
        timer(KwN_internal, nullptr);
        break;
    default:
        // A drag is measured from the value at the press, so the thumb keeps its distance to the
        // pointer instead of jumping to it.
        setState(true, kKwScrollbarStateDragging);
        Kwscrollbardragvalue = thumb_position_;
        // The Macintosh thumb darkens while it is dragged, the theme's shows it pressed.
        if (Macintosh() || KwThemeForWidget(getWidgetType()) != nullptr)
            redraw();
        break;
    }
}

// Jumps the thumb to the pointer and goes on as a drag. With fixed thumbs, a bar 216 long has a
// pad of 8 and a travel of 200, so a press at 108 on a span of 100 from 0 gives 100 * 100 / 200 =
// 50.
void KwScrollbar::startCentredDrag(KwRectangle bar) {
    bool vertical = isVertical();
    setState(true, kKwScrollbarStateDragging);
    int32_t a = isScale() ? 0 : LengthOf(bar, !vertical) - 1;
    int32_t pad = isScale() ? 15 : !Kwproportionalthumbs ? 8 : a;
    double base = start_value_;
    // The position marks the thumb's leading edge, so half the thumb's size is taken off to bring
    // its middle under the pointer.
    if (Kwproportionalthumbs)
        base += increasing() ? -thumb_size_ / 2 : thumb_size_ / 2;
    int32_t travel = LengthOf(bar, vertical) - 2 * pad;
    double value = travel != 0 ? base + double(pressPoint() - StartOf(bar, vertical) - pad) *
                                            span() / travel
                               : base;
    moveThumb(value, "scrollbarDrag");
    // Read back after the move, so the drag goes on from the position the thumb really has.
    Kwscrollbardragvalue = thumb_position_;
}

// Refuses a second press while one is held. The pressed state is set before any message goes out,
// and mouseUp() ignores a release without it.
bool KwScrollbar::mouseDown(uint16_t which) {
    if (getState(kKwScrollbarStatePressed))
        return false;
    if (getState(kKwScrollbarStateMenuTracking))
        return KwScrollbarBase::mouseDown(which);
    setState(true, kKwScrollbarStatePressed);
    // What the pointer pressed is the scrollbar as it shows, drawn for its rectangle now.
    updateOrientation();
    if (!Macintosh() && getFlag(kKwObjectFlagTraversalOn) && !getState(kKwObjectStateFocused) &&
        !isEmbedded())
        KwCardFocusControl(this);
    KwRectangle bar = getBarRect();
    uint16_t tool = ToolFor(*this);
    // A message handler may delete the scrollbar, so the handle is checked before the object is
    // touched again.
    KwObjectHandle self(this);
    switch (which) {
    case 1:
        switch (tool) {
        case kToolBrowse:
            messageWithNumber(KwNAME("mouseDown"), 1);
            if (self.isValid() && !isProgress())
                chooseModeAndAct(bar);
            return true;
        case kToolHelp:
            return true;
        case kToolPointer:
        case kToolScrollbar:
            pointerMouseDown(true); // select, move or resize
            return true;
        default:
            return false;
        }
    case 2:
        // For button 2 a handler that takes the message prevents the jump. For button 1 the bar
        // acts whatever the handler returns.
        if (!Handled(messageWithNumber(KwNAME("mouseDown"), 2)) && self.isValid() && !isProgress())
            startCentredDrag(bar);
        return true;
    case 3:
        messageWithNumber(KwNAME("mouseDown"), 3);
        return true;
    default:
        return false;
    }
}

// --- moving ---

bool KwScrollbar::mouseMove(int32_t x, int32_t y) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    uint16_t tool = ToolFor(*this);
    if (tool == kToolBrowse && isInactive())
        return false;
    if (!getState(kKwScrollbarStateDragging) || start_value_ == end_value_) {
        setMousePosition(int16_t(x), int16_t(y));
        return KwScrollbarBase::mouseMove(x, y);
    }
    bool vertical = isVertical();
    double range = std::fabs(span());
    // The thumb itself covers part of the range, so the position can travel only the range less
    // the thumb's size. A scale's thumb covers none of it.
    double size = isScale() ? 0 : std::min(thumb_size_, range);
    KwRectangle t0 = computeThumbRect(Kwscrollbardragvalue);
    KwRectangle ts = computeThumbRect(start_value_);
    KwRectangle te = computeThumbRect(increasing() ? end_value_ - size : end_value_ + size);
    int32_t t0_length = LengthOf(t0, vertical);
    int32_t origin = StartOf(ts, vertical) + t0_length / 2;
    // Pixels the thumb's middle can travel. With the first thumb at 16, 20 long, and the last
    // ending at 84, that is 84 - 16 - 20 = 48. Moving the middle 24 pixels on a range of 100 with
    // a thumb size of 20 changes the value by 0.5 * 80 = 40.
    int32_t travel = (StartOf(te, vertical) + LengthOf(te, vertical) - StartOf(ts, vertical)) -
                     t0_length;
    // Avoids a division by zero when the thumb has no room to move.
    if (travel == 0)
        travel = 1;
    int32_t mouse = vertical ? y : x;
    int32_t centre = StartOf(t0, vertical) + t0_length / 2 + (mouse - pressPoint());
    // Travel is negative when the start value lies at the far end. The bounds are then swapped,
    // because std::clamp needs the lower one first.
    centre = travel > 0 ? std::clamp(centre, origin, origin + travel)
                        : std::clamp(centre, origin + travel, origin);
    double moved = (double(centre - origin) / travel) * (range - size);
    moveThumb(increasing() ? start_value_ + moved : start_value_ - moved, "scrollbarDrag");
    return true;
}

// --- the repeat of a held press ---

void KwScrollbar::repeatStep() {
    bool vertical = isVertical();
    int32_t pointer = pressPoint();
    switch (Kwscrollbarmode) {
    case kKwScrollbarModeLineDec:
        moveThumb(thumb_position_ - line_increment_, "scrollbarLineDec");
        break;
    case kKwScrollbarModeLineInc:
        moveThumb(thumb_position_ + line_increment_, "scrollbarLineInc");
        break;
    case kKwScrollbarModePageDec: {
        // A plain bar pages by one line less than a page, so a line stays in view: a page of 100
        // and lines of 16 move it by 84. A scale moves by the full page.
        double step = isScale() ? page_increment_ : page_increment_ - line_increment_;
        moveThumb(thumb_position_ - step, "scrollbarPageDec");
        KwRectangle thumb = computeThumbRect(thumb_position_);
        // Paging stops once the whole thumb has gone past the pointer. Setting the mode to none is
        // enough, as the next timer call then returns without a step.
        if (StartOf(thumb, vertical) + LengthOf(thumb, vertical) < pointer)
            Kwscrollbarmode = kKwScrollbarModeNone;
        break;
    }
    case kKwScrollbarModePageInc: {
        double step = isScale() ? page_increment_ : page_increment_ - line_increment_;
        moveThumb(thumb_position_ + step, "scrollbarPageInc");
        KwRectangle thumb = computeThumbRect(thumb_position_);
        if (StartOf(thumb, vertical) > pointer)
            Kwscrollbarmode = kKwScrollbarModeNone;
        break;
    }
    default:
        break;
    }
}

// KwN_internal is the first step of a press and is followed by the longer-term delay setting;
// KwN_internal2 is a repeat and uses the rate setting. KwN_internal3 is swallowed, and other names
// go to the base class.
uint32_t KwScrollbar::timer(KwNameRef name, KwParameter* parameters) {
    bool first = KwNameIsEqualTo(name, KwN_internal);
    if (!first && !KwNameIsEqualTo(name, KwN_internal2))
        return KwNameIsEqualTo(name, KwN_internal3) ? 0 : KwScrollbarBase::timer(name, parameters);
    // Ends the press here if the button is up but no release has arrived, so the bar does not keep
    // scrolling.
    if (getState(kKwScrollbarStatePressed) && MouseButtons() == 0) {
        mouseUp(1, false);
        return 0;
    }
    if (Kwscrollbarmode == kKwScrollbarModeNone)
        return 0;
    // The next call is scheduled before the step, while the object is known to exist, since the
    // step may delete it. If the step ends the mode, the scheduled call does nothing.
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_internal2, first ? Kwrepeatdelay : Kwrepeatrate);
    KwObjectHandle self(this);
    repeatStep();
    if (!self.isValid())
        return 0;
    // A scrollbar in a group (or a field's own) lets its owner follow it; a card has nothing to.
    if (auto* owner = dynamic_cast<KwCardControl*>(getOwner()))
        owner->readScrollbars();
    return 0;
}

// --- releasing ---

void KwScrollbar::sendRelease(uint16_t which, bool release) {
    // Sends mouseUp when the pointer is inside the control and the release flag is not set,
    // otherwise mouseRelease.
    bool inside = KwRectangleContainsPoint(getRect(), getMouseX(), getMouseY());
    messageWithNumber(KwNAME(!release && inside ? "mouseUp" : "mouseRelease"), which);
}

// State is cleared and redrawn before the message goes out, so a handler finds the scrollbar
// already at rest.
bool KwScrollbar::mouseUp(uint16_t which, bool release) {
    if (!getState(kKwScrollbarStatePressed))
        return false;
    if (getState(kKwScrollbarStateMenuTracking))
        return KwScrollbarBase::mouseUp(which, release);
    setState(false, kKwScrollbarStatePressed);
    if (getState(kKwScrollbarStateGrabbed)) {
        setState(false, kKwScrollbarStateGrabbed);
        redraw();
        messageWithNumber(KwNAME("mouseUp"), which);
        return true;
    }
    uint16_t tool = ToolFor(*this);
    switch (which) {
    case 1:
        switch (tool) {
        case kToolBrowse:
            if (!getState(kKwScrollbarStateDragging)) {
                // The mode is kept in a local before the reset, because the arrows need a redraw
                // to lose their pressed look. The reset is also what stops a pending repeat.
                KwScrollbarMode mode = Kwscrollbarmode;
                Kwscrollbarmode = kKwScrollbarModeNone;
                if (mode == kKwScrollbarModeLineDec || mode == kKwScrollbarModeLineInc)
                    redraw();
            } else {
                setState(false, kKwScrollbarStateDragging);
                if (Macintosh())
                    redraw();
            }
            sendRelease(1, release);
            return true;
        case kToolHelp:
            messageHelp();
            return true;
        case kToolPointer:
        case kToolScrollbar:
            endMoveOrResize(true, release);
            return true;
        default:
            return false;
        }
    case 2:
    case 3:
        if (getState(kKwScrollbarStateDragging)) {
            setState(false, kKwScrollbarStateDragging);
            redraw();
        }
        sendRelease(which, release);
        return true;
    default:
        return false;
    }
}

// Under the browse tool a double click acts as another press, so quick clicks on an arrow each
// move the thumb.
bool KwScrollbar::doubleDown(uint16_t which) {
    if (which == 1 && ToolFor(*this) == kToolBrowse)
        return mouseDown(which);
    return KwScrollbarBase::doubleDown(which);
}

// Has to match doubleDown(): without this release the pressed state would stay set and mouseDown()
// would refuse the next press.
bool KwScrollbar::doubleUp(uint16_t which) {
    if (which == 1 && ToolFor(*this) == kToolBrowse)
        return mouseUp(which, false);
    return KwScrollbarBase::doubleUp(which);
}

// --- keys ---

bool KwScrollbar::keyDown(KwStringRef text, uint32_t key) {
    // The base class sees the key first, unless messages are blocked, and a key it handles moves
    // nothing here. If its handler deleted the scrollbar, the key counts as used.
    KwObjectHandle self(this);
    if (!getState(kKwObjectStateMessagesBlocked) && KwScrollbarBase::keyDown(text, key))
        return true;
    if (!self.isValid())
        return true;
    switch (key) {
    case kKeyHome:
        moveThumb(0, "scrollbarBeginning");
        break;
    case kKeyLeft:
    case kKeyUp:
        moveThumb(thumb_position_ - line_increment_, "scrollbarLineDec");
        break;
    case kKeyRight:
    case kKeyDown:
        moveThumb(thumb_position_ + line_increment_, "scrollbarLineInc");
        break;
    case kKeyPageUp:
        // Keys move by the full page increment, unlike a held press on the track of a plain bar.
        moveThumb(thumb_position_ - page_increment_, "scrollbarPageDec");
        break;
    case kKeyPageDown:
        moveThumb(thumb_position_ + page_increment_, "scrollbarPageInc");
        break;
    case kKeyEnd:
        moveThumb(end_value_, "scrollbarEnd");
        break;
    default:
        return false;
    }
    // A key that moves the thumb ends with mouseUp, as a click does, so a handler for that message
    // also hears of key moves. moveThumb() may have deleted the object, hence the check.
    if (self.isValid())
        messageWithNumber(KwNAME("mouseUp"), 1);
    return true;
}
