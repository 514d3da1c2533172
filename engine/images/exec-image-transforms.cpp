// Rotating, flipping and cropping images and the paint selection.
#include "images/exec-image-transforms.h"

#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "images/editable-rep.h"
#include "images/image.h"

// Applies rotate, flip and crop either to an image passed in or to the image held by
// Kweditedimage. Whole-image rotation replaces the bitmap and recentres the control, while
// selection commands convert the image to its editable representation and let that change the
// canvas. Flipping a whole image borrows the selection path with everything selected, so it has to
// put the global tool back afterwards.
KwObjectHandle Kweditedimage;

namespace {

// Either sign is enough: the file flag, or a file name that is not empty.
bool showsFile(const KwImage* image) {
    return image->getFlag(kKwImageFlagFile) || !KwStringIsEmpty(image->getFileName());
}

KwImage* editedImage() {
    return KwImageFromObject(Kweditedimage.getObject());
}

// The picture as shown, turned in its pixels: the control takes the turned size about its
// centre and shows it unturned.
void rotatePixels(KwImage* image, uint32_t angle) {
    KwImageBitmap* shown = nullptr;
    if (!image->copyBitmap(false, shown))
        return;
    KwImageBitmap* turned = nullptr;
    bool made = KwImageBitmapRotate(shown, int32_t(angle), image->resize_quality_ != 0, 0, turned);
    KwImageBitmapDestroy(shown);
    if (!made)
        return;
    // The old rectangle has to be read before setBitmap, because the centring needs the place and
    // size the control had until then.
    KwRectangle old = image->getRect();
    image->angle_ = 0;
    image->setBitmap(turned, true);
    KwRectangle now = image->getRect();
    // Half the size difference moves the corner so the centre stays put. A 100 by 50 control at
    // 10,20 that becomes 50 by 100 goes to x 10 + 25 = 35 and y 20 - 25 = -5.
    now.x = int16_t(old.x + (int32_t(old.width) - int32_t(now.width)) / 2);
    now.y = int16_t(old.y + (int32_t(old.height) - int32_t(now.height)) / 2);
    image->setRect(now);
    KwImageBitmapDestroy(turned);
}

} // namespace

uint32_t KwGraphicsReduceAngle(int32_t angle) {
    // The remainder takes the sign of the angle, so negative results need one more turn: -90 stays
    // -90 and becomes 270, 450 gives 90, and -360 gives 0.
    int32_t reduced = angle % 360;
    return uint32_t(reduced < 0 ? reduced + 360 : reduced);
}

void KwGraphicsExecRotateImage(KwExecContext& ctxt, KwImage* image, int32_t angle) {
    if (showsFile(image)) {
        ctxt.throwError(kKwExecErrorRotateImageFile);
        return;
    }
    if (uint32_t reduced = KwGraphicsReduceAngle(angle); reduced != 0)
        rotatePixels(image, reduced);
}

void KwGraphicsExecRotateSelection(KwExecContext&, int32_t angle) {
    KwImage* image = editedImage();
    uint32_t reduced = KwGraphicsReduceAngle(angle);
    if (image == nullptr || reduced == 0)
        return;
    KwEditableImageRep* rep = image->convertToEditable();
    if (rep == nullptr)
        return;
    rep->rotateSelection(reduced, image->resize_quality_ != 0);
    KwRectangle turned = rep->getImageRect(), shown = image->getRect();
    // Only a changed image rectangle is passed on to the control; turning the whole canvas can
    // change it, while a floating selection turns within the same canvas.
    if (turned.x != shown.x || turned.y != shown.y || turned.width != shown.width ||
        turned.height != shown.height)
        image->setRect(turned);
    image->layerRedrawAll();
}

void KwGraphicsExecFlipImage(KwExecContext&, KwImage* image, bool horizontal) {
    if (image->getFlag(kKwImageFlagFile)) {
        image->flip(horizontal);
        return;
    }
    // The whole picture selected for editing, which saves the undo state and lends the select
    // tool; the tool in use comes back once it is flipped.
    uint16_t previous_tool = Kwtool;
    image->selectAll();
    if (KwEditableImageRep* rep = image->convertToEditable()) {
        rep->flipSelection(horizontal);
        rep->dropSelection();
    }
    // dropSelection forgets the tool selectAll saved rather than giving it back, so it is restored
    // here, also when there was no editable representation.
    Kwtool = previous_tool;
    image->layerRedrawAll();
}

void KwGraphicsExecFlipSelection(KwExecContext& ctxt, bool horizontal) {
    KwImage* image = editedImage();
    if (image == nullptr)
        return;
    if (image->getFlag(kKwImageFlagFile)) {
        ctxt.throwError(kKwExecErrorFlipSelectionFile);
        return;
    }
    if (KwEditableImageRep* rep = image->convertToEditable()) {
        rep->flipSelection(horizontal);
        image->layerRedrawAll();
    }
}

void KwGraphicsExecCropImage(KwExecContext& ctxt, KwImage* image, KwRectangle rectangle) {
    // This test must come first, since showsFile dereferences the image.
    if (image == nullptr)
        return;
    if (showsFile(image)) {
        ctxt.throwError(kKwExecErrorCropImageFile);
        return;
    }
    image->cropToRect(&rectangle);
}
