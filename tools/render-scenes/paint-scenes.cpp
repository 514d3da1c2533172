// The paint tools' test scene, painted through the image control's mouse operations.
#include "paint-scenes.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/rectangle.h"
#include "images/editable-rep.h"
#include "images/image-magnify.h"
#include "images/paint-settings.h"
#include "render/context.h"

#include <vector>

namespace {

// The modifier keys reported while a gesture runs. It stands outside the class because the hook is
// a plain function pointer, to which a lambda with captures can't convert.
uint16_t held_modifiers = 0;

// The member initializers copy the paint globals at the moment an object is created, and restore()
// writes them back. A setting added here needs its line in restore() too.
struct SavedSettings {
    uint16_t tool = Kwtool, linesize = Kwlinesize, slices = Kwslices, sides = Kwpolysides,
             radius = Kwroundheight, start_angle = Kwstartangle, arc_angle = Kwarcangle;
    bool grid = Kwgrid, filled = Kwfilled, centered = Kwcentered, round_ends = Kwroundends;
    KwColor pen = Kwpencolor, brush = Kwbrushcolor;
    uint16_t (*modifiers)() = Kwdisplayservices.eventModifiers;
    std::vector<uint8_t> dashes = Kwdashes;

    void restore() const {
        Kwtool = tool;
        Kwlinesize = linesize;
        Kwslices = slices;
        Kwpolysides = sides;
        Kwroundheight = radius;
        Kwstartangle = start_angle;
        Kwarcangle = arc_angle;
        Kwgrid = grid;
        Kwfilled = filled;
        Kwcentered = centered;
        Kwroundends = round_ends;
        Kwpencolor = pen;
        Kwbrushcolor = brush;
        Kwdisplayservices.eventModifiers = modifiers;
        Kwdashes = dashes;
        // This one is not in the snapshot: it is set to false whatever it was before.
        Kwpainterasing = false;
    }
};
// Links the constructor of KwPaintGestures to its destructor. There is one pointer for all, so
// only one such object may be alive at a time.
SavedSettings* saved = nullptr;

// Multiplying by 257 repeats a byte in both halves of 16 bits: 0x20 becomes 0x2020 and 0xFF
// becomes 0xFFFF, so full intensity stays full.
KwColor Rgb(uint32_t rgb) {
    return {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
            uint16_t((rgb & 0xFF) * 257)};
}

} // namespace

// The snapshot has to come first, or it would record the values set below. Those give each scene
// the same starting point, whatever ran before it.
KwPaintGestures::KwPaintGestures(KwImage& image) : image_(image) {
    saved = new SavedSettings;
    Kwgrid = false;
    Kwlinesize = 1;
    Kwslices = 16;
    Kwpolysides = 4;
    Kwroundheight = 15;
    Kwstartangle = 0;
    Kwarcangle = 360;
    Kwfilled = Kwcentered = Kwroundends = false;
    Kwpencolor = Rgb(0);
    Kwbrushcolor = Rgb(0xFFFFFF);
    Kwdashes.clear();
    held_modifiers = 0;
    Kwdisplayservices.eventModifiers = []() { return held_modifiers; };
}

// The stamp shapes are not among the saved settings, so they are cleared separately, or those from
// setSquareShape would remain for later painting.
KwPaintGestures::~KwPaintGestures() {
    saved->restore();
    delete saved;
    saved = nullptr;
    for (KwPaintShapeKind kind : {kKwPaintShapeBrush, kKwPaintShapeEraser, kKwPaintShapeSpray})
        KwPaintSetShape(kind, nullptr, 0, 0);
}

// Moves to the first point before pressing, so that the press lands there, then passes through
// every point, the first one again, and releases at the last. The list must not be empty, as its
// first element is read unchecked. The modifiers are held from before the press until after the
// release.
void KwPaintGestures::drag(uint16_t tool, std::initializer_list<Point> points, uint16_t button,
                           uint16_t modifiers) {
    Kwtool = tool;
    held_modifiers = modifiers;
    const Point* first = points.begin();
    image_.mouseMove(first->x, first->y);
    image_.mouseDown(button);
    for (const Point& p : points)
        image_.mouseMove(p.x, p.y);
    image_.mouseUp(button, false);
    held_modifiers = 0;
}

// A double click is sent as a whole single click followed by the double pair, all at one point.
void KwPaintGestures::doubleClick(Point point) {
    image_.mouseMove(point.x, point.y);
    image_.mouseDown(1);
    image_.mouseUp(1, false);
    image_.doubleDown(1);
    image_.doubleUp(1);
}

void KwPaintGestures::setSquareShape(uint32_t side, uint32_t pixel) {
    std::vector<uint32_t> pixels(size_t(side) * side, pixel);
    KwGImageRef image = nullptr;
    if (!KwGImageCreateWithRaster(
            {kKwGRasterFormatPremultipliedARGB, side, side, side * 4, pixels.data()}, image))
        return;
    // For a side of 3 this gives 2, the middle pixel when counting from 1.
    int32_t hot = int32_t(side / 2) + 1; // the stamp's middle follows the mouse
    for (KwPaintShapeKind kind : {kKwPaintShapeBrush, kKwPaintShapeEraser, kKwPaintShapeSpray})
        KwPaintSetShape(kind, image, hot, hot);
    KwGImageRelease(image);
}

void DrawPaintTools(KwContext& c) {
    // The values of Kwtool that this scene uses, named for the calls below.
    enum : uint16_t {
        kBrush = 2,
        kBucket = 3,
        kCurve = 5,
        kEraser = 7,
        kLine = 13,
        kOval = 14,
        kPencil = 15,
        kPolygon = 17,
        kRectangle = 18,
        kRegularPolygon = 19,
        kRoundedRectangle = 20,
        kSelect = 24,
        kSpray = 25,
    };
    KwImage image;
    image.applyRect({0, 0, 64, 64});
    {
        // The block ends the gestures before the image is drawn, so by then the settings are
        // restored and the stamps cleared, and what remains is the painted canvas.
        KwPaintGestures paint(image);
        // Relies on the white brush set by the constructor, so it must come before the brush
        // colour changes.
        paint.click(kBucket, {30, 30}); // the clear canvas all white
        // A filled rectangle, then its inside filled again by the bucket.
        Kwlinesize = 2;
        Kwpencolor = Rgb(0x2040C0);
        Kwbrushcolor = Rgb(0xF0D020);
        Kwfilled = true;
        paint.drag(kRectangle, {{4, 4}, {20, 14}, {26, 20}});
        Kwbrushcolor = Rgb(0x40B040);
        // The point lies inside the outline from 4, 4 to 26, 20, so the fill is bounded by the
        // blue border.
        paint.click(kBucket, {15, 12});
        Kwfilled = false;
        // An oval outline, a line the shift key snaps level, a filled pentagon.
        Kwlinesize = 1;
        Kwpencolor = Rgb(0xD02020);
        paint.drag(kOval, {{32, 4}, {50, 12}, {60, 20}});
        Kwlinesize = 3;
        Kwroundends = true;
        // Eight slices put the snapped directions 45 degrees apart. The drag ends 26 across and 8
        // down, about 17 degrees, so level is the nearest; with the starting 16 slices it would be
        // 22.5.
        Kwslices = 8;
        Kwpencolor = Rgb(0);
        paint.drag(kLine, {{4, 28}, {20, 30}, {30, 36}}, 1, 0x1);
        Kwroundends = false;
        Kwlinesize = 1;
        Kwpolysides = 5;
        Kwfilled = true;
        Kwbrushcolor = Rgb(0x80C0F0);
        Kwpencolor = Rgb(0x602080);
        paint.drag(kRegularPolygon, {{48, 34}, {48, 28}, {48, 25}});
        Kwfilled = false;
        // A rounded rectangle, a closed polygon by clicks, a curve, a pencil line.
        Kwlinesize = 2;
        Kwroundheight = 6;
        Kwpencolor = Rgb(0x206020);
        paint.drag(kRoundedRectangle, {{4, 40}, {28, 58}});
        Kwlinesize = 1;
        Kwfilled = true;
        Kwbrushcolor = Rgb(0xF0A0C0);
        Kwpencolor = Rgb(0x800040);
        paint.click(kPolygon, {34, 44});
        paint.click(kPolygon, {44, 60});
        paint.click(kPolygon, {60, 50});
        // Clicking the first corner again is what closes the polygon.
        paint.click(kPolygon, {34, 44});
        Kwfilled = false;
        Kwpencolor = Rgb(0x0060A0);
        paint.drag(kCurve, {{32, 24}, {35, 30}, {38, 24}, {41, 30}, {44, 24}});
        Kwpencolor = Rgb(0);
        paint.drag(kPencil, {{2, 62}, {30, 62}, {62, 62}});
        // Stamps: a brush stroke, a spray, an eraser strip through the rectangle, and a brush
        // stroke with the other button, which clears.
        KwPaintGestures::setSquareShape(3, 0xFF000000);
        Kwbrushcolor = Rgb(0x30A030);
        paint.drag(kBrush, {{8, 46}, {16, 52}, {24, 46}});
        Kwbrushcolor = Rgb(0xE06000);
        paint.drag(kSpray, {{56, 60}, {58, 58}});
        paint.drag(kEraser, {{8, 9}, {22, 9}});
        paint.drag(kBrush, {{36, 16}, {56, 16}}, 3);
        // A selection taken from the pentagon's corner and moved down by four pixels.
        paint.drag(kSelect, {{40, 24}, {56, 36}});
        // The press at 48, 30 falls inside the selection just made, from 40, 24 to 56, 36, so this
        // drag moves it instead of starting another.
        paint.drag(kSelect, {{48, 30}, {48, 34}});
        paint.click(kPencil, {1, 1}); // puts the moved selection down
    }
    image.draw(c, image.getRect(), false, false);
}

void DrawPaintSelection(KwContext& c) {
    enum : uint16_t { kBucket = 3, kRectangle = 18, kSelect = 24 };
    KwImage image;
    image.applyRect({0, 0, 48, 40});
    Kwmagnifyphase = 0; // the dashes march on with every selection timer a run has seen
    {
        KwPaintGestures paint(image);
        // The brush is still the constructor's white here.
        paint.click(kBucket, {20, 20}); // white
        Kwfilled = true;
        Kwpencolor = Rgb(0x2040C0);
        Kwbrushcolor = Rgb(0x80C0F0);
        paint.drag(kRectangle, {{4, 4}, {30, 24}});
        // A picture of two halves pasted over a selection: it floats inside it, its dashes round.
        KwImageBitmap* halves = nullptr;
        if (KwImageBitmapCreate(16, 12, halves)) {
            // The left half is opaque red and the right half half-transparent green, so the canvas
            // below should show through one side only.
            for (uint32_t y = 0; y < halves->height; y++)
                for (uint32_t x = 0; x < halves->width; x++)
                    KwImageBitmapRow(halves, y)[x] = x < 8 ? 0xFFD02020 : 0x8020A020;
            KwImageBitmapCheckTransparency(halves);
            KwImage source;
            if (source.setBitmap(halves, true)) {
                // The selection is 24 by 22, larger than the 16 by 12 picture, which leaves space
                // around it. It must exist before the paste that goes into it.
                paint.drag(kSelect, {{20, 14}, {44, 36}});
                image.pasteImage(source);
            }
            KwImageBitmapDestroy(halves);
        }
    }
    image.draw(c, image.getRect(), false, false);
    // Comes after the draw, which still needs the canvas and the floating picture.
    image.setRep(nullptr); // the paste's tool and selection go with the canvas
}
