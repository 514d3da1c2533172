// Region set operations over pixman and the coverage of a path, rasterised by cairo without antialiasing.
#include "backend-region.h"

#include "backend-cairo.h"

#include <algorithm>

// Keeps a set of pixels as one pixman region, edited in place, and converts rectangles and paths
// to and from it. Right and bottom edges are exclusive, so a box whose right equals its left holds
// nothing. setPath draws the path into a temporary A8 image the size of the clip's bounds,
// KwGRegionUniteCoverage adds each row's covered runs as rectangles one pixel high, and the clip
// is then intersected. boundaryPath goes the other way, from rectangles to a path.
KwGIntegerBounds KwGIntegerRectangleToBounds(KwGIntegerRectangle rect) {
    int64_t right = std::min<int64_t>(int64_t(rect.x) + rect.width, INT32_MAX);
    int64_t bottom = std::min<int64_t>(int64_t(rect.y) + rect.height, INT32_MAX);
    return {rect.x, rect.y, int32_t(right), int32_t(bottom)};
}

// Reversed edges would wrap to a huge size (left 5, right 4 gives 4294967295), so unionRect and
// intersectRect test for emptiness first.
KwGIntegerRectangle KwGIntegerBoundsToRectangle(KwGIntegerBounds b) {
    return {b.left, b.top, uint32_t(int64_t(b.right) - b.left), uint32_t(int64_t(b.bottom) - b.top)};
}

static bool KwGBoundsAreEmpty(KwGIntegerBounds b) { return b.right <= b.left || b.bottom <= b.top; }

bool KwGBackendRegion::isEmpty() const { return !pixman_region32_not_empty(&region_); }

KwGIntegerBounds KwGBackendRegion::bounds() const {
    const pixman_box32_t* extents = pixman_region32_extents(&region_);
    return {extents->x1, extents->y1, extents->x2, extents->y2};
}

// The boxes stay in the region's own storage: the caller must not free them, and a change to the
// region can invalidate the pointer.
const pixman_box32_t* KwGBackendRegion::rectangles(uint32_t& r_count) const {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &count);
    r_count = uint32_t(count);
    return boxes;
}

void KwGBackendRegion::setEmpty() {
    pixman_region32_fini(&region_);
    pixman_region32_init(&region_);
}

bool KwGBackendRegion::setRect(KwGIntegerBounds r) {
    setEmpty();
    return unionRect(r);
}

bool KwGBackendRegion::setRegion(const KwGBackendRegion& other) { return pixman_region32_copy(&region_, &other.region_); }

bool KwGBackendRegion::unionRect(KwGIntegerBounds r) {
    if (KwGBoundsAreEmpty(r))
        return true;
    KwGIntegerRectangle rect = KwGIntegerBoundsToRectangle(r);
    return pixman_region32_union_rect(&region_, &region_, rect.x, rect.y, rect.width, rect.height);
}

bool KwGBackendRegion::unionRegion(const KwGBackendRegion& other) {
    return pixman_region32_union(&region_, &region_, &other.region_);
}

bool KwGBackendRegion::intersectRect(KwGIntegerBounds r) {
    // Nothing overlaps an empty rectangle, so the region is cleared here, where unionRect leaves
    // it alone.
    if (KwGBoundsAreEmpty(r)) {
        setEmpty();
        return true;
    }
    KwGIntegerRectangle rect = KwGIntegerBoundsToRectangle(r);
    return pixman_region32_intersect_rect(&region_, &region_, rect.x, rect.y, rect.width, rect.height);
}

bool KwGBackendRegion::intersectRegion(const KwGBackendRegion& other) {
    return pixman_region32_intersect(&region_, &region_, &other.region_);
}

void KwGBackendRegion::translate(int32_t dx, int32_t dy) { pixman_region32_translate(&region_, dx, dy); }

// Unites the runs of covered bytes of an A8 coverage image, offset by its origin.
static bool KwGRegionUniteCoverage(KwGBackendRegion& x_region, const uint8_t* pixels, int stride, int width,
                                   int height, int32_t left, int32_t top) {
    for (int y = 0; y < height; y++) {
        const uint8_t* row = pixels + y * stride;
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                x++;
                continue;
            }
            int start = x;
            while (x < width && row[x] != 0)
                x++;
            // x is now one past the run, the exclusive right edge: bytes 2 to 4 of row 0 with left
            // 10 and top 20 give {12, 20, 15, 21}.
            if (!x_region.unionRect({left + start, top + y, left + x, top + y + 1}))
                return false;
        }
    }
    return true;
}

// This region is emptied before the clip is read, so the clip must be a different object. After a
// false answer the region may be empty or hold only part of the path.
bool KwGBackendRegion::setPath(const KwGBackendPath& path, const KwGBackendRegion& clip) {
    setEmpty();
    if (clip.isEmpty() || path.isEmpty())
        return true;
    KwGIntegerBounds area = clip.bounds();
    KwGIntegerRectangle extent = KwGIntegerBoundsToRectangle(area);
    if (extent.width > INT32_MAX || extent.height > INT32_MAX)
        return false; // past what an image surface can hold
    int width = int(extent.width), height = int(extent.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cairo = cairo_create(surface);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE); // a pixel is in when its centre is
    // Moves the clip's top-left corner to image pixel (0, 0); KwGRegionUniteCoverage adds the same
    // offset back.
    cairo_translate(cairo, -area.left, -area.top);
    KwGBackendPathReplay(cairo, path);
    cairo_fill(cairo);
    // A cairo context keeps its first error, so one check here covers the replay and the fill.
    bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    // Pending drawing must reach the image memory before its bytes are read.
    cairo_surface_flush(surface);
    bool united = drawn && KwGRegionUniteCoverage(*this, cairo_image_surface_get_data(surface),
                                                  cairo_image_surface_get_stride(surface), width, height,
                                                  area.left, area.top);
    cairo_surface_destroy(surface);
    // The image spans the clip's whole bounding box, so pixels in gaps between the clip's
    // rectangles are dropped here.
    return united && intersectRegion(clip);
}

// Appends to x_path without clearing it; rectangles added before a failure remain.
bool KwGBackendRegion::boundaryPath(KwGBackendPath& x_path) const {
    uint32_t count;
    const pixman_box32_t* boxes = rectangles(count);
    for (uint32_t i = 0; i < count; i++) {
        const pixman_box32_t& box = boxes[i];
        if (!x_path.addRect({float(box.x1), float(box.y1), float(int64_t(box.x2) - box.x1), float(int64_t(box.y2) - box.y1)}))
            return false;
    }
    return true;
}
