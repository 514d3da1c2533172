// The built-in paint shapes, drawn from their table.
#include "images/brush-shapes.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

enum class Form : uint8_t {
    kBox,   // a filled rectangle `size` wide and `thickness` high
    kDisc,  // a round tip of diameter `size`
    kBar,   // a stroke of length `size` and thickness `thickness`, at `angle` degrees
    kSpray, // `dots` single pixels scattered over a disc of diameter `size`
};

struct ShapeForm {
    Form form;
    uint16_t size, thickness, angle, dots;
};

constexpr ShapeForm Box(uint16_t width, uint16_t height) {
    return {Form::kBox, width, height, 0, 0};
}
constexpr ShapeForm Disc(uint16_t diameter) {
    return {Form::kDisc, diameter, 0, 0, 0};
}
constexpr ShapeForm Bar(uint16_t length, uint16_t thickness, uint16_t angle) {
    return {Form::kBar, length, thickness, angle, 0};
}
constexpr ShapeForm Spray(uint16_t diameter, uint16_t dots) {
    return {Form::kSpray, diameter, 0, 0, dots};
}

// By number from 1. The defaults are 8 (the brush), 2 (the eraser) and 34 (the spray).
constexpr ShapeForm kShapes[kKwPaintBuiltInShapeCount] = {
    Box(8, 8),      Box(16, 16),    Box(4, 4),      Box(2, 2),      Box(1, 1),      Box(12, 12),
    Disc(4),        Disc(8),        Disc(2),        Disc(6),        Disc(12),       Disc(16),
    Box(16, 2),     Box(2, 16),     Box(8, 2),      Box(2, 8),      Bar(8, 1, 0),   Bar(8, 1, 45),
    Bar(8, 1, 90),  Bar(8, 1, 135), Bar(12, 2, 0),  Bar(12, 2, 45), Bar(12, 2, 90), Bar(12, 2, 135),
    Bar(16, 3, 0),  Bar(16, 3, 45), Bar(16, 3, 90), Bar(16, 3, 135), Bar(10, 1, 30), Bar(10, 1, 60),
    Bar(10, 1, 120), Bar(10, 1, 150), Spray(8, 8),  Spray(16, 16),  Spray(24, 28),  Spray(32, 40),
};

constexpr uint32_t kInk = 0xFF000000; // opaque black: a stamp's coverage is its alpha

// A picture of the size with the pixels the test picks, from their centres.
struct Canvas {
    uint32_t width, height;
    std::vector<uint32_t> pixels;
    Canvas(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    template <typename Covers> void fill(Covers covers) {
        for (uint32_t y = 0; y < height; y++)
            for (uint32_t x = 0; x < width; x++)
                if (covers(x + 0.5, y + 0.5))
                    pixels[size_t(y) * width + x] = kInk;
    }
};

Canvas DrawDisc(uint32_t diameter) {
    Canvas canvas(diameter, diameter);
    double centre = diameter / 2.0, radius = diameter / 2.0;
    canvas.fill([&](double x, double y) { return std::hypot(x - centre, y - centre) <= radius; });
    return canvas;
}

// The pixels whose centres lie within half the thickness of the segment (a little more, so that
// a one-pixel stroke at a slant stays joined without doubling).
Canvas DrawBar(uint32_t length, uint32_t thickness, uint32_t angle) {
    double radians = angle * M_PI / 180, dx = std::cos(radians), dy = -std::sin(radians);
    double half = (length - 1) / 2.0;
    auto width = uint32_t(std::lround((length - 1) * std::fabs(dx))) + thickness;
    auto height = uint32_t(std::lround((length - 1) * std::fabs(dy))) + thickness;
    Canvas canvas(width, height);
    double cx = width / 2.0, cy = height / 2.0, reach = thickness / 2.0 + 0.2;
    canvas.fill([&](double x, double y) {
        double along = std::clamp((x - cx) * dx + (y - cy) * dy, -half, half);
        return std::hypot(x - (cx + along * dx), y - (cy + along * dy)) <= reach;
    });
    return canvas;
}

// Dots at places a fixed sequence picks inside the disc, so that the spray is the same each run.
Canvas DrawSpray(uint32_t diameter, uint32_t dots) {
    Canvas canvas(diameter, diameter);
    double centre = diameter / 2.0, radius = diameter / 2.0;
    std::set<std::pair<uint32_t, uint32_t>> placed;
    uint32_t state = diameter * 7919u + dots;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % diameter;
    };
    while (placed.size() < dots) {
        uint32_t x = next(), y = next();
        if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) <= radius && placed.insert({x, y}).second)
            canvas.pixels[size_t(y) * diameter + x] = kInk;
    }
    return canvas;
}

Canvas Draw(const ShapeForm& shape) {
    switch (shape.form) {
    case Form::kBox: {
        Canvas canvas(shape.size, shape.thickness);
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), kInk);
        return canvas;
    }
    case Form::kDisc:
        return DrawDisc(shape.size);
    case Form::kBar:
        return DrawBar(shape.size, shape.thickness, shape.angle);
    case Form::kSpray:
        break;
    }
    return DrawSpray(shape.size, shape.dots);
}

} // namespace

bool KwPaintMakeBuiltInShape(uint32_t number, KwPaintShape& r_shape) {
    if (number < 1 || number > kKwPaintBuiltInShapeCount)
        return false;
    Canvas canvas = Draw(kShapes[number - 1]);
    KwGImageRef image = nullptr;
    if (!KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, canvas.width, canvas.height,
                                   canvas.width * 4, canvas.pixels.data()},
                                  image))
        return false;
    // A stamp's top-left corner goes to the point plus 1 less the hot spot: its middle follows.
    r_shape = {image, int32_t(canvas.width / 2) + 1, int32_t(canvas.height / 2) + 1};
    return true;
}
