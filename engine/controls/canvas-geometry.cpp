// Canvas rectangles, points and transforms, and the decomposition of a transform into scale,
// rotation, skew and translation.
#include "controls/canvas-internal.h"

#include <cmath>

namespace {

// Converts between degrees, which scripts pass and Rotation takes, and radians, which atan2 gives
// and Components keeps.
constexpr double kPi = 3.141592653589793;

// Gives const access to the payload, so a setter has to copy the rectangle, change the copy and
// store it as a new value. Callers must pass a value that holds a rectangle; nothing is tested
// here.
const KwGRectangle& RectangleOf(KwValueRef value) {
    return KwCanvasPayload<KwGRectangle>(value);
}
const KwGPoint& PointOf(KwValueRef value) {
    return KwCanvasPayload<KwGPoint>(value);
}

// Prints two corners rather than a corner and a size: a payload of x 10, y 20, width 100, height
// 50 reads "<rectangle (10, 20) - (110, 70)>".
bool DescribeRectangle(KwValueRef value, KwStringRef& r_description) {
    const KwGRectangle& r = RectangleOf(value);
    return KwStringFormat(r_description, "<rectangle (%g, %g) - (%g, %g)>", double(r.x),
                          double(r.y), double(r.x + r.width), double(r.y + r.height));
}

bool DescribePoint(KwValueRef value, KwStringRef& r_description) {
    return KwStringFormat(r_description, "(%g, %g)", double(PointOf(value).x),
                          double(PointOf(value).y));
}

// Builds a fresh value and swaps it in, so the old payload is not edited in place. When the value
// cannot be made, x_rectangle keeps what it held, which lets the setters call this as their last
// step without any clean-up.
void StoreRectangle(const KwGRectangle& rectangle, KwValueRef& x_rectangle) {
    KwValueRef value;
    if (KwCanvasMakeRectangle(rectangle, value))
        KwCanvasReplace(x_rectangle, value);
}

void StorePoint(const KwGPoint& point, KwValueRef& x_point) {
    KwValueRef value;
    if (KwCanvasMakePoint(point, value))
        KwCanvasReplace(x_point, value);
}

// Last step of each operation here that changes a transform, whether by concatenation, by a new
// matrix or by a changed component. As with rectangles, x_transform is replaced after the new
// value exists and is otherwise left alone.
void StoreTransform(const KwGAffineTransform& transform, KwValueRef& x_transform) {
    KwValueRef value;
    if (KwCanvasMakeTransform(transform, value))
        KwCanvasReplace(x_transform, value);
}

// Reads count consecutive floats from numbers, so callers pass the address of the first field of a
// struct whose fields are adjacent floats. The reference to the new list goes to the caller, and
// r_list is left alone when the list cannot be made.
void StoreNumbers(const float* numbers, uindex_t count, KwProperListRef& r_list) {
    KwProperListRef list;
    if (KwCanvasMakeNumberList(numbers, count, list))
        r_list = list;
}

KwGAffineTransform Rotation(float degrees) {
    return KwGAffineTransformMakeRotation(degrees);
}

// Working form between Decompose and Compose. scale and skew are read and written as pairs of
// adjacent floats through &scale.x and &skew.x, as is translation, so KwGPoint must keep x
// directly before y.
struct Components {
    KwGPoint scale;
    // Scripts see degrees, so KwCanvasTransformGetRotation and KwCanvasTransformSetRotation
    // convert at the boundary, and Compose converts again for Rotation.
    float rotation; // radians
    KwGPoint skew;
    KwGPoint translation;
};

// T0 without its translation; its image of the x axis gives the rotation, which turned back
// leaves the scale on the diagonal and the skew off it.
bool Decompose(const KwGAffineTransform& transform, Components& r_components) {
    KwGAffineTransform t0 = transform;
    // The translation is taken out first; otherwise the image of (1, 0) would be a position and
    // not a direction, and its angle would be wrong.
    t0.tx = t0.ty = 0;
    KwGPoint x_axis = KwGPointApplyAffineTransform({1, 0}, t0);
    // atan2 copes with a zero x and keeps the quadrant. For scale (2, 3) turned by 90 degrees, (1,
    // 0) maps to (0, 2) and theta is a quarter turn; turning back leaves about 2 and 3 on the
    // diagonal.
    double theta = std::atan2(double(x_axis.y), double(x_axis.x));
    // The second argument of the concatenation applies first, so this is t0 followed by the turn
    // back. The x axis then lies along positive x, which leaves t1.b at about zero and puts any
    // mirroring into the sign of t1.d: a scale of (-1, 1) comes out as scale (1, -1) with a half
    // turn.
    KwGAffineTransform t1 = KwGAffineTransformConcat(Rotation(float(-theta * 180 / kPi)), t0);
    // Both values are divisors below. A zero means the transform flattens an axis, as scale (0, 1)
    // does, and has no such decomposition, so the error is raised and r_components is not written.
    if (t1.a == 0 || t1.d == 0)
        return KwCanvasThrowError(kKwCanvasTransformDecomposeErrorTypeInfo);
    // Compose skews after scaling, so its off-diagonal entries are skew times scale; dividing by
    // the diagonal undoes that. With scale (2, 3) and skew (0.5, 0), c is 0.5 * 3 = 1.5, and 1.5 /
    // 3 gives 0.5 back. The translation comes from the untouched input, since t0 has lost it.
    r_components = {
        {t1.a, t1.d}, float(theta), {t1.c / t1.d, t1.b / t1.a}, {transform.tx, transform.ty}};
    return true;
}

// Scaled, then skewed, then rotated, then translated.
KwGAffineTransform Compose(const Components& c) {
    // Each step passes the transform so far as the second argument, the one that applies first.
    // The order has to mirror Decompose: swapping skew and rotation, for example, would make an
    // unchanged set of components rebuild a different matrix.
    KwGAffineTransform t = KwGAffineTransformMakeScale(c.scale.x, c.scale.y);
    t = KwGAffineTransformConcat(KwGAffineTransformMakeSkew(c.skew.x, c.skew.y), t);
    t = KwGAffineTransformConcat(Rotation(float(c.rotation * 180 / kPi)), t);
    // Translation goes last so that it is not scaled or turned, and tx and ty end up exactly as
    // the components hold them.
    return KwGAffineTransformConcat(
        KwGAffineTransformMakeTranslation(c.translation.x, c.translation.y), t);
}

// Decomposes, lets the change replace one component, and stores the recomposed transform.
template <typename Change> void ChangeComponent(KwValueRef& x_transform, Change change) {
    // The components stay unset until Decompose succeeds, and the && keeps change from running
    // before that. A change that returns false has raised its own error, and x_transform then
    // stays as it was. A transform that cannot be decomposed is reported before the list given by
    // the script is even read.
    Components components;
    if (Decompose(KwCanvasTransformOf(x_transform), components) && change(components))
        StoreTransform(Compose(components), x_transform);
}

// T × M, M applying to a point first.
void Concatenate(KwValueRef& x_transform, const KwGAffineTransform& m) {
    // Because m acts first, the operation happens in the transform's own coordinates. With T a
    // translation by (10, 0) and m a scale of 2, the point (1, 0) goes to (2, 0) and then to (12,
    // 0), not to (22, 0).
    StoreTransform(KwGAffineTransformConcat(KwCanvasTransformOf(x_transform), m), x_transform);
}

} // namespace

// The slots are positional. The 16 given to the equality and hash callbacks is the size of the
// payload, four floats, and both must change together with KwGRectangle, or equal values could
// hash differently.
const KwValueCustomCallbacks kKwCanvasRectangleCallbacks = {0,
                                                            nullptr,
                                                            KwCanvasCopySelf,
                                                            KwCanvasBytesEqual<16>,
                                                            KwCanvasBytesHash<16>,
                                                            DescribeRectangle,
                                                            nullptr,
                                                            nullptr};
// Eight bytes cover the two floats of a point.
const KwValueCustomCallbacks kKwCanvasPointCallbacks = {
    0,       nullptr, KwCanvasCopySelf, KwCanvasBytesEqual<8>, KwCanvasBytesHash<8>, DescribePoint,
    nullptr, nullptr};
// Twenty-four bytes cover the six floats of a matrix. The description slot is null, unlike the one
// for rectangles and points.
const KwValueCustomCallbacks kKwCanvasTransformCallbacks = {
    0,       nullptr, KwCanvasCopySelf, KwCanvasBytesEqual<24>, KwCanvasBytesHash<24>,
    nullptr, nullptr, nullptr};

const KwGAffineTransform& KwCanvasTransformOf(KwValueRef transform) {
    return KwCanvasPayload<KwGAffineTransform>(transform);
}

// Shared by the making and the concatenating handlers. r_transform is written after the list has
// been accepted, so callers must test the result before using it.
bool KwCanvasScaleFromList(KwProperListRef list, KwGAffineTransform& r_transform) {
    float scale[2];
    uindex_t count;
    if (!KwCanvasReadNumbers(list, 1, 2, scale, count))
        return KwCanvasThrowError(kKwCanvasScaleListFormatErrorTypeInfo);
    // One number scales both axes, since count - 1 then points back at the first entry: [2] gives
    // (2, 2), while [2, 3] gives (2, 3).
    r_transform = KwGAffineTransformMakeScale(scale[0], scale[count - 1]);
    return true;
}

// Needs exactly two numbers; a single one is not spread over both axes as it is for a scale.
bool KwCanvasTranslationFromList(KwProperListRef list, KwGAffineTransform& r_transform) {
    float t[2];
    if (!KwCanvasReadNumbers(list, 2, t))
        return KwCanvasThrowError(kKwCanvasTranslationListFormatErrorTypeInfo);
    r_transform = KwGAffineTransformMakeTranslation(t[0], t[1]);
    return true;
}

// The two numbers are skew factors, not angles, the same quantities that Decompose computes as
// ratios of matrix entries.
bool KwCanvasSkewFromList(KwProperListRef list, KwGAffineTransform& r_transform) {
    float k[2];
    if (!KwCanvasReadNumbers(list, 2, k))
        return KwCanvasThrowError(kKwCanvasSkewListFormatErrorTypeInfo);
    r_transform = KwGAffineTransformMakeSkew(k[0], k[1]);
    return true;
}

extern "C" {

// Rectangles.
void KwCanvasRectangleMakeWithLTRB(float left, float top, float right, float bottom,
                                   KwValueRef& r_rectangle) {
    // The payload keeps an origin and a size, so the edges are turned into differences: (10, 20,
    // 110, 70) is stored as 10, 20, 100, 50. A right edge smaller than the left one gives a
    // negative width; nothing here reorders the edges.
    KwCanvasMakeRectangle({left, top, right - left, bottom - top}, r_rectangle);
}

void KwCanvasRectangleMakeWithList(KwProperListRef list, KwValueRef& r_rectangle) {
    // The length is tested first, so the loop below never fetches beyond the end of the list.
    if (KwProperListGetLength(list) != 4)
        return (void)KwCanvasThrowError(kKwCanvasRectangleListFormatErrorTypeInfo);
    // Kept as doubles until the subtraction is done. With left 16777216 and right 16777217 the
    // width is 1; narrowed to float first, both edges would be equal and the width 0.
    double ltrb[4];
    for (uindex_t i = 0; i < 4; i++) {
        KwValueRef element = KwProperListFetchElementAtIndex(list, i);
        // Elements must already be numbers; a string such as "10" is refused with the same error
        // as a wrong length.
        if (KwValueGetTypeCode(element) != kKwValueTypeCodeNumber)
            return (void)KwCanvasThrowError(kKwCanvasRectangleListFormatErrorTypeInfo);
        ltrb[i] = KwNumberFetchAsReal(static_cast<KwNumberRef>(element));
    }
    KwCanvasMakeRectangle(
        {float(ltrb[0]), float(ltrb[1]), float(ltrb[2] - ltrb[0]), float(ltrb[3] - ltrb[1])},
        r_rectangle);
}

void KwCanvasRectangleGetLeft(KwValueRef rectangle, float& r_value) {
    r_value = RectangleOf(rectangle).x;
}
void KwCanvasRectangleGetTop(KwValueRef rectangle, float& r_value) {
    r_value = RectangleOf(rectangle).y;
}
void KwCanvasRectangleGetRight(KwValueRef rectangle, float& r_value) {
    // The right and bottom edges are not stored, so they are recomputed from origin and size at
    // each read.
    r_value = RectangleOf(rectangle).x + RectangleOf(rectangle).width;
}
void KwCanvasRectangleGetBottom(KwValueRef rectangle, float& r_value) {
    r_value = RectangleOf(rectangle).y + RectangleOf(rectangle).height;
}
void KwCanvasRectangleGetWidth(KwValueRef rectangle, float& r_value) {
    r_value = RectangleOf(rectangle).width;
}
void KwCanvasRectangleGetHeight(KwValueRef rectangle, float& r_value) {
    r_value = RectangleOf(rectangle).height;
}

// Moves the rectangle and keeps its width. With x 10 and width 100, setting left to 30 also takes
// the right edge from 110 to 130.
void KwCanvasRectangleSetLeft(float value, KwValueRef& x_rectangle) {
    KwGRectangle r = RectangleOf(x_rectangle);
    r.x = value;
    StoreRectangle(r, x_rectangle);
}
void KwCanvasRectangleSetTop(float value, KwValueRef& x_rectangle) {
    KwGRectangle r = RectangleOf(x_rectangle);
    r.y = value;
    StoreRectangle(r, x_rectangle);
}
// Resizes and keeps the left edge, the opposite of setting left: with x 10, setting right to 50
// makes the width 40. A value below x leaves a negative width.
void KwCanvasRectangleSetRight(float value, KwValueRef& x_rectangle) {
    KwGRectangle r = RectangleOf(x_rectangle);
    r.width = value - r.x;
    StoreRectangle(r, x_rectangle);
}
// Keeps the top edge and changes the height, in the same way as the right edge.
void KwCanvasRectangleSetBottom(float value, KwValueRef& x_rectangle) {
    KwGRectangle r = RectangleOf(x_rectangle);
    r.height = value - r.y;
    StoreRectangle(r, x_rectangle);
}
// The origin stays put, so a new width moves the right edge.
void KwCanvasRectangleSetWidth(float value, KwValueRef& x_rectangle) {
    KwGRectangle r = RectangleOf(x_rectangle);
    r.width = value;
    StoreRectangle(r, x_rectangle);
}
void KwCanvasRectangleSetHeight(float value, KwValueRef& x_rectangle) {
    KwGRectangle r = RectangleOf(x_rectangle);
    r.height = value;
    StoreRectangle(r, x_rectangle);
}

// Points.
void KwCanvasPointMake(float x, float y, KwValueRef& r_point) {
    KwCanvasMakePoint({x, y}, r_point);
}

// Accepts exactly two numbers, x then y; on any other list r_point is not written.
void KwCanvasPointMakeWithList(KwProperListRef list, KwValueRef& r_point) {
    float xy[2];
    if (!KwCanvasReadNumbers(list, 2, xy))
        return (void)KwCanvasThrowError(kKwCanvasPointListFormatErrorTypeInfo);
    KwCanvasMakePoint({xy[0], xy[1]}, r_point);
}

void KwCanvasPointGetX(KwValueRef point, float& r_value) {
    r_value = PointOf(point).x;
}
void KwCanvasPointGetY(KwValueRef point, float& r_value) {
    r_value = PointOf(point).y;
}
// The coordinate that stays is read from the old value while the argument is being built, before
// StorePoint replaces x_point.
void KwCanvasPointSetX(float value, KwValueRef& x_point) {
    StorePoint({value, PointOf(x_point).y}, x_point);
}
void KwCanvasPointSetY(float value, KwValueRef& x_point) {
    StorePoint({PointOf(x_point).x, value}, x_point);
}

// Transforms.
void KwCanvasTransformMakeIdentity(KwValueRef& r_transform) {
    // The identity value is shared, so the caller gets a reference of its own to release.
    r_transform = KwValueRetain(KwCanvasIdentityTransform());
}
void KwCanvasTransformMakeScale(float sx, float sy, KwValueRef& r_transform) {
    KwCanvasMakeTransform(KwGAffineTransformMakeScale(sx, sy), r_transform);
}
void KwCanvasTransformMakeScaleWithList(KwProperListRef list, KwValueRef& r_transform) {
    KwGAffineTransform t;
    // On a bad list the error is already raised by the helper, and r_transform is left alone.
    if (KwCanvasScaleFromList(list, t))
        KwCanvasMakeTransform(t, r_transform);
}
void KwCanvasTransformMakeRotation(float degrees, KwValueRef& r_transform) {
    KwCanvasMakeTransform(Rotation(degrees), r_transform);
}
void KwCanvasTransformMakeTranslation(float tx, float ty, KwValueRef& r_transform) {
    KwCanvasMakeTransform(KwGAffineTransformMakeTranslation(tx, ty), r_transform);
}
void KwCanvasTransformMakeTranslationWithList(KwProperListRef list, KwValueRef& r_transform) {
    KwGAffineTransform t;
    if (KwCanvasTranslationFromList(list, t))
        KwCanvasMakeTransform(t, r_transform);
}
void KwCanvasTransformMakeSkew(float x, float y, KwValueRef& r_transform) {
    KwCanvasMakeTransform(KwGAffineTransformMakeSkew(x, y), r_transform);
}
void KwCanvasTransformMakeSkewWithList(KwProperListRef list, KwValueRef& r_transform) {
    KwGAffineTransform t;
    if (KwCanvasSkewFromList(list, t))
        KwCanvasMakeTransform(t, r_transform);
}
void KwCanvasTransformMakeWithMatrixValues(float a, float b, float c, float d, float tx, float ty,
                                           KwValueRef& r_transform) {
    // The brace order fixes the field order of KwGAffineTransform as a, b, c, d, tx, ty, which the
    // list handlers below rely on.
    KwCanvasMakeTransform({a, b, c, d, tx, ty}, r_transform);
}
void KwCanvasTransformMakeWithMatrixAsList(KwProperListRef list, KwValueRef& r_transform) {
    KwGAffineTransform t;
    // Fills the whole struct through the address of its first field, so the six fields must be
    // adjacent floats. Entries follow the field order: [1, 0, 0, 1, 5, 7] is a translation by (5,
    // 7).
    if (!KwCanvasReadNumbers(list, 6, &t.a))
        return (void)KwCanvasThrowError(kKwCanvasTransformMatrixListFormatErrorTypeInfo);
    KwCanvasMakeTransform(t, r_transform);
}

void KwCanvasTransformGetMatrixAsList(KwValueRef transform, KwProperListRef& r_list) {
    // Writes the fields in the order in which KwCanvasTransformMakeWithMatrixAsList reads them, so
    // a list taken from one transform can be used to make another.
    StoreNumbers(&KwCanvasTransformOf(transform).a, 6, r_list);
}
void KwCanvasTransformSetMatrixAsList(KwProperListRef list, KwValueRef& x_transform) {
    // Read into a local first, so a list that fails part-way cannot leave a half-changed matrix in
    // x_transform.
    KwGAffineTransform t;
    if (!KwCanvasReadNumbers(list, 6, &t.a))
        return (void)KwCanvasThrowError(kKwCanvasTransformMatrixListFormatErrorTypeInfo);
    StoreTransform(t, x_transform);
}
void KwCanvasTransformGetInverse(KwValueRef transform, KwValueRef& r_inverse) {
    KwCanvasMakeTransform(KwGAffineTransformInvert(KwCanvasTransformOf(transform)), r_inverse);
}

// The order matters: other applies to a point before the transform that x_transform already held.
void KwCanvasTransformConcat(KwValueRef& x_transform, KwValueRef other) {
    Concatenate(x_transform, KwCanvasTransformOf(other));
}
void KwCanvasTransformScale(KwValueRef& x_transform, float sx, float sy) {
    Concatenate(x_transform, KwGAffineTransformMakeScale(sx, sy));
}
void KwCanvasTransformScaleWithList(KwValueRef& x_transform, KwProperListRef list) {
    KwGAffineTransform m;
    if (KwCanvasScaleFromList(list, m))
        Concatenate(x_transform, m);
}
// Turns about the transform's own origin, as the rotation applies before any translation already
// in x_transform.
void KwCanvasTransformRotate(KwValueRef& x_transform, float degrees) {
    Concatenate(x_transform, Rotation(degrees));
}
void KwCanvasTransformTranslate(KwValueRef& x_transform, float tx, float ty) {
    Concatenate(x_transform, KwGAffineTransformMakeTranslation(tx, ty));
}
void KwCanvasTransformTranslateWithList(KwValueRef& x_transform, KwProperListRef list) {
    KwGAffineTransform m;
    if (KwCanvasTranslationFromList(list, m))
        Concatenate(x_transform, m);
}
void KwCanvasTransformSkew(KwValueRef& x_transform, float x, float y) {
    Concatenate(x_transform, KwGAffineTransformMakeSkew(x, y));
}
void KwCanvasTransformSkewWithList(KwValueRef& x_transform, KwProperListRef list) {
    KwGAffineTransform m;
    if (KwCanvasSkewFromList(list, m))
        Concatenate(x_transform, m);
}

// Returns the scale that Decompose finds, which need not be the one the transform was made with: a
// mirrored x axis reads back as a negative y scale plus a half turn.
void KwCanvasTransformGetScaleAsList(KwValueRef transform, KwProperListRef& r_list) {
    Components c;
    if (Decompose(KwCanvasTransformOf(transform), c))
        StoreNumbers(&c.scale.x, 2, r_list);
}
void KwCanvasTransformGetRotation(KwValueRef transform, float& r_degrees) {
    Components c;
    // atan2 keeps the result between -180 and 180, so a rotation set to 270 reads back as about
    // -90.
    if (Decompose(KwCanvasTransformOf(transform), c))
        r_degrees = float(c.rotation * 180 / kPi);
}
void KwCanvasTransformGetSkewAsList(KwValueRef transform, KwProperListRef& r_list) {
    Components c;
    if (Decompose(KwCanvasTransformOf(transform), c))
        StoreNumbers(&c.skew.x, 2, r_list);
}
void KwCanvasTransformGetTranslationAsList(KwValueRef transform, KwProperListRef& r_list) {
    Components c;
    // Goes through Decompose like the other components, so a transform with a flattened axis
    // raises the decomposition error here too.
    if (Decompose(KwCanvasTransformOf(transform), c))
        StoreNumbers(&c.translation.x, 2, r_list);
}

void KwCanvasTransformSetScaleAsList(KwProperListRef list, KwValueRef& x_transform) {
    // The lambda runs inside ChangeComponent, before this call returns, so capturing the list
    // without retaining it is enough.
    ChangeComponent(x_transform, [list](Components& c) {
        float scale[2];
        uindex_t count;
        if (!KwCanvasReadNumbers(list, 1, 2, scale, count))
            return KwCanvasThrowError(kKwCanvasScaleListFormatErrorTypeInfo);
        // As in KwCanvasScaleFromList, a single number serves both axes.
        c.scale = {scale[0], scale[count - 1]};
        return true;
    });
}
void KwCanvasTransformSetRotation(float degrees, KwValueRef& x_transform) {
    ChangeComponent(x_transform, [degrees](Components& c) {
        // Replaces the angle and does not add to it; KwCanvasTransformRotate is the one that turns
        // further.
        c.rotation = float(degrees * kPi / 180);
        return true;
    });
}
void KwCanvasTransformSetSkewAsList(KwProperListRef list, KwValueRef& x_transform) {
    ChangeComponent(x_transform, [list](Components& c) {
        // Reads straight into the components. A partly read list does no harm, because the false
        // result makes ChangeComponent drop them. A y skew reads back differently, since Decompose
        // levels the x axis: (0, 1) set on the identity comes back as a rotation of 45 and a skew
        // of about (1, 0).
        return KwCanvasReadNumbers(list, 2, &c.skew.x) ||
               KwCanvasThrowError(kKwCanvasSkewListFormatErrorTypeInfo);
    });
}
void KwCanvasTransformSetTranslationAsList(KwProperListRef list, KwValueRef& x_transform) {
    ChangeComponent(x_transform, [list](Components& c) {
        return KwCanvasReadNumbers(list, 2, &c.translation.x) ||
               KwCanvasThrowError(kKwCanvasTranslationListFormatErrorTypeInfo);
    });
}
}

namespace {

// Signatures shared by handlers of the same shape. Each string has to agree with the C parameters
// in order, type and direction: getters take the object first, property setters take the value
// first.
constexpr const char* kRectangleGet = "(in pRectangle Rectangle, out rValue CanvasFloat)";
constexpr const char* kRectangleSet = "(in pValue CanvasFloat, inout xRectangle Rectangle)";
constexpr const char* kPointGet = "(in pPoint Point, out rValue CanvasFloat)";
constexpr const char* kPointSet = "(in pValue CanvasFloat, inout xPoint Point)";
constexpr const char* kListGet = "(in pTransform Transform, out rList List)";
constexpr const char* kListSet = "(in pList List, inout xTransform Transform)";
// The operations take the transform first, unlike the property setters in kListSet.
constexpr const char* kTwoNumbers =
    "(inout xTransform Transform, in pX CanvasFloat, in pY CanvasFloat)";
constexpr const char* kWithList = "(inout xTransform Transform, in pList List)";
constexpr const char* kMakeWithList = "(in pList List, out rTransform Transform)";
constexpr const char* kMakeTwo = "(in pX CanvasFloat, in pY CanvasFloat, out rTransform Transform)";

// Pairs the name of each C function with its script signature. Renaming a function or changing its
// parameters means changing its entry here, as well as any mention of it in kSyntax, because the
// names are plain strings that the compiler does not compare.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCanvasRectangleMakeWithLTRB", "(in pLeft CanvasFloat, in pTop CanvasFloat, in pRight "
                                      "CanvasFloat, in pBottom CanvasFloat, out rRectangle "
                                      "Rectangle)"},
    {"KwCanvasRectangleMakeWithList", "(in pList List, out rRectangle Rectangle)"},
    {"KwCanvasRectangleGetLeft", kRectangleGet},
    {"KwCanvasRectangleGetTop", kRectangleGet},
    {"KwCanvasRectangleGetRight", kRectangleGet},
    {"KwCanvasRectangleGetBottom", kRectangleGet},
    {"KwCanvasRectangleGetWidth", kRectangleGet},
    {"KwCanvasRectangleGetHeight", kRectangleGet},
    {"KwCanvasRectangleSetLeft", kRectangleSet},
    {"KwCanvasRectangleSetTop", kRectangleSet},
    {"KwCanvasRectangleSetRight", kRectangleSet},
    {"KwCanvasRectangleSetBottom", kRectangleSet},
    {"KwCanvasRectangleSetWidth", kRectangleSet},
    {"KwCanvasRectangleSetHeight", kRectangleSet},
    {"KwCanvasPointMake", "(in pX CanvasFloat, in pY CanvasFloat, out rPoint Point)"},
    {"KwCanvasPointMakeWithList", "(in pList List, out rPoint Point)"},
    {"KwCanvasPointGetX", kPointGet},
    {"KwCanvasPointGetY", kPointGet},
    {"KwCanvasPointSetX", kPointSet},
    {"KwCanvasPointSetY", kPointSet},
    {"KwCanvasTransformMakeIdentity", "(out rTransform Transform)"},
    {"KwCanvasTransformMakeScale", kMakeTwo},
    {"KwCanvasTransformMakeScaleWithList", kMakeWithList},
    {"KwCanvasTransformMakeRotation", "(in pAngle CanvasFloat, out rTransform Transform)"},
    {"KwCanvasTransformMakeTranslation", kMakeTwo},
    {"KwCanvasTransformMakeTranslationWithList", kMakeWithList},
    {"KwCanvasTransformMakeSkew", kMakeTwo},
    {"KwCanvasTransformMakeSkewWithList", kMakeWithList},
    {"KwCanvasTransformMakeWithMatrixValues",
     "(in pA CanvasFloat, in pB CanvasFloat, in pC CanvasFloat, in pD CanvasFloat, in pTX "
     "CanvasFloat, in pTY "
     "CanvasFloat, out rTransform Transform)"},
    {"KwCanvasTransformMakeWithMatrixAsList", kMakeWithList},
    {"KwCanvasTransformGetMatrixAsList", kListGet},
    {"KwCanvasTransformSetMatrixAsList", kListSet},
    {"KwCanvasTransformGetInverse", "(in pTransform Transform, out rInverse Transform)"},
    {"KwCanvasTransformConcat", "(inout xTransform Transform, in pOther Transform)"},
    {"KwCanvasTransformMultiply", "(in pA Transform, in pB Transform, out rProduct Transform)"},
    {"KwCanvasTransformScale", kTwoNumbers},
    {"KwCanvasTransformScaleWithList", kWithList},
    {"KwCanvasTransformRotate", "(inout xTransform Transform, in pAngle CanvasFloat)"},
    {"KwCanvasTransformTranslate", kTwoNumbers},
    {"KwCanvasTransformTranslateWithList", kWithList},
    {"KwCanvasTransformSkew", kTwoNumbers},
    {"KwCanvasTransformSkewWithList", kWithList},
    {"KwCanvasTransformGetScaleAsList", kListGet},
    {"KwCanvasTransformGetRotation", "(in pTransform Transform, out rAngle CanvasFloat)"},
    {"KwCanvasTransformGetSkewAsList", kListGet},
    {"KwCanvasTransformGetTranslationAsList", kListGet},
    {"KwCanvasTransformSetScaleAsList", kListSet},
    {"KwCanvasTransformSetRotation", "(in pAngle CanvasFloat, inout xTransform Transform)"},
    {"KwCanvasTransformSetSkewAsList", kListSet},
    {"KwCanvasTransformSetTranslationAsList", kListSet},
};

// Maps syntax names to handlers from the table above. A property with two names lists the getter
// and then the setter, separated by a space; one with a single name, such as the inverse, has no
// setter. Left and X share handlers, as do Top and Y.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"RectangleMake", "KwCanvasRectangleMakeWithList"},
    {"RectanglePropertyLeft", "KwCanvasRectangleGetLeft KwCanvasRectangleSetLeft"},
    {"RectanglePropertyX", "KwCanvasRectangleGetLeft KwCanvasRectangleSetLeft"},
    {"RectanglePropertyTop", "KwCanvasRectangleGetTop KwCanvasRectangleSetTop"},
    {"RectanglePropertyY", "KwCanvasRectangleGetTop KwCanvasRectangleSetTop"},
    {"RectanglePropertyRight", "KwCanvasRectangleGetRight KwCanvasRectangleSetRight"},
    {"RectanglePropertyBottom", "KwCanvasRectangleGetBottom KwCanvasRectangleSetBottom"},
    {"RectanglePropertyWidth", "KwCanvasRectangleGetWidth KwCanvasRectangleSetWidth"},
    {"RectanglePropertyHeight", "KwCanvasRectangleGetHeight KwCanvasRectangleSetHeight"},
    {"PointMake", "KwCanvasPointMakeWithList"},
    {"PointPropertyX", "KwCanvasPointGetX KwCanvasPointSetX"},
    {"PointPropertyY", "KwCanvasPointGetY KwCanvasPointSetY"},
    {"TransformMakeIdentity", "KwCanvasTransformMakeIdentity"},
    {"TransformMakeScale", "KwCanvasTransformMakeScaleWithList"},
    {"TransformMakeRotation", "KwCanvasTransformMakeRotation"},
    {"TransformMakeTranslation", "KwCanvasTransformMakeTranslationWithList"},
    {"TransformMakeSkew", "KwCanvasTransformMakeSkewWithList"},
    {"TransformMakeWithMatrixAsList", "KwCanvasTransformMakeWithMatrixAsList"},
    {"TransformPropertyScale", "KwCanvasTransformGetScaleAsList KwCanvasTransformSetScaleAsList"},
    {"TransformPropertyRotation", "KwCanvasTransformGetRotation KwCanvasTransformSetRotation"},
    {"TransformPropertySkew", "KwCanvasTransformGetSkewAsList KwCanvasTransformSetSkewAsList"},
    {"TransformPropertyTranslation",
     "KwCanvasTransformGetTranslationAsList KwCanvasTransformSetTranslationAsList"},
    {"TransformPropertyMatrixAsList",
     "KwCanvasTransformGetMatrixAsList KwCanvasTransformSetMatrixAsList"},
    {"TransformPropertyInverse", "KwCanvasTransformGetInverse"},
    {"TransformOperationConcat", "KwCanvasTransformConcat"},
    {"TransformOperationMultiply", "KwCanvasTransformMultiply"},
    {"TransformOperationScale", "KwCanvasTransformScaleWithList"},
    {"TransformOperationSkew", "KwCanvasTransformSkewWithList"},
    {"TransformOperationRotate", "KwCanvasTransformRotate"},
    {"TransformOperationTranslate", "KwCanvasTransformTranslateWithList"},
};

} // namespace

// The arrays sit in an unnamed namespace, so other code reaches them through these two lists.
const KwScriptImageList<KwScriptImageHandler> kKwCanvasGeometryHandlers = kHandlers;
const KwScriptImageList<KwScriptImageSyntax> kKwCanvasGeometrySyntax = kSyntax;
