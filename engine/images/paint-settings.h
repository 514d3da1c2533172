// The paint tools' settings beside the plain engine globals: the pen's and brush's colour names
// and pattern pictures, the dash list, the shapes of the brush, eraser and spray; their setters,
// reset paint, and the global property rows of painting and of the image cache.
#pragma once

#include "exec/exec-property-types.h"
#include "exec/exec-type-records.h"
#include "graphics.h"
#include "render/pattern.h"

#include <cstdint>
#include <vector>

class KwExecContext;
class KwImage;

// How one of the two paints reads: its colour name (null when none was given; the colour is
// Kwpencolor or Kwbrushcolor) and the pattern made from the image its pattern id names (null
// when no pattern is set).
struct KwPaint {
    KwStringRef color_name = nullptr;
    KwPatternRef pattern = nullptr;
};
extern KwPaint Kwpenpaint, Kwbrushpaint;

// The dash lengths of strokes; empty draws solid.
extern std::vector<uint8_t> Kwdashes;

// The picture a stamping tool stamps, premultiplied, with the point of it that follows the mouse.
struct KwPaintShape {
    KwGImageRef image = nullptr;
    int32_t hot_x = 0, hot_y = 0;
};
enum KwPaintShapeKind { kKwPaintShapeBrush, kKwPaintShapeEraser, kKwPaintShapeSpray };
// The tool's shape: the one set, else the built-in shape its id names (brush-shapes.h), else none.
const KwPaintShape& KwPaintGetShape(KwPaintShapeKind kind);
// Takes a reference to the image (null: none) as the tool's shape.
void KwPaintSetShape(KwPaintShapeKind kind, KwGImageRef image, int32_t hot_x, int32_t hot_y);
// The id of the image the tool's shape was taken from ("brush", "eraser", "spray").
uint32_t KwPaintGetShapeImageId(KwPaintShapeKind kind);
// The cursor made from the image replaces the tool's standard cursor (the brush 2, the spray 3,
// the eraser 4) in the display's table.
void KwPaintSetToolCursor(KwPaintShapeKind kind, KwImage& image);

void KwInterfaceSetBrushColor(KwExecContext& ctxt, const KwInterfaceNamedColor& color);
void KwInterfaceSetPenColor(KwExecContext& ctxt, const KwInterfaceNamedColor& color);
// Null or 0: no pattern (136). Ids 1 to 164 are the built-in patterns from 137 on; the image the
// id names, found from the running object, gives the pattern (447 for the brush, 459 for the pen
// when there is none).
void KwInterfaceSetBrushPattern(KwExecContext& ctxt, const uint32_t* id);
void KwInterfaceSetPenPattern(KwExecContext& ctxt, const uint32_t* id);

// Puts the paint settings back: brush 8, spray 34, eraser 2, line size 1, grid size 8, multispace
// 1, slices 16, polygon sides 4, the switches off, a black pen and a white brush without patterns.
void KwGraphicsExecResetPaint(KwExecContext& ctxt);

// Releases what the settings hold, at shutdown.
void KwPaintSettingsFinalize();

// The rows of the paint settings and the image cache among the global properties.
const KwPropertyInfo* KwPaintPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
