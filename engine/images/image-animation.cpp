// The image's animation: frames advanced on a message the image queues to itself after each
// frame's duration, forwards, backwards for palindromes, and stopped when the repeats run out.
#include "images/image.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "images/editable-rep.h"
#include "images/image-magnify.h"

#include <algorithm>

// Steps an image through its frames by delayed messages to itself. timer takes each message and
// calls advanceFrame, which picks the next frame for setCurrentFrame to clamp, store and redraw;
// queueFrameMessage then uses the new frame's own duration as the next delay. The chain ends as
// soon as a step queues nothing, as when repeats_left_ reaches 0. The marching dashes of a paint
// selection share the KwN_internal message and, while shown, take it before the animation does.
void KwImage::setCurrentFrame(int32_t frame) {
    uint32_t count = rep_ != nullptr ? rep_->getFrameCount() : 0;
    if (count < 2) {
        current_frame_ = 0;
        return;
    }
    int16_t clamped = int16_t(std::clamp<int64_t>(frame, 0, std::min<uint32_t>(count, 32767) - 1));
    if (clamped == current_frame_)
        return;
    current_frame_ = clamped;
    notifyReferrers(false);
    if (getOwner() != nullptr)
        layerRedrawAll();
}

// A negative repeats_left_ is never counted down, so the animation runs on without end; at 1, the
// next end reached makes it 0 and the image stays on that end frame.
void KwImage::advanceFrame() {
    int32_t count = int32_t(rep_ != nullptr ? std::min<uint32_t>(rep_->getFrameCount(), 32767) : 0);
    bool backwards = getState(kKwImageStateBackwards);
    int32_t next = current_frame_ + (backwards ? -1 : 1);
    if (next >= 0 && next < count) {
        setCurrentFrame(next);
        return;
    }
    // An end is reached: each end counts one repeat.
    if (repeats_left_ > 0 && --repeats_left_ == 0)
        return;
    // Turning round skips the end frame just shown: three frames run 0, 1, 2, 1, 0, 1, where a
    // plain loop goes from 2 straight to 0.
    if (getFlag(kKwImageFlagPalindrome)) {
        setState(!backwards, kKwImageStateBackwards);
        setCurrentFrame(backwards ? 1 : count - 2);
    } else {
        setCurrentFrame(backwards ? count - 1 : 0);
    }
}

void KwImage::queueFrameMessage() {
    uint32_t duration = 0;
    // Without a duration for the current frame nothing is queued, and the animation rests there.
    if (rep_ == nullptr ||
        !rep_->getFrameDuration(uint32_t(std::max<int16_t>(current_frame_, 0)), duration))
        return;
    frame_timer_pending_ = true;
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_internal, duration);
}

void KwImage::queueSelectionTick() {
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_internal, Kwmovespeed);
}

uint32_t KwImage::timer(KwNameRef name, KwParameter* parameters) {
    if (KwNameIsEqualTo(name, KwN_internal2) && isMagnified()) {
        magnifyTick();
        return 0;
    }
    if (!KwNameIsEqualTo(name, KwN_internal))
        return KwCardControl::timer(name, parameters);
    // The paint selection's marching dashes take the message while one is shown; they stop
    // once it is put down.
    if (getState(kKwImageStateSelectionShown)) {
        KwEditableImageRep* rep = editableRep();
        if (rep == nullptr || !rep->hasSelection()) {
            setState(false, kKwImageStateSelectionShown);
            return 0;
        }
        Kwmagnifyphase = uint8_t((Kwmagnifyphase + 1) % 8);
        KwRectangle r = getRect();
        KwRectangle dashes = KwRectangleOffset(rep->getSelectionRect(), r.x, r.y);
        layerRedrawRect(dashes);
        redrawMagnified(dashes);
        queueSelectionTick();
        return 0;
    }
    bool shown = isVisible(true) || getReferrerCount() != 0;
    if (!shown || repeats_left_ == 0 || rep_ == nullptr || rep_->getFrameCount() < 2)
        return 0;
    frame_timer_pending_ = false;
    advanceFrame();
    if (repeats_left_ != 0)
        queueFrameMessage();
    return 0;
}
