// The tile cache: a stack's rendered tiles kept between frames, and the compositors that put them
// on its surface.
#pragma once

#include "graphics.h"

#include <cstdint>

struct KwTileCache;

// Draws a layer's pixels for the rectangle (device pixels for scenery, the sprite's own content
// coordinates for a sprite) into the library context; false fails the frame.
typedef bool (*KwTileCacheRenderer)(void* context, KwGContextRef gcontext,
                                    const KwGIntegerRectangle& rectangle);

// One layer of a frame, submitted topmost first. The id is 0 for a layer the cache does not know
// yet; the cache writes the layer's id back.
struct KwTileCacheLayer {
    uint32_t id;
    KwGIntegerRectangle region; // device pixels
    bool is_opaque;
    KwGIntegerRectangle clip; // device pixels outside which nothing of the layer shows
    uint8_t opacity;
    uint8_t ink;
    KwTileCacheRenderer renderer;
    void* renderer_context;
};

// The pixels a compositor draws on: the window's surface, or an offscreen one.
class KwTileCacheSurface {
  public:
    virtual ~KwTileCacheSurface() = default;
    // The pixels of the area (premultiplied, 0xAARRGGBB words); the raster's first pixel is the
    // area's top-left.
    virtual bool lock(const KwGIntegerRectangle& area, KwGRaster& r_raster) = 0;
    virtual void unlock() = 0;
};

// A compositor owns the tiles' pixel memory and puts tiles on a surface. A missing callback is
// skipped, or fails where a result is needed.
struct KwTileCacheCompositor {
    void* context;
    void (*cleanup)(void* context);
    void (*flush)(void* context);
    bool (*begin_tiling)(void* context);
    bool (*end_tiling)(void* context);
    bool (*allocate_tile)(void* context, int32_t size, const void* pixels, uint32_t stride,
                          uintptr_t& r_handle);
    void (*deallocate_tile)(void* context, uintptr_t handle);
    bool (*begin_frame)(void* context, KwTileCacheSurface* surface, KwGRegionRef dirty);
    void (*end_frame)(void* context, KwTileCacheSurface* surface);
    bool (*begin_layer)(void* context, const KwGIntegerRectangle& clip, uint32_t opacity,
                        uint32_t ink);
    bool (*end_layer)(void* context);
    bool (*composite_tile)(void* context, int32_t x, int32_t y, uintptr_t handle);
    bool (*composite_rect)(void* context, int32_t x, int32_t y, uint32_t color);
    bool (*begin_snapshot)(void* context, const KwGIntegerRectangle& area, KwGRaster& r_raster);
    bool (*end_snapshot)(void* context, const KwGIntegerRectangle& area, KwGRaster& raster);
};

enum : uint32_t {
    kKwTileCacheCompositorNone = 0,
    kKwTileCacheCompositorSoftware = 1,
};

// A new cache is valid with no compositor; false only when memory runs out.
bool KwTileCacheCreate(int32_t tile_size, uint32_t cache_limit, KwTileCache*& r_cache);
void KwTileCacheDestroy(KwTileCache* cache);

// Drops every tile and sprite; the cache is valid and flushed afterwards.
void KwTileCacheFlush(KwTileCache* cache);
// Releases the tiles the last frame did not use.
void KwTileCacheCompact(KwTileCache* cache);
void KwTileCacheDeactivate(KwTileCache* cache);
void KwTileCacheReconfigure(KwTileCache* cache);

bool KwTileCacheIsValid(const KwTileCache* cache);
bool KwTileCacheWasFlushed(const KwTileCache* cache);
int32_t KwTileCacheGetTileSize(const KwTileCache* cache);
uint32_t KwTileCacheGetCacheLimit(const KwTileCache* cache);
uint32_t KwTileCacheGetCacheUsed(const KwTileCache* cache);
uint32_t KwTileCacheGetCompositorType(const KwTileCache* cache);
KwGIntegerRectangle KwTileCacheGetViewport(const KwTileCache* cache);
bool KwTileCacheIsCompositorTypeSupported(uint32_t type);

void KwTileCacheSetTileSize(KwTileCache* cache, int32_t size);
void KwTileCacheSetViewport(KwTileCache* cache, const KwGIntegerRectangle& viewport);
void KwTileCacheSetCacheLimit(KwTileCache* cache, uint32_t limit);
void KwTileCacheSetCompositorType(KwTileCache* cache, uint32_t type);

// A frame: begin, the layers topmost first, end. Nothing happens while the cache is not valid.
void KwTileCacheBeginFrame(KwTileCache* cache);
void KwTileCacheEndFrame(KwTileCache* cache);
void KwTileCacheRenderScenery(KwTileCache* cache, KwTileCacheLayer& x_layer);
void KwTileCacheRenderSprite(KwTileCache* cache, KwTileCacheLayer& x_layer);

// Scenery tiles over the device rectangle that hold the layer (or, inserting, that span the
// boundary below it) are dropped.
void KwTileCacheInsertScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect);
void KwTileCacheRemoveScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect);
void KwTileCacheReshapeScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& old_rect,
                               const KwGIntegerRectangle& new_rect);
void KwTileCacheUpdateScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect);
// The rectangle is in the sprite's content coordinates.
void KwTileCacheUpdateSprite(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect);
void KwTileCacheRemoveSprite(KwTileCache* cache, uint32_t id);
void KwTileCacheScrollSprite(KwTileCache* cache, uint32_t id, int32_t dx, int32_t dy);

// Puts the last frame on the surface over the dirty region.
bool KwTileCacheComposite(KwTileCache* cache, KwTileCacheSurface* surface, KwGRegionRef dirty);
// Needs a compositor with snapshots (the software compositor has none).
bool KwTileCacheSnapshot(KwTileCache* cache, const KwGIntegerRectangle& area, KwGImageRef& r_image);

// The software compositor's callbacks over the cache.
bool KwTileCacheCreateSoftwareCompositor(KwTileCache* cache, KwTileCacheCompositor& r_compositor);
