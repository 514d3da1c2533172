// Regions: creation, copying (also through a transform), set operations, bounds and iteration.
#include "region-internal.h"

#include "foundation.h"

#include <new>

// Puts a C interface over the back-end region: each record owns one heap region, and the
// operations convert rectangles to bounds and pass the work to it. KwGRegionMake is the first step
// of creation and of both kinds of copy, and KwGRegionDestroy is its reverse. A result handle is
// written only on success, so the caller's variable keeps its old value after a failure. A null
// handle reads as an empty region in the queries and as a failure in the calls that change, copy
// or iterate.
static bool KwGRegionMake(KwGRegionRef& r_region) {
    KwGRegionRef region;
    if (!KwMemoryNew(region))
        return false;
    // Without nothrow a failed allocation would throw past the C interface and leak the record;
    // here it becomes a false return, with the record handed back to its own allocator.
    region->region = new (std::nothrow) KwGBackendRegion;
    if (region->region == nullptr) {
        KwMemoryDelete(region);
        return false;
    }
    r_region = region;
    return true;
}

// The pixels of the source mapped through a transform that rotates or skews: its outline as a
// path, mapped, rasterised within its own bounds rounded outwards.
static bool KwGRegionCoverTransformed(const KwGBackendRegion& source, KwGAffineTransform transform,
                                      KwGBackendRegion& x_target) {
    KwGBackendPath outline;
    if (!source.boundaryPath(outline))
        return false;
    outline.transform(transform);
    KwGRectangle bounds = outline.bounds();
    KwGBackendRegion clip;
    // The clip has to be set before setPath can rasterise within it. If setRect fails, the target
    // is left untouched.
    return clip.setRect(KwGRectangleGetExpandedIntegerBounds(bounds)) && x_target.setPath(outline, clip);
}

extern "C" {

bool KwGRegionCreate(KwGRegionRef& r_region) { return KwGRegionMake(r_region); }

void KwGRegionDestroy(KwGRegionRef region) {
    if (region == nullptr)
        return;
    // The record holds the only pointer to the back-end region, so the region goes first. The two
    // come from different allocators and need their own ways of freeing.
    delete region->region;
    KwMemoryDelete(region);
}

bool KwGRegionCopy(KwGRegionRef region, KwGRegionRef& r_copy) {
    KwGRegionRef copy;
    if (region == nullptr || !KwGRegionMake(copy))
        return false;
    if (!copy->region->setRegion(*region->region)) {
        KwGRegionDestroy(copy);
        return false;
    }
    r_copy = copy;
    return true;
}

bool KwGRegionCopyWithTransform(KwGRegionRef region, KwGAffineTransform transform, KwGRegionRef& r_copy) {
    KwGRegionRef copy;
    if (region == nullptr || !KwGRegionMake(copy))
        return false;
    bool mapped = true;
    // With b and c zero the transform only scales and shifts, so a box stays a box and can be
    // mapped by itself. Scaling by 2 and shifting by 5 takes a span of 1 to 3 to 7 to 11. A
    // quarter turn has b and c set and goes through the outline instead.
    if (transform.b == 0 && transform.c == 0) {
        uint32_t count;
        const pixman_box32_t* boxes = region->region->rectangles(count);
        // The first failed union ends the loop. An empty source gives no boxes, and the copy
        // succeeds as an empty region.
        for (uint32_t i = 0; i < count && mapped; i++) {
            const pixman_box32_t& box = boxes[i];
            KwGIntegerRectangle rect = KwGIntegerBoundsToRectangle({box.x1, box.y1, box.x2, box.y2});
            rect = KwGIntegerRectangleApplyAffineTransform(rect, transform);
            mapped = copy->region->unionRect(KwGIntegerRectangleToBounds(rect));
        }
    } else {
        mapped = KwGRegionCoverTransformed(*region->region, transform, *copy->region);
    }
    // A copy holding only some of the boxes is destroyed, never returned.
    if (!mapped) {
        KwGRegionDestroy(copy);
        return false;
    }
    r_copy = copy;
    return true;
}

bool KwGRegionIsEmpty(KwGRegionRef region) { return region == nullptr || region->region->isEmpty(); }

KwGIntegerRectangle KwGRegionGetBounds(KwGRegionRef region) {
    if (region == nullptr)
        return {0, 0, 0, 0};
    return KwGIntegerBoundsToRectangle(region->region->bounds());
}

bool KwGRegionSetEmpty(KwGRegionRef region) {
    if (region == nullptr)
        return false;
    region->region->setEmpty();
    return true;
}

bool KwGRegionSetRect(KwGRegionRef region, KwGIntegerRectangle rectangle) {
    return region != nullptr && region->region->setRect(KwGIntegerRectangleToBounds(rectangle));
}

bool KwGRegionSetRegion(KwGRegionRef region, KwGRegionRef other) {
    return region != nullptr && other != nullptr && region->region->setRegion(*other->region);
}

bool KwGRegionAddRect(KwGRegionRef region, KwGIntegerRectangle rectangle) {
    return region != nullptr && region->region->unionRect(KwGIntegerRectangleToBounds(rectangle));
}

bool KwGRegionAddRegion(KwGRegionRef region, KwGRegionRef other) {
    return region != nullptr && other != nullptr && region->region->unionRegion(*other->region);
}

bool KwGRegionIntersectRect(KwGRegionRef region, KwGIntegerRectangle rectangle) {
    return region != nullptr && region->region->intersectRect(KwGIntegerRectangleToBounds(rectangle));
}

bool KwGRegionIntersectRegion(KwGRegionRef region, KwGRegionRef other) {
    return region != nullptr && other != nullptr && region->region->intersectRegion(*other->region);
}

bool KwGRegionTranslate(KwGRegionRef region, int32_t dx, int32_t dy) {
    if (region == nullptr)
        return false;
    region->region->translate(dx, dy);
    return true;
}

bool KwGRegionIterate(KwGRegionRef region, KwGRegionIterateCallback callback, void* context) {
    if (region == nullptr)
        return false;
    uint32_t count;
    const pixman_box32_t* boxes = region->region->rectangles(count);
    for (uint32_t i = 0; i < count; i++) {
        const pixman_box32_t& box = boxes[i];
        // A false from the callback stops the walk and becomes the result, so false means either a
        // null region or an early stop. An empty region makes no calls and returns true.
        if (!callback(context, KwGIntegerBoundsToRectangle({box.x1, box.y1, box.x2, box.y2})))
            return false;
    }
    return true;
}
}
