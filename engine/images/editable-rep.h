// The editable representation: the one-frame canvas an image is painted on, with its undo copy
// and a rectangular selection that can float as a bitmap of its own.
#pragma once

#include "images/image-rep.h"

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
    // An unpremultiplied copy of the canvas: changes to it stay out of the canvas.
    bool lockBitmapFrame(uint32_t index, float density, KwImageBitmap*& r_bitmap) override;
    void unlockBitmapFrame(uint32_t index, KwImageBitmap* bitmap) override;
    // An image over the canvas's own pixels: paint shows through it while it is lent.
    bool lockImageFrame(uint32_t index, float density, KwGImageFrame& r_frame) override;
    void unlockImageFrame(uint32_t index, KwGImageFrame& frame) override;
    bool getGeometry(uint32_t& r_width, uint32_t& r_height) override;
    bool getMetadata(KwImageMetadata& r_metadata) override;
    bool isBusy() override { return busy_; }

    void setImageRect(KwRectangle rect) { image_rect_ = rect; }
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
    const KwImageBitmap* getCanvas() const { return canvas_; }

  private:
    KwEditableImageRep() = default;
    KwRectangle selectionOrCanvas() const;

    KwRectangle image_rect_{};
    KwImageBitmap* canvas_ = nullptr;
    KwImageBitmap* lent_bitmap_ = nullptr;
    KwImageBitmap* floating_selection_ = nullptr;
    KwImageBitmap* undo_bitmap_ = nullptr;
    KwRectangle selection_rect_{};
    uint32_t state_ = 0;
    bool busy_ = false;
};

// The smallest rectangle holding every pixel whose alpha exceeds the threshold; the whole bitmap
// when it has no transparency, empty when no pixel qualifies.
KwRectangle KwImageBitmapAlphaBounds(const KwImageBitmap* bitmap, uint8_t threshold);
