// The paint tools through the image control's mouse: the shift key's constraints, what a line
// size of 0 draws, the smallest selection, polygons ending, the other button clearing, and
// selecting all and pasting, which lend the select tool.
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "images/editable-rep.h"
#include "images/exec-image-transforms.h"
#include "images/image-magnify.h"
#include "images/image.h"
#include "images/paint-settings.h"
#include "memory-internal.h"
#include "objects/undo-list.h"
#include "paint-scenes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum : uint16_t {
    kBrush = 2,
    kBucket = 3,
    kLine = 13,
    kPolygon = 17,
    kRectangle = 18,
    kSelect = 24,
    kShift = 0x1,
};

using P = KwPaintGestures::Point;

class PaintTools : public testing::Test {
  protected:
    PaintTools() { image.applyRect({100, 50, 64, 64}); }

    KwEditableImageRep* rep() {
        return image.getRep() != nullptr && image.getRep()->getType() == kKwImageRepEditable
                   ? static_cast<KwEditableImageRep*>(image.getRep())
                   : nullptr;
    }
    // Whether the canvas pixel at the card point has any paint.
    bool painted(int32_t x, int32_t y) {
        const KwImageBitmap* canvas = rep()->getCanvas();
        return (KwImageBitmapRow(canvas, uint32_t(y - 50))[x - 100] >> 24) != 0;
    }
    uint32_t paintedCount() {
        const KwImageBitmap* canvas = rep()->getCanvas();
        uint32_t count = 0;
        for (uint32_t y = 0; y < canvas->height; y++)
            for (uint32_t x = 0; x < canvas->width; x++)
                count += (KwImageBitmapRow(canvas, y)[x] >> 24) != 0;
        return count;
    }

    KwImage image;
    KwPaintGestures paint{image};
};

TEST_F(PaintTools, AShiftLineSnapsToTheSlicesDirections) {
    struct {
        uint16_t slices;
        P to;
        P on, off; // a point the line must cover and one it must not
    } cases[] = {
        {4, {140, 77}, {130, 60}, {130, 80}}, // 42 degrees: level with 4 directions
        {8, {140, 77}, {130, 80}, {130, 60}}, // and diagonal with 8
        {4, {113, 90}, {110, 85}, {113, 85}}, // 84 degrees: upright
        {8, {113, 90}, {110, 85}, {113, 85}},
    };
    for (const auto& c : cases) {
        image.setRep(nullptr);
        Kwslices = c.slices;
        paint.drag(kLine, {{110, 60}, c.to}, 1, kShift);
        std::string where = std::to_string(c.slices) + " slices to " + std::to_string(c.to.x) +
                            "," + std::to_string(c.to.y);
        EXPECT_TRUE(painted(c.on.x, c.on.y)) << where;
        EXPECT_FALSE(painted(c.off.x, c.off.y)) << where;
    }
}

TEST_F(PaintTools, AShiftRectangleIsSquareOnTheShorterSide) {
    paint.drag(kRectangle, {{110, 60}, {130, 70}}, 1, kShift);
    EXPECT_TRUE(painted(120, 65)) << "the right side, 10 across";
    EXPECT_TRUE(painted(115, 70));
    EXPECT_FALSE(painted(125, 60)) << "the top stops at the square's side";
    EXPECT_FALSE(painted(130, 65));
}

TEST_F(PaintTools, ACenteredRectangleMirrorsTheMouseAboutTheStart) {
    Kwcentered = true;
    paint.drag(kRectangle, {{130, 80}, {140, 90}});
    EXPECT_TRUE(painted(120, 85));
    EXPECT_TRUE(painted(140, 85));
    EXPECT_TRUE(painted(130, 70));
    EXPECT_FALSE(painted(130, 80)) << "unfilled";
}

TEST_F(PaintTools, LineSizeZeroStrokesNoShapeButAOnePixelLine) {
    Kwlinesize = 0;
    paint.drag(kRectangle, {{110, 60}, {140, 90}});
    EXPECT_EQ(paintedCount(), 0u);
    paint.drag(kLine, {{110, 70}, {140, 70}});
    EXPECT_TRUE(painted(125, 70));
    EXPECT_FALSE(painted(125, 69));
    EXPECT_FALSE(painted(125, 71));
    EXPECT_EQ(paintedCount(), 31u);
}

TEST_F(PaintTools, ASelectionUnderThreePixelsIsDropped) {
    paint.drag(kSelect, {{110, 60}, {112, 90}});
    EXPECT_FALSE(rep()->hasSelection());
    paint.drag(kSelect, {{110, 60}, {130, 62}});
    EXPECT_FALSE(rep()->hasSelection());
    paint.drag(kSelect, {{110, 60}, {113, 63}});
    EXPECT_TRUE(rep()->hasSelection());
    EXPECT_EQ(rep()->getSelectionRect().width, 3);
}

TEST_F(PaintTools, TheOtherButtonClearsWithTheBrushAndTheBucket) {
    KwPaintGestures::setSquareShape(3, 0xFF000000);
    paint.click(kBucket, {120, 80});
    ASSERT_EQ(paintedCount(), 64u * 64u);
    paint.drag(kBrush, {{110, 60}, {150, 60}}, 3);
    EXPECT_FALSE(painted(130, 60));
    EXPECT_FALSE(painted(130, 61));
    EXPECT_TRUE(painted(130, 63));
    EXPECT_EQ(paintedCount(), 64u * 64u - 3 * 43);
    EXPECT_FALSE(Kwpainterasing) << "erasing ends with the stroke";
    paint.click(kBucket, {120, 80}, 3);
    EXPECT_EQ(paintedCount(), 0u);
}

TEST_F(PaintTools, APolygonEndsOnItsFirstVertexOrADoubleClick) {
    Kwfilled = true;
    paint.click(kPolygon, {110, 60});
    paint.click(kPolygon, {140, 60});
    paint.click(kPolygon, {140, 90});
    EXPECT_TRUE(rep()->isActing());
    EXPECT_FALSE(painted(135, 65)) << "not filled before it closes";
    paint.click(kPolygon, {110, 60});
    EXPECT_FALSE(rep()->isActing());
    EXPECT_TRUE(painted(135, 65));
    EXPECT_FALSE(painted(115, 85));

    image.setRep(nullptr);
    paint.click(kPolygon, {110, 60});
    paint.click(kPolygon, {140, 60});
    paint.doubleClick({140, 90});
    EXPECT_FALSE(rep()->isActing());
    EXPECT_TRUE(painted(135, 65));

    image.setRep(nullptr);
    paint.click(kPolygon, {110, 60});
    paint.click(kPolygon, {140, 60});
    paint.click(kPolygon, {140, 90}, 3); // the other button: ends it without adding the point
    EXPECT_FALSE(rep()->isActing());
    EXPECT_TRUE(painted(125, 60));
    EXPECT_FALSE(painted(135, 65)) << "two vertices: nothing to fill";
}

// Without a shape of its own a stamping tool stamps the built-in shape its id names.
TEST_F(PaintTools, ABrushWithoutAShapeOfItsOwnStampsTheBuiltInOneOfItsId) {
    uint32_t brush = Kwbrush;
    Kwbrush = 102; // the 16 by 16 square
    KwPaintSetShape(kKwPaintShapeBrush, nullptr, 0, 0);
    paint.click(kBrush, {130, 80});
    EXPECT_EQ(paintedCount(), 256u);
    EXPECT_TRUE(painted(122, 72));
    EXPECT_TRUE(painted(137, 87));
    EXPECT_FALSE(painted(121, 80));
    EXPECT_FALSE(painted(138, 80));
    Kwbrush = brush;
}

// Between its clicks a polygon keeps the pointer, so that the clicks that close it reach the
// image from anywhere; its end, or the end of its canvas, lets the pointer go.
TEST_F(PaintTools, APolygonHoldsThePointerFromItsFirstClickToItsEnd) {
    static int held, released;
    held = released = 0;
    auto hold = Kwdisplayservices.holdPointer;
    auto release = Kwdisplayservices.releasePointer;
    Kwdisplayservices.holdPointer = [](KwStackBase*) { held++; };
    Kwdisplayservices.releasePointer = [] { released++; };
    paint.click(kPolygon, {110, 60});
    paint.click(kPolygon, {140, 60});
    paint.click(kPolygon, {140, 90});
    EXPECT_EQ(held, 1);
    EXPECT_EQ(released, 0);
    paint.click(kPolygon, {110, 60});
    EXPECT_EQ(released, 1);
    paint.drag(kLine, {{110, 70}, {140, 70}});
    EXPECT_EQ(held, 1) << "only the polygon holds it";
    paint.click(kPolygon, {110, 60});
    image.setRep(nullptr); // the canvas goes before the polygon is closed
    EXPECT_EQ(held, 2);
    EXPECT_EQ(released, 2);
    Kwdisplayservices.holdPointer = hold;
    Kwdisplayservices.releasePointer = release;
}

// The active selection belongs to one image: the select tool pressed on another image puts the
// first one's selection down, a lifted one where it was moved to.
TEST_F(PaintTools, TheSelectToolOnAnotherImagePutsTheFirstImagesSelectionDown) {
    Kwfilled = true;
    paint.drag(kRectangle, {{110, 60}, {120, 70}});
    paint.drag(kSelect, {{109, 59}, {122, 72}});
    paint.drag(kSelect, {{115, 65}, {145, 65}}); // lifts it and moves it right by 30
    ASSERT_TRUE(rep()->hasSelection());
    EXPECT_FALSE(painted(115, 65));
    EXPECT_FALSE(painted(145, 65)) << "floating, not yet in the canvas";

    KwImage other;
    other.applyRect({200, 50, 32, 32});
    other.mouseMove(205, 55);
    other.mouseDown(1);
    other.mouseMove(215, 65);
    other.mouseUp(1, false);
    EXPECT_FALSE(rep()->hasSelection());
    EXPECT_TRUE(painted(145, 65));
    EXPECT_FALSE(painted(115, 65));
    EXPECT_EQ(Kwselectedimage.getObject(), &other);
}

TEST_F(PaintTools, RotatingTheSelectionTurnsItsPixelsAboutItsCentre) {
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    Kwlinesize = 0;
    paint.drag(kLine, {{110, 70}, {130, 70}});
    paint.drag(kSelect, {{105, 65}, {136, 76}});
    KwGraphicsExecRotateSelection(ctxt, -270);
    KwRectangle selection = rep()->getSelectionRect();
    EXPECT_EQ(selection.width, 1);
    EXPECT_EQ(selection.height, 21);
    EXPECT_FALSE(painted(125, 70)) << "lifted from the canvas";
    rep()->dropSelection();
    EXPECT_TRUE(painted(120, 62));
    EXPECT_TRUE(painted(120, 78));
    EXPECT_FALSE(painted(125, 70));

    // Without a selection the whole picture turns, and the image takes its trimmed size.
    KwGraphicsExecRotateSelection(ctxt, 90);
    KwRectangle rect = image.getRect();
    EXPECT_EQ(rect.width, 21);
    EXPECT_EQ(rect.height, 1);
    EXPECT_EQ(paintedCount(), 21u);
}

TEST_F(PaintTools, TheBrushPatternPaintsUntilABrushColourIsSet) {
    uint32_t tile[2] = {0xFFFF0000, 0xFF0000FF};
    KwPatternRef pattern = nullptr;
    ASSERT_TRUE(KwPatternCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 2, 1, 8, tile}, 1,
                                          kKwGImageFilterNone, pattern));
    KwPatternRelease(Kwbrushpaint.pattern);
    Kwbrushpaint.pattern = pattern;
    paint.click(kBucket, {120, 80});
    const KwImageBitmap* canvas = rep()->getCanvas();
    EXPECT_EQ(KwImageBitmapRow(canvas, 3)[4], 0xFFFF0000u);
    EXPECT_EQ(KwImageBitmapRow(canvas, 3)[5], 0xFF0000FFu);

    KwExecContext ctxt{nullptr, nullptr, nullptr};
    KwInterfaceSetBrushColor(ctxt, {{0, 0xFFFF, 0}, nullptr});
    EXPECT_EQ(Kwbrushpaint.pattern, nullptr);
    image.setRep(nullptr);
    paint.click(kBucket, {120, 80});
    EXPECT_EQ(KwImageBitmapRow(rep()->getCanvas(), 3)[5], 0xFF00FF00u);
}

// A paint step that cannot copy the canvas for undo leaves the undo list as it was: a record of
// its own would undo to the copy of an older step.
TEST_F(PaintTools, AFailedUndoCopyLeavesTheUndoListAsItWas) {
    KwUndoList undos;
    Kwundos = &undos;
    paint.click(kBucket, {120, 80});
    ASSERT_EQ(undos.getObject(), &image);
    KwImage moved;
    undos.clear();
    undos.savestate(&moved, new KwControlUndoRecord(kKwUndoKindMove)); // an edit made since
    KwMemoryFailAllocation(1);
    bool saved = rep()->saveUndo();
    bool failed = KwMemoryDisarmFailure();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(KwErrorIsPending()) << "nobody reports it: it would fail the next script";
    EXPECT_EQ(undos.getObject(), &moved);
    undos.clear();
    Kwundos = nullptr;
}

// A press of the select tool as a person makes it, leaving the tool as it is.
void PressAt(KwImage& image, int32_t x, int32_t y) {
    image.mouseMove(x, y);
    image.mouseDown(1);
    image.mouseUp(1, false);
}

TEST_F(PaintTools, SelectAllTakesTheSelectToolAndPuttingTheSelectionDownKeepsIt) {
    paint.click(kBucket, {120, 80});
    Kwtool = kBrush;
    image.selectAll();
    EXPECT_EQ(Kwtool, kSelect);
    ASSERT_TRUE(rep()->hasSelection());
    KwRectangle all = rep()->getSelectionRect();
    EXPECT_EQ(all.x, 0);
    EXPECT_EQ(all.y, 0);
    EXPECT_EQ(all.width, 64);
    EXPECT_EQ(all.height, 64);
    EXPECT_EQ(Kwselectedimage.getObject(), &image);
    EXPECT_EQ(Kweditedimage.getObject(), &image);
    // The dashes move on at each "internal" message while the selection is there.
    EXPECT_TRUE(image.getState(kKwImageStateSelectionShown));
    uint8_t phase = Kwmagnifyphase;
    image.timer(KwN_internal, nullptr);
    EXPECT_EQ(Kwmagnifyphase, (phase + 1) % 8);

    rep()->dropSelection(); // forgets the brush: the next press selects anew
    EXPECT_FALSE(Kwselectedimage.isValid());
    image.timer(KwN_internal, nullptr);
    EXPECT_FALSE(image.getState(kKwImageStateSelectionShown)) << "the dashes stop";
    EXPECT_EQ(Kwmagnifyphase, (phase + 1) % 8);
    PressAt(image, 110, 60);
    EXPECT_EQ(Kwtool, kSelect);
    EXPECT_EQ(Kwselectedimage.getObject(), &image);
}

TEST_F(PaintTools, APasteFloatsInsideTheSelectionOrTheCanvasAndAPressOutsideGivesTheToolBack) {
    KwImage source;
    KwImageBitmap* red = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(10, 6, red));
    for (uint32_t y = 0; y < red->height; y++)
        for (uint32_t x = 0; x < red->width; x++)
            KwImageBitmapRow(red, y)[x] = 0xFFFF0000;
    ASSERT_TRUE(source.setBitmap(red, true));
    KwImageBitmapDestroy(red);

    // Over a selection: its place, kept inside it, even where that leaves the canvas.
    paint.drag(kSelect, {{158, 108}, {163, 113}});
    ASSERT_TRUE(image.pasteImage(source));
    KwRectangle pasted = rep()->getSelectionRect();
    EXPECT_EQ(pasted.x, 58);
    EXPECT_EQ(pasted.y, 58);
    EXPECT_EQ(pasted.width, 10);
    EXPECT_EQ(pasted.height, 6);

    // Without one: where the last selection lay, moved inside the canvas.
    image.setRep(nullptr);
    paint.drag(kSelect, {{160, 110}, {163, 113}});
    rep()->dropSelection();
    Kwtool = kBrush;
    ASSERT_TRUE(image.pasteImage(source));
    EXPECT_EQ(Kwtool, kSelect);
    pasted = rep()->getSelectionRect();
    EXPECT_EQ(pasted.x, 54);
    EXPECT_EQ(pasted.y, 58);
    EXPECT_FALSE(painted(160, 110)) << "floating, not yet in the canvas";

    PressAt(image, 105, 55);
    EXPECT_EQ(Kwtool, kBrush);
    EXPECT_FALSE(rep()->hasSelection());
    EXPECT_FALSE(Kwselectedimage.isValid());
    EXPECT_EQ(KwImageBitmapRow(rep()->getCanvas(), 60)[60], 0xFFFF0000u);
    EXPECT_FALSE(painted(105, 55)) << "the press only put the paste down";
}
} // namespace
