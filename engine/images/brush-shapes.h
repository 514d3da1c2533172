// The built-in shapes of the brush, eraser and spray: pictures numbered 1 to 36, which the
// image ids 101 to 136 name when no stack holds an image of that id. They are drawn here from a
// table of forms (squares and bars, round tips, slanted strokes and sprays of dots).
#pragma once

#include "images/paint-settings.h"

#include <cstdint>

constexpr uint32_t kKwPaintBuiltInShapeCount = 36;

// The shape of that number as an opaque black picture, premultiplied, with its middle as the hot
// spot (a reference to the picture goes to r_shape); false for a number outside 1 to 36 or when
// the picture cannot be made.
bool KwPaintMakeBuiltInShape(uint32_t number, KwPaintShape& r_shape);
