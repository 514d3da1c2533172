// The paint tools' test scenes: a 64 x 64 image painted with every tool through its mouse input,
// and a picture pasted over a paint selection.
#pragma once

#include "images/image.h"

#include <cstdint>
#include <initializer_list>

class KwContext;

// Painting an image as a person would: the tool, the settings the scene gives, and the mouse.
class KwPaintGestures {
  public:
    struct Point {
        int32_t x, y;
    };
    // Every paint setting at a known value, the grid off; the old ones come back at the end.
    explicit KwPaintGestures(KwImage& image);
    ~KwPaintGestures();
    // A press at the first point, moves through the rest and a release at the last, with the
    // modifier keys held throughout.
    void drag(uint16_t tool, std::initializer_list<Point> points, uint16_t button = 1,
              uint16_t modifiers = 0);
    void click(uint16_t tool, Point point, uint16_t button = 1) { drag(tool, {point}, button); }
    void doubleClick(Point point);
    // A square stamp of the colour (premultiplied ARGB) for the brush, eraser and spray.
    static void setSquareShape(uint32_t side, uint32_t pixel);

  private:
    KwImage& image_;
};

void DrawPaintTools(KwContext& context);
// A picture pasted over a paint selection, floating inside it, with the selection's dashes.
void DrawPaintSelection(KwContext& context);
