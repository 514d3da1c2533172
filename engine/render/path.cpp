// The engine's flat path: the record, its copies from recorded data, and the shape builders with
// their caches.
#include "render/path.h"

#include "render/half-pixel-shapes.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace {

// Room for n commands and the terminating 0, in whole words.
constexpr uint32_t CommandRoom(uint32_t commands) {
    // Adding 4 and clearing the low two bits rounds n + 1 up to a multiple of 4: 3 commands take 4
    // bytes, 4 commands take 8.
    return (commands + 4) & ~3u;
}

// Sets how far a reader moves through the points for each command. Close, end and unknown bytes
// move it by none.
uint32_t PointsOf(uint8_t command) {
    switch (command) {
    case kKwPathCommandMoveTo:
    case kKwPathCommandLineTo:
        return 1;
    case kKwPathCommandCubicTo:
        return 3;
    case kKwPathCommandQuadraticTo:
        return 2;
    default:
        return 0;
    }
}

// A zeroed block with room for the commands and points; null when memory runs out or the room
// does not fit in memory.
KwPath* Allocate(uint32_t commands, uint32_t points) {
    // Beyond this the rounding in CommandRoom would wrap to a tiny room.
    if (commands > UINT32_MAX - 4)
        return nullptr;
    size_t command_room = CommandRoom(commands);
    size_t header = sizeof(KwPath);
    // Tested by division, because the points times their size could wrap where size_t has 32 bits.
    if (points > (SIZE_MAX - header - command_room) / sizeof(KwPathPoint))
        return nullptr;
    size_t size = header + command_room + size_t(points) * sizeof(KwPathPoint);
    // Header, commands and points share this one allocation, so release() frees them all with a
    // single delete.
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr)
        return nullptr;
    // Zeroed commands read as the terminating 0, so a new block is already a valid empty path.
    // EmptyPath and KwPathCreateWithData rely on this.
    memset(block, 0, size);
    KwPath* path = static_cast<KwPath*>(block);
    path->references = 1;
    path->commands = reinterpret_cast<uint8_t*>(path + 1);
    // The command room is a multiple of 4, which keeps the points aligned for their 32-bit fields.
    path->points = reinterpret_cast<KwPathPoint*>(path->commands + command_room);
    path->command_room = uint32_t(command_room);
    path->point_room = points;
    return path;
}

// One builder's path, kept for the next shape; dropped at process exit.
struct PathCache {
    // The cache owns one reference, so a path that no caller holds has a count of 1, not 0.
    KwPath* path = nullptr;
    ~PathCache() {
        if (path != nullptr)
            path->release();
    }
};

// The cached path when no one but the cache holds it and it has room for the shape, else a new
// one that replaces it in the cache; either way with a reference for the caller.
KwPath* KwPathReuseCached(PathCache& cache, uint32_t commands, uint32_t points) {
    // A caller's path counts 2 and falls back to 1 on its release; only then may the next shape
    // overwrite it. If a caller still holds it, the cache merely gives up its own reference and
    // the caller's shape stays intact.
    KwPath* cached = cache.path;
    if (cached != nullptr && cached->references <= 1 &&
        cached->command_room >= CommandRoom(commands) && cached->point_room >= points)
        return cached->retain();
    if (cached != nullptr)
        cached->release();
    // When this fails the cache is left empty, and the next call simply tries again.
    cache.path = Allocate(commands, points);
    return cache.path != nullptr ? cache.path->retain() : nullptr;
}

// The one path of no commands, shared by every empty shape.
KwPath* EmptyPath() {
    // This path never goes through KwPathReuseCached or a PathWriter, so nothing writes to it and
    // any number of callers can hold it at once.
    static PathCache s_empty;
    if (s_empty.path == nullptr)
        s_empty.path = Allocate(0, 0);
    return s_empty.path != nullptr ? s_empty.path->retain() : nullptr;
}

// Fills a path from the start with commands and points in half pixels, within its room.
class PathWriter : public KwHalfPixelSink {
  public:
    // The path may be null after a failed allocation: every write then does nothing and finish()
    // answers null, so the builders need no check of their own.
    explicit PathWriter(KwPath* path) : path_(path) {}

    void moveTo(int32_t x, int32_t y) override { append(kKwPathCommandMoveTo, x, y); }
    void lineTo(int32_t x, int32_t y) override { append(kKwPathCommandLineTo, x, y); }
    void cubicTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x,
                 int32_t y) override {
        append(kKwPathCommandCubicTo, c1x, c1y);
        point(c2x, c2y);
        point(x, y);
    }
    void close() override { command(kKwPathCommandClose); }

    // Ends the command list; the path, or null when there was none to write into.
    KwPath* finish() {
        if (path_ == nullptr)
            return nullptr;
        // A reused block can still hold the commands of a longer shape; this 0 hides them from
        // readers.
        path_->commands[commands_] = kKwPathCommandEnd;
        path_->point_count = points_;
        return path_;
    }

  private:
    void command(uint8_t command) {
        if (path_ == nullptr)
            return;
        // The extra 1 keeps a byte free for the 0 that finish() writes.
        assert(commands_ + 1 < path_->command_room);
        path_->commands[commands_++] = command;
    }
    void point(int32_t x, int32_t y) {
        if (path_ == nullptr)
            return;
        assert(points_ < path_->point_room);
        // A half pixel is 128 of the 1/256 units: 3 half pixels, or 1.5 pixels, are stored as 384.
        path_->points[points_++] = {x * 128, y * 128};
    }
    void append(uint8_t c, int32_t x, int32_t y) {
        command(c);
        point(x, y);
    }

    KwPath* path_;
    uint32_t commands_ = 0;
    uint32_t points_ = 0;
};

// A coordinate in half pixels, with the half-pixel step of adjust.
int32_t Half(int32_t coordinate, bool adjust) {
    // Pixel 10 becomes 20, or 21 with adjust, which is 10.5 pixels.
    return 2 * coordinate + (adjust ? 1 : 0);
}

KwPath* PointListPath(PathCache& cache, const KwPoint* points, uint32_t count, bool adjust,
                      bool closed) {
    if (count == 0)
        return EmptyPath();
    // One command for each point, plus the close, which takes no point.
    PathWriter writer(KwPathReuseCached(cache, count + (closed ? 1 : 0), count));
    writer.moveTo(Half(points[0].x, adjust), Half(points[0].y, adjust));
    for (uint32_t i = 1; i < count; i++)
        writer.lineTo(Half(points[i].x, adjust), Half(points[i].y, adjust));
    if (closed)
        writer.close();
    return writer.finish();
}

// Works in half pixels, where the rectangle's width is also the ellipse's horizontal radius. For x
// 10 and width 20 the centre is 40 (pixel 20) and the radius 20 (10 pixels). Adjust takes 1 off
// the radius, giving 10.5 to 29.5 pixels; the centre stays, as the half-pixel move and the lost
// pixel cancel out.
KwPath* ArcPath(PathCache& cache, KwRectangle rect, uint16_t start, uint16_t angle, bool adjust,
                bool segment) {
    if (KwRectangleIsEmpty(rect) || angle == 0)
        return EmptyPath();
    int32_t shrink = adjust ? 1 : 0;
    int32_t cx = rect.width + 2 * rect.x, cy = rect.height + 2 * rect.y;
    // Room for a move, five cubics and a close: 7 commands and 1 + 5 × 3 = 16 points. The
    // segment's line to the centre adds one of each.
    PathWriter writer(segment ? KwPathReuseCached(cache, 8, 17) : KwPathReuseCached(cache, 7, 16));
    KwHalfPixelArc(writer, cx, cy, rect.width - shrink, rect.height - shrink, start, angle);
    if (segment) {
        // The line runs from the arc's end to the centre, and the close then draws the other side
        // back to the arc's start.
        writer.lineTo(cx, cy);
        writer.close();
    }
    return writer.finish();
}

} // namespace

void KwPath::release() {
    if (--references == 0)
        ::operator delete(this);
}

void KwPath::countPoints(uint32_t& r_commands, uint32_t& r_points) const {
    uint32_t commands = 0, points = 0;
    // The room bounds the walk even if no terminating 0 is found. A rectangle's move, three lines
    // and close give 6 commands, with the 0, and 4 points.
    while (commands < command_room && this->commands[commands] != kKwPathCommandEnd)
        points += PointsOf(this->commands[commands++]);
    r_commands = commands + 1;
    // This is what the commands ask for. In a path made from recorded data it can differ from
    // point_count, which is what was supplied.
    r_points = points;
}

KwPath* KwPathCreateWithData(const uint8_t* commands, uint32_t command_length,
                             const KwPathPoint* points, uint32_t point_count) {
    // Always a block of its own, never a cached one. Its command room exceeds command_length, so a
    // zero byte follows the copied commands.
    KwPath* path = Allocate(command_length, point_count);
    if (path == nullptr)
        return nullptr;
    // A length of 0 may come with a null pointer, which memcpy must not be given.
    if (command_length != 0)
        memcpy(path->commands, commands, command_length);
    if (point_count != 0)
        memcpy(path->points, points, size_t(point_count) * sizeof(KwPathPoint));
    path->point_count = point_count;
    return path;
}

KwPath* KwPathCreateLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool adjust) {
    // Each builder has its own static cache, so a line still held by a caller does not cost the
    // other builders their blocks.
    static PathCache s_cache;
    PathWriter writer(KwPathReuseCached(s_cache, 2, 2));
    writer.moveTo(Half(x1, adjust), Half(y1, adjust));
    writer.lineTo(Half(x2, adjust), Half(y2, adjust));
    return writer.finish();
}

KwPath* KwPathCreatePolyline(const KwPoint* points, uint32_t count, bool adjust) {
    static PathCache s_cache;
    return PointListPath(s_cache, points, count, adjust, false);
}

KwPath* KwPathCreatePolygon(const KwPoint* points, uint32_t count, bool adjust) {
    static PathCache s_cache;
    return PointListPath(s_cache, points, count, adjust, true);
}

KwPath* KwPathCreatePolygonWithSeparators(const KwPoint* points, uint32_t count, bool adjust) {
    static PathCache s_cache;
    // Separators take no room. The points A, B, separator, C, D, E need 5 points and 6 commands:
    // move, line, move, line, line, close.
    uint32_t kept = uint32_t(std::count_if(
        points, points + count, [](const KwPoint& p) { return p.x != kKwPointSeparator; }));
    if (kept == 0)
        return EmptyPath();
    PathWriter writer(KwPathReuseCached(s_cache, kept + 1, kept));
    // Starts true so that the first real point is a move. Leading or repeated separators only set
    // it again and make no empty outlines.
    bool outline_ended = true;
    for (uint32_t i = 0; i < count; i++) {
        if (points[i].x == kKwPointSeparator) {
            outline_ended = true;
            continue;
        }
        int32_t x = Half(points[i].x, adjust), y = Half(points[i].y, adjust);
        if (outline_ended)
            writer.moveTo(x, y);
        else
            writer.lineTo(x, y);
        outline_ended = false;
    }
    writer.close();
    return writer.finish();
}

KwPath* KwPathCreateRectangle(KwRectangle rect, bool adjust) {
    static PathCache s_cache;
    if (KwRectangleIsEmpty(rect))
        return EmptyPath();
    int32_t shrink = adjust ? 1 : 0;
    // With adjust, x 10 and width 20 give left 21 and right 21 + 2 × 19 = 59, so 10.5 to 29.5
    // pixels.
    int32_t left = Half(rect.x, adjust), top = Half(rect.y, adjust);
    int32_t right = left + 2 * (rect.width - shrink), bottom = top + 2 * (rect.height - shrink);
    PathWriter writer(KwPathReuseCached(s_cache, 5, 4));
    writer.moveTo(left, top);
    writer.lineTo(right, top);
    writer.lineTo(right, bottom);
    writer.lineTo(left, bottom);
    writer.close();
    return writer.finish();
}

KwPath* KwPathCreateRoundRectangle(KwRectangle rect, uint16_t radius, bool adjust) {
    static PathCache s_cache;
    // Adjust would shrink a side of one pixel to nothing. This comes before the radius test, so
    // such a rectangle is empty here even with radius 0, while KwPathCreateRectangle still makes a
    // path for it.
    if (KwRectangleIsEmpty(rect) || (adjust && (rect.width == 1 || rect.height == 1)))
        return EmptyPath();
    if (radius == 0)
        return KwPathCreateRectangle(rect, adjust);
    int32_t shrink = adjust ? 2 : 0;
    int32_t width = 2 * rect.width - shrink, height = 2 * rect.height - shrink;
    // The radius is doubled into half pixels and then held to half of each side: width 10 and
    // radius 8 give 16 against 20 / 2, so rx is 10, or 5 pixels.
    int32_t corner = 2 * radius;
    int32_t rx = std::min(corner, width / 2), ry = std::min(corner, height / 2);
    // With no control offset on either axis the corners would not curve, so the plain rectangle
    // serves.
    if (KwHalfPixelQuarterControl(rx) == 0 && KwHalfPixelQuarterControl(ry) == 0)
        return KwPathCreateRectangle(rect, adjust);
    // Room for a move, four cubics, three lines and a close: 9 commands and 1 + 12 + 3 = 16
    // points.
    PathWriter writer(KwPathReuseCached(s_cache, 9, 16));
    KwHalfPixelRoundRect(writer, Half(rect.x, adjust), Half(rect.y, adjust), width, height, rx, ry);
    return writer.finish();
}

KwPath* KwPathCreateArc(KwRectangle rect, uint16_t start, uint16_t angle, bool adjust) {
    static PathCache s_cache;
    return ArcPath(s_cache, rect, start, angle, adjust, false);
}

KwPath* KwPathCreateSegment(KwRectangle rect, uint16_t start, uint16_t angle, bool adjust) {
    static PathCache s_cache;
    return ArcPath(s_cache, rect, start, angle, adjust, true);
}
