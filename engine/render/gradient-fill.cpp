// Gradient fills: the record, its script keys and array, its stored form and its following of a
// resized graphic.
#include "render/gradient-fill.h"

#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/value-tests.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "exec/exec-interface-enums.h"
#include "objects/interface-state.h"
#include "system/object-stream.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Manages the gradient fill record from creation to release, including its script keys, its stream
// form and its adjustment to a resized graphic. Script values enter through KwGradientFillSetKey
// or KwGradientFillSetArray, which end in StoreKey, and leave through CopyKeyValue. The record
// owns its ramp array, so copying duplicates it and replacing it frees the old one. Resizing works
// from offsets measured once against a reference rectangle; storing a point, copying or loading
// marks them as not taken, so that the next resize measures again.
constexpr KwPoint kNotTaken = {INT16_MIN, INT16_MIN};

// The keys by identifier, and the order in which a whole array sets them.
constexpr const char* kKeyNames[] = {"type",    "ramp",   "from",   "to",  "via",
                                     "quality", "mirror", "repeat", "wrap"};
// Ramp comes after the keys that can already have created the gradient, which decides whether ramp
// text that does not read removes the gradient again (see KwGradientFillSetKey).
constexpr KwGradientFillKey kArrayOrder[] = {
    kKwGradientFillKeyWrap,    kKwGradientFillKeyRepeat, kKwGradientFillKeyMirror,
    kKwGradientFillKeyQuality, kKwGradientFillKeyVia,    kKwGradientFillKeyTo,
    kKwGradientFillKeyFrom,    kKwGradientFillKeyRamp,   kKwGradientFillKeyType};

// Three single bytes (flags, repeat, stop count) and three points of two 16-bit coordinates: 3 +
// 12 = 15. It must follow any change to KwGradientFillSave.
constexpr uint32_t kHeaderSize = 15;
// A 16-bit offset and a 32-bit colour for each stop.
constexpr uint32_t kStoredStopSize = 6;

// Looking at one offset is enough, because all three are marked and measured together. Both
// coordinates must hold the marker, so an offset with just one coordinate clamped to INT16_MIN
// still counts as taken.
bool IsTaken(const KwGradientFill& gradient) {
    return gradient.origin_offset.x != kNotTaken.x || gradient.origin_offset.y != kNotTaken.y;
}

void MarkNotTaken(KwGradientFill& x_gradient) {
    x_gradient.origin_offset = x_gradient.primary_offset = x_gradient.secondary_offset = kNotTaken;
}

// Meant for the three point keys only: any other key would fall into the default and yield the
// secondary point.
KwPoint* PointOf(KwGradientFill& gradient, KwGradientFillKey key) {
    switch (key) {
    case kKwGradientFillKeyFrom:
        return &gradient.origin;
    case kKwGradientFillKeyTo:
        return &gradient.primary;
    default:
        return &gradient.secondary;
    }
}

// Takes 64 bits so that callers can add and multiply first and limit the result once, instead of
// wrapping in between.
int16_t ClampToInt16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// Sets the key of an existing gradient; false, with the error in the context, when the value does
// not convert, or for ramp text that does not read (which is still taken).
bool StoreKey(KwExecContext& ctxt, KwGradientFill& x_gradient, KwGradientFillKey key,
              KwValueRef value, bool& x_changed) {
    KwExecValuePayload out;
    switch (key) {
    case kKwGradientFillKeyType:
    case kKwGradientFillKeyQuality: {
        bool type = key == kKwGradientFillKeyType;
        int32_t code;
        if (!KwExecParseEnumValue(
                ctxt, type ? kKwInterfaceGradientFillKindEnum : kKwInterfaceGradientFillQualityEnum,
                value, code))
            return false;
        uint8_t& field = type ? x_gradient.kind : x_gradient.quality;
        // The flag is only ever raised here, so a change already noted by the caller, such as the
        // creation of the gradient, is kept.
        x_changed |= field != code;
        field = uint8_t(code);
        return true;
    }
    case kKwGradientFillKeyRamp: {
        // A value that does not convert to text returns before the old ramp is touched.
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeStringRef, out))
            return false;
        KwGradientStop* stops;
        uint32_t count;
        bool valid = KwGradientRampParse(out.stringRef, stops, count);
        KwValueRelease(out.stringRef);
        // The parsed stops replace the old ones even when the text did not read fully, and
        // ramp_length has to change together with the pointer.
        delete[] x_gradient.ramp;
        x_gradient.ramp = stops;
        x_gradient.ramp_length = uint8_t(count);
        // Ramps are not compared, so setting an identical ramp also counts as a change.
        x_changed = true;
        if (!valid)
            ctxt.throwError(kKwExecErrorGradientRamp);
        return valid;
    }
    case kKwGradientFillKeyFrom:
    case kKwGradientFillKeyTo:
    case kKwGradientFillKeyVia:
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypePoint, out))
            return false;
        *PointOf(x_gradient, key) = out.point;
        // Offsets measured from the old points would undo the new point at the next resize, so all
        // three are dropped.
        MarkNotTaken(x_gradient);
        x_changed = true;
        return true;
    case kKwGradientFillKeyMirror:
    case kKwGradientFillKeyWrap: {
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeBool, out))
            return false;
        bool& field = key == kKwGradientFillKeyMirror ? x_gradient.mirror : x_gradient.wrap;
        x_changed |= field != out.boolValue;
        field = out.boolValue;
        return true;
    }
    case kKwGradientFillKeyRepeat: {
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeUInt, out))
            return false;
        // Out-of-range counts are limited, not refused: 0 becomes 1 and 300 becomes 255.
        uint8_t repeat = uint8_t(std::clamp<uint32_t>(out.uintValue, 1, 255));
        x_changed |= x_gradient.repeat != repeat;
        x_gradient.repeat = repeat;
        return true;
    }
    }
    return false;
}

// On success r_value holds a reference that the caller releases, as KwGradientFillGetArray does.
bool CopyKeyValue(KwExecContext& ctxt, const KwGradientFill& gradient, KwGradientFillKey key,
                  KwValueRef& r_value) {
    KwExecValue value;
    switch (key) {
    case kKwGradientFillKeyType:
        KwExecFormatEnum(ctxt, kKwInterfaceGradientFillKindEnum, gradient.kind, value);
        break;
    case kKwGradientFillKeyQuality:
        KwExecFormatEnum(ctxt, kKwInterfaceGradientFillQualityEnum, gradient.quality, value);
        break;
    case kKwGradientFillKeyRamp: {
        KwStringRef text;
        if (!KwGradientRampFormat(gradient.ramp, gradient.ramp_length, text))
            return false;
        KwExecValueSetValueRef(value, text);
        break;
    }
    case kKwGradientFillKeyFrom:
    case kKwGradientFillKeyTo:
    case kKwGradientFillKeyVia:
        value.type = kKwExecTypePoint;
        // PointOf takes a mutable gradient, but the point is only read here.
        value.payload.point = *PointOf(const_cast<KwGradientFill&>(gradient), key);
        break;
    case kKwGradientFillKeyMirror:
    case kKwGradientFillKeyWrap:
        value.type = kKwExecTypeBool;
        value.payload.boolValue = key == kKwGradientFillKeyMirror ? gradient.mirror : gradient.wrap;
        break;
    case kKwGradientFillKeyRepeat:
        value.type = kKwExecTypeUInt;
        value.payload.uintValue = gradient.repeat;
        break;
    }
    if (value.type == kKwExecTypeNone) { // a kind read from a file that has no name
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return KwExecTypeToValueRef(ctxt, value.type, value.payload, r_value);
}

KwIOStatus SavePoint(KwObjectOutputStream& stream, KwPoint point) {
    KwIOStatus status = stream.writeUInt16(uint16_t(point.x));
    return status != kKwIOStatusNormal ? status : stream.writeUInt16(uint16_t(point.y));
}

// Reads x before y, the order in which SavePoint writes them.
KwIOStatus LoadPoint(KwObjectInputStream& stream, KwPoint& r_point) {
    KwIOStatus status = stream.readInt16(r_point.x);
    return status != kKwIOStatusNormal ? status : stream.readInt16(r_point.y);
}

// A relative coordinate placed in the new inner rectangle's span, when the reference has one.
int16_t Rescale(int16_t coordinate, int16_t offset, int16_t new_start, uint16_t new_span,
                uint16_t reference_span) {
    // There is no proportion to keep in a reference without extent, and the division below would
    // be by zero, so the coordinate stays where it is.
    if (reference_span == 0)
        return coordinate;
    // An offset of 50 in a reference 100 wide, placed in a rectangle 200 wide starting at 10,
    // gives 10 + 200 * 50 / 100 = 110.
    return ClampToInt16(new_start + int64_t(new_span) * offset / reference_span);
}

// Each relative point's coordinate becomes span less itself, when the points are taken.
void FlipOffsets(KwGradientFill& x_gradient, int16_t KwPoint::*coordinate, uint16_t span) {
    if (!IsTaken(x_gradient))
        return;
    // With a span of 100, an offset of 20 becomes 80. Only the offsets are mirrored; the points
    // themselves follow when the next change of size computes them.
    for (KwPoint* offset :
         {&x_gradient.origin_offset, &x_gradient.primary_offset, &x_gradient.secondary_offset})
        offset->*coordinate = ClampToInt16(int64_t(span) - offset->*coordinate);
}

} // namespace

KwGradientFill* KwGradientFillCreate(KwRectangle rect) {
    KwGradientFill* gradient = new (std::nothrow) KwGradientFill{};
    KwGradientStop* ramp = new (std::nothrow) KwGradientStop[2]();
    // Either allocation may have failed alone; deleting the null one does nothing, so both are
    // released without further tests.
    if (gradient == nullptr || ramp == nullptr) {
        delete gradient;
        delete[] ramp;
        return nullptr;
    }
    gradient->kind = kKwGradientFillKindLinear;
    gradient->repeat = 1;
    ramp[0] = {0, 0xFF000000, 0xFF000000, 0};
    ramp[1] = {65535, 0xFFFFFFFF, 0xFFFFFFFF, 0};
    // Has to run after stops are filled in by hand, as here and in KwGradientFillLoad.
    KwGradientRampComputeSteps(ramp, 2);
    gradient->ramp = ramp;
    gradient->ramp_length = 2;
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // The origin sits at the centre, the primary point to its right and the secondary below it,
    // each at seven eighths of the side. A rectangle of 80 by 40 at (0, 0) gives (40, 20), (70,
    // 20) and (40, 35).
    gradient->origin = {ClampToInt16(x + w / 2), ClampToInt16(y + h / 2)};
    gradient->primary = {ClampToInt16(x + 7 * w / 8), ClampToInt16(y + h / 2)};
    gradient->secondary = {ClampToInt16(x + w / 2), ClampToInt16(y + 7 * h / 8)};
    MarkNotTaken(*gradient);
    return gradient;
}

KwGradientFill* KwGradientFillCopy(const KwGradientFill* gradient) {
    if (gradient == nullptr)
        return nullptr;
    KwGradientFill* copy = new (std::nothrow) KwGradientFill(*gradient);
    if (copy == nullptr)
        return nullptr;
    // The member-wise copy still points at the source's ramp. Clearing it keeps the two records
    // from sharing an array that each would free, and leaves null for a gradient without stops.
    copy->ramp = nullptr;
    if (gradient->ramp_length != 0) {
        copy->ramp = new (std::nothrow) KwGradientStop[gradient->ramp_length];
        if (copy->ramp == nullptr) {
            delete copy;
            return nullptr;
        }
        std::copy(gradient->ramp, gradient->ramp + gradient->ramp_length, copy->ramp);
    }
    // The copy may go on to belong to another graphic, so it measures its own offsets at its first
    // resize.
    MarkNotTaken(*copy);
    return copy;
}

// Accepts null, which KwGradientFillSetArray relies on when there is no gradient to remove.
void KwGradientFillFree(KwGradientFill* gradient) {
    if (gradient == nullptr)
        return;
    delete[] gradient->ramp;
    delete gradient;
}

bool KwGradientFillLookupKey(KwExecContext& ctxt, KwNameRef name, KwGradientFillKey& r_key) {
    for (uint32_t i = 0; i < std::size(kKeyNames); i++) {
        if (KwStringIsEqualToCString(KwNameGetString(name), kKeyNames[i], kKwStringOptionFolded)) {
            // The position in kKeyNames is the key's code, so the names must stay in the order of
            // the enumeration.
            r_key = KwGradientFillKey(i);
            return true;
        }
    }
    ctxt.throwError(kKwExecErrorGradientKey, name);
    return false;
}

bool KwGradientFillGetKey(KwExecContext& ctxt, const KwGradientFill* gradient,
                          KwGradientFillKey key, KwValueRef& r_value) {
    // A missing gradient reads as empty for every key and is not an error.
    if (gradient == nullptr) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return CopyKeyValue(ctxt, *gradient, key, r_value);
}

bool KwGradientFillGetArray(KwExecContext& ctxt, const KwGradientFill* gradient,
                            KwArrayRef& r_array) {
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    // Without a gradient the loop does not run and the answer is an empty array, which
    // KwGradientFillSetArray in turn takes as a request for no gradient.
    for (uint32_t i = 0; gradient != nullptr && i < std::size(kKeyNames); i++) {
        KwValueRef value;
        if (!CopyKeyValue(ctxt, *gradient, KwGradientFillKey(i), value)) {
            KwValueRelease(array);
            return false;
        }
        bool stored = KwArrayStoreValue(array, false, KwNAME(kKeyNames[i]), value);
        // Released whether or not the store succeeded, since this function still holds its own
        // reference.
        KwValueRelease(value);
        if (!stored) {
            KwValueRelease(array);
            return false;
        }
    }
    // The result is written only here, so a failure leaves the caller's variable untouched.
    r_array = array;
    return true;
}

bool KwGradientFillSetKey(KwExecContext& ctxt, KwGradientFill*& x_gradient, KwRectangle rect,
                          KwGradientFillKey key, KwValueRef value, bool& r_changed) {
    r_changed = false;
    // Setting any key on a missing gradient first creates the default one for the rectangle, and
    // that alone counts as a change.
    bool made = x_gradient == nullptr;
    if (made) {
        x_gradient = KwGradientFillCreate(rect);
        if (x_gradient == nullptr)
            return false;
        r_changed = true;
    }
    bool stored = StoreKey(ctxt, *x_gradient, key, value, r_changed);
    // A ramp that fails on a gradient made just for it takes that gradient away again. For other
    // keys the new default gradient stays, with r_changed true although the answer is false.
    if (!stored && made && key == kKwGradientFillKeyRamp) {
        KwGradientFillFree(x_gradient);
        x_gradient = nullptr;
        r_changed = false;
    }
    return stored;
}

bool KwGradientFillSetArray(KwExecContext& ctxt, KwGradientFill*& x_gradient, KwRectangle rect,
                            KwValueRef value, bool& r_changed) {
    r_changed = false;
    // Anything but a non-empty array removes the gradient, and reports a change only if there was
    // one.
    if (!KwValueIsArray(value) || KwArrayIsEmpty(static_cast<KwArrayRef>(value))) {
        r_changed = x_gradient != nullptr;
        KwGradientFillFree(x_gradient);
        x_gradient = nullptr;
        return true;
    }
    KwArrayRef array = static_cast<KwArrayRef>(value);
    bool case_sensitive = KwArrayIsCaseSensitive(array);
    // Set for the whole loop and put back on every way out, including the early return.
    KwScopedRestore<bool> quiet(Kwlockmessages, true);
    for (KwGradientFillKey key : kArrayOrder) {
        KwValueRef element;
        KwArrayFetchResult found =
            KwArrayFetchValue(array, case_sensitive, KwNAME(kKeyNames[key]), element);
        // Stops at once, with the keys set so far kept; an absent key is merely skipped.
        if (found.failed())
            return false;
        if (!found)
            continue;
        // The single-key function resets its flag on each call, so the results are gathered
        // separately in r_changed.
        bool changed;
        KwGradientFillSetKey(ctxt, x_gradient, rect, key, element, changed);
        r_changed |= changed;
        ctxt.setStatus(kKwExecStatusNormal); // a key that fails is skipped, its error kept
    }
    return true;
}

// Must equal what KwGradientFillSave writes: two stops take 15 + 2 * 6 = 27 bytes.
uint32_t KwGradientFillRecordSize(const KwGradientFill& gradient) {
    return kHeaderSize + kStoredStopSize * gradient.ramp_length;
}

KwIOStatus KwGradientFillSave(const KwGradientFill& gradient, KwObjectOutputStream& stream) {
    // Kind fills the upper four bits, quality the next two, then mirror and wrap one each. Kind 2
    // with quality 1 and mirror set gives 32 + 4 + 2 = 0x26.
    uint8_t flags = uint8_t(gradient.kind << 4 | (gradient.quality & 3) << 2 |
                            (gradient.mirror ? 2 : 0) | (gradient.wrap ? 1 : 0));
    KwIOStatus status = stream.writeUInt8(flags);
    if (status == kKwIOStatusNormal)
        status = stream.writeUInt8(gradient.repeat);
    if (status == kKwIOStatusNormal)
        status = stream.writeUInt8(gradient.ramp_length);
    // Offsets and reference are not written, so a loaded gradient starts with none taken.
    for (KwPoint point : {gradient.origin, gradient.primary, gradient.secondary})
        if (status == kKwIOStatusNormal)
            status = SavePoint(stream, point);
    for (uint32_t i = 0; i < gradient.ramp_length && status == kKwIOStatusNormal; i++) {
        // Only the offset and the main colour of a stop are stored; loading rebuilds the rest.
        status = stream.writeUInt16(uint16_t(gradient.ramp[i].offset));
        if (status == kKwIOStatusNormal)
            status = stream.writeUInt32(gradient.ramp[i].color);
    }
    return status;
}

KwIOStatus KwGradientFillLoad(KwGradientFill& x_gradient, KwObjectInputStream& stream) {
    uint8_t flags, repeat, count;
    // Everything is read into locals first, so a stream that fails part way leaves the gradient as
    // it was.
    KwPoint points[3];
    KwIOStatus status = stream.readUInt8(flags);
    if (status == kKwIOStatusNormal)
        status = stream.readUInt8(repeat);
    if (status == kKwIOStatusNormal)
        status = stream.readUInt8(count);
    for (KwPoint& point : points)
        if (status == kKwIOStatusNormal)
            status = LoadPoint(stream, point);
    if (status != kKwIOStatusNormal)
        return status;
    KwGradientStop* ramp = nullptr;
    if (count != 0) {
        ramp = new (std::nothrow) KwGradientStop[count]();
        if (ramp == nullptr)
            return kKwIOStatusError;
    }
    for (uint32_t i = 0; i < count && status == kKwIOStatusNormal; i++) {
        uint16_t offset;
        status = stream.readUInt16(offset);
        if (status == kKwIOStatusNormal)
            status = stream.readUInt32(ramp[i].color);
        ramp[i].offset = offset;
        // The stream holds one colour for each stop, so the second starts out equal to it, as in
        // the default ramp.
        ramp[i].second_color = ramp[i].color;
    }
    if (status != kKwIOStatusNormal) {
        delete[] ramp;
        return status;
    }
    KwGradientRampComputeSteps(ramp, count);
    x_gradient.kind = flags >> 4;
    x_gradient.quality = (flags >> 2) & 3;
    x_gradient.mirror = (flags & 2) != 0;
    x_gradient.wrap = (flags & 1) != 0;
    x_gradient.repeat = repeat;
    x_gradient.origin = points[0];
    x_gradient.primary = points[1];
    x_gradient.secondary = points[2];
    // The old ramp is freed only now that the new one is complete; x_gradient must therefore
    // arrive with a valid or null ramp.
    delete[] x_gradient.ramp;
    x_gradient.ramp = ramp;
    x_gradient.ramp_length = count;
    MarkNotTaken(x_gradient);
    return kKwIOStatusNormal;
}

void KwGradientFillScale(KwGradientFill& x_gradient, KwRectangle rect, KwRectangle inner,
                         KwRectangle new_rect, KwRectangle new_inner) {
    KwPoint* points[] = {&x_gradient.origin, &x_gradient.primary, &x_gradient.secondary};
    KwPoint* offsets[] = {&x_gradient.origin_offset, &x_gradient.primary_offset,
                          &x_gradient.secondary_offset};
    // A mere move shifts the points by the same distance: from x 10 to x 30 adds 20. Offsets
    // already taken are relative and stay valid, so they are left alone.
    if (new_rect.width == rect.width && new_rect.height == rect.height) {
        for (KwPoint* point : points)
            *point = {ClampToInt16(int64_t(point->x) + new_rect.x - rect.x),
                      ClampToInt16(int64_t(point->y) + new_rect.y - rect.y)};
        return;
    }
    // Measured only at the first change of size; later ones reuse the same offsets, so rounding
    // does not build up. An offset of 33 in a width of 100 becomes 3 at width 10, yet returns to
    // 33 at width 100, where scaling the rounded 3 would give 30.
    if (!IsTaken(x_gradient)) {
        for (int i = 0; i < 3; i++)
            *offsets[i] = {ClampToInt16(int64_t(points[i]->x) - inner.x),
                           ClampToInt16(int64_t(points[i]->y) - inner.y)};
        // Belongs with the offsets and must be set together with them, since Rescale divides by
        // its sides.
        x_gradient.reference = inner;
    }
    const KwRectangle& reference = x_gradient.reference;
    for (int i = 0; i < 3; i++) {
        points[i]->x =
            Rescale(points[i]->x, offsets[i]->x, new_inner.x, new_inner.width, reference.width);
        points[i]->y =
            Rescale(points[i]->y, offsets[i]->y, new_inner.y, new_inner.height, reference.height);
    }
}

// Mirrors within the reference width, because the offsets are measured in that rectangle and not
// in the graphic's present size. Before a first resize there are no offsets, and nothing happens.
void KwGradientFillFlipHorizontal(KwGradientFill& x_gradient) {
    FlipOffsets(x_gradient, &KwPoint::x, x_gradient.reference.width);
}

// The same for the y coordinates within the reference height; flipping twice restores the offsets
// unless one was clamped.
void KwGradientFillFlipVertical(KwGradientFill& x_gradient) {
    FlipOffsets(x_gradient, &KwPoint::y, x_gradient.reference.height);
}
