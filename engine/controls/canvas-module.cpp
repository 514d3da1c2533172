// The canvas module's image, its start and stop, its error types and name tables, and the value
// machinery every file of the module shares.
#include "controls/canvas-internal.h"

#include "compiled-runtime.h"
#include "text/font-list.h"

#include <cstring>
#include <vector>

namespace {

// Each row pairs a type's name in the script with the text of its definition. CanvasFloat is just
// Float32. Each "foreign" row names, after the word foreign, one of the extern "C" accessor
// functions at the end of this file, so the spelling must match the function exactly: "Canvas"
// goes with KwCanvasTypeInfo, not with a name built from the pattern of the others.
constexpr KwScriptImageType kTypes[] = {
    {"CanvasFloat", "Float32"},
    {"Rectangle", "foreign KwCanvasRectangleTypeInfo"},
    {"Point", "foreign KwCanvasPointTypeInfo"},
    {"Color", "foreign KwCanvasColorTypeInfo"},
    {"Transform", "foreign KwCanvasTransformTypeInfo"},
    {"Image", "foreign KwCanvasImageTypeInfo"},
    {"Paint", "foreign KwCanvasPaintTypeInfo"},
    {"SolidPaint", "foreign KwCanvasSolidPaintTypeInfo"},
    {"Pattern", "foreign KwCanvasPatternTypeInfo"},
    {"Gradient", "foreign KwCanvasGradientTypeInfo"},
    {"GradientStop", "foreign KwCanvasGradientStopTypeInfo"},
    {"Path", "foreign KwCanvasPathTypeInfo"},
    {"Effect", "foreign KwCanvasEffectTypeInfo"},
    {"Font", "foreign KwCanvasFontTypeInfo"},
    {"Canvas", "foreign KwCanvasTypeInfo"},
};

// The module image's lists, joined from each file's part when the image is written.
bool WriteImage(KwStreamRef stream) {
    // Built once, at the first call, and kept. Waiting for the call means that the parts, which
    // are globals of other files, are not read while this file's own globals are being set up.
    static const std::vector<KwScriptImageHandler> s_handlers = [] {
        std::vector<KwScriptImageHandler> all;
        for (const auto* part :
             {&kKwCanvasGeometryHandlers, &kKwCanvasPaintHandlers, &kKwCanvasImageFontHandlers,
              &kKwCanvasPathHandlers, &kKwCanvasEffectHandlers, &kKwCanvasDrawingHandlers})
            all.insert(all.end(), part->begin(), part->end());
        return all;
    }();
    // The syntax parts are joined in the same order of files as the handlers above.
    static const std::vector<KwScriptImageSyntax> s_syntax = [] {
        std::vector<KwScriptImageSyntax> all;
        for (const auto* part :
             {&kKwCanvasGeometrySyntax, &kKwCanvasPaintSyntax, &kKwCanvasImageFontSyntax,
              &kKwCanvasPathSyntax, &kKwCanvasEffectSyntax, &kKwCanvasDrawingSyntax})
            all.insert(all.end(), part->begin(), part->end());
        return all;
    }();
    // The handler and syntax lists start empty here and are filled in below. They only point into
    // the static vectors, which therefore have to outlive this call.
    KwScriptModuleImage image = {"com.orvane.canvas", kTypes, {}, {}, {}};
    image.handlers.items = s_handlers.data();
    image.handlers.count = uindex_t(s_handlers.size());
    image.syntax.items = s_syntax.data();
    image.syntax.count = uindex_t(s_syntax.size());
    return KwScriptWriteModuleImage(image, stream);
}

// One error type: the global that CreateErrors fills and KwCanvasModuleFinalize clears, the last
// part of its dotted id, and its message text.
struct ErrorRow {
    KwTypeInfoRef* type;
    const char* name;
    const char* message;
};

// Words such as %{property} in a message stand for values given in the info raised with the error.
// KwCanvasThrowError passes no info, so it suits the rows whose message has no such words.
const ErrorRow kErrors[] = {
    {&kKwCanvasRectangleListFormatErrorTypeInfo, "RectangleListFormatError",
     "Rectangle parameter must be a list of 4 numbers."},
    {&kKwCanvasPointListFormatErrorTypeInfo, "PointListFormatError",
     "Point parameter must be a list of 2 numbers."},
    {&kKwCanvasColorListFormatErrorTypeInfo, "ColorListFormatError",
     "Color parameter must be a list of 3 or 4 numbers between 0 and 1."},
    {&kKwCanvasScaleListFormatErrorTypeInfo, "ScaleListFormatError",
     "Scale parameter must be a list of 1 or 2 numbers."},
    {&kKwCanvasTranslationListFormatErrorTypeInfo, "TranslationListFormatError",
     "Translation parameter must be a list of 2 numbers."},
    {&kKwCanvasSkewListFormatErrorTypeInfo, "SkewListFormatError",
     "Skew parameter must be a list of 2 numbers."},
    {&kKwCanvasRadiiListFormatErrorTypeInfo, "RadiiListFormatError",
     "Radii parameter must be a list of 2 numbers."},
    {&kKwCanvasImageSizeListFormatErrorTypeInfo, "ImageSizeListFormatError",
     "image size parameter must be a list of 2 integers greater than 0."},
    {&kKwCanvasTransformMatrixListFormatErrorTypeInfo, "TransformMatrixListFormatError",
     "transform matrix parameter must be a list of 6 numbers."},
    {&kKwCanvasTransformDecomposeErrorTypeInfo, "TransformDecomposeError",
     "Unable to decompose transform matrix."},
    {&kKwCanvasImageRepReferencedErrorTypeInfo, "ImageRepReferencedError",
     "Unable to create image from reference."},
    {&kKwCanvasImageRepDataErrorTypeInfo, "ImageRepDataError", "Unable to create image from data."},
    {&kKwCanvasImageRepPixelsErrorTypeInfo, "ImageRepPixelsError",
     "Unable to create image with pixels."},
    {&kKwCanvasImageRepGetGeometryErrorTypeInfo, "ImageRepGetGeometryError",
     "Unable to get image geometry."},
    {&kKwCanvasImageRepLockErrorTypeInfo, "ImageRepLockError", "Unable to lock image pixels."},
    {&kKwCanvasGradientInvalidRampErrorTypeInfo, "GradientInvalidRampError",
     "Gradient ramps must have at least one stop."},
    {&kKwCanvasGradientStopRangeErrorTypeInfo, "GradientStopRangeError",
     "Gradient stop offset must be between 0 and 1."},
    {&kKwCanvasGradientStopOrderErrorTypeInfo, "GradientStopOrderError",
     "Gradient stops must be provided in order of increasing offset."},
    {&kKwCanvasGradientTypeErrorTypeInfo, "GradientTypeError", "Unrecognised gradient type."},
    {&kKwCanvasEffectInvalidPropertyErrorTypeInfo, "EffectInvalidPropertyError",
     "Unrecognised effect property \"%{property}\"."},
    {&kKwCanvasEffectPropertyNotAvailableErrorTypeInfo, "EffectPropertyNotAvailableError",
     "Property \"%{property}\" not valid for effect type %{type}"},
    {&kKwCanvasEffectPropertyInvalidValueErrorTypeInfo, "EffectPropertyInvalidValueError",
     "Invalid value for effect property \"%{property}\" - %{value}"},
    {&kKwCanvasPathPointListFormatErrorTypeInfo, "PathPointListFormatError",
     "Invalid value in list of points."},
    {&kKwCanvasSVGPathParseErrorTypeInfo, "SVGPathParseError",
     "Unable to parse path data: \"%{reason}\" at position %{position}"},
};

// The names by code of each table; blend modes have slots past the named ones.
struct NameTableRow {
    // How many codes the table covers. It must be at least the number of names, because
    // CreateNameTables sizes the table by slots and then writes one entry per name.
    uint32_t slots;
    std::vector<const char*> names;
};

// Rows stand in the order of KwCanvasNameTable and a name's place in its row is its code, so
// moving or inserting one changes what stored codes mean. For example "inner glow" is at place 3,
// which is kKwCanvasEffectInnerGlow. Blend modes have 28 names, codes 0 to 27, in 54 slots; codes
// 28 to 53 stay nameless.
const NameTableRow kNameTables[kKwCanvasNameTableCount] = {
    {54,
     {"clear",
      "copy",
      "source over",
      "source in",
      "source out",
      "source atop",
      "destination over",
      "destination in",
      "destination out",
      "destination atop",
      "xor",
      "plus darker",
      "plus lighter",
      "multiply",
      "screen",
      "overlay",
      "darken",
      "lighten",
      "color dodge",
      "color burn",
      "soft light",
      "hard light",
      "difference",
      "exclusion",
      "hue",
      "saturation",
      "color",
      "luminosity"}},
    {7, {"linear", "radial", "conical", "diamond", "spiral", "xy", "sqrtxy"}},
    {5, {"color overlay", "inner shadow", "outer shadow", "inner glow", "outer glow"}},
    {8, {"color", "blend mode", "size", "spread", "distance", "angle", "knockout", "source"}},
    {2, {"edge", "center"}},
    {2, {"non zero", "even odd"}},
    {4, {"none", "low", "medium", "high"}},
    {3, {"bevel", "round", "miter"}},
    {3, {"butt", "round", "square"}},
};

// The interned names by table and code, each holding a reference of its own; null marks a slot
// without a name. The tables are empty before CreateNameTables and after KwCanvasModuleFinalize,
// so lookups then find nothing.
std::vector<KwNameRef> s_names[kKwCanvasNameTableCount];

// One value type to create. Both type and base are addresses of globals, not their values, because
// the globals are still null when this table is set up; CreateTypes reads the base only when it
// reaches the row.
struct TypeRow {
    KwTypeInfoRef* type;
    const char* id;
    KwTypeInfoRef* base; // null for none
    const KwValueCustomCallbacks* callbacks;
};

// Paint has no callbacks of its own: it is only the base of the three paints.
constexpr KwValueCustomCallbacks kNoCallbacks = {};

// Order matters: CreateTypes works from the top and reads *base as it goes, so the Paint row has
// to stand before SolidPaint, Pattern and Gradient. Placed after them, Paint would still be null
// when it is read as their base.
const TypeRow kTypeRows[] = {
    {&kKwCanvasRectangleTypeInfo, "com.orvane.canvas.Rectangle", nullptr,
     &kKwCanvasRectangleCallbacks},
    {&kKwCanvasPointTypeInfo, "com.orvane.canvas.Point", nullptr, &kKwCanvasPointCallbacks},
    {&kKwCanvasColorTypeInfo, "com.orvane.canvas.Color", nullptr, &kKwCanvasColorCallbacks},
    {&kKwCanvasTransformTypeInfo, "com.orvane.canvas.Transform", nullptr,
     &kKwCanvasTransformCallbacks},
    {&kKwCanvasImageTypeInfo, "com.orvane.canvas.Image", nullptr, &kKwCanvasImageCallbacks},
    {&kKwCanvasPaintTypeInfo, "com.orvane.canvas.Paint", nullptr, &kNoCallbacks},
    {&kKwCanvasSolidPaintTypeInfo, "com.orvane.canvas.SolidPaint", &kKwCanvasPaintTypeInfo,
     &kKwCanvasSolidPaintCallbacks},
    {&kKwCanvasPatternTypeInfo, "com.orvane.canvas.Pattern", &kKwCanvasPaintTypeInfo,
     &kKwCanvasPatternCallbacks},
    {&kKwCanvasGradientTypeInfo, "com.orvane.canvas.Gradient", &kKwCanvasPaintTypeInfo,
     &kKwCanvasGradientCallbacks},
    {&kKwCanvasGradientStopTypeInfo, "com.orvane.canvas.GradientStop", nullptr,
     &kKwCanvasGradientStopCallbacks},
    {&kKwCanvasPathTypeInfo, "com.orvane.canvas.Path", nullptr, &kKwCanvasPathCallbacks},
    {&kKwCanvasEffectTypeInfo, "com.orvane.canvas.Effect", nullptr, &kKwCanvasEffectCallbacks},
    {&kKwCanvasFontTypeInfo, "com.orvane.canvas.Font", nullptr, &kKwCanvasFontCallbacks},
    {&kKwCanvasTypeInfo, "com.orvane.canvas.Canvas", nullptr, &kKwCanvasCanvasCallbacks},
};

// Each holds one reference, which the getters below lend out and KwCanvasModuleFinalize gives
// back. CreateConstants makes the first three; the default font waits until it is first asked for.
KwValueRef s_identity = nullptr, s_black = nullptr, s_empty_path = nullptr,
           s_default_font = nullptr;
uint32_t s_default_font_generation = 0; // the font list's, when the default font was made

// Clears the variable as well as giving up its reference, so that a later null test, such as the
// one in KwCanvasDefaultFont, sees that nothing is held.
template <typename T> void Release(T*& x_value) {
    KwValueRelease(x_value);
    x_value = nullptr;
}

// Puts the text into a format with one %s and interns the result: "GradientTypeError" becomes
// "com.orvane.canvas.GradientTypeError". The temporary string is used up by the second call, and
// r_name is the caller's to release. On false r_name may not have been set.
bool MakeName(const char* format, const char* text, KwNameRef& r_name) {
    KwStringRef string;
    return KwStringFormat(string, format, text) && KwNameCreateAndRelease(string, r_name);
}

// Creates the error types in table order and stops at the first failure, leaving those already
// made in their globals.
bool CreateErrors() {
    for (const ErrorRow& row : kErrors) {
        KwNameRef id;
        KwStringRef message;
        if (!KwStringCreateWithCString(row.message, message))
            return false;
        bool named = MakeName("com.orvane.canvas.%s", row.name, id);
        // The test of named comes first because id has no value when MakeName failed; the same
        // holds for its release below.
        bool made = named && KwNamedErrorTypeInfoCreate(id, KwNAME("canvas"), message, *row.type);
        KwValueRelease(message);
        if (named)
            KwValueRelease(id);
        // Checked only after message and id have been given back, so that success and failure
        // share the same release code.
        if (!made)
            return false;
    }
    return true;
}

// Interns each name straight into its slot of s_names, which keeps the reference. A failure leaves
// the remaining slots null.
bool CreateNameTables() {
    for (uint32_t table = 0; table < kKwCanvasNameTableCount; table++) {
        // Every slot becomes null before any name is made, so the writes below are in range and
        // the codes past the last name read as nameless.
        s_names[table].assign(kNameTables[table].slots, nullptr);
        for (size_t code = 0; code < kNameTables[table].names.size(); code++) {
            const char* text = kNameTables[table].names[code];
            if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                             uindex_t(std::strlen(text)), s_names[table][code]))
                return false;
        }
    }
    return true;
}

// Fills the type globals through their addresses in kTypeRows; a row without a base is given
// kKwNullTypeInfo instead.
bool CreateTypes() {
    for (const TypeRow& row : kTypeRows)
        if (!KwNamedCustomTypeInfoCreate(KwNAME(row.id),
                                         row.base != nullptr ? *row.base : kKwNullTypeInfo,
                                         row.callbacks, *row.type))
            return false;
    return true;
}

// Makes the shared values. CreateTypes must have run, because the makers used here read the type
// globals.
bool CreateConstants() {
    KwGPathRef empty;
    // The colour is given as red, green, blue, alpha, so the closing 1 is what makes the black
    // opaque.
    if (!KwCanvasMakeTransform(KwGAffineTransformMakeIdentity(), s_identity) ||
        !KwCanvasMakeColor({0, 0, 0, 1}, s_black) || !KwGPathCreateMutable(empty))
        return false;
    KwGPathRef frozen;
    // A KwCanvasPath payload holds an immutable path, so the mutable one is exchanged for a frozen
    // copy and given up in the same call.
    if (!KwGPathCopyAndRelease(empty, frozen))
        return KwErrorThrowOutOfMemory();
    // KwCanvasMakeValue takes over the reference to frozen and releases it itself if the value
    // can't be made, so there is nothing to clean up here.
    return KwCanvasMakeValue(kKwCanvasPathTypeInfo, KwCanvasPath{frozen}, s_empty_path);
}

} // namespace

// Registers the module under the same name that WriteImage puts in the image, along with the
// functions that write the image, start the module and stop it.
void KwCanvasModuleSupply() {
    KwScriptSupplyBuiltinModule(
        {"com.orvane.canvas", WriteImage, KwCanvasModuleInitialize, KwCanvasModuleFinalize});
}

// This and the two getters below add no reference, so a caller that keeps the value must retain
// it. They give null until CreateConstants has run and again after KwCanvasModuleFinalize.
KwValueRef KwCanvasIdentityTransform() {
    return s_identity;
}
KwValueRef KwCanvasOpaqueBlack() {
    return s_black;
}
KwValueRef KwCanvasEmptyPath() {
    return s_empty_path;
}

// Keeps one font together with the font list's generation at the time it was made. If the font was
// made at generation 3 and the list is now at 4, the old font is released, a new one is made and 4
// is recorded. The result is lent, so a caller that keeps it past such a change needs its own
// reference.
KwValueRef KwCanvasDefaultFont() {
    // A font kept past the font list's teardown wraps a platform font that is gone.
    if (s_default_font != nullptr && s_default_font_generation != KwFontListGeneration())
        Release(s_default_font);
    if (s_default_font == nullptr) {
        // On failure the variable is set to null whatever the call left in it, so the next request
        // tries again.
        if (!KwCanvasFontCreate(KwSTR("Helvetica"), 0, 12, s_default_font))
            s_default_font = nullptr;
        // Recorded after a failure too, which has no effect: the generation is compared only while
        // a font is held.
        s_default_font_generation = KwFontListGeneration();
    }
    return s_default_font;
}

// Copies the payload byte for byte into a new value and interns that. No reference is taken for
// anything inside the payload, so it must be plain data that owns nothing. The candidate is used
// up by the interning, and r_value may be an equal value that existed before. If the value can't
// be created, r_value is left untouched.
bool KwCanvasMakePlainValue(KwTypeInfoRef type, const void* payload, size_t size,
                            KwValueRef& r_value) {
    KwValueRef candidate;
    if (!KwValueCreateCustom(type, size, candidate))
        return false;
    __builtin_memcpy(KwValueGetExtraBytesPtr(candidate), payload, size);
    return KwValueInterAndRelease(candidate, r_value);
}

// This and the three makers below read their type's global when called, so they work only once
// CreateTypes has filled it.
bool KwCanvasMakeRectangle(const KwGRectangle& rectangle, KwValueRef& r_value) {
    return KwCanvasMakePlainValue(kKwCanvasRectangleTypeInfo, &rectangle, sizeof rectangle,
                                  r_value);
}
bool KwCanvasMakePoint(const KwGPoint& point, KwValueRef& r_value) {
    return KwCanvasMakePlainValue(kKwCanvasPointTypeInfo, &point, sizeof point, r_value);
}
bool KwCanvasMakeTransform(const KwGAffineTransform& transform, KwValueRef& r_value) {
    return KwCanvasMakePlainValue(kKwCanvasTransformTypeInfo, &transform, sizeof transform,
                                  r_value);
}
// The components are stored as given, with no clamping to the range 0 to 1; any range check
// belongs to the caller.
bool KwCanvasMakeColor(const KwCanvasColor& color, KwValueRef& r_value) {
    return KwCanvasMakePlainValue(kKwCanvasColorTypeInfo, &color, sizeof color, r_value);
}

// Gives the caller one reference to the same value either way: with release set, the reference
// passed in moves to r_copy; without it, a further one is taken. No second value is made, so
// changing a payload in place would show through every such copy.
bool KwCanvasCopySelf(KwValueRef value, bool release, KwValueRef& r_copy) {
    r_copy = release ? value : KwValueRetain(value);
    return true;
}

// Null covers both kinds of missing name: blend mode 60 is past the 54 slots, while 30 is inside
// them but has no name. The sign is tested before the cast to an unsigned size.
KwNameRef KwCanvasFetchName(KwCanvasNameTable table, int32_t code) {
    return code >= 0 && size_t(code) < s_names[table].size() ? s_names[table][code] : nullptr;
}

bool KwCanvasNameOfCode(KwCanvasNameTable table, int32_t code, KwStringRef& r_name) {
    KwNameRef name = KwCanvasFetchName(table, code);
    if (name == nullptr)
        return false;
    // The string belongs to the interned name, so it is retained to give the caller a reference of
    // its own to release.
    r_name = KwValueRetain(KwNameGetString(name));
    return true;
}

// Searches the slots in code order, passing over nameless ones, and compares without regard to
// case: "Source Over" in the blend modes gives 2. With no match r_code is left as it was.
bool KwCanvasCodeOfName(KwCanvasNameTable table, KwStringRef name, int32_t& r_code) {
    for (size_t code = 0; code < s_names[table].size(); code++)
        if (s_names[table][code] != nullptr &&
            KwStringIsEqualTo(KwNameGetString(s_names[table][code]), name, kKwStringOptionFolded)) {
            r_code = int32_t(code);
            return true;
        }
    return false;
}

// r_numbers needs room for max floats. The length is checked before anything is written, but a
// wrong element stops the loop midway: for 1, 2, "x" with room for three, the first two floats are
// already stored when it returns false. r_count is set only on success, and an empty list is
// accepted when min is 0.
bool KwCanvasReadNumbers(KwProperListRef list, uindex_t min, uindex_t max, float* r_numbers,
                         uindex_t& r_count) {
    uindex_t length = KwProperListGetLength(list);
    if (length < min || length > max)
        return false;
    for (uindex_t i = 0; i < length; i++) {
        KwValueRef element = KwProperListFetchElementAtIndex(list, i);
        // Checked before the cast below, which does no checking itself. Nothing is converted, so a
        // string such as "12" makes the whole list fail.
        if (KwValueGetTypeCode(element) != kKwValueTypeCodeNumber)
            return false;
        r_numbers[i] = float(KwNumberFetchAsReal(static_cast<KwNumberRef>(element)));
    }
    r_count = length;
    return true;
}

// With the same lower and upper bound, success already says how many were read, so the count is
// dropped.
bool KwCanvasReadNumbers(KwProperListRef list, uindex_t count, float* r_numbers) {
    uindex_t read;
    return KwCanvasReadNumbers(list, count, count, r_numbers, read);
}

// Collects the numbers in a mutable list and hands back an immutable copy; a count of 0 gives an
// empty list. The floats are stored as reals without rounding, so 0.1 held as a float comes back
// as about 0.1000000015.
bool KwCanvasMakeNumberList(const float* numbers, uindex_t count, KwProperListRef& r_list) {
    KwProperListRef list;
    if (!KwProperListCreateMutable(list))
        return false;
    for (uindex_t i = 0; i < count; i++) {
        KwNumberRef number;
        if (!KwNumberCreateWithReal(numbers[i], number)) {
            KwValueRelease(list);
            return false;
        }
        bool pushed = KwProperListPushElementOntoBack(list, number);
        // Released whether or not the push worked, since the list holds its own reference to what
        // it contains. This is why the result is kept in pushed and tested only afterwards.
        KwValueRelease(number);
        if (!pushed) {
            KwValueRelease(list);
            return false;
        }
    }
    // The copying call also gives up the mutable list, so there is no release after it.
    return KwProperListCopyAndRelease(list, r_list);
}

// The result can be returned directly, which lets a caller raise the error and report failure in
// one statement.
bool KwCanvasThrowError(KwTypeInfoRef error_type) {
    return KwErrorCreateAndThrow(error_type, nullptr);
}

extern "C" {

// Null until CreateTypes stores the types through the addresses in kTypeRows, and null again after
// KwCanvasModuleFinalize. A new type needs a global here, a row there, an accessor below and an
// entry in kTypes.
KwTypeInfoRef kKwCanvasRectangleTypeInfo = nullptr, kKwCanvasPointTypeInfo = nullptr,
              kKwCanvasColorTypeInfo = nullptr, kKwCanvasTransformTypeInfo = nullptr,
              kKwCanvasImageTypeInfo = nullptr, kKwCanvasPaintTypeInfo = nullptr,
              kKwCanvasSolidPaintTypeInfo = nullptr, kKwCanvasPatternTypeInfo = nullptr,
              kKwCanvasGradientTypeInfo = nullptr, kKwCanvasGradientStopTypeInfo = nullptr,
              kKwCanvasPathTypeInfo = nullptr, kKwCanvasEffectTypeInfo = nullptr,
              kKwCanvasFontTypeInfo = nullptr, kKwCanvasTypeInfo = nullptr;

// Filled by CreateErrors through the addresses in kErrors. An error raised before that would carry
// a null type.
KwTypeInfoRef kKwCanvasRectangleListFormatErrorTypeInfo = nullptr,
              kKwCanvasPointListFormatErrorTypeInfo = nullptr,
              kKwCanvasColorListFormatErrorTypeInfo = nullptr,
              kKwCanvasScaleListFormatErrorTypeInfo = nullptr,
              kKwCanvasTranslationListFormatErrorTypeInfo = nullptr,
              kKwCanvasSkewListFormatErrorTypeInfo = nullptr,
              kKwCanvasRadiiListFormatErrorTypeInfo = nullptr,
              kKwCanvasImageSizeListFormatErrorTypeInfo = nullptr,
              kKwCanvasTransformMatrixListFormatErrorTypeInfo = nullptr,
              kKwCanvasTransformDecomposeErrorTypeInfo = nullptr,
              kKwCanvasImageRepReferencedErrorTypeInfo = nullptr,
              kKwCanvasImageRepDataErrorTypeInfo = nullptr,
              kKwCanvasImageRepPixelsErrorTypeInfo = nullptr,
              kKwCanvasImageRepGetGeometryErrorTypeInfo = nullptr,
              kKwCanvasImageRepLockErrorTypeInfo = nullptr,
              kKwCanvasGradientInvalidRampErrorTypeInfo = nullptr,
              kKwCanvasGradientStopRangeErrorTypeInfo = nullptr,
              kKwCanvasGradientStopOrderErrorTypeInfo = nullptr,
              kKwCanvasGradientTypeErrorTypeInfo = nullptr,
              kKwCanvasEffectInvalidPropertyErrorTypeInfo = nullptr,
              kKwCanvasEffectPropertyNotAvailableErrorTypeInfo = nullptr,
              kKwCanvasEffectPropertyInvalidValueErrorTypeInfo = nullptr,
              kKwCanvasPathPointListFormatErrorTypeInfo = nullptr,
              kKwCanvasSVGPathParseErrorTypeInfo = nullptr;

// The accessors from here on are the functions that kTypes names as foreign. C linkage keeps their
// symbol names equal to those texts. Each lends the type without adding a reference.
KwTypeInfoRef KwCanvasRectangleTypeInfo() {
    return kKwCanvasRectangleTypeInfo;
}
KwTypeInfoRef KwCanvasPointTypeInfo() {
    return kKwCanvasPointTypeInfo;
}
KwTypeInfoRef KwCanvasColorTypeInfo() {
    return kKwCanvasColorTypeInfo;
}
KwTypeInfoRef KwCanvasTransformTypeInfo() {
    return kKwCanvasTransformTypeInfo;
}
KwTypeInfoRef KwCanvasImageTypeInfo() {
    return kKwCanvasImageTypeInfo;
}
KwTypeInfoRef KwCanvasPaintTypeInfo() {
    return kKwCanvasPaintTypeInfo;
}
KwTypeInfoRef KwCanvasSolidPaintTypeInfo() {
    return kKwCanvasSolidPaintTypeInfo;
}
KwTypeInfoRef KwCanvasPatternTypeInfo() {
    return kKwCanvasPatternTypeInfo;
}
KwTypeInfoRef KwCanvasGradientTypeInfo() {
    return kKwCanvasGradientTypeInfo;
}
KwTypeInfoRef KwCanvasGradientStopTypeInfo() {
    return kKwCanvasGradientStopTypeInfo;
}
KwTypeInfoRef KwCanvasPathTypeInfo() {
    return kKwCanvasPathTypeInfo;
}
KwTypeInfoRef KwCanvasEffectTypeInfo() {
    return kKwCanvasEffectTypeInfo;
}
KwTypeInfoRef KwCanvasFontTypeInfo() {
    return kKwCanvasFontTypeInfo;
}
KwTypeInfoRef KwCanvasTypeInfo() {
    return kKwCanvasTypeInfo;
}

// The steps run in this order because the constants are values of the types made just before them.
// The first failure ends the start, and what the earlier steps made stays in the globals.
bool KwCanvasModuleInitialize() {
    if (!CreateErrors() || !CreateNameTables() || !CreateTypes() || !CreateConstants())
        return false;
    // The default font is not made here but at its first use. Its generation needs no reset, as it
    // is read only while a font is held.
    s_default_font = nullptr;
    return true;
}

// Gives back what the start made, along with the default font if there is one. The shared values
// go first, while the globals still hold their types. Each variable is cleared too, so the module
// can be started again from nothing.
void KwCanvasModuleFinalize() {
    Release(s_identity);
    Release(s_black);
    Release(s_empty_path);
    Release(s_default_font);
    for (const TypeRow& row : kTypeRows)
        Release(*row.type);
    for (auto& table : s_names) {
        for (KwNameRef name : table)
            KwValueRelease(name);
        // Emptying the table makes KwCanvasFetchName fail its range test, so it gives null instead
        // of a name that has been released.
        table.clear();
    }
    // The error types go last, the reverse of the start, where they are made first.
    for (const ErrorRow& row : kErrors)
        Release(*row.type);
}
}
