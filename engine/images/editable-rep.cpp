// The editable representation's canvas, its lending, selection copies and undo.
#include "images/editable-rep.h"

#include "base/engine-settings.h"
#include "objects/control.h"
#include "objects/undo-list.h"
#include "render/context.h"

#include "images/exec-image-transforms.h"
#include "images/image-magnify.h"
#include "images/image-scale.h"
#include "images/image.h"

#include <algorithm>
#include <new>
#include <utility>

// Holds an editable picture as a premultiplied canvas, with one selection at a time that either
// marks part of the canvas or floats above it as a bitmap of its own. Floating pixels come from a
// lift or a paste and reach the canvas when dropSelection composites them. The state_ flags tell
// which case holds; selection_rect_ counts in canvas pixels, so image_rect_ is added for drawing
// and for noting changes. Lent bitmaps are unpremultiplied copies, while image frames share the
// canvas's memory, and both hold a reference until unlocked. saveUndo keeps one copy of the
// canvas, which undo swaps in.
KwObjectHandle Kwselectedimage;

namespace {
// The tool in use when selectAll or a paste took the select tool (0 for none); one for all
// images, as the tool is.
uint16_t saved_tool = 0;
} // namespace

// The bitmap is copied as it is, so its colours must already be premultiplied like the rest of the
// canvas work. The caller receives the reference taken here and must release it.
bool KwEditableImageRep::create(const KwImageBitmap* bitmap, KwRectangle image_rect,
                                KwEditableImageRep*& r_rep) {
    auto* rep = new (std::nothrow) KwEditableImageRep;
    if (rep == nullptr)
        return false;
    if (!KwImageBitmapCopy(bitmap, rep->canvas_)) {
        delete rep;
        return false;
    }
    rep->image_rect_ = image_rect;
    rep->retain();
    r_rep = rep;
    return true;
}

KwEditableImageRep::~KwEditableImageRep() {
    releasePointer();
    for (KwImageBitmap* bitmap :
         {canvas_, lent_bitmap_, floating_selection_, undo_bitmap_, backup_bitmap_})
        if (bitmap != nullptr)
            KwImageBitmapDestroy(bitmap);
}

bool KwEditableImageRep::getFrameDuration(uint32_t index, uint32_t& r_milliseconds) {
    r_milliseconds = 0;
    return index == 0;
}

// Lends one copy at a time: a second lock fails until the first is given back. Only the copy is
// unpremultiplied, and changes the borrower makes to it don't reach the canvas. The reference
// keeps this representation alive until the unlock.
bool KwEditableImageRep::lockBitmapFrame(uint32_t index, float, KwImageBitmap*& r_bitmap) {
    if (index != 0 || lent_bitmap_ != nullptr || !KwImageBitmapCopy(canvas_, lent_bitmap_))
        return false;
    KwImageBitmapUnpremultiply(lent_bitmap_);
    retain();
    r_bitmap = lent_bitmap_;
    return true;
}

void KwEditableImageRep::unlockBitmapFrame(uint32_t, KwImageBitmap* bitmap) {
    // A bitmap that isn't the lent one must not pass, or the release below would have no retain to
    // match.
    if (bitmap == nullptr || bitmap != lent_bitmap_)
        return;
    KwImageBitmapDestroy(lent_bitmap_);
    lent_bitmap_ = nullptr;
    release(); // may destroy this representation, so it comes last
}

bool KwEditableImageRep::lockImageFrame(uint32_t index, float, KwGImageFrame& r_frame) {
    if (index != 0)
        return false;
    KwGRaster raster;
    // No pixels are copied: the image reads the canvas's own memory. The reference taken below
    // keeps the representation, and so that memory, alive; the canvas must not be replaced while a
    // frame is out.
    KwImageBitmapGetRaster(canvas_, true, raster);
    if (!KwGImageCreateWithRasterNoCopy(raster, r_frame.image))
        return false;
    r_frame.x_scale = r_frame.y_scale = 1;
    retain();
    return true;
}

void KwEditableImageRep::unlockImageFrame(uint32_t, KwGImageFrame& frame) {
    KwGImageRelease(frame.image);
    release();
}

bool KwEditableImageRep::getGeometry(uint32_t& r_width, uint32_t& r_height) {
    r_width = canvas_->width;
    r_height = canvas_->height;
    return true;
}

bool KwEditableImageRep::getMetadata(KwImageMetadata& r_metadata) {
    r_metadata = metadata_;
    return true;
}

void KwEditableImageRep::setSelection(KwRectangle rect) {
    selection_rect_ = rect;
    state_ |= kStateSelection | kStateChanged;
}

KwRectangle KwEditableImageRep::selectionOrCanvas() const {
    return hasSelection() ? selection_rect_
                          : KwRectangle{0, 0, uint16_t(canvas_->width), uint16_t(canvas_->height)};
}

// Floating pixels are taken from their own bitmap, since the canvas doesn't hold them yet. Without
// a selection the whole canvas is copied. The result belongs to the caller and is unpremultiplied,
// the form pasteAsSelection expects.
bool KwEditableImageRep::copySelection(KwImageBitmap*& r_bitmap) {
    bool copied = (state_ & kStateFloating) != 0 && floating_selection_ != nullptr
                      ? KwImageBitmapCopy(floating_selection_, r_bitmap)
                      : KwImageBitmapCopyRect(canvas_, selectionOrCanvas(), r_bitmap);
    if (copied)
        KwImageBitmapUnpremultiply(r_bitmap);
    return copied;
}

// A floating selection is emptied but goes on floating; otherwise the area is cleared in the
// canvas. Unlike flipSelection, this doesn't fall back to the whole canvas, so a selection must
// exist.
void KwEditableImageRep::deleteSelection() {
    if ((state_ & kStateFloating) != 0 && floating_selection_ != nullptr)
        KwImageBitmapClear(floating_selection_);
    else
        KwImageBitmapClearRect(canvas_, selection_rect_);
    state_ |= kStateChanged;
}

void KwEditableImageRep::flipSelection(bool horizontal) {
    if ((state_ & kStateFloating) != 0 && floating_selection_ != nullptr) {
        KwImageBitmapFlip(floating_selection_, horizontal, !horizontal);
        return;
    }
    KwRectangle area = selectionOrCanvas();
    KwImageBitmap* mirror = nullptr;
    if (!KwImageBitmapCopyRect(canvas_, area, mirror))
        return;
    KwImageBitmapFlip(mirror, horizontal, !horizontal);
    KwImageBitmapBlit(mirror, canvas_, 0, 0, area.x, area.y, mirror->width, mirror->height);
    KwImageBitmapDestroy(mirror);
    state_ |= kStateChanged;
}

// Copies before anything is touched, so a failure leaves the canvas and any floating bitmap as
// they were. With clear_source the pixels move and leave a hole; without it they are duplicated.
// An earlier floating bitmap is discarded, not composited.
bool KwEditableImageRep::liftSelection(bool clear_source) {
    KwImageBitmap* lifted = nullptr;
    if (!KwImageBitmapCopyRect(canvas_, selection_rect_, lifted))
        return false;
    if (floating_selection_ != nullptr)
        KwImageBitmapDestroy(floating_selection_);
    floating_selection_ = lifted;
    if (clear_source)
        KwImageBitmapClearRect(canvas_, selection_rect_);
    state_ |= kStateFloating | kStateChanged;
    return true;
}

void KwEditableImageRep::compositeSelection() {
    if (floating_selection_ == nullptr)
        return;
    // Both are premultiplied: each channel is the source's plus what its alpha leaves of the
    // canvas's.
    for (uint32_t y = 0; y < floating_selection_->height; y++) {
        // Signed, because a selection reaching past the top or left edge has negative rows and
        // columns; what lies outside the canvas is skipped.
        int32_t canvas_y = selection_rect_.y + int32_t(y);
        if (canvas_y < 0 || uint32_t(canvas_y) >= canvas_->height)
            continue;
        const uint32_t* source = KwImageBitmapRow(floating_selection_, y);
        uint32_t* target = KwImageBitmapRow(canvas_, uint32_t(canvas_y));
        for (uint32_t x = 0; x < floating_selection_->width; x++) {
            int32_t canvas_x = selection_rect_.x + int32_t(x);
            if (canvas_x < 0 || uint32_t(canvas_x) >= canvas_->width)
                continue;
            // Alpha is in the top byte and is blended like the colours. A source alpha of 128
            // leaves 127, so a source channel of 128 over a canvas channel of 255 gives 128 + 127
            // = 255. An opaque source leaves 0 and replaces the pixel. The cap at 255 keeps any
            // excess from spilling into the next channel.
            uint32_t s = source[x], d = target[canvas_x], left = 255 - (s >> 24), blended = 0;
            for (uint32_t shift = 0; shift < 32; shift += 8)
                blended |=
                    std::min<uint32_t>(255, ((s >> shift) & 0xFF) +
                                                KwImageMultiplyChannel((d >> shift) & 0xFF, left))
                    << shift;
            target[canvas_x] = blended;
        }
    }
    KwImageBitmapCheckTransparency(canvas_);
    state_ |= kStateChanged;
}

void KwEditableImageRep::dropSelection() {
    if ((state_ & kStateFloating) != 0) {
        compositeSelection();
        KwImageBitmapDestroy(floating_selection_);
        floating_selection_ = nullptr;
    }
    // Has to read the flag before it is cleared below. selection_rect_ itself survives, and
    // pasteAsSelection uses it to place the next bitmap.
    if ((state_ & kStateSelection) != 0)
        noteChanged(KwRectangleOffset(selection_rect_, image_rect_.x, image_rect_.y));
    state_ &= ~(kStateSelection | kStateFloating | kStateMoving);
    if (owner_ != nullptr && Kwselectedimage.getObject() == owner_)
        Kwselectedimage.reset();
    saved_tool = 0;
}

void KwEditableImageRep::takeSelectTool() {
    if (Kwtool == kKwToolSelect)
        return;
    // Reached only when another tool is in use, so a second call can't overwrite the saved tool
    // with the select tool.
    saved_tool = Kwtool;
    Kwtool = kKwToolSelect;
}

bool KwEditableImageRep::giveBackSavedTool() {
    if (saved_tool == 0)
        return false;
    Kwtool = std::exchange(saved_tool, uint16_t(0));
    return true;
}

void KwEditableImageRep::markSelected() {
    if (owner_ != nullptr)
        Kwselectedimage = KwObjectHandle(owner_);
}

void KwEditableImageRep::selectAll() {
    // Put down first: putting down forgets a saved tool, and this one is to be given back.
    dropSelection();
    takeSelectTool();
    setSelection({0, 0, uint16_t(canvas_->width), uint16_t(canvas_->height)});
    markSelected();
    if (owner_ != nullptr)
        Kweditedimage = KwObjectHandle(owner_);
    // Comes after dropSelection, so the undo copy already includes pixels that were floating.
    saveUndo();
    noteChanged(image_rect_);
}

bool KwEditableImageRep::pasteAsSelection(const KwImageBitmap* bitmap) {
    KwImageBitmap* pasted = nullptr;
    if (!KwImageBitmapCopy(bitmap, pasted))
        return false;
    KwImageBitmapPremultiply(pasted); // the canvas and what floats over it are premultiplied
    // Read before dropSelection, which clears the selection flag and would turn this into the
    // whole canvas. The paste is thus placed against the old selection's area.
    KwRectangle bounds = selectionOrCanvas();
    dropSelection();
    takeSelectTool();
    selection_rect_ = KwRectangleMoveInto(
        {selection_rect_.x, selection_rect_.y, uint16_t(pasted->width), uint16_t(pasted->height)},
        bounds.x, bounds.y, bounds.width, bounds.height);
    // Stored only now: set before dropSelection, it would take the place of a bitmap still waiting
    // to be composited. The canvas doesn't receive the pasted pixels until the selection is
    // dropped.
    floating_selection_ = pasted;
    state_ |= kStateSelection | kStateFloating | kStateChanged;
    markSelected();
    noteChanged(image_rect_);
    return true;
}

void KwEditableImageRep::drawSelection(KwContext& context) const {
    if (!hasSelection())
        return;
    KwRectangle shown = KwRectangleOffset(selection_rect_, image_rect_.x, image_rect_.y);
    if ((state_ & kStateFloating) != 0 && floating_selection_ != nullptr) {
        KwGRaster raster;
        KwImageBitmapGetRaster(floating_selection_, true, raster);
        KwImageDescriptor floating;
        if (KwGImageCreateWithRasterNoCopy(raster, floating.image)) {
            context.drawImage(floating, 0, 0, uint16_t(floating_selection_->width),
                              uint16_t(floating_selection_->height), shown.x, shown.y);
            KwGImageRelease(floating.image);
        }
    }
    // Dashes of 4 on and 4 off over a light line, so that the gaps show on any picture.
    uint16_t width = 0, style = 0, cap = 0, join = 0;
    context.getLineAttributes(width, style, cap, join);
    context.setFillStyle(0, nullptr, 0, 0);
    context.setLineAttributes(0, kKwLineStyleSolid, cap, join);
    context.setForeground(context.getWhite());
    context.drawRect(shown, true);
    constexpr uint8_t kDashes[] = {4, 4};
    // Kwmagnifyphase is the dash offset, so the dashes shift when it changes between two draws.
    context.setDashes(Kwmagnifyphase, kDashes, 2);
    context.setLineAttributes(0, kKwLineStyleDashed, cap, join);
    context.setForeground(context.getBlack());
    context.drawRect(shown, true);
    context.setLineAttributes(width, style, cap, join);
}

void KwEditableImageRep::rotateSelection(uint32_t angle, bool smooth) {
    bool whole = !hasSelection();
    // A selection that is only marked is lifted first, leaving a hole, so that the turned pixels
    // don't lie over the originals.
    if (!whole && (state_ & kStateFloating) == 0 && !liftSelection(true))
        return;
    KwImageBitmap* source = nullptr;
    if (whole) {
        if (!KwImageBitmapCopy(canvas_, source))
            return;
        KwImageBitmapClear(canvas_);
    } else {
        source = std::exchange(floating_selection_, nullptr);
    }
    KwImageBitmap* turned = nullptr;
    bool made = KwImageBitmapRotate(source, int32_t(angle), smooth, 0, turned);
    KwImageBitmapDestroy(source);
    KwRectangle bounds = made ? KwImageBitmapAlphaBounds(turned, 0) : KwRectangle{};
    KwImageBitmap* trimmed = nullptr;
    if (bounds.width == 0 || bounds.height == 0 ||
        !KwImageBitmapCopyRect(turned, bounds, trimmed)) {
        if (turned != nullptr)
            KwImageBitmapDestroy(turned);
        // floating_selection_ was moved out above, so kStateFloating must go with it:
        // dropSelection hands the bitmap to KwImageBitmapDestroy on the flag alone.
        state_ &= ~(kStateSelection | kStateFloating);
        return;
    }
    KwImageBitmapDestroy(turned);
    if (!whole) {
        // The same centre, inside the image.
        int32_t cx = selection_rect_.x + selection_rect_.width / 2;
        int32_t cy = selection_rect_.y + selection_rect_.height / 2;
        // A 100 by 40 selection at 10, 20 has its centre at 60, 40. Turned to 40 by 100 it would
        // start at 40, -10, which KwRectangleMoveInto brings back inside the canvas.
        selection_rect_ = KwRectangleMoveInto(
            {int16_t(cx - trimmed->width / 2), int16_t(cy - trimmed->height / 2),
             uint16_t(trimmed->width), uint16_t(trimmed->height)},
            0, 0, int32_t(canvas_->width), int32_t(canvas_->height));
        floating_selection_ = trimmed;
        state_ |= kStateFloating | kStateChanged;
        return;
    }
    // The whole picture: the image takes the turned size about its old centre.
    KwImageBitmapDestroy(canvas_);
    canvas_ = trimmed;
    int32_t cx = image_rect_.x + image_rect_.width / 2, cy = image_rect_.y + image_rect_.height / 2;
    // Keeps the centre but, unlike a selection, isn't moved inside any bounds, so x and y may
    // become negative.
    image_rect_ = {int16_t(cx - int32_t(trimmed->width) / 2),
                   int16_t(cy - int32_t(trimmed->height) / 2), uint16_t(trimmed->width),
                   uint16_t(trimmed->height)};
    saveUndo();
    state_ |= kStateChanged;
}

// Keeps a single step: the new copy replaces the last. True means that the copy was stored, even
// when there is no owner or undo list, or when the record can't be allocated.
bool KwEditableImageRep::saveUndo() {
    state_ |= kStateChanged;
    // The copy first: without it a record would undo to a canvas from an older step, and the
    // list would have lost the record it held.
    KwImageBitmap* copy = nullptr;
    if (!KwImageBitmapCopy(canvas_, copy)) {
        // The step goes on without its undo. The paint steps that ask have nobody to report the
        // failure to, and an error left pending would fail whatever runs next.
        KwErrorRef ignored;
        if (KwErrorCatch(ignored))
            KwValueRelease(ignored);
        return false;
    }
    // While the record is saved the owner keeps this representation (what the undoChanged
    // message runs may not replace it).
    busy_ = true;
    if (Kwundos != nullptr && owner_ != nullptr) {
        Kwundos->clear();
        if (auto* record = new (std::nothrow) KwUndoRecord(kKwUndoKindPaint))
            Kwundos->savestate(owner_, record);
    }
    busy_ = false;
    if (undo_bitmap_ != nullptr)
        KwImageBitmapDestroy(undo_bitmap_);
    undo_bitmap_ = copy;
    return true;
}

void KwEditableImageRep::freeUndo() {
    if (undo_bitmap_ != nullptr)
        KwImageBitmapDestroy(std::exchange(undo_bitmap_, nullptr));
}

void KwEditableImageRep::undo() {
    if ((state_ & kStateDragging) != 0 || undo_bitmap_ == nullptr)
        return;
    // A swap, so calling again brings the undone canvas back.
    std::swap(canvas_, undo_bitmap_);
}

// Shrinks half-open edges from each side. With pixels above the threshold only at (3, 2) and (6,
// 5), top is 2, bottom 6, left 3 and right 7, giving {3, 2, 4, 4}. A bitmap without transparency
// is returned whole, whatever the threshold.
KwRectangle KwImageBitmapAlphaBounds(const KwImageBitmap* bitmap, uint8_t threshold) {
    if (!bitmap->has_transparency)
        return {0, 0, uint16_t(bitmap->width), uint16_t(bitmap->height)};
    auto opaque = [&](uint32_t x, uint32_t y) {
        return (KwImageBitmapRow(bitmap, y)[x] >> 24) > threshold;
    };
    auto row_has = [&](uint32_t y, uint32_t left, uint32_t right) {
        for (uint32_t x = left; x < right; x++)
            if (opaque(x, y))
                return true;
        return false;
    };
    auto column_has = [&](uint32_t x, uint32_t top, uint32_t bottom) {
        for (uint32_t y = top; y < bottom; y++)
            if (opaque(x, y))
                return true;
        return false;
    };
    uint32_t top = 0, bottom = bitmap->height, left = 0, right = bitmap->width;
    while (top < bottom && !row_has(top, left, right))
        top++;
    if (top == bottom)
        return {0, 0, 0, 0};
    // No limit is tested from here on: the search for top stopped at a row holding a pixel above
    // the threshold, so each of these loops ends at that pixel at the latest.
    while (!row_has(bottom - 1, left, right))
        bottom--;
    while (!column_has(left, top, bottom))
        left++;
    while (!column_has(right - 1, top, bottom))
        right--;
    return {int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
}
