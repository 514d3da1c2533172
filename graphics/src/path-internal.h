// The path record and the arc constructions that build on its back-end path.
#pragma once

#include "backend-path.h"
#include "graphics-path.h"

// Valid and mutable when made. Building on an immutable path clears valid, which never comes
// back; a path is frozen (mutable cleared) when it is shared through a copy.
struct __KwGPath {
    KwGBackendPath* path; // owned
    bool valid;
    bool is_mutable;
    uint32_t references; // plain: paths belong to the engine thread
};

// The endpoint elliptic arc from the last point (or the origin); rotation in degrees.
bool KwGBackendPathArcToEndpoint(KwGBackendPath& x_path, float rx, float ry, float rotation, bool large_arc,
                                 bool sweep, KwGPoint end);
// An elliptic arc whose direction follows the segment before it.
bool KwGBackendPathArcToFollowing(KwGBackendPath& x_path, float rx, float ry, float rotation, KwGPoint end);
// A tangent arc of the radius in the corner, then a line to the end.
bool KwGBackendPathArcToTangent(KwGBackendPath& x_path, KwGPoint corner, KwGPoint end, float radius);
