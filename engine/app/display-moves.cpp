// Move animation: objects travel their paths of points in steps of the wait loop.
#include "app/display-base.h"

#include "app/system-seam.h"
#include "base/engine-settings.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/pending-updates.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object.h"

#include <cmath>

namespace {
double SegmentLength(const KwPoint& from, const KwPoint& to) {
    return std::hypot(double(to.x) - from.x, double(to.y) - from.y);
}

// The point as the top left of the object centred on it.
KwPoint TopLeftAt(const KwObject& object, KwPoint point) {
    // The halves are integer divisions, so a 25 by 10 object centred on (100, 50) gets its top
    // left at (88, 45). The size is read at each call.
    KwRectangle rect = object.getRect();
    return KwPoint{int16_t(point.x - rect.width / 2), int16_t(point.y - rect.height / 2)};
}

// Stacks move their windows through the rectangle setter; controls move in their card's layers.
void PlaceAt(KwObject& object, KwPoint top_left) {
    KwRectangle rect = object.getRect();
    if (rect.x == top_left.x && rect.y == top_left.y)
        return;
    rect.x = top_left.x;
    rect.y = top_left.y;
    // Types ordered before the group type take the plain setter; the cast relies on every other
    // type that gets here being a KwControl.
    if (object.getType() < kKwObjectTypeGroup)
        object.setRectangle(false, rect);
    else
        static_cast<KwControl&>(object).layerSetRect(rect, false);
}

bool StandsAt(const KwObject& object, KwPoint top_left) {
    KwRectangle rect = object.getRect();
    return rect.x == top_left.x && rect.y == top_left.y;
}

// Makes the segment the current one: its extent, its time at the move's speed and its end.
void EnterSegment(KwMovingObject& move, const KwObject& object, uint16_t segment) {
    const KwPoint& from = move.points[segment];
    const KwPoint& to = move.points[segment + 1];
    move.current_segment = segment;
    move.dx = double(to.x) - from.x;
    move.dy = double(to.y) - from.y;
    move.duration = SegmentLength(from, to) / move.speed;
    move.target = TopLeftAt(object, to);
}
} // namespace

void KwDisplayBase::addMove(KwObject* object, const KwPoint* points, uint16_t count,
                            double& x_duration, bool quiet) {
    if (object == nullptr || points == nullptr || count < 2)
        return;
    // Keeps one record per object at most, which lets stopMove return at its first match.
    stopMove(object, false);
    KwMovingObject move{};
    move.object = KwObjectHandle(object);
    move.points.assign(points, points + count);
    move.segment_count = uint16_t(count - 1);
    move.quiet = quiet;
    double length = 0;
    for (uint16_t i = 0; i + 1 < count; i++)
        length += SegmentLength(points[i], points[i + 1]);
    if (x_duration == 0) {
        move.speed = Kwmovespeed != 0 ? double(Kwmovespeed) : 1;
        // A 300 pixel path at speed 200 writes back 1.5 seconds.
        x_duration = length / move.speed;
    } else {
        // One speed serves the whole path, so time is shared by length: segments of 100 and 300
        // pixels in 2 seconds take 0.5 and 1.5.
        move.speed = length / x_duration;
    }
    // A path that goes nowhere has no speed to divide by: it ends at the next step.
    if (!(move.speed > 0))
        move.speed = 1;
    EnterSegment(move, *object, 0);
    PlaceAt(*object, TopLeftAt(*object, points[0]));
    // While moves are locked the lock's own time stands in, because unlocking adds the whole
    // locked span: locked at 10, added at 12, unlocked at 15, the move starts at 15.
    move.start = moves_locked_ ? lock_time_ : Kwruntimesystem.currentTime();
    moving_.push_back(std::move(move));
}

void KwDisplayBase::stopMove(KwObject* object, bool finish) {
    for (auto it = moving_.begin(); it != moving_.end(); ++it) {
        if (!it->object.refersTo(object))
            continue;
        // The record leaves the list before the object is placed, so whatever the placing sets off
        // no longer finds this move. No "moveStopped" is sent from here.
        KwMovingObject move = std::move(*it);
        moving_.erase(it);
        if (finish && object != nullptr)
            PlaceAt(*object,
                    TopLeftAt(*object, move.points[size_t(move.current_segment) + 1]));
        return;
    }
}

void KwDisplayBase::stepMoves(double now, double& x_next_event) {
    if (moves_locked_)
        return;
    x_next_event = now + double(Kwsyncrate) / 1000;
    bool moved = false;
    std::vector<KwObjectHandle> stopped; // told once every record is up to date
    // The index advances only past records that are kept; after an erase the next record already
    // stands at i.
    for (size_t i = 0; i < moving_.size();) {
        KwMovingObject& move = moving_[i];
        KwObject* object = move.object.getObject();
        if (object == nullptr) {
            moving_.erase(moving_.begin() + ptrdiff_t(i));
            continue;
        }
        // An object already on its target ends the segment early, which makes the surplus below
        // negative.
        bool segment_done = move.start + move.duration <= now || StandsAt(*object, move.target);
        KwPoint position = move.target;
        double surplus = 0;
        if (segment_done) {
            surplus = now - (move.start + move.duration);
        } else {
            const KwPoint& from = move.points[move.current_segment];
            double elapsed = (now - move.start) / move.duration;
            // Truncation rounds towards the segment's start in either direction: from x 100 with
            // dx -25, halfway gives 88.
            KwPoint centre{int16_t(from.x + std::trunc(elapsed * move.dx)),
                           int16_t(from.y + std::trunc(elapsed * move.dy))};
            position = TopLeftAt(*object, centre);
        }
        if (!StandsAt(*object, position)) {
            PlaceAt(*object, position);
            moved = true;
        }
        if (segment_done && move.current_segment + 1 < move.segment_count) {
            // Whole segments the surplus covers are passed; the rest is taken off the next one.
            uint16_t segment = move.current_segment;
            // With a surplus of 1.2 and further segments of 0.5, 0.4 and 2 seconds, the first two
            // are passed and the third is entered with 0.3 left over.
            for (;;) {
                EnterSegment(move, *object, ++segment);
                if (surplus < move.duration || segment + 1 >= move.segment_count)
                    break;
                surplus -= move.duration;
            }
            move.start = now;
            // Keeps the path on schedule: a segment due at 10 but seen at 10.3, followed by one of
            // 2 seconds, gives 1.7 and still ends at 12. A negative surplus lengthens the duration
            // likewise. If the surplus outlasts the final segment, the duration drops to zero or
            // less and the next step ends the move.
            move.duration -= surplus;
        } else if (segment_done) {
            if (!move.quiet)
                stopped.push_back(move.object);
            // The handle is copied out first, since move refers into the vector and is invalid
            // after the erase.
            moving_.erase(moving_.begin() + ptrdiff_t(i));
            continue;
        }
        i++;
    }
    for (const KwObjectHandle& handle : stopped) {
        // Looked up again because an earlier object's message may have deleted this one.
        KwObject* object = handle.getObject();
        if (object == nullptr)
            continue;
        if (Kwlockmessages)
            addMessage(object, KwN_moveStopped, nullptr, nullptr);
        else
            object->message(KwN_moveStopped);
    }
    if (moved && Kwpendingupdates != 0 && Kwmainloopservices.updateScreen != nullptr)
        Kwmainloopservices.updateScreen(0x1);
}

// Moves held by the lock still count, as their records stay in the list.
bool KwDisplayBase::isMoving(const KwObject* object) const {
    for (const KwMovingObject& move : moving_)
        if (move.object.refersTo(object))
            return true;
    return false;
}

bool KwDisplayBase::listMovingControls(KwStringRef& r_text) {
    KwStringRef text = nullptr;
    if (!KwStringCreateMutable(0, text))
        return false;
    bool first = true;
    for (const KwMovingObject& move : moving_) {
        KwObject* object = move.object.getObject();
        KwStringRef long_id = nullptr;
        if (object == nullptr || !object->getNameForm(kKwNameFormLongId, long_id))
            continue;
        // The separator goes before each entry but the first written, so skipped objects leave no
        // blank line and the text has no trailing newline.
        bool ok = (first || KwStringAppendNativeChar(text, '\n')) &&
                  KwStringAppend(text, long_id);
        KwValueRelease(long_id);
        if (!ok) {
            KwValueRelease(text);
            return false;
        }
        first = false;
    }
    return KwStringCopyAndRelease(text, r_text);
}
