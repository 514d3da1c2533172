// Bitmap effects of a control: their script arrays, their stored form and their reach.
#include "exec/bitmap-effects.h"

#include "base/exec-errors.h"
#include "base/value-tests.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "exec/exec-interface-enums.h"
#include "system/object-stream.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace {

// The properties of the script arrays, in the order the arrays list them.
enum EffectProperty : uint8_t {
    kColor,
    kOpacity,
    kBlendMode,
    kFilter,
    kSize,
    kSpread,
    kRange,
    kKnockout,
    kDistance,
    kAngle,
    kSource,
};

// One row links a script name to its property and to the effect kinds that have it. Reading,
// writing and key lookup all go through this table, so a new property needs a row here as well as
// a case in CopyProperty and StoreProperty.
struct PropertyRow {
    const char* name;
    EffectProperty property;
    uint8_t kinds; // bit n: kind n has the property
};

// The kind masks follow the bit numbers of KwBitmapEffectKind: 15 is both shadows and both glows,
// 12 the two glows, 3 the two shadows, 1 the drop shadow alone and 8 the inner glow alone. 63
// covers all five kinds. Names must stay unique, because FindProperty stops at the first row whose
// name matches.
constexpr PropertyRow kProperties[] = {
    {"color", kColor, 63},   {"opacity", kOpacity, 63},  {"blendmode", kBlendMode, 63},
    {"filter", kFilter, 15}, {"size", kSize, 15},        {"spread", kSpread, 15},
    {"range", kRange, 12},   {"knockout", kKnockout, 1}, {"distance", kDistance, 3},
    {"angle", kAngle, 3},    {"source", kSource, 8},
};

constexpr uint8_t kMaxByte = 255;
// Fifteen bits, since the stored form shifts the distance left by one in a 16-bit word to make
// room for the knockout bit.
constexpr uint16_t kMaxDistance = 32767;

// The order of the effects in the stored form, which differs from the kinds' order.
constexpr KwBitmapEffectKind kFileOrder[] = {kKwBitmapEffectDropShadow, kKwBitmapEffectOuterGlow,
                                             kKwBitmapEffectInnerShadow, kKwBitmapEffectInnerGlow,
                                             kKwBitmapEffectColorOverlay};
// Two 16-bit words: the block length and the presence bits.
constexpr uint16_t kHeaderSize = 4;
// Colour 4, parameters 4 and distance with knockout 2 bytes. These sizes must match what
// SaveEffect writes and LoadEffect reads, or the length word no longer tells where the block ends.
constexpr uint16_t kShadowSize = 10;
// Colour 4 and parameters 4 bytes; a glow has no distance word.
constexpr uint16_t kGlowSize = 8;
// Colour 4 bytes and one byte for the blend mode.
constexpr uint16_t kOverlaySize = 5;

bool IsShadow(uint32_t kind) {
    return kind == kKwBitmapEffectDropShadow || kind == kKwBitmapEffectInnerShadow;
}

bool IsGlow(uint32_t kind) {
    return kind == kKwBitmapEffectOuterGlow || kind == kKwBitmapEffectInnerGlow;
}

uint32_t Bit(uint32_t kind) {
    return 1u << kind;
}

// Accepts a null record, so a true result also tells the caller that effects may be dereferenced.
bool IsPresent(const KwBitmapEffects* effects, uint32_t kind) {
    return effects != nullptr && (effects->mask & Bit(kind)) != 0;
}

// The values an effect starts from when a script first sets it. Fields that do not belong to the
// kind stay 0, which keeps the comparison of whole records in KwBitmapEffectsSetArray meaningful.
KwBitmapEffect DefaultEffect(uint32_t kind) {
    KwBitmapEffect effect = {};
    // Black with an alpha of 0xBF, which is 191 of 255 or about 75 percent opacity.
    effect.color = 0xBF000000;
    if (kind == kKwBitmapEffectColorOverlay)
        return effect;
    effect.filter = 3;
    effect.size = 5;
    if (IsShadow(kind)) {
        effect.angle = 60;
        effect.distance = 5;
        // Both shadow kinds get the bit, and it is stored for both, though the property table
        // offers "knockout" to the drop shadow only.
        effect.knockout = true;
    } else {
        effect.range = 255;
    }
    return effect;
}

uint16_t StoredSize(uint32_t kind) {
    if (IsShadow(kind))
        return kShadowSize;
    return IsGlow(kind) ? kGlowSize : kOverlaySize;
}

// The row of the key, or errors 686 and 687.
const PropertyRow* FindProperty(KwExecContext& ctxt, uint32_t kind, KwNameRef key) {
    for (const PropertyRow& row : kProperties) {
        // Folded comparison, so the case of the key does not matter.
        if (!KwStringIsEqualToCString(KwNameGetString(key), row.name, kKwStringOptionFolded))
            continue;
        if ((row.kinds & Bit(kind)) != 0)
            return &row;
        // The name exists but not for this kind, such as "angle" on a glow. That is a different
        // error from an unknown name, and the search can end here because no later row has the
        // same name.
        ctxt.throwError(kKwExecErrorEffectPropertyNotApplicable, key);
        return nullptr;
    }
    ctxt.throwError(kKwExecErrorEffectProperty, key);
    return nullptr;
}

void SetUnsigned(KwExecValue& r_value, uint32_t n) {
    r_value.type = kKwExecTypeUInt;
    r_value.payload.uintValue = n;
}

// The property's value as a new reference; an enumeration code without a name reads as empty.
bool CopyProperty(KwExecContext& ctxt, const KwBitmapEffect& effect, EffectProperty property,
                  KwValueRef& r_value) {
    KwExecValue value;
    switch (property) {
    case kColor:
        value.type = kKwExecTypeColor;
        // Multiplying by 257 spreads a byte over 16 bits: 0xFF becomes 65535 and 0x80 becomes
        // 0x8080. StoreProperty takes the upper byte again, so a colour that is read and written
        // back is unchanged.
        value.payload.color = {uint16_t(((effect.color >> 16) & 0xFF) * 257),
                               uint16_t(((effect.color >> 8) & 0xFF) * 257),
                               uint16_t((effect.color & 0xFF) * 257)};
        break;
    case kOpacity:
        // Opacity has no field of its own; it is the alpha byte of the colour.
        SetUnsigned(value, effect.color >> 24);
        break;
    case kBlendMode:
        KwExecFormatEnum(ctxt, kKwInterfaceBitmapEffectBlendModeEnum, effect.blend_mode, value);
        break;
    case kFilter:
        KwExecFormatEnum(ctxt, kKwInterfaceBitmapEffectFilterEnum, effect.filter, value);
        break;
    case kSource:
        KwExecFormatEnum(ctxt, kKwInterfaceBitmapEffectSourceEnum, effect.source, value);
        break;
    case kSize:
        SetUnsigned(value, effect.size);
        break;
    case kSpread:
        SetUnsigned(value, effect.spread);
        break;
    case kRange:
        SetUnsigned(value, effect.range);
        break;
    case kDistance:
        SetUnsigned(value, effect.distance);
        break;
    case kAngle:
        SetUnsigned(value, effect.angle);
        break;
    case kKnockout:
        value.type = kKwExecTypeBool;
        value.payload.boolValue = effect.knockout;
        break;
    }
    // Met when formatting an enumeration code left the value without a type. The empty string is
    // retained because the caller receives a reference it must release.
    if (value.type == kKwExecTypeNone) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return KwExecTypeToValueRef(ctxt, value.type, value.payload, r_value);
}

bool ConvertEnum(KwExecContext& ctxt, KwValueRef value, const KwEnumTypeInfo& type,
                 uint8_t& x_field) {
    int32_t code;
    if (!KwExecParseEnumValue(ctxt, type, value, code))
        return false;
    // Reached only after a successful parse, so a name that is not in the enumeration leaves the
    // field as it was.
    x_field = uint8_t(code);
    return true;
}

// A byte-sized number: larger values are the largest.
bool ConvertByte(KwExecContext& ctxt, KwValueRef value, uint8_t& x_field) {
    KwExecValuePayload n;
    if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeUInt, n))
        return false;
    // The limit is applied before the narrowing cast: 300 becomes 255, where the cast alone would
    // give 44.
    x_field = uint8_t(std::min<uint32_t>(n.uintValue, kMaxByte));
    return true;
}

// Converts first and writes afterwards, so a value that does not convert leaves the effect
// unchanged. False means just that; the caller decides whether the other properties go on.
bool StoreProperty(KwExecContext& ctxt, KwBitmapEffect& x_effect, EffectProperty property,
                   KwValueRef value) {
    KwExecValuePayload out;
    uint8_t byte;
    switch (property) {
    case kColor:
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeColor, out))
            return false;
        // Replaces the three colour bytes and keeps the alpha, so setting "color" does not disturb
        // "opacity". Each 16-bit component gives its upper byte.
        x_effect.color = (x_effect.color & 0xFF000000) | uint32_t(out.color.red >> 8) << 16 |
                         uint32_t(out.color.green >> 8) << 8 | uint32_t(out.color.blue >> 8);
        return true;
    case kOpacity:
        byte = uint8_t(x_effect.color >> 24);
        if (!ConvertByte(ctxt, value, byte))
            return false;
        // The counterpart of the colour case: only the alpha byte changes.
        x_effect.color = (x_effect.color & 0x00FFFFFF) | uint32_t(byte) << 24;
        return true;
    case kBlendMode:
        return ConvertEnum(ctxt, value, kKwInterfaceBitmapEffectBlendModeEnum, x_effect.blend_mode);
    case kFilter:
        return ConvertEnum(ctxt, value, kKwInterfaceBitmapEffectFilterEnum, x_effect.filter);
    case kSource:
        return ConvertEnum(ctxt, value, kKwInterfaceBitmapEffectSourceEnum, x_effect.source);
    case kSize:
        return ConvertByte(ctxt, value, x_effect.size);
    case kSpread:
        return ConvertByte(ctxt, value, x_effect.spread);
    case kRange:
        return ConvertByte(ctxt, value, x_effect.range);
    case kKnockout:
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeBool, out))
            return false;
        x_effect.knockout = out.boolValue;
        return true;
    case kDistance:
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeUInt, out))
            return false;
        // Clamped to 15 bits, so 40000 becomes 32767 and the later shift by one in SaveEffect
        // loses nothing.
        x_effect.distance = uint16_t(std::min<uint32_t>(out.uintValue, kMaxDistance));
        return true;
    case kAngle:
        if (!KwExecValueFromLentValueRef(ctxt, value, kKwExecTypeInt, out))
            return false;
        // The remainder of a negative number is negative in C++, hence the added turn and the
        // second remainder: -450 gives -90, then 270, and 720 gives 0. Taking the remainder first
        // also keeps the addition from overflowing.
        x_effect.angle = uint16_t((out.intValue % 360 + 360) % 360); // -90 is 270
        return true;
    }
    return false;
}

// Every property of the kind that the array names; each is tried on its own, so one that does not
// convert leaves the others set. The status is error afterwards when any failed.
void StoreArray(KwExecContext& ctxt, KwBitmapEffect& x_effect, uint32_t kind, KwArrayRef array) {
    bool case_sensitive = KwArrayIsCaseSensitive(array);
    bool failed = false;
    // Walks the table and not the array, so keys the kind does not have are passed over without an
    // error, unlike a single key given to FindProperty.
    for (const PropertyRow& row : kProperties) {
        KwValueRef element;
        if ((row.kinds & Bit(kind)) == 0)
            continue;
        KwArrayFetchResult found =
            KwArrayFetchValue(array, case_sensitive, KwNAME(row.name), element);
        // A failed fetch and an absent key are different results: the first counts as an error,
        // the second just leaves the property at its present value.
        failed |= found.failed();
        if (!found)
            continue;
        // Cleared before each conversion so that an earlier property's error does not carry over
        // into this one; the failures are collected in the flag and reported once at the end.
        ctxt.setStatus(kKwExecStatusNormal);
        failed |= !StoreProperty(ctxt, x_effect, row.property, element);
    }
    ctxt.setStatus(failed ? kKwExecStatusError : kKwExecStatusNormal);
}

// Takes the effect out of the record, freeing the record with its last effect.
void RemoveEffect(KwBitmapEffects*& x_effects, uint32_t kind) {
    // The caller must have checked that the effect is present, as the record is dereferenced here.
    // The effect's old values may stay in the record, but with the bit cleared they are not read
    // again: setting the effect later starts from DefaultEffect.
    x_effects->mask &= ~Bit(kind);
    if (x_effects->mask != 0)
        return;
    delete x_effects;
    x_effects = nullptr;
}

// The parameters word of the stored form: blend mode, filter, size and spread from the top, then
// the angle of a shadow or the range and source of a glow.
uint32_t StoredParameters(const KwBitmapEffect& effect, bool shadow) {
    // Blend mode is in bits 28-31, filter in 25-27, size in 17-24 and spread in 9-16, which leaves
    // the low nine bits for the kind's own values. A default shadow with filter 3, size 5 and
    // angle 60 gives 0x060A003C.
    uint32_t word = uint32_t(effect.blend_mode & 0xF) << 28 | uint32_t(effect.filter & 7) << 25 |
                    uint32_t(effect.size) << 17 | uint32_t(effect.spread) << 9;
    // Nine bits hold up to 511, enough for an angle of 359. A glow uses the same bits as range in
    // 1-8 and source in bit 0.
    return word |
           (shadow ? effect.angle & 0x1FF : uint32_t(effect.range) << 1 | (effect.source & 1));
}

// The inverse of StoredParameters; both must change together. The casts to uint8_t cut off the
// fields that lie above the wanted one.
void LoadParameters(uint32_t word, bool shadow, KwBitmapEffect& r_effect) {
    r_effect.blend_mode = uint8_t(word >> 28);
    r_effect.filter = uint8_t((word >> 25) & 7);
    r_effect.size = uint8_t(word >> 17);
    r_effect.spread = uint8_t(word >> 9);
    if (shadow) {
        r_effect.angle = uint16_t(word & 0x1FF);
    } else {
        r_effect.range = uint8_t(word >> 1);
        r_effect.source = uint8_t(word & 1);
    }
}

KwIOStatus SaveEffect(const KwBitmapEffect& effect, uint32_t kind, KwObjectOutputStream& stream) {
    KwIOStatus status = stream.writeUInt32(effect.color);
    if (status != kKwIOStatusNormal)
        return status;
    // An overlay ends after a single byte with the blend mode in its upper half: mode 5 is written
    // as 0x50.
    if (kind == kKwBitmapEffectColorOverlay)
        return stream.writeUInt8(uint8_t(effect.blend_mode << 4));
    bool shadow = IsShadow(kind);
    status = stream.writeUInt32(StoredParameters(effect, shadow));
    // A glow is complete after the parameters word, so it leaves here with the status of that
    // write.
    if (status != kKwIOStatusNormal || !shadow)
        return status;
    // Distance 5 with knockout is written as 11. The largest distance, 32767, with knockout gives
    // 65535 and just fits.
    return stream.writeUInt16(uint16_t(effect.distance << 1 | (effect.knockout ? 1 : 0)));
}

// Reads in the same order and widths as SaveEffect. KwBitmapEffectsLoad passes it a record of its
// own, which it throws away when any read fails.
KwIOStatus LoadEffect(KwBitmapEffect& r_effect, uint32_t kind, KwObjectInputStream& stream) {
    KwIOStatus status = stream.readUInt32(r_effect.color);
    if (status != kKwIOStatusNormal)
        return status;
    if (kind == kKwBitmapEffectColorOverlay) {
        uint8_t blend;
        status = stream.readUInt8(blend);
        r_effect.blend_mode = uint8_t(blend >> 4);
        return status;
    }
    bool shadow = IsShadow(kind);
    uint32_t parameters;
    status = stream.readUInt32(parameters);
    if (status != kKwIOStatusNormal)
        return status;
    LoadParameters(parameters, shadow, r_effect);
    if (!shadow)
        return kKwIOStatusNormal;
    uint16_t distance;
    status = stream.readUInt16(distance);
    r_effect.distance = uint16_t(distance >> 1);
    r_effect.knockout = (distance & 1) != 0;
    return status;
}

// Grown by n on every side; an empty rectangle stays empty, as it paints nothing.
KwRectangle Grow(KwRectangle r, int32_t n) {
    return KwRectangleIsEmpty(r) ? r : KwRectangleInset(r, -n);
}

} // namespace

bool KwBitmapEffectsGetArray(KwExecContext& ctxt, const KwBitmapEffects* effects,
                             uint16_t property_id, KwNameRef key, KwValueRef& r_value) {
    // An id below the first one wraps to a very large number, so the one comparison that follows
    // rejects ids on both sides of the range: 652 gives 4294967295, 658 gives 5.
    uint32_t kind = uint32_t(property_id - kKwBitmapEffectsFirstPropertyId);
    if (kind >= kKwBitmapEffectKindCount)
        return false;
    bool keyed = key != nullptr && !KwNameIsEmpty(key);
    // The key is checked before the effect's presence, so a wrong key is an error even when the
    // effect is absent.
    const PropertyRow* row = keyed ? FindProperty(ctxt, kind, key) : nullptr;
    if (keyed && row == nullptr)
        return false;
    if (!IsPresent(effects, kind)) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    const KwBitmapEffect& effect = effects->effects[kind];
    if (keyed)
        return CopyProperty(ctxt, effect, row->property, r_value);
    // The array belongs to this function until it is complete: each failure below releases it, and
    // r_value is written only at the end.
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    for (const PropertyRow& each : kProperties) {
        if ((each.kinds & Bit(kind)) == 0)
            continue;
        KwValueRef value;
        if (!CopyProperty(ctxt, effect, each.property, value)) {
            KwValueRelease(array);
            return false;
        }
        bool stored = KwArrayStoreValue(array, false, KwNAME(each.name), value);
        // CopyProperty made a reference for this function, which is given up whether or not
        // storing succeeded.
        KwValueRelease(value);
        if (!stored) {
            KwValueRelease(array);
            return false;
        }
    }
    r_value = array;
    return true;
}

bool KwBitmapEffectsSetArray(KwExecContext& ctxt, KwBitmapEffects*& x_effects, uint16_t property_id,
                             KwNameRef key, KwValueRef value, bool& r_changed) {
    r_changed = false;
    uint32_t kind = uint32_t(property_id - kKwBitmapEffectsFirstPropertyId);
    if (kind >= kKwBitmapEffectKindCount)
        return false;
    bool present = IsPresent(x_effects, kind);
    bool keyed = key != nullptr && !KwNameIsEmpty(key);
    bool is_array = KwValueIsArray(value) && !KwArrayIsEmpty(static_cast<KwArrayRef>(value));
    // Without a key, anything but a non-empty array removes the effect. Removing an absent one
    // succeeds and reports no change.
    if (!keyed && !is_array) {
        if (present)
            RemoveEffect(x_effects, kind);
        r_changed = present;
        return true;
    }
    // The work is done on a copy, so the record is not touched until the key is known to be good
    // and the result is known to differ.
    KwBitmapEffect effect = present ? x_effects->effects[kind] : DefaultEffect(kind);
    KwBitmapEffect before = effect;
    if (keyed) {
        const PropertyRow* row = FindProperty(ctxt, kind, key);
        if (row == nullptr)
            return false;
        // The result is deliberately not the function's result: a value that does not convert
        // leaves the copy as it was, and the script error is carried by the context's status.
        StoreProperty(ctxt, effect, row->property, value);
    } else {
        StoreArray(ctxt, effect, kind, static_cast<KwArrayRef>(value));
    }
    // No change is reported only for an effect that was already there. An absent one goes on even
    // if it equals the defaults, because appearing is itself a change.
    if (present && effect == before)
        return true;
    // Created as late as this so that a refused key does not leave behind a record with an empty
    // mask.
    if (x_effects == nullptr) {
        x_effects = new (std::nothrow) KwBitmapEffects{};
        if (x_effects == nullptr)
            return false;
    }
    x_effects->mask |= Bit(kind);
    x_effects->effects[kind] = effect;
    r_changed = true;
    return true;
}

// The four header bytes alone for a null record; with all five effects 4 + 10 + 10 + 8 + 8 + 5 =
// 45.
uint16_t KwBitmapEffectsSavedSize(const KwBitmapEffects* effects) {
    uint16_t size = kHeaderSize;
    for (uint32_t kind = 0; kind < kKwBitmapEffectKindCount; kind++)
        if (IsPresent(effects, kind))
            size += StoredSize(kind);
    return size;
}

// A null record still writes a valid block: length 4 and no presence bits. After a failed write
// the remaining ones are skipped and the first error is returned.
KwIOStatus KwBitmapEffectsSave(const KwBitmapEffects* effects, KwObjectOutputStream& stream) {
    KwIOStatus status = stream.writeUInt16(KwBitmapEffectsSavedSize(effects));
    if (status == kKwIOStatusNormal)
        status = stream.writeUInt16(effects == nullptr ? 0 : uint16_t(effects->mask));
    for (KwBitmapEffectKind kind : kFileOrder)
        if (status == kKwIOStatusNormal && IsPresent(effects, kind))
            status = SaveEffect(effects->effects[kind], kind, stream);
    return status;
}

KwIOStatus KwBitmapEffectsLoad(KwBitmapEffects*& x_effects, KwObjectInputStream& stream) {
    uint16_t length, flags;
    KwIOStatus status = stream.readUInt16(length);
    if (status == kKwIOStatusNormal)
        status = stream.readUInt16(flags);
    if (status != kKwIOStatusNormal)
        return status;
    // Read into a new record, so that x_effects is still intact if the stream fails part way.
    KwBitmapEffects* loaded = new (std::nothrow) KwBitmapEffects{};
    if (loaded == nullptr)
        return kKwIOStatusError;
    // Keeps the five known bits, a mask of 31. Unknown bits must go, or the record could seem
    // non-empty without having an effect that this code can read.
    loaded->mask = flags & ((1u << kKwBitmapEffectKindCount) - 1);
    uint32_t used = kHeaderSize;
    for (KwBitmapEffectKind kind : kFileOrder) {
        if (status != kKwIOStatusNormal || !IsPresent(loaded, kind))
            continue;
        // The loop must follow kFileOrder, as the stream has no marks between effects: their order
        // and the presence bits alone tell what the next bytes are.
        status = LoadEffect(loaded->effects[kind], kind, stream);
        used += StoredSize(kind);
    }
    // The comparison also protects the unsigned subtraction. With a drop shadow only, 14 bytes are
    // used, so a block length of 20 skips 6 more.
    if (status == kKwIOStatusNormal && length > used)
        status = stream.read(nullptr, length - used); // what later versions append
    if (status != kKwIOStatusNormal) {
        delete loaded;
        return status;
    }
    // The old record is freed only once everything has been read.
    delete x_effects;
    // A block without effects gives a null pointer and not an empty record, which keeps the rule
    // that a record's mask is never 0.
    x_effects = loaded->mask != 0 ? loaded : nullptr;
    if (x_effects == nullptr)
        delete loaded;
    return kKwIOStatusNormal;
}

// The copy is made before the old record is freed. That keeps x_holder on failure and also lets
// the source be the holder's own record.
bool KwBitmapEffectsCopy(KwBitmapEffects*& x_holder, const KwBitmapEffects* effects) {
    KwBitmapEffects* copy = nullptr;
    if (effects != nullptr) {
        copy = new (std::nothrow) KwBitmapEffects(*effects);
        if (copy == nullptr)
            return false;
    }
    delete x_holder;
    x_holder = copy;
    return true;
}

// A null pointer is accepted, as delete ignores it.
void KwBitmapEffectsFree(KwBitmapEffects* effects) {
    delete effects;
}

void KwBitmapEffectGetShadowOffset(const KwBitmapEffect& shadow, int32_t& r_dx, int32_t& r_dy) {
    double theta = shadow.angle * M_PI / 180;
    // Adding a half and taking the floor rounds -2.5 to -2 and 2.5 to 3, the same direction on
    // both sides of zero. The default angle of 60 and distance of 5 give 3 and 4.
    r_dx = int32_t(std::floor(std::cos(theta) * shadow.distance + 0.5));
    r_dy = int32_t(std::floor(std::sin(theta) * shadow.distance + 0.5));
}

// True for a null record as well. The other three kinds paint inside the control and do not matter
// here.
bool KwBitmapEffectsIsConfined(const KwBitmapEffects* effects) {
    return !IsPresent(effects, kKwBitmapEffectDropShadow) &&
           !IsPresent(effects, kKwBitmapEffectOuterGlow);
}

// Starts from the control's own rectangle and only ever adds to it. With offset 3, 4 and size 5,
// the shadow extends the area by 8 and 9 on the far sides and by 2 and 1 on the near ones.
KwRectangle KwBitmapEffectsComputeClip(const KwBitmapEffects* effects, KwRectangle rect) {
    KwRectangle clip = rect;
    if (IsPresent(effects, kKwBitmapEffectDropShadow)) {
        const KwBitmapEffect& shadow = effects->effects[kKwBitmapEffectDropShadow];
        int32_t dx, dy;
        KwBitmapEffectGetShadowOffset(shadow, dx, dy);
        clip = KwRectangleUnion(clip, Grow(KwRectangleOffset(rect, dx, dy), shadow.size));
    }
    if (IsPresent(effects, kKwBitmapEffectOuterGlow))
        clip = KwRectangleUnion(clip, Grow(rect, effects->effects[kKwBitmapEffectOuterGlow].size));
    return clip;
}

// Works backwards from ComputeClip: it asks which pixels of the shape feed the effects seen in the
// clip. This can be more than the visible part, since a shadow may fall inside the clip while the
// shape that casts it lies outside.
KwRectangle KwBitmapEffectsComputeSourceArea(const KwBitmapEffects* effects, KwRectangle shape,
                                             KwRectangle clip) {
    KwRectangle visible = KwRectangleIntersect(shape, clip);
    KwRectangle area = visible;
    for (uint32_t kind : {kKwBitmapEffectDropShadow, kKwBitmapEffectInnerShadow}) {
        if (!IsPresent(effects, kind))
            continue;
        const KwBitmapEffect& shadow = effects->effects[kind];
        int32_t dx, dy;
        KwBitmapEffectGetShadowOffset(shadow, dx, dy);
        // A shadow pixel comes from the shape pixel one offset before it, so the clip is moved
        // back by the offset to find the casting part.
        KwRectangle cast = KwRectangleIntersect(shape, KwRectangleOffset(clip, -dx, -dy));
        // Grown by the blur's size, because pixels that far outside the casting part still blend
        // into it.
        area = KwRectangleUnion(area, Grow(cast, shadow.size));
    }
    for (uint32_t kind : {kKwBitmapEffectOuterGlow, kKwBitmapEffectInnerGlow})
        if (IsPresent(effects, kind))
            area = KwRectangleUnion(area, Grow(visible, effects->effects[kind].size));
    // Growing may have gone past the shape, where there is nothing to draw.
    return KwRectangleIntersect(shape, area);
}
