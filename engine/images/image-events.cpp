// The image control's mouse by tool: under the browse tool its script hears of presses, moves and
// releases; under the pointer and image tools it is selected, moved and resized as a control
// (with Control a resize keeps its pixels); while a paint tool is chosen, presses, moves and
// releases become paint on its editable canvas.
#include "images/editable-rep.h"
#include "images/exec-image-transforms.h"
#include "images/image-magnify.h"
#include "images/image.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"

#include <utility>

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

// The tools under which the image is selected, moved and resized as any control.
bool selectsLikeAControl(uint16_t tool) {
    return tool == kKwToolImage || tool == kKwToolPointer;
}

// The press came with the Control key.
bool pressedWithControl() {
    constexpr uint16_t kModifierControl = 0x2;
    return Kwdisplayservices.eventModifiers != nullptr &&
           (Kwdisplayservices.eventModifiers() & kModifierControl) != 0;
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
    // A selection just begun shows its dashes, which the "internal" message moves on.
    if (rep->hasSelection() && !getState(kKwImageStateSelectionShown)) {
        setState(true, kKwImageStateSelectionShown);
        queueSelectionTick();
    }
    KwRectangle changed = rep->takeChangedRect();
    if (changed.width == 0 || changed.height == 0)
        return;
    layerRedrawAll();
    redrawMagnified(getRect());
}

bool KwImage::mouseMove(int32_t x, int32_t y) {
    if ((!getFlag(kKwObjectFlagVisible) && !showsInvisibles()) ||
        (getFlag(kKwObjectFlagDisabled) && Kwtool == kKwToolBrowse))
        return false;
    setMousePosition(int16_t(x), int16_t(y));
    if (KwImageFollowMagnifyDrag(*this, x, y))
        return true;
    KwEditableImageRep* rep = editableRep();
    if (rep != nullptr && rep->mouseMove(x, y)) {
        redrawPainted(rep);
        return true;
    }
    if (selectsLikeAControl(Kwtool) || Kwtool == kKwToolBrowse || Kwtool == kKwToolHelp)
        return KwCardControl::mouseMove(x, y);
    // A paint tool over a picture of its own keeps the pointer, so that its card hands the image
    // the press that starts the paint.
    if (!isPaintTool(Kwtool) || !KwStringIsEmpty(getFileName()) ||
        !KwRectangleContainsPoint(getRect(), x, y))
        return false;
    messageWithTwoNumbers(KwN_mouseMove, x, y);
    return true;
}

bool KwImage::mouseDown(uint16_t button) {
    if (getState(kKwImageStatePressed))
        return false;
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseDown(button);
    setState(true, kKwImageStatePressed);
    if (button == 2) {
        messageWithNumber(KwN_mouseDown, 2);
        return true;
    }
    if (button != 1 && button != 3)
        return true;
    if (Kwtool == kKwToolHelp)
        return true;
    if (selectsLikeAControl(Kwtool) && button == 1) {
        if (isMagnified())
            closeMagnify(true);
        flushEditableRep();
        pointerMouseDown(true);
        // With Control, a resize keeps the pixels where they are instead of scaling them.
        if (getState(kKwImageStateResizeHandles) && pressedWithControl()) {
            setState(true, kKwImageStateKeepPixels);
            keep_width_ = getRect().width;
            keep_height_ = getRect().height;
        }
        return true;
    }
    if (Kwtool == kKwToolBrowse || selectsLikeAControl(Kwtool)) {
        messageWithNumber(KwN_mouseDown, button);
        return true;
    }
    if (KwImageStartMagnifyDrag(*this, getMouseX(), getMouseY()))
        return true;
    if (opensMagnify(Kwtool) && KwImageControlKeyDown()) {
        if (isMagnified())
            closeMagnify(true);
        else
            openMagnify(getMouseX() - getRect().x, getMouseY() - getRect().y);
        return true;
    }
    if (isPaintTool(Kwtool) && pressEditable(button))
        return true;
    setState(false, kKwImageStatePressed);
    return false;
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

bool KwImage::mouseUp(uint16_t button, bool release) {
    if (!getState(kKwImageStatePressed))
        return false;
    if (getState(kKwObjectStateMenuShowing))
        return KwObject::mouseUp(button, release);
    setState(false, kKwImageStatePressed);
    if (getState(kKwControlStateGrabbed)) {
        releaseAndSendMouseUp(button);
        return true;
    }
    if (KwImageEndMagnifyDrag(*this) || releaseEditable())
        return true;
    // Released over a clear pixel, or outside, the press ends as a release.
    auto sendUp = [&](bool check_mask) {
        bool outside =
            release || (check_mask && !maskRect(KwRectangleMake(getMouseX(), getMouseY(), 1, 1)));
        messageWithNumber(outside ? KwN_mouseRelease : KwN_mouseUp, button);
    };
    if (Kwtool == kKwToolBrowse) {
        sendUp(true);
    } else if (Kwtool == kKwToolHelp) {
        messageHelp();
    } else if (selectsLikeAControl(Kwtool) && button != 1) {
        sendUp(false);
    } else if (selectsLikeAControl(Kwtool)) {
        if (keepPixelsResizing()) {
            uint32_t width = 0, height = 0;
            getNaturalSize(width, height);
            if (getRect().width != width || getRect().height != height) {
                cropped_from_ = takePicture();
                cropToRect(nullptr);
            }
        }
        setState(false, kKwImageStateKeepPixels);
        endMoveOrResize(false, false);
        if (cropped_from_.rep != nullptr) // no undo record took it
            std::exchange(cropped_from_, {}).rep->release();
        redrawMagnified(getRect());
        sendUp(true);
    }
    return true;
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
    return (rep != nullptr && rep->mouseDoubleDown(button)) || KwCardControl::doubleDown(button);
}

bool KwImage::doubleUp(uint16_t button) {
    KwEditableImageRep* rep = editableRep();
    if (rep == nullptr || !rep->mouseDoubleUp(button))
        return KwCardControl::doubleUp(button);
    redrawPainted(rep);
    return true;
}
