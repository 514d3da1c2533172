// The stack's view: the mapping from the stack's coordinates onto its window, the window's
// offscreen surface, the dirty region and the tile cache.
#pragma once

#include "objects/stack-base.h"
#include "render/region.h"
#include "render/tile-cache.h"

#include <vector>

class KwStack;
class KwContext;

// The full-screen modes ("fullscreenmode"): how the content fits the screen.
enum KwStackFullscreenMode : int32_t {
    kKwFullscreenModeNone = 0,
    kKwFullscreenModeEmpty = 1, // the window takes the whole screen; no scaling
    kKwFullscreenModeExactFit = 2,
    kKwFullscreenModeLetterbox = 3,
    kKwFullscreenModeNoBorder = 4,
    kKwFullscreenModeNoScale = 5,
    kKwFullscreenModeShowAll = 6,
};

// The mode's name, caseless; false for an unknown name. The empty name is mode 1.
bool KwStackFullscreenModeFromName(const char* name, int32_t& r_mode);
// The name of the mode; null for a mode without a name.
const char* KwStackFullscreenModeName(int32_t mode);
// The transform that fits content of the size into the screen rectangle for the mode.
KwGAffineTransform KwStackFullscreenModeTransform(int32_t mode, float width, float height,
                                                  KwRectangle screen);

// A point through the transform, truncated toward zero and clamped to 16 bits.
KwPoint KwPointApplyTransformClamped(int32_t x, int32_t y, const KwGAffineTransform& transform);

// The window of this build is an offscreen raster of the view's size in device pixels: what a
// platform window would show.
class KwStackSurface : public KwTileCacheSurface {
  public:
    ~KwStackSurface() override;
    // A new size clears the pixels to opaque black; false when memory runs out.
    bool setSize(uint32_t width, uint32_t height);
    const KwGRaster& getRaster() const { return raster_; }
    bool lock(const KwGIntegerRectangle& area, KwGRaster& r_raster) override;
    void unlock() override {}

  private:
    KwGRaster raster_ = {kKwGRasterFormatPremultipliedARGB, 0, 0, 0, nullptr};
};

class KwStackView : public KwStackViewBase {
  public:
    explicit KwStackView(KwStack& stack);
    ~KwStackView() override;
    KwStackView(const KwStackView&) = delete;
    KwStackView& operator=(const KwStackView&) = delete;

    // The view of every stack that has one, for the screen update.
    static const std::vector<KwStackView*>& all();

    // --- what the layers below ask (card coordinates) ---
    void dirtyCardRect(KwRectangle rect) override;
    void dirtyAllView() override;
    bool hasTileCache() const override { return cache_ != nullptr; }
    void insertScenery(uint32_t id, KwRectangle rect) override;
    void removeScenery(uint32_t id, KwRectangle rect) override;
    void reshapeScenery(uint32_t id, KwRectangle old_rect, KwRectangle new_rect) override;
    void updateScenery(uint32_t id, KwRectangle rect) override;
    void updateSprite(uint32_t id, KwRectangle rect, int32_t origin_x, int32_t origin_y) override;
    void updateSpriteSize(uint32_t id, uint16_t width, uint16_t height) override;
    void removeSprite(uint32_t id) override;
    void scrollSprite(uint32_t id, int32_t dx, int32_t dy) override;

    // --- visual effects (visual-effect-run.cpp) ---
    // The window's look of the card rectangle (its part the window shows) is kept as the start
    // image of the next effect; nothing is kept unless the stack shows a card.
    void snapshotForEffect(KwRectangle rect) override;
    void playVisualEffects(KwRectangle rect, bool& r_aborted) override;
    // Held by the view, null when none; taking it leaves the view none.
    KwGImageRef getEffectSnapshot() const { return effect_snapshot_; }
    KwGImageRef takeEffectSnapshot();
    void setEffectSnapshot(KwGImageRef image);
    void releaseEffectSnapshot() { setEffectSnapshot(nullptr); }
    // The device pixels of the card rectangle's part the window shows (empty for none).
    KwGIntegerRectangle getEffectArea(KwRectangle rect) const;
    // The area as the window would show it with the target image (black, gray, white, the card
    // inverted, else the card): an opaque image of the area's size.
    bool renderEffectImage(KwGIntegerRectangle area, int32_t target, KwGImageRef& r_image);
    // The window's surface at the view's size, for drawing outside a redraw; empty while the
    // stack shows no window.
    const KwGRaster& prepareSurface();
    // Set while effects play on the window.
    bool isPlayingEffect() const { return playing_effect_; }
    void setPlayingEffect(bool playing) { playing_effect_ = playing; }
    // The window's opacity, given to the window when it changes.
    void setWindowOpacity(uint8_t opacity);
    // The opacity the stack's blend level asks of its window.
    uint8_t getBlendOpacity() const;

    KwStack& getStack() const { return stack_; }

    // --- queries ---
    bool isFullscreen() const;
    // In full screen with a mode that scales the card.
    bool isScaledView() const override;
    int32_t getFullscreenMode() const override { return fullscreen_mode_; }
    const KwGAffineTransform& getViewTransform() const { return view_transform_; }
    KwRectangle getViewRect() const { return view_rect_; }
    bool getWindowRect(KwRectangle& r_rect) const override {
        r_rect = view_rect_;
        return true;
    }
    KwRectangle getStackRect() const { return stack_rect_; }
    KwRectangle getVisibleContent() const { return visible_content_; }
    float getScaleFactor() const override { return scale_factor_; }
    float getContentScale() const { return content_scale_; }
    KwTileCache* getTileCache() const { return cache_; }
    bool getAcceleratedRendering() const override { return cache_ != nullptr; }
    uint32_t getCompositorType() const override;
    uint32_t getCompositorCacheLimit() const override;
    int32_t getCompositorTileSize() const override;
    bool isUpdatePending() const { return update_pending_; }
    KwRegionRef getDirtyRegion() const { return dirty_; }
    // The screen the view fills in full screen; the display's first screen, or one a test set.
    KwRectangle getScreenRect() const;
    void setScreenRect(KwRectangle screen) { screen_ = screen; }

    // --- the stack's transforms (card to view, device and window) ---
    KwGAffineTransform getScrollTransform() const;
    KwGAffineTransform getContentTransform() const;
    KwGAffineTransform getDeviceTransform() const;
    KwGAffineTransform getWindowTransform() const { return getContentTransform(); }
    KwPoint transformPointToView(int32_t x, int32_t y) const;
    KwPoint windowToCardPoint(int32_t x, int32_t y) const;
    // The part of the card the window shows.
    KwRectangle getVisibleCardRect() const;
    // A card rectangle in device pixels.
    KwGIntegerRectangle cardToDevice(KwRectangle rect) const;

    // --- settings ---
    void setFullscreen(bool on) override;
    void setFullscreenMode(int32_t mode) override;
    void setScaleFactor(float factor) override;
    void setContentScale(float scale);
    void setAcceleratedRendering(bool on) override;
    void setCompositorType(uint32_t type) override;
    bool setCompositorTileSize(int32_t size) override;
    void setCompositorCacheLimit(uint32_t limit) override;
    // The requested rectangle in; the stack rectangle the view settled on out.
    KwRectangle setRect(KwRectangle requested);

    // --- drawing ---
    // The view rectangle (view coordinates) is to be drawn again.
    void dirtyRect(KwRectangle rect);
    void dirtyAll();
    void applyUpdates();
    void render();
    // Draws the card for the view rectangle into the library context, which maps view
    // coordinates to its pixels.
    void renderInto(KwGContextRef gcontext, KwRectangle dirty);
    // The per-turn update: the window opacity follows the stack's blend level.
    void updatePerTurn();
    uint8_t getWindowOpacity() const { return window_opacity_; }
    // What the window shows.
    const KwGRaster& getSurfacePixels() const { return surface_.getRaster(); }
    void flushCache();
    void deactivateCache();
    void reconfigureCache();
    void compactCache();

  private:
    bool hasWindow() const;
    void computeView(KwRectangle rect, KwRectangle& r_stack_rect, KwRectangle& r_view_rect,
                     KwGAffineTransform& r_transform) const;
    void recompute(bool clamp);
    // A full-screen change that starts or ends scaling maps the stack's fonts again (printer
    // fonts while scaled) and lays its text out with them.
    void followScaling(bool was_scaled);
    void setViewRect(KwRectangle rect);
    void applyViewRectToWindow();
    void updateViewport();
    void paint(KwRegionRef region);
    bool ensureCache(uint32_t limit);

    KwStack& stack_;
    bool fullscreen_ = false;
    int32_t fullscreen_mode_ = kKwFullscreenModeEmpty;
    KwRectangle requested_rect_ = {0, 0, 0, 0};
    KwRectangle stack_rect_ = {0, 0, 0, 0};
    KwRectangle view_rect_ = {0, 0, 0, 0};
    KwRectangle visible_content_ = {0, 0, 0, 0};
    KwRectangle screen_ = {0, 0, 0, 0};
    bool update_pending_ = false;
    bool window_sync_pending_ = false;
    KwGAffineTransform view_transform_ = {1, 0, 0, 1, 0, 0};
    KwTileCache* cache_ = nullptr;
    uint32_t background_id_ = 0;
    KwRegionRef dirty_ = nullptr;
    float scale_factor_ = 1;
    float content_scale_ = 1;
    uint8_t window_opacity_ = 255;
    KwStackSurface surface_;
    KwGImageRef effect_snapshot_ = nullptr;
    bool playing_effect_ = false;
};

// The view of the stack, made when missing; null without the render layer's slot filled.
KwStackView* KwStackGetView(KwStack& stack);

// The screen update: frees the deleted objects and brings every open stack's window up to date,
// as the bits of the mask and of Kwpendingupdates allow.
void KwRedrawUpdateScreen(uint32_t mask);
