// The paint selection of an image, the clipboard and the undo of paint.
#include "base/clipboard.h"
#include "images/editable-rep.h"
#include "images/image-import.h"
#include "images/image.h"
#include "objects/undo-list.h"

void KwImage::deleteSelection() {
    KwEditableImageRep* rep = convertToEditable();
    if (rep == nullptr)
        return;
    rep->deleteSelection();
    layerRedrawAll();
}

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

void KwImage::cutSelection() {
    if (copySelection())
        deleteSelection();
}

void KwImage::undo(KwUndoRecord* record) {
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
