// The tile cache: scenery flattened into tiles keyed by the range of layers they cover, sprites
// with tiles of their own, and the list of what the compositor draws.
//
// Tiles live in one array addressed by 16-bit indices (0 is never a tile) and are linked into
// three lists through 16-bit links: active (most recently used first), released (waiting to be
// freed at the next frame) and free (records to reuse). The frame grid records, per cell, the
// range of layers submitted over it this frame; a cell is closed once an opaque tile covers it,
// after which deeper layers add nothing there.
#include "render/tile-cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Keeps the flattened pixels of a window's layers between frames, so that an update draws only the
// tiles it lacks. A frame runs from BeginFrame through RenderScenery and RenderSprite, called
// topmost layer first, to EndFrame, which draws the new tiles; Composite then reads the render
// list from its end, bottom layer first. The ids written into the layers in one frame are what the
// caller passes in the next, and changes in between are reported by those ids to the invalidation
// calls. A failure clears kValid, and the frame calls then do nothing until a flush or Reconfigure
// sets it.
constexpr uint32_t kMaxTiles = 65536;
// Paired with first_layer 0 this marks a closed cell. Layer numbers start at 1, so no real range
// begins with 0 and the mark cannot be mistaken for one.
constexpr uint16_t kClosedLast = 0xffff;

// One record serves both kinds of tile, told apart by last_layer. For scenery, x and y are the
// grid cell; for a sprite they are tile coordinates in the sprite's own 8-bit space. The alpha
// class is a provisional value until makeTilePixels replaces it with what the pixels show.
struct Tile {
    uint16_t owner;      // sprite index, or the first (topmost) layer number
    uint16_t last_layer; // 0 for a sprite tile, else the last (bottommost) layer number
    uint16_t next, previous;
    uint8_t x, y;
    uint8_t alpha_class; // 255 opaque, 127 some transparency, 0 nothing to draw
    bool is_solid;
    // Stays 0 on a tile that is not solid until its pixels are stored; freePixels tests for that.
    uintptr_t pixels; // the compositor's handle, or the colour of a solid tile
};

// The offsets give the pixel position of the content's origin inside the sprite's tile space, so
// tile x covers content from x * tile_size - x_offset. The four edges bound the part of that space
// for which the tiles array has slots.
struct Sprite {
    KwTileCacheRenderer renderer; // null: a free slot
    void* renderer_context;
    int32_t x_offset, y_offset;
    uint8_t left, top, right, bottom;
    std::vector<uint16_t> tiles; // (right - left) x (bottom - top), 0 = none
};

struct List {
    uint16_t first = 0, last = 0;
};

// The range of scenery gathered over one cell since it last became empty. The layer pair holds
// this frame's numbers, which a new tile takes; the id pair holds the numbers the same layers had
// in the previous frame, by which a cached tile is found.
struct FrameCell {
    uint16_t first_layer, last_layer, first_id, last_id;
    bool isClosed() const { return first_layer == 0 && last_layer == kClosedLast; }
    bool isEmpty() const { return first_layer == 0 && last_layer == 0; }
};

struct Renderer {
    KwTileCacheRenderer renderer;
    void* context;
};

struct TileRect {
    int32_t left, top, right, bottom;
};

// Plain division rounds toward zero, which is wrong left of the origin: FloorDiv(-1, 32) is -1,
// not 0. The divisor has to be positive.
int32_t FloorDiv(int64_t a, int32_t b) {
    int64_t q = a / b;
    return int32_t((a % b != 0 && a < 0) ? q - 1 : q);
}

// Rounds toward positive infinity: CeilDiv(33, 32) is 2 and CeilDiv(-33, 32) is -1.
int32_t CeilDiv(int64_t a, int32_t b) {
    int64_t q = a / b;
    return int32_t((a % b != 0 && a > 0) ? q + 1 : q);
}

// Growth that runs out of memory answers false instead of throwing.
template <typename Vector> bool Resize(Vector& vector, size_t size) {
    try {
        vector.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template <typename Vector, typename Value> bool Push(Vector& vector, Value value) {
    try {
        vector.push_back(value);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

struct KwTileCache {
    // kFlushed means that ids still held by callers name tiles and sprites that no longer exist.
    // It stays set until the end of the next frame, which hands out new ids.
    enum : uint8_t { kValid = 0x1, kFlushed = 0x2 };

    uint8_t flags = kValid;
    int32_t tile_size = 32;
    // Bytes held in stored tiles; solid tiles keep only a colour and count nothing.
    uint32_t cache_used = 0;
    uint32_t cache_limit = 0;
    uint32_t compositor_type = kKwTileCacheCompositorNone;
    KwTileCacheCompositor compositor = {};
    KwGIntegerRectangle viewport = {0, 0, 0, 0};
    int32_t tiles_across = 0, tiles_down = 0;
    // Row by row, the scenery tiles cached for each cell. A cell can hold several, one for each
    // run of layers between sprites.
    std::vector<std::vector<uint16_t>> grid;
    std::vector<Sprite> sprites; // index 0 unused
    std::vector<Tile> tiles;     // index 0 unused
    uint32_t touched = 0;
    List active, released, free_list;
    // The front of the part of the active list that this frame has not used. Used tiles are moved
    // ahead of it, so everything from here to active.last may be evicted; 0 means nothing may.
    uint16_t oldest_untouched = 0;
    // Tile indices from top to bottom, with each sprite's tiles enclosed by zero words and
    // followed by its layer record. It outlives the frame, so the same picture can be composited
    // again until the next BeginFrame.
    std::vector<uint16_t> render_list;
    // Indexed by a layer's number in the previous frame, gives its number in this one; 0 when it
    // has not been submitted.
    std::vector<uint16_t> renumbering;
    std::vector<Renderer> scenery_renderers; // by this frame's layer number
    uint32_t layer_count = 0;
    uint32_t previous_layer_count = 0;
    std::vector<uint16_t> new_scenery_tiles;
    std::vector<uint16_t> new_sprite_tiles;
    std::vector<FrameCell> frame_grid;
    std::vector<uint32_t> scratch;

    bool isValid() const { return (flags & kValid) != 0; }
    bool wasFlushed() const { return (flags & kFlushed) != 0; }
    // Between begin and end frame of a valid cache: the frame grid matches the grid.
    bool inFrame() const {
        // EndFrame empties the frame grid, so layers submitted outside a frame are ignored, as
        // they are with an empty viewport.
        return isValid() && frame_grid.size() == size_t(tiles_across) * tiles_down &&
               !frame_grid.empty();
    }
    // Nothing is freed here. The frame functions test the flag and stop early, and the next flush
    // clears what is left.
    void fail() { flags &= ~kValid; }
    uint32_t tileBytes() const { return uint32_t(tile_size) * uint32_t(tile_size) * 4; }

    // --- lists ---
    void unlink(List& list, uint16_t t) {
        Tile& tile = tiles[t];
        if (tile.previous != 0)
            tiles[tile.previous].next = tile.next;
        else
            list.first = tile.next;
        if (tile.next != 0)
            tiles[tile.next].previous = tile.previous;
        else
            list.last = tile.previous;
        tile.next = tile.previous = 0;
    }
    void pushFront(List& list, uint16_t t) {
        tiles[t].previous = 0;
        tiles[t].next = list.first;
        if (list.first != 0)
            tiles[list.first].previous = t;
        else
            list.last = t;
        list.first = t;
    }
    void append(List& list, uint16_t t) {
        tiles[t].next = 0;
        tiles[t].previous = list.last;
        if (list.last != 0)
            tiles[list.last].next = t;
        else
            list.first = t;
        list.last = t;
    }
    // The mark has to move on before the links are cleared, or it would point at a tile outside
    // the active list and the eviction order would be lost.
    void unlinkActive(uint16_t t) {
        if (oldest_untouched == t)
            oldest_untouched = tiles[t].next;
        unlink(active, t);
    }

    // --- tile records ---
    uint16_t allocateTile() {
        // Takes a free record before growing the array. The new tile goes to the front of the
        // active list, ahead of oldest_untouched, so the current frame cannot evict it. Answers 0,
        // with the cache invalid, when indices or memory run out.
        uint16_t t = free_list.last;
        if (t != 0) {
            unlink(free_list, t);
        } else {
            if (tiles.size() >= kMaxTiles || !Push(tiles, Tile{})) {
                fail();
                return 0;
            }
            t = uint16_t(tiles.size() - 1);
        }
        tiles[t] = Tile{};
        pushFront(active, t);
        touched++;
        return t;
    }
    void touchTile(uint16_t t) {
        unlinkActive(t);
        pushFront(active, t);
        touched++;
    }
    // The pixels stay until the next BeginFrame, because the last render list may still name this
    // tile. The cell or sprite slot is not touched here; invalidateScenery, for one, erases the
    // entry itself.
    void releaseTile(uint16_t t) {
        unlinkActive(t);
        append(released, t);
    }
    void freePixels(Tile& tile) {
        // The bytes are counted back with the current tile size, so stored tiles must be freed
        // before that size changes.
        if (!tile.is_solid && tile.pixels != 0) {
            cache_used -= tileBytes();
            if (compositor.deallocate_tile != nullptr)
                compositor.deallocate_tile(compositor.context, tile.pixels);
        }
        tile.pixels = 0;
        tile.is_solid = false;
    }
    // Takes the tile out of its cell or sprite slot and frees its pixels.
    void discardTile(uint16_t t, bool to_free_list) {
        Tile& tile = tiles[t];
        if (tile.last_layer != 0) {
            auto& cell = grid[size_t(tile.y) * tiles_across + tile.x];
            cell.erase(std::remove(cell.begin(), cell.end(), t), cell.end());
        } else if (tile.owner < sprites.size()) {
            Sprite& sprite = sprites[tile.owner];
            int32_t w = sprite.right - sprite.left;
            int32_t sx = tile.x - sprite.left, sy = tile.y - sprite.top;
            // The slot is cleared only if it still names this tile.
            if (sx >= 0 && sy >= 0 && sx < w && sy < sprite.bottom - sprite.top &&
                sprite.tiles[size_t(sy) * w + sx] == t)
                sprite.tiles[size_t(sy) * w + sx] = 0;
        }
        freePixels(tile);
        unlinkActive(t);
        if (to_free_list)
            append(free_list, t);
    }
    // Evicts the least recently used tiles that the frame has not touched.
    bool makeRoom() {
        // The sum is taken in 64 bits so that it cannot wrap. With 32-pixel tiles (4096 bytes), a
        // limit of 10000 and 8192 in use, 12288 is too much and one stored tile has to go.
        // Evicting a solid tile frees no bytes, so the loop goes on.
        while (uint64_t(cache_used) + tileBytes() > cache_limit) {
            if (oldest_untouched == 0) {
                fail();
                return false;
            }
            discardTile(active.last, true);
        }
        return true;
    }

    // --- tile rectangles ---
    TileRect outerTiles(const KwGIntegerRectangle& r) const {
        // Every cell the rectangle touches. With 32-pixel tiles and a viewport at 0, x = 10 and
        // width 60 give columns 0 to 3, the end not included.
        int64_t x = int64_t(r.x) - viewport.x, y = int64_t(r.y) - viewport.y;
        return {std::clamp(FloorDiv(x, tile_size), 0, tiles_across),
                std::clamp(FloorDiv(y, tile_size), 0, tiles_down),
                std::clamp(CeilDiv(x + r.width, tile_size), 0, tiles_across),
                std::clamp(CeilDiv(y + r.height, tile_size), 0, tiles_down)};
    }
    TileRect innerTiles(const KwGIntegerRectangle& r) const {
        // Only cells the rectangle covers completely. The same x = 10 and width 60 give 1 to 2, so
        // column 1 alone. For a rectangle inside one cell the end falls before the start and the
        // callers' loops do not run.
        int64_t x = int64_t(r.x) - viewport.x, y = int64_t(r.y) - viewport.y;
        return {std::clamp(CeilDiv(x, tile_size), 0, tiles_across),
                std::clamp(CeilDiv(y, tile_size), 0, tiles_down),
                std::clamp(FloorDiv(x + r.width, tile_size), 0, tiles_across),
                std::clamp(FloorDiv(y + r.height, tile_size), 0, tiles_down)};
    }

    // The cell's scenery becomes one tile (cached or new); new tiles take new_alpha until they
    // are rendered. The cell closes when that tile is opaque.
    void closeCell(int32_t x, int32_t y, uint8_t new_alpha) {
        FrameCell& cell = frame_grid[size_t(y) * tiles_across + x];
        uint16_t found = 0;
        // Only the two ends of the range are compared. A layer changed, added or removed in the
        // middle goes unnoticed here, which is why such changes must be reported through the
        // invalidation calls first. An id of 0 at either end marks a layer without a previous
        // number and forces a new tile.
        if (cell.first_id != 0 && cell.last_id != 0)
            for (uint16_t t : grid[size_t(y) * tiles_across + x])
                if (tiles[t].owner == cell.first_id && tiles[t].last_layer == cell.last_id) {
                    found = t;
                    break;
                }
        if (found != 0) {
            touchTile(found);
        } else {
            found = allocateTile();
            if (found == 0)
                return;
            Tile& tile = tiles[found];
            // The new tile carries this frame's numbers while the cached ones still carry the
            // previous frame's, so it is kept out of the grid until EndFrame has renumbered those.
            tile.owner = cell.first_layer;
            tile.last_layer = cell.last_layer;
            tile.x = uint8_t(x);
            tile.y = uint8_t(y);
            tile.alpha_class = new_alpha;
            if (!Push(new_scenery_tiles, found))
                return fail();
        }
        // A cached tile found to be fully transparent is still kept and touched, but there is
        // nothing to composite.
        if (tiles[found].alpha_class != 0 && !Push(render_list, found))
            return fail();
        // When the tile is not opaque the cell starts empty again, so deeper layers form a
        // separate range with a tile of its own.
        cell = tiles[found].alpha_class == 255 ? FrameCell{0, kClosedLast, 0, 0} : FrameCell{};
    }

    // Tiles in the cells of the rectangle whose layer range spans a..b are dropped.
    void invalidateScenery(uint32_t a, uint32_t b, const KwGIntegerRectangle& rect) {
        if (!isValid() || grid.empty())
            return;
        TileRect r = outerTiles(rect);
        for (int32_t y = r.top; y < r.bottom; y++)
            for (int32_t x = r.left; x < r.right; x++) {
                auto& cell = grid[size_t(y) * tiles_across + x];
                for (size_t i = 0; i < cell.size();) {
                    uint16_t t = cell[i];
                    // With a equal to b this finds the tiles that contain the layer; with b = a +
                    // 1 it finds those that span the boundary between two neighbours. For a = 3
                    // and b = 4, a tile of layers 2 to 5 goes, while 1 to 3 and 4 to 6 stay.
                    if (tiles[t].owner <= a && tiles[t].last_layer >= b) {
                        releaseTile(t);
                        cell.erase(cell.begin() + i);
                    } else {
                        i++;
                    }
                }
                if (cell.empty())
                    std::vector<uint16_t>().swap(cell);
            }
    }

    Sprite* findSprite(uint32_t id) {
        // After a flush an id may be stale, or belong to another sprite by now, so none is
        // accepted until the next frame has ended.
        if (!isValid() || wasFlushed() || id == 0 || id >= sprites.size() + 0u)
            return nullptr;
        Sprite& sprite = sprites[id];
        return sprite.renderer != nullptr ? &sprite : nullptr;
    }

    void makeTilePixels(uint16_t t, const uint32_t* source, uint32_t stride);
    void renderNewSpriteTiles();
    void renderNewSceneryTiles();
};

namespace {

// A zeroed premultiplied raster and a context over it, clipped to the region, with the origin at
// the region's bounds.
struct TileRaster {
    KwGRaster raster = {kKwGRasterFormatPremultipliedARGB, 0, 0, 0, nullptr};
    KwGContextRef context = nullptr;
    KwGIntegerRectangle bounds = {0, 0, 0, 0};

    bool make(KwGRegionRef region) {
        bounds = KwGRegionGetBounds(region);
        raster.width = bounds.width;
        raster.height = bounds.height;
        raster.stride = bounds.width * 4;
        raster.pixels = calloc(size_t(raster.stride) * raster.height, 1);
        if (raster.pixels == nullptr || !KwGContextCreateWithRaster(raster, context))
            return false;
        KwGContextTranslateCTM(context, -float(bounds.x), -float(bounds.y));
        // The raster spans the bounding box of all requested tiles; the clip keeps drawing out of
        // the gaps between them. The translation lets renderers draw in the region's own
        // coordinates.
        KwGContextClipToRegion(context, region);
        return true;
    }
    uint32_t* pixelAt(int32_t x, int32_t y) const {
        return static_cast<uint32_t*>(raster.pixels) + size_t(y - bounds.y) * raster.width +
               (x - bounds.x);
    }
    // Also cleans up after a make that failed halfway. The context draws into the pixels, so it is
    // released before they are freed.
    ~TileRaster() {
        if (context != nullptr)
            KwGContextRelease(context);
        free(raster.pixels);
    }
};

} // namespace

void KwTileCache::makeTilePixels(uint16_t t, const uint32_t* source, uint32_t stride) {
    uint32_t size = uint32_t(tile_size);
    if (!Resize(scratch, size_t(size) * size))
        return fail();
    // After the loop, any holds the OR and all the AND of the pixels; the two are equal exactly
    // when every pixel has the same value. The AND's top byte is 0xff only if each pixel is
    // opaque: 0xff102030 and 0x80102030 leave 0x80102030, so that tile is not opaque.
    uint32_t any = 0, all = 0xffffffff;
    for (uint32_t row = 0; row < size; row++) {
        const uint32_t* line = source + size_t(row) * (stride / 4);
        memcpy(scratch.data() + size_t(row) * size, line, size * 4);
        for (uint32_t column = 0; column < size; column++) {
            any |= line[column];
            all &= line[column];
        }
    }
    Tile& tile = tiles[t];
    if (any == all) { // every pixel the same: keep only the colour
        tile.is_solid = true;
        tile.pixels = all;
        // A solid tile keeps its colour's true alpha. For colour 0 this is 0, which makes
        // Composite skip a tile that was already put on the render list.
        tile.alpha_class = uint8_t(all >> 24);
        return;
    }
    // Only tiles that need storage make room. The eviction cannot take t itself, since tiles used
    // in this frame lie ahead of oldest_untouched.
    if (!makeRoom())
        return;
    Tile& kept = tiles[t];
    kept.alpha_class = all >= 0xff000000 ? 255 : 127;
    uintptr_t handle = 0;
    if (compositor.allocate_tile == nullptr ||
        !compositor.allocate_tile(compositor.context, tile_size, scratch.data(), size * 4, handle))
        return fail();
    kept.is_solid = false;
    kept.pixels = handle;
    cache_used += tileBytes();
}

void KwTileCache::renderNewSpriteTiles() {
    for (size_t start = 0; start < new_sprite_tiles.size() && isValid();) {
        // RenderSprite appends all new tiles of a layer together, so a run with one owner can be
        // drawn by a single call of the sprite's renderer.
        uint16_t owner = tiles[new_sprite_tiles[start]].owner;
        size_t end = start;
        while (end < new_sprite_tiles.size() && tiles[new_sprite_tiles[end]].owner == owner)
            end++;
        Sprite& sprite = sprites[owner];
        KwGRegionRef region = nullptr;
        if (!KwGRegionCreate(region))
            return fail();
        for (size_t i = start; i < end; i++) {
            const Tile& tile = tiles[new_sprite_tiles[i]];
            // Back from tile space to content coordinates: with 32-pixel tiles and an offset of
            // 4096, tile 128 starts at 0 and tile 130 at 64.
            KwGRegionAddRect(region, KwGIntegerRectangleMake(tile.x * tile_size - sprite.x_offset,
                                                             tile.y * tile_size - sprite.y_offset,
                                                             tile_size, tile_size));
        }
        TileRaster raster;
        bool drawn = raster.make(region) &&
                     sprite.renderer(sprite.renderer_context, raster.context, raster.bounds);
        KwGRegionDestroy(region);
        if (!drawn)
            return fail();
        int32_t width = sprite.right - sprite.left;
        for (size_t i = start; i < end && isValid(); i++) {
            uint16_t t = new_sprite_tiles[i];
            const Tile& tile = tiles[t];
            // Only now does the sprite own the tile; until here the new tile is known only by the
            // frame's lists.
            sprite.tiles[size_t(tile.y - sprite.top) * width + (tile.x - sprite.left)] = t;
            makeTilePixels(t,
                           raster.pixelAt(tile.x * tile_size - sprite.x_offset,
                                          tile.y * tile_size - sprite.y_offset),
                           raster.raster.stride);
        }
        start = end;
    }
}

void KwTileCache::renderNewSceneryTiles() {
    if (new_scenery_tiles.empty())
        return;
    // Two orders of the same tiles: by_first is read from its front and by_last from its back, so
    // both yield the deepest layers first.
    std::vector<uint16_t> by_first = new_scenery_tiles, by_last = new_scenery_tiles;
    std::stable_sort(by_first.begin(), by_first.end(),
                     [&](uint16_t a, uint16_t b) { return tiles[a].owner > tiles[b].owner; });
    std::stable_sort(by_last.begin(), by_last.end(), [&](uint16_t a, uint16_t b) {
        return tiles[a].last_layer < tiles[b].last_layer;
    });
    KwGRegionRef region = nullptr;
    if (!KwGRegionCreate(region))
        return fail();
    for (uint16_t t : new_scenery_tiles)
        KwGRegionAddRect(region, KwGIntegerRectangleMake(viewport.x + tiles[t].x * tile_size,
                                                         viewport.y + tiles[t].y * tile_size,
                                                         tile_size, tile_size));
    TileRaster raster;
    bool made = raster.make(region);
    KwGRegionDestroy(region);
    if (!made)
        return fail();
    auto origin = [&](uint16_t t) {
        return raster.pixelAt(viewport.x + tiles[t].x * tile_size,
                              viewport.y + tiles[t].y * tile_size);
    };
    // Deepest layer first: a tile's area is cleared before its bottom layer is drawn, and its
    // pixels are taken once its top layer is drawn.
    size_t next_last = by_last.size(), next_first = 0, done = 0;
    uint32_t deepest = tiles[by_last.back()].last_layer;
    // One raster area serves all tiles of a cell in turn. For tiles of layers 1 to 2 and 3 to 5
    // over one cell, the area is cleared at layer 5, drawn with 5, 4 and 3 and copied out, then
    // cleared at layer 2, drawn with 2 and 1 and copied out. Clearing must come before the layer
    // is drawn and copying after it.
    for (uint32_t layer = deepest; layer >= 1 && done < by_first.size() && isValid(); layer--) {
        while (next_last > 0 && tiles[by_last[next_last - 1]].last_layer == layer) {
            uint32_t* pixels = origin(by_last[--next_last]);
            for (int32_t row = 0; row < tile_size; row++)
                memset(pixels + size_t(row) * raster.raster.width, 0, size_t(tile_size) * 4);
        }
        // A layer without a renderer draws nothing, yet the tiles that begin or end at it are
        // still cleared and taken.
        if (layer < scenery_renderers.size() && scenery_renderers[layer].renderer != nullptr &&
            !scenery_renderers[layer].renderer(scenery_renderers[layer].context, raster.context,
                                               raster.bounds))
            return fail();
        while (next_first < by_first.size() && tiles[by_first[next_first]].owner == layer) {
            uint16_t t = by_first[next_first++];
            makeTilePixels(t, origin(t), raster.raster.stride);
            done++;
        }
    }
    if (!isValid())
        return;
    // The cached tiles take this frame's numbers; a tile of a layer gone from the frame can no
    // longer be matched and is dropped.
    for (auto& cell : grid)
        for (size_t i = 0; i < cell.size();) {
            Tile& tile = tiles[cell[i]];
            // If the layer that was number 3 is now number 4, renumbering[3] is 4 and a tile of
            // layer 3 alone becomes one of layer 4. This lets the next frame match it by the ids
            // handed out in this one.
            uint16_t first = tile.owner < renumbering.size() ? renumbering[tile.owner] : 0;
            uint16_t last = tile.last_layer < renumbering.size() ? renumbering[tile.last_layer] : 0;
            if (first == 0 || last == 0) {
                releaseTile(cell[i]);
                cell.erase(cell.begin() + i);
                continue;
            }
            tile.owner = first;
            tile.last_layer = last;
            i++;
        }
    std::sort(new_scenery_tiles.begin(), new_scenery_tiles.end(), [&](uint16_t a, uint16_t b) {
        return tiles[a].y != tiles[b].y ? tiles[a].y < tiles[b].y : tiles[a].x < tiles[b].x;
    });
    // The new tiles join the grid only after the loop above; they already carry this frame's
    // numbers and would otherwise be renumbered a second time.
    for (uint16_t t : new_scenery_tiles)
        if (!Push(grid[size_t(tiles[t].y) * tiles_across + tiles[t].x], t))
            return fail();
}

// --- creation and settings ---

bool KwTileCacheCreate(int32_t tile_size, uint32_t cache_limit, KwTileCache*& r_cache) {
    auto* cache = new (std::nothrow) KwTileCache;
    if (cache == nullptr)
        return false;
    cache->tile_size = tile_size;
    cache->cache_limit = cache_limit;
    // Index 0 is taken up in both arrays, since 0 stands for no tile and for no sprite. The
    // compositor table is still empty, and Composite answers false until a compositor type is set.
    cache->tiles.resize(1);
    cache->sprites.resize(1);
    r_cache = cache;
    return true;
}

void KwTileCacheDestroy(KwTileCache* cache) {
    if (cache == nullptr)
        return;
    // The tiles' pixels go back through the compositor, so this has to happen before its context
    // is cleaned up.
    KwTileCacheFlush(cache);
    if (cache->compositor.cleanup != nullptr)
        cache->compositor.cleanup(cache->compositor.context);
    delete cache;
}

void KwTileCacheFlush(KwTileCache* cache) {
    // Pixels are freed first, while the records still hold the handles; the assignments below drop
    // all records at once. The viewport and the grid's dimensions survive, only the cells are
    // emptied. Sprites are forgotten too, so their ids lose their meaning.
    for (size_t t = 1; t < cache->tiles.size(); t++)
        cache->freePixels(cache->tiles[t]);
    if (cache->compositor.flush != nullptr)
        cache->compositor.flush(cache->compositor.context);
    for (auto& cell : cache->grid)
        std::vector<uint16_t>().swap(cell);
    cache->sprites.assign(1, Sprite{});
    cache->tiles.assign(1, Tile{});
    cache->active = cache->released = cache->free_list = List{};
    cache->oldest_untouched = 0;
    cache->render_list.clear();
    cache->renumbering.clear();
    cache->previous_layer_count = cache->layer_count = 0;
    cache->cache_used = 0;
    cache->flags |= KwTileCache::kValid | KwTileCache::kFlushed;
}

void KwTileCacheCompact(KwTileCache* cache) {
    while (cache->oldest_untouched != 0)
        cache->releaseTile(cache->active.last);
    if (cache->compositor.flush != nullptr)
        cache->compositor.flush(cache->compositor.context);
}

static void CleanupCompositor(KwTileCache* cache) {
    if (cache->compositor.cleanup != nullptr)
        cache->compositor.cleanup(cache->compositor.context);
    cache->compositor = {};
}

static void SetUpCompositor(KwTileCache* cache) {
    // For the type none the table stays empty; a tile that is not one solid colour then cannot be
    // stored and makes the cache invalid.
    if (cache->compositor_type == kKwTileCacheCompositorSoftware)
        KwTileCacheCreateSoftwareCompositor(cache, cache->compositor);
}

void KwTileCacheDeactivate(KwTileCache* cache) {
    KwTileCacheFlush(cache);
    CleanupCompositor(cache);
    // Has to come last, because the flush sets kValid.
    cache->fail();
}

void KwTileCacheReconfigure(KwTileCache* cache) {
    // Replaces the compositor without a flush, so it belongs after Deactivate, which leaves no
    // tile holding a handle. The flushed flag set there still makes the next frame ignore old ids.
    CleanupCompositor(cache);
    SetUpCompositor(cache);
    cache->flags |= KwTileCache::kValid;
}

bool KwTileCacheIsValid(const KwTileCache* cache) {
    return cache->isValid();
}
bool KwTileCacheWasFlushed(const KwTileCache* cache) {
    return cache->wasFlushed();
}
int32_t KwTileCacheGetTileSize(const KwTileCache* cache) {
    return cache->tile_size;
}
uint32_t KwTileCacheGetCacheLimit(const KwTileCache* cache) {
    return cache->cache_limit;
}
uint32_t KwTileCacheGetCacheUsed(const KwTileCache* cache) {
    return cache->cache_used;
}
uint32_t KwTileCacheGetCompositorType(const KwTileCache* cache) {
    return cache->compositor_type;
}
KwGIntegerRectangle KwTileCacheGetViewport(const KwTileCache* cache) {
    return cache->viewport;
}
bool KwTileCacheIsCompositorTypeSupported(uint32_t type) {
    return type == kKwTileCacheCompositorNone || type == kKwTileCacheCompositorSoftware;
}

void KwTileCacheSetTileSize(KwTileCache* cache, int32_t size) {
    // The flush must see the old size, by which the bytes in use are counted back.
    if (size != cache->tile_size)
        KwTileCacheFlush(cache);
    cache->tile_size = size;
    KwGIntegerRectangle viewport = cache->viewport;
    // SetViewport returns early for an unchanged viewport. Going through an empty one forces the
    // grid to be laid out again for the new tile size.
    KwTileCacheSetViewport(cache, {viewport.x, viewport.y, 0, 0});
    KwTileCacheSetViewport(cache, viewport);
}

void KwTileCacheSetViewport(KwTileCache* cache, const KwGIntegerRectangle& viewport) {
    // An invalid cache is flushed here, which makes it valid again.
    if (!cache->isValid())
        KwTileCacheFlush(cache);
    const KwGIntegerRectangle old = cache->viewport;
    if (old.x == viewport.x && old.y == viewport.y && old.width == viewport.width &&
        old.height == viewport.height)
        return;
    int32_t size = cache->tile_size;
    int32_t across = CeilDiv(viewport.width, size), down = CeilDiv(viewport.height, size);
    std::vector<std::vector<uint16_t>> grid;
    if (!Resize(grid, size_t(across) * down)) {
        cache->fail();
        return;
    }
    // Cells are counted from the viewport's corner, so tiles can stay only if that corner did not
    // move. Growing from width 100 to 200 with 32-pixel tiles gives 7 columns; the 3 complete old
    // ones are kept, and the partly covered fourth is not.
    if (old.x == viewport.x && old.y == viewport.y) {
        int32_t keep_across = std::min(int32_t(old.width) / size, across);
        int32_t keep_down = std::min(int32_t(old.height) / size, down);
        for (int32_t y = 0; y < keep_down; y++)
            for (int32_t x = 0; x < keep_across; x++)
                grid[size_t(y) * across + x].swap(cache->grid[size_t(y) * cache->tiles_across + x]);
    }
    // The swap above took the kept tiles out of the old grid, so only those without a new cell are
    // released.
    for (auto& cell : cache->grid)
        for (uint16_t t : cell)
            cache->releaseTile(t);
    cache->grid.swap(grid);
    cache->viewport = viewport;
    cache->tiles_across = across;
    cache->tiles_down = down;
}

void KwTileCacheSetCacheLimit(KwTileCache* cache, uint32_t limit) {
    // A lower limit that the tiles in use still meet keeps them all.
    if (limit < cache->cache_used)
        KwTileCacheFlush(cache);
    cache->cache_limit = limit;
}

void KwTileCacheSetCompositorType(KwTileCache* cache, uint32_t type) {
    // The stored handles belong to the compositor in force, so they are freed before it is
    // replaced.
    KwTileCacheFlush(cache);
    cache->compositor_type = type;
    CleanupCompositor(cache);
    SetUpCompositor(cache);
}

// --- frames ---

void KwTileCacheBeginFrame(KwTileCache* cache) {
    if (!cache->isValid())
        return;
    // One entry for each number of the previous frame, plus the unused 0. After a flush the vector
    // stays empty, so no old id can be looked up.
    if (!cache->wasFlushed() && !Resize(cache->renumbering, cache->previous_layer_count + 1))
        return cache->fail();
    std::fill(cache->renumbering.begin(), cache->renumbering.end(), 0);
    if (!Resize(cache->frame_grid, size_t(cache->tiles_across) * cache->tiles_down))
        return cache->fail();
    std::fill(cache->frame_grid.begin(), cache->frame_grid.end(), FrameCell{});
    // The render list that may have named these tiles is cleared below, so their pixels can go and
    // the records become reusable.
    while (cache->released.first != 0) {
        uint16_t t = cache->released.first;
        cache->unlink(cache->released, t);
        cache->freePixels(cache->tiles[t]);
        cache->append(cache->free_list, t);
    }
    cache->render_list.clear();
    cache->new_scenery_tiles.clear();
    cache->new_sprite_tiles.clear();
    cache->scenery_renderers.assign(1, Renderer{nullptr, nullptr});
    cache->layer_count = 0;
    // At this moment no tile has been used in the frame, so the whole active list may be evicted.
    cache->oldest_untouched = cache->active.first;
    cache->touched = 0;
}

void KwTileCacheEndFrame(KwTileCache* cache) {
    // Ranges still open now become no tile: closeCell runs only under a fully opaque layer or
    // above a sprite. The deepest scenery must therefore be opaque and cover the cells to have
    // anything shown there.
    std::vector<FrameCell>().swap(cache->frame_grid);
    if (cache->isValid()) {
        const KwTileCacheCompositor& compositor = cache->compositor;
        if (compositor.begin_tiling != nullptr && !compositor.begin_tiling(compositor.context))
            cache->fail();
        if (cache->isValid())
            cache->renderNewSpriteTiles();
        if (cache->isValid())
            cache->renderNewSceneryTiles();
        if (cache->isValid() && compositor.end_tiling != nullptr &&
            !compositor.end_tiling(compositor.context))
            cache->fail();
    }
    cache->previous_layer_count = cache->layer_count;
    std::vector<uint32_t>().swap(cache->scratch);
    // The ids given out in this frame count from here on.
    cache->flags &= ~KwTileCache::kFlushed;
}

void KwTileCacheRenderScenery(KwTileCache* cache, KwTileCacheLayer& x_layer) {
    if (!cache->inFrame())
        return;
    if (cache->wasFlushed())
        x_layer.id = 0;
    // Numbers grow downward from 1 for the topmost layer. They must fit 16 bits and stay below
    // 65536; beyond that the cache becomes invalid.
    uint32_t n = ++cache->layer_count;
    if (n >= kMaxTiles || !Push(cache->scenery_renderers,
                                Renderer{x_layer.renderer, x_layer.renderer_context}))
        return cache->fail();
    // Links the layer's old number to the new one for the renumbering in EndFrame.
    if (x_layer.id != 0 && x_layer.id < cache->renumbering.size())
        cache->renumbering[x_layer.id] = uint16_t(n);
    TileRect outer = cache->outerTiles(x_layer.region);
    for (int32_t y = outer.top; y < outer.bottom; y++)
        for (int32_t x = outer.left; x < outer.right; x++) {
            FrameCell& cell = cache->frame_grid[size_t(y) * cache->tiles_across + x];
            if (cell.isClosed())
                continue;
            // The first layer to reach an empty cell is the top of its range, and each later one
            // moves the bottom down. The ids are noted alongside in the same way.
            if (cell.isEmpty()) {
                cell.first_layer = uint16_t(n);
                cell.first_id = uint16_t(x_layer.id);
            }
            cell.last_layer = uint16_t(n);
            cell.last_id = uint16_t(x_layer.id);
        }
    // Nothing below a fully opaque layer can show in a cell it covers completely, so the range
    // ends here. Cells at the layer's edge that are only partly covered stay open for deeper
    // layers.
    if (x_layer.is_opaque && x_layer.opacity == 255) {
        TileRect inner = cache->innerTiles(x_layer.region);
        for (int32_t y = inner.top; y < inner.bottom && cache->isValid(); y++)
            for (int32_t x = inner.left; x < inner.right && cache->isValid(); x++)
                if (!cache->frame_grid[size_t(y) * cache->tiles_across + x].isClosed())
                    cache->closeCell(x, y, 255);
    }
    x_layer.id = n;
}

static void PushWord32(std::vector<uint16_t>& list, int32_t value) {
    // High half first, so that PopWord32, reading backward, meets the low half first.
    list.push_back(uint16_t(uint32_t(value) >> 16));
    list.push_back(uint16_t(uint32_t(value)));
}

static KwGIntegerRectangle Intersect(const KwGIntegerRectangle& a, const KwGIntegerRectangle& b) {
    return KwGIntegerRectangleIntersection(a, b);
}

void KwTileCacheRenderSprite(KwTileCache* cache, KwTileCacheLayer& x_layer) {
    if (!cache->inFrame())
        return;
    int32_t size = cache->tile_size;
    // A sprite without a usable id takes the lowest free slot. The number returned in x_layer.id
    // is also the owner in its tiles, hence the 16-bit bound. A known id keeps its slot and tiles
    // and only has its renderer refreshed.
    if (cache->wasFlushed() || x_layer.id == 0 || x_layer.id >= cache->sprites.size()) {
        size_t slot = 1;
        while (slot < cache->sprites.size() && cache->sprites[slot].renderer != nullptr)
            slot++;
        if (slot >= kMaxTiles)
            return cache->fail();
        if (slot == cache->sprites.size() && !Resize(cache->sprites, slot + 1))
            return cache->fail();
        // The content starts near the middle of the tile space, leaving room to grow both ways:
        // for 32-pixel tiles the offset is 4096, which is tile 128.
        int32_t offset = size > 255 ? size * 64 : size * 128;
        cache->sprites[slot] = Sprite{x_layer.renderer, x_layer.renderer_context, offset, offset,
                                      0, 0, 0, 0, {}};
        x_layer.id = uint32_t(slot);
    }
    uint16_t index = uint16_t(x_layer.id);
    Sprite& sprite = cache->sprites[index];
    sprite.renderer = x_layer.renderer;
    sprite.renderer_context = x_layer.renderer_context;

    KwGIntegerRectangle visible =
        Intersect(Intersect(x_layer.region, x_layer.clip), cache->viewport);
    // A sprite out of sight still has its id by now, but adds nothing to the frame.
    if (visible.width == 0 || visible.height == 0)
        return;
    // Scenery above the sprite forms tiles of its own.
    TileRect outer = cache->outerTiles(visible);
    // The scenery gathered so far lies above the sprite and what follows lies below it, so the two
    // cannot share a tile. Where the upper tile proves opaque, the cell closes and hides the
    // sprite there.
    for (int32_t y = outer.top; y < outer.bottom && cache->isValid(); y++)
        for (int32_t x = outer.left; x < outer.right && cache->isValid(); x++) {
            FrameCell& cell = cache->frame_grid[size_t(y) * cache->tiles_across + x];
            if (!cell.isClosed() && !cell.isEmpty())
                cache->closeCell(x, y, 127);
        }
    if (!cache->isValid())
        return;

    // The tiles needed, in sprite-local tiles; the tile array grows (and shifts inside the 8-bit
    // tile space) to cover them and every tile the sprite holds.
    int64_t local_x = int64_t(visible.x) - x_layer.region.x + sprite.x_offset;
    int64_t local_y = int64_t(visible.y) - x_layer.region.y + sprite.y_offset;
    // With 32-pixel tiles, an offset of 4096, a region at x = 100 and 50 visible pixels from x =
    // 110, local_x is 4106 and the range is 128 to 130, so tiles 128 and 129.
    TileRect needed = {FloorDiv(local_x, size), FloorDiv(local_y, size),
                       CeilDiv(local_x + visible.width, size),
                       CeilDiv(local_y + visible.height, size)};
    TileRect bounds = needed;
    if (sprite.right > sprite.left && sprite.bottom > sprite.top)
        bounds = {std::min(bounds.left, int32_t(sprite.left)),
                  std::min(bounds.top, int32_t(sprite.top)),
                  std::max(bounds.right, int32_t(sprite.right)),
                  std::max(bounds.bottom, int32_t(sprite.bottom))};
    if (bounds.left != sprite.left || bounds.top != sprite.top || bounds.right != sprite.right ||
        bounds.bottom != sprite.bottom) {
        // Moves a range into 0 to 255 and answers the shift in tiles. -2 to 5 becomes 0 to 7 with
        // shift 2; 250 to 260 becomes 245 to 255 with shift -5. A range too long for the space is
        // cut. The end is exclusive and stored in a byte, so 254 is the last usable tile.
        auto fit = [](int32_t& start, int32_t& end) {
            int32_t shift = 0;
            if (start < 0) {
                shift = -start;
                end = std::min(end + shift, 255);
                start = 0;
            } else if (end > 255) {
                shift = 255 - end;
                start = std::max(0, start + shift);
                end = 255;
            }
            return shift;
        };
        int32_t shift_x = fit(bounds.left, bounds.right);
        int32_t shift_y = fit(bounds.top, bounds.bottom);
        int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        std::vector<uint16_t> array;
        if (!Resize(array, size_t(width) * height))
            return cache->fail();
        int32_t old_width = sprite.right - sprite.left;
        for (int32_t y = sprite.top; y < sprite.bottom; y++)
            for (int32_t x = sprite.left; x < sprite.right; x++) {
                uint16_t t = sprite.tiles[size_t(y - sprite.top) * old_width + (x - sprite.left)];
                if (t == 0)
                    continue;
                int32_t nx = x + shift_x, ny = y + shift_y;
                // A tile pushed out of the space is released without clearing its slot, since the
                // old array is about to be replaced.
                if (nx < bounds.left || ny < bounds.top || nx >= bounds.right ||
                    ny >= bounds.bottom || nx > 254 || ny > 254) {
                    cache->releaseTile(t);
                    continue;
                }
                cache->tiles[t].x = uint8_t(nx);
                cache->tiles[t].y = uint8_t(ny);
                array[size_t(ny - bounds.top) * width + (nx - bounds.left)] = t;
            }
        sprite.tiles.swap(array);
        sprite.left = uint8_t(bounds.left);
        sprite.top = uint8_t(bounds.top);
        sprite.right = uint8_t(bounds.right);
        sprite.bottom = uint8_t(bounds.bottom);
        // The offset moves with the tile numbers, so each tile still covers the same content and
        // its pixels remain valid: with shift 2, tile 0 becomes tile 2 and an offset of 4096
        // becomes 4160, and 2 * 32 - 4160 equals 0 - 4096.
        sprite.x_offset += shift_x * size;
        sprite.y_offset += shift_y * size;
        needed = {needed.left + shift_x, needed.top + shift_y, needed.right + shift_x,
                  needed.bottom + shift_y};
    }
    // If fit cut the range, tiles beyond the array are not drawn.
    needed = {std::max(needed.left, bounds.left), std::max(needed.top, bounds.top),
              std::min(needed.right, bounds.right), std::min(needed.bottom, bounds.bottom)};

    // The tiles over cells that are still open are drawn, the sprite's own or new ones.
    bool pushed = false;
    int32_t width = sprite.right - sprite.left;
    int32_t last_column = std::max(cache->tiles_across - 1, 0);
    int32_t last_row = std::max(cache->tiles_down - 1, 0);
    for (int32_t ty = needed.top; ty < needed.bottom && cache->isValid(); ty++)
        for (int32_t tx = needed.left; tx < needed.right && cache->isValid(); tx++) {
            // The tile's position relative to the viewport. Sprites need not line up with the
            // grid, so one tile can lie over four cells: dx = 40 with 32-pixel tiles reaches
            // columns 1 and 2, while dx = 64 gives column 2 twice. The tile is skipped only when
            // all of these cells are closed.
            int64_t dx = int64_t(tx) * size + x_layer.region.x - sprite.x_offset - cache->viewport.x;
            int64_t dy = int64_t(ty) * size + x_layer.region.y - sprite.y_offset - cache->viewport.y;
            int32_t c0 = std::clamp(FloorDiv(dx, size), 0, last_column);
            int32_t c1 = std::clamp(CeilDiv(dx, size), 0, last_column);
            int32_t r0 = std::clamp(FloorDiv(dy, size), 0, last_row);
            int32_t r1 = std::clamp(CeilDiv(dy, size), 0, last_row);
            auto closed = [&](int32_t c, int32_t r) {
                return cache->frame_grid[size_t(r) * cache->tiles_across + c].isClosed();
            };
            if (closed(c0, r0) && closed(c1, r0) && closed(c0, r1) && closed(c1, r1))
                continue;
            // The zero that ends the layer when the list is read backward. It is pushed with the
            // first tile, so a hidden sprite leaves no trace in the list.
            if (!pushed) {
                if (!Push(cache->render_list, uint16_t(0)))
                    return cache->fail();
                pushed = true;
            }
            uint16_t& slot = sprite.tiles[size_t(ty - sprite.top) * width + (tx - sprite.left)];
            uint16_t t = slot;
            if (t != 0) {
                cache->touchTile(t);
            } else {
                // The slot stays 0 for now; renderNewSpriteTiles fills it when the pixels are
                // drawn.
                t = cache->allocateTile();
                if (t == 0)
                    return;
                Tile& tile = cache->tiles[t];
                tile.owner = index;
                tile.last_layer = 0;
                tile.x = uint8_t(tx);
                tile.y = uint8_t(ty);
                tile.alpha_class = x_layer.is_opaque ? 255 : 127;
                if (!Push(cache->new_sprite_tiles, t))
                    return cache->fail();
            }
            if (cache->tiles[t].alpha_class != 0 && !Push(cache->render_list, t))
                return cache->fail();
        }
    if (pushed) {
        // The layer record: ink in the low byte and opacity in the high byte of one word, then six
        // 32-bit values and a closing zero. Composite takes them off in exactly the reverse order,
        // so the two places have to change together.
        std::vector<uint16_t>& list = cache->render_list;
        try {
            list.push_back(uint16_t(x_layer.ink | (uint32_t(x_layer.opacity) << 8)));
            PushWord32(list, x_layer.clip.x);
            PushWord32(list, x_layer.clip.y);
            PushWord32(list, int32_t(x_layer.clip.width));
            PushWord32(list, int32_t(x_layer.clip.height));
            PushWord32(list, x_layer.region.y - cache->viewport.y - sprite.y_offset);
            PushWord32(list, x_layer.region.x - cache->viewport.x - sprite.x_offset);
            list.push_back(0);
        } catch (const std::bad_alloc&) {
            return cache->fail();
        }
    }
    // Comes after the sprite's tiles are listed, because closing these cells earlier would make
    // the loop above skip them. Scenery below an opaque sprite then forms no tile in these cells.
    if (x_layer.is_opaque && x_layer.opacity == 255) {
        TileRect inner = cache->innerTiles(visible);
        for (int32_t y = inner.top; y < inner.bottom; y++)
            for (int32_t x = inner.left; x < inner.right; x++)
                cache->frame_grid[size_t(y) * cache->tiles_across + x] = {0, kClosedLast, 0, 0};
    }
}

// --- invalidation ---

void KwTileCacheInsertScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect) {
    // The new layer goes between id - 1 and id, so only tiles flattening both of them are out of
    // date. Above the top layer there is nothing to split.
    if (id > 1)
        cache->invalidateScenery(id - 1, id, rect);
}

void KwTileCacheRemoveScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect) {
    cache->invalidateScenery(id, id, rect);
}

void KwTileCacheReshapeScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& old_rect,
                               const KwGIntegerRectangle& new_rect) {
    // Where the layer was, tiles containing it go. Where it now is, tiles spanning it and the next
    // deeper layer go: for id 5, a tile of layers 3 to 6 is dropped and one of 6 to 8 stays.
    cache->invalidateScenery(id, id, old_rect);
    cache->invalidateScenery(id, id + 1, new_rect);
}

void KwTileCacheUpdateScenery(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect) {
    cache->invalidateScenery(id, id, rect);
}

void KwTileCacheUpdateSprite(KwTileCache* cache, uint32_t id, const KwGIntegerRectangle& rect) {
    Sprite* sprite = cache->findSprite(id);
    if (sprite == nullptr)
        return;
    int32_t size = cache->tile_size;
    // The rectangle is in the sprite's content coordinates. The range is cut to the slots the
    // sprite has, and emptied slots get new tiles when the sprite is next shown.
    int64_t x = int64_t(rect.x) + sprite->x_offset, y = int64_t(rect.y) + sprite->y_offset;
    int32_t left = std::max(FloorDiv(x, size), int32_t(sprite->left));
    int32_t top = std::max(FloorDiv(y, size), int32_t(sprite->top));
    int32_t right = std::min(CeilDiv(x + rect.width, size), int32_t(sprite->right));
    int32_t bottom = std::min(CeilDiv(y + rect.height, size), int32_t(sprite->bottom));
    int32_t width = sprite->right - sprite->left;
    for (int32_t ty = top; ty < bottom; ty++)
        for (int32_t tx = left; tx < right; tx++) {
            uint16_t& slot =
                sprite->tiles[size_t(ty - sprite->top) * width + (tx - sprite->left)];
            if (slot != 0) {
                cache->releaseTile(slot);
                slot = 0;
            }
        }
}

void KwTileCacheRemoveSprite(KwTileCache* cache, uint32_t id) {
    Sprite* sprite = cache->findSprite(id);
    if (sprite == nullptr)
        return;
    for (uint16_t& slot : sprite->tiles)
        if (slot != 0) {
            cache->releaseTile(slot);
            slot = 0;
        }
}

void KwTileCacheScrollSprite(KwTileCache* cache, uint32_t id, int32_t dx, int32_t dy) {
    if (Sprite* sprite = cache->findSprite(id); sprite != nullptr) {
        // Moves the content without drawing it again: the tiles keep their pixels, and with dx =
        // 10 a tile that covered content from 0 covers it from 10.
        sprite->x_offset -= dx;
        sprite->y_offset -= dy;
    }
}

// --- compositing ---

static int32_t PopWord32(const std::vector<uint16_t>& list, size_t& x_position) {
    uint32_t low = list[--x_position];
    uint32_t high = list[--x_position];
    return int32_t((high << 16) | low);
}

bool KwTileCacheComposite(KwTileCache* cache, KwTileCacheSurface* surface, KwGRegionRef dirty) {
    const KwTileCacheCompositor& compositor = cache->compositor;
    // The cache's validity is not tested here. After a failed frame the list can name tiles
    // without pixels, so a caller has to ask KwTileCacheIsValid first.
    if (compositor.begin_frame == nullptr ||
        !compositor.begin_frame(compositor.context, surface, dirty))
        return false;
    const std::vector<uint16_t>& list = cache->render_list;
    int32_t size = cache->tile_size;
    int32_t origin_x = cache->viewport.x, origin_y = cache->viewport.y;
    bool in_layer = false, ok = true;
    // The list was written from the top down; reading it from the end paints the bottom first.
    for (size_t position = list.size(); position > 0 && ok;) {
        uint16_t word = list[--position];
        if (word == 0 && !in_layer) {
            if (position < 13)
                return false;
            // The record is 13 words: six values of two words each and the one with ink and
            // opacity. They are taken off whole, so a zero among them is not read as a layer mark.
            int32_t x = PopWord32(list, position);
            int32_t y = PopWord32(list, position);
            int32_t height = PopWord32(list, position);
            int32_t width = PopWord32(list, position);
            int32_t clip_y = PopWord32(list, position);
            int32_t clip_x = PopWord32(list, position);
            uint16_t ink_opacity = list[--position];
            KwGIntegerRectangle clip = KwGIntegerRectangleMake(
                std::clamp(clip_x, int32_t(INT16_MIN), int32_t(INT16_MAX)),
                std::clamp(clip_y, int32_t(INT16_MIN), int32_t(INT16_MAX)),
                uint32_t(std::clamp(width, 0, int32_t(UINT16_MAX))),
                uint32_t(std::clamp(height, 0, int32_t(UINT16_MAX))));
            ok = compositor.begin_layer != nullptr &&
                 compositor.begin_layer(compositor.context, clip, ink_opacity >> 8,
                                        ink_opacity & 0xff);
            // Inside the layer, tile coordinates count from the sprite's tile space instead of the
            // viewport.
            origin_x = x;
            origin_y = y;
            in_layer = true;
        } else if (word == 0) {
            ok = compositor.end_layer == nullptr || compositor.end_layer(compositor.context);
            origin_x = cache->viewport.x;
            origin_y = cache->viewport.y;
            in_layer = false;
        } else {
            const Tile& tile = cache->tiles[word];
            int32_t x = origin_x + size * tile.x, y = origin_y + size * tile.y;
            // A solid tile has no stored pixels, only a colour, and is filled. One with alpha 0 is
            // passed over without counting as a failure.
            if (!tile.is_solid)
                ok = compositor.composite_tile != nullptr &&
                     compositor.composite_tile(compositor.context, x, y, tile.pixels);
            else if (tile.alpha_class != 0)
                ok = compositor.composite_rect != nullptr &&
                     compositor.composite_rect(compositor.context, x, y, uint32_t(tile.pixels));
        }
    }
    // Also runs when a tile or layer call failed and stopped the loop, so the surface is given
    // back in that case too.
    if (compositor.end_frame != nullptr)
        compositor.end_frame(compositor.context, surface);
    return ok;
}

bool KwTileCacheSnapshot(KwTileCache* cache, const KwGIntegerRectangle& area, KwGImageRef& r_image) {
    const KwTileCacheCompositor& compositor = cache->compositor;
    // The software compositor sets neither function, so with it a snapshot answers false.
    if (compositor.begin_snapshot == nullptr || compositor.end_snapshot == nullptr)
        return false;
    KwGRaster raster = {kKwGRasterFormatPremultipliedARGB, area.width, area.height, area.width * 4,
                        nullptr};
    if (!compositor.begin_snapshot(compositor.context, area, raster))
        return false;
    // Replays the render list without a surface or a dirty region; the compositor's begin_frame
    // has to accept both as null while a snapshot is open.
    bool ok = KwTileCacheComposite(cache, nullptr, nullptr) &&
              compositor.end_snapshot(compositor.context, area, raster);
    return ok && KwGImageCreateWithRasterAndRelease(raster, r_image);
}
