// The raster back end's region: banded rectangles over pixman, with pixel coverage of paths through cairo.
#pragma once

#include "backend-path.h"

#include <pixman.h>

// Rectangles are in the edge form; x + width beyond the 32-bit range is clamped. The set
// operations answer false only when pixman runs out of memory.
class KwGBackendRegion {
  public:
    KwGBackendRegion() { pixman_region32_init(&region_); }
    KwGBackendRegion(const KwGBackendRegion&) = delete;
    KwGBackendRegion& operator=(const KwGBackendRegion&) = delete;
    ~KwGBackendRegion() { pixman_region32_fini(&region_); }

    bool isEmpty() const;
    KwGIntegerBounds bounds() const;
    // Rectangles in banded order: top to bottom, left to right within a band.
    const pixman_box32_t* rectangles(uint32_t& r_count) const;

    void setEmpty();
    bool setRect(KwGIntegerBounds rect);
    bool setRegion(const KwGBackendRegion& other);
    bool unionRect(KwGIntegerBounds rect);
    bool unionRegion(const KwGBackendRegion& other);
    bool intersectRect(KwGIntegerBounds rect);
    bool intersectRegion(const KwGBackendRegion& other);
    void translate(int32_t dx, int32_t dy);
    // The pixels whose centres the path covers, within the clip.
    bool setPath(const KwGBackendPath& path, const KwGBackendRegion& clip);
    // An outline whose winding fill covers exactly the region's pixels.
    bool boundaryPath(KwGBackendPath& x_path) const;

  private:
    mutable pixman_region32_t region_; // pixman's queries take non-const pointers
};

// The edge form of a rectangle, its far edges clamped to the 32-bit range.
KwGIntegerBounds KwGIntegerRectangleToBounds(KwGIntegerRectangle rect);
// The rectangle of edges; the sizes are taken in 64 bits, since edges may lie 2^32 − 1 apart.
KwGIntegerRectangle KwGIntegerBoundsToRectangle(KwGIntegerBounds bounds);
