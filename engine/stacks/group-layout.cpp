// How a group fits itself around its children, lays out its own scrollbars and scrolls.
#include "stacks/group.h"

#include "base/drawing-services.h"
#include "base/stack-services.h"
#include "objects/stack-messages.h"

#include <algorithm>

namespace {
constexpr uint16_t kPropertyRectangleMoved = 258;
// Used as the scrollbars' line step when the group has no text height.
constexpr int32_t kDefaultLineIncrement = 8;

// A rectangle from its four edges, each kept inside the 16-bit coordinate range: children far out
// on either side make the group reach the edge of the range, never wrap round to the other side.
KwRectangle rectFromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left = std::clamp<int32_t>(left, INT16_MIN, INT16_MAX);
    top = std::clamp<int32_t>(top, INT16_MIN, INT16_MAX);
    // The lower bound is the left edge already clamped, so the width can't be negative: left 10
    // and right 4 give width 0. From -40000 to 40000 the edges become -32768 and 32767, and the
    // width 65535 still fits its 16 bits.
    right = std::clamp<int32_t>(right, left, INT16_MAX);
    bottom = std::clamp<int32_t>(bottom, top, INT16_MAX);
    return KwRectangle{int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
}

// Adds in 32 bits, because x plus width can pass the 16-bit range.
int32_t rightOf(KwRectangle r) {
    return int32_t(r.x) + r.width;
}

int32_t bottomOf(KwRectangle r) {
    return int32_t(r.y) + r.height;
}

bool sameRect(KwRectangle a, KwRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The empty string measured in the object's font: the top is minus the font's ascent and the
// height ascent plus descent; the empty rectangle when no font can be made.
KwRectangle measureEmptyString(const KwObject* object) {
    KwFont* font = nullptr;
    // The font is asked for last, so it is only retained when all the calls needed to measure and
    // release it exist.
    if (Kwdrawingservices.getAscent == nullptr || Kwdrawingservices.getDescent == nullptr ||
        Kwdrawingservices.releaseFont == nullptr || !object->getFontRetained(font))
        return KwRectangle{};
    float ascent = Kwdrawingservices.getAscent(font), descent = Kwdrawingservices.getDescent(font);
    Kwdrawingservices.releaseFont(font);
    // The fractions are added before the cut to whole numbers: ascent 11.6 and descent 3.6 give y
    // -11 and height 15, not 14.
    return KwRectangleMake(0, int16_t(-int32_t(ascent)), 0, uint16_t(int32_t(ascent + descent)));
}
} // namespace

// Decides in computeRect whether the group keeps its rectangle and scrolls its children, or takes
// its rectangle from them.
bool KwGroup::keepsRect() const {
    return getFlag(kKwGroupFlagLockLoc) || getOption(kKwGroupOptionClipsToRect);
}

void KwGroup::setBoundingRect(KwRectangle rectangle) {
    content_rect_ = rectangle;
    // From here on computeRect leaves content_rect_ as given and no longer measures the children.
    setFlag(true, kKwGroupFlagBoundingRect);
}

// The visible area inside the group, not to be confused with content_rect_, which is the extent of
// what scrolls behind it. A group of 100 by 80 at 0,0 with a border of 2 and a vertical scrollbar
// of 16 gives 2,2 with size 80 by 76.
KwRectangle KwGroup::getContentRect() const {
    KwRectangle r = getRect();
    int32_t left = r.x, top = r.y, right = rightOf(r), bottom = bottomOf(r);
    if (getFlag(kKwGroupFlagShowName))
        top -= measureEmptyString(this).y; // down by the ascent
    if (getFlag(kKwGroupFlagHScrollbar))
        bottom -= scrollbar_width_;
    if (getFlag(kKwGroupFlagVScrollbar))
        right -= scrollbar_width_;
    if (getFlag(kKwObjectFlagShowBorder)) {
        int32_t border = getBorderWidth();
        left += border, top += border, right -= border, bottom -= border;
    }
    return rectFromEdges(left, top, right, bottom);
}

void KwGroup::computeChildBounds() {
    KwRectangle group = getRect();
    // The result when no child is visible: an empty rectangle at the top left inside the margins.
    // computeRect takes the margins off again, which keeps such a group at its place instead of
    // jumping to 0,0.
    content_rect_ = rectFromEdges(group.x + getLeftMargin(), group.y + getTopMargin(),
                                  group.x + getLeftMargin(), group.y + getTopMargin());
    bool first = true;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    forEachChild([&](KwCardControl* child) {
        // Hidden children don't count; returning true goes on to the next child.
        if (!child->getFlag(kKwObjectFlagVisible))
            return true;
        KwRectangle r = child->getRect();
        left = first ? r.x : std::min<int32_t>(left, r.x);
        top = first ? r.y : std::min<int32_t>(top, r.y);
        right = first ? rightOf(r) : std::max(right, rightOf(r));
        bottom = first ? bottomOf(r) : std::max(bottom, bottomOf(r));
        first = false;
        return true;
    });
    if (!first)
        content_rect_ = rectFromEdges(left, top, right, bottom);
}

// Brings the content extent, the rectangle or the scroll position, and the scrollbars into line
// with the children, then does the same for the owner group. True when the group's rectangle
// changed.
bool KwGroup::computeRect(bool force) {
    KwRectangle old_rect = getRect();
    if (!getFlag(kKwGroupFlagBoundingRect)) {
        computeChildBounds();
        int32_t border = getFlag(kKwObjectFlagShowBorder) ? getBorderWidth() : 0;
        // Margins and border become part of the content extent; resetScrollbars counts on that
        // when it compares it with the view.
        content_rect_ = rectFromEdges(content_rect_.x - getLeftMargin() - border,
                                      content_rect_.y - getTopMargin() - border,
                                      rightOf(content_rect_) + getRightMargin() + border,
                                      bottomOf(content_rect_) + getBottomMargin() + border);
    }
    if (keepsRect()) {
        pullContentIntoView();
        if (force && getFlag(kKwGroupFlagBoundingRect)) {
            // Scroll half way toward the mouse when it lies outside the view.
            KwRectangle view = getContentRect();
            int32_t mx = getMouseX(), my = getMouseY();
            // A mouse 20 to the left of the view scrolls by -10, and one 20 to the right by 10.
            // scroll itself keeps the result in range.
            if (mx < view.x)
                scroll(true, (mx - view.x) >> 1, false, true);
            else if (mx > rightOf(view))
                scroll(true, (mx - rightOf(view)) >> 1, false, true);
            if (my < view.y)
                scroll(false, (my - view.y) >> 1, false, true);
            else if (my > bottomOf(view))
                scroll(false, (my - bottomOf(view)) >> 1, false, true);
        }
        resetScrollbars(false);
    } else {
        int32_t left = content_rect_.x, top = content_rect_.y;
        int32_t right = rightOf(content_rect_), bottom = bottomOf(content_rect_);
        if (getFlag(kKwGroupFlagShowName))
            top -=
                measureEmptyString(this).height - getBorderWidth(); // the label overlaps the border
        if (getFlag(kKwGroupFlagHScrollbar))
            bottom += scrollbar_width_;
        if (getFlag(kKwGroupFlagVScrollbar))
            right += scrollbar_width_;
        applyRect(rectFromEdges(left, top, right, bottom));
        // The rectangle now holds the whole content, so there is nothing left to scroll.
        hscroll_ = vscroll_ = 0;
        setScrollbars();
    }
    // An unchanged rectangle ends the climb through the owner groups here.
    if (sameRect(old_rect, getRect()))
        return false;
    // The moving state reaches the owner as its force argument below. It is taken back only by the
    // call that set it, so a move already under way keeps its mark.
    bool moving = force && !getState(kKwGroupStateMoving);
    if (moving)
        setState(true, kKwGroupStateMoving);
    KwGroup* owner = ownerGroup();
    if (owner != nullptr && !owner->getOption(kKwGroupOptionLockUpdates))
        owner->computeRect(getState(kKwGroupStateMoving | kKwGroupStateResizingMask));
    if (moving)
        setState(false, kKwGroupStateMoving);
    return true;
}

// The extent shifts along with the children, so it stays right without measuring them again.
// Scrolling passes false for mark_moved and a real move passes true.
void KwGroup::moveChildren(int32_t dx, int32_t dy, bool mark_moved) {
    forEachChild([&](KwCardControl* child) {
        child->setRect(KwRectangleOffset(child->getRect(), dx, dy));
        if (mark_moved)
            child->markPropertiesChanged(kPropertyRectangleMoved);
        return true;
    });
    content_rect_ = KwRectangleOffset(content_rect_, dx, dy);
}

void KwGroup::pullContentIntoView() {
    if (!getFlag(kKwGroupFlagHScrollbar | kKwGroupFlagVScrollbar) ||
        getFlag(kKwGroupFlagBoundingRect))
        return;
    // Closes only a gap before the content. With the group at x 10 and content starting at 30 the
    // children move by -20; content starting at -20 is merely scrolled and stays.
    int32_t dx = std::max(0, content_rect_.x - getRect().x);
    int32_t dy = std::max(0, content_rect_.y - getRect().y);
    if (dx != 0 || dy != 0)
        moveChildren(-dx, -dy, true);
}

// Sets the rectangle in one of three ways: without children it is just applied, a resize leaves
// the children in place, and a move takes them along.
void KwGroup::setRect(KwRectangle rectangle) {
    KwRectangle old = getRect();
    if (controls_ == nullptr) {
        applyRect(rectangle);
        setScrollbars();
    } else if (getState(kKwGroupStateResizingMask) ||
               (rightOf(rectangle) == rightOf(old) && bottomOf(rectangle) == bottomOf(old))) {
        // Resized from a corner: the children stay where they are.
        if (getFlag(kKwGroupFlagHScrollbar | kKwGroupFlagVScrollbar)) {
            hscroll_ += old.x - rectangle.x;
            vscroll_ += old.y - rectangle.y;
        }
        applyRect(rectangle);
        setScrollbars();
        pullContentIntoView();
    } else {
        // Moved: the children come along, and the group stays scrolled as it was.
        int32_t h = hscroll_, v = vscroll_;
        // The children are scrolled back to the start while the old rectangle still holds, then
        // moved, then scrolled forward in the new one. Each scroll is limited by the rectangle in
        // force at that moment, and false for notify keeps scrollbarDrag messages out of a mere
        // move.
        scroll(true, -h, false, false);
        scroll(false, -v, false, false);
        moveChildren(rectangle.x - old.x, rectangle.y - old.y, true);
        applyRect(rectangle);
        setScrollbars();
        scroll(true, h, false, false);
        scroll(false, v, false, false);
        resetScrollbars(false);
    }
    bool resized = rectangle.width != old.width || rectangle.height != old.height;
    // A resizeControl handler may itself resize the group; the state keeps that from sending the
    // message again from within.
    if (resized && !getState(kKwGroupStateSendingResize)) {
        setState(true, kKwGroupStateSendingResize);
        KwStackSendMessageIfHandled(this, "resizeControl");
        setState(false, kKwGroupStateSendingResize);
    }
}

void KwGroup::setScrollbars() {
    KwRectangle r = getRect();
    if (getFlag(kKwObjectFlagShowBorder))
        r = KwRectangleInset(r, getBorderWidth());
    int32_t left = r.x, top = r.y, width = r.width, height = r.height;
    if (getFlag(kKwGroupFlagShowName)) {
        // The bars start half a label height lower, as the label sits across the top edge.
        int32_t half = measureEmptyString(this).height / 2;
        top += half;
        height -= half;
    }
    bool both = getFlag(kKwGroupFlagHScrollbar) && getFlag(kKwGroupFlagVScrollbar);
    int32_t sw = scrollbar_width_;
    // With both bars, each gives up the corner but for one shared pixel: width 100 and bar width
    // 16 make the horizontal bar 85 wide, and the vertical one starts at 84.
    if (hscrollbar_ != nullptr && getFlag(kKwGroupFlagHScrollbar))
        hscrollbar_->setRect(
            KwRectangleMake(left, top + height - sw, both ? width - sw + 1 : width, sw));
    if (vscrollbar_ != nullptr && getFlag(kKwGroupFlagVScrollbar))
        vscrollbar_->setRect(
            KwRectangleMake(left + width - sw, top, sw, both ? height - sw + 1 : height));
    resetScrollbars(false);
}

// Takes the offsets from the geometry, as the distance from the content's start to the view's
// start, so hscroll_ and vscroll_ follow whatever moved either. With keep_ranges the bars just get
// a new thumb position.
void KwGroup::resetScrollbars(bool keep_ranges) {
    if (!getFlag(kKwGroupFlagHScrollbar | kKwGroupFlagVScrollbar))
        return;
    KwRectangle view = getContentRect();
    if (getFlag(kKwObjectFlagShowBorder))
        view = KwRectangleInset(view, -int32_t(getBorderWidth()));
    double line = getTextHeight() != 0 ? getTextHeight() : kDefaultLineIncrement;
    auto reset = [&](KwScrollbarBase* bar, int32_t& r_offset, int32_t view_start, int32_t view_size,
                     int32_t content_start, int32_t content_size) {
        r_offset = std::max(0, view_start - content_start);
        if (bar == nullptr)
            return;
        if (keep_ranges)
            bar->setThumbPosition(r_offset);
        else
            bar->setRange(r_offset, view_size, line,
                          r_offset +
                              std::max(view_size, content_start + content_size - view_start));
    };
    if (getFlag(kKwGroupFlagHScrollbar))
        reset(hscrollbar_, hscroll_, view.x, view.width, content_rect_.x, content_rect_.width);
    if (getFlag(kKwGroupFlagVScrollbar))
        reset(vscrollbar_, vscroll_, view.y, view.height, content_rect_.y, content_rect_.height);
}

// Turns thumb positions into scroll steps. A thumb at 50 with an offset of 30 asks for 20 more.
void KwGroup::readScrollbars() {
    if (hscrollbar_ != nullptr)
        hScroll(int32_t(hscrollbar_->getThumbPosition()) - hscroll_, true);
    if (vscrollbar_ != nullptr)
        vScroll(int32_t(vscrollbar_->getThumbPosition()) - vscroll_, true);
}

bool KwGroup::hScroll(int32_t delta, bool redraw) {
    return scroll(true, delta, redraw, true);
}

bool KwGroup::vScroll(int32_t delta, bool redraw) {
    return scroll(false, delta, redraw, true);
}

// Changes the offset and shifts the children the opposite way. False only when the scrollbarDrag
// handler ended in an error; a scroll stopped at its limit still counts as done.
bool KwGroup::scroll(bool horizontal, int32_t delta, bool /*redraw*/, bool notify) {
    int32_t& offset = horizontal ? hscroll_ : vscroll_;
    int32_t old_offset = offset;
    // Added in 64 bits, so that a large delta can't overflow before the limits apply.
    int64_t wanted = int64_t(offset) + delta;
    bool bar = getFlag(horizontal ? kKwGroupFlagHScrollbar : kKwGroupFlagVScrollbar);
    bool unbounded =
        getFlag(horizontal ? kKwGroupFlagUnboundedHScroll : kKwGroupFlagUnboundedVScroll);
    // Only a group without this bar and with the unbounded flag may scroll past its content.
    // Otherwise content 300 in a view of 100 stops at 200: offset 180 plus 50 becomes 200 and the
    // children move by -20. Content smaller than the view goes to 0.
    if (bar || !unbounded) {
        KwRectangle view = getContentRect();
        int32_t content_size = horizontal ? content_rect_.width : content_rect_.height;
        int32_t view_size = horizontal ? view.width : view.height;
        if (wanted < 0 || content_size < view_size)
            wanted = 0;
        else if (wanted > content_size - view_size)
            wanted = content_size - view_size;
    }
    offset = int32_t(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX));
    // No change means no message. Without children the new offset is kept, but there is nothing to
    // move.
    if (offset == old_offset || controls_ == nullptr)
        return true;
    int32_t shift = old_offset - offset;
    moveChildren(horizontal ? shift : 0, horizontal ? 0 : shift, false);
    // Redraws go through the card's layer notifications once there is a screen to draw on.
    if (!notify || getOpenCount() == 0)
        return true;
    return KwStackSendMessageWithNumber(this, "scrollbarDrag", offset) != kKwExecStatusError;
}

// --- settings that change the layout ---

void KwGroup::afterMarginChange() {
    // Runs after the base class has stored the margin, as both the flag and the new layout are
    // worked out from the stored values.
    setFlag(!hasDefaultMargins(), kKwGroupFlagMarginsStored);
    computeRect(false);
    resetScrollbars(false);
}

void KwGroup::setLeftMargin(int16_t margin) {
    KwGroupBase::setLeftMargin(margin);
    afterMarginChange();
}

void KwGroup::setRightMargin(int16_t margin) {
    KwGroupBase::setRightMargin(margin);
    afterMarginChange();
}

void KwGroup::setTopMargin(int16_t margin) {
    KwGroupBase::setTopMargin(margin);
    afterMarginChange();
}

void KwGroup::setBottomMargin(int16_t margin) {
    KwGroupBase::setBottomMargin(margin);
    afterMarginChange();
}

void KwGroup::setMargins(int16_t margin) {
    KwGroupBase::setMargins(margin);
    afterMarginChange();
}

void KwGroup::setShowBorder(bool on) {
    // The base class comes first, because computeRect reads the border flag and width. It resets
    // the scrollbars itself on either of its paths.
    KwGroupBase::setShowBorder(on);
    computeRect(false);
}
