// The image control: a control that shows a picture from a representation (a file, encoded data,
// a compressed record or an editable canvas), with a hot spot, rotation, flipping, resize quality,
// a nine-slice centre rectangle and the animation of pictures with several frames; its
// stack-file record, property table, transforms, data properties, export and drawing.
#pragma once

#include "base/display-services.h"
#include "images/image-rep.h"
#include "stacks/stack-members.h"

#include <vector>

class KwContext;
class KwEditableImageRep;
class KwExecContext;
struct KwPattern;

// What the display's cursors can show: their largest side, partial alpha, colour, and whether
// two-colour cursors are exactly black and white. The display connection sets them.
struct KwCursorCapabilities {
    uint32_t largest_size = 32;
    bool partial_alpha = true;
    bool colour = true;
    bool black_and_white = false;
};
extern KwCursorCapabilities Kwcursorcapabilities;

// The image's bits of the object's flag word.
enum : uint32_t {
    kKwImageFlagDontDither = 0x4000,
    kKwImageFlagTrueColor = 0x8000, // the stored run-length record has no palette
    kKwImageFlagFile = 0x10000,     // the file name is saved instead of picture data
    kKwImageFlagCompressionMask = 0x460000,
    kKwImageFlagVersion1400 = 0x80000,
    kKwImageFlagRepeatCount = 0x100000,
    kKwImageFlagPalindrome = 0x200000,
    kKwImageFlagStoredSize = 0x800000,
    kKwImageFlagAlwaysBuffer = 0x1000000,
    kKwImageFlagConstantMask = 0x2000000,
    kKwImageFlagAngle = 0x4000000,
    kKwImageFlagLockLocation = 0x8000000,
};

// The image's bits of the run-time state word.
enum : uint32_t {
    kKwImageStatePressed = 0x20,
    kKwImageStateResizeHandles = 0xF00,
    kKwImageStateMagnified = 0x4000,
    kKwImageStateSelectionShown = 0x40000,
    kKwImageStateKeepPixels = 0x400000,
    kKwImageStateBackwards = 0x1000000,
    kKwImageStateStartAnimation = 0x2000000,
};

constexpr uint8_t kKwImageRecordTag = 14;

// The export kinds the global paint compression holds: 4 GIF, 5 JPEG, 6 the run-length record,
// 7 PNG. It is the picture format pixels are stored in when an image is painted or given pixels.
extern uint32_t Kwpaintcompression;

// A bitmap encoded into a stored picture record by the paint compression: the run-length record
// for a picture without partial alpha under compression 6, else GIF, JPEG or PNG bytes.
bool KwImageEncodeBitmap(const KwImageBitmap* bitmap, bool dither, KwCompressedBitmap*& r_record);

class KwImage : public KwCardControl {
  public:
    KwImage();
    // A copy that shares the source's picture (an editable one is stored first); frame 0, no
    // flips, no referrers.
    KwImage(const KwImage& source);
    ~KwImage() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeImage; }
    const char* getTypeName() const override { return "image"; }
    KwCardControl* cloneControl() const override { return new KwImage(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;

    // --- the record (image-record.cpp); save writes the tag, the caller reads it ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    // --- the representation (image.cpp) ---
    KwImageRep* getRep() const { return rep_; } // lent
    // Holds a reference to rep; the frame is clamped again and the referrers told.
    void setRep(KwImageRep* rep);
    // Empty: no picture and no file. Otherwise the picture of the path (relative paths against
    // the stack's folder, then the process's); false when none could be made.
    bool setFileName(KwStringRef name);
    KwStringRef getFileName() const { return file_name_; } // lent
    bool setCompressedBitmap(const KwCompressedBitmap* record);
    // Stores the pixels in the paint compression; with resize the control takes their size.
    bool setBitmap(const KwImageBitmap* bitmap, bool resize);
    bool setEncodedData(const void* bytes, uint32_t length);
    // The control takes its picture's natural size about its centre (unless its location is
    // locked), and an animation is set to start.
    void fitToRep();
    void openRep();
    void closeRep();
    void getNaturalSize(uint32_t& r_width, uint32_t& r_height);
    bool getRepGeometry(uint32_t& r_width, uint32_t& r_height) const;
    void open() override;
    void close() override;
    void setVisible(bool visible) override;
    void setRect(KwRectangle rectangle) override;
    bool maskRect(KwRectangle rectangle) override;

    // The picture as shown (turned, flipped and scaled to the control), lent until unlockBitmap;
    // one lock at a time. A target size renders at that size instead of the control's.
    bool lockBitmap(KwImageBitmap*& r_bitmap, bool premultiplied, bool update_transform,
                    const uint32_t* target_size = nullptr);
    void unlockBitmap(KwImageBitmap* bitmap);
    // The shown picture as a bitmap the caller owns.
    bool copyBitmap(bool premultiplied, KwImageBitmap*& r_bitmap);
    // The picture's encoded bytes: stored GIF, PNG, JPEG or vector bytes, else the shown pixels
    // as PNG. False for a referenced file.
    bool getEncodedData(KwDataRef& r_data);
    // The stored picture's bytes, behind the "text" property; empty for a file or no picture.
    bool getStoredData(KwDataRef& r_data);
    // Encodes an edited canvas back into a stored picture.
    void flushEditableRep();

    // --- referrers: objects that show the image (icons, patterns) ---
    void addReferrer(KwObject* object);
    void notifyReferrers(bool deleting);
    size_t getReferrerCount() const { return referrers_.size(); }

    // --- transforms (image-transforms.cpp) ---
    void recomputeTransform();
    void applyAngle(uint16_t angle);
    // Toggles the horizontal or vertical flip.
    void flip(bool horizontal);
    // Cuts or extends the picture to the rectangle (card coordinates), keeping its pixels where
    // they lie on the card; without one, to the control's size after a keep-pixels resize.
    void cropToRect(const KwRectangle* rectangle);
    bool isTransformed() const { return transformed_; }
    const KwGAffineTransform& getTransform() const { return transform_; }

    // --- animation (image-animation.cpp) ---
    void setCurrentFrame(int32_t frame);
    void advanceFrame();
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    // Queues the next frame message after the current frame's duration.
    void queueFrameMessage();
    // Queues the step of the paint selection's dashes after the move speed.
    void queueSelectionTick();

    // --- drawing (image-draw.cpp) ---
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;
    void drawImage(KwContext& context, int32_t sx, int32_t sy, uint32_t sw, uint32_t sh, int32_t dx,
                   int32_t dy, uint32_t dw, uint32_t dh);
    // The representation and transform to draw with: a resampled copy at the control's size
    // when the quality is "best" and the picture is only scaled or flipped.
    bool chooseDrawRep(KwImageRep*& r_rep, bool& r_transformed, KwGAffineTransform& r_transform);
    void drawCentered(KwContext& context, int32_t x, int32_t y, bool flag);
    // Placed by a position code 1-12 (9 centred, 10-12 stretched), as button icons are.
    void drawAligned(KwContext& context, KwRectangle rectangle, uint32_t position);
    void drawPlaceholder(KwContext& context, KwRectangle rectangle);

    // --- the mouse (image-events.cpp): with a paint tool, events go to an editable canvas ---
    bool mouseMove(int32_t x, int32_t y) override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool release) override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    // Makes the picture as shown an editable canvas (the control's size of clear pixels without
    // one); the representation it becomes, or null when it cannot.
    KwEditableImageRep* convertToEditable();
    // Painting stops (another tool was chosen): a stroke under way ends, a floating selection is
    // put down unless keep_selection, and the canvas is stored back into the picture.
    void endEditing(bool keep_selection);

    // --- the paint selection, the clipboard and undo (image-selection.cpp) ---
    // The paint selection is put down (a floating one into the canvas) and redrawn away.
    void finishEditableRep();
    // Clears the selected pixels (the whole canvas without a selection) and redraws; nothing when
    // the picture cannot be made editable.
    void deleteSelection();
    // Puts the selected pixels as PNG (the picture's encoded data when it is not being painted)
    // on the clipboard in place of what it held; false, and the clipboard untouched, without data.
    bool copySelection();
    // Copies, then deletes what was copied.
    void cutSelection();
    // The whole picture becomes the paint selection under the select tool.
    void selectAll();
    // The source's picture as shown floats over this one's as its paint selection (inside the
    // selection there was); false when either picture cannot be had.
    bool pasteImage(KwImage& source);
    // A paint step (undo kind 8) swaps the canvas with its copy from before the step, so that a
    // second undo paints it again; other kinds are the control's.
    void undo(KwUndoRecord* record) override;
    void freeUndo(KwUndoRecord* record) override;
    // A resize by a handle with Control crops the picture: its record keeps the picture from
    // before, which undo swaps with the one shown.
    KwControlUndoRecord* newResizeRecord() override;

    // --- the magnify window (image-magnify.cpp) ---
    // Opens the "Magnify" substack of the image's stack on the part of the card around (x, y)
    // (image coordinates), sized for the magnification; nothing without that stack. Another
    // image the window showed loses it.
    void openMagnify(int32_t x, int32_t y);
    // The window no longer shows the image; with close_window the "Magnify" stack closes.
    void closeMagnify(bool close_window);
    bool isMagnified() const;
    // The part of the magnifier that shows the card rectangle is drawn again.
    void redrawMagnified(KwRectangle card_rect);
    // The magnified part of the card, each pixel a square of the magnification's side, over the
    // dirty rectangle (the magnifier's coordinates, its top-left at 0,0).
    void drawMagnified(KwContext& context, KwRectangle dirty);
    // The moving stripes around the magnified part.
    void drawMagnifyFrame(KwContext& context);
    // The magnifier's pointer: points in the window are the image's pixels under them.
    bool magnifyMouseMove(int32_t x, int32_t y);
    bool magnifyMouseDown(uint16_t button);
    // The dropper in the window: the screen pixel under the pointer becomes the pen colour (the
    // brush colour with Control), and the card hears "colorChanged".
    void pickMagnifiedColor();
    bool magnifyMouseUp(uint16_t button);
    bool magnifyDoubleDown(uint16_t button);
    bool magnifyDoubleUp(uint16_t button);
    // The window's refresh tick: an object tool closes it, else the frame's stripes move on.
    void magnifyTick();

    // --- cursors and patterns (image-cursor.cpp) ---
    // The shown picture fitted to the display's cursors (scaled to their largest side, alpha and
    // colours reduced as they need), with the hot spot scaled alike; the display makes the cursor.
    bool makeCursorBitmap(const KwCursorCapabilities& display, KwImageBitmap*& r_bitmap,
                          int32_t& r_hot_x, int32_t& r_hot_y);
    // A cursor the display connection makes of that bitmap; null when it makes none.
    KwCursorRef makeCursor();
    // One of the two cursors made from images (0 the cursor, 1 the default cursor) becomes this
    // image's; the one it replaces is released.
    void setGlobalCursor(uint32_t which);
    // A fill pattern of the shown picture at the quality's filter; of clear pixels without one.
    bool makePattern(KwPattern*& r_pattern);

    // --- data properties (image-data.cpp) ---
    bool getImageData(KwDataRef& r_data);
    bool getAlphaData(bool mask, KwDataRef& r_data);
    bool setImageData(KwDataRef data);
    bool setAlphaData(bool mask, KwDataRef data);
    // Imports the data when it is a picture; empty data removes a stored picture.
    void setText(KwDataRef data);

    int16_t x_hot_ = 1, y_hot_ = 1;
    uint16_t angle_ = 0;
    int16_t current_frame_ = 0;
    int16_t repeat_count_ = 0;
    int16_t repeats_left_ = 0;
    uint8_t resize_quality_ = 0; // 0 normal, 1 good, 2 best
    uint8_t flip_ = 0;           // bit 0 horizontal, bit 1 vertical
    KwRectangle center_rect_ = {-32768, -32768, 0xFFFF, 0xFFFF};
    uint32_t keep_width_ = 0, keep_height_ = 0;
    bool frame_timer_pending_ = false;

    bool hasCenterRect() const { return center_rect_.x != -32768; }
    // The filter of the resize quality: 0, 2 (good) or 3 (best).
    KwGImageFilter getFilter() const;

  protected:
    bool readsColorTableAsPalette() const override;

  private:
    KwIOStatus loadRecord(KwFileHandle* handle, uint32_t version);
    KwIOStatus loadPicture(KwFileHandle* handle, uint32_t version, KwCompressedBitmap* record);
    void restoreSlotsAside();
    void resizeAboutCenter(uint32_t width, uint32_t height);
    void startAnimation();
    void releaseRep();
    bool keepPixelsResizing() const;
    void dropResampledRep();
    KwEditableImageRep* editableRep() const;
    // Redraws what the canvas's paint changed.
    void redrawPainted(KwEditableImageRep* rep);
    // The press starts paint on the canvas (made from the picture first); the release ends it.
    bool pressEditable(uint16_t button);
    bool releaseEditable();

    // The picture as stored: its representation (retained), the flags that say how it is
    // stored, and its angle.
    struct Picture {
        KwImageRep* rep = nullptr;
        uint32_t flags = 0;
        uint16_t angle = 0;
    };
    struct ResizeRecord;
    Picture takePicture() const;
    // Shows the picture and gives back the one shown before.
    void swapPicture(Picture& x_picture);

    KwImageRep* rep_ = nullptr;
    // The picture before a crop by a resize, until the resize's undo record takes it.
    Picture cropped_from_;
    KwImageRep* resampled_rep_ = nullptr;
    // The outstanding lockBitmap: a representation's frame, a view of a frame image, or a
    // rendered bitmap of the image's own.
    KwImageRep* lock_rep_ = nullptr;
    KwGImageRef lock_image_ = nullptr;
    KwImageBitmap* lock_bitmap_ = nullptr;
    uint32_t rep_open_count_ = 0;
    bool transformed_ = false;
    KwGAffineTransform transform_ = {1, 0, 0, 1, 0, 0};
    KwStringRef file_name_;
    std::vector<KwObjectHandle> referrers_; // most recently added first
    // The own colours and patterns, aside while a save writes a palette in their place, and as
    // a load found them in the extension data.
    SlotTable slots_aside_;
};

// Image data (PNG, GIF, JPEG or BMP bytes) pasted: onto the image being painted, floating as its
// selection, through a picture made of the data; false when there is none or the data is no
// picture.
bool KwImagePasteOntoEdited(KwDataRef data);
// A new image of the image template showing the data, placed on the card; null when the data
// is no picture.
KwImage* KwImagePasteNew(KwDataRef data, KwObject* card);

// The image the object is, or null.
inline KwImage* KwImageFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeImage
               ? static_cast<KwImage*>(object)
               : nullptr;
}

// The size of a w x h picture turned by the angle in degrees (whole pixels, rounded up).
void KwImageRotatedSize(uint32_t width, uint32_t height, uint32_t angle, uint32_t& r_width,
                        uint32_t& r_height);
// A bitmap turned counter-clockwise by the angle in degrees, quarter turns exactly; the uncovered
// corners take fill. Both transparency flags of a resampled result are set.
bool KwImageBitmapRotate(const KwImageBitmap* bitmap, int32_t angle, bool smooth, uint32_t fill,
                         KwImageBitmap*& r_bitmap);
bool KwImageBitmapRotateNearest(const KwImageBitmap* bitmap, double angle, uint32_t fill,
                                KwImageBitmap*& r_bitmap);
bool KwImageBitmapRotateSmooth(const KwImageBitmap* bitmap, double angle, uint32_t fill,
                               KwImageBitmap*& r_bitmap);
// The larger of the transform's two axis scales.
float KwTransformGetMaxScale(const KwGAffineTransform& transform);
