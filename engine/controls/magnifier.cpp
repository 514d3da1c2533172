// The magnifier control: its record, its place as the open magnifier, and the pointer and drawing
// it hands to the magnified image.
#include "controls/magnifier.h"

#include "images/image.h"
#include "render/context.h"
#include "stacks/stack.h"
#include "system/io-primitives.h"

namespace {
// Passes pointer events and drawing on to the image that Kwmagnifiedimage refers to, shifted to
// the magnifier's own top left corner. The image is looked up afresh on each call and may be null,
// in which case events return false and nothing is drawn. Opening makes this control the one in
// Kwmagnifier; closing or destroying it gives that place up.
KwImage* magnified() {
    return static_cast<KwImage*>(Kwmagnifiedimage.getObject());
}
} // namespace

// Clears the reference only if it is still this object, so a magnifier opened later keeps its
// place.
KwMagnifier::~KwMagnifier() {
    if (Kwmagnifier.refersTo(this))
        Kwmagnifier.reset();
}

// The tag byte goes before the control's record; if writing it fails, the rest is skipped.
KwIOStatus KwMagnifier::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                             uint32_t version) {
    KwIOStatus status = KwIOWriteUInt8(kKwMagnifierRecordTag, handle);
    return status != kKwIOStatusNormal ? status
                                       : KwCardControl::save(handle, part, force_extension, version);
}

// Does not read the tag that save writes, so the handle must already be past it.
KwIOStatus KwMagnifier::load(KwFileHandle* handle, uint32_t version) {
    return KwCardControl::load(handle, version);
}

void KwMagnifier::open() {
    KwCardControl::open();
    Kwmagnifier.setObject(this);
    cursor_set_ = false;
}

void KwMagnifier::close() {
    KwCardControl::close();
    if (KwImage* image = magnified())
        image->closeMagnify(false);
    if (Kwmagnifier.refersTo(this))
        Kwmagnifier.reset();
}

bool KwMagnifier::mouseMove(int32_t x, int32_t y) {
    KwImage* image = magnified();
    if (image == nullptr)
        return false;
    // The image's stack cursor is copied once, on the first move after opening or after losing the
    // pointer.
    if (!cursor_set_) {
        auto* own = static_cast<KwStack*>(getStackObject());
        auto* shown = static_cast<KwStack*>(image->getStackObject());
        if (own != nullptr && shown != nullptr)
            own->setCursor(shown->getCursor(), true);
        cursor_set_ = true;
    }
    KwRectangle r = getRect();
    // With the magnifier at 100,50, a pointer at 130,70 reaches the image as 30,20.
    return image->magnifyMouseMove(x - r.x, y - r.y);
}

void KwMagnifier::mouseUnfocus() {
    cursor_set_ = false;
}

bool KwMagnifier::mouseDown(uint16_t button) {
    KwImage* image = magnified();
    return image != nullptr && image->magnifyMouseDown(button);
}

bool KwMagnifier::mouseUp(uint16_t button, bool) {
    KwImage* image = magnified();
    return image != nullptr && image->magnifyMouseUp(button);
}

bool KwMagnifier::doubleDown(uint16_t button) {
    KwImage* image = magnified();
    return image != nullptr && image->magnifyDoubleDown(button);
}

bool KwMagnifier::doubleUp(uint16_t button) {
    KwImage* image = magnified();
    return image != nullptr && image->magnifyDoubleUp(button);
}

void KwMagnifier::draw(KwContext& context, KwRectangle dirty, bool, bool) {
    KwImage* image = magnified();
    if (image == nullptr)
        return;
    KwRectangle r = getRect();
    context.save();
    context.setOrigin(int16_t(r.x), int16_t(r.y));
    // Given from 0,0, so it must follow the origin change.
    context.clipToRect(KwRectangleMake(0, 0, r.width, r.height));
    image->drawMagnified(context, KwRectangleOffset(dirty, -r.x, -r.y));
    context.restore();
}
