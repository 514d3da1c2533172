// Canvas colours and paints: solid paints, patterns (an image under a transform) and gradients (a
// ramp of stops under a transform).
#include "controls/canvas-internal.h"

namespace {

// This and the three accessors below lend a reference into the value's own payload, so it is good
// only while the value is held. None of them tests the type itself: the caller must already know
// it, as CheckRamp does by comparing type infos before it calls StopOf.
const KwCanvasColor& ColorOf(KwValueRef value) {
    return KwCanvasPayload<KwCanvasColor>(value);
}
const KwCanvasPattern& PatternOf(KwValueRef value) {
    return KwCanvasPayload<KwCanvasPattern>(value);
}
const KwCanvasGradient& GradientOf(KwValueRef value) {
    return KwCanvasPayload<KwCanvasGradient>(value);
}
const KwCanvasGradientStop& StopOf(KwValueRef value) {
    return KwCanvasPayload<KwCanvasGradientStop>(value);
}

// An alpha of 1 or more is left out of the text. Red 1, green 0.5, blue 0 gives "<color: 1, 0.5,
// 0>" when opaque and "<color: 1, 0.5, 0, 0.25>" with an alpha of 0.25.
bool DescribeColor(KwValueRef value, KwStringRef& r_description) {
    const KwCanvasColor& c = ColorOf(value);
    if (c.alpha >= 1)
        return KwStringFormat(r_description, "<color: %g, %g, %g>", double(c.red), double(c.green),
                              double(c.blue));
    return KwStringFormat(r_description, "<color: %g, %g, %g, %g>", double(c.red), double(c.green),
                          double(c.blue), double(c.alpha));
}

// Compares the colours by value, so two paints made separately from equal colours are equal even
// when they hold different colour objects.
bool SolidPaintsEqual(KwValueRef left, KwValueRef right) {
    return KwValueIsEqualTo(KwCanvasPayload<KwCanvasSolidPaint>(left).color,
                            KwCanvasPayload<KwCanvasSolidPaint>(right).color);
}
// Built from the one field SolidPaintsEqual compares, so that equal paints hash alike. A field
// added to the comparison may be added here too, but a field hashed here must also be compared
// there.
hash_t HashSolidPaint(KwValueRef value) {
    return KwValueHash(KwCanvasPayload<KwCanvasSolidPaint>(value).color);
}

bool PatternsEqual(KwValueRef left, KwValueRef right) {
    return KwValueIsEqualTo(PatternOf(left).image, PatternOf(right).image) &&
           KwValueIsEqualTo(PatternOf(left).transform, PatternOf(right).transform);
}
// Mixes the same two fields PatternsEqual compares. XOR ignores order, which does no harm because
// the image and the transform are values of different kinds.
hash_t HashPattern(KwValueRef value) {
    return KwValueHash(PatternOf(value).image) ^ KwValueHash(PatternOf(value).transform);
}

// The plain numbers are compared first, so the ramp, a list whose stops may each have to be
// compared, is only looked at when the cheap fields already match.
bool GradientsEqual(KwValueRef left, KwValueRef right) {
    const KwCanvasGradient &l = GradientOf(left), &r = GradientOf(right);
    return l.function == r.function && l.flags == r.flags && l.repeat == r.repeat &&
           l.filter == r.filter && KwValueIsEqualTo(l.ramp, r.ramp) &&
           KwValueIsEqualTo(l.transform, r.transform);
}
// Covers the same six fields as GradientsEqual. Hashing something that is not compared there would
// let equal gradients have different hashes.
hash_t HashGradient(KwValueRef value) {
    const KwCanvasGradient& g = GradientOf(value);
    return KwHashInteger(g.function) ^ KwValueHash(g.ramp) ^ KwHashUInteger(g.flags) ^
           KwHashInteger(g.repeat) ^ KwValueHash(g.transform) ^ KwHashInteger(g.filter);
}

// Offsets are compared exactly, with no tolerance, so stops at 0.5 and 0.5001 are different stops.
bool StopsEqual(KwValueRef left, KwValueRef right) {
    return StopOf(left).offset == StopOf(right).offset &&
           KwValueIsEqualTo(StopOf(left).color, StopOf(right).color);
}
hash_t HashStop(KwValueRef value) {
    return KwValueHash(StopOf(value).color) ^ KwHashDouble(StopOf(value).offset);
}

// Colours: one component replaced; an unchanged value leaves the variable as it is.
void ChangeColor(KwValueRef& x_color, float KwCanvasColor::*component, float value) {
    // Returning early saves making a new value and keeps the variable on the same colour object. A
    // NaN never compares equal, so it goes on to make a new colour.
    if (ColorOf(x_color).*component == value)
        return;
    // The payload is copied and the copy edited, because other variables or paints may hold the
    // same colour object and would see a change made in place.
    KwCanvasColor color = ColorOf(x_color);
    color.*component = value;
    KwValueRef made;
    // The variable is touched only after the new colour exists, so a failure leaves the old colour
    // in it. The new reference is handed to KwCanvasReplace and is not released here.
    if (KwCanvasMakeColor(color, made))
        KwCanvasReplace(x_color, made);
}

// The paint gets its own reference to the colour, matched by the destroy callback in
// kKwCanvasSolidPaintCallbacks. The caller's reference is only borrowed.
bool MakeSolidPaint(KwValueRef color, KwValueRef& r_paint) {
    return KwCanvasMakeValue(kKwCanvasSolidPaintTypeInfo, KwCanvasSolidPaint{KwValueRetain(color)},
                             r_paint);
}

// The one place where pattern payloads are built. It retains both fields itself, so callers can
// pass borrowed values, including fields read out of an existing pattern.
bool MakePattern(KwValueRef image, KwValueRef transform, KwValueRef& r_pattern) {
    return KwCanvasMakeValue(kKwCanvasPatternTypeInfo,
                             KwCanvasPattern{KwValueRetain(image), KwValueRetain(transform)},
                             r_pattern);
}

bool MakePatternWithTransform(KwValueRef image, const KwGAffineTransform& transform,
                              KwValueRef& r_pattern) {
    KwValueRef value;
    // Nothing has been retained yet at this point, so a failure can simply return; r_pattern stays
    // as it was.
    if (!KwCanvasMakeTransform(transform, value))
        return false;
    bool made = MakePattern(image, value, r_pattern);
    // MakePattern took its own reference to the transform, so the one created here is dropped
    // whether or not the pattern was made. Without this each call would leak a transform.
    KwValueRelease(value);
    return made;
}

// The pattern's transform becomes P × M.
void TransformPattern(KwValueRef& x_pattern, const KwGAffineTransform& m) {
    KwValueRef made;
    // The old image and transform are read, and retained by MakePattern, while x_pattern still
    // holds them; the old pattern is replaced last.
    if (MakePatternWithTransform(
            PatternOf(x_pattern).image,
            KwGAffineTransformConcat(KwCanvasTransformOf(PatternOf(x_pattern).transform), m), made))
        KwCanvasReplace(x_pattern, made);
}

// Not empty, every element a stop with an offset in 0..1, no offset below the one before.
bool CheckRamp(KwProperListRef ramp) {
    // An empty list is refused here because the loop below would run no times and let it through.
    if (KwProperListIsEmpty(ramp))
        return KwCanvasThrowError(kKwCanvasGradientInvalidRampErrorTypeInfo);
    float previous = 0;
    uindex_t index = 0;
    KwValueRef element;
    while (KwProperListIterate(ramp, index, element)) {
        // The type has to be checked before StopOf, which would otherwise read some other value's
        // payload as a stop.
        if (KwValueGetTypeInfo(element) != kKwCanvasGradientStopTypeInfo)
            return KwCanvasThrowError(kKwCanvasGradientInvalidRampErrorTypeInfo);
        float offset = StopOf(element).offset;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused as well. A plain "offset < 0 || offset > 1" would accept it.
        if (!(offset >= 0 && offset <= 1))
            return KwCanvasThrowError(kKwCanvasGradientStopRangeErrorTypeInfo);
        // Only a step backwards is an error; equal offsets pass. Offsets 0, 0.5, 0.5, 1 are
        // accepted, while 0, 0.6, 0.5 fails at the third stop because 0.5 is below the 0.6 kept in
        // previous.
        if (index > 1 && offset < previous)
            return KwCanvasThrowError(kKwCanvasGradientStopOrderErrorTypeInfo);
        previous = offset;
    }
    return true;
}

// A gradient of the fields (retaining the ramp and the transform) stored in place of the old one.
void StoreGradient(KwCanvasGradient fields, KwValueRef& x_gradient) {
    // Callers fill the fields with borrowed references, often copied straight out of the gradient
    // about to be replaced. Retaining them before KwCanvasReplace keeps the ramp and transform
    // alive when the old gradient goes.
    KwValueRetain(fields.ramp);
    KwValueRetain(fields.transform);
    KwValueRef made;
    if (KwCanvasMakeValue(kKwCanvasGradientTypeInfo, fields, made))
        KwCanvasReplace(x_gradient, made);
}

// Gives the gradient a new matrix and keeps its other fields. If the transform value cannot be
// made, the gradient is left alone.
void StoreGradientTransform(const KwGAffineTransform& transform, KwValueRef& x_gradient) {
    KwValueRef value;
    if (!KwCanvasMakeTransform(transform, value))
        return;
    // A copy of the struct only: its ramp is still the old gradient's reference, not an extra one,
    // and needs no release here.
    KwCanvasGradient fields = GradientOf(x_gradient);
    fields.transform = value;
    StoreGradient(fields, x_gradient);
    // StoreGradient retained the transform for the new gradient, so the reference made above is
    // given up on success and failure alike.
    KwValueRelease(value);
}

// The gradient counterpart of TransformPattern: the current matrix comes first in the product and
// m second. The product is worked out before the gradient is replaced.
void TransformGradient(KwValueRef& x_gradient, const KwGAffineTransform& m) {
    StoreGradientTransform(
        KwGAffineTransformConcat(KwCanvasTransformOf(GradientOf(x_gradient).transform), m),
        x_gradient);
}

// The unit points (0, 0), (1, 0) and (0, 1) through the gradient's transform.
KwGPoint GradientPoint(KwValueRef gradient, KwGPoint unit) {
    // The three points are not stored anywhere; they are read back from the matrix. With the
    // matrix {100, 0, 0, 50, 10, 20} the unit points come out as (10, 20), (110, 20) and (10, 70).
    return KwGPointApplyAffineTransform(unit, KwCanvasTransformOf(GradientOf(gradient).transform));
}

// Builds the matrix that sends (0, 0) to from, (1, 0) to to and (0, 1) to via. The first two pairs
// are the differences from the start point and the last pair is the start point. From (10, 20), to
// (110, 20), via (10, 70) gives {100, 0, 0, 50, 10, 20}, which GradientPoint turns back into the
// same points.
void SetGradientPoints(KwValueRef& x_gradient, KwGPoint from, KwGPoint to, KwGPoint via) {
    StoreGradientTransform(
        {to.x - from.x, to.y - from.y, via.x - from.x, via.y - from.y, from.x, from.y}, x_gradient);
}

// Changes one bit and keeps the others, so wrap and mirror can be set independently. For example,
// flags 3 with flag 2 cleared becomes 3 & ~2 = 1, and setting it again gives 3.
void SetGradientFlag(KwValueRef& x_gradient, uint8_t flag, bool value) {
    KwCanvasGradient fields = GradientOf(x_gradient);
    // The operators work on int after promotion, and ~flag has its high bits set; the casts bring
    // the result back to the width of the field.
    fields.flags = value ? uint8_t(fields.flags | flag) : uint8_t(fields.flags & ~flag);
    StoreGradient(fields, x_gradient);
}

// The arguments for GradientPoint. They must stay in step with the matrix layout in
// SetGradientPoints, or the getters would return other points than the setters stored.
const KwGPoint kFrom = {0, 0}, kTo = {1, 0}, kVia = {0, 1};

} // namespace

// A colour is four floats, hence the 16 bytes compared and hashed as a block. It holds no
// references, so it has no destroy callback, unlike the other types below. Adding a component
// means changing both sizes.
const KwValueCustomCallbacks kKwCanvasColorCallbacks = {0,
                                                        nullptr,
                                                        KwCanvasCopySelf,
                                                        KwCanvasBytesEqual<16>,
                                                        KwCanvasBytesHash<16>,
                                                        DescribeColor,
                                                        nullptr,
                                                        nullptr};
// The destroy callback gives back the colour reference taken in MakeSolidPaint.
const KwValueCustomCallbacks kKwCanvasSolidPaintCallbacks = {
    0,
    KwCanvasDestroyPayload<KwCanvasSolidPaint>,
    KwCanvasCopySelf,
    SolidPaintsEqual,
    HashSolidPaint,
    nullptr,
    nullptr,
    nullptr};
// Equality and hash come as a pair here: a new field in the pattern has to be considered in both
// functions and retained in MakePattern.
const KwValueCustomCallbacks kKwCanvasPatternCallbacks = {0,
                                                          KwCanvasDestroyPayload<KwCanvasPattern>,
                                                          KwCanvasCopySelf,
                                                          PatternsEqual,
                                                          HashPattern,
                                                          nullptr,
                                                          nullptr,
                                                          nullptr};
// The destroy callback balances the two references, ramp and transform, taken in StoreGradient or
// in KwCanvasGradientMakeWithRamp.
const KwValueCustomCallbacks kKwCanvasGradientCallbacks = {0,
                                                           KwCanvasDestroyPayload<KwCanvasGradient>,
                                                           KwCanvasCopySelf,
                                                           GradientsEqual,
                                                           HashGradient,
                                                           nullptr,
                                                           nullptr,
                                                           nullptr};
const KwValueCustomCallbacks kKwCanvasGradientStopCallbacks = {
    0,
    KwCanvasDestroyPayload<KwCanvasGradientStop>,
    KwCanvasCopySelf,
    StopsEqual,
    HashStop,
    nullptr,
    nullptr,
    nullptr};

extern "C" {

// Colours.
void KwCanvasColorMakeRGBA(float red, float green, float blue, float alpha, KwValueRef& r_color) {
    KwCanvasMakeColor({red, green, blue, alpha}, r_color);
}

void KwCanvasColorMakeWithList(KwProperListRef list, KwValueRef& r_color) {
    // Alpha starts at 1, so a list of three numbers makes an opaque colour: "1,0,0" becomes (1, 0,
    // 0, 1), while "1,0,0,0.5" replaces the default.
    float c[4] = {0, 0, 0, 1};
    uindex_t count;
    // The cast drops the thrower's false result, so a handler that returns nothing can raise the
    // error and leave in one statement. r_color is not written on this path.
    if (!KwCanvasReadNumbers(list, 3, 4, c, count))
        return (void)KwCanvasThrowError(kKwCanvasColorListFormatErrorTypeInfo);
    // All four components are tested, including a defaulted alpha, which passes. The negated form
    // also refuses NaN.
    for (float component : c)
        if (!(component >= 0 && component <= 1))
            return (void)KwCanvasThrowError(kKwCanvasColorListFormatErrorTypeInfo);
    KwCanvasMakeColor({c[0], c[1], c[2], c[3]}, r_color);
}

void KwCanvasColorGetRed(KwValueRef color, float& r_value) {
    r_value = ColorOf(color).red;
}
void KwCanvasColorGetGreen(KwValueRef color, float& r_value) {
    r_value = ColorOf(color).green;
}
void KwCanvasColorGetBlue(KwValueRef color, float& r_value) {
    r_value = ColorOf(color).blue;
}
void KwCanvasColorGetAlpha(KwValueRef color, float& r_value) {
    r_value = ColorOf(color).alpha;
}
// The four setters differ only in the member pointer they pass. ChangeColor does the rest,
// including leaving the variable alone when the component already has this value.
void KwCanvasColorSetRed(float value, KwValueRef& x_color) {
    ChangeColor(x_color, &KwCanvasColor::red, value);
}
void KwCanvasColorSetGreen(float value, KwValueRef& x_color) {
    ChangeColor(x_color, &KwCanvasColor::green, value);
}
void KwCanvasColorSetBlue(float value, KwValueRef& x_color) {
    ChangeColor(x_color, &KwCanvasColor::blue, value);
}
void KwCanvasColorSetAlpha(float value, KwValueRef& x_color) {
    ChangeColor(x_color, &KwCanvasColor::alpha, value);
}

// Solid paints.
void KwCanvasSolidPaintMakeWithColor(KwValueRef color, KwValueRef& r_paint) {
    MakeSolidPaint(color, r_paint);
}
void KwCanvasSolidPaintGetColor(KwValueRef paint, KwValueRef& r_color) {
    // Retained because the caller will own the result. Returning the paint's own reference would
    // let the caller's release free a colour the paint still uses.
    r_color = KwValueRetain(KwCanvasPayload<KwCanvasSolidPaint>(paint).color);
}
void KwCanvasSolidPaintSetColor(KwValueRef color, KwValueRef& x_paint) {
    KwValueRef made;
    // The colour is a solid paint's only field, so nothing of the old paint has to be carried
    // over.
    if (MakeSolidPaint(color, made))
        KwCanvasReplace(x_paint, made);
}

// Patterns.
void KwCanvasPatternMakeWithImage(KwValueRef image, KwValueRef& r_pattern) {
    // The identity transform is borrowed here and retained in MakePattern, so there is nothing to
    // release afterwards.
    MakePattern(image, KwCanvasIdentityTransform(), r_pattern);
}
void KwCanvasPatternMakeWithTransformedImage(KwValueRef image, KwValueRef transform,
                                             KwValueRef& r_pattern) {
    MakePattern(image, transform, r_pattern);
}
void KwCanvasPatternMakeWithScaledImage(KwValueRef image, float sx, float sy,
                                        KwValueRef& r_pattern) {
    MakePatternWithTransform(image, KwGAffineTransformMakeScale(sx, sy), r_pattern);
}
void KwCanvasPatternMakeWithImageScaledWithList(KwValueRef image, KwProperListRef list,
                                                KwValueRef& r_pattern) {
    KwGAffineTransform t;
    // The matrix is uninitialised until the helper returns true, so it must not be used when the
    // list is refused.
    if (KwCanvasScaleFromList(list, t))
        MakePatternWithTransform(image, t, r_pattern);
}
void KwCanvasPatternMakeWithRotatedImage(KwValueRef image, float degrees, KwValueRef& r_pattern) {
    MakePatternWithTransform(image, KwGAffineTransformMakeRotation(degrees), r_pattern);
}
void KwCanvasPatternMakeWithTranslatedImage(KwValueRef image, float tx, float ty,
                                            KwValueRef& r_pattern) {
    MakePatternWithTransform(image, KwGAffineTransformMakeTranslation(tx, ty), r_pattern);
}
void KwCanvasPatternMakeWithImageTranslatedWithList(KwValueRef image, KwProperListRef list,
                                                    KwValueRef& r_pattern) {
    KwGAffineTransform t;
    // As with scaling, the matrix is only used when the list could be read; otherwise r_pattern is
    // left unset.
    if (KwCanvasTranslationFromList(list, t))
        MakePatternWithTransform(image, t, r_pattern);
}

void KwCanvasPatternGetImage(KwValueRef pattern, KwValueRef& r_image) {
    r_image = KwValueRetain(PatternOf(pattern).image);
}
void KwCanvasPatternGetTransform(KwValueRef pattern, KwValueRef& r_transform) {
    r_transform = KwValueRetain(PatternOf(pattern).transform);
}
void KwCanvasPatternSetImage(KwValueRef image, KwValueRef& x_pattern) {
    KwValueRef made;
    // The transform is borrowed from the old pattern, and MakePattern retains it before the old
    // pattern is replaced.
    if (MakePattern(image, PatternOf(x_pattern).transform, made))
        KwCanvasReplace(x_pattern, made);
}
void KwCanvasPatternSetTransform(KwValueRef transform, KwValueRef& x_pattern) {
    KwValueRef made;
    if (MakePattern(PatternOf(x_pattern).image, transform, made))
        KwCanvasReplace(x_pattern, made);
}
// Operations take the changed value first and the operand second, the reverse of the property
// setters. The signatures in kHandlers follow the same order, so the two must be changed together.
void KwCanvasPatternTransform(KwValueRef& x_pattern, KwValueRef transform) {
    TransformPattern(x_pattern, KwCanvasTransformOf(transform));
}
void KwCanvasPatternScale(KwValueRef& x_pattern, float sx, float sy) {
    TransformPattern(x_pattern, KwGAffineTransformMakeScale(sx, sy));
}
void KwCanvasPatternScaleWithList(KwValueRef& x_pattern, KwProperListRef list) {
    KwGAffineTransform m;
    // If the list is refused the pattern keeps its transform, since TransformPattern is never
    // reached.
    if (KwCanvasScaleFromList(list, m))
        TransformPattern(x_pattern, m);
}
void KwCanvasPatternRotate(KwValueRef& x_pattern, float degrees) {
    TransformPattern(x_pattern, KwGAffineTransformMakeRotation(degrees));
}
void KwCanvasPatternTranslate(KwValueRef& x_pattern, float tx, float ty) {
    TransformPattern(x_pattern, KwGAffineTransformMakeTranslation(tx, ty));
}
void KwCanvasPatternTranslateWithList(KwValueRef& x_pattern, KwProperListRef list) {
    KwGAffineTransform m;
    if (KwCanvasTranslationFromList(list, m))
        TransformPattern(x_pattern, m);
}

// Gradient stops.
void KwCanvasGradientStopMake(float offset, KwValueRef color, KwValueRef& r_stop) {
    // The offset is stored as given. The range 0 to 1 is enforced when the stop enters a gradient,
    // in CheckRamp for a whole ramp and in KwCanvasGradientAddStop for a single stop.
    KwCanvasMakeValue(kKwCanvasGradientStopTypeInfo,
                      KwCanvasGradientStop{offset, KwValueRetain(color)}, r_stop);
}
void KwCanvasGradientStopGetOffset(KwValueRef stop, float& r_offset) {
    r_offset = StopOf(stop).offset;
}
void KwCanvasGradientStopGetColor(KwValueRef stop, KwValueRef& r_color) {
    r_color = KwValueRetain(StopOf(stop).color);
}
void KwCanvasGradientStopSetOffset(float offset, KwValueRef& x_stop) {
    // KwCanvasGradientStopMake returns nothing, so the null set here is the only way to tell
    // failure: the variable stays null when no stop was made, and x_stop is then left unchanged.
    KwValueRef made = nullptr;
    KwCanvasGradientStopMake(offset, StopOf(x_stop).color, made);
    if (made != nullptr)
        KwCanvasReplace(x_stop, made);
}
void KwCanvasGradientStopSetColor(KwValueRef color, KwValueRef& x_stop) {
    // Starts as null for the same reason as in the offset setter; an uninitialised variable would
    // make the test below meaningless.
    KwValueRef made = nullptr;
    KwCanvasGradientStopMake(StopOf(x_stop).offset, color, made);
    if (made != nullptr)
        KwCanvasReplace(x_stop, made);
}

// Gradients.
void KwCanvasGradientEvaluateType(int32_t type, int32_t& r_type) {
    // The type code is its own value, so it passes through unchanged. kSyntax binds this to the
    // GradientType rule, and the result can go to KwCanvasGradientMakeWithRamp as its type.
    r_type = type;
}

void KwCanvasGradientMakeWithRamp(int32_t type, KwProperListRef ramp, KwValueRef& r_gradient) {
    // Checked before anything is retained, so a bad ramp leaves no references to undo and
    // r_gradient unwritten.
    if (!CheckRamp(ramp))
        return;
    // The defaults are no flags, a repeat of 1, the identity transform and filter 0. With the
    // identity, the from, to and via points read back as (0, 0), (1, 0) and (0, 1). Both
    // references are retained here because this path does not go through StoreGradient.
    KwCanvasGradient fields = {
        type, KwValueRetain(ramp), 0, 1, KwValueRetain(KwCanvasIdentityTransform()), 0};
    KwCanvasMakeValue(kKwCanvasGradientTypeInfo, fields, r_gradient);
}

void KwCanvasGradientGetRamp(KwValueRef gradient, KwProperListRef& r_ramp) {
    r_ramp = KwValueRetain(GradientOf(gradient).ramp);
}
void KwCanvasGradientSetRamp(KwProperListRef ramp, KwValueRef& x_gradient) {
    // A replacement ramp must meet the same rules as the first one. KwCanvasGradientAddStop relies
    // on this, since its search expects the stops to be in order already.
    if (!CheckRamp(ramp))
        return;
    KwCanvasGradient fields = GradientOf(x_gradient);
    // Only borrowed: StoreGradient takes the reference the new gradient keeps.
    fields.ramp = ramp;
    StoreGradient(fields, x_gradient);
}

void KwCanvasGradientGetTypeAsString(KwValueRef gradient, KwStringRef& r_type) {
    KwCanvasNameOfCode(kKwCanvasGradientTypes, GradientOf(gradient).function, r_type);
}
void KwCanvasGradientSetTypeAsString(KwStringRef type, KwValueRef& x_gradient) {
    KwCanvasGradient fields = GradientOf(x_gradient);
    // The code is written into the local copy, so an unknown name raises the error with the
    // gradient itself untouched.
    if (!KwCanvasCodeOfName(kKwCanvasGradientTypes, type, fields.function))
        return (void)KwCanvasThrowError(kKwCanvasGradientTypeErrorTypeInfo);
    StoreGradient(fields, x_gradient);
}

void KwCanvasGradientGetRepeat(KwValueRef gradient, int32_t& r_repeat) {
    r_repeat = GradientOf(gradient).repeat;
}
void KwCanvasGradientSetRepeat(int32_t repeat, KwValueRef& x_gradient) {
    // Copy, change one field, store: StoreGradient retains the ramp and transform again, so the
    // new gradient shares them with the old one instead of duplicating them.
    KwCanvasGradient fields = GradientOf(x_gradient);
    fields.repeat = repeat;
    StoreGradient(fields, x_gradient);
}
void KwCanvasGradientGetWrap(KwValueRef gradient, bool& r_wrap) {
    r_wrap = (GradientOf(gradient).flags & kKwCanvasGradientWrap) != 0;
}
void KwCanvasGradientSetWrap(bool wrap, KwValueRef& x_gradient) {
    SetGradientFlag(x_gradient, kKwCanvasGradientWrap, wrap);
}
void KwCanvasGradientGetMirror(KwValueRef gradient, bool& r_mirror) {
    r_mirror = (GradientOf(gradient).flags & kKwCanvasGradientMirror) != 0;
}
void KwCanvasGradientSetMirror(bool mirror, KwValueRef& x_gradient) {
    SetGradientFlag(x_gradient, kKwCanvasGradientMirror, mirror);
}

void KwCanvasGradientGetFrom(KwValueRef gradient, KwValueRef& r_point) {
    KwCanvasMakePoint(GradientPoint(gradient, kFrom), r_point);
}
void KwCanvasGradientGetTo(KwValueRef gradient, KwValueRef& r_point) {
    KwCanvasMakePoint(GradientPoint(gradient, kTo), r_point);
}
void KwCanvasGradientGetVia(KwValueRef gradient, KwValueRef& r_point) {
    KwCanvasMakePoint(GradientPoint(gradient, kVia), r_point);
}
void KwCanvasGradientSetFrom(KwValueRef point, KwValueRef& x_gradient) {
    // The other two points are read from the old matrix before it is replaced, so moving one point
    // holds the others still. With from (10, 20), to (110, 20) and via (10, 70), setting from to
    // (0, 0) gives {110, 20, 10, 70, 0, 0}. Changing only the translation would have moved all
    // three.
    SetGradientPoints(x_gradient, KwCanvasPayload<KwGPoint>(point), GradientPoint(x_gradient, kTo),
                      GradientPoint(x_gradient, kVia));
}
void KwCanvasGradientSetTo(KwValueRef point, KwValueRef& x_gradient) {
    SetGradientPoints(x_gradient, GradientPoint(x_gradient, kFrom),
                      KwCanvasPayload<KwGPoint>(point), GradientPoint(x_gradient, kVia));
}
void KwCanvasGradientSetVia(KwValueRef point, KwValueRef& x_gradient) {
    SetGradientPoints(x_gradient, GradientPoint(x_gradient, kFrom), GradientPoint(x_gradient, kTo),
                      KwCanvasPayload<KwGPoint>(point));
}

void KwCanvasGradientGetTransform(KwValueRef gradient, KwValueRef& r_transform) {
    r_transform = KwValueRetain(GradientOf(gradient).transform);
}
void KwCanvasGradientSetTransform(KwValueRef transform, KwValueRef& x_gradient) {
    KwCanvasGradient fields = GradientOf(x_gradient);
    // Replaces the whole matrix, and so the from, to and via points with it, because they are
    // derived from it.
    fields.transform = transform;
    StoreGradient(fields, x_gradient);
}

// The stop goes after every stop whose offset is not greater than its own.
void KwCanvasGradientAddStop(KwValueRef stop, KwValueRef& x_gradient) {
    float offset = StopOf(stop).offset;
    // CheckRamp is not run on the extended ramp, so the new stop's range is checked here. NaN is
    // refused too; it would otherwise break the ordering of the search below.
    if (!(offset >= 0 && offset <= 1))
        return (void)KwCanvasThrowError(kKwCanvasGradientStopRangeErrorTypeInfo);
    KwProperListRef ramp = GradientOf(x_gradient).ramp, copy;
    // The stop goes into a mutable copy, because the ramp may be shared with other gradients or
    // with lists handed out by KwCanvasGradientGetRamp.
    if (!KwProperListMutableCopy(ramp, copy))
        return;
    uindex_t at = 0, length = KwProperListGetLength(copy);
    // The ramp is in ascending order, so the search can end at the first greater offset. Adding
    // 0.5 to 0, 0.5, 1 passes two stops and inserts at index 2, after the equal one. A stop at 1
    // runs to the length and is appended.
    while (at < length && StopOf(KwProperListFetchElementAtIndex(copy, at)).offset <= offset)
        at++;
    KwProperListRef frozen;
    // On success the second call uses up the mutable copy and yields the immutable list. If either
    // call fails the copy still belongs to this function and is released in the branch.
    if (!KwProperListInsertElement(copy, stop, at) || !KwProperListCopyAndRelease(copy, frozen)) {
        KwValueRelease(copy);
        return;
    }
    KwCanvasGradient fields = GradientOf(x_gradient);
    fields.ramp = frozen;
    StoreGradient(fields, x_gradient);
    // StoreGradient retained the list for the new gradient, so the local reference is dropped even
    // if storing failed.
    KwValueRelease(frozen);
}

void KwCanvasGradientTransform(KwValueRef& x_gradient, KwValueRef transform) {
    TransformGradient(x_gradient, KwCanvasTransformOf(transform));
}
void KwCanvasGradientScale(KwValueRef& x_gradient, float sx, float sy) {
    TransformGradient(x_gradient, KwGAffineTransformMakeScale(sx, sy));
}
void KwCanvasGradientScaleWithList(KwValueRef& x_gradient, KwProperListRef list) {
    KwGAffineTransform m;
    // As for patterns, a refused list means the matrix is never read and the gradient keeps its
    // transform.
    if (KwCanvasScaleFromList(list, m))
        TransformGradient(x_gradient, m);
}
void KwCanvasGradientRotate(KwValueRef& x_gradient, float degrees) {
    TransformGradient(x_gradient, KwGAffineTransformMakeRotation(degrees));
}
void KwCanvasGradientTranslate(KwValueRef& x_gradient, float tx, float ty) {
    TransformGradient(x_gradient, KwGAffineTransformMakeTranslation(tx, ty));
}
void KwCanvasGradientTranslateWithList(KwValueRef& x_gradient, KwProperListRef list) {
    KwGAffineTransform m;
    if (KwCanvasTranslationFromList(list, m))
        TransformGradient(x_gradient, m);
}
}

// Not bound by the module: the pattern constructor with a plain transform.
void KwCanvasPatternMakeWithTransformedImage(KwValueRef image, float a, float b, float c, float d,
                                             float tx, float ty, KwValueRef& r_pattern) {
    // Shares its name with an exported handler. The two can coexist because this one has C++
    // linkage and a different parameter list; inside the extern "C" block it would clash. The six
    // numbers are in the order SetGradientPoints uses: two pairs for the axes, then the
    // translation.
    MakePatternWithTransform(image, {a, b, c, d, tx, ty}, r_pattern);
}

namespace {

// The signatures shared by several handlers are kept once. They describe the C functions parameter
// by parameter: CanvasFloat stands for float, CBool for bool, "in" for an argument by value, and
// "out" and "inout" for references.
constexpr const char* kColorGet = "(in pColor Color, out rValue CanvasFloat)";
constexpr const char* kColorSet = "(in pValue CanvasFloat, inout xColor Color)";
constexpr const char* kPatternTwo =
    "(inout xPattern Pattern, in pX CanvasFloat, in pY CanvasFloat)";
constexpr const char* kPatternList = "(inout xPattern Pattern, in pList List)";
constexpr const char* kGradientTwo =
    "(inout xGradient Gradient, in pX CanvasFloat, in pY CanvasFloat)";
constexpr const char* kGradientList = "(inout xGradient Gradient, in pList List)";
constexpr const char* kGradientPointGet = "(in pGradient Gradient, out rPoint Point)";
constexpr const char* kGradientPointSet = "(in pPoint Point, inout xGradient Gradient)";
constexpr const char* kGradientFlagGet = "(in pGradient Gradient, out rValue CBool)";
constexpr const char* kGradientFlagSet = "(in pValue CBool, inout xGradient Gradient)";

// Handlers are named by string, so the compiler checks neither the name nor the signature against
// the functions above. Renaming a handler or reordering its parameters means editing its entry
// too. KwCanvasPatternMakeWithTransformedImage here is the exported form taking a transform value,
// not the overload with six numbers.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCanvasColorMakeRGBA", "(in pRed CanvasFloat, in pGreen CanvasFloat, in pBlue CanvasFloat, "
                              "in pAlpha CanvasFloat, out rColor Color)"},
    {"KwCanvasColorMakeWithList", "(in pList List, out rColor Color)"},
    {"KwCanvasColorGetRed", kColorGet},
    {"KwCanvasColorGetGreen", kColorGet},
    {"KwCanvasColorGetBlue", kColorGet},
    {"KwCanvasColorGetAlpha", kColorGet},
    {"KwCanvasColorSetRed", kColorSet},
    {"KwCanvasColorSetGreen", kColorSet},
    {"KwCanvasColorSetBlue", kColorSet},
    {"KwCanvasColorSetAlpha", kColorSet},
    {"KwCanvasSolidPaintMakeWithColor", "(in pColor Color, out rPaint SolidPaint)"},
    {"KwCanvasSolidPaintGetColor", "(in pPaint SolidPaint, out rColor Color)"},
    {"KwCanvasSolidPaintSetColor", "(in pColor Color, inout xPaint SolidPaint)"},
    {"KwCanvasPatternMakeWithImage", "(in pImage Image, out rPattern Pattern)"},
    {"KwCanvasPatternMakeWithTransformedImage",
     "(in pImage Image, in pTransform Transform, out rPattern Pattern)"},
    {"KwCanvasPatternMakeWithScaledImage",
     "(in pImage Image, in pX CanvasFloat, in pY CanvasFloat, out rPattern Pattern)"},
    {"KwCanvasPatternMakeWithImageScaledWithList",
     "(in pImage Image, in pList List, out rPattern Pattern)"},
    {"KwCanvasPatternMakeWithRotatedImage",
     "(in pImage Image, in pAngle CanvasFloat, out rPattern Pattern)"},
    {"KwCanvasPatternMakeWithTranslatedImage",
     "(in pImage Image, in pX CanvasFloat, in pY CanvasFloat, out rPattern Pattern)"},
    {"KwCanvasPatternMakeWithImageTranslatedWithList",
     "(in pImage Image, in pList List, out rPattern Pattern)"},
    {"KwCanvasPatternGetImage", "(in pPattern Pattern, out rImage Image)"},
    {"KwCanvasPatternGetTransform", "(in pPattern Pattern, out rTransform Transform)"},
    {"KwCanvasPatternSetImage", "(in pImage Image, inout xPattern Pattern)"},
    {"KwCanvasPatternSetTransform", "(in pTransform Transform, inout xPattern Pattern)"},
    {"KwCanvasPatternTransform", "(inout xPattern Pattern, in pTransform Transform)"},
    {"KwCanvasPatternScale", kPatternTwo},
    {"KwCanvasPatternScaleWithList", kPatternList},
    {"KwCanvasPatternRotate", "(inout xPattern Pattern, in pAngle CanvasFloat)"},
    {"KwCanvasPatternTranslate", kPatternTwo},
    {"KwCanvasPatternTranslateWithList", kPatternList},
    {"KwCanvasGradientStopMake",
     "(in pOffset CanvasFloat, in pColor Color, out rStop GradientStop)"},
    {"KwCanvasGradientStopGetOffset", "(in pStop GradientStop, out rOffset CanvasFloat)"},
    {"KwCanvasGradientStopGetColor", "(in pStop GradientStop, out rColor Color)"},
    {"KwCanvasGradientStopSetOffset", "(in pOffset CanvasFloat, inout xStop GradientStop)"},
    {"KwCanvasGradientStopSetColor", "(in pColor Color, inout xStop GradientStop)"},
    {"KwCanvasGradientEvaluateType", "(in pType Int32, out rType Int32)"},
    {"KwCanvasGradientMakeWithRamp", "(in pType Int32, in pRamp List, out rGradient Gradient)"},
    {"KwCanvasGradientGetRamp", "(in pGradient Gradient, out rRamp List)"},
    {"KwCanvasGradientSetRamp", "(in pRamp List, inout xGradient Gradient)"},
    {"KwCanvasGradientGetTypeAsString", "(in pGradient Gradient, out rType String)"},
    {"KwCanvasGradientSetTypeAsString", "(in pType String, inout xGradient Gradient)"},
    {"KwCanvasGradientGetRepeat", "(in pGradient Gradient, out rRepeat Int32)"},
    {"KwCanvasGradientSetRepeat", "(in pRepeat Int32, inout xGradient Gradient)"},
    {"KwCanvasGradientGetWrap", kGradientFlagGet},
    {"KwCanvasGradientSetWrap", kGradientFlagSet},
    {"KwCanvasGradientGetMirror", kGradientFlagGet},
    {"KwCanvasGradientSetMirror", kGradientFlagSet},
    {"KwCanvasGradientGetFrom", kGradientPointGet},
    {"KwCanvasGradientSetFrom", kGradientPointSet},
    {"KwCanvasGradientGetTo", kGradientPointGet},
    {"KwCanvasGradientSetTo", kGradientPointSet},
    {"KwCanvasGradientGetVia", kGradientPointGet},
    {"KwCanvasGradientSetVia", kGradientPointSet},
    {"KwCanvasGradientGetTransform", "(in pGradient Gradient, out rTransform Transform)"},
    {"KwCanvasGradientSetTransform", "(in pTransform Transform, inout xGradient Gradient)"},
    {"KwCanvasGradientAddStop", "(in pStop GradientStop, inout xGradient Gradient)"},
    {"KwCanvasGradientTransform", "(inout xGradient Gradient, in pTransform Transform)"},
    {"KwCanvasGradientScale", kGradientTwo},
    {"KwCanvasGradientScaleWithList", kGradientList},
    {"KwCanvasGradientRotate", "(inout xGradient Gradient, in pAngle CanvasFloat)"},
    {"KwCanvasGradientTranslate", kGradientTwo},
    {"KwCanvasGradientTranslateWithList", kGradientList},
};

// Ties each syntax rule to the handlers that carry it out, separated by a space; for a property
// the getter comes first and the setter second. Scaling and translating go through the list forms
// here, while the forms taking two numbers appear only in kHandlers.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"ColorMake", "KwCanvasColorMakeWithList"},
    {"ColorPropertyRed", "KwCanvasColorGetRed KwCanvasColorSetRed"},
    {"ColorPropertyGreen", "KwCanvasColorGetGreen KwCanvasColorSetGreen"},
    {"ColorPropertyBlue", "KwCanvasColorGetBlue KwCanvasColorSetBlue"},
    {"ColorPropertyAlpha", "KwCanvasColorGetAlpha KwCanvasColorSetAlpha"},
    {"SolidPaintMake", "KwCanvasSolidPaintMakeWithColor"},
    {"SolidPaintPropertyColor", "KwCanvasSolidPaintGetColor KwCanvasSolidPaintSetColor"},
    {"PatternMake", "KwCanvasPatternMakeWithImage"},
    {"PatternMakeTransformed", "KwCanvasPatternMakeWithTransformedImage"},
    {"PatternMakeScaledBy", "KwCanvasPatternMakeWithImageScaledWithList"},
    {"PatternMakeTranslatedBy", "KwCanvasPatternMakeWithImageTranslatedWithList"},
    {"PatternMakeRotatedBy", "KwCanvasPatternMakeWithRotatedImage"},
    {"PatternPropertyImage", "KwCanvasPatternGetImage KwCanvasPatternSetImage"},
    {"PatternPropertyTransform", "KwCanvasPatternGetTransform KwCanvasPatternSetTransform"},
    {"PatternOperationTransform", "KwCanvasPatternTransform"},
    {"PatternOperationScale", "KwCanvasPatternScaleWithList"},
    {"PatternOperationRotate", "KwCanvasPatternRotate"},
    {"PatternOperationTranslate", "KwCanvasPatternTranslateWithList"},
    {"GradientStopMake", "KwCanvasGradientStopMake"},
    {"GradientStopPropertyOffset", "KwCanvasGradientStopGetOffset KwCanvasGradientStopSetOffset"},
    {"GradientStopPropertyColor", "KwCanvasGradientStopGetColor KwCanvasGradientStopSetColor"},
    {"GradientType", "KwCanvasGradientEvaluateType"},
    {"GradientMakeWithRamp", "KwCanvasGradientMakeWithRamp"},
    {"GradientPropertyRamp", "KwCanvasGradientGetRamp KwCanvasGradientSetRamp"},
    {"GradientPropertyType", "KwCanvasGradientGetTypeAsString KwCanvasGradientSetTypeAsString"},
    {"GradientPropertyRepeat", "KwCanvasGradientGetRepeat KwCanvasGradientSetRepeat"},
    {"GradientPropertyWrap", "KwCanvasGradientGetWrap KwCanvasGradientSetWrap"},
    {"GradientPropertyMirror", "KwCanvasGradientGetMirror KwCanvasGradientSetMirror"},
    {"GradientPropertyFrom", "KwCanvasGradientGetFrom KwCanvasGradientSetFrom"},
    {"GradientPropertyTo", "KwCanvasGradientGetTo KwCanvasGradientSetTo"},
    {"GradientPropertyVia", "KwCanvasGradientGetVia KwCanvasGradientSetVia"},
    {"GradientPropertyTransform", "KwCanvasGradientGetTransform KwCanvasGradientSetTransform"},
    {"GradientOperationAddStop", "KwCanvasGradientAddStop"},
    {"GradientOperationTransform", "KwCanvasGradientTransform"},
    {"GradientOperationScale", "KwCanvasGradientScaleWithList"},
    {"GradientOperationRotate", "KwCanvasGradientRotate"},
    {"GradientOperationTranslate", "KwCanvasGradientTranslateWithList"},
};

} // namespace

// Built from the array itself with no separate count, so a new handler only needs its entry in
// kHandlers.
const KwScriptImageList<KwScriptImageHandler> kKwCanvasPaintHandlers = kHandlers;
const KwScriptImageList<KwScriptImageSyntax> kKwCanvasPaintSyntax = kSyntax;
