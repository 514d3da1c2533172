// Canvas images (over the engine's image representations) and fonts (over its shared font
// records), and the measuring of text.
#include "controls/canvas-internal.h"

#include "base/text-style.h"
#include "compiled-instance.h"
#include "images/density-mapped.h"
#include "images/image-rep.h"
#include "script/exec-extensions.h"
#include "text/font.h"

#include <algorithm>
#include <cstring>

namespace {

// Owns one reference to rep, taken in KwCanvasImageCreateWithRep and given back by release when
// the value is destroyed.
struct ImagePayload {
    KwImageRep* rep;
    void release() { rep->release(); }
};

// Owns one reference to font, taken with KwFontRetain in KwCanvasFontCreateWithFont.
struct FontPayload {
    KwFont* font;
    void release() { KwFontRelease(font); }
};

// Null until KwCanvasSetPathStackCallback is called. It is a callback and not a stored stack, so
// the stack is looked up at each load by path.
KwStackBase* (*s_path_stack)() = nullptr;

// Compares representations, not pixels: two values over one representation are equal, while two
// representations with the same contents are not.
bool ImagesEqual(KwValueRef left, KwValueRef right) {
    return KwCanvasImageRepOf(left) == KwCanvasImageRepOf(right);
}
// Hashes the same pointer that ImagesEqual compares, so equal images hash alike.
hash_t HashImage(KwValueRef value) {
    return KwHashPointer(KwCanvasImageRepOf(value));
}

bool DescribeImage(KwValueRef value, KwStringRef& r_description) {
    uint32_t width, height;
    // Falls back to a plain description when the size cannot be had; unlike the width and height
    // getters, it raises no canvas error of its own.
    if (!KwCanvasImageRepOf(value)->getGeometry(width, height))
        return KwStringFormat(r_description, "<image>");
    return KwStringFormat(r_description, "<image %ux%u>", width, height);
}

// A font value is its own identity: two values on the same font are different values.
bool FontsEqual(KwValueRef left, KwValueRef right) {
    return left == right;
}
// Two values on one font share a hash although FontsEqual tells them apart. That is allowed, since
// a hash has to agree just for equal values.
hash_t HashFont(KwValueRef value) {
    return KwHashPointer(KwCanvasFontOf(value));
}

// Wraps the representation the engine handed out (its reference passes to the value), or raises
// the error when there is none.
void WrapRep(bool made, KwImageRep* rep, KwTypeInfoRef error, KwValueRef& r_image) {
    if (!made || rep == nullptr) {
        // An error raised by the engine is kept, as it tells more than the general one passed in.
        if (!KwErrorIsPending())
            KwCanvasThrowError(error);
        return;
    }
    // The value takes its own reference here, and the one received from the engine is dropped
    // afterwards. Releasing first could destroy rep before the value holds it.
    KwCanvasImageCreateWithRep(rep, r_image);
    rep->release();
}

void MakeWithPixels(int32_t width, int32_t height, KwDataRef pixels, KwValueRef& r_image) {
    KwImageRep* rep = nullptr;
    // The signs are tested before the casts, since -1 would become 4294967295 as an unsigned
    // width. A size that fails leaves made false, and WrapRep raises the pixels error.
    bool made = width > 0 && height > 0 &&
                KwImageRepCreateWithPixels(pixels, uint32_t(width), uint32_t(height),
                                           kKwImagePixelOrderARGB, false, rep);
    WrapRep(made, rep, kKwCanvasImageRepPixelsErrorTypeInfo, r_image);
}

// A new font from the current one with its name, style or size replaced.
void ReplaceFont(KwValueRef& x_font, KwStringRef name, uint8_t style, uint32_t size) {
    // The new font is built while x_font still holds the old one, whose name string most callers
    // pass in. Replacing first could free that name while it is needed.
    KwValueRef made;
    if (KwCanvasFontCreate(name, style, size, made))
        KwCanvasReplace(x_font, made);
}

// Touches one flag and keeps the others: style 3 with bit 1 cleared gives 2, and setting bit 1
// again gives 3. The cast narrows the int that the bit operators produce.
uint8_t StyleWith(uint8_t style, uint8_t bit, bool set) {
    return set ? uint8_t(style | bit) : uint8_t(style & ~bit);
}

void StoreBounds(const KwGRectangle& bounds, KwValueRef& r_rectangle) {
    KwCanvasMakeRectangle(bounds, r_rectangle);
}

} // namespace

const KwValueCustomCallbacks kKwCanvasImageCallbacks = {0,
                                                        KwCanvasDestroyPayload<ImagePayload>,
                                                        KwCanvasCopySelf,
                                                        ImagesEqual,
                                                        HashImage,
                                                        DescribeImage,
                                                        nullptr,
                                                        nullptr};
const KwValueCustomCallbacks kKwCanvasFontCallbacks = {0,
                                                       KwCanvasDestroyPayload<FontPayload>,
                                                       KwCanvasCopySelf,
                                                       FontsEqual,
                                                       HashFont,
                                                       nullptr,
                                                       nullptr,
                                                       nullptr};

// Hands out the pointer without retaining it, so it is good for as long as the image value is
// held.
KwImageRep* KwCanvasImageRepOf(KwValueRef image) {
    return KwCanvasPayload<ImagePayload>(image).rep;
}
KwFont* KwCanvasFontOf(KwValueRef font) {
    return KwCanvasPayload<FontPayload>(font).font;
}

// Set from outside so that loading by path can consult a stack that the canvas code does not own.
// Passing null switches back to loading without one.
void KwCanvasSetPathStackCallback(KwStackBase* (*callback)()) {
    s_path_stack = callback;
}

bool KwCanvasFontCreate(KwStringRef name, uint8_t style, uint32_t size, KwValueRef& r_font) {
    KwNameRef interned;
    if (!KwNameCreate(name, interned))
        return false;
    KwFont* font = nullptr;
    // The size is capped before narrowing: 70000 becomes 65535, where a bare cast would wrap to
    // 4464.
    bool made = KwFontCreate(interned, style, uint16_t(std::min<uint32_t>(size, UINT16_MAX)), font);
    // The interned name is needed just for the creation above and is released whether or not that
    // worked.
    KwValueRelease(interned);
    if (!made)
        return KwErrorIsPending() || KwErrorThrowOutOfMemory();
    // KwCanvasFontCreateWithFont returns nothing, so a value that is still null afterwards is the
    // sign of failure; it must start as null for that test to work.
    KwValueRef value = nullptr;
    KwCanvasFontCreateWithFont(font, value);
    // Drops the creation's reference. The value has retained the font for itself, so the font
    // lives on with it.
    KwFontRelease(font);
    if (value == nullptr)
        return false;
    r_font = value;
    return true;
}

KwGRectangle KwCanvasTypographicBounds(KwStringRef text, KwFont* font,
                                       const KwGAffineTransform& transform) {
    float ascent = KwFontGetAscent(font), descent = KwFontGetDescent(font);
    // The origin is the left end of the baseline and y grows downwards, so the top is at minus
    // ascent. An ascent of 12 and a descent of 4 give y -12 and height 16, whatever the text; the
    // text and the transform affect the width alone.
    return {0, -ascent, KwFontMeasureTextFloat(font, text, transform), ascent + descent};
}

void KwCanvasMeasureImageBounds(KwStringRef text, KwFont* font, const KwGAffineTransform& transform,
                                KwValueRef& r_rectangle) {
    KwGRectangle bounds;
    // Unlike the typographic bounds, this measurement can fail, and r_rectangle is then not
    // written.
    if (KwFontMeasureTextImageBounds(font, text, transform, bounds))
        StoreBounds(bounds, r_rectangle);
}

extern "C" {

void KwCanvasImageCreateWithRep(KwImageRep* rep, KwValueRef& r_image) {
    // The payload needs a reference of its own; the caller keeps the one it came with and remains
    // responsible for it.
    rep->retain();
    KwCanvasMakeValue(kKwCanvasImageTypeInfo, ImagePayload{rep}, r_image);
}

void KwCanvasFontCreateWithFont(KwFont* font, KwValueRef& r_font) {
    KwValueRef candidate;
    // Asks for exactly the room of the payload behind the value. On failure r_font is left
    // untouched, which KwCanvasFontCreate relies on.
    if (!KwValueCreateCustom(kKwCanvasFontTypeInfo, sizeof(FontPayload), candidate))
        return;
    // Placement new builds the payload in the raw bytes of the value. It has to be there before
    // the value is interned, because HashFont reads the font from it.
    new (KwValueGetExtraBytesPtr(candidate)) FontPayload{KwFontRetain(font)};
    KwValueInterAndRelease(candidate, r_font);
}

// Images.
void KwCanvasImageMakeWithPath(KwStringRef path, KwValueRef& r_image) {
    KwImageRep* rep = nullptr;
    // Without a registered callback the stack passed on is null.
    bool made =
        KwImageMakeRepForPath(path, s_path_stack != nullptr ? s_path_stack() : nullptr, rep);
    WrapRep(made, rep, kKwCanvasImageRepReferencedErrorTypeInfo, r_image);
}

void KwCanvasImageMakeWithResourceFile(KwStringRef name, KwValueRef& r_image) {
    // Both start as null because the releases below run even when an early step of the chain fails
    // and leaves path unset.
    KwStringRef folder = nullptr, path = nullptr;
    KwImageRep* rep = nullptr;
    // Each step needs the result of the one before, and the && stops at the first failure. No path
    // stack is given here, as the path is built from the folder of the current module.
    bool made = KwExtensionGetResourcePath(KwScriptGetCurrentModule(), folder) &&
                KwPathJoin(folder, name, path) && KwImageMakeRepForPath(path, nullptr, rep);
    // The strings are released after loading, which still reads path.
    KwValueRelease(folder);
    KwValueRelease(path);
    WrapRep(made, rep, kKwCanvasImageRepReferencedErrorTypeInfo, r_image);
}

void KwCanvasImageMakeWithData(KwDataRef data, KwValueRef& r_image) {
    KwImageRep* rep = nullptr;
    // The bytes are judged by the image code; a failure there, or no representation, ends in the
    // data error unless another error is already pending.
    bool made = KwImageRepCreateWithDataValue(data, rep);
    WrapRep(made, rep, kKwCanvasImageRepDataErrorTypeInfo, r_image);
}

void KwCanvasImageMakeWithPixels(int32_t width, int32_t height, KwDataRef pixels,
                                 KwValueRef& r_image) {
    MakeWithPixels(width, height, pixels, r_image);
}

void KwCanvasImageMakeWithPixelsWithSizeAsList(KwProperListRef size, KwDataRef pixels,
                                               KwValueRef& r_image) {
    int32_t wh[2];
    // ok also guards the loop, so a list of the wrong length is never indexed and reading stops at
    // the first bad element. wh is used just when both entries were filled.
    bool ok = KwProperListGetLength(size) == 2;
    for (uindex_t i = 0; ok && i < 2; i++) {
        KwValueRef element = KwProperListFetchElementAtIndex(size, i);
        // The type is tested before the cast to a number. A size of zero or less raises the size
        // list error here, whereas KwCanvasImageMakeWithPixels reports it as a pixels error.
        ok = KwValueGetTypeCode(element) == kKwValueTypeCodeNumber &&
             (wh[i] = KwNumberFetchAsInteger(static_cast<KwNumberRef>(element))) > 0;
    }
    if (!ok)
        return (void)KwCanvasThrowError(kKwCanvasImageSizeListFormatErrorTypeInfo);
    MakeWithPixels(wh[0], wh[1], pixels, r_image);
}

void KwCanvasImageGetWidth(KwValueRef image, uint32_t& r_width) {
    uint32_t width, height;
    // getGeometry gives both dimensions at once, so the one not wanted is dropped. Without a
    // geometry the error is raised and r_width is not written.
    if (!KwCanvasImageRepOf(image)->getGeometry(width, height))
        return (void)KwCanvasThrowError(kKwCanvasImageRepGetGeometryErrorTypeInfo);
    r_width = width;
}

void KwCanvasImageGetHeight(KwValueRef image, uint32_t& r_height) {
    uint32_t width, height;
    if (!KwCanvasImageRepOf(image)->getGeometry(width, height))
        return (void)KwCanvasThrowError(kKwCanvasImageRepGetGeometryErrorTypeInfo);
    r_height = height;
}

// The first frame at density 1, each pixel's bytes alpha, red, green, blue; rows keep the
// bitmap's stride.
void KwCanvasImageGetPixels(KwValueRef image, KwDataRef& r_pixels) {
    KwImageRep* rep = KwCanvasImageRepOf(image);
    KwImageBitmap* bitmap;
    // Once the lock succeeds, each path below has to reach the unlock at the end, which is why the
    // later failures fall through and do not return.
    if (!rep->lockBitmapFrame(0, 1.0f, bitmap))
        return (void)KwCanvasThrowError(kKwCanvasImageRepLockErrorTypeInfo);
    // Widened before multiplying so the product is not cut to 32 bits. It counts whole rows with
    // their padding: width 3, height 2 and stride 16 give 32 bytes, not 24.
    size_t size = size_t(bitmap->stride) * bitmap->height;
    void* buffer;
    // Asks for at least one byte, so an empty bitmap does not depend on how a zero-sized
    // allocation behaves.
    if (KwMemoryAllocate(size == 0 ? 1 : size, buffer)) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        // Works on a copy, since the locked bitmap belongs to the representation and must keep its
        // own byte order.
        std::memcpy(bytes, bitmap->data, size);
        for (uint32_t y = 0; y < bitmap->height; y++) {
            uint8_t* row = bytes + size_t(y) * bitmap->stride;
            // Converts the pixels in use; padding at the end of a row keeps the bytes copied from
            // the bitmap. With a stride of 16, the pixel at x 1, y 1 starts at byte 16 + 4 = 20.
            for (uint32_t x = 0; x < bitmap->width; x++) {
                uint32_t pixel;
                // The pixel is read whole into a local before its four bytes are overwritten.
                // memcpy also avoids reading a uint32_t through a byte pointer that may not be
                // aligned.
                std::memcpy(&pixel, row + 4 * x, 4);
                KwCanvasStoreARGBBytes(pixel, row + 4 * x);
            }
        }
        KwDataRef data;
        // On success the data value takes over the buffer, so it must not be freed here; on
        // failure it is still ours and is released in the else branch.
        if (KwDataCreateWithBytesAndRelease(bytes, uindex_t(size), data))
            r_pixels = data;
        else
            KwMemoryDeallocate(buffer);
    }
    rep->unlockBitmapFrame(0, bitmap);
}

// Fonts.
void KwCanvasFontMake(KwStringRef name, KwValueRef& r_font) {
    // Plain style and size 12 are the defaults when a script gives just a name.
    KwCanvasFontCreate(name, 0, 12, r_font);
}

void KwCanvasFontMakeWithStyle(KwStringRef name, bool bold, bool italic, KwValueRef& r_font) {
    KwCanvasFontCreate(name,
                       StyleWith(StyleWith(0, kKwFontStyleBold, bold), kKwFontStyleItalic, italic),
                       12, r_font);
}

void KwCanvasFontMakeWithSize(KwStringRef name, bool bold, bool italic, uint32_t size,
                              KwValueRef& r_font) {
    KwCanvasFontCreate(name,
                       StyleWith(StyleWith(0, kKwFontStyleBold, bold), kKwFontStyleItalic, italic),
                       size, r_font);
}

void KwCanvasFontGetName(KwValueRef font, KwStringRef& r_name) {
    // The string belongs to the name, so it is retained to give the caller a reference of its own.
    r_name = KwValueRetain(KwNameGetString(KwFontGetName(KwCanvasFontOf(font))));
}
void KwCanvasFontGetBold(KwValueRef font, bool& r_bold) {
    // Masks out the one flag, so other style bits do not affect the answer.
    r_bold = (KwFontGetStyle(KwCanvasFontOf(font)) & kKwFontStyleBold) != 0;
}
void KwCanvasFontGetItalic(KwValueRef font, bool& r_italic) {
    r_italic = (KwFontGetStyle(KwCanvasFontOf(font)) & kKwFontStyleItalic) != 0;
}
void KwCanvasFontGetSize(KwValueRef font, uint32_t& r_size) {
    r_size = KwFontGetSize(KwCanvasFontOf(font));
}

void KwCanvasFontSetName(KwStringRef name, KwValueRef& x_font) {
    KwFont* font = KwCanvasFontOf(x_font);
    // Style and size are read from the old font as arguments, before ReplaceFont swaps the value;
    // the same holds for the other setters.
    ReplaceFont(x_font, name, KwFontGetStyle(font), KwFontGetSize(font));
}
void KwCanvasFontSetBold(bool bold, KwValueRef& x_font) {
    KwFont* font = KwCanvasFontOf(x_font);
    ReplaceFont(x_font, KwNameGetString(KwFontGetName(font)),
                StyleWith(KwFontGetStyle(font), kKwFontStyleBold, bold), KwFontGetSize(font));
}
void KwCanvasFontSetItalic(bool italic, KwValueRef& x_font) {
    KwFont* font = KwCanvasFontOf(x_font);
    ReplaceFont(x_font, KwNameGetString(KwFontGetName(font)),
                StyleWith(KwFontGetStyle(font), kKwFontStyleItalic, italic), KwFontGetSize(font));
}
void KwCanvasFontSetSize(uint32_t size, KwValueRef& x_font) {
    KwFont* font = KwCanvasFontOf(x_font);
    // Sizes above 65535 are capped in KwCanvasFontCreate.
    ReplaceFont(x_font, KwNameGetString(KwFontGetName(font)), KwFontGetStyle(font), size);
}

void KwCanvasFontMeasureTextTypographicBounds(KwStringRef text, KwValueRef font,
                                              KwValueRef& r_rectangle) {
    StoreBounds(
        KwCanvasTypographicBounds(text, KwCanvasFontOf(font), KwGAffineTransformMakeIdentity()),
        r_rectangle);
}
void KwCanvasFontMeasureTextImageBounds(KwStringRef text, KwValueRef font,
                                        KwValueRef& r_rectangle) {
    KwCanvasMeasureImageBounds(text, KwCanvasFontOf(font), KwGAffineTransformMakeIdentity(),
                               r_rectangle);
}
}

namespace {

// Bold and italic have the same shapes for reading and writing, so each pair shares a signature.
constexpr const char* kFontFlagGet = "(in pFont Font, out rValue CBool)";
constexpr const char* kFontFlagSet = "(in pValue CBool, inout xFont Font)";
constexpr const char* kImageGeometry = "(in pImage Image, out rValue UInt32)";

// As in the geometry table, names and signatures are plain strings that must be kept in step with
// the C functions by hand.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCanvasImageMakeWithPath", "(in pPath String, out rImage Image)"},
    {"KwCanvasImageMakeWithResourceFile", "(in pName String, out rImage Image)"},
    {"KwCanvasImageMakeWithData", "(in pData Data, out rImage Image)"},
    {"KwCanvasImageMakeWithPixels",
     "(in pWidth Int32, in pHeight Int32, in pPixels Data, out rImage Image)"},
    {"KwCanvasImageMakeWithPixelsWithSizeAsList",
     "(in pSize List, in pPixels Data, out rImage Image)"},
    {"KwCanvasImageGetWidth", kImageGeometry},
    {"KwCanvasImageGetHeight", kImageGeometry},
    {"KwCanvasImageGetPixels", "(in pImage Image, out rPixels Data)"},
    {"KwCanvasImageTransform", "(inout xImage Image, in pTransform Transform)"},
    {"KwCanvasImageScale", "(inout xImage Image, in pX CanvasFloat, in pY CanvasFloat)"},
    {"KwCanvasImageRotate", "(inout xImage Image, in pAngle CanvasFloat)"},
    {"KwCanvasImageCrop", "(inout xImage Image, in pRectangle Rectangle)"},
    {"KwCanvasFontMake", "(in pName String, out rFont Font)"},
    {"KwCanvasFontMakeWithStyle",
     "(in pName String, in pBold CBool, in pItalic CBool, out rFont Font)"},
    {"KwCanvasFontMakeWithSize",
     "(in pName String, in pBold CBool, in pItalic CBool, in pSize UInt32, out rFont Font)"},
    {"KwCanvasFontGetName", "(in pFont Font, out rName String)"},
    {"KwCanvasFontSetName", "(in pName String, inout xFont Font)"},
    {"KwCanvasFontGetBold", kFontFlagGet},
    {"KwCanvasFontSetBold", kFontFlagSet},
    {"KwCanvasFontGetItalic", kFontFlagGet},
    {"KwCanvasFontSetItalic", kFontFlagSet},
    {"KwCanvasFontGetSize", "(in pFont Font, out rSize UInt32)"},
    {"KwCanvasFontSetSize", "(in pSize UInt32, inout xFont Font)"},
    {"KwCanvasFontMeasureTextTypographicBounds",
     "(in pText String, in pFont Font, out rBounds Rectangle)"},
    {"KwCanvasFontMeasureTextTypographicBoundsOnCanvas",
     "(in pText String, in pCanvas Canvas, out rBounds Rectangle)"},
    {"KwCanvasFontMeasureTextImageBounds",
     "(in pText String, in pFont Font, out rBounds Rectangle)"},
    {"KwCanvasFontMeasureTextImageBoundsOnCanvas",
     "(in pText String, in pCanvas Canvas, out rBounds Rectangle)"},
};

// Image properties name a single handler and so are read-only, while font properties list getter
// and then setter. FontMakeWithSize and FontMakeWithStyleAndSize lead to one handler, which takes
// both style flags as well as the size. ImageMakeWithPixels uses the variant that takes its size
// as a list.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"ImageMakeFromFile", "KwCanvasImageMakeWithPath"},
    {"ImageMakeFromResourceFile", "KwCanvasImageMakeWithResourceFile"},
    {"ImageMakeFromData", "KwCanvasImageMakeWithData"},
    {"ImageMakeWithPixels", "KwCanvasImageMakeWithPixelsWithSizeAsList"},
    {"ImagePropertyWidth", "KwCanvasImageGetWidth"},
    {"ImagePropertyHeight", "KwCanvasImageGetHeight"},
    {"ImagePropertyPixels", "KwCanvasImageGetPixels"},
    {"FontMake", "KwCanvasFontMake"},
    {"FontMakeWithStyle", "KwCanvasFontMakeWithStyle"},
    {"FontMakeWithSize", "KwCanvasFontMakeWithSize"},
    {"FontMakeWithStyleAndSize", "KwCanvasFontMakeWithSize"},
    {"FontPropertyName", "KwCanvasFontGetName KwCanvasFontSetName"},
    {"FontPropertyBold", "KwCanvasFontGetBold KwCanvasFontSetBold"},
    {"FontPropertyItalic", "KwCanvasFontGetItalic KwCanvasFontSetItalic"},
    {"FontPropertySize", "KwCanvasFontGetSize KwCanvasFontSetSize"},
    {"FontOperationTextLayoutBounds", "KwCanvasFontMeasureTextTypographicBounds"},
    {"FontOperationTextLayoutBoundsOnCanvas", "KwCanvasFontMeasureTextTypographicBoundsOnCanvas"},
    {"FontOperationTextImageBounds", "KwCanvasFontMeasureTextImageBounds"},
    {"FontOperationTextImageBoundsOnCanvas", "KwCanvasFontMeasureTextImageBoundsOnCanvas"},
};

} // namespace

// Makes the tables in the unnamed namespace available to other code, as the geometry lists do.
const KwScriptImageList<KwScriptImageHandler> kKwCanvasImageFontHandlers = kHandlers;
const KwScriptImageList<KwScriptImageSyntax> kKwCanvasImageFontSyntax = kSyntax;
