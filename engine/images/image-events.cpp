// The image control's mouse: while a paint tool is chosen, presses, moves and releases become
// paint on its editable canvas.
#include "images/editable-rep.h"
#include "images/exec-image-transforms.h"
#include "images/image-magnify.h"
#include "images/image.h"

#include "base/engine-settings.h"

namespace {

enum : uint16_t {
    kToolBrush = 2,
    kToolBucket = 3,
    kToolCurve = 5,
    kToolEraser = 7,
    kToolLasso = 12,
    kToolLine = 13,
    kToolOval = 14,
    kToolPencil = 15,
    kToolPolygon = 17,
    kToolRectangle = 18,
    kToolRegularPolygon = 19,
    kToolRoundedRectangle = 20,
    kToolSelect = 24,
    kToolSpray = 25,
    kToolText = 26,
};

bool isPaintTool(uint16_t tool) {
    switch (tool) {
    case kToolBrush:
    case kToolBucket:
    case kToolCurve:
    case kToolEraser:
    case kToolLasso:
    case kToolLine:
    case kToolOval:
    case kToolPencil:
    case kToolPolygon:
    case kToolRectangle:
    case kToolRegularPolygon:
    case kToolRoundedRectangle:
    case kToolSelect:
    case kToolSpray:
    case kToolText:
        return true;
    default:
        return false;
    }
}

// With the Control key, these open the magnify window on the point pressed (or close it).
bool opensMagnify(uint16_t tool) {
    return tool == kToolBrush || tool == kToolEraser || tool == kToolPencil || tool == kToolSpray;
}

} // namespace

KwEditableImageRep* KwImage::editableRep() const {
    return rep_ != nullptr && rep_->getType() == kKwImageRepEditable
               ? static_cast<KwEditableImageRep*>(rep_)
               : nullptr;
}

KwEditableImageRep* KwImage::convertToEditable() {
    if (KwEditableImageRep* editable = editableRep())
        return editable;
    KwImageBitmap* picture = nullptr;
    if (rep_ == nullptr || !copyBitmap(true, picture)) {
        KwRectangle r = getRect();
        if (r.width == 0 || r.height == 0 || !KwImageBitmapCreate(r.width, r.height, picture))
            return nullptr;
        KwImageBitmapClear(picture);
    }
    KwEditableImageRep* editable = nullptr;
    bool made = KwEditableImageRep::create(picture, getRect(), editable);
    KwImageBitmapDestroy(picture);
    if (!made)
        return nullptr;
    editable->setOwner(this);
    // The canvas holds the picture as shown, so the turn and flips are in its pixels now.
    angle_ = 0;
    flip_ = 0;
    setRep(editable);
    editable->release();
    recomputeTransform();
    return editableRep();
}

void KwImage::endEditing(bool keep_selection) {
    if (KwEditableImageRep* rep = editableRep()) {
        rep->endIfDragging();
        if (!keep_selection)
            rep->dropSelection();
    }
    flushEditableRep();
    layerRedrawAll();
}

void KwImage::redrawPainted(KwEditableImageRep* rep) {
    KwRectangle changed = rep->takeChangedRect();
    if (changed.width == 0 || changed.height == 0)
        return;
    layerRedrawAll();
    redrawMagnified(getRect());
}

bool KwImage::mouseMove(int32_t x, int32_t y) {
    setMousePosition(int16_t(x), int16_t(y));
    if (KwImageFollowMagnifyDrag(*this, x, y))
        return true;
    KwEditableImageRep* rep = editableRep();
    if (rep != nullptr && rep->mouseMove(x, y)) {
        redrawPainted(rep);
        return true;
    }
    // Under a paint tool the image keeps the pointer while it is over it or pressed, so that
    // its card hands it the press that starts the paint.
    return isPaintTool(Kwtool) &&
           (getState(kKwImageStatePressed) || KwRectangleContainsPoint(getRect(), x, y));
}

bool KwImage::mouseDown(uint16_t button) {
    if (getState(kKwImageStatePressed))
        return false;
    if (Kwtool == kKwToolPointer || Kwtool == kKwToolImage) {
        if (button == 1 && isMagnified())
            closeMagnify(true);
        return false;
    }
    if ((button != 1 && button != 3) || !isPaintTool(Kwtool))
        return false;
    if (KwImageStartMagnifyDrag(*this, getMouseX(), getMouseY())) {
        setState(true, kKwImageStatePressed);
        return true;
    }
    if (opensMagnify(Kwtool) && KwImageControlKeyDown()) {
        if (isMagnified())
            closeMagnify(true);
        else
            openMagnify(getMouseX() - getRect().x, getMouseY() - getRect().y);
        return true;
    }
    return pressEditable(button);
}

bool KwImage::pressEditable(uint16_t button) {
    KwEditableImageRep* rep = convertToEditable();
    if (rep == nullptr)
        return false;
    setState(true, kKwImageStatePressed);
    Kweditedimage = KwObjectHandle(this);
    rep->mouseMove(getMouseX(), getMouseY());
    rep->mouseDown(button);
    redrawPainted(rep);
    return true;
}

bool KwImage::mouseUp(uint16_t, bool) {
    if (!getState(kKwImageStatePressed))
        return false;
    setState(false, kKwImageStatePressed);
    return KwImageEndMagnifyDrag(*this) || releaseEditable();
}

bool KwImage::releaseEditable() {
    KwEditableImageRep* rep = editableRep();
    if (rep == nullptr || !rep->mouseUp())
        return false;
    redrawPainted(rep);
    return true;
}

bool KwImage::doubleDown(uint16_t button) {
    KwEditableImageRep* rep = editableRep();
    return rep != nullptr && rep->mouseDoubleDown(button);
}

bool KwImage::doubleUp(uint16_t button) {
    KwEditableImageRep* rep = editableRep();
    if (rep == nullptr || !rep->mouseDoubleUp(button))
        return false;
    redrawPainted(rep);
    return true;
}
