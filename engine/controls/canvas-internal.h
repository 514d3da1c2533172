// What the canvas module's files share: the payloads of its values, making and interning them,
// the name tables, number lists, errors and each file's part of the module image.
#pragma once

#include "controls/canvas-module.h"

#include "compiled-images.h"

#include <new>

class KwImageRep;
struct KwFont;

// The payload of a custom value.
template <typename T> inline T& KwCanvasPayload(KwValueRef value) {
    return *static_cast<T*>(KwValueGetExtraBytesPtr(value));
}

// Payloads. Each retains the values it names (taking the references it is made with) and gives
// them back in release(); equal and hash follow the value's type.
struct KwCanvasColor {
    float red, green, blue, alpha;
    void release() {}
};

// A colour as a packed word: alpha, red, green and blue from the high byte down.
inline uint32_t KwCanvasColorPackARGB(const KwCanvasColor& c) {
    return uint32_t(KwUnitFloatToByte(c.alpha)) << 24 | uint32_t(KwUnitFloatToByte(c.red)) << 16 |
           uint32_t(KwUnitFloatToByte(c.green)) << 8 | KwUnitFloatToByte(c.blue);
}

// A packed pixel written as the four bytes alpha, red, green, blue, whatever the host's order.
inline void KwCanvasStoreARGBBytes(uint32_t pixel, uint8_t* r_bytes) {
    r_bytes[0] = uint8_t(pixel >> 24);
    r_bytes[1] = uint8_t(pixel >> 16);
    r_bytes[2] = uint8_t(pixel >> 8);
    r_bytes[3] = uint8_t(pixel);
}

struct KwCanvasSolidPaint {
    KwValueRef color;
    void release() { KwValueRelease(color); }
};

struct KwCanvasPattern {
    KwValueRef image, transform;
    void release() {
        KwValueRelease(image);
        KwValueRelease(transform);
    }
};

enum : uint8_t { kKwCanvasGradientMirror = 1, kKwCanvasGradientWrap = 2 };

struct KwCanvasGradient {
    int32_t function;
    KwProperListRef ramp;
    uint8_t flags;
    int32_t repeat;
    KwValueRef transform;
    int32_t filter;
    void release() {
        KwValueRelease(ramp);
        KwValueRelease(transform);
    }
};

struct KwCanvasGradientStop {
    float offset;
    KwValueRef color;
    void release() { KwValueRelease(color); }
};

struct KwCanvasPath {
    KwGPathRef path; // immutable
    void release() { KwGPathRelease(path); }
};

enum KwCanvasEffectType : int32_t {
    kKwCanvasEffectColorOverlay = 0,
    kKwCanvasEffectInnerShadow = 1,
    kKwCanvasEffectOuterShadow = 2,
    kKwCanvasEffectInnerGlow = 3,
    kKwCanvasEffectOuterGlow = 4,
};

struct KwCanvasEffect {
    int32_t type;
    int32_t blend_mode;
    KwValueRef color;
    float size, spread, distance, angle;
    bool knockout;
    int32_t source;
    void release() { KwValueRelease(color); }
};

// The shared values the initialiser makes, lent.
KwValueRef KwCanvasIdentityTransform();
KwValueRef KwCanvasOpaqueBlack();
KwValueRef KwCanvasEmptyPath();
// The default font ("Helvetica", plain, 12), made on first use; null with the error pending.
KwValueRef KwCanvasDefaultFont();

// A value of the type holding the payload (whose references it takes over), interned: r_value is
// the one shared value equal to it. On failure the payload's references are released.
template <typename T> bool KwCanvasMakeValue(KwTypeInfoRef type, T payload, KwValueRef& r_value) {
    KwValueRef candidate;
    if (!KwValueCreateCustom(type, sizeof(T), candidate)) {
        payload.release();
        return false;
    }
    new (KwValueGetExtraBytesPtr(candidate)) T(payload);
    return KwValueInterAndRelease(candidate, r_value);
}

// The same for plain payloads (rectangles, points, transforms).
bool KwCanvasMakePlainValue(KwTypeInfoRef type, const void* payload, size_t size,
                            KwValueRef& r_value);
bool KwCanvasMakeRectangle(const KwGRectangle& rectangle, KwValueRef& r_value);
bool KwCanvasMakePoint(const KwGPoint& point, KwValueRef& r_value);
bool KwCanvasMakeTransform(const KwGAffineTransform& transform, KwValueRef& r_value);
bool KwCanvasMakeColor(const KwCanvasColor& color, KwValueRef& r_value);

// Replaces an in-out value with a new one (whose reference it takes).
inline void KwCanvasReplace(KwValueRef& x_value, KwValueRef value) {
    KwValueRelease(x_value);
    x_value = value;
}

// The callbacks of every type: destroy releases the payload, copy hands the value itself back.
template <typename T> void KwCanvasDestroyPayload(KwValueRef value) {
    KwCanvasPayload<T>(value).release();
}
bool KwCanvasCopySelf(KwValueRef value, bool release, KwValueRef& r_copy);
// Equality and hash of the payload's bytes, for the plain types.
template <size_t N> bool KwCanvasBytesEqual(KwValueRef left, KwValueRef right) {
    return __builtin_memcmp(KwValueGetExtraBytesPtr(left), KwValueGetExtraBytesPtr(right), N) == 0;
}
template <size_t N> hash_t KwCanvasBytesHash(KwValueRef value) {
    return KwHashBytes(KwValueGetExtraBytesPtr(value), N);
}

extern const KwValueCustomCallbacks kKwCanvasRectangleCallbacks, kKwCanvasPointCallbacks,
    kKwCanvasColorCallbacks, kKwCanvasTransformCallbacks, kKwCanvasImageCallbacks,
    kKwCanvasSolidPaintCallbacks, kKwCanvasPatternCallbacks, kKwCanvasGradientCallbacks,
    kKwCanvasGradientStopCallbacks, kKwCanvasPathCallbacks, kKwCanvasEffectCallbacks,
    kKwCanvasFontCallbacks, kKwCanvasCanvasCallbacks;

// Name tables: code to a new string (false, nothing pending, for a code without a name) and a
// string to its code (the first slot whose name is equal caselessly; false, nothing pending).
enum KwCanvasNameTable : uint32_t {
    kKwCanvasBlendModes,
    kKwCanvasGradientTypes,
    kKwCanvasEffectTypes,
    kKwCanvasEffectProperties,
    kKwCanvasEffectSources,
    kKwCanvasFillRules,
    kKwCanvasImageFilters,
    kKwCanvasJoinStyles,
    kKwCanvasCapStyles,
    kKwCanvasNameTableCount,
};
bool KwCanvasNameOfCode(KwCanvasNameTable table, int32_t code, KwStringRef& r_name);
bool KwCanvasCodeOfName(KwCanvasNameTable table, KwStringRef name, int32_t& r_code);
// The interned name of a code, lent; null for none.
KwNameRef KwCanvasFetchName(KwCanvasNameTable table, int32_t code);

// A list of exactly `count` numbers, or of min..max numbers (r_count says how many), narrowed to
// floats; false, nothing pending, for any other list.
bool KwCanvasReadNumbers(KwProperListRef list, uindex_t min, uindex_t max, float* r_numbers,
                         uindex_t& r_count);
bool KwCanvasReadNumbers(KwProperListRef list, uindex_t count, float* r_numbers);
// A proper list of real numbers.
bool KwCanvasMakeNumberList(const float* numbers, uindex_t count, KwProperListRef& r_list);

// Raises an error of the type without info; always false.
bool KwCanvasThrowError(KwTypeInfoRef error_type);

// Transforms (canvas-geometry.cpp): the value's payload, and the transforms that the list
// constructors make, raising their list errors.
const KwGAffineTransform& KwCanvasTransformOf(KwValueRef transform);
bool KwCanvasScaleFromList(KwProperListRef list, KwGAffineTransform& r_transform);
bool KwCanvasTranslationFromList(KwProperListRef list, KwGAffineTransform& r_transform);
bool KwCanvasSkewFromList(KwProperListRef list, KwGAffineTransform& r_transform);

// Images and fonts (canvas-image-font.cpp).
KwImageRep* KwCanvasImageRepOf(KwValueRef image);
KwFont* KwCanvasFontOf(KwValueRef font);
bool KwCanvasFontCreate(KwStringRef name, uint8_t style, uint32_t size, KwValueRef& r_font);
// The typographic bounds of the text in the font under the transform; and its ink bounds as a
// new rectangle value (none, and no error, when they cannot be measured).
KwGRectangle KwCanvasTypographicBounds(KwStringRef text, KwFont* font,
                                       const KwGAffineTransform& transform);
void KwCanvasMeasureImageBounds(KwStringRef text, KwFont* font, const KwGAffineTransform& transform,
                                KwValueRef& r_rectangle);

// Paths (canvas-path.cpp): the graphics path of a value, lent.
KwGPathRef KwCanvasPathOf(KwValueRef path);
// Parses path instructions into the mutable path; false with SVGPathParseError pending (or, for a
// path the graphics library made invalid, nothing pending).
bool KwCanvasParsePathInstructions(const char* text, KwGPathRef path);
// The path's instruction text: a letter where the command changes, then the points' coordinates.
bool KwCanvasFormatPathInstructions(KwGPathRef path, KwStringRef& r_text);

// Effects (canvas-effect.cpp): the graphics library's record of an effect.
KwGLayerEffects KwCanvasEffectTranslate(const KwCanvasEffect& effect);

extern "C" void KwCanvasSolidPaintMakeWithColor(KwValueRef color, KwValueRef& r_paint);

// Each file's part of the module image, joined in this order by the module file.
extern const KwScriptImageList<KwScriptImageHandler> kKwCanvasGeometryHandlers,
    kKwCanvasPaintHandlers, kKwCanvasImageFontHandlers, kKwCanvasPathHandlers,
    kKwCanvasEffectHandlers, kKwCanvasDrawingHandlers;
extern const KwScriptImageList<KwScriptImageSyntax> kKwCanvasGeometrySyntax, kKwCanvasPaintSyntax,
    kKwCanvasImageFontSyntax, kKwCanvasPathSyntax, kKwCanvasEffectSyntax, kKwCanvasDrawingSyntax;

// The error types, in the order of the module's error table.
extern "C" {
extern KwTypeInfoRef kKwCanvasRectangleListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasPointListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasColorListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasScaleListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasTranslationListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasSkewListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasRadiiListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasImageSizeListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasTransformMatrixListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasTransformDecomposeErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasImageRepReferencedErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasImageRepDataErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasImageRepPixelsErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasImageRepGetGeometryErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasImageRepLockErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasGradientInvalidRampErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasGradientStopRangeErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasGradientStopOrderErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasGradientTypeErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasEffectInvalidPropertyErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasEffectPropertyNotAvailableErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasEffectPropertyInvalidValueErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasPathPointListFormatErrorTypeInfo;
extern KwTypeInfoRef kKwCanvasSVGPathParseErrorTypeInfo;
}
