// The graphics library's whole exported interface.
#pragma once

#include "graphics-geometry.h"
#include "graphics-pixel.h"
#include "graphics-paint.h"
#include "graphics-image.h"
#include "graphics-path.h"
#include "graphics-region.h"
#include "graphics-blend.h"
#include "graphics-combiner.h"
#include "graphics-context.h"
#include "graphics-text.h"
