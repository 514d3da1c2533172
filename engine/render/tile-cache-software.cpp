// The software compositor: tiles in plain memory, blended onto the surface's locked pixels with
// the pixel combiners.
#include "render/tile-cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Draws the tile cache's output in main memory: it stores tiles as malloc blocks and combines them
// with the pixels of a locked surface. Creation fills the compositor table with captureless
// functions that get this struct back through the context pointer. In a frame, begin_frame locks
// the surface and sets clip, combiner and opacity, begin_layer narrows them for one sprite layer,
// and end_layer restores them. Both composite functions end in Blend, which reads that state, so
// they are meaningful only between begin_frame and end_frame.
struct SoftwareCompositor {
    explicit SoftwareCompositor(KwTileCache* owner) : cache(owner) {}
    KwTileCache* cache;
    int32_t tile_size = 0;
    KwTileCacheSurface* surface = nullptr;
    KwGIntegerRectangle frame = {0, 0, 0, 0};
    KwGRaster raster = {};
    KwGIntegerRectangle clip = {0, 0, 0, 0};
    KwCombiner combiner = nullptr;
    uint32_t opacity = 255;
    std::vector<uint32_t> row; // one tile row of the colour last filled
    uint32_t row_color = 0;
};

// The surface is a window: opaque, so the combiners for opaque destinations serve it.
KwCombiner CombinerForInk(uint32_t ink) {
    // Ink numbers from 50 up take entry 3, the same one begin_frame and end_layer select for
    // scenery.
    return KwCombinerTable[kKwCombinerOpaqueDestination + (ink < 50 ? ink : 3)];
}

// Brings a far-reaching region into 16-bit range: x = -40000 becomes -32768 and a width of 70000
// becomes 65535.
KwGIntegerRectangle ClampRect(const KwGIntegerRectangle& r) {
    return KwGIntegerRectangleMake(std::clamp(r.x, int32_t(INT16_MIN), int32_t(INT16_MAX)),
                                   std::clamp(r.y, int32_t(INT16_MIN), int32_t(INT16_MAX)),
                                   std::min(r.width, uint32_t(UINT16_MAX)),
                                   std::min(r.height, uint32_t(UINT16_MAX)));
}

SoftwareCompositor& Self(void* context) {
    return *static_cast<SoftwareCompositor*>(context);
}

// Blends size-wide rows from the source over the part of the tile square at (x, y) inside the
// clip; source_stride 0 repeats one row.
bool Blend(SoftwareCompositor& self, int32_t x, int32_t y, const uint32_t* source,
           uint32_t source_stride) {
    KwGIntegerRectangle square = KwGIntegerRectangleMake(x, y, self.tile_size, self.tile_size);
    KwGIntegerRectangle part = KwGIntegerRectangleIntersection(square, self.clip);
    if (part.width == 0 || part.height == 0 || self.combiner == nullptr)
        return true;
    // The part lies inside the square, so these offsets are not negative. A 32-pixel tile at x =
    // -10 under a clip starting at 0 gives part.x = 0 and width 22, and reading starts 10 pixels
    // into each row. With stride 0 the row term vanishes.
    const uint32_t* from = source + (source_stride / 4) * size_t(part.y - y) + (part.x - x);
    // The locked raster's first pixel stands for the frame's top-left corner, hence the
    // subtraction of the frame's origin.
    auto* to = static_cast<uint32_t*>(self.raster.pixels) +
               size_t(part.y - self.frame.y) * (self.raster.stride / 4) + (part.x - self.frame.x);
    self.combiner(to, int32_t(self.raster.stride), from, source_stride, part.width, part.height,
                  self.opacity);
    return true;
}

} // namespace

bool KwTileCacheCreateSoftwareCompositor(KwTileCache* cache, KwTileCacheCompositor& r_compositor) {
    auto* self = new (std::nothrow) SoftwareCompositor(cache);
    if (self == nullptr)
        return false;
    // Entries not set below stay null; the cache tests flush, begin_tiling, end_tiling and the
    // snapshot pair for null before it calls them.
    r_compositor = {};
    r_compositor.context = self;
    r_compositor.cleanup = [](void* context) { delete &Self(context); };
    r_compositor.allocate_tile = [](void*, int32_t size, const void* pixels, uint32_t stride,
                                    uintptr_t& r_handle) {
        auto* block = static_cast<uint8_t*>(malloc(size_t(size) * size * 4));
        if (block == nullptr)
            return false;
        // Rows are packed to size * 4 bytes whatever the source stride; composite_tile relies on
        // that stride.
        for (int32_t row = 0; row < size; row++)
            memcpy(block + size_t(row) * size * 4, static_cast<const uint8_t*>(pixels) + row * stride,
                   size_t(size) * 4);
        r_handle = reinterpret_cast<uintptr_t>(block);
        return true;
    };
    r_compositor.deallocate_tile = [](void*, uintptr_t handle) {
        free(reinterpret_cast<void*>(handle));
    };
    r_compositor.begin_frame = [](void* context, KwTileCacheSurface* surface, KwGRegionRef dirty) {
        SoftwareCompositor& self = Self(context);
        KwGIntegerRectangle bounds = ClampRect(KwGRegionGetBounds(dirty));
        if (surface == nullptr || !surface->lock(bounds, self.raster))
            return false;
        self.surface = surface;
        // The tile size may differ from the last frame's, so the colour row has to be built again
        // at the new length.
        self.row.clear();
        self.tile_size = KwTileCacheGetTileSize(self.cache);
        self.frame = self.clip = bounds;
        self.combiner = CombinerForInk(3);
        self.opacity = 255;
        return true;
    };
    r_compositor.end_frame = [](void* context, KwTileCacheSurface* surface) {
        SoftwareCompositor& self = Self(context);
        if (surface != nullptr)
            surface->unlock();
        self.surface = nullptr;
    };
    r_compositor.begin_layer = [](void* context, const KwGIntegerRectangle& clip, uint32_t opacity,
                                  uint32_t ink) {
        SoftwareCompositor& self = Self(context);
        self.clip = KwGIntegerRectangleIntersection(self.frame, clip);
        self.opacity = opacity;
        self.combiner = CombinerForInk(ink);
        return true;
    };
    r_compositor.end_layer = [](void* context) {
        SoftwareCompositor& self = Self(context);
        // Scenery tiles that follow a sprite layer need the whole frame again, not the sprite's
        // clip.
        self.clip = self.frame;
        self.opacity = 255;
        self.combiner = CombinerForInk(3);
        return true;
    };
    r_compositor.composite_tile = [](void* context, int32_t x, int32_t y, uintptr_t handle) {
        SoftwareCompositor& self = Self(context);
        return Blend(self, x, y, reinterpret_cast<const uint32_t*>(handle),
                     uint32_t(self.tile_size) * 4);
    };
    r_compositor.composite_rect = [](void* context, int32_t x, int32_t y, uint32_t color) {
        SoftwareCompositor& self = Self(context);
        // The row outlives the call, so successive solid tiles of one colour need no refill.
        if (self.row.empty()) {
            try {
                self.row.assign(size_t(self.tile_size), color);
            } catch (const std::bad_alloc&) {
                return false;
            }
            self.row_color = color;
        } else if (self.row_color != color) {
            std::fill(self.row.begin(), self.row.end(), color);
            self.row_color = color;
        }
        return Blend(self, x, y, self.row.data(), 0);
    };
    return true;
}
