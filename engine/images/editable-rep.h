// The editable representation: the one-frame canvas an image is painted on, with its undo copy
// and a rectangular selection that can float as a bitmap of its own.
#pragma once

#include "images/image-rep.h"
#include "objects/object-handle.h"

#include <vector>

class KwContext;
class KwImage;

// Set while a paint action begun with mouse button 3 runs: every paint clears instead.
extern bool Kwpainterasing;

// The image whose paint selection is active: set when a selection starts, released when it is
// put down.
extern KwObjectHandle Kwselectedimage;

// Not in the cache's list: the canvas is no decoded frame that could be given back.
class KwEditableImageRep : public KwImageRep {
  public:
    enum : uint32_t {
        kStateFloating = 0x2000,
        kStateMoving = 0x8000,
        kStateDragging = 0x20000,
        kStateSelection = 0x40000,
        kStateChanged = 0x400000,
    };

    // The canvas is a premultiplied copy of the bitmap; image_rect is the image's card rectangle.
    static bool create(const KwImageBitmap* bitmap, KwRectangle image_rect,
                       KwEditableImageRep*& r_rep);
    ~KwEditableImageRep() override;

    KwImageRepType getType() const override { return kKwImageRepEditable; }
    uint32_t getCompression() override { return 0; }
    uint32_t getFrameCount() override { return 1; }
    bool getFrameDuration(uint32_t index, uint32_t& r_milliseconds) override;
    // An unpremultiplied copy of the canvas: changes to it stay out of the canvas. There is one
    // such copy, lent to one lock at a time: a second lock fails until the first is given back.
    bool lockBitmapFrame(uint32_t index, float density, KwImageBitmap*& r_bitmap) override;
    void unlockBitmapFrame(uint32_t index, KwImageBitmap* bitmap) override;
    // An image over the canvas's own pixels: paint shows through it while it is lent.
    bool lockImageFrame(uint32_t index, float density, KwGImageFrame& r_frame) override;
    void unlockImageFrame(uint32_t index, KwGImageFrame& frame) override;
    bool getGeometry(uint32_t& r_width, uint32_t& r_height) override;
    bool getMetadata(KwImageMetadata& r_metadata) override;
    bool isBusy() override { return busy_; }

    void setImageRect(KwRectangle rect) { image_rect_ = rect; }
    KwRectangle getImageRect() const { return image_rect_; }
    bool hasSelection() const { return (state_ & kStateSelection) != 0; }
    // The selection in canvas coordinates; it becomes present.
    void setSelection(KwRectangle rect);
    // The floating selection, the canvas under the selection, or the whole canvas, as a new
    // unpremultiplied bitmap.
    bool copySelection(KwImageBitmap*& r_bitmap);
    void deleteSelection();
    // Mirrors the floating selection, else the canvas under the selection (all of it without one).
    void flipSelection(bool horizontal);
    // Takes a copy of the canvas for undo; an undo swaps the two, so a second one redoes.
    bool saveUndo();
    void undo();
    // The undo list let go of the step's record: the copy goes with it.
    void freeUndo();
    const KwImageBitmap* getCanvas() const { return canvas_; }
    KwRectangle getSelectionRect() const { return selection_rect_; }
    // Copies the canvas under the selection into a floating bitmap, clearing it there on request.
    bool liftSelection(bool clear_source);
    // Blends the floating selection into the canvas where the selection lies.
    void compositeSelection();
    // Puts a floating selection down and forgets the selection, and the tool selectAll or
    // pasteAsSelection saved.
    void dropSelection();
    // The whole canvas becomes the selection under the select tool; the tool in use before is
    // given back by the next press of the select tool outside the selection. Saves the undo state.
    void selectAll();
    // A copy of the unpremultiplied bitmap floats as the selection under the select tool, at the
    // selection's place moved inside the selection (the canvas without one), which it replaces.
    bool pasteAsSelection(const KwImageBitmap* bitmap);
    // The floating selection where it lies and the marching dashes around the selection, at
    // the phase the dashes have reached.
    void drawSelection(KwContext& context) const;
    // Turns the selection (the whole canvas without one) counter-clockwise, trimmed to its
    // pixels: a floating selection keeps its centre; the whole canvas makes the image take the
    // turned size about its centre.
    void rotateSelection(uint32_t angle, bool smooth);

    // --- the paint tools (paint-tools.cpp): the mouse in card coordinates, the tool the global
    // one. Each answers whether it took the event. ---
    void setOwner(KwImage* owner) { owner_ = owner; }
    bool mouseDown(uint16_t button);
    bool mouseMove(int32_t x, int32_t y);
    bool mouseUp();
    // A double click belongs to a polygon being drawn: its release ends the polygon.
    bool mouseDoubleDown(uint16_t button);
    bool mouseDoubleUp(uint16_t button);
    void endIfDragging();
    bool isActing() const { return (state_ & (kStateDragging | kStateMoving)) != 0; }
    // The pointer held for a polygon is let go (also when the canvas goes before it is closed).
    void releasePointer();
    // What the paint changed since the last call, in card coordinates (empty for nothing).
    KwRectangle takeChangedRect();

  private:
    KwEditableImageRep() = default;
    KwRectangle selectionOrCanvas() const;
    // The select tool, saving the global tool when it was another; selectAll's and a paste's.
    static void takeSelectTool();
    // Gives back the tool takeSelectTool saved: false when none was saved.
    static bool giveBackSavedTool();
    // The owner becomes the image whose selection is active.
    void markSelected();

    struct Point {
        int32_t x, y;
        bool operator==(const Point&) const = default;
    };
    void beginAction();
    void continueAction();
    void endAction();
    void beginShape();
    // Restores the area the last step drew from the backup and draws the shape anew.
    void rubberBandShape();
    void drawShape(uint16_t tool);
    void drawPolyline(bool final);
    void drawPencilSegment();
    void stampAlong(Point from, Point to);
    void paintMask();
    bool allocateMask();
    void freeMask();
    void bucketFill();
    void beginSelect();
    void continueSelect();
    void endSelect();
    void noteChanged(KwRectangle card_rect);
    Point toCanvas(Point card) const { return {card.x - image_rect_.x, card.y - image_rect_.y}; }

    KwRectangle image_rect_{};
    KwImageBitmap* canvas_ = nullptr;
    KwImageBitmap* lent_bitmap_ = nullptr;
    KwImageBitmap* floating_selection_ = nullptr;
    KwImageBitmap* undo_bitmap_ = nullptr;
    KwRectangle selection_rect_{};
    uint32_t state_ = 0;
    bool busy_ = false;

    KwImage* owner_ = nullptr; // not retained
    KwImageBitmap* backup_bitmap_ = nullptr;
    std::vector<uint8_t> mask_; // a byte of coverage a canvas pixel, while a stroke or fill runs
    Point current_{}, previous_{}, start_{};
    KwRectangle shape_area_{};  // card area the last rubber-band step drew
    KwRectangle changed_{};     // card area changed since takeChangedRect
    std::vector<Point> points_; // of a curve or polygon
    uint16_t polygon_button_ = 0;
    bool holds_pointer_ = false; // a polygon being drawn keeps the pointer
};

// The smallest rectangle holding every pixel whose alpha exceeds the threshold; the whole bitmap
// when it has no transparency, empty when no pixel qualifies.
KwRectangle KwImageBitmapAlphaBounds(const KwImageBitmap* bitmap, uint8_t threshold);
