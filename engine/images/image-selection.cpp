// The paint selection of an image, the clipboard, and the undo of paint and of a cropping resize.
#include "base/clipboard.h"
#include "images/editable-rep.h"
#include "images/exec-image-transforms.h"
#include "images/image-import.h"
#include "images/image.h"
#include "objects/undo-list.h"
#include "stacks/object-templates.h"

#include <utility>

// Paint selections, clipboard transfers and undo work on the image's editable representation or on
// its reference-counted picture. Deleting, selecting all and pasting call convertToEditable and
// give up when it returns null, while finishing and paint undo need a canvas that already exists.
// Pasting borrows another image's shown bitmap through lockBitmap and lays it on the target as a
// selection. A cropping resize keeps the earlier picture in its undo record, and undoing swaps the
// two, so the same record can swap them back.
void KwImage::finishEditableRep() {
    if (KwEditableImageRep* rep = editableRep()) {
        rep->dropSelection();
        redrawPainted(rep);
    }
}

void KwImage::deleteSelection() {
    KwEditableImageRep* rep = convertToEditable();
    if (rep == nullptr)
        return;
    rep->deleteSelection();
    layerRedrawAll();
}

// The else belongs to the outer test: when an editable representation yields nothing, there is no
// falling back to getEncodedData and the result is false.
bool KwImage::copySelection() {
    KwDataRef data = nullptr;
    if (KwEditableImageRep* rep = editableRep()) {
        KwImageBitmap* selected = nullptr;
        if (rep->copySelection(selected)) {
            if (!KwImageEncodePNGData(selected, data))
                data = nullptr;
            KwImageBitmapDestroy(selected);
        }
    } else if (!getEncodedData(data)) {
        data = nullptr;
    }
    if (data == nullptr || Kwclipboard == nullptr) {
        // Encoded data without a clipboard to take it still holds a reference, which is given up
        // here.
        if (data != nullptr)
            KwValueRelease(data);
        return false;
    }
    Kwclipboard->lock();
    Kwclipboard->clear();
    bool added = Kwclipboard->addImage(data);
    Kwclipboard->unlock();
    KwValueRelease(data);
    return added;
}

// Deleting waits for a successful copy, so a failed encoding or clipboard leaves the selection in
// place.
void KwImage::cutSelection() {
    if (copySelection())
        deleteSelection();
}

void KwImage::selectAll() {
    if (KwEditableImageRep* rep = convertToEditable()) {
        rep->selectAll();
        redrawPainted(rep);
    }
}

bool KwImage::pasteImage(KwImage& source) {
    KwImageBitmap* shown = nullptr;
    if (!source.lockBitmap(shown, false, true))
        return false;
    KwEditableImageRep* rep = convertToEditable();
    bool pasted = rep != nullptr && rep->pasteAsSelection(shown);
    // The loan ends even when the paste failed; shown must not be used after this.
    source.unlockBitmap(shown);
    if (pasted)
        redrawPainted(rep);
    return pasted;
}

namespace {
// The data shown as a picture at its natural size, or false.
bool ShowData(KwImage& image, KwDataRef data) {
    image.setText(data);
    if (image.getRep() == nullptr)
        return false;
    image.fitToRep();
    return true;
}
} // namespace

bool KwImagePasteOntoEdited(KwDataRef data) {
    KwImage* edited = KwImageFromObject(Kweditedimage.getObject());
    if (edited == nullptr)
        return false;
    KwImage picture;
    return ShowData(picture, data) && edited->pasteImage(picture);
}

KwImage* KwImagePasteNew(KwDataRef data, KwObject* card) {
    constexpr uint32_t kPlaceCentred = 3;
    KwImage* image = KwImageFromObject(KwTemplateNewControlIn(kKwTemplateImage, card));
    if (image == nullptr)
        return nullptr;
    if (!ShowData(*image, data)) {
        delete image;
        return nullptr;
    }
    image->attach(kPlaceCentred, false);
    return image;
}

struct KwImage::ResizeRecord : KwControlUndoRecord {
    ResizeRecord() : KwControlUndoRecord(kKwUndoKindResize) {}
    ~ResizeRecord() override {
        if (picture.rep != nullptr)
            picture.rep->release();
    }
    Picture picture; // none for a resize that scaled the picture
};

KwControlUndoRecord* KwImage::newResizeRecord() {
    auto* record = new (std::nothrow) ResizeRecord;
    // The exchange moves cropped_from_ and its reference into the record; if the allocation
    // failed, cropped_from_ keeps both.
    if (record != nullptr)
        record->picture = std::exchange(cropped_from_, {});
    return record;
}

KwImage::Picture KwImage::takePicture() const {
    constexpr uint32_t kStorage = kKwImageFlagCompressionMask | kKwImageFlagTrueColor |
                                  kKwImageFlagFile | kKwImageFlagVersion1400;
    if (rep_ != nullptr)
        rep_->retain();
    return {rep_, getFlags() & kStorage, angle_};
}

void KwImage::swapPicture(Picture& x_picture) {
    // Taking the shown picture first retains its representation, since setRep releases the image's
    // reference. setRep also retains the incoming one, so the record's old reference is dropped
    // straight after.
    Picture shown = takePicture();
    setRep(x_picture.rep);
    if (x_picture.rep != nullptr)
        x_picture.rep->release();
    setFlag(false, shown.flags);
    setFlag(true, x_picture.flags);
    angle_ = x_picture.angle;
    x_picture = shown;
    // Last, because the transform depends on the representation and angle just put in.
    recomputeTransform();
}

void KwImage::freeUndo(KwUndoRecord* record) {
    if (record->kind != kKwUndoKindPaint)
        return;
    if (KwEditableImageRep* rep = editableRep())
        rep->freeUndo();
}

void KwImage::undo(KwUndoRecord* record) {
    if (record->kind == kKwUndoKindResize) {
        KwCardControl::undo(record);
        if (Picture& picture = static_cast<ResizeRecord*>(record)->picture; picture.rep != nullptr) {
            // The base undo has run by now, so recomputeTransform inside works from the rectangle
            // it left. Afterwards the record holds the picture shown before.
            swapPicture(picture);
            layerRedrawAll();
        }
        return;
    }
    if (record->kind != kKwUndoKindPaint) {
        KwCardControl::undo(record);
        return;
    }
    if (KwEditableImageRep* rep = editableRep()) {
        rep->undo();
        layerRedrawAll();
        redrawMagnified(getRect());
    }
}
