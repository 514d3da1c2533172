// Canvas effects: one layer effect (colour overlay, inner or outer shadow, inner or outer glow)
// with the properties its type has, and its translation into the graphics library's record.
#include "controls/canvas-internal.h"

#include <algorithm>
#include <cmath>

namespace {

// Needed only to turn an effect's angle from degrees into the radians that std::cos and std::sin
// expect.
constexpr double kPi = 3.141592653589793;

// The numbers double as codes in the kKwCanvasEffectProperties table: NameText turns them into
// names for errors, and ApplyEntry casts a looked-up code straight to Property. Enum and table
// must therefore be renumbered together.
enum Property : int32_t {
    kColor = 0,
    kBlendMode = 1,
    kSize = 2,
    kSpread = 3,
    kDistance = 4,
    kAngle = 5,
    kKnockout = 6,
    kSource = 7,
};

// Gives a reference into the value's own payload, so it must not outlive the value.
const KwCanvasEffect& EffectOf(KwValueRef value) {
    return KwCanvasPayload<KwCanvasEffect>(value);
}

// The single rule for which type has which property. Getters, setters, defaults, equality, hashing
// and the property array all consult it, so a new type or property starts here. A colour overlay
// has just colour and blend mode.
bool HasProperty(int32_t type, Property property) {
    switch (property) {
    case kColor:
    case kBlendMode:
        return true;
    case kSize:
    case kSpread:
        // A range test that leans on the numeric order of the type codes: inner shadow must stay
        // first and outer glow last, with colour overlay outside the range.
        return type >= kKwCanvasEffectInnerShadow && type <= kKwCanvasEffectOuterGlow;
    case kDistance:
    case kAngle:
        return type == kKwCanvasEffectInnerShadow || type == kKwCanvasEffectOuterShadow;
    case kKnockout:
        return type == kKwCanvasEffectOuterShadow;
    case kSource:
        return type == kKwCanvasEffectInnerGlow;
    }
    return false;
}

// Compares only what the type uses, so a leftover value in an unused field cannot make two effects
// differ. Once the types are known to match, l.type answers for both sides. The kSize test also
// covers spread and the kDistance test also covers angle, because HasProperty treats each pair
// alike.
bool EffectsEqual(KwValueRef left, KwValueRef right) {
    const KwCanvasEffect &l = EffectOf(left), &r = EffectOf(right);
    if (l.type != r.type || l.blend_mode != r.blend_mode || !KwValueIsEqualTo(l.color, r.color))
        return false;
    return (!HasProperty(l.type, kSize) || (l.size == r.size && l.spread == r.spread)) &&
           (!HasProperty(l.type, kDistance) || (l.distance == r.distance && l.angle == r.angle)) &&
           (!HasProperty(l.type, kKnockout) || l.knockout == r.knockout) &&
           (!HasProperty(l.type, kSource) || l.source == r.source);
}

// Must mix in no field that EffectsEqual skips, or two equal effects could hash differently. The
// conditions here mirror the ones there; change both together.
hash_t HashEffect(KwValueRef value) {
    const KwCanvasEffect& e = EffectOf(value);
    hash_t hash = KwHashInteger(e.type) ^ KwHashInteger(e.blend_mode) ^ KwValueHash(e.color);
    if (HasProperty(e.type, kSize))
        hash ^= KwHashDouble(e.size) ^ KwHashDouble(e.spread);
    if (HasProperty(e.type, kDistance))
        hash ^= KwHashDouble(e.distance) ^ KwHashDouble(e.angle);
    if (HasProperty(e.type, kKnockout))
        hash ^= KwHashUInteger(e.knockout);
    if (HasProperty(e.type, kSource))
        hash ^= KwHashInteger(e.source);
    return hash;
}

// The defaults of the type; the colour is the shared opaque black, not yet retained.
KwCanvasEffect Defaults(int32_t type) {
    // Positional initialisation, so it depends on the field order of KwCanvasEffect. Fields that
    // the type lacks keep these plain values.
    KwCanvasEffect e = {type, 2, KwCanvasOpaqueBlack(), 0, 0, 0, 0, false, 0};
    if (HasProperty(type, kSize))
        e.size = 5;
    if (HasProperty(type, kDistance)) {
        e.distance = 5;
        e.angle = 60;
    }
    // True for an outer shadow alone. With the lines above, a new outer shadow has size 5, spread
    // 0, distance 5, angle 60 and knockout on.
    e.knockout = HasProperty(type, kKnockout);
    return e;
}

bool Make(KwCanvasEffect effect, KwValueRef& r_effect) {
    // Callers pass a struct whose colour is merely borrowed: the shared black, the old effect's
    // colour, a setter's argument or an array element. The reference taken here is the one the new
    // value holds.
    KwValueRetain(effect.color);
    return KwCanvasMakeValue(kKwCanvasEffectTypeInfo, effect, r_effect);
}

// The name's text; empty for a code without a name (an effect made with a code past the table).
KwStringRef NameText(KwCanvasNameTable table, int32_t code) {
    // A null name is swapped for the empty string so that the error calls below are given a string
    // in any case.
    KwNameRef name = KwCanvasFetchName(table, code);
    return name != nullptr ? KwNameGetString(name) : kKwEmptyString;
}

// Returns the result of the throw, which callers pass on as their own failure. The final nullptr
// ends the list of key and value pairs.
bool NotAvailable(int32_t type, Property property) {
    return KwErrorCreateAndThrow(kKwCanvasEffectPropertyNotAvailableErrorTypeInfo, "property",
                                 NameText(kKwCanvasEffectProperties, property), "type",
                                 NameText(kKwCanvasEffectTypes, type), nullptr);
}

bool InvalidValue(Property property, KwValueRef value) {
    return KwErrorCreateAndThrow(kKwCanvasEffectPropertyInvalidValueErrorTypeInfo, "property",
                                 NameText(kKwCanvasEffectProperties, property), "value", value,
                                 nullptr);
}

// The effect, when it has the property; else NotAvailable.
const KwCanvasEffect* Having(KwValueRef effect, Property property) {
    if (HasProperty(EffectOf(effect).type, property))
        return &EffectOf(effect);
    // The error is raised here, so a caller that gets null simply returns and leaves its output as
    // it was.
    NotAvailable(EffectOf(effect).type, property);
    return nullptr;
}

// Copies the effect, lets the change set one field and stores the new effect.
template <typename Change>
void ChangeEffect(KwValueRef& x_effect, Property property, Change change) {
    // Checked before anything is copied, so an effect without the property keeps its value and the
    // error is the only outcome.
    if (Having(x_effect, property) == nullptr)
        return;
    // The payload is never edited in place, so other holders of the same effect value do not see
    // the change. The copied colour pointer carries no reference of its own; it stays valid
    // because the old effect is still held until the replacement below.
    KwCanvasEffect copy = EffectOf(x_effect);
    // A change that returns false has already raised its error, and x_effect stays untouched.
    if (!change(copy))
        return;
    // Make has to come before KwCanvasReplace: it retains the colour while the old effect still
    // keeps it alive. If Make fails, the old effect remains.
    KwValueRef made;
    if (Make(copy, made))
        KwCanvasReplace(x_effect, made);
}

// The property decides whether access is allowed and the member pointer decides what is read, so
// each caller must pass a matching pair.
void GetFloat(KwValueRef effect, Property property, float KwCanvasEffect::*field, float& r_value) {
    if (const KwCanvasEffect* e = Having(effect, property))
        r_value = e->*field;
}

// Stores the number as given, with no range check. A spread of 1.5 reads back as 1.5 and is
// limited to 1 only in KwCanvasEffectTranslate.
void SetFloat(KwValueRef& x_effect, Property property, float KwCanvasEffect::*field, float value) {
    ChangeEffect(x_effect, property, [&](KwCanvasEffect& e) {
        e.*field = value;
        return true;
    });
}

// One entry of a property array applied to the effect.
bool ApplyEntry(KwCanvasEffect& e, KwNameRef key, KwValueRef value) {
    int32_t property;
    // A key that names no property at all gets its own error, distinct from a known property that
    // this type lacks.
    if (!KwCanvasCodeOfName(kKwCanvasEffectProperties, KwNameGetString(key), property))
        return KwErrorCreateAndThrow(kKwCanvasEffectInvalidPropertyErrorTypeInfo, "property",
                                     KwNameGetString(key), nullptr);
    auto p = Property(property);
    KwValueTypeCode kind = KwValueGetTypeCode(value);
    // Each property accepts one kind of value: a colour, a string for the two named settings, a
    // boolean for knockout, and a number for the remaining four. The casts further down rely on
    // this test.
    bool fits = p == kColor ? KwValueGetTypeInfo(value) == kKwCanvasColorTypeInfo
                : p == kBlendMode || p == kSource ? kind == kKwValueTypeCodeString
                : p == kKnockout                  ? kind == kKwValueTypeCodeBoolean
                                                  : kind == kKwValueTypeCodeNumber;
    // The kind is tested before availability, so a string given as the size of a colour overlay is
    // reported as an invalid value, not as an unavailable property.
    if (!fits)
        return InvalidValue(p, value);
    if (!HasProperty(e.type, p))
        return NotAvailable(e.type, p);
    switch (p) {
    case kColor:
        // Borrowed from the array, which still holds it when Make retains it after the loop.
        e.color = value;
        return true;
    case kBlendMode:
        // The lookup writes the code directly into the effect; InvalidValue runs only when the
        // name is unknown.
        return KwCanvasCodeOfName(kKwCanvasBlendModes, static_cast<KwStringRef>(value),
                                  e.blend_mode) ||
               InvalidValue(p, value);
    case kSource:
        return KwCanvasCodeOfName(kKwCanvasEffectSources, static_cast<KwStringRef>(value),
                                  e.source) ||
               InvalidValue(p, value);
    case kKnockout:
        // Compares by identity with the shared true value; the kind test has already ruled out
        // anything but a boolean.
        e.knockout = value == kKwTrue;
        return true;
    // Only size, spread, distance and angle arrive here, and the value is known to be a number.
    default: {
        // The conditional chain below yields the chosen field itself, not a copy, so the
        // assignment lands in the effect. The parentheses are required for that.
        float number = float(KwNumberFetchAsReal(static_cast<KwNumberRef>(value)));
        (p == kSize       ? e.size
         : p == kSpread   ? e.spread
         : p == kDistance ? e.distance
                          : e.angle) = number;
        return true;
    }
    }
}

uint32_t PackColor(KwValueRef color) {
    return KwCanvasColorPackARGB(KwCanvasPayload<KwCanvasColor>(color));
}

} // namespace

// Slots are positional. The equality and hash entries belong together, as equal effects must have
// equal hashes.
const KwValueCustomCallbacks kKwCanvasEffectCallbacks = {0,
                                                         KwCanvasDestroyPayload<KwCanvasEffect>,
                                                         KwCanvasCopySelf,
                                                         EffectsEqual,
                                                         HashEffect,
                                                         nullptr,
                                                         nullptr,
                                                         nullptr};

KwGLayerEffects KwCanvasEffectTranslate(const KwCanvasEffect& e) {
    // Starts zeroed, so a type that matches no case leaves the flags at zero, and otherwise
    // exactly one flag and its matching member are filled.
    KwGLayerEffects effects = {};
    uint32_t color = PackColor(e.color);
    // A plain cast: the stored blend mode codes must carry the same numbers as the graphics
    // library's KwGBlendMode.
    auto mode = KwGBlendMode(e.blend_mode);
    // Setters and the property array accept any number, so the limit to 0..1 is applied here.
    float spread = std::clamp(e.spread, 0.0f, 1.0f);
    double angle = e.angle * kPi / 180;
    // Turns distance and angle into an offset. The defaults, distance 5 at 60 degrees, give dx =
    // 2.5 and dy of about 4.33. Only the two shadow cases use it.
    float dx = float(e.distance * std::cos(angle)), dy = float(e.distance * std::sin(angle));
    switch (e.type) {
    case kKwCanvasEffectColorOverlay:
        effects.flags = kKwGLayerEffectColorOverlay;
        effects.color_overlay = {color, mode};
        break;
    case kKwCanvasEffectInnerGlow:
        effects.flags = kKwGLayerEffectInnerGlow;
        // The library takes a flag where the effect stores a source code: code 0 becomes true, any
        // other code false.
        effects.inner_glow = {color, mode, e.size, spread, e.source == 0};
        break;
    case kKwCanvasEffectInnerShadow:
        effects.flags = kKwGLayerEffectInnerShadow;
        // The last field is the one that carries knockout for the outer shadow; an inner shadow
        // has no such property, so it is fixed at false.
        effects.inner_shadow = {color, mode, e.size, spread, dx, dy, false};
        break;
    case kKwCanvasEffectOuterGlow:
        effects.flags = kKwGLayerEffectOuterGlow;
        effects.outer_glow = {color, mode, e.size, spread, false};
        break;
    case kKwCanvasEffectOuterShadow:
        // What is called an outer shadow here is the library's drop shadow.
        effects.flags = kKwGLayerEffectDropShadow;
        effects.drop_shadow = {color, mode, e.size, spread, dx, dy, e.knockout};
        break;
    }
    return effects;
}

extern "C" {

// Hands the code back unchanged; it gives the EffectType syntax entry a handler to bind to.
void KwCanvasEffectEvaluateType(int32_t type, int32_t& r_type) {
    r_type = type;
}

void KwCanvasEffectMake(int32_t type, KwValueRef& r_effect) {
    Make(Defaults(type), r_effect);
}

void KwCanvasEffectMakeWithPropertyArray(int32_t type, KwArrayRef properties,
                                         KwValueRef& r_effect) {
    // Entries override the type's defaults, so properties absent from the array keep them.
    // Everything is gathered in this local struct and a value is made once, at the end; a bad
    // entry returns early with r_effect untouched.
    KwCanvasEffect e = Defaults(type);
    // Must start at zero, which marks the beginning of the iteration.
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(properties, iterator, key, value))
        if (!ApplyEntry(e, key, value))
            return;
    // The loop ends both when the entries run out and when iteration fails, so the two are told
    // apart here before an effect is made.
    if (!KwArrayIterationFailed(iterator))
        Make(e, r_effect);
}

void KwCanvasEffectGetTypeAsString(KwValueRef effect, KwStringRef& r_type) {
    KwCanvasNameOfCode(kKwCanvasEffectTypes, EffectOf(effect).type, r_type);
}

void KwCanvasEffectGetColor(KwValueRef effect, KwValueRef& r_color) {
    // No availability check, since every type has a colour. The retain gives the caller its own
    // reference, independent of the effect's lifetime.
    r_color = KwValueRetain(EffectOf(effect).color);
}
void KwCanvasEffectSetColor(KwValueRef color, KwValueRef& x_effect) {
    ChangeEffect(x_effect, kColor, [&](KwCanvasEffect& e) {
        // Stored without a retain; Make adds the reference when the new effect is built.
        e.color = color;
        return true;
    });
}

void KwCanvasEffectGetBlendModeAsString(KwValueRef effect, KwStringRef& r_mode) {
    KwCanvasNameOfCode(kKwCanvasBlendModes, EffectOf(effect).blend_mode, r_mode);
}
void KwCanvasEffectSetBlendModeAsString(KwStringRef mode, KwValueRef& x_effect) {
    ChangeEffect(x_effect, kBlendMode, [&](KwCanvasEffect& e) {
        // An unknown mode name raises the error and yields false, so ChangeEffect drops the copy.
        return KwCanvasCodeOfName(kKwCanvasBlendModes, mode, e.blend_mode) ||
               InvalidValue(kBlendMode, mode);
    });
}

void KwCanvasEffectGetSize(KwValueRef effect, float& r_value) {
    GetFloat(effect, kSize, &KwCanvasEffect::size, r_value);
}
void KwCanvasEffectSetSize(float value, KwValueRef& x_effect) {
    SetFloat(x_effect, kSize, &KwCanvasEffect::size, value);
}
void KwCanvasEffectGetSpread(KwValueRef effect, float& r_value) {
    GetFloat(effect, kSpread, &KwCanvasEffect::spread, r_value);
}
void KwCanvasEffectSetSpread(float value, KwValueRef& x_effect) {
    SetFloat(x_effect, kSpread, &KwCanvasEffect::spread, value);
}
void KwCanvasEffectGetDistance(KwValueRef effect, float& r_value) {
    GetFloat(effect, kDistance, &KwCanvasEffect::distance, r_value);
}
void KwCanvasEffectSetDistance(float value, KwValueRef& x_effect) {
    SetFloat(x_effect, kDistance, &KwCanvasEffect::distance, value);
}
void KwCanvasEffectGetAngle(KwValueRef effect, float& r_value) {
    GetFloat(effect, kAngle, &KwCanvasEffect::angle, r_value);
}
// Degrees, stored without wrapping: 420 reads back as 420 but gives the same offset as 60.
void KwCanvasEffectSetAngle(float value, KwValueRef& x_effect) {
    SetFloat(x_effect, kAngle, &KwCanvasEffect::angle, value);
}

void KwCanvasEffectGetKnockOut(KwValueRef effect, bool& r_knockout) {
    // For any type but outer shadow, Having raises the error and r_knockout is not written.
    if (const KwCanvasEffect* e = Having(effect, kKnockout))
        r_knockout = e->knockout;
}
void KwCanvasEffectSetKnockOut(bool knockout, KwValueRef& x_effect) {
    ChangeEffect(x_effect, kKnockout, [&](KwCanvasEffect& e) {
        e.knockout = knockout;
        return true;
    });
}

void KwCanvasEffectGetSourceAsString(KwValueRef effect, KwStringRef& r_source) {
    // The effect keeps a code; the name is looked up on each read. Types other than inner glow
    // raise the error instead.
    if (const KwCanvasEffect* e = Having(effect, kSource))
        KwCanvasNameOfCode(kKwCanvasEffectSources, e->source, r_source);
}
void KwCanvasEffectSetSourceAsString(KwStringRef source, KwValueRef& x_effect) {
    ChangeEffect(x_effect, kSource, [&](KwCanvasEffect& e) {
        return KwCanvasCodeOfName(kKwCanvasEffectSources, source, e.source) ||
               InvalidValue(kSource, source);
    });
}
}

namespace {

// Shared by the four float properties, whose getters and setters have identical parameter lists.
constexpr const char* kFloatGet = "(in pEffect Effect, out rValue CanvasFloat)";
constexpr const char* kFloatSet = "(in pValue CanvasFloat, inout xEffect Effect)";

// Pairs each exported function's name with its script signature. The strings are not checked
// against the C++ declarations by the compiler, so a renamed function or a changed parameter has
// to be updated here too: "in" matches a by-value parameter, "out" and "inout" a reference.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCanvasEffectEvaluateType", "(in pType Int32, out rType Int32)"},
    {"KwCanvasEffectMake", "(in pType Int32, out rEffect Effect)"},
    {"KwCanvasEffectMakeWithPropertyArray",
     "(in pType Int32, in pProperties Array, out rEffect Effect)"},
    {"KwCanvasEffectGetTypeAsString", "(in pEffect Effect, out rType String)"},
    {"KwCanvasEffectGetColor", "(in pEffect Effect, out rColor Color)"},
    {"KwCanvasEffectSetColor", "(in pColor Color, inout xEffect Effect)"},
    {"KwCanvasEffectGetBlendModeAsString", "(in pEffect Effect, out rMode String)"},
    {"KwCanvasEffectSetBlendModeAsString", "(in pMode String, inout xEffect Effect)"},
    {"KwCanvasEffectGetSize", kFloatGet},
    {"KwCanvasEffectSetSize", kFloatSet},
    {"KwCanvasEffectGetSpread", kFloatGet},
    {"KwCanvasEffectSetSpread", kFloatSet},
    {"KwCanvasEffectGetDistance", kFloatGet},
    {"KwCanvasEffectSetDistance", kFloatSet},
    {"KwCanvasEffectGetAngle", kFloatGet},
    {"KwCanvasEffectSetAngle", kFloatSet},
    {"KwCanvasEffectGetKnockOut", "(in pEffect Effect, out rKnockOut CBool)"},
    {"KwCanvasEffectSetKnockOut", "(in pKnockOut CBool, inout xEffect Effect)"},
    {"KwCanvasEffectGetSourceAsString", "(in pEffect Effect, out rSource String)"},
    {"KwCanvasEffectSetSourceAsString", "(in pSource String, inout xEffect Effect)"},
};

// The second string names handlers from kHandlers. For a writable property it holds the getter, a
// space, then the setter; EffectPropertyType lists a getter alone, so an effect's type cannot be
// set after it is made.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"EffectType", "KwCanvasEffectEvaluateType"},
    {"EffectMake", "KwCanvasEffectMake"},
    {"EffectMakeWithProperties", "KwCanvasEffectMakeWithPropertyArray"},
    {"EffectPropertyType", "KwCanvasEffectGetTypeAsString"},
    {"EffectPropertyColor", "KwCanvasEffectGetColor KwCanvasEffectSetColor"},
    {"EffectPropertyBlendMode",
     "KwCanvasEffectGetBlendModeAsString KwCanvasEffectSetBlendModeAsString"},
    {"EffectPropertySize", "KwCanvasEffectGetSize KwCanvasEffectSetSize"},
    {"EffectPropertySpread", "KwCanvasEffectGetSpread KwCanvasEffectSetSpread"},
    {"EffectPropertyDistance", "KwCanvasEffectGetDistance KwCanvasEffectSetDistance"},
    {"EffectPropertyAngle", "KwCanvasEffectGetAngle KwCanvasEffectSetAngle"},
    {"EffectPropertyKnockOut", "KwCanvasEffectGetKnockOut KwCanvasEffectSetKnockOut"},
    {"EffectPropertySource", "KwCanvasEffectGetSourceAsString KwCanvasEffectSetSourceAsString"},
};

} // namespace

// The arrays sit in an unnamed namespace, so code elsewhere has to go through these two lists to
// reach them.
const KwScriptImageList<KwScriptImageHandler> kKwCanvasEffectHandlers = kHandlers;
const KwScriptImageList<KwScriptImageSyntax> kKwCanvasEffectSyntax = kSyntax;
