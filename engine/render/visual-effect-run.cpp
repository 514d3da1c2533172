// Playing the queued visual effects on a stack's window, and the window images they need.
#include "render/visual-effect-run.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/stack-services.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "objects/visual-effect-queue.h"
#include "render/context.h"
#include "render/stack-view.h"
#include "render/visual-effect-frames.h"
#include "stacks/stack.h"
#include "system/system-interface.h"

#include <algorithm>
#include <cmath>

namespace {
// The window's surface, drawn in device pixels and limited to the effect's area; each frame
// drawn is shown through the display connection.
class KwEffectWindowSurface : public KwEffectContextSurface {
  public:
    KwEffectWindowSurface(KwStack& stack, KwGContextRef context)
        : KwEffectContextSurface(context), stack_(stack) {}
    void flush() override {
        if (Kwdisplayservices.flushStackWindow != nullptr)
            Kwdisplayservices.flushStackWindow(&stack_);
    }

  private:
    KwStack& stack_;
};

// A wait through the display connection until the time (seconds); true when the user
// interrupted it. Without a connection nothing waits, and the effect ends at once.
bool WaitUntil(double when) {
    double now = KwS_time();
    bool quit = Kwdisplayservices.wait == nullptr ||
                Kwdisplayservices.wait(std::max(when - now, 0.0), false, false);
    bool abort_key =
        Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
    return quit || abort_key;
}

// The frames of one effect from t = 0 to t = d, each drawn when its time has come; the window's
// opacity follows from old to new on the way.
void Animate(KwEffectSurface& surface, KwStackView& view, KwEffectFrame frame, uint8_t old_opacity,
             uint8_t new_opacity, bool& x_aborted) {
    bool fading = old_opacity != new_opacity;
    double start = -1;
    for (frame.t = 0;; ) {
        KwVisualEffectDrawFrame(surface, frame);
        surface.flush();
        if (fading)
            view.setWindowOpacity(uint8_t(
                int32_t(old_opacity) +
                int32_t(double(frame.t) / frame.d * (int32_t(new_opacity) - old_opacity))));
        if (start < 0)
            start = KwS_time();
        if (frame.t >= frame.d)
            return;
        // Time only goes forward, by a millisecond at least, even when a wait ended early.
        auto elapsed = uint32_t(std::min(std::ceil((KwS_time() - start) * 1000), double(frame.d)));
        frame.t = std::min(std::max(elapsed, frame.t + 1), frame.d);
        if (x_aborted || WaitUntil(start + frame.t / 1000.0)) {
            x_aborted = true;
            frame.t = frame.d;
        }
    }
}
} // namespace

// --- the view's images ---

KwGImageRef KwStackView::takeEffectSnapshot() {
    KwGImageRef image = effect_snapshot_;
    effect_snapshot_ = nullptr;
    return image;
}

void KwStackView::setEffectSnapshot(KwGImageRef image) {
    if (effect_snapshot_ != nullptr)
        KwGImageRelease(effect_snapshot_);
    effect_snapshot_ = image;
}

KwGIntegerRectangle KwStackView::getEffectArea(KwRectangle rect) const {
    // The card without the part that scrolled away under the menu bar.
    KwRectangle card = stack_.getCardRect();
    int32_t scroll = stack_.getVerticalScroll();
    card.y = int16_t(card.y + scroll);
    card.height = uint16_t(std::max(int32_t(card.height) - scroll, 0));
    KwRectangle view = KwRectangleApplyAffineTransform(KwRectangleIntersect(card, rect),
                                                       getContentTransform());
    view = KwRectangleIntersect(view, KwRectangleMake(0, 0, view_rect_.width, view_rect_.height));
    if (KwRectangleIsEmpty(view))
        return KwGIntegerRectangleMake(0, 0, 0, 0);
    return KwGRectangleGetIntegerBounds(KwGRectangleApplyAffineTransform(
        KwGRectangleFromRectangle(view), KwGAffineTransformMakeScale(content_scale_, content_scale_)));
}

bool KwStackView::renderEffectImage(KwGIntegerRectangle area, int32_t target,
                                    KwGImageRef& r_image) {
    r_image = nullptr;
    KwGContextRef gcontext = nullptr;
    if (area.width == 0 || area.height == 0 ||
        !KwGContextCreate(area.width, area.height, false, gcontext))
        return false;
    KwGContextTranslateCTM(gcontext, -float(area.x), -float(area.y));
    KwGContextScaleCTM(gcontext, content_scale_, content_scale_);
    // The area in view coordinates, which renderInto maps onto the card.
    KwGRectangle logical = KwGRectangleApplyAffineTransform(
        {float(area.x), float(area.y), float(area.width), float(area.height)},
        KwGAffineTransformMakeScale(1 / content_scale_, 1 / content_scale_));
    KwGContextClipToRect(gcontext, logical);
    auto fill = [&](float level, KwGBlendMode mode) {
        KwGContextSetBlendMode(gcontext, mode);
        KwGContextSetFillRGBAColor(gcontext, level, level, level, 1);
        KwGContextAddRectangle(gcontext, logical.x, logical.y, logical.width, logical.height);
        KwGContextFill(gcontext);
    };
    switch (target) {
    case kKwVisualEffectBlack:
        fill(0, kKwGBlendModeSourceOver);
        break;
    case kKwVisualEffectGray:
        fill(0.5f, kKwGBlendModeSourceOver);
        break;
    case kKwVisualEffectWhite:
        fill(1, kKwGBlendModeSourceOver);
        break;
    default: {
        // Whole pixels that cover the area, its partly covered far column and row included.
        int32_t left = int32_t(std::floor(logical.x)), top = int32_t(std::floor(logical.y));
        renderInto(gcontext,
                   KwRectangleMake(left, top,
                                   int32_t(std::ceil(logical.x + logical.width)) - left,
                                   int32_t(std::ceil(logical.y + logical.height)) - top));
        if (target == kKwVisualEffectInverse)
            fill(1, kKwGBlendModeDifference);
        break;
    }
    }
    bool made = KwGContextIsValid(gcontext) && KwGContextCopyImage(gcontext, r_image);
    KwGContextRelease(gcontext);
    return made;
}

void KwStackView::snapshotForEffect(KwRectangle rect) {
    releaseEffectSnapshot();
    if (!stack_.showsCard())
        return;
    KwGImageRef image = nullptr;
    if (renderEffectImage(getEffectArea(rect), kKwVisualEffectCard, image))
        setEffectSnapshot(image);
}

void KwStackView::playVisualEffects(KwRectangle rect, bool& r_aborted) {
    KwVisualEffectRun(stack_, rect, r_aborted);
}

// --- the run ---

void KwVisualEffectRun(KwStack& stack, KwRectangle rect, bool& r_aborted) {
    r_aborted = false;
    KwPendingEffect* effects = KwPendingEffectsTake();
    auto* view = static_cast<KwStackView*>(stack.peekView());
    KwGImageRef start = view != nullptr ? view->takeEffectSnapshot() : nullptr;
    const KwGRaster& window = view != nullptr ? view->prepareSurface() : KwGRaster{};
    KwGIntegerRectangle area =
        view != nullptr ? view->getEffectArea(rect) : KwGIntegerRectangleMake(0, 0, 0, 0);
    KwGContextRef gcontext = nullptr;
    if (!stack.isOpen() || start == nullptr || window.pixels == nullptr || area.width == 0 ||
        area.height == 0 || KwGImageGetWidth(start) != area.width ||
        KwGImageGetHeight(start) != area.height ||
        !KwGContextCreateWithRaster(window, gcontext)) {
        if (start != nullptr)
            KwGImageRelease(start);
        KwPendingEffectsFree(effects);
        return;
    }
    view->setPlayingEffect(true);
    bool saved_lock = Kwlockmessages;
    Kwlockmessages = true;
    KwGContextClipToRect(gcontext, {float(area.x), float(area.y), float(area.width),
                                    float(area.height)});
    KwEffectWindowSurface surface(stack, gcontext);
    KwRedrawLockScreen();
    uint8_t old_opacity = view->getWindowOpacity();
    uint8_t new_opacity = view->getBlendOpacity();
    for (KwPendingEffect* effect = effects; effect != nullptr; effect = effect->next) {
        KwEffectFrame frame = {start, nullptr, effect->type, effect->direction,
                               {area.x, area.y, int32_t(area.width), int32_t(area.height)}, 0,
                               KwVisualEffectDuration(effect->type, effect->speed, Kweffectrate)};
        // Plain, and kinds that draw no frames here, change at once.
        bool plain = !KwVisualEffectHasRenderer(effect->type);
        if (!plain && !view->renderEffectImage(area, effect->image, frame.end))
            frame.end = nullptr;
        KwVisualEffectDrawStart(surface, frame);
        if (effect->sound != nullptr && Kwstackservices.playEffectSound != nullptr)
            Kwstackservices.playEffectSound(&stack, effect->sound);
        // An interruption here drops this effect and those after it.
        if (WaitUntil(KwS_time() + Kwsyncrate / 1000.0)) {
            r_aborted = true;
            if (frame.end != nullptr)
                KwGImageRelease(frame.end);
            break;
        }
        if ((!plain && frame.end != nullptr) || old_opacity != new_opacity)
            Animate(surface, *view, frame, old_opacity, new_opacity, r_aborted);
        old_opacity = new_opacity;
        // The end of this effect is where the next one starts.
        if (frame.end != nullptr) {
            KwGImageRelease(start);
            start = frame.end;
        }
    }
    KwPendingEffectsFree(effects);
    KwGContextRelease(gcontext);
    view->setEffectSnapshot(start);
    KwInterfaceUnlockScreen();
    Kwlockmessages = saved_lock;
    view->setPlayingEffect(false);
    view->setWindowOpacity(new_opacity);
    stack.dirtyRect(rect);
}
