// Images decoded ahead of use: the prepare command's image forms.
#include "images/exec-graphics-prepare.h"

#include "images/image-rep.h"
#include "images/image.h"

// Decodes pictures before they are needed by locking a frame and giving it straight back, so the
// decoding is the whole effect.
void KwGraphicsExecPrepareImage(KwExecContext&, KwImage* image) {
    KwImageBitmap* bitmap = nullptr;
    if (image->lockBitmap(bitmap, true, true))
        image->unlockBitmap(bitmap);
}

void KwGraphicsExecPrepareImageFile(KwExecContext&, KwStringRef path) {
    KwImageRep* rep = nullptr;
    if (!KwImageRepGetReferencedWithPath(path, rep))
        return;
    KwImageBitmap* bitmap = nullptr;
    if (rep->lockBitmapFrame(0, 1.0f, bitmap))
        rep->unlockBitmapFrame(0, bitmap);
    // The reference taken by path is returned whether or not the frame decoded.
    rep->release();
}
