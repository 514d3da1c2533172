// The image control's object: its picture's representation and how it is replaced, opened and
// closed, the shown picture lent as a bitmap, stored encodings, copying and its referrers.
#include "images/image.h"
#include "images/image-magnify.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "images/density-mapped.h"
#include "images/editable-rep.h"
#include "images/exec-image-transforms.h"
#include "images/image-codecs.h"
#include "images/image-import.h"
#include "images/image-scale.h"
#include "system/file-io.h"

#include <algorithm>
#include <cmath>

// Looks after the image's picture, a reference-counted representation that can be replaced,
// opened, lent as a bitmap and stored. The setters build a new representation from a file, a
// record or encoded bytes and pass it to setRep, which drops the old transform and tells the
// referrers. lockBitmap lends the shown picture in one of three forms and the lock fields remember
// which, so one loan has to end before the next begins. flushEditableRep turns a painted canvas
// back into a stored picture before closing or encoding.
uint32_t Kwpaintcompression = 7;

namespace {
// The settings KwImageEncodeBitmap tells apart. Other values, including the initial 7, give PNG,
// and so does 6 for a bitmap with alpha.
constexpr uint32_t kPaintCompressionGIF = 4;
constexpr uint32_t kPaintCompressionJPEG = 5;
constexpr uint32_t kPaintCompressionRunLength = 6;

void AssignString(KwStringRef& x_slot, KwStringRef value) {
    // Retained first, so that assigning a slot its own string does not free it.
    KwValueRetain(value);
    KwValueRelease(x_slot);
    x_slot = value;
}

bool IsIdentity(const KwGAffineTransform& t) {
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}

// The bytes a memory stream took, as a record of the compression.
bool RecordFromStream(KwFileHandle* stream, uint32_t compression, KwCompressedBitmap*& r_record) {
    void* data = nullptr;
    uint32_t length = 0;
    // Closing the stream hands its buffer over: it is freed here if no record can be made, and
    // otherwise becomes the record's data without a copy.
    if (KwS_closetakingbuffer(stream, data, length) != kKwIOStatusNormal)
        return false;
    KwCompressedBitmap* record;
    if (!KwCompressedBitmapCreate(compression, record)) {
        KwMemoryDeallocate(data);
        return false;
    }
    record->data = static_cast<uint8_t*>(data);
    record->data_size = length;
    r_record = record;
    return true;
}
} // namespace

bool KwImageEncodeBitmap(const KwImageBitmap* bitmap, bool dither, KwCompressedBitmap*& r_record) {
    if (!bitmap->has_alpha && Kwpaintcompression == kPaintCompressionRunLength)
        return KwCompressedBitmapFromBitmap(bitmap, r_record);
    KwFileHandle* stream = KwS_openmemorywrite();
    if (stream == nullptr)
        return false;
    uint32_t written = 0, compression;
    bool encoded;
    if (Kwpaintcompression == kPaintCompressionGIF) {
        encoded = KwImageEncodeGIF(bitmap, dither, stream, written);
        compression = kKwImageCompressionGIF;
    } else if (Kwpaintcompression == kPaintCompressionJPEG) {
        encoded = KwImageEncodeJPEG(bitmap, nullptr, stream, written);
        compression = kKwImageCompressionJPEG;
    } else {
        encoded = KwImageEncodePNG(bitmap, nullptr, stream, written);
        compression = kKwImageCompressionPNG;
    }
    if (!encoded) {
        // The stream must be closed after a failed encoding too, and the buffer that comes back,
        // perhaps with part of a picture in it, has to be freed.
        void* data = nullptr;
        uint32_t length;
        KwS_closetakingbuffer(stream, data, length);
        KwMemoryDeallocate(data);
        return false;
    }
    return RecordFromStream(stream, compression, r_record);
}

KwImage::KwImage() : file_name_(KwValueRetain(kKwEmptyString)) {
    setFlag(false, kKwObjectFlagShowBorder | kKwObjectFlagTraversalOn);
}

KwImage::KwImage(const KwImage& source)
    : KwCardControl(source), x_hot_(source.x_hot_), y_hot_(source.y_hot_), angle_(source.angle_),
      repeat_count_(source.repeat_count_), resize_quality_(source.resize_quality_),
      center_rect_(source.center_rect_), file_name_(KwValueRetain(source.file_name_)) {
    // An editable representation is not shared with the copy: its pixels are encoded into a new
    // picture, so painting on one image leaves the other alone. Other representations are shared
    // by reference. The open count, the locks and the referrers are not taken over.
    KwImage& from = const_cast<KwImage&>(source);
    KwImageBitmap* canvas = nullptr;
    KwEditableImageRep* editable =
        source.rep_ != nullptr && source.rep_->getType() == kKwImageRepEditable
            ? static_cast<KwEditableImageRep*>(source.rep_)
            : nullptr;
    if (editable != nullptr && editable->copySelection(canvas)) {
        KwCompressedBitmap* record = nullptr;
        if (KwImageEncodeBitmap(canvas, !source.getFlag(kKwImageFlagDontDither), record)) {
            setCompressedBitmap(record);
            KwCompressedBitmapDestroy(record);
        }
        if (editable->hasSelection()) {
            // The hot spot moves to the middle of the copied selection; a width of 33 gives 16.
            x_hot_ = int16_t(canvas->width / 2);
            y_hot_ = int16_t(canvas->height / 2);
        }
        KwImageBitmapDestroy(canvas);
    } else if (editable == nullptr && from.rep_ != nullptr) {
        rep_ = from.rep_;
        rep_->retain();
    }
    flip_ = 0;
}

KwImage::~KwImage() {
    // Closing comes before the release below, because closeRep may still flush the canvas of rep_.
    // Each call lowers the count by one, so the loop ends.
    while (rep_open_count_ != 0)
        closeRep();
    notifyReferrers(true);
    dropResampledRep();
    if (lock_bitmap_ != nullptr || lock_rep_ != nullptr || lock_image_ != nullptr)
        unlockBitmap(lock_bitmap_);
    if (rep_ != nullptr)
        rep_->release();
    freeSlots(slots_aside_);
    KwValueRelease(file_name_);
}

// --- the representation ---

void KwImage::dropResampledRep() {
    if (resampled_rep_ != nullptr)
        resampled_rep_->release();
    resampled_rep_ = nullptr;
}

void KwImage::releaseRep() {
    if (rep_ != nullptr)
        rep_->release();
    rep_ = nullptr;
    // The transform was computed for the picture that is going; recomputeTransform has to run
    // before one applies again.
    transformed_ = false;
    dropResampledRep();
}

void KwImage::setRep(KwImageRep* rep) {
    if (rep == rep_)
        return;
    // Retained before releaseRep, which could otherwise free rep if only the old representation or
    // the resampled one kept it alive.
    if (rep != nullptr)
        rep->retain();
    releaseRep();
    rep_ = rep;
    if (current_frame_ != 0)
        setCurrentFrame(current_frame_);
    notifyReferrers(false);
}

bool KwImage::setFileName(KwStringRef name) {
    constexpr uint32_t kStoredPicture =
        kKwImageFlagTrueColor | kKwImageFlagVersion1400 | kKwImageFlagCompressionMask;
    if (KwStringIsEmpty(name)) {
        releaseRep();
        notifyReferrers(false);
        setFlag(false, kKwImageFlagFile | kStoredPicture);
        AssignString(file_name_, kKwEmptyString);
        return true;
    }
    KwImageRep* rep = nullptr;
    bool made = KwImageMakeRepForPath(name, getStackObject(), rep) && rep != nullptr;
    // When the file gives no representation the old picture still goes, and the name below is
    // stored all the same; only the result tells of the failure.
    setRep(made ? rep : nullptr);
    if (rep != nullptr)
        rep->release();
    setFlag(false, kStoredPicture);
    setFlag(true, kKwImageFlagFile);
    AssignString(file_name_, name);
    return made;
}

bool KwImage::setCompressedBitmap(const KwCompressedBitmap* record) {
    KwImageRep* rep = nullptr;
    bool made;
    switch (record->compression) {
    case kKwImageCompressionNone:
        made = KwImageRepCreateWithCompressedBitmap(record, rep);
        break;
    case kKwImageCompressionGIF:
    case kKwImageCompressionJPEG:
    case kKwImageCompressionPNG:
        made = KwImageRepCreateWithData(record->data, record->data_size, rep);
        break;
    case kKwImageCompressionVector:
        made = KwImageRepCreateWithVectorData(record->data, record->data_size, rep);
        break;
    default:
        // An unknown compression is refused before anything changes, so the present picture stays.
        return false;
    }
    if (!made)
        return false;
    setRep(rep);
    rep->release();
    setFlag(false, kKwImageFlagCompressionMask | kKwImageFlagTrueColor | kKwImageFlagFile |
                       kKwImageFlagVersion1400);
    // The compression value itself serves as the flag bits under kKwImageFlagCompressionMask.
    setFlag(true, record->compression);
    setFlag(record->compression == 0 && record->color_count == 0, kKwImageFlagTrueColor);
    AssignString(file_name_, kKwEmptyString);
    return true;
}

bool KwImage::setBitmap(const KwImageBitmap* bitmap, bool resize) {
    KwCompressedBitmap* record = nullptr;
    if (!KwImageEncodeBitmap(bitmap, !getFlag(kKwImageFlagDontDither), record))
        return false;
    bool set = setCompressedBitmap(record);
    KwCompressedBitmapDestroy(record);
    if (!set)
        return false;
    // The new pixels are taken as upright; an earlier angle left in place would turn them again.
    angle_ = 0;
    uint32_t width, height;
    if (resize && !getFlag(kKwImageFlagLockLocation) && getRepGeometry(width, height)) {
        KwRectangle r = getRect();
        r.width = uint16_t(width);
        r.height = uint16_t(height);
        applyRect(r);
    }
    return true;
}

bool KwImage::setEncodedData(const void* bytes, uint32_t length) {
    KwImageRep* rep = nullptr;
    if (!KwImageRepCreateWithData(bytes, length, rep))
        return false;
    AssignString(file_name_, kKwEmptyString);
    setRep(rep);
    rep->release();
    return true;
}

bool KwImage::getRepGeometry(uint32_t& r_width, uint32_t& r_height) const {
    return rep_ != nullptr && rep_->getGeometry(r_width, r_height);
}

bool KwImage::keepPixelsResizing() const {
    return getState(kKwImageStateResizeHandles) && getState(kKwImageStateKeepPixels);
}

void KwImage::getNaturalSize(uint32_t& r_width, uint32_t& r_height) {
    // During a keep-pixels resize the kept size counts as natural, whatever the rectangle has
    // become. Without a representation the rectangle itself does, so recomputeTransform finds
    // nothing to scale.
    if (keepPixelsResizing()) {
        r_width = keep_width_;
        r_height = keep_height_;
    } else if (!getRepGeometry(r_width, r_height)) {
        r_width = getRect().width;
        r_height = getRect().height;
    }
}

void KwImage::resizeAboutCenter(uint32_t width, uint32_t height) {
    KwRectangle r = getRect();
    if ((width == r.width && height == r.height) || getFlag(kKwImageFlagLockLocation))
        return;
    // Floor division of the (possibly negative) difference, in 16 bits.
    r.x = int16_t(r.x + int16_t(std::floor((int32_t(r.width) - int32_t(width)) / 2.0)));
    // Going from 100 to 107 moves the corner by floor(-3.5) = -4, and from 101 to 50 by 25, where
    // applyAngle's shift gives 26.
    r.y = int16_t(r.y + int16_t(std::floor((int32_t(r.height) - int32_t(height)) / 2.0)));
    r.width = uint16_t(width);
    r.height = uint16_t(height);
    applyRect(r);
}

void KwImage::startAnimation() {
    if (rep_ == nullptr || rep_->getFrameCount() < 2)
        return;
    setState(true, kKwImageStateStartAnimation);
    repeats_left_ = repeat_count_;
}

void KwImage::fitToRep() {
    if (rep_ != nullptr) {
        uint32_t width, height;
        getNaturalSize(width, height);
        resizeAboutCenter(width, height);
        // Set before startAnimation, which copies repeat_count_ into repeats_left_.
        if (rep_->getFrameCount() >= 2 && !getFlag(kKwImageFlagRepeatCount))
            repeat_count_ = -1;
        startAnimation();
    }
    layerRedrawAll();
}

void KwImage::openRep() {
    uint32_t width, height;
    // Only the first opening prepares the picture, but every one is counted, even without a
    // representation, so that closeRep calls balance.
    if (rep_open_count_ == 0 && getRepGeometry(width, height)) {
        resizeAboutCenter(width, height);
        recomputeTransform();
        if (getFlag(kKwImageFlagAlwaysBuffer) || Kwbufferhiddenimages) {
            KwGImageFrame frame;
            float density = 1;
            // Locking and releasing at once has frame 0 decoded ahead of its first drawing; a
            // failure here is ignored.
            if (rep_->lockImageFrame(0, density, frame))
                rep_->unlockImageFrame(0, frame);
        }
        startAnimation();
    }
    rep_open_count_++;
}

void KwImage::closeRep() {
    if (rep_open_count_ == 0)
        return;
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(this, KwN_internal, nullptr);
    if (rep_ != nullptr && rep_->getType() == kKwImageRepEditable)
        flushEditableRep();
    rep_open_count_--;
}

void KwImage::open() {
    KwCardControl::open();
    // The base class has already counted this opening, so 1 means the first.
    if (getOpenCount() == 1 && (Kwbufferhiddenimages || getFlag(kKwImageFlagAlwaysBuffer)))
        openRep();
}

void KwImage::close() {
    if (getOpenCount() == 1 && isMagnified())
        closeMagnify(true);
    // This comes before the base class's close, because flushEditableRep does nothing once the
    // open count is 0.
    flushEditableRep();
    if (getOpenCount() == 1 && rep_open_count_ != 0)
        closeRep();
    KwCardControl::close();
}

void KwImage::setVisible(bool visible) {
    bool was_visible = isVisible(true);
    KwCardControl::setVisible(visible);
    bool now_visible = isVisible(true);
    if (!Kwbufferhiddenimages && !getFlag(kKwImageFlagAlwaysBuffer) && !now_visible &&
        rep_ != nullptr)
        closeRep();
    if (!was_visible && now_visible && rep_ != nullptr && rep_->getFrameCount() >= 2)
        queueFrameMessage();
}

void KwImage::setRect(KwRectangle rectangle) {
    KwRectangle old = getRect();
    applyRect(rectangle);
    if (rep_ != nullptr && rep_->getType() == kKwImageRepEditable)
        static_cast<KwEditableImageRep*>(rep_)->setImageRect(rectangle);
    if (keepPixelsResizing())
        return;
    // Only turned images are recomputed at once; others can catch up when lockBitmap is asked to
    // update the transform.
    if (angle_ != 0)
        recomputeTransform();
    if ((old.width != rectangle.width || old.height != rectangle.height) && rep_ != nullptr)
        notifyReferrers(false);
}

bool KwImage::maskRect(KwRectangle rectangle) {
    if (!isVisible(false) && !showsInvisibles())
        return false;
    KwRectangle r = getRect();
    KwRectangle common = KwRectangleIntersect(r, rectangle);
    if (common.width == 0 || common.height == 0)
        return false;
    // Areas larger than one pixel, selected images and images without a picture count as hit by
    // their rectangle alone; just a single point is tested against the pixels.
    if (rectangle.width > 1 || rectangle.height > 1 || getState(kKwObjectStateSelected) ||
        rep_ == nullptr)
        return true;
    KwGImageFrame frame;
    float density = 1; // stacks are drawn unscaled on this host
    if (!rep_->lockImageFrame(uint32_t(std::max<int16_t>(current_frame_, 0)), density, frame))
        return true;
    // The middle of the pixel is taken and led back through the transform into the picture. At
    // double size, column 10 gives 10.5, then 5.25; with a frame x_scale of 2 that is pixel column
    // 10.
    KwGPoint p = {float(rectangle.x - r.x) + 0.5f, float(rectangle.y - r.y) + 0.5f};
    if (transformed_)
        p = KwGPointApplyAffineTransform(p, KwGAffineTransformInvert(transform_));
    float sx = frame.x_scale != 0 ? frame.x_scale : 1, sy = frame.y_scale != 0 ? frame.y_scale : 1;
    p.x *= sx;
    p.y *= sy;
    bool hit = false;
    uint32_t pixel;
    // The bounds are tested first because a negative coordinate has no unsigned pixel index. The
    // top byte is alpha, so a fully clear pixel is no hit.
    if (p.x >= 0 && p.y >= 0 && p.x < KwGImageGetWidth(frame.image) &&
        p.y < KwGImageGetHeight(frame.image) &&
        KwGImageGetPixel(frame.image, uint32_t(p.x), uint32_t(p.y), pixel))
        hit = (pixel >> 24) != 0;
    rep_->unlockImageFrame(0, frame);
    return hit;
}

// --- the shown picture ---

bool KwImage::lockBitmap(KwImageBitmap*& r_bitmap, bool premultiplied, bool update_transform,
                         const uint32_t* target_size) {
    if (update_transform)
        recomputeTransform();
    KwImageRep* rep;
    bool transformed;
    KwGAffineTransform transform;
    if (!chooseDrawRep(rep, transformed, transform))
        return false;
    uint32_t gw, gh;
    if (!rep->getGeometry(gw, gh) || gw == 0 || gh == 0)
        return false;
    KwRectangle r = getRect();
    uint32_t width = target_size != nullptr ? target_size[0] : r.width;
    uint32_t height = target_size != nullptr ? target_size[1] : r.height;
    if (!transformed)
        transform = KwGAffineTransformMakeIdentity();
    if (target_size != nullptr && r.width != 0 && r.height != 0)
        transform = KwGAffineTransformPostScale(transform, float(width) / r.width,
                                                float(height) / r.height);
    // The larger of the two scalings is asked for, so the frame can have enough pixels for the
    // side enlarged most.
    float density = KwTransformGetMaxScale(transform);
    uint32_t frame_index = uint32_t(std::max<int16_t>(current_frame_, 0));
    KwGImageFrame frame;
    if (!rep->lockImageFrame(frame_index, density, frame))
        return false;
    // The frame's pixel size may differ from the geometry. A frame 200 wide for a geometry of 100
    // is first halved, and doubling after that gives the identity, so the pixels can be lent
    // unscaled.
    transform = KwGAffineTransformPreScale(transform, float(gw) / KwGImageGetWidth(frame.image),
                                           float(gh) / KwGImageGetHeight(frame.image));
    if (IsIdentity(transform)) {
        // For straight alpha the representation's own bitmap is lent. lock_rep_ keeps it alive
        // even if the image gets another picture meanwhile.
        if (!premultiplied) {
            rep->unlockImageFrame(frame_index, frame);
            KwImageBitmap* bitmap;
            if (!rep->lockBitmapFrame(frame_index, density, bitmap))
                return false;
            lock_rep_ = rep;
            lock_rep_->retain();
            lock_bitmap_ = bitmap;
            r_bitmap = bitmap;
            return true;
        }
        KwGRaster raster;
        auto* view = new (std::nothrow) KwImageBitmap;
        if (view == nullptr || !KwGImageGetRaster(frame.image, raster)) {
            delete view;
            rep->unlockImageFrame(frame_index, frame);
            return false;
        }
        KwImageBitmapInitWithRaster(*view, raster);
        // The view only points at the image's pixels, so the image is retained before its frame is
        // unlocked.
        lock_image_ = KwGImageRetain(frame.image);
        lock_bitmap_ = view;
        rep->unlockImageFrame(frame_index, frame);
        r_bitmap = view;
        return true;
    }
    KwImageBitmap* bitmap = nullptr;
    KwGContextRef gcontext = nullptr;
    // Otherwise the picture is drawn into a private bitmap. If the bitmap was made but the context
    // was not, it is destroyed below.
    bool drawn =
        width != 0 && height != 0 && KwImageBitmapCreate(width, height, bitmap) &&
        KwGContextCreateWithPixels(width, height, bitmap->stride, bitmap->data, true, gcontext);
    if (drawn) {
        KwGContextConcatCTM(gcontext, transform);
        KwGContextDrawImage(
            gcontext, frame.image,
            {0, 0, float(KwGImageGetWidth(frame.image)), float(KwGImageGetHeight(frame.image))},
            getFilter());
        KwGContextRelease(gcontext);
        KwImageBitmapCheckTransparency(bitmap);
        if (!premultiplied)
            KwImageBitmapUnpremultiply(bitmap);
    } else if (bitmap != nullptr) {
        KwImageBitmapDestroy(bitmap);
    }
    rep->unlockImageFrame(frame_index, frame);
    if (!drawn)
        return false;
    // With lock_rep_ and lock_image_ null, unlockBitmap knows the bitmap as private and destroys
    // it.
    lock_bitmap_ = bitmap;
    r_bitmap = bitmap;
    return true;
}

void KwImage::unlockBitmap(KwImageBitmap* bitmap) {
    if (bitmap != lock_bitmap_)
        return;
    if (lock_rep_ != nullptr) {
        // The index is worked out again, so current_frame_ must not change while the bitmap is
        // lent.
        lock_rep_->unlockBitmapFrame(uint32_t(std::max<int16_t>(current_frame_, 0)), bitmap);
        lock_rep_->release();
    } else if (lock_image_ != nullptr) {
        KwGImageRelease(lock_image_);
        delete bitmap;
    } else {
        KwImageBitmapDestroy(bitmap);
    }
    lock_rep_ = nullptr;
    lock_image_ = nullptr;
    lock_bitmap_ = nullptr;
}

bool KwImage::copyBitmap(bool premultiplied, KwImageBitmap*& r_bitmap) {
    KwImageBitmap* bitmap;
    if (!lockBitmap(bitmap, premultiplied, true))
        return false;
    bool borrowed = lock_rep_ != nullptr || lock_image_ != nullptr;
    if (!borrowed) {
        lock_bitmap_ = nullptr; // the private rendering becomes the caller's
        r_bitmap = bitmap;
        return true;
    }
    // A borrowed bitmap belongs to the representation or the image, so the caller gets a copy.
    bool copied = KwImageBitmapCopy(bitmap, r_bitmap);
    unlockBitmap(bitmap);
    return copied;
}

bool KwImage::getEncodedData(KwDataRef& r_data) {
    flushEditableRep();
    if (rep_ == nullptr)
        return false;
    // Compressed pictures give their stored bytes as they are, without turn, flip or scaling. An
    // uncompressed one is encoded as PNG the way it is shown.
    if (rep_->getCompression() != kKwImageCompressionNone) {
        const void* bytes;
        uint32_t length;
        return KwImageRepGetStoredBytes(rep_, bytes, length) &&
               KwDataCreateWithBytes(static_cast<const uint8_t*>(bytes), length, r_data);
    }
    KwImageBitmap* bitmap;
    if (!lockBitmap(bitmap, false, true))
        return false;
    bool encoded = KwImageEncodePNGData(bitmap, r_data);
    unlockBitmap(bitmap);
    return encoded;
}

bool KwImage::getStoredData(KwDataRef& r_data) {
    if (rep_ == nullptr || rep_->getType() == kKwImageRepFile)
        return KwDataCreateWithBytes(nullptr, 0, r_data);
    if (rep_->isBusy()) {
        // A busy representation is left undisturbed: the copy constructor encodes an editable
        // canvas into a picture of its own, and that is read.
        KwImage copy(*this);
        return copy.getStoredData(r_data);
    }
    flushEditableRep();
    const void* bytes = nullptr;
    uint32_t length = 0;
    // Failure still yields data, only empty, as for a picture kept in a file.
    if (!KwImageRepGetStoredBytes(rep_, bytes, length))
        length = 0;
    return KwDataCreateWithBytes(static_cast<const uint8_t*>(bytes), length, r_data);
}

void KwImage::flushEditableRep() {
    if (getOpenCount() == 0 || rep_ == nullptr || rep_->getType() != kKwImageRepEditable)
        return;
    // Only the canvas is stored: a selection still floating over it comes down into it first.
    editableRep()->dropSelection();
    // The image stops being the one edited or selected, since its canvas is about to be stored as
    // an ordinary picture.
    for (KwObjectHandle* painting : {&Kweditedimage, &Kwselectedimage})
        if (painting->getObject() == this)
            painting->reset();
    KwImageBitmap* bitmap;
    KwImageRep* rep = rep_;
    // setCompressedBitmap releases the image's reference while the bitmap is still locked, so a
    // second one must hold the canvas until it is unlocked.
    rep->retain();
    if (rep->lockBitmapFrame(0, 1, bitmap)) {
        KwCompressedBitmap* record = nullptr;
        // If encoding fails, the editable representation stays in place and the angle is kept.
        if (KwImageEncodeBitmap(bitmap, !getFlag(kKwImageFlagDontDither), record)) {
            setCompressedBitmap(record);
            KwCompressedBitmapDestroy(record);
            angle_ = 0;
        }
        rep->unlockBitmapFrame(0, bitmap);
    }
    rep->release();
    setState(false, kKwImageStateKeepPixels);
    setFlag(false, kKwImageFlagVersion1400);
}

// --- referrers ---

void KwImage::addReferrer(KwObject* object) {
    // Dead handles and an earlier entry for the same object go first, so an object is listed once,
    // with the newest in front.
    std::erase_if(referrers_, [object](const KwObjectHandle& h) {
        return !h.isValid() || h.getObject() == object;
    });
    referrers_.insert(referrers_.begin(), KwObjectHandle(object));
}

void KwImage::notifyReferrers(bool deleting) {
    // Survivors are gathered apart and replace the list after the loop. iconChanged must not add
    // referrers to this image meanwhile, since that would change the vector being walked.
    std::vector<KwObjectHandle> kept;
    for (KwObjectHandle& handle : referrers_) {
        KwObject* object = handle.getObject();
        // Asked in every case, so that a referrer drops its icon when the image goes.
        bool keeps = object != nullptr && object->iconChanged();
        if (keeps && !deleting)
            kept.push_back(std::move(handle));
    }
    referrers_ = std::move(kept);
}

KwGImageFilter KwImage::getFilter() const {
    switch (resize_quality_) {
    case 1:
        return kKwGImageFilterMedium;
    case 2:
        return kKwGImageFilterHigh;
    default:
        return kKwGImageFilterNone;
    }
}
