// The region record behind KwGRegionRef, for the modules that clip to regions.
#pragma once

#include "backend-region.h"
#include "graphics-region.h"

// One back-end region, with one owner; the record comes from the foundation allocator.
struct __KwGRegion {
    KwGBackendRegion* region;
};
