// Rasterising through cairo: back-end paths replayed into a cairo context, dash effects, pixel coverage.
#pragma once

#include "backend-path.h"
#include "paint-internal.h"

#include <cairo.h>

// Quadratics become cubics here, per draw; the path itself keeps them.
void KwGBackendPathReplay(cairo_t* cairo, const KwGBackendPath& path);
void KwGDashEffectApply(cairo_t* cairo, const KwGDashEffect& effect);
