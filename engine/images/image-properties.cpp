// The image's property table: its own rows, chained to the object table.
#include "images/image.h"
#include "objects/control-properties.h"

#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "objects/object-properties.h"

#include <algorithm>

namespace {
// Connects the image's script properties to the image object. A row of the table pairs a property
// number and value type with a getter and, if the property can be set, a setter; the accessors get
// an untyped target, turn it back into the image and report failures through the execution
// context. Setters that replace the picture or its pixels first make sure it is not busy, and
// those that take data convert the value and release the converted copy themselves. The finished
// table points to the control table, and KwImage hands it out through getPropertyTable.
enum : uint32_t {
    kPropertyPaintCompression = 166,
    kPropertyFileName = 309,
    kPropertyAlwaysBuffer = 343,
    kPropertySize = 354,
    kPropertyAngle = 441,
    kPropertyMagnify = 501,
    kPropertyHotSpot = 502,
    kPropertyXHot = 503,
    kPropertyYHot = 504,
    kPropertyImagePixmapId = 505,
    kPropertyMaskPixmapId = 506,
    kPropertyAlphaData = 507,
    kPropertyImageData = 508,
    kPropertyMaskData = 509,
    kPropertyDontDither = 510,
    kPropertyCurrentFrame = 511,
    kPropertyFrameCount = 512,
    kPropertyRepeatCount = 513,
    kPropertyPalindromeFrames = 514,
    kPropertyConstantMask = 515,
    kPropertyResizeQuality = 517,
    kPropertyFormattedWidth = 557,
    kPropertyFormattedHeight = 558,
    kPropertyText = 568,
    kPropertyMetadata = 591,
    kPropertyCenterRect = 643,
};

constexpr uint16_t kErrorRepresentationBusy = 895;

// The cast is unchecked and relies on the target being an image, as it is for a table that
// KwImage::getPropertyTable hands out.
KwImage& ImageOf(const void* target) {
    return static_cast<KwImage&>(KwObjectOfTarget(target));
}

// Only ever sets the error status and does not stop the caller, so clean-up after it still runs
// and an earlier error is not wiped out.
void Check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

// Setters that replace the picture refuse while an editable picture saves its undo state.
bool Busy(KwExecContext& ctxt, KwImage& image) {
    // An image without a picture is not busy. The error is thrown here, so a caller that gets true
    // only has to return.
    if (image.getRep() == nullptr || !image.getRep()->isBusy())
        return false;
    ctxt.throwError(kErrorRepresentationBusy);
    return true;
}

// Hot spots count from 1: for a picture 32 wide, 0 becomes 1 and 40 becomes 32. The lower bound is
// applied last, so a size of 0 still gives 1. The comparison is in 64 bits because value is signed
// and limit is not.
int16_t ClampHot(int32_t value, uint32_t limit) {
    return int16_t(std::max<int32_t>(1, std::min<int64_t>(value, limit)));
}

// --- the hot spot ---

void getXHot(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ImageOf(target).x_hot_;
}
void getYHot(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ImageOf(target).y_hot_;
}
void setXHot(KwExecContext&, const void* target, int32_t value) {
    KwImage& image = ImageOf(target);
    uint32_t w, h;
    // The bound is the picture's natural size, not the size the image is shown at.
    image.getNaturalSize(w, h);
    image.x_hot_ = ClampHot(value, w);
}
void setYHot(KwExecContext&, const void* target, int32_t value) {
    KwImage& image = ImageOf(target);
    uint32_t w, h;
    image.getNaturalSize(w, h);
    image.y_hot_ = ClampHot(value, h);
}
void getHotSpot(KwExecContext&, const void* target, KwPoint& r_value) {
    r_value = {ImageOf(target).x_hot_, ImageOf(target).y_hot_};
}
void setHotSpot(KwExecContext& ctxt, const void* target, KwPoint value) {
    // Each coordinate is clamped on its own, so a point outside the picture ends on its nearest
    // edge.
    setXHot(ctxt, target, value.x);
    setYHot(ctxt, target, value.y);
}

// --- the picture ---

void getFileName(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwImage& image = ImageOf(target);
    // The name is given out only while the file flag is set; otherwise the answer is empty. It is
    // retained because the caller receives its own reference.
    r_value = KwValueRetain(image.getFlag(kKwImageFlagFile) ? image.getFileName() : kKwEmptyString);
}
void setFileName(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwImage& image = ImageOf(target);
    if (Busy(ctxt, image))
        return;
    // An empty name is let through whenever the picture comes from a file, even if the stored name
    // is empty too, so that such a picture can still be removed.
    bool file_rep = image.getRep() != nullptr && image.getRep()->getType() == kKwImageRepFile;
    bool empty = KwStringIsEmpty(value);
    // The same name again does not read the file again.
    if (!(file_rep && empty) && KwStringIsEqualTo(value, image.getFileName(), kKwStringOptionExact))
        return;
    image.setFileName(value);
    image.fitToRep();
    // Success is judged by whether a picture is there afterwards, and emptying the name counts as
    // success. A file that cannot be opened is reported in the result and raises no execution
    // error.
    if (image.getRep() != nullptr || empty)
        ctxt.setTheResultToEmpty();
    else
        ctxt.setTheResultToCString("could not open image");
}

template <uint32_t bit, bool redraw>
void getBit(KwExecContext&, const void* target, bool& r_value) {
    r_value = ImageOf(target).getFlag(bit);
}
template <uint32_t bit, bool redraw> void setBit(KwExecContext&, const void* target, bool value) {
    KwImage& image = ImageOf(target);
    // changeFlag tells whether the flag really changed, so setting the value it already has costs
    // no redraw.
    if (image.changeFlag(value, bit) && redraw)
        image.layerRedrawAll();
}

// Shared by the image and mask pixmap rows: both read as 0, and setting them changes nothing.
void getPixmapId(KwExecContext&, const void*, uint32_t*& x_value) {
    *x_value = 0;
}
void setPixmapId(KwExecContext&, const void*, const uint32_t*) {}

void getMagnify(KwExecContext&, const void* target, bool& r_value) {
    r_value = ImageOf(target).getState(kKwImageStateMagnified);
}
// True opens the "Magnify" substack on the middle of the image (nothing without one); false
// closes it.
void setMagnify(KwExecContext&, const void* target, bool value) {
    KwImage& image = ImageOf(target);
    if (value) {
        KwRectangle r = image.getRect();
        // openMagnify wants a point relative to the image, so half the size is its middle: 50,30
        // for an image of 100 x 60.
        image.openMagnify(r.width / 2, r.height / 2);
    } else if (image.isMagnified()) {
        // The window is closed only if it shows this image. An image that merely has the state bit
        // left has it cleared and is redrawn, and a window showing another image stays open.
        image.closeMagnify(true);
    } else if (image.changeState(false, kKwImageStateMagnified)) {
        image.layerRedrawAll();
    }
}

// The number of bytes the picture is stored in, not its pixel dimensions; 0 without a picture or
// when neither form below applies.
void getSize(KwExecContext&, const void* target, uint32_t& r_value) {
    KwImage& image = ImageOf(target);
    r_value = 0;
    KwImageRep* rep = image.getRep();
    if (rep == nullptr)
        return;
    const void* bytes;
    uint32_t length;
    if (const KwCompressedBitmap* record = KwImageRepGetCompressedBitmap(rep); record != nullptr) {
        // A record holds its data either in one block, with a size of its own, or in separate
        // planes whose sizes are added up: planes of 100, 50 and 50 bytes give 200. The sum is
        // kept in 64 bits and capped, so it cannot wrap round to a small number.
        if (record->data != nullptr || record->planes == nullptr) {
            r_value = record->data_size;
            return;
        }
        uint64_t sum = 0;
        for (uint32_t i = 0; i < record->color_count; i++)
            sum += record->plane_sizes[i];
        r_value = uint32_t(std::min<uint64_t>(sum, UINT32_MAX));
    } else if (KwImageRepGetStoredBytes(rep, bytes, length)) {
        r_value = length;
    }
}

void getCurrentFrame(KwExecContext&, const void* target, uint32_t& r_value) {
    // Scripts count frames from 1 and the image from 0; the setter takes the 1 off again.
    r_value = uint32_t(ImageOf(target).current_frame_ + 1);
}
void setCurrentFrame(KwExecContext&, const void* target, uint32_t value) {
    ImageOf(target).setCurrentFrame(int32_t(value) - 1);
}
void getFrameCount(KwExecContext&, const void* target, int32_t& r_value) {
    KwImageRep* rep = ImageOf(target).getRep();
    uint32_t count = rep != nullptr ? rep->getFrameCount() : 0;
    // A still picture reads as 0 and not 1, so any other answer means at least two frames. The cap
    // is the largest value the row's 16-bit type can hold.
    r_value = count <= 1 ? 0 : int32_t(std::min<uint32_t>(count, 32767));
}

void getRepeatCount(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ImageOf(target).repeat_count_;
}
void setRepeatCount(KwExecContext&, const void* target, int32_t value) {
    KwImage& image = ImageOf(target);
    // A negative count clears the flag, while 0 sets it but starts nothing below.
    image.setFlag(value >= 0, kKwImageFlagRepeatCount);
    image.repeat_count_ = image.repeats_left_ = int16_t(value);
    KwImageRep* rep = image.getRep();
    // An open image with at least two frames starts moving at once: it steps to the next frame,
    // from the last one back to 0, and then queues the message for the one after. In a picture of
    // three frames, index 2 is followed by 0.
    if (image.getOpenCount() != 0 && rep != nullptr && rep->getFrameCount() >= 2 && value != 0) {
        int32_t next = image.current_frame_ + 1;
        image.setCurrentFrame(next >= int32_t(rep->getFrameCount()) ? 0 : next);
        image.queueFrameMessage();
    }
}

template <bool height> void getFormatted(KwExecContext&, const void* target, int32_t& r_value) {
    uint32_t w = 0, h = 0;
    // The size comes from the picture itself, whatever size the image is shown at; 0 when it has
    // no geometry to give.
    r_value = ImageOf(target).getRepGeometry(w, h) ? int32_t(height ? h : w) : 0;
}

// --- data ---

void getText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwDataRef data;
    // data holds nothing usable after a failure, so r_value is written only when the context has
    // no error; the reference then passes to the caller.
    Check(ctxt, ImageOf(target).getStoredData(data));
    if (!ctxt.hasError())
        r_value = data;
}
void setText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwImage& image = ImageOf(target);
    KwDataRef data;
    // Busy comes first, so a refused call has converted nothing and has nothing to release.
    if (Busy(ctxt, image) || !ctxt.convertToData(value, data))
        return;
    image.setText(data);
    KwValueRelease(data);
}
void getImageData(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwDataRef data;
    Check(ctxt, ImageOf(target).getImageData(data));
    if (!ctxt.hasError())
        r_value = data;
}
void setImageData(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwImage& image = ImageOf(target);
    KwDataRef data;
    if (Busy(ctxt, image) || !ctxt.convertToData(value, data))
        return;
    // Check only records a failure, so the release below runs either way.
    Check(ctxt, image.setImageData(data));
    KwValueRelease(data);
}
// One body serves both properties: mask is true for the maskData row and false for the alphaData
// row, and KwImage does the rest.
template <bool mask>
void getAlphaData(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwDataRef data;
    Check(ctxt, ImageOf(target).getAlphaData(mask, data));
    if (!ctxt.hasError())
        r_value = data;
}
template <bool mask> void setAlphaData(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwImage& image = ImageOf(target);
    KwDataRef data;
    if (Busy(ctxt, image) || !ctxt.convertToData(value, data))
        return;
    Check(ctxt, image.setAlphaData(mask, data));
    KwValueRelease(data);
}

// --- appearance ---

const KwEnumTypeRow kResizeQualityRows[] = {
    {"normal", 0, false}, {"good", 1, false}, {"best", 2, false}};
const KwEnumTypeInfo kResizeQualityType = {"Interface.ImageResizeQuality", 3, kResizeQualityRows};
// getPaintCompression passes on what the picture's getCompression returns, so these values must
// stay equal to the ones used there. An image without a picture gives 0 and so reads as rle.
const KwEnumTypeRow kPaintCompressionRows[] = {{"png", 0x60000, false},
                                               {"jpeg", 0x40000, false},
                                               {"gif", 0x20000, false},
                                               {"pict", 0x400000, false},
                                               {"rle", 0, false}};
const KwEnumTypeInfo kPaintCompressionType = {"Interface.ImagePaintCompression", 5,
                                              kPaintCompressionRows};

void getResizeQuality(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ImageOf(target).resize_quality_;
}
void setResizeQuality(KwExecContext&, const void* target, int32_t value) {
    // The narrowing loses nothing, as the type's rows run only from 0 to 2.
    ImageOf(target).resize_quality_ = uint8_t(value);
}
void getPaintCompression(KwExecContext&, const void* target, int32_t& r_value) {
    KwImageRep* rep = ImageOf(target).getRep();
    r_value = rep != nullptr ? int32_t(rep->getCompression()) : 0;
}

void getAngle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ImageOf(target).angle_;
}
void setAngle(KwExecContext&, const void* target, int32_t value) {
    KwImage& image = ImageOf(target);
    // Brings any angle into 0 to 359 without taking the remainder of a negative number: 450 gives
    // 90, -90 gives 359 - 89 = 270, and -360 gives 359 - 359 = 0.
    int32_t angle = value < 0 ? 359 - ((-value - 1) % 360) : value % 360;
    if (angle == image.angle_)
        return;
    // Runs while angle_ still holds the old angle. The redraw and the notice to referrers come
    // last, when angle and flag are both new.
    image.applyAngle(uint16_t(angle));
    image.angle_ = uint16_t(angle);
    image.setFlag(angle != 0, kKwImageFlagAngle);
    image.layerRedrawAll();
    image.notifyReferrers(false);
}

void getCenterRect(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwImage& image = ImageOf(target);
    if (!image.hasCenterRect()) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    KwRectangle r = image.center_rect_;
    KwStringRef text = nullptr;
    // Written as left, top, right and bottom, not as width and height: a rectangle at 10,10 of 80
    // x 60 reads as 10,10,90,70.
    Check(ctxt, KwStringFormat(text, "%d,%d,%d,%d", r.x, r.y, r.x + r.width, r.y + r.height));
    r_value = text;
}
void setCenterRect(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwImage& image = ImageOf(target);
    KwStringRef text = nullptr;
    // The text is needed only to see whether the value is empty; the rectangle is converted from
    // the value itself, so the text can be released first.
    if (!ctxt.convertToString(value, text))
        return;
    bool empty = KwStringIsEmpty(text);
    KwValueRelease(text);
    if (empty) {
        // Marks that there is no centre rectangle. One set by a script cannot be mistaken for it,
        // because the other branch raises x and y to at least 0.
        image.center_rect_ = {-32768, -32768, 0xFFFF, 0xFFFF};
    } else {
        KwRectangle r;
        if (!ctxt.convertToRect(value, r))
            return;
        // Only the corner moves and the size is kept: x -5 with width 20 becomes 0 with width 20,
        // so the right edge goes from 15 to 20.
        r.x = std::max<int16_t>(r.x, 0);
        r.y = std::max<int16_t>(r.y, 0);
        image.center_rect_ = r;
    }
    image.notifyReferrers(false);
    if (image.getOpenCount() != 0)
        image.layerRedrawAll();
}

// The density of the picture, when its metadata carries one.
bool Density(KwImage& image, double& r_density) {
    // r_density is written only when the answer is true, so callers must test that first.
    KwImageMetadata metadata;
    KwImageRep* rep = image.getRep();
    if (rep == nullptr || !rep->getMetadata(metadata) ||
        (metadata.flags & KwImageMetadata::kFlagDensity) == 0)
        return false;
    r_density = metadata.density;
    return true;
}
void getMetadata(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwArrayRef array = nullptr;
    double density;
    Check(ctxt, KwArrayCreateMutable(array));
    if (ctxt.hasError())
        return;
    // Without a density the answer is an empty array and not an error.
    if (Density(ImageOf(target), density)) {
        KwNumberRef number = nullptr;
        KwNameRef key = nullptr;
        // The chain stops at the first failure, which can leave number or key null; hence the
        // separate tests before each release. The 7 is the length of "density" and must change
        // with it.
        bool stored =
            KwNumberCreateWithReal(density, number) &&
            KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("density"), 7, key) &&
            KwArrayStoreValue(array, false, key, number);
        if (number != nullptr)
            KwValueRelease(number);
        if (key != nullptr)
            KwValueRelease(key);
        Check(ctxt, stored);
    }
    // Handed over even if storing failed, so the new array has an owner in that case too; the
    // error status tells the caller.
    r_value = array;
}
void getMetadataKey(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    double density;
    // For this row the target is an indexed one that carries the key along with the object. An
    // empty key, or a picture without a density, gives empty text.
    KwNameRef index = static_cast<const KwObjectPartIndexRef*>(target)->index;
    if (KwNameIsEmpty(index) || !Density(ImageOf(target), density)) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    KwNumberRef number = nullptr;
    Check(ctxt, KwNumberCreateWithReal(density, number));
    r_value = number;
}

// The defaults describe the commonest short row: leaving out the setter makes the property
// read-only.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr,
                             bool is_array = false) {
    return KwObjectPropertyRow(id, type, getter, setter, info, is_array);
}
template <uint32_t bit, bool redraw> constexpr KwPropertyInfo BitRow(uint32_t id) {
    // The inner parentheses keep the comma between the template arguments from being read as one
    // between two arguments of KwPropertyAccess.
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess((getBit<bit, redraw>)),
               KwPropertyAccess((setBit<bit, redraw>)));
}

// The type in a row must suit the value parameter of its accessors; Int16 rows, for instance, go
// with int32_t ones. Metadata has two rows with the same number: the one marked as an array
// answers for a single key, the other for the whole array.
const KwPropertyInfo kImageProperties[] = {
    Row(kPropertyXHot, kKwPropertyTypeInt16, KwPropertyAccess(getXHot), KwPropertyAccess(setXHot)),
    Row(kPropertyYHot, kKwPropertyTypeInt16, KwPropertyAccess(getYHot), KwPropertyAccess(setYHot)),
    Row(kPropertyHotSpot, kKwPropertyTypePoint, KwPropertyAccess(getHotSpot),
        KwPropertyAccess(setHotSpot)),
    Row(kPropertyFileName, kKwPropertyTypeOptionalString, KwPropertyAccess(getFileName),
        KwPropertyAccess(setFileName)),
    BitRow<kKwImageFlagAlwaysBuffer, true>(kPropertyAlwaysBuffer),
    Row(kPropertyImagePixmapId, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getPixmapId),
        KwPropertyAccess(setPixmapId)),
    Row(kPropertyMaskPixmapId, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getPixmapId),
        KwPropertyAccess(setPixmapId)),
    BitRow<kKwImageFlagDontDither, false>(kPropertyDontDither),
    Row(kPropertyMagnify, kKwPropertyTypeBool, KwPropertyAccess(getMagnify),
        KwPropertyAccess(setMagnify)),
    Row(kPropertySize, kKwPropertyTypeUInt32, KwPropertyAccess(getSize)),
    Row(kPropertyCurrentFrame, kKwPropertyTypeUInt16, KwPropertyAccess(getCurrentFrame),
        KwPropertyAccess(setCurrentFrame)),
    Row(kPropertyFrameCount, kKwPropertyTypeInt16, KwPropertyAccess(getFrameCount)),
    BitRow<kKwImageFlagPalindrome, true>(kPropertyPalindromeFrames),
    BitRow<kKwImageFlagConstantMask, true>(kPropertyConstantMask),
    Row(kPropertyRepeatCount, kKwPropertyTypeInt16, KwPropertyAccess(getRepeatCount),
        KwPropertyAccess(setRepeatCount)),
    Row(kPropertyFormattedHeight, kKwPropertyTypeInt16, KwPropertyAccess(getFormatted<true>)),
    Row(kPropertyFormattedWidth, kKwPropertyTypeInt16, KwPropertyAccess(getFormatted<false>)),
    Row(kPropertyText, kKwPropertyTypeAny, KwPropertyAccess(getText), KwPropertyAccess(setText)),
    Row(kPropertyImageData, kKwPropertyTypeAny, KwPropertyAccess(getImageData),
        KwPropertyAccess(setImageData)),
    Row(kPropertyMaskData, kKwPropertyTypeAny, KwPropertyAccess(getAlphaData<true>),
        KwPropertyAccess(setAlphaData<true>)),
    Row(kPropertyAlphaData, kKwPropertyTypeAny, KwPropertyAccess(getAlphaData<false>),
        KwPropertyAccess(setAlphaData<false>)),
    Row(kPropertyResizeQuality, kKwPropertyTypeEnum, KwPropertyAccess(getResizeQuality),
        KwPropertyAccess(setResizeQuality), &kResizeQualityType),
    Row(kPropertyPaintCompression, kKwPropertyTypeEnum, KwPropertyAccess(getPaintCompression),
        nullptr, &kPaintCompressionType),
    Row(kPropertyAngle, kKwPropertyTypeInt16, KwPropertyAccess(getAngle),
        KwPropertyAccess(setAngle)),
    Row(kPropertyCenterRect, kKwPropertyTypeAny, KwPropertyAccess(getCenterRect),
        KwPropertyAccess(setCenterRect)),
    Row(kPropertyMetadata, kKwPropertyTypeAny, KwPropertyAccess(getMetadataKey), nullptr, nullptr,
        true),
    Row(kPropertyMetadata, kKwPropertyTypeAny, KwPropertyAccess(getMetadata)),
};
} // namespace

// The row count is worked out from the array, so a new row needs no other change here.
const KwObjectPropertyTable kKwImagePropertyTable = {
    &kKwControlPropertyTable, uint32_t(sizeof kImageProperties / sizeof kImageProperties[0]),
    kImageProperties};

const KwObjectPropertyTable* KwImage::getPropertyTable() const {
    return &kKwImagePropertyTable;
}
