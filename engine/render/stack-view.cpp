// The stack's view: its transforms, full-screen fitting, dirty region, tile cache and the
// per-stack update that the screen update drives.
#include "render/stack-view.h"

#include "base/display-services.h"
#include "base/pending-updates.h"
#include "base/stack-window-services.h"
#include "objects/object-pool.h"
#include "objects/redraw.h"
#include "render/card-render.h"
#include "render/graphics-context.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Maps a stack's card to its window's pixels and keeps that picture current. Coordinates pass
// through three spaces: card, view (scaled, fitted to the screen and scrolled) and device (view
// times the content scale). Changes of rectangle, scale or full-screen state go through
// recompute(), which dirties the view when its transform or visible area changes. Dirty rectangles
// gather in view units and schedule an update. KwRedrawUpdateScreen() then walks the views, and
// applyUpdates() sizes the surface, refreshes the tile cache if there is one and paints the dirty
// region.
constexpr int32_t kDefaultTileSize = 32;
// The two ways of turning the cache on start with different limits, 32 MB and 4 MB. Each counts
// only when the cache is created; ensureCache() leaves an existing one as it is.
constexpr uint32_t kAcceleratedCacheLimit = 32 * 1024 * 1024;
constexpr uint32_t kCompositorCacheLimit = 4 * 1024 * 1024;

// In order of creation. The constructor adds a view and the destructor removes it, so a pointer
// found here is still alive.
std::vector<KwStackView*> Kwstackviews;

// Indexed by mode number, so the order must follow the mode constants. Entry 0 is null, which is
// why the search by name starts at 1.
const char* const kModeNames[] = {nullptr,     "",        "exactFit", "letterbox",
                                  "noBorder", "noScale", "showAll"};

KwGAffineTransform Identity() {
    return KwGAffineTransformMakeIdentity();
}

bool SameTransform(const KwGAffineTransform& a, const KwGAffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameRect(KwRectangle a, KwRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Each edge rounded to the nearest integer (halves away from zero), then clamped to 16 bits.
KwRectangle RoundRect(const KwGRectangle& r) {
    double left = std::round(double(r.x)), top = std::round(double(r.y));
    // The size comes from the rounded edges, not from rounding the width, so neighbours that share
    // an edge still meet. With x 0.4 and width 1.2 the edges 0.4 and 1.6 become 0 and 2, a width
    // of 2.
    double right = std::round(double(r.x) + r.width), bottom = std::round(double(r.y) + r.height);
    auto clamp = [](double v) { return int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); };
    return KwRectangleMake(clamp(left), clamp(top), clamp(right - left), clamp(bottom - top));
}

// The largest rectangle of whole pixels inside.
KwRectangle InnerRect(const KwGRectangle& r) {
    double left = std::ceil(double(r.x)), top = std::ceil(double(r.y));
    // With x 0.5 and width 3 the edges become 1 and 3, a width of 2. A rectangle holding no whole
    // pixel can give right below left, hence the floor of 0 on the sizes.
    double right = std::floor(double(r.x) + r.width), bottom = std::floor(double(r.y) + r.height);
    return KwRectangleMake(int32_t(left), int32_t(top), int32_t(std::max(right - left, 0.0)),
                           int32_t(std::max(bottom - top, 0.0)));
}

void FillBlack(KwGContextRef gcontext, const KwGRectangle& rect) {
    KwGContextSetFillRGBAColor(gcontext, 0, 0, 0, 1);
    KwGContextAddRectangle(gcontext, rect.x, rect.y, rect.width, rect.height);
    KwGContextFill(gcontext);
}

// The stack's background layer: opaque black under everything.
bool RenderBackground(void*, KwGContextRef gcontext, const KwGIntegerRectangle& rect) {
    FillBlack(gcontext, {float(rect.x), float(rect.y), float(rect.width), float(rect.height)});
    return true;
}

} // namespace

bool KwStackFullscreenModeFromName(const char* name, int32_t& r_mode) {
    for (int32_t mode = 1; mode <= kKwFullscreenModeShowAll; mode++)
        if (strcasecmp(name, kModeNames[mode]) == 0) {
            r_mode = mode;
            return true;
        }
    return false;
}

const char* KwStackFullscreenModeName(int32_t mode) {
    return mode >= 0 && mode <= kKwFullscreenModeShowAll ? kModeNames[mode] : nullptr;
}

KwGAffineTransform KwStackFullscreenModeTransform(int32_t mode, float width, float height,
                                                  KwRectangle screen) {
    // An empty content has no scale to fit, and dividing by its size would give infinities.
    if (width <= 0 || height <= 0)
        return Identity();
    float sx = screen.width / width, sy = screen.height / height;
    // Moves the content's centre to the origin, scales there, then moves it to the middle of the
    // screen, so the spare or cropped space is equal on both sides.
    auto centred = [&](float s) {
        KwGAffineTransform t = KwGAffineTransformMakeTranslation(-width / 2, -height / 2);
        t = KwGAffineTransformPostScale(t, s, s);
        return KwGAffineTransformPostTranslate(t, screen.width / 2.0f, screen.height / 2.0f);
    };
    switch (mode) {
    case kKwFullscreenModeExactFit:
        return KwGAffineTransformMakeScale(sx, sy);
    case kKwFullscreenModeLetterbox:
    case kKwFullscreenModeShowAll:
        // The smaller scale shows the whole content. 800 by 600 on 1920 by 1080 has scales 2.4 and
        // 1.8; 1.8 gives 1440 by 1080, with bars of 240 at left and right.
        return centred(std::min(sx, sy));
    case kKwFullscreenModeNoBorder:
        // The larger scale fills the screen and crops the rest. In the same case 2.4 gives 1920 by
        // 1440, losing 180 at top and bottom.
        return centred(std::max(sx, sy));
    case kKwFullscreenModeNoScale: {
        KwRectangle content = KwRectangleMake(0, 0, int32_t(width), int32_t(height));
        // Placed in whole pixels so that unscaled content stays sharp. The screen's origin is
        // taken off because view coordinates start at 0, 0.
        KwRectangle placed = KwRectangleCenterSize(screen, content);
        return KwGAffineTransformMakeTranslation(float(placed.x - screen.x),
                                                 float(placed.y - screen.y));
    }
    default:
        return Identity();
    }
}

KwPoint KwPointApplyTransformClamped(int32_t x, int32_t y, const KwGAffineTransform& transform) {
    KwGPoint p = KwGPointApplyAffineTransform({float(x), float(y)}, transform);
    auto clamp = [](float v) {
        // Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3; a result of 40000 stops at
        // 32767 instead of wrapping.
        return int16_t(std::clamp(std::trunc(double(v)), double(INT16_MIN), double(INT16_MAX)));
    };
    return {clamp(p.x), clamp(p.y)};
}

// --- the surface ---

KwStackSurface::~KwStackSurface() {
    free(raster_.pixels);
}

bool KwStackSurface::setSize(uint32_t width, uint32_t height) {
    // An unchanged size keeps the pixels, so this can be called before each paint at no cost. A
    // changed size starts again in opaque black, and the caller has to repaint the whole view.
    if (width == raster_.width && height == raster_.height)
        return true;
    void* pixels = nullptr;
    if (width != 0 && height != 0) {
        // The new buffer is obtained before the old one is freed, so a failure leaves the surface
        // as it was. The size_t cast keeps the product from overflowing 32 bits.
        pixels = malloc(size_t(width) * height * 4);
        if (pixels == nullptr)
            return false;
        std::fill_n(static_cast<uint32_t*>(pixels), size_t(width) * height, 0xff000000);
    }
    free(raster_.pixels);
    raster_ = {kKwGRasterFormatPremultipliedARGB, width, height, width * 4, pixels};
    return true;
}

bool KwStackSurface::lock(const KwGIntegerRectangle& area, KwGRaster& r_raster) {
    KwGIntegerRectangle whole = KwGIntegerRectangleMake(0, 0, raster_.width, raster_.height);
    KwGIntegerRectangle part = KwGIntegerRectangleIntersection(area, whole);
    // An area that reaches outside the surface is refused, not trimmed, so the caller gets exactly
    // the size it asked for or nothing.
    if (raster_.pixels == nullptr || part.x != area.x || part.y != area.y ||
        part.width != area.width || part.height != area.height)
        return false;
    // The result points into the surface and keeps its stride; a later setSize() makes it stale.
    // On a surface 100 wide the stride is 400, so an area at 10, 2 starts at byte 2 * 400 + 10 * 4
    // = 840.
    r_raster = {raster_.format, area.width, area.height, raster_.stride,
                static_cast<uint8_t*>(raster_.pixels) + size_t(area.y) * raster_.stride +
                    size_t(area.x) * 4};
    return true;
}

// --- the view ---

KwStackView::KwStackView(KwStack& stack) : stack_(stack) {
    Kwstackviews.push_back(this);
    // Must come before recompute(), which works from the requested rectangle.
    requested_rect_ = stack.getRect();
    recompute(false);
}

KwStackView::~KwStackView() {
    Kwstackviews.erase(std::remove(Kwstackviews.begin(), Kwstackviews.end(), this),
                       Kwstackviews.end());
    KwTileCacheDestroy(cache_);
    KwRegionDestroy(dirty_);
    releaseEffectSnapshot();
}

const std::vector<KwStackView*>& KwStackView::all() {
    return Kwstackviews;
}

KwStackView* KwStackGetView(KwStack& stack) {
    return static_cast<KwStackView*>(stack.getView());
}

bool KwStackView::hasWindow() const {
    return stack_.isOpen();
}

bool KwStackView::isFullscreen() const {
    return fullscreen_;
}

KwRectangle KwStackView::getScreenRect() const {
    // The view's own screen comes first, then the display layer's first screen, then a fixed size,
    // so full-screen fitting has a size to work with even when no display answers.
    if (screen_.width != 0 && screen_.height != 0)
        return screen_;
    KwRectangle screen = {0, 0, 0, 0};
    if (Kwdisplayservices.getFirstScreenRect != nullptr &&
        Kwdisplayservices.getFirstScreenRect(false, false, screen))
        return screen;
    return KwRectangleMake(0, 0, 1024, 768);
}

uint32_t KwStackView::getCompositorType() const {
    return cache_ != nullptr ? KwTileCacheGetCompositorType(cache_) : 0;
}
uint32_t KwStackView::getCompositorCacheLimit() const {
    return cache_ != nullptr ? KwTileCacheGetCacheLimit(cache_) : 0;
}
int32_t KwStackView::getCompositorTileSize() const {
    return cache_ != nullptr ? KwTileCacheGetTileSize(cache_) : 0;
}

void KwStackView::computeView(KwRectangle rect, KwRectangle& r_stack_rect,
                              KwRectangle& r_view_rect, KwGAffineTransform& r_transform) const {
    // The stack's own scale comes first and the full-screen fit works on the scaled size. A 400 by
    // 300 stack at scale 2 is 800 by 600; letterboxed on 1920 by 1080 it is fitted by 1.8, a total
    // of 3.6. Outside full screen the mode stays none, whose transform is the identity, so only
    // the scale remains.
    KwGAffineTransform scale = KwGAffineTransformMakeScale(scale_factor_, scale_factor_);
    KwGRectangle mapped = KwGRectangleApplyAffineTransform(KwGRectangleFromRectangle(rect), scale);
    int32_t mode = kKwFullscreenModeNone;
    if (isFullscreen()) {
        KwRectangle screen = getScreenRect();
        if (fullscreen_mode_ == kKwFullscreenModeEmpty)
            mapped = KwGRectangleFromRectangle(screen);
        else if (fullscreen_mode_ == kKwFullscreenModeNoScale)
            mapped = KwGRectangleFromRectangle(KwRectangleCenterSize(screen, RoundRect(mapped)));
        r_view_rect = screen;
        mode = fullscreen_mode_;
    } else {
        // Rounded inward so that the window has no partly covered edge pixels: 101 at scale 1.5 is
        // 151.5, which from x 0 gives a width of 151.
        r_view_rect = InnerRect(mapped);
    }
    r_stack_rect =
        RoundRect(KwGRectangleApplyAffineTransform(mapped, KwGAffineTransformInvert(scale)));
    KwGIntegerRectangle content = KwGRectangleGetIntegerBounds(mapped);
    r_transform = KwGAffineTransformConcat(
        KwStackFullscreenModeTransform(mode, float(content.width), float(content.height),
                                       r_view_rect),
        scale);
}

void KwStackView::recompute(bool clamp) {
    KwRectangle stack_rect, view_rect;
    KwGAffineTransform transform;
    computeView(requested_rect_, stack_rect, view_rect, transform);
    // Card coordinates start at 0, 0, so the stack's position on the screen plays no part in what
    // is visible.
    KwRectangle content = KwRectangleMake(0, 0, requested_rect_.width, requested_rect_.height);
    KwRectangle visible = KwRectangleApplyAffineTransform(content, transform);
    // Content shown unscaled can be larger than the screen, so its visible part is cut to the
    // view. The showAll mode shares letterbox's scale but is not cut here.
    if (isFullscreen() && (fullscreen_mode_ == kKwFullscreenModeLetterbox ||
                           fullscreen_mode_ == kKwFullscreenModeNoScale))
        visible = KwRectangleIntersect(visible,
                                       KwRectangleMake(0, 0, view_rect.width, view_rect.height));
    // The new values are stored before dirtying, and an unchanged result dirties nothing, so
    // recompute() can be called freely.
    if (!SameRect(visible, visible_content_) || !SameTransform(transform, view_transform_)) {
        visible_content_ = visible;
        view_transform_ = transform;
        dirtyAll();
    }
    // Asked for only by setScaleFactor(), where the window grows or shrinks without the user
    // placing it.
    if (clamp) {
        KwRectangle screen = getScreenRect();
        view_rect = KwRectangleMoveInto(view_rect, screen.x, screen.y, screen.width, screen.height);
    }
    setViewRect(view_rect);
}

void KwStackView::setViewRect(KwRectangle rect) {
    if (SameRect(rect, view_rect_))
        return;
    view_rect_ = rect;
    if (hasWindow())
        applyViewRectToWindow();
    updateViewport();
    if (isFullscreen())
        dirtyAll();
}

void KwStackView::applyViewRectToWindow() {
    // While the screen is locked the window's surface keeps its old size and picture. The flag
    // makes applyUpdates() resize it once updates are allowed.
    if (KwRedrawIsScreenLocked() || !KwRedrawUpdatesAllowed()) {
        window_sync_pending_ = true;
        KwRedrawScheduleUpdate();
        return;
    }
    // The resize below blanks the surface to black, so the whole view has to be painted again.
    dirtyAll();
    surface_.setSize(uint32_t(view_rect_.width * content_scale_),
                     uint32_t(view_rect_.height * content_scale_));
}

void KwStackView::updateViewport() {
    if (cache_ == nullptr)
        return;
    // The cache works in device pixels: a view of 800 by 600 at content scale 2 has a viewport of
    // 1600 by 1200.
    KwGIntegerRectangle viewport = KwGIntegerRectangleTransformBounds(
        KwGIntegerRectangleMake(0, 0, view_rect_.width, view_rect_.height),
        KwGAffineTransformMakeScale(content_scale_, content_scale_));
    KwTileCacheSetViewport(cache_, viewport);
}

KwRectangle KwStackView::setRect(KwRectangle requested) {
    // applyUpdates() compares the stack's rectangle with this one to tell whether the view has
    // fallen behind.
    requested_rect_ = requested;
    recompute(false);
    stack_rect_ = RoundRect(KwGRectangleFromRectangle(requested));
    return stack_rect_;
}

bool KwStackView::isScaledView() const {
    return isFullscreen() && fullscreen_mode_ != kKwFullscreenModeNone &&
           fullscreen_mode_ != kKwFullscreenModeEmpty && fullscreen_mode_ != kKwFullscreenModeNoScale;
}

void KwStackView::followScaling(bool was_scaled) {
    // The caller reads isScaledView() before its change and passes it in, so the stack is
    // refreshed only when scaling really starts or stops. Stacks formatted for printing are left
    // alone.
    if (isScaledView() == was_scaled || stack_.getFlag(kKwStackFlagFormatForPrinting))
        return;
    stack_.refresh();
}

void KwStackView::setFullscreen(bool on) {
    if (on == fullscreen_)
        return;
    bool was_scaled = isScaledView();
    fullscreen_ = on;
    recompute(false);
    followScaling(was_scaled);
}

void KwStackView::setFullscreenMode(int32_t mode) {
    bool was_scaled = isScaledView();
    fullscreen_mode_ = mode;
    recompute(false);
    followScaling(was_scaled);
}

void KwStackView::setScaleFactor(float factor) {
    if (factor == scale_factor_)
        return;
    scale_factor_ = factor;
    recompute(true);
    dirtyAll();
}

void KwStackView::setContentScale(float scale) {
    if (scale == content_scale_)
        return;
    content_scale_ = scale;
    // The tiles were drawn at the old scale and cannot be reused.
    if (cache_ != nullptr)
        KwTileCacheFlush(cache_);
    updateViewport();
    if (hasWindow())
        surface_.setSize(uint32_t(view_rect_.width * content_scale_),
                         uint32_t(view_rect_.height * content_scale_));
    dirtyAll();
}

bool KwStackView::ensureCache(uint32_t limit) {
    // An existing cache counts as success and keeps its own limit.
    if (cache_ != nullptr)
        return true;
    if (!KwTileCacheCreate(kDefaultTileSize, limit, cache_))
        return false;
    // A new cache has not been told the view's size, so it is given here rather than at the next
    // resize.
    updateViewport();
    return true;
}

void KwStackView::setAcceleratedRendering(bool on) {
    if (on) {
        // Turning it on with a cache already there changes nothing, so a compositor chosen through
        // setCompositorType() stays.
        if (cache_ != nullptr || !ensureCache(kAcceleratedCacheLimit))
            return;
        KwTileCacheSetCompositorType(cache_, kKwTileCacheCompositorSoftware);
    } else {
        KwTileCacheDestroy(cache_);
        // The other methods take a non-null cache as usable, so the pointer must not outlive the
        // cache.
        cache_ = nullptr;
    }
    dirtyAll();
}

void KwStackView::setCompositorType(uint32_t type) {
    if (type == kKwTileCacheCompositorNone) {
        KwTileCacheDestroy(cache_);
        cache_ = nullptr;
    } else if (ensureCache(kCompositorCacheLimit)) {
        KwTileCacheSetCompositorType(cache_, type);
    }
    dirtyAll();
}

bool KwStackView::setCompositorTileSize(int32_t size) {
    if (!KwIsValidTileSize(size))
        return false;
    if (cache_ != nullptr) {
        KwTileCacheSetTileSize(cache_, size);
        dirtyAll();
    }
    return true;
}

void KwStackView::setCompositorCacheLimit(uint32_t limit) {
    if (cache_ == nullptr)
        return;
    KwTileCacheSetCacheLimit(cache_, limit);
    dirtyAll();
}

// --- transforms ---

KwGAffineTransform KwStackView::getScrollTransform() const {
    return KwGAffineTransformMakeTranslation(0, -float(stack_.getVerticalScroll()));
}

KwGAffineTransform KwStackView::getContentTransform() const {
    return KwGAffineTransformConcat(view_transform_, getScrollTransform());
}

KwGAffineTransform KwStackView::getDeviceTransform() const {
    return KwGAffineTransformPostScale(getContentTransform(), content_scale_, content_scale_);
}

KwPoint KwStackView::transformPointToView(int32_t x, int32_t y) const {
    return KwPointApplyTransformClamped(x, y, getContentTransform());
}

KwPoint KwStackView::windowToCardPoint(int32_t x, int32_t y) const {
    // The inverse of transformPointToView(), apart from the truncation and clamping each of them
    // applies.
    return KwPointApplyTransformClamped(x, y, KwGAffineTransformInvert(getContentTransform()));
}

KwRectangle KwStackView::getVisibleCardRect() const {
    return KwRectangleApplyAffineTransform(visible_content_,
                                           KwGAffineTransformInvert(getContentTransform()));
}

KwGIntegerRectangle KwStackView::cardToDevice(KwRectangle rect) const {
    // The bounds round outward, so a control at a fractional scale covers its partly filled edge
    // pixels and leaves no stale fringe in the tiles.
    return KwGIntegerRectangleTransformBounds(KwRectangleToGIntegerRectangle(rect),
                                              getDeviceTransform());
}

// --- dirtying ---

void KwStackView::dirtyRect(KwRectangle rect) {
    // Takes view coordinates. A rectangle wholly outside the view is dropped without scheduling an
    // update.
    rect = KwRectangleIntersect(rect, KwRectangleMake(0, 0, view_rect_.width, view_rect_.height));
    if (KwRectangleIsEmpty(rect))
        return;
    // The region is made on first use; until then it is null, which counts as empty.
    if (dirty_ == nullptr && !KwRegionCreate(dirty_))
        return;
    KwRegionIncludeRect(dirty_, rect);
    update_pending_ = true;
    KwRedrawScheduleUpdate();
}

void KwStackView::dirtyAll() {
    dirtyRect(KwRectangleMake(0, 0, view_rect_.width, view_rect_.height));
}

void KwStackView::dirtyCardRect(KwRectangle rect) {
    KwRectangle mapped = KwRectangleApplyAffineTransform(rect, getContentTransform());
    // Cut to the visible content, so a control reaching past it does not cause the full-screen
    // bars to be repainted.
    dirtyRect(KwRectangleIntersect(mapped, visible_content_));
}

void KwStackView::dirtyAllView() {
    // Dirtying alone would let paint() show the same tiles again; flushing the cache as well
    // forces them to be drawn anew.
    dirtyAll();
    if (cache_ != nullptr)
        KwTileCacheFlush(cache_);
}

// --- the tile cache's side of the layer operations ---

void KwStackView::insertScenery(uint32_t id, KwRectangle rect) {
    if (cache_ != nullptr)
        KwTileCacheInsertScenery(cache_, id, cardToDevice(rect));
}
void KwStackView::removeScenery(uint32_t id, KwRectangle rect) {
    if (cache_ != nullptr)
        KwTileCacheRemoveScenery(cache_, id, cardToDevice(rect));
}
void KwStackView::reshapeScenery(uint32_t id, KwRectangle old_rect, KwRectangle new_rect) {
    if (cache_ != nullptr)
        KwTileCacheReshapeScenery(cache_, id, cardToDevice(old_rect), cardToDevice(new_rect));
}
void KwStackView::updateScenery(uint32_t id, KwRectangle rect) {
    if (cache_ != nullptr)
        KwTileCacheUpdateScenery(cache_, id, cardToDevice(rect));
}
void KwStackView::updateSprite(uint32_t id, KwRectangle rect, int32_t origin_x, int32_t origin_y) {
    if (cache_ == nullptr)
        return;
    KwGIntegerRectangle device = cardToDevice(rect);
    // A sprite's update is given relative to its own origin, in device pixels. At scale 1.5
    // without scroll, a rectangle at x 10 with origin 5 starts at 15, the origin 7.5 floors to 7,
    // and the result is 8.
    KwGPoint origin = KwGPointApplyAffineTransform({float(origin_x), float(origin_y)},
                                                   getDeviceTransform());
    device.x -= int32_t(std::floor(origin.x));
    device.y -= int32_t(std::floor(origin.y));
    KwTileCacheUpdateSprite(cache_, id, device);
}
void KwStackView::updateSpriteSize(uint32_t id, uint16_t width, uint16_t height) {
    if (cache_ == nullptr)
        return;
    KwGAffineTransform linear = getDeviceTransform();
    // Only the size matters here, so the position part of the transform is dropped: 40 by 20 at
    // scale 1.5 updates 0, 0, 60, 30.
    linear.tx = linear.ty = 0;
    KwTileCacheUpdateSprite(cache_, id,
                            KwGIntegerRectangleTransformBounds(
                                KwGIntegerRectangleMake(0, 0, width, height), linear));
}
void KwStackView::removeSprite(uint32_t id) {
    if (cache_ != nullptr)
        KwTileCacheRemoveSprite(cache_, id);
}
void KwStackView::scrollSprite(uint32_t id, int32_t dx, int32_t dy) {
    if (cache_ == nullptr)
        return;
    KwGAffineTransform linear = getDeviceTransform();
    // A scroll is a distance, not a position, so the view's offset must not be added. The result
    // is truncated: 3 at scale 1.5 moves 4 pixels.
    linear.tx = linear.ty = 0;
    KwGPoint delta = KwGPointApplyAffineTransform({float(dx), float(dy)}, linear);
    KwTileCacheScrollSprite(cache_, id, int32_t(delta.x), int32_t(delta.y));
}

// --- updating ---

const KwGRaster& KwStackView::prepareSurface() {
    // Without a window the raster comes back at whatever size it last had, possibly none.
    if (hasWindow())
        surface_.setSize(uint32_t(view_rect_.width * content_scale_),
                         uint32_t(view_rect_.height * content_scale_));
    return surface_.getRaster();
}

void KwStackView::applyUpdates() {
    // The stack's rectangle set since: the view follows it.
    KwRectangle rect = stack_.getRect();
    if (!SameRect(rect, requested_rect_))
        setRect(rect);
    // Left by applyViewRectToWindow() while updates were held back. The update is forced because
    // the resized surface has lost its picture.
    if (window_sync_pending_) {
        if (hasWindow())
            surface_.setSize(uint32_t(view_rect_.width * content_scale_),
                             uint32_t(view_rect_.height * content_scale_));
        update_pending_ = true;
        window_sync_pending_ = false;
    }
    if (!update_pending_)
        return;
    update_pending_ = false;
    if (!hasWindow())
        return;
    surface_.setSize(uint32_t(view_rect_.width * content_scale_),
                     uint32_t(view_rect_.height * content_scale_));
    // The tiles are brought up to date first, since paint() may only composite what they already
    // hold.
    if (cache_ != nullptr)
        render();
    if (!KwRegionIsEmpty(dirty_))
        paint(dirty_);
    KwRegionSetEmpty(dirty_);
}

void KwStackView::render() {
    if (cache_ == nullptr)
        return;
    if (!KwTileCacheIsValid(cache_))
        KwTileCacheFlush(cache_);
    KwTileCacheBeginFrame(cache_);
    // The card's layers go to the cache between the start and end of the frame, with the
    // background after them. A stack without a current card still gets its background.
    if (auto* card = static_cast<KwCard*>(stack_.getCurrentCard()))
        KwCardRender(*card, *this);
    KwTileCacheLayer background = {background_id_,     {0, 0, 8192, 8192}, true,
                                   {0, 0, 8192, 8192},  255,                29,
                                   RenderBackground,    &stack_};
    KwTileCacheRenderScenery(cache_, background);
    // The id is read back after the call, so that one written by the cache is handed in again on
    // the next frame and the background stays the same layer.
    background_id_ = background.id;
    KwTileCacheEndFrame(cache_);
}

// The window's paint: the tile cache when it can serve, else the card drawn afresh.
void KwStackView::paint(KwRegionRef region) {
    KwRegionRef device = nullptr;
    // The region is in view units and the surface in device pixels, so it is scaled, then trimmed
    // to the surface, whose lock() refuses areas that reach outside.
    if (!KwRegionCopyWithTransform(region, KwGAffineTransformMakeScale(content_scale_,
                                                                       content_scale_),
                                   device))
        return;
    KwGIntegerRectangle whole =
        KwGIntegerRectangleMake(0, 0, surface_.getRaster().width, surface_.getRaster().height);
    KwGRegionIntersectRect(device, whole);
    if (!KwRegionIsEmpty(device)) {
        // Drawing afresh covers three cases: no cache, a cache that is not valid, and a composite
        // that fails.
        if (cache_ == nullptr || !KwTileCacheIsValid(cache_) ||
            !KwTileCacheComposite(cache_, &surface_, device)) {
            const KwGRaster& raster = surface_.getRaster();
            KwGContextRef gcontext = nullptr;
            if (KwGContextCreateWithRaster(raster, gcontext)) {
                // The clip is in device pixels, so it has to be set before the scale. After the
                // scale the drawing works in view units, as renderInto() expects.
                KwGContextClipToRegion(gcontext, device);
                KwGContextScaleCTM(gcontext, content_scale_, content_scale_);
                renderInto(gcontext, KwRegionGetBoundingBox(region));
                KwGContextRelease(gcontext);
            }
        }
        if (Kwstackwindowservices.present != nullptr && stack_.getWindow() != nullptr)
            Kwstackwindowservices.present(stack_.getWindow(), KwRegionGetBoundingBox(device));
    }
    KwRegionDestroy(device);
}

void KwStackView::renderInto(KwGContextRef gcontext, KwRectangle dirty) {
    auto* card = static_cast<KwCard*>(stack_.getCurrentCard());
    KwGContextSave(gcontext);
    // In full screen the dirty area may reach the bars round the content. It is blacked out first,
    // then drawing is clipped to the content so that the card cannot spill into the bars. Both
    // steps are in view units and so precede the content transform.
    if (isFullscreen() && !KwRectangleContainsRect(dirty, visible_content_)) {
        FillBlack(gcontext, KwGRectangleFromRectangle(dirty));
        KwGContextClipToRect(gcontext, KwGRectangleFromRectangle(visible_content_));
    }
    KwGContextConcatCTM(gcontext, getContentTransform());
    // The stack draws in card coordinates, so the dirty area is taken back through the inverse
    // transform, with its bounds rounded outward to leave no gap at the edges.
    KwRectangle card_rect =
        KwRectangleApplyAffineTransform(dirty, KwGAffineTransformInvert(getContentTransform()));
    if (card != nullptr) {
        KwGraphicsContext context(gcontext);
        context.setFunction(kKwInkSrcCopy);
        context.setOpacity(255);
        stack_.drawContent(context, card_rect);
    }
    KwGContextRestore(gcontext);
}

void KwStackView::updatePerTurn() {
    if (stack_.getState(kKwStackStateTitleDirty))
        stack_.updateWindowTitle();
    releaseEffectSnapshot();
    if (hasWindow())
        setWindowOpacity(getBlendOpacity());
}

uint8_t KwStackView::getBlendOpacity() const {
    // A blend of 0 to 100 becomes an opacity of 0 to 255, rounded down: 50 gives 127 and 100 gives
    // 255.
    return uint8_t(uint32_t(stack_.getBlendValue()) * 255 / 100);
}

void KwStackView::setWindowOpacity(uint8_t opacity) {
    // This runs at each update, so the last value is remembered to spare the window a call when
    // nothing changed.
    if (opacity == window_opacity_)
        return;
    window_opacity_ = opacity;
    if (Kwstackwindowservices.setOpacity != nullptr && stack_.getWindow() != nullptr)
        Kwstackwindowservices.setOpacity(stack_.getWindow(), opacity);
}

void KwStackView::flushCache() {
    if (cache_ != nullptr)
        KwTileCacheFlush(cache_);
}
void KwStackView::deactivateCache() {
    if (cache_ != nullptr)
        KwTileCacheDeactivate(cache_);
}
void KwStackView::reconfigureCache() {
    if (cache_ != nullptr)
        KwTileCacheReconfigure(cache_);
}
void KwStackView::compactCache() {
    if (cache_ != nullptr)
        KwTileCacheCompact(cache_);
}

// --- the screen update ---

void KwRedrawUpdateScreen(uint32_t mask) {
    // Work is done only if it is both pending and asked for by the mask. The bit is cleared before
    // the drain, so a request made during it is kept for the next turn.
    if ((mask & Kwpendingupdates & kKwPendingUpdateDrainPool) != 0) {
        Kwpendingupdates &= ~kKwPendingUpdateDrainPool;
        KwObjectPoolDrain();
    }
    if ((mask & Kwpendingupdates & kKwPendingUpdateRedraw) == 0)
        return;
    // Cleared even if the screen turns out to be locked; the views keep their dirty regions, but a
    // new update has to be scheduled to show them.
    Kwpendingupdates &= ~kKwPendingUpdateRedraw;
    if (KwRedrawIsScreenLocked() || !KwRedrawScreenNeedsUpdate() || !KwRedrawUpdatesAllowed())
        return;
    // The last made first; over a copy, as an update may open or close stacks.
    std::vector<KwStackView*> views = Kwstackviews;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        // An earlier view's update may have destroyed this one, so the pointer is looked up in the
        // live list before it is followed.
        if (std::find(Kwstackviews.begin(), Kwstackviews.end(), *it) == Kwstackviews.end())
            continue;
        KwStackView& view = **it;
        if (!view.getStack().isOpen())
            continue;
        // Comes before applyUpdates(), so a rectangle changed here is followed and painted in the
        // same pass.
        view.getStack().applyPendingResize();
        view.updatePerTurn();
        view.applyUpdates();
    }
    Kwscreendirty = false;
}
